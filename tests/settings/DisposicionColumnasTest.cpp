// The wrapping check box keeps the sizes it measured: they must follow its caption, its font and the
// width asked, and the column layout's remembered heights must follow what it holds.

#include "settings/DisposicionColumnas.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QWidgetItem>
#include <QWidget>

#include <gtest/gtest.h>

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

}  // namespace

