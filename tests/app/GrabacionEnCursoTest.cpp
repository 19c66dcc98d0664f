// What the operator does while a save runs. Each window's button (or key) that starts a save is pressed
// again, and the window's Cancelar and close box are pressed, at points where the save lets the event
// loop run (its reads before the transaction, the progress notice inside it, what comes after it), as
// input given to the window the way the window system gives it. The save runs once: the database holds
// exactly what one clean save stores, the operator reads what a clean save shows, and the program ends as
// a clean save ends it (or the window stays, as it does). Inside a transaction nothing waits for the
// operator meanwhile (the test main's reporter fails the test otherwise).

#include "accounting/WizEjercicio.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmMPMasUsados.h"
#include "platform/ado/Ado.h"
#include "platform/ado/InjectedFault.h"
#include "platform/core/Clock.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/FormularioConfiguracion.h"
#include "support/CuadroDeCierre.h"
#include "support/VentanasX.h"
#include "wizard/AsistenteFixture.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

// What the operator does to the window during its save.
struct Accion {
    const char* nombre;
    std::function<void(QWidget& ventana)> hacer;
    const char* boton = nullptr; // the button it clicks, if any
};

Accion clic(const char* nombre, const char* boton) {
    return {nombre,
            [boton](QWidget& v) {
                auto* b = v.findChild<QPushButton*>(QString::fromLatin1(boton));
                ASSERT_NE(b, nullptr) << boton;
                QTest::mouseClick(b, Qt::LeftButton);
            },
            boton};
}

Accion tecla(const char* nombre, Qt::Key k) {
    return {nombre, [k](QWidget& v) { QTest::keyClick(&v, k); }};
}

const Accion kCruz = {"cuadro de cierre", [](QWidget& v) { testsupport::cerrarConLaCruz(v); }};

// A window the settings form opens as a window of its own, deleted on close as it opens it: held until the
// test is done with it, unless its closing deleted it first.
template <typename Ventana>
std::shared_ptr<Ventana> borrableAlCerrar(Ventana* ventana) {
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    return std::shared_ptr<Ventana>(ventana,
                                    [viva = QPointer<QWidget>(ventana)](Ventana*) { delete viva.data(); });
}

// A window that saves: loaded with the operator's edits and shown; its save started as the operator
// starts it; what may be done to it during the save.
struct Ventana {
    const char* nombre;
    std::function<std::shared_ptr<QWidget>()> cargar;
    Accion grabar;
    std::vector<Accion> durante;
};

// What a run leaves: the database, the messages shown and how the program ended.
struct Resultado {
    QString base;
    QStringList mensajes;
    std::optional<int> fin;
};

class GrabacionEnCurso : public wizardtest::AsistenteFixture {
protected:
    GrabacionEnCurso() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
        QString cadena;
        kv::VerificaConexion(false, kDemo, cadena, 3);
    }
    ~GrabacionEnCurso() override {
        core::setClock({});
        kv::gParametroAdicional.clear();
    }

    static std::vector<Ventana> ventanas() {
        std::vector<Ventana> v;
        v.push_back(
            {"formulario de configuración",
             [] {
                 kv::gParametroAdicional.clear();
                 auto frm = std::make_shared<kv::FrmConfiguracionPro>();
                 frm->Form_Load();
                 frm->formulario().txt(QStringLiteral("NOMBRE"))->setText(QStringLiteral("Otra Razón"));
                 frm->show();
                 return frm;
             },
             clic("Aceptar", "CmdAceptar"),
             {clic("Aceptar otra vez", "CmdAceptar"), clic("Cancelar", "cmdCancelar"), kCruz}});
        v.push_back({"asistente",
                     [] {
                         kv::gParametroAdicional = QStringLiteral("A");
                         auto frm = std::make_shared<wizard::FrmAsistenteConfig>();
                         frm->Form_Load();
                         frm->cajaDeClave(QStringLiteral("NOMBRE"))->setText(QStringLiteral("Otra Razón"));
                         frm->show();
                         // Its F2 is a shortcut of the window in front.
                         frm->activateWindow();
                         EXPECT_TRUE(testsupport::x11::conElTeclado(*frm));
                         return frm;
                     },
                     clic("Aceptar", "cmdAceptar"),
                     {clic("Aceptar otra vez", "cmdAceptar"), tecla("F2", Qt::Key_F2),
                      clic("Cancelar", "CmdCancelar"), kCruz}});
        v.push_back({"ejercicio",
                     [] {
                         // The next year, as the settings form prepares the wizard, on its last page.
                         auto w = std::make_shared<accounting::WizEjercicio>();
                         w->pNoHabilitarFdesde = true;
                         w->pFecha_Desde = QStringLiteral("01/01/2027");
                         w->pFecha_Hasta = QStringLiteral("14/01/2027");
                         w->Form_Load();
                         w->show();
                         w->caja(QStringLiteral("NOMBRE"))->setText(QStringLiteral("EJERCICIO 2027"));
                         QTest::mouseClick(w->CmdSiguiente, Qt::LeftButton);
                         return w;
                     },
                     clic("Terminar", "CmdSiguiente"),
                     {clic("Terminar otra vez", "CmdSiguiente"), clic("Cerrar", "Cmdcancelar"), kCruz}});
        v.push_back({"medios de pago",
                     [] {
                         auto f = borrableAlCerrar(new images::FrmMPMasUsados);
                         f->TxtMp[0]->setText(QStringLiteral("QR"));
                         f->TxtMp[9]->setText(QStringLiteral("EF"));
                         f->show();
                         return f;
                     },
                     clic("Aceptar", "cmdAceptar"),
                     {clic("Aceptar otra vez", "cmdAceptar"), clic("Cerrar", "CmdCerrar"), kCruz}});
        v.push_back({"segunda pc",
                     [] {
                         auto f = borrableAlCerrar(new kv::FrmSegundaPcFCE);
                         f->campo(QStringLiteral("CBU"))->setText(QStringLiteral("0170001"));
                         f->TxtNombrePC->setText(QStringLiteral("CAJA2"));
                         f->show();
                         return f;
                     },
                     clic("Aceptar", "CmdAceptar"),
                     {clic("Aceptar otra vez", "CmdAceptar"), clic("Salir", "CmdSalir"), kCruz}});
        v.push_back(
            {"ingresos",
             [] {
                 // Kept by the settings form and only hidden by its ways out.
                 auto f = std::make_shared<kv::frmConfigAppIngresos>();
                 f->campo(QStringLiteral("ING_MAYOR"))->setText(QStringLiteral("2000"));
                 f->campo(QStringLiteral("ingEmail_Parques"))->setText(QStringLiteral("parques@ejemplo.ar"));
                 f->show();
                 f->activateWindow();
                 EXPECT_TRUE(testsupport::x11::conElTeclado(*f));
                 return f;
             },
             clic("Grabar", "cmdGrabar"),
             {clic("Grabar otra vez", "cmdGrabar"), clic("Cancelar", "cmdCancelar"),
              tecla("Esc", Qt::Key_Escape), kCruz}});
        return v;
    }

    // Loads the window on the database as it was at the start, starts its save and, at the event loop's
    // run number `punto` during it (none: a clean save), does `accion`. `dentro` receives whether each
    // run of the event loop came with a transaction open.
    Resultado correr(const Ventana& ventana, const QString& original, std::optional<int> punto,
                     const Accion* accion, std::vector<bool>* dentro = nullptr, int* escrituras = nullptr) {
        testsupport::copiarBase(original, db_.path());
        ui::ScriptedInteraction guion;
        const ui::ScopedInteraction instalado(guion);
        std::shared_ptr<QWidget> w = ventana.cargar();
        const qsizetype mensajesDeLaCarga = guion.messages().size();
        int corridas = 0;
        bool hecho = false;
        guion.setProcessEventsHook([&] {
            // As the program's own event pumping does: once the end has been asked (by a handler run
            // inside the save), the save's next pumping leaves with it.
            if (const std::optional<int> fin = guion.endedWith()) throw ui::ProgramEnded{*fin};
            if (dentro) dentro->push_back(kv::gDB().ProfundidadTransaccion() > 0);
            // Once: an action that runs the save again meets this hook again inside it.
            if (punto && corridas == *punto && accion && !hecho) {
                hecho = true;
                // No window is closed under its own running save: whatever was done, it stays as it was.
                const bool mostrada = w->isVisible();
                accion->hacer(*w);
                EXPECT_EQ(w->isVisible(), mostrada) << accion->nombre << " closed the window during its save";
            }
            ++corridas;
        });
        // Counted by the seam that refuses writes, set beyond any save's reach.
        constexpr int kMuchas = 1 << 30;
        if (escrituras) ado::injectConnectionLoss(1, kMuchas, ado::InjectedFault::Truncation);
        ventana.grabar.hacer(*w);
        if (escrituras) {
            *escrituras = kMuchas - ado::operationsBeforeInjectedLoss();
            ado::injectConnectionLoss(0);
        }
        guion.setProcessEventsHook({});
        if (punto) {
            EXPECT_TRUE(hecho) << accion->nombre << " at " << *punto << ": the save ended before";
        }
        Resultado r{baseDeDatos(), {}, guion.endedWith()};
        for (qsizetype i = mensajesDeLaCarga; i < guion.messages().size(); ++i)
            r.mensajes << guion.messages()[i].text;
        return r;
    }
};

// One window's save, and one thing done to it during the save.
struct Caso {
    size_t ventana;
    size_t accion;
};

class GrabacionEnCursoPorCaso : public GrabacionEnCurso, public ::testing::WithParamInterface<Caso> {};

TEST_P(GrabacionEnCursoPorCaso, UnaSolaGrabacionComoLaLimpia) {
    const std::vector<Ventana> todas = ventanas();
    const Ventana& ventana = todas[GetParam().ventana];
    const Accion& accion = ventana.durante[GetParam().accion];
    const QString original = db_.path() + QStringLiteral(".original");
    testsupport::copiarBase(db_.path(), original);
    const QString antes = baseDeDatos();

    std::vector<bool> dentro;
    const Resultado limpio = correr(ventana, original, std::nullopt, nullptr, &dentro);
    ASSERT_NE(limpio.base, antes) << ventana.nombre << ": the clean save stored nothing";
    // Where to act: the first run of the event loop during the save (before its transaction, or at its
    // start), the first and the last inside the transaction, and the last of the save.
    const auto primero = std::find(dentro.begin(), dentro.end(), true);
    ASSERT_NE(primero, dentro.end()) << ventana.nombre
                                     << ": the save never let the event loop run in its transaction";
    const auto ultimo = std::find(dentro.rbegin(), dentro.rend(), true);
    const std::set<int> puntos = {0, int(primero - dentro.begin()), int(dentro.rend() - ultimo) - 1,
                                  int(dentro.size()) - 1};

    for (const int punto : puntos) {
        const std::string caso = std::string(ventana.nombre) + ", " + accion.nombre + " at " +
                                 std::to_string(punto) + " of " + std::to_string(dentro.size()) +
                                 (dentro[size_t(punto)] ? " (in the transaction)" : "");
        const Resultado r = correr(ventana, original, punto, &accion);
        EXPECT_EQ(r.base, limpio.base) << caso << diferencia(limpio.base, r.base);
        EXPECT_EQ(r.mensajes, limpio.mensajes) << caso << "\n" << r.mensajes.join('\n').toStdString();
        EXPECT_EQ(r.fin, limpio.fin) << caso;
    }
}

// A save entered again while it runs, its button clicked however the click comes (a mnemonic, an
// accessibility action, the program's own call, none of which the window system's input brings), starts
// no second save inside the first: it writes what the clean save writes, once.
TEST_F(GrabacionEnCurso, EntradaDeNuevoNoEscribeDosVeces) {
    const QString original = db_.path() + QStringLiteral(".original");
    testsupport::copiarBase(db_.path(), original);
    for (const Ventana& ventana : ventanas()) {
        SCOPED_TRACE(ventana.nombre);
        ASSERT_NE(ventana.grabar.boton, nullptr);
        int limpias = 0;
        std::vector<bool> dentro;
        const Resultado limpio = correr(ventana, original, std::nullopt, nullptr, &dentro, &limpias);
        ASSERT_GT(limpias, 0);
        const auto primero = std::find(dentro.begin(), dentro.end(), true);
        ASSERT_NE(primero, dentro.end());
        const Accion deNuevo = {"entrada de nuevo", [boton = ventana.grabar.boton](QWidget& v) {
                                    auto* b = v.findChild<QPushButton*>(QString::fromLatin1(boton));
                                    ASSERT_NE(b, nullptr) << boton;
                                    b->click();
                                }};
        int escrituras = 0;
        const Resultado r =
            correr(ventana, original, int(primero - dentro.begin()), &deNuevo, nullptr, &escrituras);
        EXPECT_EQ(escrituras, limpias);
        EXPECT_EQ(r.base, limpio.base) << diferencia(limpio.base, r.base);
        EXPECT_EQ(r.mensajes, limpio.mensajes) << r.mensajes.join('\n').toStdString();
        EXPECT_EQ(r.fin, limpio.fin);
    }
}

std::vector<Caso> casos() {
    // As many as each window's list holds: formulario 3, asistente 4, ejercicio 3, medios de pago 3,
    // segunda pc 3, ingresos 4.
    std::vector<Caso> c;
    const size_t acciones[] = {3, 4, 3, 3, 3, 4};
    for (size_t v = 0; v < std::size(acciones); ++v)
        for (size_t a = 0; a < acciones[v]; ++a) c.push_back({v, a});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Grabacion, GrabacionEnCursoPorCaso, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return "v" + std::to_string(i.param.ventana) + "a" +
                                    std::to_string(i.param.accion);
                         });

} // namespace
