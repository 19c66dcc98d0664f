// What the operator does while a save runs, in the built program started as a user starts it, on a real
// display: each window's button or key that starts a save is pressed again, and the window's Cancelar and
// close box are pressed, through the window system while the save's transaction is open (as its first
// statement runs, as its commit is about to run, and the first time the event loop runs inside it), or as
// the save's first read runs (another window's save button; keys typed into a box the save checks). The
// pilot preloaded into the process (support/piloto/Piloto.cpp, its step `durante`) queues that input in the
// X server, and the program meets it wherever it next reads its events, as it meets a person's. The save
// runs once: the database holds what one clean save of the same program stores, the windows and messages
// shown are the clean save's, and the program ends as the clean save ends it, or goes on where the clean
// save leaves it open (the pilot's later steps are done there).

#include "platform/ado/Ado.h"
#include "support/ConPiloto.h"
#include "support/ProgramDb.h"
#include "support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A window that saves, as the program reaches it from a start: the steps that open it and edit something,
// the step that starts its save, what the operator does after a clean save (the program still running),
// and the inputs given during the save: each of `durante` at each of `puntos`, and each of `sueltos` (a
// point, then the input) once.
struct Ventana {
    const char* nombre;
    const char* adicional; // the start's "@ParametroAdicional" (empty: the settings form)
    const char* abrir;
    const char* grabar;
    const char* despues;
    std::vector<const char*> durante; // pulsar NOMBRE, tecla - TECLA or cruz NOMBRE, as the pilot's steps
    std::vector<const char*> puntos = {"primera", "despertar", "ultima"};
    std::vector<const char*> sueltos = {};
};

const Ventana kVentanas[] = {
    {"Formulario",
     "",
     "esperar FrmConfiguracionPro\n"
     "escribir FrmConfiguracionPro/NOMBRE OTRA RAZON\n",
     "pulsar CmdAceptar\n",
     "",
     {"pulsar CmdAceptar", "pulsar cmdCancelar", "cruz FrmConfiguracionPro"},
     {"primera", "despertar", "ultima"},
     // Typed while the Accept's checks read the database, before its transaction: into the company's
     // name, and into the cash account, whose account the checks look up.
     {"lectura escribir FrmConfiguracionPro/NOMBRE 999",
      "lectura escribir FrmConfiguracionPro/CUENTA_CAJA 999"}},
    // A window of its own beside the settings form, deleted on close; left by the form's Cancelar.
    {"MediosDePago",
     "",
     "esperar FrmConfiguracionPro\n"
     "clic CmdAsignarMPMasUsados\n"
     "esperar FrmMPMasUsados\n"
     "escribir FrmMPMasUsados/TxtMp(0) QR\n",
     "pulsar FrmMPMasUsados/cmdAceptar\n",
     "ausente FrmMPMasUsados\n"
     "clic cmdCancelar\n",
     {"pulsar FrmMPMasUsados/cmdAceptar", "pulsar FrmConfiguracionPro/CmdAceptar", "cruz FrmMPMasUsados",
      "pulsar FrmMPMasUsados/CmdCerrar"},
     // Its first read opens its transaction: the first run of the event loop inside comes with it.
     {"lectura"}},
    {"Asistente",
     "A",
     "esperar FrmAsistenteConfig\n"
     "escribir FrmAsistenteConfig/NOMBRE OTRA RAZON\n",
     "pulsar cmdAceptar\n",
     "",
     {"pulsar cmdAceptar", "tecla - F2", "pulsar CmdCancelar", "cruz FrmAsistenteConfig"}},
    // The next year, as the settings form prepares the wizard, on its last page; once created, the form is
    // left by its Cancelar.
    {"Ejercicio",
     "",
     "esperar FrmConfiguracionPro\n"
     "clic CmdCrearEjercicio\n"
     "esperar WizEjercicio\n"
     "escribir WizEjercicio/NOMBRE EJERCICIO SIGUIENTE\n"
     "clic CmdSiguiente\n",
     "pulsar CmdSiguiente\n",
     "responder Aceptar\n"
     "ausente WizEjercicio\n"
     "clic cmdCancelar\n",
     {"pulsar CmdSiguiente", "pulsar Cmdcancelar", "cruz WizEjercicio"}},
};

// The same saves started from the keyboard, each by every road a person takes to its button: its mnemonic
// (Alt and its letter, from a box of the window), Space on the button given the focus, Return on it in a
// dialog (a dialog's buttons take Return; the settings form's do not). Qt clicks a button from its mnemonic a
// moment later, from a timer, and a key reaches it as a shortcut: no mouse starts the handler. During the
// save's first read (its checks, before any transaction) the operator types into a box the save checks,
// presses another button that opens a window, presses F5 in a box for its lookup, or clicks another window's
// save.
const char* const kFormulario =
    "esperar FrmConfiguracionPro\n"
    "escribir FrmConfiguracionPro/NOMBRE OTRA RAZON\n";
const char* const kMediosDePago =
    "esperar FrmConfiguracionPro\n"
    "clic CmdAsignarMPMasUsados\n"
    "esperar FrmMPMasUsados\n"
    "escribir FrmMPMasUsados/TxtMp(0) QR\n";
const char* const kSegundaPc =
    "esperar FrmConfiguracionPro\n"
    "pestana - FC Electronica\n"
    "esperar FrmSegundaPcFCE\n"
    "escribir FrmSegundaPcFCE/TxtNombrePC OTRA PC\n";

const Ventana kPorTeclado[] = {
    {"FormularioAtajo",
     "",
     kFormulario,
     "presionar FrmConfiguracionPro/CUENTA_CAJA Alt+A\n",
     "",
     {},
     {},
     {"lectura escribir FrmConfiguracionPro/CUENTA_CAJA 999",
      "lectura pulsar FrmConfiguracionPro/cmdAsisitente",
      "lectura tecla FrmConfiguracionPro/CUENTA_CAJA F5"}},
    // From the company's name, on a tab of its own: typed over while the Accept checks it.
    {"FormularioAtajoRazonSocial",
     "",
     kFormulario,
     "presionar FrmConfiguracionPro/NOMBRE Alt+A\n",
     "",
     {},
     {},
     {"lectura escribir FrmConfiguracionPro/NOMBRE ZZ"}},
    {"FormularioEspacio",
     "",
     kFormulario,
     "presionar FrmConfiguracionPro/CmdAceptar Space\n",
     "",
     {},
     {},
     {"lectura escribir FrmConfiguracionPro/CUENTA_CAJA 999",
      "lectura pulsar FrmConfiguracionPro/cmdAsisitente"}},
    {"MediosDePagoAtajo",
     "",
     kMediosDePago,
     "presionar FrmMPMasUsados/cmdAceptar Alt+A\n",
     "ausente FrmMPMasUsados\nclic cmdCancelar\n",
     {},
     {},
     {"lectura pulsar FrmConfiguracionPro/CmdAceptar"}},
    {"SegundaPcAtajo",
     "",
     kSegundaPc,
     "presionar FrmSegundaPcFCE/CmdAceptar Alt+A\n",
     "ausente FrmSegundaPcFCE\nclic cmdCancelar\n",
     {},
     {},
     {"lectura pulsar FrmConfiguracionPro/CmdAceptar"}},
    {"SegundaPcEnter",
     "",
     kSegundaPc,
     "presionar FrmSegundaPcFCE/CmdAceptar Return\n",
     "ausente FrmSegundaPcFCE\nclic cmdCancelar\n",
     {},
     {},
     {"lectura pulsar FrmConfiguracionPro/CmdAceptar"}},
};

// Each button with a letter that starts work, pressed by its letter (Alt and the letter, from a box of its
// window), and the operator's next action given in the instant before the click Qt gives for the key from a
// timer (the pilot's "hueco": the click comes once the program has taken that action in, as on a busy
// machine): the window's close box, another window's "Aceptar" (where one is within reach: a modal window
// keeps every other from the operator), F5 in the box with a lookup that has the focus, text typed into a
// box. The key presses the button: the action meets the work already under way, and the program saves
// whole, opens no lookup and asks nothing over the save, and stores nothing typed then.
const char* const kEjercicio =
    "esperar FrmConfiguracionPro\n"
    "clic CmdCrearEjercicio\n"
    "esperar WizEjercicio\n"
    "escribir WizEjercicio/NOMBRE EJERCICIO SIGUIENTE\n"
    "clic CmdSiguiente\n";

const Ventana kEnElHueco[] = {
    {"FormularioAceptar",
     "",
     kFormulario,
     "presionar FrmConfiguracionPro/CUENTA_CAJA Alt+A\n",
     "",
     {},
     {},
     {"hueco cruz FrmConfiguracionPro", "hueco tecla - F5"}},
    // From the company's name, on a tab of its own: the text typed goes into it.
    {"FormularioAceptarRazonSocial",
     "",
     kFormulario,
     "presionar FrmConfiguracionPro/NOMBRE Alt+A\n",
     "",
     {},
     {},
     {"hueco escribir FrmConfiguracionPro/NOMBRE 999"}},
    {"AvanzadoGrabar",
     "",
     "esperar FrmConfiguracionPro\n"
     "clic CmdAvanzado\n"
     "esperar FrmConfigAvanzado\n"
     "escribir TxtBuscar RAZON\n"
     "clic CmdBuscar\n"
     "tecla TxtCfgValor 7\n",
     "presionar FrmConfigAvanzado/TxtCfgValor Alt+G\n",
     "clic CmdSalir\n",
     {},
     {},
     {"hueco cruz FrmConfigAvanzado", "hueco tecla - 9"}},
    {"EjercicioTerminar",
     "",
     kEjercicio,
     "presionar WizEjercicio/FECHA_HASTA Alt+T\n",
     "responder Aceptar\n"
     "ausente WizEjercicio\n"
     "clic cmdCancelar\n",
     {},
     {},
     {"hueco cruz WizEjercicio", "hueco escribir WizEjercicio/FECHA_HASTA 9"}},
    {"MediosDePagoAceptar",
     "",
     kMediosDePago,
     "presionar FrmMPMasUsados/TxtMp(0) Alt+A\n",
     "ausente FrmMPMasUsados\n"
     "clic cmdCancelar\n",
     {},
     {},
     {"hueco cruz FrmMPMasUsados", "hueco pulsar FrmConfiguracionPro/CmdAceptar", "hueco tecla - F5",
      "hueco escribir FrmMPMasUsados/TxtMp(0) 9"}},
    {"SegundaPcAceptar",
     "",
     kSegundaPc,
     "presionar FrmSegundaPcFCE/TxtNombrePC Alt+A\n",
     "ausente FrmSegundaPcFCE\n"
     "clic cmdCancelar\n",
     {},
     {},
     {"hueco cruz FrmSegundaPcFCE", "hueco pulsar FrmConfiguracionPro/CmdAceptar",
      "hueco escribir FrmSegundaPcFCE/TxtNombrePC 999"}},
    {"AsistenteAceptar",
     "A",
     "esperar FrmAsistenteConfig\n"
     "escribir FrmAsistenteConfig/NOMBRE OTRA RAZON\n",
     "presionar FrmAsistenteConfig/NOMBRE Alt+A\n",
     "",
     {},
     {},
     {"hueco cruz FrmAsistenteConfig", "hueco escribir FrmAsistenteConfig/NOMBRE 999"}},
    {"IngresosGrabar",
     "",
     "esperar FrmConfiguracionPro\n"
     "clic cmdConfigIngresos\n"
     "esperar frmConfigAppIngresos\n"
     "escribir frmConfigAppIngresos/ING_MENOR 2000\n",
     "presionar frmConfigAppIngresos/ING_MENOR Alt+G\n",
     "ausente frmConfigAppIngresos\n"
     "clic cmdCancelar\n",
     {},
     {},
     {"hueco escribir frmConfigAppIngresos/ING_MENOR 999"}},
};

void PrintTo(const Ventana& v, std::ostream* os) { *os << v.nombre; }

// What a run leaves: the database, what showed, the steps done, how the program ended.
struct Resultado {
    QString base;
    QStringList mostrado; // each window as it showed, and what each message box said
    QStringList durante;  // the pilot's note of the armed input ("durante<TAB>punto<TAB>si")
    qsizetype pasos = 0;
    bool terminado = false;
    int codigo = -1;
    QString errores;
};

Resultado correr(const Ventana& v, const QByteArray& pasos) {
    Resultado r;
    testsupport::TestDb base;
    QTemporaryDir sesion;
    if (!sesion.isValid()) return r;
    const QString adicional =
        *v.adicional ? QStringLiteral("@ParametroAdicional=%1;").arg(QLatin1String(v.adicional)) : QString();
    QFile archivo(sesion.filePath(QStringLiteral("pasos")));
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(pasos) != pasos.size()) return r;
    archivo.close();
    QProcess programa;
    programa.setProcessEnvironment(
        testsupport::entornoConPiloto(sesion.path(), base.folder(), archivo.fileName()));
    programa.setWorkingDirectory(base.folder());
    programa.start(testsupport::rutaConstruida(KV_PROGRAMA_RELATIVO),
                   {testsupport::parametrosDe(base.path(), adicional)});
    r.terminado = testsupport::terminadoOCortado(programa);
    r.codigo = programa.exitCode();
    r.errores = QString::fromLocal8Bit(programa.readAllStandardError());
    QFile registro(archivo.fileName() + QStringLiteral(".ventanas"));
    if (registro.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& linea : QString::fromUtf8(registro.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            if (linea.startsWith(QLatin1String("paso\t")))
                r.pasos = linea.mid(5).toLongLong();
            else if (linea.startsWith(QLatin1String("durante\t")))
                r.durante << linea;
            else
                r.mostrado << linea;
        }
    ado::Connection conexion;
    conexion.open(base.connectionString());
    // The program folder is each run's own: the rows that name it name it alike. The program's start is
    // noted with the workstation's clock, which no run shares with another.
    static const QRegularExpression hora(QStringLiteral("\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d"));
    r.base = testsupport::estadoDeLaBase(conexion)
                 .replace(base.folder(), QStringLiteral("<carpeta>"))
                 .replace(hora, QStringLiteral("<hora>"));
    return r;
}

class GrabacionEnCursoPrograma : public ::testing::TestWithParam<Ventana> {};

TEST_P(GrabacionEnCursoPrograma, UnaSolaGrabacionComoLaLimpia) {
    // Input through the window system needs one.
    if (!qEnvironmentVariableIsSet("KV_PANTALLA_REAL")) GTEST_SKIP() << "runs under support/con-pantalla";
    const Ventana& v = GetParam();
    const QByteArray limpios = QByteArray(v.abrir) + v.grabar + v.despues;
    const Resultado limpio = correr(v, limpios);
    ASSERT_TRUE(limpio.terminado) << "the clean save did not end";
    ASSERT_EQ(limpio.codigo, 0) << limpio.errores.toStdString();
    ASSERT_EQ(limpio.pasos, limpios.count('\n')) << limpio.errores.toStdString();
    {
        testsupport::TestDb intacta;
        ado::Connection conexion;
        conexion.open(intacta.connectionString());
        ASSERT_NE(limpio.base, testsupport::estadoDeLaBase(conexion)) << "the clean save stored nothing";
    }

    std::vector<std::pair<QByteArray, QByteArray>> casos; // (point, input)
    for (const char* accion : v.durante)
        for (const char* punto : v.puntos) casos.emplace_back(punto, accion);
    for (const char* suelto : v.sueltos) {
        const QByteArray s(suelto);
        casos.emplace_back(s.left(s.indexOf(' ')), s.mid(s.indexOf(' ') + 1));
    }
    for (const auto& [punto, accion] : casos) {
        const std::string caso = (accion + " at " + punto).toStdString();
        SCOPED_TRACE(caso);
        const QByteArray pasos =
            QByteArray(v.abrir) + "durante " + punto + ' ' + accion + '\n' + v.grabar + v.despues;
        const Resultado r = correr(v, pasos);
        // One line a case, for the table of what each input at each point did.
        QStringList distinto;
        if (!r.terminado) distinto << QStringLiteral("did not end");
        if (r.durante != QStringList{QStringLiteral("durante\t%1\tsi").arg(QLatin1String(punto))})
            distinto << QStringLiteral("input not given");
        if (r.terminado && r.base != limpio.base) distinto << QStringLiteral("database");
        if (r.terminado && r.mostrado != limpio.mostrado) distinto << QStringLiteral("windows");
        if (r.terminado && r.codigo != limpio.codigo) distinto << QStringLiteral("exit %1").arg(r.codigo);
        if (r.terminado && r.pasos != limpio.pasos + 1) distinto << QStringLiteral("steps %1").arg(r.pasos);
        std::printf("caso\t%s\t%s\t%s\n", v.nombre, caso.c_str(),
                    distinto.isEmpty() ? "como la limpia" : qPrintable(distinto.join(QStringLiteral(", "))));
        std::fflush(stdout);
        if (!r.terminado) {
            // Waiting for someone (a box shown in the middle of the save): the next case still runs.
            ADD_FAILURE() << "the program did not end: " << r.mostrado.join(u'\n').toStdString();
            continue;
        }
        // The input was given at its point of the save.
        EXPECT_EQ(r.durante, QStringList{QStringLiteral("durante\t%1\tsi").arg(QLatin1String(punto))});
        EXPECT_TRUE(r.base == limpio.base) << testsupport::diferenciaDeEstados(limpio.base, r.base);
        EXPECT_EQ(r.mostrado, limpio.mostrado) << r.mostrado.join(u'\n').toStdString();
        EXPECT_EQ(r.codigo, limpio.codigo) << r.errores.toStdString();
        EXPECT_EQ(r.pasos, limpio.pasos + 1) << r.errores.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ventanas, GrabacionEnCursoPrograma, ::testing::ValuesIn(kVentanas),
                         [](const auto& info) { return std::string(info.param.nombre); });
INSTANTIATE_TEST_SUITE_P(Teclado, GrabacionEnCursoPrograma, ::testing::ValuesIn(kPorTeclado),
                         [](const auto& info) { return std::string(info.param.nombre); });
INSTANTIATE_TEST_SUITE_P(Hueco, GrabacionEnCursoPrograma, ::testing::ValuesIn(kEnElHueco),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
