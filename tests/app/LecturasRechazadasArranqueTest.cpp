// Every table and view of the database refused, one at a time, while the start-up, the settings window as
// the program starts it or one of the side windows loads, and separately while it saves (loaded cleanly, one
// value changed); the boxes of a refusal answered Abort or Ignore. Whatever was refused: every row is what it
// held before or what a clean run stores (nothing unread is written back blank or as a default), no message
// says something that did not happen, the load speaks at most once, a save at most once more than a clean
// save, and the program does not end.

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/LogoEmpresa.h"
#include "maintenance/Estadisticas.h"
#include "maintenance/FrmTareasProgrmadas.h"
#include "online/VigiaMensajes.h"
#include "online/frmConfigPoint.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/http/Http.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/GrabacionFixture.h"
#include "support/Barridos.h"
#include "support/ServidorDePrueba.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace kv;

namespace {

const QString kInicio =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

// A window as the sweep drives it: `cargar` opens and loads it and hands back its save, which changes one
// value first and answers whether the window took the save for done (closed, or said so). A window
// without a load of its own (the statistics installer, the logo buttons) loads nothing; one without a save
// (the start-up) hands back none.
using Guardar = std::function<bool()>;
struct Ventana {
    const char* nombre;
    std::function<Guardar()> cargar;
    // Texts that state something about the values (a success, a value found wrong): untrue when a
    // refused run shows one a clean run does not.
    QStringList afirmaciones;
    bool conCarga = true;
    bool conGrabacion = true;
    // The operator's actions the save takes (each may say once what it could not do).
    int acciones = 1;
    // Tables whose refusal ends the program with code 1, as any unexpected failure of the start-up does
    // (without the user table the user cannot be checked): after one message.
    QStringList terminan = {};
};

struct Cuenta {
    int corridas = 0;
    int parciales = 0;
    int falsos = 0;
    int variosMensajes = 0;
    int terminados = 0;
};

class LecturasRechazadasArranque : public settingstest::GrabacionFixture {
protected:
    LecturasRechazadasArranque() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
        gUsuarioLogeado = QStringLiteral("ADMIN");
        // The payment-terminal window's settings, methods and cash box.
        ejecutar(
            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CodigoOpcional, MedioDePago) VALUES "
                           "('111010010', 'MERCADO PAGO TARJETA', 'MP', 'TJ'), ('111010011', 'QR MERCADO "
                           "PAGO', 'QR', 'DC')"));
        ejecutar(
            QStringLiteral("INSERT INTO V_TA_CAJAS (IDCajas, DESCRIPCION) VALUES ('   7', 'CAJA BARRA')"));
        const QString mp = QStringLiteral("Mercado_Pago");
        guardar(QStringLiteral("Point_Token"), QStringLiteral("TOKEN-1"), mp);
        guardar(QStringLiteral("Point_Medios_Pago"), QStringLiteral("MP,QR"), mp);
        guardar(QStringLiteral("Point_Medio_Pago_QR"), QStringLiteral("QR"), mp);
        guardar(QStringLiteral("Point_Medio_Pago_Tarjeta"), QStringLiteral("MP"), mp);
        guardar(QStringLiteral("Point_Obtener_Medio_Pago_Automatico"), QStringLiteral("NO"), mp);
        guardar(QStringLiteral("Point_Lectores_Caja_7"), QStringLiteral("PAX_0"), mp);
        // A scheduled job, the statistics and the entrance-fee and second-workstation settings.
        for (const char* dia : {"Lun", "Mier", "Vie"})
            guardar(QStringLiteral("JPSaldosAplic_") + QLatin1String(dia), QStringLiteral("SI"));
        guardar(QStringLiteral("JPSaldosAplic_JobProgTime"), QStringLiteral("03:15"));
        guardar(QStringLiteral("JPSaldosAplic_JPHabilitado"), QStringLiteral("SI"));
        guardar(QStringLiteral("EstHorario"), QStringLiteral("02:00"));
        guardar(QStringLiteral("EstAutoAgent"), QStringLiteral("SI"));
        guardar(QStringLiteral("EstUNegVinculada"), QStringLiteral("1"));
        guardar(QStringLiteral("ING_MAYOR"), QStringLiteral("1500"));
        guardar(QStringLiteral("INGCod_MAYOR"), QStringLiteral("ART1"));
        guardar(QStringLiteral("ingEmail_Parques"), QStringLiteral("parques@example.com"));
        guardar(QStringLiteral("WSFE_CUIT"), QStringLiteral("30712345678"));
        guardar(QStringLiteral("RUTA_CRT"), QStringLiteral("C:\\CERT\\EMPRESA.CRT"));
        guardar(QStringLiteral("PV_eFactura1"), QStringLiteral("3"));
        guardar(QStringLiteral("PC_EFC2"), QStringLiteral("CAJA2"));

        http::setTransport([](const http::Request&) {
            http::Response r;
            r.status = 200;
            r.body = QByteArrayLiteral(R"({"devices":[{"id":"PAX_1","operating_mode":"PDV"}]})");
            return r;
        });
        QImage logo(8, 8, QImage::Format_RGB32);
        logo.fill(Qt::red);
        logo_ = QDir(db_.folder()).filePath(QStringLiteral("elegido.jpg"));
        logo.save(logo_, "JPG");
        QDir(db_.folder()).mkpath(QStringLiteral("Imagenes/ImagenesWeb"));
    }
    ~LecturasRechazadasArranque() override {
        testsupport::simularSqlServer({});
        core::setClock({});
    }

    // The statements the simulated server took (statistics and jobs), listed as one more table.
    void simularServidor() {
        testsupport::simularSqlServer([this](ado::Connection& cn, const QString& sql, long* filas) {
            if (sql.contains(QStringLiteral("msdb"), Qt::CaseInsensitive) ||
                sql.contains(QStringLiteral("ESTADISTICA"), Qt::CaseInsensitive)) {
                enviadas_ << QString(sql).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                return std::make_shared<ado::Recordset>();
            }
            return cn.execute(sql, filas);
        });
    }
    QString estado() {
        QStringList enviadas = enviadas_;
        enviadas.sort();
        return baseDeDatos() + QStringLiteral("\n[servidor]\n") + enviadas.join('\n');
    }

    std::vector<Ventana> ventanas() {
        std::vector<Ventana> v;
        v.push_back({"inicio",
                     [] {
                         gDB().gCnn->close();
                         gDB().gOpenFlag = false;
                         // As the window's load runs it: what the start-up could not read is said once,
                         // at the end of that load.
                         CargaCfg carga;
                         QString cadena;
                         VerificaConexion(false, kInicio, cadena, 3);
                         carga.Avisar();
                         return Guardar();
                     },
                     {},
                     true,
                     false,
                     1,
                     {QStringLiteral("TA_USUARIOS")}});
        v.push_back({"ventana",
                     [] {
                         // The window as the program starts it: its load connects (the link is open
                         // already, as the start-up left it), reads the settings and whatever its frames
                         // show, and says at its end, once, what it could not read.
                         FrmConfiguracionPro ventana;
                         ventana.Form_Load();
                         return Guardar();
                     },
                     {},
                     true,
                     false,
                     1,
                     {QStringLiteral("TA_USUARIOS")}});
        v.push_back({"terminales",
                     [] {
                         auto f = std::make_shared<frmConfigPoint>();
                         return Guardar([f] {
                             f->txtfields0->setText(QStringLiteral("TOKEN-2"));
                             f->SSTab1->setCurrentIndex(2);
                             // The operator assigns a terminal when the box and the terminal are listed.
                             for (int i = 0; i < f->lvCajas->topLevelItemCount(); ++i)
                                 if (f->lvCajas->topLevelItem(i)->text(0) == u"7")
                                     f->lvCajas_ItemClick(f->lvCajas->topLevelItem(i));
                             if (f->lvPoint->topLevelItemCount() > 0 && !f->CajaSeleccionada.isEmpty()) {
                                 f->lvPoint->topLevelItem(0)->setSelected(true);
                                 f->cmdAsignar_Click();
                             }
                             f->CmdSiguiente_Click();
                             return f->result() == QDialog::Accepted;
                         });
                     },
                     {QStringLiteral("se guardo correctamente")},
                     true,
                     true,
                     3});
        v.push_back({"tareas",
                     [] {
                         auto f = std::make_shared<FrmTareasProgrmadas>();
                         f->Form_Load();
                         f->OptJobProg_Click(0);
                         return Guardar([f] {
                             f->chkJPDays[0]->setChecked(true);
                             f->cmdGuardarJP_Click();
                             return false;
                         });
                     },
                     {QStringLiteral("con éxito"), QStringLiteral("no es una hora válida")}});
        v.push_back({"estadisticas",
                     [] {
                         return Guardar([] {
                             return InstalarEstadisticasVentas() == ResultadoEstadisticas::Instaladas;
                         });
                     },
                     {QStringLiteral("no es una hora válida"), QStringLiteral("necesitan la base"),
                      QStringLiteral("no es un código válido"), QStringLiteral("no es un nombre")},
                     false});
        v.push_back({"app ingresos",
                     [] {
                         auto f = std::make_shared<frmConfigAppIngresos>();
                         return Guardar([f] {
                             f->campo(QStringLiteral("ING_MENOR"))->setText(QStringLiteral("750"));
                             f->cmdGrabar_Click();
                             return true;
                         });
                     },
                     {}});
        v.push_back({"segunda pc",
                     [] {
                         auto f = std::make_shared<FrmSegundaPcFCE>();
                         return Guardar([f] {
                             f->TxtNombrePC->setText(QStringLiteral("CAJA3"));
                             f->CmdAceptar_Click();
                             return true;
                         });
                     },
                     {}});
        v.push_back({"logo",
                     [this] {
                         return Guardar([this] {
                             QString ruta = QStringLiteral("Imagenes\\ImagenesWeb\\");
                             ado::RecordsetPtr logos;
                             QPixmap imagen;
                             QLabel cuadro;
                             operador_->queueFile(logo_);
                             images::CmdBuscarLogo_Click({ruta, logos, imagen, &cuadro});
                             operador_->queueFile(logo_);
                             images::CmdExaminar_Click(logos, &cuadro);
                             gDB().CierraRecordset(logos);
                             return false;
                         });
                     },
                     {},
                     false,
                     true,
                     2});
        return v;
    }

    // One run: the window loaded and saved, reads of `tabla` refused during the load or during the save
    // (none when empty), the boxes answered `respuesta`. The messages of the load and of the save.
    struct Corrida {
        QStringList carga;
        QStringList grabacion;
        bool hecho = false;
        std::optional<int> fin;
    };
    Corrida correr(const Ventana& ventana, const QString& tabla, bool enLaCarga, int respuesta) {
        restaurarEstado();
        enviadas_.clear();
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        operador_ = &operador;
        testonline::VigiaMensajes vigia;
        for (int i = 0; i < 400; ++i) operador.queueMessageAnswer(respuesta);
        Corrida c;
        bool cargando = true;
        const auto textos = [&] {
            QStringList t;
            for (const ui::MessageShown& m : operador.messages()) t << m.text;
            return t + vigia.textos();
        };
        try {
            // Every window but the start-up's own finds the link open, as the start-up leaves it.
            if (!gDB().gOpenFlag) {
                QString cadena;
                VerificaConexion(false, kInicio, cadena, 3);
            }
            if (enLaCarga) ado::refuseReads(tabla);
            Guardar guardar = ventana.cargar();
            ado::refuseReads({});
            c.carga = textos();
            cargando = false;
            if (guardar) {
                simularServidor();
                if (!enLaCarga) ado::refuseReads(tabla);
                c.hecho = guardar();
                ado::refuseReads({});
                testsupport::simularSqlServer({});
            }
        } catch (const ui::ProgramEnded&) {
            if (cargando) c.carga = textos();
            ado::refuseReads({});
            testsupport::simularSqlServer({});
        }
        c.grabacion = textos().mid(c.carga.size());
        c.fin = operador.endedWith();
        operador_ = nullptr;
        return c;
    }

    QString logo_;
    QStringList enviadas_;
    ui::ScriptedInteraction* operador_ = nullptr;
};

// The windows are swept in kPartes cases: the sweeps together run for minutes, each alone well under one.
// The start-up and the settings form that follows it share a case, as a person meets them: the form's
// load connects with what the start-up left; every later window, i from the start-up on, is swept in
// case (i - 1) % kPartes.
constexpr int kPartes = 7;

class LecturasRechazadasArranquePorVentana : public LecturasRechazadasArranque,
                                             public ::testing::WithParamInterface<int> {};

TEST_P(LecturasRechazadasArranquePorVentana, NingunaGrabacionParcialNiMensajeFalso) {
    QElapsedTimer reloj;
    reloj.start();
    const QStringList tablas = filas(testsupport::kTablasYVistas);
    ASSERT_FALSE(tablas.isEmpty());
    guardarEstado();
    const QString antes = estado();

    Cuenta total;
    int indice = -1;
    for (const Ventana& ventana : ventanas()) {
        if (std::max(++indice - 1, 0) % kPartes != GetParam()) continue;
        Cuenta cuenta;
        // The clean run: loaded and saved with every table readable.
        const Corrida limpia = correr(ventana, {}, true, core::kAbort);
        ASSERT_FALSE(limpia.fin.has_value()) << ventana.nombre;
        ASSERT_TRUE(limpia.carga.isEmpty())
            << ventana.nombre << ": " << limpia.carga.join(" / ").toStdString();
        const QString limpio = estado();
        for (const bool enLaCarga : {true, false}) {
            // A window without a load of its own, or the start-up without a save, has one phase only.
            if (enLaCarga ? !ventana.conCarga : !ventana.conGrabacion) continue;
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
                    const QString despues = estado();

                    const QStringList mezcladas = testsupport::filasMezcladas(antes, limpio, despues);
                    if (!mezcladas.isEmpty()) ++cuenta.parciales;
                    EXPECT_TRUE(mezcladas.isEmpty()) << mezcladas.mid(0, 8).join('\n').toStdString();

                    // The load speaks at most once; a save once more than a clean one.
                    const QStringList nuevos = testsupport::mensajesDeMas(c.grabacion, limpia.grabacion);
                    if (c.carga.size() > 1 || nuevos.size() > ventana.acciones) ++cuenta.variosMensajes;
                    EXPECT_LE(c.carga.size(), 1) << c.carga.join(" / ").toStdString();
                    EXPECT_LE(nuevos.size(), ventana.acciones) << c.grabacion.join(" / ").toStdString();

                    bool falso = false;
                    const bool nadaGuardado = despues == antes && limpio != antes;
                    for (const QString& m : c.carga + c.grabacion) {
                        if (testsupport::hablaDeReconectar(m)) falso = true;
                        for (const QString& a : ventana.afirmaciones)
                            if (m.contains(a) &&
                                (nadaGuardado || !(limpia.carga + limpia.grabacion).join('\n').contains(a)))
                                falso = true;
                    }
                    if (c.hecho && c.grabacion.isEmpty() && nadaGuardado) falso = true; // a silent success
                    if (falso) ++cuenta.falsos;
                    EXPECT_FALSE(falso) << (c.carga + c.grabacion).join(" / ").toStdString();
                    const bool terminaAqui = ventana.terminan.contains(tabla);
                    if (c.fin && !terminaAqui) ++cuenta.terminados;
                    EXPECT_EQ(c.fin, terminaAqui ? std::optional<int>(1) : std::nullopt);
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
    restaurarEstado();
    std::printf(
        "%-13s %4d corridas, %3d grabaciones parciales, %3d mensajes falsos, %3d con más de un "
        "mensaje, %3d fines del programa (%lld s)\n",
        "total", total.corridas, total.parciales, total.falsos, total.variosMensajes, total.terminados,
        reloj.elapsed() / 1000);
}

INSTANTIATE_TEST_SUITE_P(Ventanas, LecturasRechazadasArranquePorVentana, ::testing::Range(0, kPartes));

} // namespace
