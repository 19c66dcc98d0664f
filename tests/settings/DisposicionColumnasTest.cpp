// The wrapping check box keeps the sizes it measured: they must follow its caption, its font and the
// width asked, and the column layout's remembered heights must follow what it holds.

#include "settings/DisposicionColumnas.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidgetItem>
#include <QWidget>

#include <gtest/gtest.h>

using settings::AreaDePagina;
using settings::CasillaAjustable;
using settings::DisposicionColumnas;

namespace {

const QString kLarga = QStringLiteral("Una leyenda bastante larga que no cabe en una sola línea de una columna angosta");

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

TEST(DisposicionColumnasTest, LaAlturaSigueALosCamposAgregados) {
    QWidget pagina;
    auto* columnas = new DisposicionColumnas(&pagina, 100);
    columnas->setContentsMargins(0, 0, 0, 0);
    columnas->setSpacing(0);
    columnas->agregarCampo(new CasillaAjustable(QStringLiteral("Uno")));
    const int una = columnas->heightForWidth(100);
    EXPECT_EQ(columnas->heightForWidth(100), una);
    const int ancha = columnas->heightForWidth(400);  // another width kept beside the first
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
        QLayout* campo = settings::campoConEtiqueta(new QLabel(kLarga + QString::number(i)), new QLineEdit, 60);
        if (i % 2) enMarco->agregarCampo(campo);
        else columnas->agregarCampo(campo);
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

}  // namespace

