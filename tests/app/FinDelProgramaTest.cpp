// The built program, started as a user starts it, on the offscreen platform: each way out of it ends
// the process with code 0 and nothing on standard error. The pilot preloaded into the process plays
// the user (see support/piloto/Piloto.cpp); the program itself has no way in for it.

#include "platform/ado/Ado.h"
#include "support/ConPiloto.h"
#include "support/TestDb.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Final {
    const char* nombre;
    const char* parametroAdicional; // nullptr: no parameter string, the login form
    const char* pasos;              // the pilot's steps, one a line
    const char* sql = nullptr;      // a change to the demo rows before the start
    const char* pais = "ARGENTINA"; // the company's country stored when the program has ended
    enum class Corte { Siempre, Exhaustivo } corte = Corte::Siempre;
};
using Corte = Final::Corte;

const Final kFinales[] = {
    {"LoginCancelar", nullptr, "clic bcCancelar\n"},
    {"FormularioCancelar", "", "clic cmdCancelar\n"},
    {"FormularioAceptarTrasAvisoYMensaje", "",
     "escribir EstHorario 03:30\n"
     "clic CmdAceptar\n"
     "responder Aceptar\n"},
    {"AsistenteCancelar", "A", "clic CmdCancelar\n"},
    {"AsistenteAceptar", "A", "clic cmdAceptar\n"},
    {"AvanzadoSalir", "", "clic CmdSalir\n",
     "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'INICIAMODOAVANZADO_ADMIN', 'SI')"},
    {"TrasElAsistenteDeEjercicios", "",
     "clic CmdCrearEjercicio\n"
     "clic Cmdcancelar\n"
     "clic cmdCancelar\n"},
    // Cancelar and the close box end the program at once, what was typed dropped unasked.
    {"FormularioCerrarConCambios", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "cerrar FrmConfiguracionPro\n"},
    {"FormularioCancelarConCambios", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdCancelar\n"},
    // The full form opens beside the wizard, which stays, and keeps what is typed.
    {"AsistenteEntregaAlFormularioCompleto", "A",
     "clic CmdModoBasico\n"
     "esperar FrmConfiguracionPro\n"
     "esperar FrmAsistenteConfig\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    {"AsistenteLogoEntregaYCancelar", "Logo",
     "clic CmdModoBasico\n"
     "esperar FrmConfiguracionPro\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdCancelar\n"},
    {"AsistenteCerrarConCambios", "A",
     "escribir PISO 9\n"
     "cerrar FrmAsistenteConfig\n"},
    // The wizard opened by "Asistente" ends the program while the form holds what was typed: asked
    // first; No keeps both, and the form's Aceptar then stores it.
    {"AsistenteCancelarConCambiosEnElFormularioNoYAceptar", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdCancelar\n"
     "responder No\n"
     "cerrar FrmAsistenteConfig\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    {"AsistenteCancelarConCambiosEnElFormularioSinGrabar", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdCancelar\n"
     "responder Sí\n"},
    // The link lost where a handler that Qt called reads: "No" to the question ends the program there,
    // and the end stops at that handler, whatever window or tab it belongs to.
    {"SinConexionPestanaPantalla", "",
     "esperar FrmConfiguracionPro\n"
     "perder\n"
     "pestana - Pantalla\n"
     "responder No\n"},
    {"SinConexionAvanzado", "",
     "esperar FrmConfiguracionPro\n"
     "perder\n"
     "clic CmdAvanzado\n"
     "responder No\n"},
    {"SinConexionConsultarMediosDePago", "",
     "clic CmdAsignarMPMasUsados\n"
     "esperar FrmMPMasUsados\n"
     "perder\n"
     "clic CmdConsultar\n"
     "responder No\n"},
    {"SinConexionAsistenteMediosDePago", "A",
     "esperar FrmAsistenteConfig\n"
     "perder\n"
     "pestana TabAsistente Medios de pago\n"
     // While the question waits, the page reads again and that failure is shown over it.
     "responder Anular\n"
     "responder No\n"},
    {"SinConexionCrearEjercicioTrasElAsistente", "",
     "clic CmdCrearEjercicio\n"
     "clic Cmdcancelar\n"
     "perder\n"
     "clic CmdCrearEjercicio\n"
     "responder No\n"},
};

// The steps the pilot carried out, as it notes them beside the steps' file.
qsizetype pasosHechos(const QString& pasos) {
    QFile registro(pasos + QStringLiteral(".ventanas"));
    qsizetype hechos = 0;
    if (!registro.open(QIODevice::ReadOnly | QIODevice::Text)) return hechos;
    for (const QByteArray& linea : registro.readAll().split('\n'))
        if (linea.startsWith("paso\t")) hechos = linea.mid(5).toLongLong();
    return hechos;
}

// The record the pilot kept beside the steps' file, line by line.
QList<QByteArray> registro(const QString& pasos) {
    QFile archivo(pasos + QStringLiteral(".ventanas"));
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return archivo.readAll().split('\n');
}

class FinDelPrograma : public ::testing::TestWithParam<Final> {};

TEST_P(FinDelPrograma, TerminaConCeroYSinMensajes) {
    const Final& f = GetParam();
    // A sweep of every dialog is a test of the window manager's close box: it runs on a real display.
    if (std::string(f.nombre).starts_with("Barrido") && !qEnvironmentVariableIsSet("KV_PANTALLA_REAL"))
        GTEST_SKIP() << "runs under support/con-pantalla --gestor";
    // The usual run sweeps each start one way, a different way each; KV_PERDIDA_EXHAUSTIVA=1 every way.
    if (f.corte == Corte::Exhaustivo && qEnvironmentVariableIntValue("KV_PERDIDA_EXHAUSTIVA") != 1)
        GTEST_SKIP() << "KV_PERDIDA_EXHAUSTIVA=1 runs it";
    testsupport::TestDb base;
    if (f.sql) {
        ado::Connection conexion;
        conexion.open(base.connectionString());
        conexion.execute(QString::fromUtf8(f.sql));
    }
    // A desktop session gives every program its private runtime folder; without one Qt says so. The
    // pilot's steps and its record go there too.
    QTemporaryDir sesion;
    ASSERT_TRUE(sesion.isValid());
    QFile pasos(sesion.filePath(QStringLiteral("pasos")));
    ASSERT_TRUE(pasos.open(QIODevice::WriteOnly));
    pasos.write(f.pasos);
    pasos.close();
    QProcessEnvironment entorno =
        testsupport::entornoConPiloto(sesion.path(), base.folder(), pasos.fileName());
    // A web page the program opens goes to no browser (the machine has none to say so on standard error).
    entorno.insert(QStringLiteral("BROWSER"), QStringLiteral("true"));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(base.folder());
    QStringList argumentos;
    if (f.parametroAdicional) {
        argumentos << QStringLiteral("@Server=sqlite;@DbName=%1;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;%2")
                          .arg(QFileInfo(base.path()).fileName(),
                               *f.parametroAdicional ? QStringLiteral("@ParametroAdicional=%1;")
                                                           .arg(QLatin1String(f.parametroAdicional))
                                                     : QString());
    }
    programa.start(testsupport::rutaConstruida(KV_PROGRAMA_RELATIVO), argumentos);
    const bool barrido = std::string(f.nombre).starts_with("Barrido");
    ASSERT_TRUE(programa.waitForFinished(barrido ? 900000 : 90000)) << "the program did not end";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(programa.readAllStandardError()), QString());
    // It ended at the last step, not before.
    EXPECT_EQ(pasosHechos(pasos.fileName()), QString::fromUtf8(f.pasos).count(u'\n'));
    // Nothing but SQLite opened the database's files (closing such a descriptor drops the program's
    // locks on them: see OtroProgramaTest.cpp), whatever window or dialog showed on the way.
    QFile aperturas(pasos.fileName() + QStringLiteral(".aperturas"));
    EXPECT_FALSE(aperturas.exists() && aperturas.size() > 0)
        << (aperturas.open(QIODevice::ReadOnly) ? aperturas.readAll().toStdString() : std::string());
    if (barrido) {
        // What the sweep did, for the figures of the run; the last window it closed is the one the program
        // ended after, if it ended early.
        qsizetype objetivos = 0, cerradas = 0;
        QByteArray ultima;
        for (const QByteArray& linea : registro(pasos.fileName())) {
            objetivos += linea.startsWith("objetivo\t");
            if (linea.startsWith("cerrada\t")) {
                ++cerradas;
                ultima = linea;
            }
        }
        std::printf("barrido %s: %lld objetivos, %lld ventanas cerradas\n", f.nombre,
                    static_cast<long long>(objetivos), static_cast<long long>(cerradas));
        EXPECT_GT(cerradas, 0);
        if (HasFailure()) ADD_FAILURE() << "last closed: " << ultima.toStdString();
    }
    ado::Connection conexion;
    conexion.open(base.connectionString());
    const ado::RecordsetPtr rs =
        conexion.execute(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PAIS'"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->fields(QStringLiteral("VALOR")).value().toString(), QString::fromUtf8(f.pais));
}

INSTANTIATE_TEST_SUITE_P(Finales, FinDelPrograma, ::testing::ValuesIn(kFinales),
                         [](const auto& info) { return std::string(info.param.nombre); });

// "&Configuracion Completa" of the wizard and of the advanced editor loads the settings form again: what
// was typed on the form goes only after "Desea salir sin grabar?" is answered Sí; No leaves the form as
// typed (the wizard then closed, the form's Aceptar stores it). Without changes, and from a start mode
// whose form was never shown, nothing is asked. The wizard stays open beside the form. The same runs
// under support/con-pantalla.
const Final kTraspasos[] = {
    {"TraspasoAsistenteSinCambios", "",
     "clic cmdAsisitente\n"
     "clic CmdModoBasico\n"
     "esperar FrmAsistenteConfig\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    {"TraspasoAsistenteConCambiosNo", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdModoBasico\n"
     "responder No\n"
     "esperar FrmAsistenteConfig\n"
     "cerrar FrmAsistenteConfig\n"
     "ver FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    {"TraspasoAsistenteConCambiosSi", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdModoBasico\n"
     "responder Sí\n"
     "esperar FrmAsistenteConfig\n"
     "ver FrmConfiguracionPro/PAIS ARGENTINA\n"
     "clic CmdAceptar\n"},
    {"TraspasoAvanzadoSinCambios", "",
     "clic CmdAvanzado\n"
     "clic CmdModoBasico\n"
     "ausente FrmConfigAvanzado\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    {"TraspasoAvanzadoConCambiosNoYSi", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAvanzado\n"
     "clic CmdModoBasico\n"
     "responder No\n"
     "esperar FrmConfigAvanzado\n"
     "clic CmdModoBasico\n"
     "responder Sí\n"
     "ausente FrmConfigAvanzado\n"
     "ver FrmConfiguracionPro/PAIS ARGENTINA\n"
     "clic CmdAceptar\n"},
    {"TraspasoAvanzadoAlInicio", "",
     "clic CmdModoBasico\n"
     "ausente FrmConfigAvanzado\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAceptar\n",
     "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'INICIAMODOAVANZADO_ADMIN', 'SI')",
     "URUGUAY"},
    {"TraspasoAsistenteTrasEntregarConCambiosNo", "A",
     "clic CmdModoBasico\n"
     "esperar FrmConfiguracionPro\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdModoBasico\n"
     "responder No\n"
     "cerrar FrmAsistenteConfig\n"
     "responder No\n"
     "esperar FrmAsistenteConfig\n"
     "ver FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    // The program ends from the advanced editor ("&Salir", its close box) while the settings form that it
    // hid holds what was typed: asked first; No keeps the program running with the edit (the next way out
    // asks again), Sí ends it, nothing stored. Without changes, or once the form was loaded again, nothing
    // is asked.
    {"SalirDelAvanzadoConCambiosNoYSi", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAvanzado\n"
     "clic CmdSalir\n"
     "responder No\n"
     "esperar FrmConfigAvanzado\n"
     "clic CmdSalir\n"
     "responder Sí\n"},
    {"CruzDelAvanzadoConCambiosNoYSi", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAvanzado\n"
     "cruz FrmConfigAvanzado\n"
     "responder No\n"
     "esperar FrmConfigAvanzado\n"
     "cruz FrmConfigAvanzado\n"
     "responder Sí\n"},
    {"SalirDelAvanzadoConCambiosNoYVuelta", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAvanzado\n"
     "clic CmdSalir\n"
     "responder No\n"
     "clic CmdModoBasico\n"
     "responder Sí\n"
     "ausente FrmConfigAvanzado\n"
     "ver FrmConfiguracionPro/PAIS ARGENTINA\n"
     "clic CmdAvanzado\n"
     "clic CmdSalir\n"},
    {"SalirDelAvanzadoSinCambios", "",
     "clic CmdAvanzado\n"
     "clic CmdSalir\n"},
    {"CruzDelAvanzadoSinCambios", "",
     "clic CmdAvanzado\n"
     "cruz FrmConfigAvanzado\n"},
    // Started in a mode, handed over, typed on the form, then left from a window that ends the program.
    {"SalirDelAvanzadoTrasEntregarConCambios", "",
     "clic CmdModoBasico\n"
     "ausente FrmConfigAvanzado\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAvanzado\n"
     "clic CmdSalir\n"
     "responder No\n"
     "cruz FrmConfigAvanzado\n"
     "responder Sí\n",
     "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'INICIAMODOAVANZADO_ADMIN', 'SI')"},
    {"AsistenteEntregaYSalirDelAvanzadoConCambios", "A",
     "clic CmdModoBasico\n"
     "esperar FrmConfiguracionPro\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic CmdAvanzado\n"
     "clic CmdSalir\n"
     "responder No\n"
     "clic CmdSalir\n"
     "responder Sí\n"},
    {"AsistenteEntregaYCancelarDelAsistenteConCambiosNoYSi", "Logo",
     "clic CmdModoBasico\n"
     "esperar FrmConfiguracionPro\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic CmdCancelar\n"
     "responder No\n"
     "esperar FrmAsistenteConfig\n"
     "clic CmdCancelar\n"
     "responder Sí\n"},
    {"AceptarDelAsistenteConCambiosNo", "",
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "clic cmdAsisitente\n"
     "clic cmdAceptar\n"
     "responder No\n"
     "cerrar FrmAsistenteConfig\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    // The wizard the program started in, left open beside the full form: its close box still ends the
    // program, asking first while the form holds typed work (No keeps both, and the form's Aceptar stores
    // it).
    {"AsistenteEntregaYCruzSinCambios", "A",
     "clic CmdModoBasico\n"
     "esperar FrmConfiguracionPro\n"
     "cruz FrmAsistenteConfig\n"},
    {"LogoEntregaYCruzSinCambios", "Logo",
     "clic CmdModoBasico\n"
     "esperar FrmConfiguracionPro\n"
     "cruz FrmAsistenteConfig\n"},
    {"AsistenteEntregaYCruzConCambiosNoYSi", "A",
     "clic CmdModoBasico\n"
     "esperar FrmConfiguracionPro\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "cruz FrmAsistenteConfig\n"
     "responder No\n"
     "esperar FrmAsistenteConfig\n"
     "ver FrmConfiguracionPro/PAIS URUGUAY\n"
     "cruz FrmAsistenteConfig\n"
     "responder Sí\n"},
    {"LogoEntregaYCruzConCambiosNoYAceptar", "Logo",
     "clic CmdModoBasico\n"
     "esperar FrmConfiguracionPro\n"
     "escribir FrmConfiguracionPro/PAIS URUGUAY\n"
     "cruz FrmAsistenteConfig\n"
     "responder No\n"
     "esperar FrmAsistenteConfig\n"
     "clic CmdAceptar\n",
     nullptr, "URUGUAY"},
    // An image-folder option is stored as it is clicked: nothing of it is lost, nothing is asked.
    {"ImagenesYVueltaDelAvanzado", "",
     "clic OptImagen(2)\n"
     "clic CmdAvanzado\n"
     "clic CmdModoBasico\n"
     "ausente FrmConfigAvanzado\n"
     "clic cmdCancelar\n"},
    {"ImagenesYSalirDelAvanzado", "",
     "clic OptImagen(2)\n"
     "clic CmdAvanzado\n"
     "clic CmdSalir\n"},
    {"ImagenesYCancelarDelAsistente", "",
     "clic OptImagen(3)\n"
     "clic cmdAsisitente\n"
     "clic CmdCancelar\n"},
};

INSTANTIATE_TEST_SUITE_P(Traspasos, FinDelPrograma, ::testing::ValuesIn(kTraspasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The payment-method lookup of the wizard's "Medios de pago" closes and leaves the wizard as it was,
// however it is closed and whichever way the wizard was started: on its own ("A", "Logo") or from the
// settings form. Only the wizard's own Cancelar then ends the program.
struct Inicio {
    const char* nombre;
    const char* parametroAdicional;
    const char* pasos; // up to the wizard on screen
};
struct Cierre {
    const char* nombre;
    const char* pasos;
};

const Inicio kInicios[] = {
    {"Asistente", "A", ""},
    {"Logo", "Logo", ""},
    {"DesdeElFormulario", "", "clic cmdAsisitente\n"},
};
const Cierre kCierres[] = {
    {"Esc", "tecla - Escape\n"},
    {"Cruz", "cruz -\n"},
    {"Cancelar", "responder Cancelar\n"},
    {"Enter", "tecla - Return\n"},
};

std::vector<Final> consultasCerradas() {
    static std::deque<std::string> textos; // the cases keep pointers into these
    std::vector<Final> casos;
    for (const Inicio& inicio : kInicios) {
        for (const Cierre& cierre : kCierres) {
            textos.push_back(std::string("ConsultaDelAsistente") + inicio.nombre + cierre.nombre);
            const char* nombre = textos.back().c_str();
            textos.push_back(std::string(inicio.pasos) +
                             "pestana TabAsistente Medios de pago\n"
                             "escribir TxtMp(0) 1\n"
                             "tecla TxtMp(0) F5\n"
                             "esperar -\n" +
                             cierre.pasos +
                             "ausente -\n"
                             "escribir TxtMp(1) 2\n"
                             "clic CmdCancelar\n");
            casos.push_back({nombre, inicio.parametroAdicional, textos.back().c_str()});
        }
    }
    return casos;
}

INSTANTIATE_TEST_SUITE_P(ConsultaDelAsistente, FinDelPrograma, ::testing::ValuesIn(consultasCerradas()),
                         [](const auto& info) { return std::string(info.param.nombre); });

// Every window that shows from each start, closed each way: the sweep clicks every button of the start
// window but its own ways out (those end the program, and have cases above) and
// presses F5 in every box with a lookup; whatever window shows is closed as the way says. The program
// must live through it all and end only at the last step, by the start window's own Cancelar.
struct Barrido {
    const char* nombre;
    const char* parametroAdicional;
    const char* ventana;
    const char* saltar; // the start window's ways out
    const char* fin;    // its own Cancelar
};
const Barrido kBarridos[] = {
    {"Acceso", nullptr, "frmAcceso", "bcAceptar,bcCancelar,CmdLineaComando", "clic bcCancelar\n"},
    {"Formulario", "", "FrmConfiguracionPro",
     "CmdAceptar,cmdCancelar,CmdAvanzado,cmdAsisitente,CmdModoBasico", "clic cmdCancelar\n"},
    {"Asistente", "A", "FrmAsistenteConfig", "cmdAceptar,CmdCancelar,CmdModoBasico", "clic CmdCancelar\n"},
    {"Logo", "Logo", "FrmAsistenteConfig", "cmdAceptar,CmdCancelar,CmdModoBasico", "clic CmdCancelar\n"},
};
const char* const kModos[] = {"Esc", "cruz", "Cancelar", "Enter"};

std::vector<Final> barridos() {
    static std::deque<std::string> textos;
    std::vector<Final> casos;
    for (size_t i = 0; i < std::size(kBarridos); ++i) {
        const Barrido& b = kBarridos[i];
        for (size_t m = 0; m < std::size(kModos); ++m) {
            const char* modo = kModos[m];
            textos.push_back(std::string("Barrido") + b.nombre + modo);
            const char* nombre = textos.back().c_str();
            textos.push_back(std::string("esperar ") + b.ventana + "\n" + "explorar " + b.ventana + " " +
                             modo + " " + b.saltar + "\n" + b.fin);
            casos.push_back({nombre, b.parametroAdicional, textos.back().c_str(), nullptr, "ARGENTINA",
                             m == i % std::size(kModos) ? Corte::Siempre : Corte::Exhaustivo});
        }
    }
    return casos;
}

INSTANTIATE_TEST_SUITE_P(Barridos, FinDelPrograma, ::testing::ValuesIn(barridos()),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
