#include "config/Cartel.h"

#include "platform/ui/ScriptedInteraction.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class Cartel : public ::testing::Test {
protected:
    Cartel() : scoped_(ui_) {}

    QStringList lineas() const {
        QStringList textos(3);
        for (QLabel* l : cartel_.ventana()->findChildren<QLabel*>("LblCtrol"))
            textos[l->property("Index").toInt()] = l->text();
        return textos;
    }
    QPushButton* cancelar() const { return cartel_.ventana()->findChild<QPushButton*>("CmdDisplayCancelar"); }

    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_;
    kv::Dll_Display cartel_;
};

TEST_F(Cartel, MuestraLasLineasDadasYConservaLasDemas) {
    bool cancelado = true;
    cartel_.CartelInicio("Conectando", 0);
    cartel_.CartelMostrar(cancelado, "uno", "dos", "tres");
    EXPECT_EQ(lineas(), (QStringList{"uno", "dos", "tres"}));
    EXPECT_FALSE(cancelado);

    cartel_.CartelMostrar(cancelado, std::nullopt, "DOS");
    EXPECT_EQ(lineas(), (QStringList{"uno", "DOS", "tres"}));

    cartel_.CartelMostrar(cancelado, QVariant(), 42, 1.5);
    EXPECT_EQ(lineas(), (QStringList{"", "42", "1.5"}));

    cartel_.CartelMostrar(cancelado);
    EXPECT_EQ(lineas(), (QStringList{"", "42", "1.5"}));
    EXPECT_EQ(ui_.processEventsCalls() >= 4, true); // every call lets the event loop run
}

// A pass calls once per item, far more often than a person reads: the lines change at once, the window
// paints them at most every 50 ms, and the newest lines are painted when the interval is over.
TEST_F(Cartel, PintaComoMuchoCadaCincuentaMilisegundos) {
    bool cancelado = false;
    cartel_.CartelInicio("Cargando", 0);
    cartel_.CartelMostrar(cancelado, "paso 1");
    EXPECT_TRUE(cartel_.ventana()->updatesEnabled()) << "the first step paints";
    for (int i = 2; i <= 10; ++i) cartel_.CartelMostrar(cancelado, QStringLiteral("paso %1").arg(i));
    EXPECT_EQ(lineas()[0], "paso 10");
    EXPECT_FALSE(cartel_.ventana()->updatesEnabled()) << "held until the interval is over";
    EXPECT_GE(ui_.processEventsCalls(), 10) << "every call still lets the event loop run";
    QTest::qWait(120);
    EXPECT_TRUE(cartel_.ventana()->updatesEnabled()) << "the held lines were painted";
    EXPECT_EQ(lineas()[0], "paso 10");
}

TEST_F(Cartel, AntesDelInicioSeCreaOcultoYLuegoMuestraEsasLineas) {
    bool cancelado = false;
    cartel_.CartelMostrar(cancelado, "preparando");
    ASSERT_NE(cartel_.ventana(), nullptr);
    EXPECT_FALSE(cartel_.ventana()->isVisible());
    cartel_.CartelInicio("Titulo", 0);
    EXPECT_TRUE(cartel_.ventana()->isVisible());
    EXPECT_EQ(cartel_.ventana()->windowTitle(), "Titulo");
    EXPECT_EQ(lineas()[0], "preparando");
}

TEST_F(Cartel, ElBotonCancelarSoloCuandoSePermite) {
    const std::pair<int, bool> casos[] = {{0, false}, {-1, true}, {1, true}, {0, false}};
    for (const auto& [permite, visible] : casos) {
        cartel_.CartelInicio("x", permite);
        EXPECT_EQ(cancelar()->isVisible(), visible) << permite;
    }
    EXPECT_EQ(cancelar()->text(), "&Cancelar");
}

TEST_F(Cartel, CanceladoHastaCerrarYLimpioDespues) {
    bool cancelado = false;
    cartel_.CartelInicio("Grabando", 1);
    QTest::mouseClick(cancelar(), Qt::LeftButton);
    EXPECT_EQ(cancelar()->text(), "Abortado");
    for (int i = 0; i < 2; ++i) {
        cartel_.CartelMostrar(cancelado, "paso");
        EXPECT_TRUE(cancelado);
    }

    cartel_.CartelCerrar();
    EXPECT_EQ(cartel_.ventana(), nullptr);
    cartel_.CartelInicio("Otra vez", 1);
    cartel_.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(lineas(), (QStringList{"", "", ""}));
}

TEST_F(Cartel, LaAnimacionCorreCadaCienMilisegundos) {
    cartel_.CartelInicio("x", 0);
    const QTimer* reloj = cartel_.ventana()->findChild<QTimer*>("Timer1");
    ASSERT_NE(reloj, nullptr);
    EXPECT_TRUE(reloj->isActive());
    EXPECT_EQ(reloj->interval(), 100);
    EXPECT_FALSE(cartel_.ventana()->findChild<QLabel*>("Image1")->pixmap().isNull());
}

TEST_F(Cartel, SiempreVisibleNoMueveNiAgranda) {
    cartel_.CartelInicio("x", 0);
    const QRect lugar = cartel_.ventana()->geometry();
    cartel_.setSiempre_Visible(true);
    EXPECT_TRUE(cartel_.ventana()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(cartel_.ventana()->isVisible());
    cartel_.setSiempre_Visible(false);
    EXPECT_FALSE(cartel_.ventana()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(cartel_.ventana()->geometry(), lugar);
    EXPECT_TRUE(cartel_.ventana()->isVisible());
}

TEST_F(Cartel, CerrarSinCartelNoHaceNada) {
    cartel_.CartelCerrar();
    EXPECT_EQ(cartel_.ventana(), nullptr);
}

TEST_F(Cartel, NoMuestraContrasenas) {
    bool cancelado = false;
    cartel_.CartelMostrar(cancelado, "Conectando PROVIDER=SQLOLEDB;Server=s;UId=sa;Pwd=Secreta1;");
    EXPECT_FALSE(lineas()[0].contains("Secreta1"));
    EXPECT_TRUE(lineas()[0].startsWith("Conectando"));
}

TEST(CartelCompartido, EsUnoSolo) { EXPECT_EQ(&kv::gCartel(), &kv::gCartel()); }

} // namespace
