// The wrapping check box keeps the sizes it measured: they must follow its caption, its font and the
// width asked, and the column layout's remembered heights must follow what it holds.

#include "settings/DisposicionColumnas.h"
#include "settings/FormularioConfiguracion.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <QWidgetItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

using settings::AreaDePagina;
using settings::CasillaAjustable;
using settings::DisposicionColumnas;

namespace {

const QString kLarga =
    QStringLiteral("Una leyenda bastante larga que no cabe en una sola línea de una columna angosta");

// The height a fresh box with the same caption and font measures: what a kept size must equal.
int altoNuevo(const CasillaAjustable& como, int ancho) {
    CasillaAjustable otra(como.text());
    otra.setFont(como.font());
    return otra.heightForWidth(ancho);
}

TEST(CasillaAjustableTest, LasMedidasSiguenAlTextoYALaFuente) {
    CasillaAjustable casilla(QStringLiteral("Corta"));
    const int unaLinea = casilla.heightForWidth(150);
    const QSize preferido = casilla.sizeHint();
    EXPECT_EQ(casilla.heightForWidth(150), unaLinea);

    casilla.setText(kLarga);
    EXPECT_GT(casilla.heightForWidth(150), unaLinea) << "a longer caption wraps at the same width";
    EXPECT_EQ(casilla.heightForWidth(150), altoNuevo(casilla, 150));
    EXPECT_GT(casilla.sizeHint().width(), preferido.width());

    const int antes = casilla.heightForWidth(150);
    QFont grande = casilla.font();
    grande.setPointSize(grande.pointSize() * 3);
    casilla.setFont(grande);
    EXPECT_GT(casilla.heightForWidth(150), antes) << "a larger font takes more lines and taller ones";
    EXPECT_EQ(casilla.heightForWidth(150), altoNuevo(casilla, 150));

    // More widths than it keeps at once: each still answers its own height.
    for (int ancho : {90, 120, 150, 200, 260, 400, 90, 400})
        EXPECT_EQ(casilla.heightForWidth(ancho), altoNuevo(casilla, ancho)) << ancho;
}

// The caption wraps as Qt's own measure of the text wraps it, within the width beside the box, for
// captions of every kind and two fonts, at widths in any order.
TEST(CasillaAjustableTest, SuAlturaEsLaQueMideQt) {
    const QStringList leyendas = {
        QStringLiteral("Sí"),
        kLarga,
        QStringLiteral("Varios   espacios    y acentos: ñandú, pingüino, ÁÉÍÓÚ   "),
        QStringLiteral("Unapalabraextremadamentelargaquenocabeenningunanchoangosto y otra"),
        QStringLiteral("Primera línea\nsegunda línea\tcon tabulador"),
        QString(),
    };
    QFont otra(QStringLiteral("DejaVu Math TeX Gyre"));
    otra.setPointSizeF(10.7);
    for (const QFont& fuente : {QFont(), otra}) {
        for (const QString& leyenda : leyendas) {
            CasillaAjustable casilla(leyenda);
            casilla.setFont(fuente);
            const QFontMetrics fm(casilla.font());
            // The box and its gap: what the preferred width adds to the caption on one line.
            const int indicador = casilla.sizeHint().width() - fm.horizontalAdvance(leyenda) - 2;
            for (int ancho : {500, 0, 1, 30, 60, 95, 140, 210, 333, 5000, 60, 140}) {
                const QRect texto = fm.boundingRect(QRect(0, 0, std::max(1, ancho - indicador), INT_MAX),
                                                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, leyenda);
                EXPECT_EQ(casilla.heightForWidth(ancho), std::max(casilla.alturaMinima(), texto.height() + 2))
                    << leyenda.toStdString() << " " << ancho;
            }
        }
    }
}

TEST(DisposicionColumnasTest, LaAlturaSigueALosCamposAgregados) {
    QWidget pagina;
    auto* columnas = new DisposicionColumnas(&pagina, 100);
    columnas->setContentsMargins(0, 0, 0, 0);
    columnas->setSpacing(0);
    columnas->agregarCampo(new CasillaAjustable(QStringLiteral("Uno")));
    const int una = columnas->heightForWidth(100);
    EXPECT_EQ(columnas->heightForWidth(100), una);
    const int ancha = columnas->heightForWidth(400); // another width kept beside the first
    EXPECT_EQ(columnas->heightForWidth(100), una);
    EXPECT_EQ(columnas->heightForWidth(400), ancha);

    // One column at 100: the second field takes a row of its own.
    columnas->agregarCampo(new CasillaAjustable(QStringLiteral("Dos")));
    EXPECT_GT(columnas->heightForWidth(100), una);
    EXPECT_EQ(columnas->heightForWidth(400), ancha) << "two columns at 400: still one row";
    EXPECT_EQ(columnas->sizeHint().height(), columnas->heightForWidth(columnas->sizeHint().width()));
}

// A caption beside its box answers its least height for a width as Qt's own item for it does.
TEST(DisposicionColumnasTest, LaEtiquetaDeUnCampoMideComoUnItemComun) {
    QWidget caja;
    auto* etiqueta = new QLabel(kLarga);
    auto* valor = new QLineEdit;
    QLayout* campo = settings::campoConEtiqueta(etiqueta, valor, 60);
    caja.setLayout(campo);
    QLayoutItem* item = campo->itemAt(0);
    ASSERT_EQ(item->widget(), etiqueta);
    for (int acotada : {0, 1}) {
        if (acotada) etiqueta->setMinimumHeight(40);
        QWidgetItem comun(etiqueta);
        for (int ancho : {40, 90, 150, 300, 800}) {
            EXPECT_EQ(item->minimumHeightForWidth(ancho), comun.minimumHeightForWidth(ancho)) << ancho;
            EXPECT_EQ(item->heightForWidth(ancho), comun.heightForWidth(ancho)) << ancho;
        }
        campo->invalidate();
    }
}

// A page of `campos` captioned fields, every other one inside a frame (the page's first row or its
// last), in the given scroll area.
void llenarPagina(QScrollArea& area, int campos, bool marcoPrimero) {
    area.setWidgetResizable(true);
    area.setFrameShape(QFrame::NoFrame);
    auto* contenido = new QWidget;
    auto* columnas = new DisposicionColumnas(contenido, 280);
    auto* marco = new QGroupBox(QStringLiteral("Marco"));
    auto* enMarco = new DisposicionColumnas(marco, 280);
    if (marcoPrimero) columnas->agregarFilaEntera(marco);
    for (int i = 0; i < campos; ++i) {
        QLayout* campo =
            settings::campoConEtiqueta(new QLabel(kLarga + QString::number(i)), new QLineEdit, 60);
        if (i % 2)
            enMarco->agregarCampo(campo);
        else
            columnas->agregarCampo(campo);
        if (i % 5 == 0) columnas->agregarCampo(new CasillaAjustable(kLarga));
    }
    if (!marcoPrimero) columnas->agregarFilaEntera(marco);
    area.setWidget(contenido);
}

// A settings page stops measuring once its size hint reaches the scroll area's bound: the hint must
// still be the scroll area's own, for short pages, pages around the bound and long ones.
TEST(DisposicionColumnasTest, ElAreaDePaginaPideLoMismoQueUnaComun) {
    for (bool marcoPrimero : {false, true}) {
        for (int campos : {0, 1, 3, 6, 10, 14, 17, 20, 24, 40, 120}) {
            QScrollArea comun;
            AreaDePagina pagina;
            llenarPagina(comun, campos, marcoPrimero);
            llenarPagina(pagina, campos, marcoPrimero);
            EXPECT_EQ(pagina.sizeHint(), comun.sizeHint()) << campos << " " << marcoPrimero;
            // The full height is still measured when the layout asks for it.
            EXPECT_EQ(pagina.widget()->heightForWidth(700), comun.widget()->heightForWidth(700)) << campos;
        }
    }
}

// What a page answers without wrapping a caption is never more than its real height, for each kind of
// field alone (where the two come closest) and for a page of them all together.
TEST(DisposicionColumnasTest, LaAlturaMinimaNoPasaDeLaReal) {
    auto campo = [](const QString& leyenda, QWidget* valor) {
        return settings::campoConEtiqueta(new QLabel(leyenda), valor, 60);
    };
    auto combo = [] {
        auto* c = new QComboBox;
        for (int j = 0; j < 20; ++j) c->addItem(kLarga + QString::number(j));
        return c;
    };
    auto casilla = [](const QString& leyenda, int alto = 0, bool oculta = false) {
        auto* c = new CasillaAjustable(leyenda);
        if (alto) c->setFixedHeight(alto);
        if (oculta) c->hide();
        return c;
    };
    const std::vector<std::function<void(DisposicionColumnas&)>> paginas = {
        [&](DisposicionColumnas& c) { c.agregarCampo(campo(QStringLiteral("Código"), new QLineEdit)); },
        [&](DisposicionColumnas& c) { c.agregarCampo(campo(kLarga, new QLineEdit)); },
        [&](DisposicionColumnas& c) { c.agregarCampo(campo(QStringLiteral("Código"), combo())); },
        [&](DisposicionColumnas& c) { c.agregarFilaEntera(campo(QStringLiteral("Código"), new QLineEdit)); },
        [&](DisposicionColumnas& c) { c.agregarCampo(casilla(QStringLiteral("Sí"))); },
        [&](DisposicionColumnas& c) { c.agregarCampo(casilla(kLarga)); },
        [&](DisposicionColumnas& c) { c.agregarCampo(casilla(QStringLiteral("Sí"), 9)); },
        [&](DisposicionColumnas& c) { c.agregarCampo(casilla(kLarga, 30)); },
        [&](DisposicionColumnas& c) {
            c.agregarCampo(casilla(QStringLiteral("Sí"), 0, true));
            c.agregarCampo(new QLineEdit);
        },
        [&](DisposicionColumnas& c) {
            auto* marco = new QGroupBox(QStringLiteral("Marco"));
            auto* enMarco = new DisposicionColumnas(marco, 200);
            enMarco->agregarCampo(campo(QStringLiteral("Código"), new QLineEdit));
            enMarco->agregarCampo(casilla(QStringLiteral("Sí")));
            c.agregarFilaEntera(marco);
        },
    };
    auto comprobar = [](const DisposicionColumnas& columnas, const std::string& que) {
        for (int ancho : {120, 250, 430, 700, 1200}) {
            const int real = columnas.heightForWidth(ancho);
            EXPECT_LE(columnas.alturaMinima(ancho, INT_MAX), real) << que << " " << ancho;
            // Stopped at a bound, it is past the bound only when the real height is.
            for (int tope : {0, 10, 20, 40, 150}) {
                if (columnas.alturaMinima(ancho, tope) > tope) {
                    EXPECT_GT(real, tope) << que << " " << ancho << " " << tope;
                }
            }
        }
    };
    QWidget todas;
    auto* juntas = new DisposicionColumnas(&todas, 200);
    for (size_t i = 0; i < paginas.size(); ++i) {
        QWidget pagina;
        auto* columnas = new DisposicionColumnas(&pagina, 200);
        paginas[i](*columnas);
        comprobar(*columnas, "field " + std::to_string(i));
        paginas[i](*juntas);
    }
    comprobar(*juntas, "all fields");
}

// Every page of the settings form asks the tab control for what a plain scroll area would.
TEST(DisposicionColumnasTest, LasPaginasDelFormularioPidenLoMismoQueUnaComun) {
    settings::FormularioConfiguracion f;
    const QList<AreaDePagina*> paginas = f.findChildren<AreaDePagina*>();
    ASSERT_GT(paginas.size(), 20);
    for (AreaDePagina* pagina : paginas) {
        const QSize corta = pagina->sizeHint();
        EXPECT_EQ(corta, pagina->QScrollArea::sizeHint()) << pagina->widget()->objectName().toStdString();
    }
}

} // namespace
