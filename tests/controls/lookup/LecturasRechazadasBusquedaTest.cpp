// Every table and view of the database refused, one at a time, while the code lookup box, its date box
// or the F5 lookup dialog loads and searches, and separately while the box's direct add writes (loaded
// cleanly); the boxes of a refusal answered Abort or Ignore. Whatever was refused: every row is what it
// held before or what a clean run stores (a direct add stores its rows whole or not at all, never a
// code or a description decided from a read that did not happen), no message says something that did
// not happen, an action speaks at most once more than a clean one, and the program does not end (no
// failure escapes the window into the event loop).

#include "Anfitrion.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/qinw/QinWConsulta.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Barridos.h"
#include "support/ConsultaRespondida.h"
#include "support/ProgramDb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A window as the sweep drives it: `cargar` opens it and runs what it reads (the box configured for its
// table and searching, the dialog shown) and hands back its write, which answers whether the window took
// it for done (a code handed to the host). A window that only reads hands back none.
using Grabar = std::function<bool()>;
struct Ventana {
    const char* nombre;
    std::function<Grabar()> cargar;
    // A write that stores its rows whole or not at all: the database after it is the one before or the
    // one a clean write leaves.
    bool todoONada = false;
};

struct Cuenta {
    int corridas = 0;
    int parciales = 0;
    int falsos = 0;
    int variosMensajes = 0;
    int terminados = 0;
};

// Messages that say a row was or was not found: untrue when a refused run shows one a clean run does not.
const QStringList kAfirmaciones = {QStringLiteral("ya existe"), QStringLiteral("no existe"),
                                   QStringLiteral("no se encontr")};

class LecturasRechazadasBusqueda : public testsupport::ProgramDb {
protected:
    LecturasRechazadasBusqueda() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
        ejecutar(
            "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('PEPE', 'KV000MN', 'D010301'), "
            "('PEPE', 'KV000MN', 'D010180')");
        ejecutar(
            "INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION) VALUES ('   1', 'TORNILLOS'), ('   2', "
            "'TORNOS'), ('  12', 'TUERCAS')");
        ejecutar("INSERT INTO V_TA_MotivoVta (IDMotivoVta, DESCRIPCION) VALUES ('   1', 'VENTA')");
        ejecutar(
            "INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos, V_DFI_CTAVTA) VALUES ('   1', "
            "'   1', '4.1.01', '4.1.02')");
        guardar(QStringLiteral("DeshabilitaBusquedaCodigo"), QStringLiteral("NO"));
        guardar(QStringLiteral("DeshabilitaBusquedaCodigoArt"), QStringLiteral("SI"));
        consulta_.laPrimera = true;
        QByteArray ruta = QFile::encodeName(db_.path());
        EXPECT_EQ(sqlite3_open(ruta.constData(), &vigia_), SQLITE_OK);
        copia_ = db_.path() + QStringLiteral(".antes");
        testsupport::copiarBase(db_.path(), copia_);
    }
    ~LecturasRechazadasBusqueda() override {
        ado::refuseReads({});
        sqlite3_close(vigia_);
        core::setClock({});
    }

    // Whether another connection wrote to the file since the last call: only then is it listed again
    // and put back.
    bool escrita() {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(vigia_, "PRAGMA data_version", -1, &q, nullptr);
        sqlite3_step(q);
        const int version = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
        const bool cambio = version != version_;
        version_ = version;
        return cambio;
    }

    // Every table, "[table]" and then its rows sorted.
    QString estado() {
        QStringList todo;
        for (const QString& tabla :
             filas("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                   "ORDER BY name")) {
            QStringList contenido = filas("SELECT * FROM \"" + tabla + "\"");
            contenido.sort();
            todo << "[" + tabla + "]" << contenido;
        }
        return todo.join('\n');
    }

    // The box configured for `tabla` as a host configures it, the operator typing `tipeado`.
    std::shared_ptr<testsupport::Anfitrion> caja(const QString& tabla, const QString& tipeado) {
        auto h = std::make_shared<testsupport::Anfitrion>();
        h->caja.setGConnString(db_.connectionString());
        h->caja.Usuario = QStringLiteral("PEPE");
        h->caja.AbrirConexion();
        h->caja.BusquedaDisponible(tabla);
        if (!tipeado.isEmpty()) QTest::keyClicks(h->texto(), tipeado);
        return h;
    }

    // The direct add of the description typed into a box configured for `tabla`: the code it handed
    // the host must be stored.
    Grabar alta(const std::shared_ptr<testsupport::Anfitrion>& h, const QString& tabla,
                const QString& campoCodigo) {
        return [this, h, tabla, campoCodigo] {
            h->imagen("imgMas")->click();
            if (h->codigos.isEmpty()) return false;
            const QString codigo = h->codigos.last();
            if (codigo.isEmpty()) return false;
            ado::refuseReads({});
            const QStringList guardado = filas("SELECT COUNT(*) FROM " + tabla + " WHERE TRIM(" +
                                               campoCodigo + ") = " + ado::quoteLiteral(codigo));
            if (guardado != QStringList{"1"}) codigoSinFila_ = true;
            return true;
        };
    }

    std::vector<Ventana> ventanas() {
        std::vector<Ventana> v;
        v.push_back({"busqueda", [this] {
                         caja(QStringLiteral("V_TA_Rubros"), QStringLiteral("TOR"));
                         return Grabar();
                     }});
        v.push_back({"clientes", [this] {
                         caja(QStringLiteral("VT_CLIENTES"), QStringLiteral("CLI"));
                         return Grabar();
                     }});
        v.push_back({"calendario", [this] {
                         caja(QStringLiteral("FECHA"), QStringLiteral("02/03/2026"));
                         return Grabar();
                     }});
        v.push_back({"consulta F5", [] {
                         qinw::QinWConsulta& dialogo = qinw::consulta();
                         dialogo.CampoClave = QStringLiteral("IDRubro");
                         dialogo.MostrarConsulta(
                             QStringLiteral("select DESCRIPCION,IDRubro from V_TA_Rubros "), nullptr, {}, {},
                             {}, {});
                         return Grabar();
                     }});
        v.push_back({"alta directa",
                     [this] {
                         return alta(caja(QStringLiteral("V_TA_Rubros"), QStringLiteral("ARANDELAS")),
                                     QStringLiteral("V_TA_Rubros"), QStringLiteral("IDRubro"));
                     },
                     true});
        v.push_back({"alta motivo",
                     [this] {
                         return alta(
                             caja(QStringLiteral("V_TA_MotivoVta"), QStringLiteral("VENTA MOSTRADOR")),
                             QStringLiteral("V_TA_MotivoVta"), QStringLiteral("IDMotivoVta"));
                     },
                     true});
        return v;
    }

    struct Corrida {
        QStringList carga;
        QStringList grabacion;
        bool hecho = false;
        bool escapado = false; // a failure left the window: in the program it would end it
        std::optional<int> fin;
    };
    Corrida correr(const Ventana& ventana, const QString& tabla, bool enLaCarga, int respuesta) {
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        for (int i = 0; i < 200; ++i) operador.queueMessageAnswer(respuesta);
        codigoSinFila_ = false;
        Corrida c;
        const auto textos = [&] {
            QStringList t;
            for (const ui::MessageShown& m : operador.messages()) t << m.text;
            return t;
        };
        try {
            if (enLaCarga) ado::refuseReads(tabla);
            Grabar grabar = ventana.cargar();
            ado::refuseReads({});
            c.carga = textos();
            if (grabar) {
                if (!enLaCarga) ado::refuseReads(tabla);
                c.hecho = grabar();
                ado::refuseReads({});
            }
        } catch (const ui::ProgramEnded&) {
            ado::refuseReads({});
        } catch (const std::exception&) {
            ado::refuseReads({});
            c.escapado = true;
        }
        if (c.carga.isEmpty()) c.carga = textos();
        c.grabacion = textos().mid(c.carga.size());
        c.fin = operador.endedWith();
        return c;
    }

    testsupport::ConsultaRespondida consulta_;
    sqlite3* vigia_ = nullptr;
    int version_ = 0;
    QString copia_;
    bool codigoSinFila_ = false;
};

TEST_F(LecturasRechazadasBusqueda, NingunaGrabacionParcialNiMensajeFalso) {
    QElapsedTimer reloj;
    reloj.start();
    const QStringList tablas = filas(testsupport::kTablasYVistas);
    ASSERT_FALSE(tablas.isEmpty());
    const QString antes = estado();
    escrita();
    // The database as it was, put back after a run that wrote.
    const auto reponer = [&](bool siempre) {
        if (escrita() || siempre) {
            testsupport::copiarBase(copia_, db_.path());
            escrita();
        }
    };

    Cuenta total;
    for (const Ventana& ventana : ventanas()) {
        Cuenta cuenta;
        const Corrida limpia = correr(ventana, {}, true, core::kAbort);
        ASSERT_FALSE(limpia.fin.has_value()) << ventana.nombre;
        ASSERT_FALSE(limpia.escapado) << ventana.nombre;
        ASSERT_TRUE((limpia.carga + limpia.grabacion).isEmpty())
            << ventana.nombre << ": " << (limpia.carga + limpia.grabacion).join(" / ").toStdString();
        const QString limpio = escrita() ? estado() : antes;
        reponer(true);
        const bool escribe = limpio != antes;
        for (const bool enLaCarga : {true, false}) {
            if (!enLaCarga && !escribe) continue;
            for (const QString& tabla : tablas) {
                bool preguntado = true;
                for (const int respuesta : {int(core::kAbort), int(core::kIgnore)}) {
                    // A run that showed nothing asked nothing: the other answer would run the same.
                    if (!preguntado) break;
                    SCOPED_TRACE(std::string(ventana.nombre) + (enLaCarga ? " carga " : " grabación ") +
                                 tabla.toStdString() + (respuesta == core::kAbort ? " Abort" : " Ignore"));
                    ++cuenta.corridas;
                    const Corrida c = correr(ventana, tabla, enLaCarga, respuesta);
                    preguntado = !(c.carga + c.grabacion).isEmpty();
                    const QString despues = escrita() ? estado() : antes;
                    reponer(despues != antes);

                    QStringList mezcladas = testsupport::filasMezcladas(antes, limpio, despues);
                    if (ventana.todoONada && despues != antes && despues != limpio && mezcladas.isEmpty())
                        mezcladas << QStringLiteral("parte de lo que guarda una corrida limpia");
                    if (!mezcladas.isEmpty()) ++cuenta.parciales;
                    EXPECT_TRUE(mezcladas.isEmpty()) << mezcladas.mid(0, 8).join('\n').toStdString();

                    const QStringList nuevos = testsupport::mensajesDeMas(c.grabacion, limpia.grabacion);
                    if (c.carga.size() > 1 || nuevos.size() > 1) ++cuenta.variosMensajes;
                    EXPECT_LE(c.carga.size(), 1) << c.carga.join(" / ").toStdString();
                    EXPECT_LE(nuevos.size(), 1) << c.grabacion.join(" / ").toStdString();

                    bool falso = false;
                    const bool nadaGuardado = despues == antes && escribe;
                    for (const QString& m : c.carga + c.grabacion) {
                        if (testsupport::hablaDeReconectar(m)) falso = true;
                        for (const QString& a : kAfirmaciones)
                            if (m.contains(a, Qt::CaseInsensitive)) falso = true;
                    }
                    // A code handed to the host that is not stored, or a silent success.
                    if (codigoSinFila_ || (c.hecho && c.grabacion.isEmpty() && nadaGuardado)) falso = true;
                    if (falso) ++cuenta.falsos;
                    EXPECT_FALSE(falso) << (c.carga + c.grabacion).join(" / ").toStdString();
                    if (c.fin || c.escapado) ++cuenta.terminados;
                    EXPECT_FALSE(c.fin.has_value());
                    EXPECT_FALSE(c.escapado);
                }
            }
        }
        std::printf(
            "%-13s %4d corridas, %3d grabaciones parciales, %3d mensajes falsos, %3d con más de un "
            "mensaje, %3d fines del programa\n",
            ventana.nombre, cuenta.corridas, cuenta.parciales, cuenta.falsos, cuenta.variosMensajes,
            cuenta.terminados);
        total.corridas += cuenta.corridas;
        total.parciales += cuenta.parciales;
        total.falsos += cuenta.falsos;
        total.variosMensajes += cuenta.variosMensajes;
        total.terminados += cuenta.terminados;
    }
    std::printf(
        "%-13s %4d corridas, %3d grabaciones parciales, %3d mensajes falsos, %3d con más de un "
        "mensaje, %3d fines del programa (%lld s)\n",
        "total", total.corridas, total.parciales, total.falsos, total.variosMensajes, total.terminados,
        reloj.elapsed() / 1000);
}

} // namespace
