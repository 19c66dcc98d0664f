// Text typed where an amount goes, on every box the program formats as an amount, as a person types it:
// on the offscreen platform and on a virtual display with and without a window manager (support/
// con-pantalla). The boxes are found by what the program does to them (the load and the leaving rewrite
// an amount box's text in the amount format), not from a list kept here.

#include "config/Preload.h"
#include "config/Utilidades.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowPlacement.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>

using namespace kv;

namespace {

// Texts that are not amounts: letters, two separators, a sign alone or doubled, blanks inside, and an
// amount beyond what the currency holds.
const char* const kNoImportes[] = {
    "abc",   "12abc,5", "5x",    "12,,5", "1.234,5,6",
    "1,2,3", "1.5.2",   "-",     "+",     "$",
    "--5",   "-+5",     "1 500", "12 ,5", "99999999999999999999",
};

class ImportesTest : public testsupport::ProgramDb {
protected:
    static void SetUpTestSuite() { ui::placeWindowsOnScreen(*qApp); }

    void SetUp() override {
        localeAnterior_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        gPrecarga.CantidadDecimales = QStringLiteral("2");
    }
    void TearDown() override { QLocale::setDefault(localeAnterior_); }

    QString valor(const QString& clave) {
        const QStringList f =
            filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER('") + clave +
                  QStringLiteral("')"));
        return f.isEmpty() ? QStringLiteral("<ninguna>") : f.first();
    }

    // In front, with the keyboard: a real display's window system takes its time.
    static void alFrente(QWidget& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 20000));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w, 20000)) << "the form never got the keyboard";
    }

    // As a person does it: clicks into the box, empties it, types and leaves it with Tab.
    static void escribirYSalir(QLineEdit* caja, const QString& texto) {
        caja->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Delete);
        QTest::keyClicks(caja, texto);
        QTest::keyClick(caja, Qt::Key_Tab);
        QApplication::processEvents();
    }

    // What names the box on the form: its label and the titles of the frames around it.
    static QStringList rotulos(QLineEdit* caja) {
        QStringList r;
        auto* grupo = qobject_cast<QGroupBox*>(caja->parentWidget());
        if (auto* grilla = grupo ? qobject_cast<QGridLayout*>(grupo->layout()) : nullptr) {
            int fila = 0, columna = 0, filas = 0, columnas = 0;
            grilla->getItemPosition(grilla->indexOf(caja), &fila, &columna, &filas, &columnas);
            QLayoutItem* item = grilla->itemAtPosition(fila, 0);
            if (auto* etiqueta = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) {
                QString texto = etiqueta->text();
                if (texto.endsWith(u':')) texto.chop(1);
                r << texto;
            }
        }
        for (QWidget* w = caja->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
            if (auto* marco = qobject_cast<QGroupBox*>(w)) r << marco->title();
        return r;
    }

    QLocale localeAnterior_;
};

// Every amount box x every text that is not an amount: the text stays as typed, leaving the box says so
// naming it, the save says so and keeps the form, and no stored amount (no stored setting at all) changes.
TEST_F(ImportesTest, LoQueNoEsUnImporteNoCambiaNingunImporteGuardado) {
    frmConfigAppIngresos f;
    // A distinct amount in every setting of the form, so that a value written over another shows.
    QHash<QLineEdit*, QString> guardado;
    for (QWidget* w : f.txtfields) {
        auto* caja = static_cast<QLineEdit*>(w);
        const QString v = QStringLiteral("%1.25").arg(1000 + caja->property(ui::kIndex).toInt());
        guardar(caja->property(ui::kDataField).toString(), v);
        guardado.insert(caja, v);
    }
    f.CargarCfg();
    alFrente(f);

    // The amount boxes: those whose text the load or the leaving rewrites as an amount.
    QList<QLineEdit*> importes;
    for (QWidget* w : f.txtfields) {
        auto* caja = static_cast<QLineEdit*>(w);
        int ancho = 0;
        const bool alCargar = caja->text() != guardado.value(caja) &&
                              caja->text() == FmtMoneda(guardado.value(caja), 2, true, ancho);
        const QString antes = caja->text();
        escribirYSalir(caja, QStringLiteral("7"));
        const bool alSalir = caja->text() == QStringLiteral("7,00");
        caja->setText(antes);
        if (alCargar || alSalir) importes << caja;
    }
    ASSERT_FALSE(importes.isEmpty());
    const QStringList guardados =
        filas(QStringLiteral("SELECT GRUPO, CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION ORDER BY CLAVE"));

    int casos = 0, cambiados = 0, sinAvisoAlSalir = 0, sinAvisoAlGrabar = 0, textosPerdidos = 0;
    for (QLineEdit* caja : importes) {
        const QString clave = caja->property(ui::kDataField).toString();
        const QString mostrado = caja->text();
        for (const char* t : kNoImportes) {
            const QString texto = QString::fromLatin1(t);
            SCOPED_TRACE(clave.toStdString() + " <- " + t);
            ++casos;
            const qsizetype vistos = ui_.messages().size();
            escribirYSalir(caja, texto);
            if (caja->text() != texto) ++textosPerdidos;
            bool nombrada = ui_.messages().size() == vistos + 1;
            for (const QString& r : rotulos(caja))
                nombrada = nombrada && ui_.messages().constLast().text.contains(r);
            if (!nombrada || !ui_.messages().constLast().text.contains(texto)) ++sinAvisoAlSalir;

            QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
            QApplication::processEvents();
            if (!f.isVisible() || ui_.messages().size() != vistos + 2 ||
                !ui_.messages().constLast().text.contains(texto))
                ++sinAvisoAlGrabar;
            const QStringList ahora = filas(
                QStringLiteral("SELECT GRUPO, CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION ORDER BY CLAVE"));
            if (ahora != guardados) {
                for (QLineEdit* otra : importes)
                    if (qinw::util().TextoAMoneda(valor(otra->property(ui::kDataField).toString())) !=
                        qinw::util().TextoAMoneda(guardado.value(otra)))
                        ++cambiados;
                ADD_FAILURE() << "stored settings changed";
                for (QLineEdit* otra : importes)
                    guardar(otra->property(ui::kDataField).toString(), guardado.value(otra));
            }
            // The box as it was, for the next text.
            caja->setText(mostrado);
            if (!f.isVisible()) alFrente(f);
        }
    }
    std::printf("importes: %lld cajas, %zu textos, %d casos, %d importes guardados cambiados\n",
                static_cast<long long>(importes.size()), std::size(kNoImportes), casos, cambiados);
    EXPECT_EQ(cambiados, 0);
    EXPECT_EQ(textosPerdidos, 0) << "the text typed is kept";
    EXPECT_EQ(sinAvisoAlSalir, 0) << "leaving the box names it and the text";
    EXPECT_EQ(sinAvisoAlGrabar, 0) << "the save says what it refused and keeps the form";

    // A valid amount still goes in, after all that.
    escribirYSalir(importes.first(), QStringLiteral("1.234,5"));
    QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(importes.first()->property(ui::kDataField).toString()), QStringLiteral("1234,50"));
}

} // namespace
