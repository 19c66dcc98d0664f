// The reconnection form is fitted to its message at every round of attempts while it shows: on a virtual
// display with and without a window manager (support/con-pantalla), as on the offscreen platform, it keeps
// its place, its frame where it was, and a longer message grows it about its centre, inside the screen.

#include "data/frmReconectar.h"
#include "platform/ui/WindowPlacement.h"
#include "support/VentanasX.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class ReconexionQuieta : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::placeWindowsOnScreen(*qApp); }

    // What a person sees: under a window manager the frame, else the bare window.
    static QRect visto(const QWidget& w) {
        if (qEnvironmentVariableIsSet("KV_PANTALLA_REAL") && !qEnvironmentVariableIsSet("KV_CON_GESTOR"))
            return w.geometry();
        return w.geometry().marginsAdded(ui::frameOf(w));
    }

    // The text as the data-access object puts it at each round.
    static QString ronda(const QString& rutina) {
        return QStringLiteral("Intentando reconectar con el servidor...\n") + rutina;
    }

    // One round's fitting, and under a window manager its answer to it taken in.
    static void mostrarMensaje(kv::frmReconectar& form, const QString& texto) {
        form.MostrarMensaje(texto);
        QApplication::processEvents();
        if (!testsupport::x11::gestor().isEmpty()) {
            ASSERT_TRUE(testsupport::x11::trasElGestor(form));
        }
    }
};

TEST_F(ReconexionQuieta, DiezRondasEnSuLugar) {
    kv::frmReconectar form;
    form.MostrarMensaje(ronda(QStringLiteral("CargarCfg")));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, 60000));
    if (!testsupport::x11::gestor().isEmpty()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.windowHandle()->frameMargins().isNull(); }, 60000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::placementWatched(form); }, 60000));
    if (!testsupport::x11::gestor().isEmpty()) {
        ASSERT_TRUE(testsupport::x11::trasElGestor(form));
    }
    const QRect antes = visto(form);
    const QRect pantalla = form.screen()->availableGeometry();
    ASSERT_TRUE(pantalla.contains(antes));

    for (int i = 1; i <= 10; ++i) {
        mostrarMensaje(form, ronda(QStringLiteral("CargarCfg")));
        EXPECT_EQ(visto(form), antes) << "round " << i << " of the same message";
    }
    std::printf("frmReconectar tras 10 rondas (%s): %d,%d %dx%d, antes %d,%d\n",
                qPrintable(testsupport::x11::gestor()), visto(form).x(), visto(form).y(), visto(form).width(),
                visto(form).height(), antes.x(), antes.y());

    // A longer routine's name: the form grows about its centre, still whole inside the screen, and a
    // round of the same text leaves it there.
    mostrarMensaje(form, ronda(QStringLiteral("GrabarConfiguracionDelSistemaYSusMediosDePago ").repeated(8)));
    const QRect crecido = visto(form);
    EXPECT_GT(crecido.height(), antes.height());
    EXPECT_LE((crecido.center() - antes.center()).manhattanLength(), 2);
    EXPECT_TRUE(pantalla.contains(crecido));
    mostrarMensaje(form, ronda(QStringLiteral("GrabarConfiguracionDelSistemaYSusMediosDePago ").repeated(8)));
    EXPECT_EQ(visto(form), crecido);
}

} // namespace
