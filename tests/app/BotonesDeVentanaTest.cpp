// The entrance-fees window and the advanced editor open as the settings form opens them, and offer no
// minimise and no maximise button: as Qt holds the real window's flags, as the X server holds the window's
// hints (on a virtual display, support/con-pantalla), and, under a window manager, in the actions the
// manager allows on the window (_NET_WM_ALLOWED_ACTIONS), which is what its title bar and its window menu
// show. A minimised entrance-fees window took the settings form with it.

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "platform/ui/WindowPlacement.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace kv;

namespace {

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

// The X connection of the application when it runs on an X display, else nullptr.
xcb_connection_t* conexionX() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomo(xcb_connection_t* x, const char* nombre) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(nombre)), nombre), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The 32-bit values of a window property; nullopt while the window does not have it.
std::optional<std::vector<uint32_t>> propiedad(xcb_connection_t* x, xcb_window_t ventana,
                                               const char* nombre) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        x, xcb_get_property(x, 0, ventana, atomo(x, nombre), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    std::optional<std::vector<uint32_t>> valores;
    if (r && r->type != XCB_ATOM_NONE && r->format == 32) {
        const auto* datos = static_cast<const uint32_t*>(xcb_get_property_value(r));
        valores.emplace(datos, datos + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return valores;
}

class BotonesDeVentanaTest : public testsupport::ProgramDb {
protected:
    static void SetUpTestSuite() { ui::placeWindowsOnScreen(*qApp); }

    BotonesDeVentanaTest() : ProgramDb(Apertura::SoloLaBase) {
        QString cadena;
        VerificaConexion(false, kDemo, cadena, 3);
    }

    static bool conGestor() { return qEnvironmentVariableIsSet("KV_CON_GESTOR"); }

    // What the window offers to minimise or maximise it, each found named; empty when nothing.
    static std::vector<std::string> botones(QWidget& w) {
        std::vector<std::string> ofrecidos;
        const Qt::WindowFlags flags = w.windowHandle()->flags();
        if (flags.testFlag(Qt::WindowMinimizeButtonHint)) ofrecidos.push_back("Qt: WindowMinimizeButtonHint");
        if (flags.testFlag(Qt::WindowMaximizeButtonHint)) ofrecidos.push_back("Qt: WindowMaximizeButtonHint");
        xcb_connection_t* x = conexionX();
        if (!x) return ofrecidos;
        const auto ventana = xcb_window_t(w.windowHandle()->winId());
        // Motif hints: flags, functions, decorations (functions 8 minimise, 16 maximise; decorations 32
        // and 64 their buttons; function or decoration 1 means all but those given).
        const auto motif = propiedad(x, ventana, "_MOTIF_WM_HINTS");
        if (motif && motif->size() >= 3) {
            const uint32_t f = (*motif)[0], funciones = (*motif)[1], decoraciones = (*motif)[2];
            const auto da = [](uint32_t valor, uint32_t bit) {
                return ((valor & 1) != 0) != ((valor & bit) != 0);
            };
            if ((f & 1) && da(funciones, 8)) ofrecidos.push_back("_MOTIF_WM_HINTS: minimise function");
            if ((f & 1) && da(funciones, 16)) ofrecidos.push_back("_MOTIF_WM_HINTS: maximise function");
            if ((f & 2) && da(decoraciones, 32)) ofrecidos.push_back("_MOTIF_WM_HINTS: minimise button");
            if ((f & 2) && da(decoraciones, 64)) ofrecidos.push_back("_MOTIF_WM_HINTS: maximise button");
        }
        if (!conGestor()) return ofrecidos;
        // The manager names the actions once it has taken the window.
        std::optional<std::vector<uint32_t>> acciones;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (acciones = propiedad(x, ventana, "_NET_WM_ALLOWED_ACTIONS")).has_value(); }, 20000))
            << "the window manager never named the window's actions";
        for (const char* accion :
             {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
            if (acciones &&
                std::find(acciones->begin(), acciones->end(), atomo(x, accion)) != acciones->end())
                ofrecidos.push_back(std::string("_NET_WM_ALLOWED_ACTIONS: ") + accion);
        return ofrecidos;
    }

    static void mostrada(QWidget& w) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 20000)) << w.objectName().toStdString();
    }
};

TEST_F(BotonesDeVentanaTest, IngresosYAvanzadoSinMinimizarNiMaximizar) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    frm.show();
    mostrada(frm);
    // The entrance-fees window, modal over the form, as its button opens it.
    std::vector<std::string> ingresos;
    bool visto = false;
    QTimer::singleShot(0, &frm, [&] {
        auto* dialogo = qobject_cast<frmConfigAppIngresos*>(QApplication::activeModalWidget());
        if (!dialogo) return;
        visto = true;
        mostrada(*dialogo);
        ingresos = botones(*dialogo);
        dialogo->cmdCancelar->click();
    });
    frm.formulario().cmdConfigIngresos->click();
    ASSERT_TRUE(visto) << "the entrance-fees window did not open";
    EXPECT_EQ(ingresos, std::vector<std::string>{}) << "frmConfigAppIngresos";
    // The advanced editor, as "Avanzado" opens it.
    frm.formulario().CmdAvanzado->click();
    settings::FrmConfigAvanzado* avanzado = nullptr;
    for (auto* a : frm.findChildren<settings::FrmConfigAvanzado*>())
        if (a->isVisible()) avanzado = a;
    ASSERT_NE(avanzado, nullptr);
    mostrada(*avanzado);
    EXPECT_EQ(botones(*avanzado), std::vector<std::string>{}) << "FrmConfigAvanzado";
}

} // namespace
