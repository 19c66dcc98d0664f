// The look the styling leaves on the real settings form, widget by widget: every colour of every
// palette group and role, the palette's resolve mask, WA_SetPalette, background filling, flat buttons,
// frames, the grids' line colour and style sheets. The state is compared with a golden file under
// tests/settings/golden, so a faster styling must end exactly where the old one did; with
// KV_ACTUALIZAR_GOLDEN set, a missing or different golden file is written instead (review it by eye).

#include "config/Tema.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Archivos.h"
#include "support/ProgramDb.h"
#include "support/TestDb.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHash>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Each distinct palette once, numbered as first met, so the file stays readable and small.
class Registro {
public:
    void widget(const QWidget* w, const QString& ruta) {
        QStringList campos{ruta,
                           QString::fromLatin1(w->metaObject()->className()),
                           QStringLiteral("setPalette=%1").arg(w->testAttribute(Qt::WA_SetPalette)),
                           QStringLiteral("autoFill=%1").arg(w->autoFillBackground()),
                           QStringLiteral("mask=%1").arg(w->palette().resolveMask(), 0, 16),
                           QStringLiteral("pal=%1").arg(numero(w->palette()))};
        if (auto* boton = qobject_cast<const QPushButton*>(w))
            campos << QStringLiteral("flat=%1").arg(boton->isFlat());
        if (auto* linea = qobject_cast<const QLineEdit*>(w))
            campos << QStringLiteral("frame=%1").arg(linea->hasFrame());
        if (auto* combo = qobject_cast<const QComboBox*>(w))
            campos << QStringLiteral("frame=%1").arg(combo->hasFrame());
        if (auto* marco = qobject_cast<const QFrame*>(w))
            campos << QStringLiteral("frameStyle=%1").arg(marco->frameStyle());
        if (qobject_cast<const QTableView*>(w)) {
            QStyleOption opcion;
            opcion.initFrom(w);
            const int lineas = w->style()->styleHint(QStyle::SH_Table_GridLineColor, &opcion, w);
            campos << QStringLiteral("gridColor=") + QColor::fromRgba(QRgb(lineas)).name();
        }
        if (!w->styleSheet().isEmpty()) campos << QStringLiteral("styleSheet=") + w->styleSheet();
        lineas_ << campos.join(QLatin1Char(' '));
    }

    QString texto() const {
        QStringList todo = lineas_;
        for (qsizetype i = 0; i < paletas_.size(); ++i)
            todo << QStringLiteral("pal %1: %2").arg(i).arg(paletas_[i]);
        return todo.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }

private:
    int numero(const QPalette& paleta) {
        QStringList colores;
        for (int g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const QBrush& b = paleta.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r));
                colores << QStringLiteral("%1/%2")
                               .arg(b.color().rgba(), 8, 16, QLatin1Char('0'))
                               .arg(int(b.style()));
            }
        const QString clave = colores.join(QLatin1Char(' '));
        auto it = indices_.constFind(clave);
        if (it != indices_.constEnd()) return *it;
        paletas_ << clave;
        return indices_.insert(clave, int(paletas_.size() - 1)).value();
    }

    QStringList lineas_;
    QStringList paletas_;
    QHash<QString, int> indices_;
};

// The form and everything it holds, in creation order; a widget without a name is known by its
// place among its parent's children.
void recorrer(const QWidget* w, const QString& ruta, Registro& registro) {
    registro.widget(w, ruta);
    int i = 0;
    for (const QObject* hijo : w->children()) {
        ++i;
        auto* h = qobject_cast<const QWidget*>(hijo);
        if (!h) continue;
        const QString nombre = h->objectName().isEmpty() ? QStringLiteral("#%1").arg(i) : h->objectName();
        recorrer(h, ruta + QLatin1Char('/') + nombre, registro);
    }
}

QString estado(const QWidget& form) {
    Registro registro;
    recorrer(&form, form.objectName(), registro);
    return registro.texto();
}

void compararConGolden(const QString& obtenido, const QString& nombre) {
    const QString ruta = testsupport::sourceDir() + QStringLiteral("/tests/settings/golden/") + nombre;
    const QString esperado = QString::fromUtf8(testsupport::leer(ruta));
    if (obtenido != esperado && !qgetenv("KV_ACTUALIZAR_GOLDEN").isEmpty()) {
        QDir().mkpath(QFileInfo(ruta).absolutePath());
        testsupport::escribir(ruta, obtenido.toUtf8());
        return;
    }
    ASSERT_FALSE(esperado.isEmpty()) << "golden file " << nombre.toStdString() << " missing";
    // The first differing line says more than two long texts.
    const QStringList a = obtenido.split(QLatin1Char('\n')), b = esperado.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i].toStdString(), b[i].toStdString())
            << "line " << i + 1 << " of " << nombre.toStdString();
    EXPECT_EQ(a.size(), b.size()) << nombre.toStdString();
}

class EstiloFormularioTest : public testsupport::ProgramDb {};

// The start-up's styling (the user's style), the same again, then the styles the wizard's style page
// applies in turn to a form already styled.
TEST_F(EstiloFormularioTest, ElFormularioQuedaComoLoDejaElEstilo) {
    settings::FormularioConfiguracion f;
    f.CargarCfg();
    kv::AplicarEstilo(&f, true, -1);
    const QString inicial = estado(f);
    compararConGolden(inicial, QStringLiteral("estilo_inicial.txt"));
    // The same style again, as the wizard does once loaded, ends where the first styling did.
    kv::AplicarEstilo(&f, true, -1);
    EXPECT_TRUE(estado(f) == inicial);
    kv::AplicarEstilo(&f, true, 1);
    compararConGolden(estado(f), QStringLiteral("estilo_1.txt"));
    kv::AplicarEstilo(&f, true, 3);
    compararConGolden(estado(f), QStringLiteral("estilo_1_y_3.txt"));
}

// Without the flat look the buttons keep their frames and only their text colour changes.
TEST_F(EstiloFormularioTest, SinAspectoPlano) {
    settings::FormularioConfiguracion f;
    f.CargarCfg();
    kv::AplicarEstilo(&f, false, 2);
    compararConGolden(estado(f), QStringLiteral("estilo_2_sin_plano.txt"));
}

} // namespace
