// The twin of the lost-connection sweeps: every operation of every owner of a transaction refused, one at a
// time, while the link stays up, by each kind of refusal the database gives (its generic failure, a
// constraint, a full disk), and every statement it writes refused as too long for its column. A refusal
// is no lost link: the owner fails once with one message (its own, or the error it raises for the caller
// that shows it; a step the program leaves quiet answers false), stores nothing it did not commit, asks
// no question, and returns; nothing ends the program. A save that stored nothing says so beside the
// database's reason, and no save reports success with a value missing.

#include "accounting/WizEjercicio.h"
#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmMPMasUsados.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/Aceptar.h"
#include "settings/Confidencialidad.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GruposDepositos.h"
#include "settings/Menus.h"
#include "support/Barridos.h"
#include "support/TestDb.h"
#include "wizard/AsistenteFixture.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// An owner of a transaction as the sweep drives it: `preparar` readies what it needs once (a loaded form,
// typed values) and hands back the action that runs the owner, which the sweep repeats.
struct Dueno {
    // How the owner tells a failure: it shows its one message; it raises its error for the caller that
    // faces the operator (who shows it once); or it answers false to its caller, showing nothing, as its
    // step is one the program leaves quiet.
    enum class Aviso { Muestra, Lanza, Responde };
    const char* nombre;
    std::function<std::function<void()>()> preparar;
    // Texts that say the work was done: untrue when nothing was stored.
    QStringList exitos = {};
    Aviso aviso = Aviso::Muestra;
    // For an owner that answers: what it answered in the last run.
    std::shared_ptr<bool> respuesta = {};
    // Its settings are one whole: every run leaves them all as before or all as the clean run stores them.
    bool enteros = false;
};

struct Cifras {
    int corridas = 0;
    int parciales = 0;
    int falsos = 0;
    int preguntasDeMas = 0;
    int variosMensajes = 0;
    int sinVolver = 0;
    int exitosConFaltantes = 0;  // a save told nothing, yet its database is not the clean run's
    int sinDecirNadaGrabado = 0; // a save that stored nothing and did not say so beside the reason
    int operaciones = 0;
    int escrituras = 0;
    int segundos = 0;
    void sumar(const Cifras& o) {
        corridas += o.corridas;
        parciales += o.parciales;
        falsos += o.falsos;
        preguntasDeMas += o.preguntasDeMas;
        variosMensajes += o.variosMensajes;
        sinVolver += o.sinVolver;
        exitosConFaltantes += o.exitosConFaltantes;
        sinDecirNadaGrabado += o.sinDecirNadaGrabado;
    }
};

class RechazosEnTransaccion : public wizardtest::AsistenteFixture {
protected:
    RechazosEnTransaccion() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
        // The fiscal year writes its exchange-rate days too.
        guardar(QStringLiteral("UsaMultilesMonedas"), QStringLiteral("SI"));
    }
    ~RechazosEnTransaccion() override { core::setClock({}); }

    std::vector<Dueno> duenos() {
        std::vector<Dueno> d;
        d.push_back({"aceptar", [] {
                         auto f = std::make_shared<settings::FormularioConfiguracion>();
                         f->CargarCfg();
                         f->txt(QStringLiteral("NOMBRE"))->setText(QStringLiteral("EMPRESA RECHAZADA"));
                         return [f] { settings::Aceptar(*f); };
                     }});
        d.push_back({"asistente", [this] {
                         std::shared_ptr<wizard::FrmAsistenteConfig> frm = asistente();
                         frm->ModoCompleto = true;
                         frm->cajaDeClave(QStringLiteral("NOMBRE"))->setText(QStringLiteral("Primera"));
                         return [frm] { frm->CmdAceptar_Click(); };
                     }});
        d.push_back({"menú del usuario",
                     [] {
                         return [] {
                             settings::GrabarMenuUsuario(
                                 {{1, QStringLiteral("Uno"), QStringLiteral("u.exe")},
                                  {2, QStringLiteral("Dos"), QStringLiteral("d.exe")}});
                         };
                     },
                     {},
                     Dueno::Aviso::Lanza});
        auto habilitada = std::make_shared<bool>(false);
        d.push_back({"factura electrónica",
                     [habilitada] {
                         return [habilitada] {
                             // A grant refused alone is told to the caller: it answers "not all done".
                             QStringList incompletos;
                             *habilitada = settings::HabilitarFCElectronica(true, &incompletos) &&
                                           incompletos.isEmpty();
                         };
                     },
                     {},
                     Dueno::Aviso::Responde,
                     habilitada});
        d.push_back({"confidencialidad", [this] {
                         // Answered anything but Yes, the setting goes back to what the view shows.
                         guardar(QStringLiteral("SS_Confidencialidad"), QStringLiteral("SI"));
                         return [] { settings::Crear_SS(true, [](const QString&, const QString&) {}); };
                     }});
        d.push_back({"grupos de depósitos", [this] {
                         auto f = std::make_shared<settings::FormularioConfiguracion>();
                         f->CargarCfg();
                         // Stored groups other than those the form shows: the save writes them back.
                         ejecutar(QStringLiteral("UPDATE V_TA_DEPOSITO SET grupo = 'viejo'"));
                         return [f] { settings::GrabarGruposDepositos(*f); };
                     }});
        d.push_back({"ejercicio",
                     [] {
                         return [] {
                             // The next year, as the settings form prepares the wizard.
                             accounting::WizEjercicio w;
                             w.pNoHabilitarFdesde = true;
                             w.pFecha_Desde = QStringLiteral("01/01/2027");
                             w.pFecha_Hasta = QStringLiteral("14/01/2027");
                             w.Form_Load();
                             w.show();
                             w.caja(QStringLiteral("NOMBRE"))->setText(QStringLiteral("EJERCICIO 2027"));
                             w.CmdSiguiente->click();
                             w.CmdSiguiente->click();
                         };
                     },
                     {QStringLiteral("se creó con éxito")}});
        for (Dueno& ajustes : formulariosDeAjustes()) d.push_back(std::move(ajustes));
        return d;
    }

    // The forms that store a handful of settings from their boxes with one button.
    static std::vector<Dueno> formulariosDeAjustes() {
        std::vector<Dueno> d;
        d.push_back({"medios de pago", [] {
                         auto f = std::make_shared<images::FrmMPMasUsados>();
                         for (int i = 0; i < f->TxtMp.size(); ++i)
                             f->TxtMp[i]->setText(QStringLiteral("M%1").arg(i));
                         return [f] { f->CmdAceptar_Click(); };
                     }});
        d.push_back({"segunda pc", [] {
                         auto f = std::make_shared<kv::FrmSegundaPcFCE>();
                         f->campo(QStringLiteral("CBU"))->setText(QStringLiteral("0170001"));
                         f->campo(QStringLiteral("PV_EFACTURA"))->setText(QStringLiteral("7"));
                         f->TxtNombrePC->setText(QStringLiteral("CAJA2"));
                         return [f] { f->CmdAceptar_Click(); };
                     }});
        d.push_back(
            {"ingresos", [] {
                 auto f = std::make_shared<kv::frmConfigAppIngresos>();
                 f->campo(QStringLiteral("ING_MAYOR"))->setText(QStringLiteral("2000"));
                 f->campo(QStringLiteral("ingEmail_Parques"))->setText(QStringLiteral("parques@ejemplo.ar"));
                 return [f] { f->cmdGrabar_Click(); };
             }});
        for (Dueno& formulario : d) formulario.enteros = true;
        return d;
    }

    // Every operation of the owner refused by each kind in turn.
    Cifras barrer(const Dueno& dueno) {
        Cifras cifras;
        QElapsedTimer reloj;
        reloj.start();
        const std::function<void()> accion = dueno.preparar();
        guardarEstado();
        const QString antes = baseDeDatos();
        ui::ScriptedInteraction limpio;
        int total = 0;
        {
            ui::ScopedInteraction alcance(limpio);
            for (int i = 0; i < 50; ++i) limpio.queueMessageAnswer(core::kAbort);
            total = testsupport::operacionesDe(accion);
        }
        QStringList mensajesLimpios;
        for (const ui::MessageShown& m : limpio.messages()) mensajesLimpios << m.text;
        const QString despuesLimpio = baseDeDatos();
        EXPECT_GT(total, 0) << dueno.nombre;
        EXPECT_NE(antes, despuesLimpio) << dueno.nombre << ": the clean run stores something";

        // Every operation meets every kind of refusal. In the suite's own run, to keep it short, an owner
        // of many operations meets them in turn, one kind per operation, and the Accept, with its many
        // hundred, at every 13th one; KV_PERDIDA_EXHAUSTIVA=1 gives every kind at every operation.
        const int kTodasLasClases =
            qEnvironmentVariableIntValue("KV_PERDIDA_EXHAUSTIVA") == 1 ? INT_MAX : 100;
        constexpr int kMuestreo = 1000;
        const int clases = int(std::size(testsupport::kRechazosConEnlace));
        std::vector<std::pair<int, ado::InjectedFault>> puntos;
        if (total > kTodasLasClases) {
            const QList<int> ks = testsupport::puntosDePerdida(total, total > kMuestreo ? 13 : 1);
            for (int i = 0; i < ks.size(); ++i)
                puntos.emplace_back(ks[i], testsupport::kRechazosConEnlace[i % clases]);
        } else {
            for (const ado::InjectedFault rechazo : testsupport::kRechazosConEnlace)
                for (int k = 0; k < total; ++k) puntos.emplace_back(k, rechazo);
        }
        // Every statement that writes, refused after it ran: as too long for its column, and by each kind
        // of refusal. In the suite's own run an owner of many such statements meets them at every 13th
        // one, one kind after the other.
        restaurarEstado();
        int escrituras = 0;
        {
            // Answered as in the clean run.
            ui::ScriptedInteraction operador;
            ui::ScopedInteraction alcance(operador);
            for (int i = 0; i < 50; ++i) operador.queueMessageAnswer(core::kAbort);
            escrituras = testsupport::escriturasDe(accion);
        }
        EXPECT_EQ(baseDeDatos(), despuesLimpio) << dueno.nombre << ": counting writes changed nothing";
        const ado::InjectedFault enEscrituras[] = {
            ado::InjectedFault::Truncation, ado::InjectedFault::ProviderError, ado::InjectedFault::Constraint,
            ado::InjectedFault::DiskFull};
        const int clasesEscritura = int(std::size(enEscrituras));
        // (index, kind, at a write)
        std::vector<std::pair<int, ado::InjectedFault>> escritas;
        if (escrituras > kTodasLasClases) {
            const QList<int> ws = testsupport::puntosDePerdida(escrituras, 13);
            for (int i = 0; i < ws.size(); ++i)
                escritas.emplace_back(ws[i], enEscrituras[i % clasesEscritura]);
        } else {
            for (const ado::InjectedFault rechazo : enEscrituras)
                for (int w = 0; w < escrituras; ++w) escritas.emplace_back(w, rechazo);
        }
        const size_t deOperaciones = puntos.size();
        puntos.insert(puntos.end(), escritas.begin(), escritas.end());
        for (size_t p = 0; p < puntos.size(); ++p) {
            const auto& [k, rechazo] = puntos[p];
            const bool enEscritura = p >= deOperaciones;
            SCOPED_TRACE(std::string(dueno.nombre) + ", " + testsupport::nombreDeRechazo(rechazo) +
                         (enEscritura
                              ? ", escritura " + std::to_string(k) + " de " + std::to_string(escrituras)
                              : ", operación " + std::to_string(k) + " de " + std::to_string(total)));
            restaurarEstado();
            ++cifras.corridas;
            const testsupport::CorridaConRechazo c =
                enEscritura ? testsupport::conRechazoEnEscritura(k, rechazo, core::kAbort, accion)
                            : testsupport::conRechazoEn(k, rechazo, core::kAbort, accion);
            const QString despues = baseDeDatos();

            // Each row as before or as the clean run left it, never a part of the transaction; a setting
            // whose own step the message names as not completed (a quiet step, rolled back alone) may
            // stand as the rest of the save left it.
            QStringList mezcladas = testsupport::filasMezcladas(antes, despuesLimpio, despues);
            mezcladas.removeIf([&](const QString& fila) {
                if (!fila.startsWith(QLatin1String("[TA_CONFIGURACION]"))) return false;
                const QString paso = QStringLiteral("Opción ") + fila.section(u'|', 1, 1) + u':';
                return std::any_of(c.mensajes.cbegin(), c.mensajes.cend(), [&](const ui::MessageShown& m) {
                    return m.text.contains(paso, Qt::CaseInsensitive);
                });
            });
            if (dueno.enteros) {
                const QString ajustes = QStringLiteral("[TA_CONFIGURACION]");
                const QString estos = testsupport::filasPorTabla(despues).value(ajustes);
                if (estos != testsupport::filasPorTabla(antes).value(ajustes) &&
                    estos != testsupport::filasPorTabla(despuesLimpio).value(ajustes))
                    mezcladas << ajustes + QStringLiteral(" some of the settings stored, not all");
            }
            if (!mezcladas.isEmpty()) ++cifras.parciales;
            EXPECT_TRUE(mezcladas.isEmpty()) << mezcladas.mid(0, 8).join('\n').toStdString();

            QStringList textos;
            int preguntas = 0;
            bool falso = false;
            const bool nadaGuardado = despues == antes;
            for (const ui::MessageShown& m : c.mensajes) {
                textos << m.text;
                if (testsupport::esPregunta(m) && !mensajesLimpios.contains(m.text)) ++preguntas;
                if (testsupport::hablaDeReconectar(m.text)) falso = true;
                for (const QString& exito : dueno.exitos)
                    if (nadaGuardado && m.text.contains(exito)) falso = true;
            }
            // An error raised for the caller is the one message the caller shows.
            if (dueno.aviso == Dueno::Aviso::Lanza && !c.escapado.isEmpty()) textos << c.escapado;
            // A refusal that stored nothing says so, or answers so to its caller.
            if (nadaGuardado && textos.isEmpty() &&
                (dueno.aviso != Dueno::Aviso::Responde || *dueno.respuesta))
                falso = true;
            const QStringList nuevos = testsupport::mensajesDeMas(textos, mensajesLimpios);
            // Told nothing (and, for an owner that answers, answered that it was done), the save must
            // have stored what the clean run stored.
            const bool callado =
                nuevos.isEmpty() && (dueno.aviso != Dueno::Aviso::Responde || *dueno.respuesta);
            if (callado && despues != despuesLimpio) ++cifras.exitosConFaltantes;
            EXPECT_FALSE(callado && despues != despuesLimpio)
                << "told nothing, yet the database is not the clean run's: "
                << testsupport::filasMezcladas(despuesLimpio, despuesLimpio, despues)
                       .mid(0, 8)
                       .join('\n')
                       .toStdString();
            // A save that stored nothing says so beside the database's words for the refusal: every
            // statement it writes refused (a refused read before its transaction, such as a check of the
            // fiscal year's dates, is no failed save).
            if (enEscritura && nadaGuardado && !nuevos.isEmpty()) {
                const QString dicho = nuevos.join(QStringLiteral(" / "));
                const bool dice = dicho.contains(kv::NadaGrabado()) &&
                                  dicho.contains(testsupport::motivoDeRechazo(rechazo), Qt::CaseInsensitive);
                if (!dice) ++cifras.sinDecirNadaGrabado;
                EXPECT_TRUE(dice) << dicho.toStdString();
            }
            if (preguntas > 0) ++cifras.preguntasDeMas;
            if (falso) ++cifras.falsos;
            if (nuevos.size() > 1) ++cifras.variosMensajes;
            const bool escapado = !c.escapado.isEmpty() && dueno.aviso != Dueno::Aviso::Lanza;
            if (c.terminado || escapado) ++cifras.sinVolver;
            EXPECT_EQ(preguntas, 0) << textos.join(" / ").toStdString();
            EXPECT_FALSE(falso) << textos.join(" / ").toStdString();
            EXPECT_LE(nuevos.size(), 1) << nuevos.join(" / ").toStdString();
            EXPECT_FALSE(c.terminado);
            EXPECT_FALSE(escapado) << c.escapado.toStdString();
            // Whatever the owner did, no transaction is left open or failed behind it.
            EXPECT_EQ(kv::gDB().ProfundidadTransaccion(), 0);
            EXPECT_FALSE(kv::gDB().TransaccionFallida());
        }
        restaurarEstado();
        cifras.operaciones = total;
        cifras.escrituras = escrituras;
        cifras.segundos = int(reloj.elapsed() / 1000);
        return cifras;
    }
};

TEST_F(RechazosEnTransaccion, CadaOperacionDeCadaDuenoFallaUnaVezSinPreguntarNiGrabarAMedias) {
    QElapsedTimer reloj;
    reloj.start();
    Cifras total;
    for (const Dueno& dueno : duenos()) {
        const Cifras c = barrer(dueno);
        std::printf(
            "%-20s %4d operaciones, %4d escrituras, %5d corridas, %3d grabaciones parciales, %3d mensajes "
            "falsos, %3d preguntas de más, %3d con más de un mensaje, %3d sin volver, %3d éxitos con "
            "faltantes, %3d sin decir que no se grabó nada (%d s)\n",
            dueno.nombre, c.operaciones, c.escrituras, c.corridas, c.parciales, c.falsos, c.preguntasDeMas,
            c.variosMensajes, c.sinVolver, c.exitosConFaltantes, c.sinDecirNadaGrabado, c.segundos);
        std::fflush(stdout);
        total.sumar(c);
    }
    std::printf(
        "%-20s %5d corridas, %3d grabaciones parciales, %3d mensajes falsos, %3d preguntas de más, "
        "%3d con más de un mensaje, %3d sin volver, %3d éxitos con faltantes, %3d sin decir que no se "
        "grabó nada (%lld s)\n",
        "total", total.corridas, total.parciales, total.falsos, total.preguntasDeMas, total.variosMensajes,
        total.sinVolver, total.exitosConFaltantes, total.sinDecirNadaGrabado, reloj.elapsed() / 1000);
}

// The forms that store several settings with one button, with the link lost at each of their operations:
// answered No, their settings are all as before; answered Yes, all as one clean save stores them, written
// once. Never some of them.
TEST_F(RechazosEnTransaccion, LosAjustesDeUnFormularioSeGrabanTodosONinguno) {
    for (const Dueno& dueno : formulariosDeAjustes()) {
        const std::function<void()> accion = dueno.preparar();
        guardarEstado();
        const QString antes = baseDeDatos();
        int total = 0;
        {
            ui::ScriptedInteraction limpio;
            ui::ScopedInteraction alcance(limpio);
            total = testsupport::operacionesDe(accion);
        }
        const QString limpia = baseDeDatos();
        ASSERT_NE(antes, limpia) << dueno.nombre << ": the clean save stores something";
        const QString ajustesAntes =
            testsupport::filasPorTabla(antes).value(QStringLiteral("[TA_CONFIGURACION]"));
        const QString ajustesLimpios =
            testsupport::filasPorTabla(limpia).value(QStringLiteral("[TA_CONFIGURACION]"));
        for (const int respuesta : {core::kNo, core::kYes}) {
            for (int k = 0; k < total; ++k) {
                SCOPED_TRACE(std::string(dueno.nombre) + ", operación " + std::to_string(k) + " de " +
                             std::to_string(total) + (respuesta == core::kYes ? ", Sí" : ", No"));
                restaurarEstado();
                testsupport::conPerdidaEn(k, respuesta, accion);
                const QString despues = baseDeDatos();
                const QString ajustes =
                    testsupport::filasPorTabla(despues).value(QStringLiteral("[TA_CONFIGURACION]"));
                EXPECT_TRUE(ajustes == ajustesAntes || ajustes == ajustesLimpios)
                    << testsupport::filasMezcladas(antes, limpia, despues).mid(0, 8).join('\n').toStdString();
                if (respuesta == core::kYes) {
                    EXPECT_EQ(ajustes, ajustesLimpios);
                }
                EXPECT_EQ(kv::gDB().ProfundidadTransaccion(), 0);
                EXPECT_FALSE(kv::gDB().TransaccionFallida());
            }
        }
        restaurarEstado();
    }
}

} // namespace
