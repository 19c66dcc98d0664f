// The built program, started as a user starts it, on a workstation whose desktop cannot show a PDF:
// "&Imprimir" of the cancel-key card says so, with the reason and the card's path, and the card stays
// there. The desktop's opener is whatever the PATH holds: none, one that finds no program for the file,
// one whose program fails, or one that shows it; each at once, or only after the operator has gone on
// working (the opener waits at a gate that the test opens after other events, never after a time), or
// never while the program runs. Meanwhile the operator's clicks reach their buttons, and the opener left
// running when the program ends goes on. The pilot preloaded into the process plays the user and notes
// what each message box said (see support/piloto/Piloto.cpp). On a real display (support/con-pantalla,
// with and without a window manager) the program takes it.

#include "support/Compuerta.h"
#include "support/ConPiloto.h"
#include "support/TestDb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// When the opener says how it went.
enum class Cuando {
    AlInstante,      // as it starts
    TrasUnaVentana,  // once the operator has opened and closed a window meanwhile ("after 5 s")
    TrasDosVentanas, // once the operator has done that twice ("after 30 s")
    Nunca,           // not while the program runs: it is still there when the program has ended
};

struct Abridor {
    const char* nombre;
    const char* guion; // what the xdg-open on the PATH does once it answers; nullptr: there is none
    Cuando cuando;
    const char* motivo; // the reason the message gives; nullptr: shown, no message
};

const Abridor kAbridores[] = {
    {"SinAbridor", nullptr, Cuando::AlInstante,
     "No se pudo iniciar en esta estación de trabajo el programa que debía mostrarlo "
     "(xdg-open)."},
    {"SinProgramaParaElPdf", "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n",
     Cuando::AlInstante,
     "No hay en esta estación de trabajo un programa que muestre ese tipo de archivo o dirección."},
    {"ElVisorFalla", "exit 4\n", Cuando::AlInstante, "El programa que debía mostrarlo no pudo hacerlo."},
    {"ElVisorLoMuestra", "exit 0\n", Cuando::AlInstante, nullptr},
    {"SinProgramaParaElPdfTarde", "exit 3\n", Cuando::TrasUnaVentana,
     "No hay en esta estación de trabajo un programa que muestre ese tipo de archivo o dirección."},
    {"ElVisorFallaMuyTarde", "exit 4\n", Cuando::TrasDosVentanas,
     "El programa que debía mostrarlo no pudo hacerlo."},
    {"ElVisorLoMuestraTarde", "exit 0\n", Cuando::TrasUnaVentana, nullptr},
    {"QuedaMientrasSeMuestra", "exit 0\n", Cuando::Nunca, nullptr},
    {"SeBifurcaYTermina", "", Cuando::AlInstante, nullptr},
};

// The operator, while the opener has not answered: a click through the window system, as a person's, on a
// button that opens a window, which shows (the click reached its button) and is closed.
constexpr const char* kUnaVentana =
    "pulsar CmdAsignarMPMasUsados\n"
    "esperar FrmMPMasUsados\n"
    "cerrar FrmMPMasUsados\n"
    "ausente FrmMPMasUsados\n";

bool pasoHecho(const QString& ventanas, int paso) {
    QFile f(ventanas);
    return f.open(QIODevice::ReadOnly) &&
           f.readAll().split('\n').contains(QByteArray("paso\t") + QByteArray::number(paso));
}

class MostrarEnEscritorio : public ::testing::TestWithParam<Abridor> {};

TEST_P(MostrarEnEscritorio, ImprimirLaTarjetaDiceDondeQuedoSiNoSePudoMostrar) {
    const Abridor& a = GetParam();
    testsupport::TestDb base;
    QTemporaryDir sesion;
    QTemporaryDir camino;
    QTemporaryDir temporal;
    ASSERT_TRUE(sesion.isValid() && camino.isValid() && temporal.isValid());
    const testsupport::Compuerta compuerta;
    const QString abierto = sesion.filePath(QStringLiteral("abierto"));
    const QString soltado = sesion.filePath(QStringLiteral("soltado"));
    const bool bifurca = QByteArray(a.nombre) == "SeBifurcaYTermina";
    if (a.guion) {
        QByteArray cuerpo = ": > '" + QFile::encodeName(abierto) + "'\n";
        if (a.cuando != Cuando::AlInstante)
            cuerpo += compuerta.esperar() + ": > '" + QFile::encodeName(soltado) + "'\n";
        // A child that stays at the gate, as a viewer the opener started and left running.
        if (bifurca)
            cuerpo += "(\n" + compuerta.esperar() + ": > '" + QFile::encodeName(soltado) + "'\n) &\nexit 0\n";
        testsupport::guion(camino.path(), QStringLiteral("xdg-open"), cuerpo + a.guion);
    }
    const bool clicEnEspera = a.cuando != Cuando::AlInstante || !a.motivo;
    QByteArray guionDePasos = "clic CmdImprimirTjt\n";
    if (a.guion) guionDePasos += "archivo abierto\n";
    if (clicEnEspera) guionDePasos += kUnaVentana;
    if (a.cuando == Cuando::TrasDosVentanas) guionDePasos += kUnaVentana;
    // The step after which the test lets the opener go.
    const int pasoDeSoltar = int(guionDePasos.count('\n'));
    if (a.motivo) guionDePasos += "esperar -\nresponder Aceptar\nausente -\n";
    guionDePasos += "clic cmdCancelar\n";
    QFile pasos(sesion.filePath(QStringLiteral("pasos")));
    ASSERT_TRUE(pasos.open(QIODevice::WriteOnly));
    pasos.write(guionDePasos);
    pasos.close();

    QProcessEnvironment entorno =
        testsupport::entornoConPiloto(sesion.path(), base.folder(), pasos.fileName());
    entorno.insert(QStringLiteral("PATH"), camino.path());
    entorno.insert(QStringLiteral("TEMP"), temporal.path());
    entorno.remove(QStringLiteral("BROWSER"));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(base.folder());
    programa.start(testsupport::rutaConstruida(KV_PROGRAMA_RELATIVO),
                   {QStringLiteral("@Server=sqlite;@DbName=%1;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;")
                        .arg(QFileInfo(base.path()).fileName())});
    const QString ventanas = pasos.fileName() + QStringLiteral(".ventanas");
    if (a.cuando == Cuando::TrasUnaVentana || a.cuando == Cuando::TrasDosVentanas) {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return pasoHecho(ventanas, pasoDeSoltar) || programa.state() == QProcess::NotRunning; },
            90000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return compuerta.soltar() || programa.state() == QProcess::NotRunning; }, 90000));
    }
    // (waitForFinished says false for a program that has already ended.)
    ASSERT_TRUE(programa.waitForFinished(90000) || programa.state() == QProcess::NotRunning)
        << "the program did not end";
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programa.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(programa.readAllStandardError()), QString());

    // The card: written once, below the temporary folder, and still there.
    QStringList tarjetas;
    QDirIterator it(temporal.path(), {QStringLiteral("ETIQUETAS_CAJA.pdf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) tarjetas << it.next();
    ASSERT_EQ(tarjetas.size(), 1);

    QStringList mensajes;
    QFile registro(pasos.fileName() + QStringLiteral(".ventanas"));
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QByteArray& linea : registro.readAll().split('\n'))
        if (linea.startsWith("mensaje\t")) mensajes << QString::fromUtf8(linea.mid(8));
    // Every step was done: the clicks while the opener had not answered reached their buttons.
    EXPECT_TRUE(pasoHecho(ventanas, int(guionDePasos.count('\n'))));
    // The opener (or the viewer it left) still there when the program ended goes on, and ends when it is
    // let go.
    if (a.cuando == Cuando::Nunca || bifurca) {
        EXPECT_FALSE(QFileInfo::exists(soltado));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                compuerta.soltar();
                return QFileInfo::exists(soltado);
            },
            60000))
            << "the program's end took the opener with it";
    }
    if (!a.motivo) {
        EXPECT_EQ(mensajes, QStringList());
        return;
    }
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0], QStringLiteral("No se pudo abrir el reporte generado:\\n") + tarjetas[0] +
                               QStringLiteral("\\n") + QString::fromUtf8(a.motivo));
}

INSTANTIATE_TEST_SUITE_P(Abridores, MostrarEnEscritorio, ::testing::ValuesIn(kAbridores),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
