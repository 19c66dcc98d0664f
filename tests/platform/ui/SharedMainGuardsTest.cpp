// What the shared test main keeps from every test: every way the program starts a program refuses one of
// the workstation's and fails the test naming it, while a stand-in the test made starts; a hand-over no test
// asked to be real starts nothing; Qt's own opener fails the test; and a box that waits with no answer fails
// the test at once, naming it, instead of hanging.

#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/QtInteraction.h"
#include "support/CarpetaTemporal.h"
#include "support/Compuerta.h"
#include "support/Entorno.h"
#include "support/Guardias.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Every way the workstation starts a program, each asked to start `programa`; true when it started.
struct Camino {
    const char* nombre;
    std::function<bool(const QString& programa)> arrancar;
};

const Camino kCaminos[] = {
    {"startProcess", [](const QString& p) { return station::startProcess(p, {}); }},
    {"runProcess", [](const QString& p) { return station::runProcess(p, {}, {}); }},
    {"runAndWait",
     [](const QString& p) {
         return station::runAndWait(p, {}, QDir::tempPath(), 60000, {}).status ==
                station::RunResult::Finished;
     }},
    {"outputOf", [](const QString& p) { return !station::outputOf(p, {}, 60000).isEmpty(); }},
    {"showWith", [](const QString& p) { return station::showWith(p, {QStringLiteral("x.pdf")}).started; }},
};

// The failures the action reports, kept from the running test.
QStringList fallasDe(const std::function<void()>& accion) {
    ::testing::TestPartResultArray fallas;
    {
        const ::testing::ScopedFakeTestPartResultReporter atrapar(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &fallas);
        accion();
    }
    QStringList textos;
    for (int i = 0; i < fallas.size(); ++i)
        textos << QString::fromStdString(fallas.GetTestPartResult(i).message());
    return textos;
}

class SharedMainGuards : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(carpeta_.isValid());
        // The real hand-over, as the tests that check it ask for it.
        station::setLauncher({});
    }
    void TearDown() override { station::setLauncher(testsupport::lanzadorDeLasPruebas); }
    QTemporaryDir carpeta_;
};

// A program of the workstation's, by name on the PATH and by its path: refused by every way, each start a
// failure that names it.
TEST_F(SharedMainGuards, AWorkstationProgramIsRefusedByEveryWay) {
    for (const QString& programa : {QStringLiteral("true"), QStringLiteral("/bin/true")})
        for (const Camino& camino : kCaminos) {
            SCOPED_TRACE(programa.toStdString() + " by " + camino.nombre);
            bool arranco = true;
            const QStringList fallas = fallasDe([&] { arranco = camino.arrancar(programa); });
            EXPECT_FALSE(arranco);
            ASSERT_EQ(fallas.size(), 1) << fallas.join(u'\n').toStdString();
            EXPECT_TRUE(fallas[0].contains(QStringLiteral("not one of its own stand-ins: ") + programa))
                << fallas[0].toStdString();
        }
}

// A stand-in the test wrote in a folder of its own starts by every way, with no failure.
TEST_F(SharedMainGuards, AStandInOfTheTestsOwnStarts) {
    const QString marca = carpeta_.filePath(QStringLiteral("marcas"));
    const QString propio = testsupport::guion(carpeta_.path(), QStringLiteral("propio"),
                                              "echo x >> '" + marca.toUtf8() + "'\necho salida\n");
    for (const Camino& camino : kCaminos) {
        SCOPED_TRACE(camino.nombre);
        EXPECT_TRUE(camino.arrancar(propio));
    }
    // The detached and the watched ones end on their own time.
    const auto lineas = [&] {
        QFile f(marca);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineas() == qsizetype(std::size(kCaminos)); }, 120000));
}

// The temporary folder every test and every program it starts writes into (the error log QZERR.LOG goes
// there) is the process's own, made for it under the workstation's and not the workstation's itself.
bool dentroDe(const QString& ruta, const QString& carpeta) {
    const QString limpia = QDir::cleanPath(ruta);
    return !carpeta.isEmpty() && (limpia == carpeta || limpia.startsWith(carpeta + u'/'));
}

TEST(SharedMainTemporaryFolder, IsTheProcesssOwnForItAndForWhatItStarts) {
    const QString propia = testsupport::carpetaTemporalPropia();
    const QString puesto = testsupport::carpetaTemporalDelPuesto();
    ASSERT_TRUE(QFileInfo(propia).isDir()) << propia.toStdString();
    EXPECT_NE(propia, puesto);
    EXPECT_TRUE(dentroDe(propia, puesto)) << propia.toStdString();
    for (const QString& ruta : {station::tempFolder(), QDir::tempPath()})
        EXPECT_TRUE(dentroDe(ruta, propia)) << ruta.toStdString();

    // A program the test starts sees the same three variables.
    const QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QString salida = carpeta.filePath(QStringLiteral("variables"));
    const QString guion =
        testsupport::guion(carpeta.path(), QStringLiteral("variables"),
                           "printf '%s\n' \"$TMPDIR\" \"$TMP\" \"$TEMP\" > '" + salida.toUtf8() + "'\n");
    ASSERT_EQ(station::runAndWait(guion, {}, carpeta.path(), 60000, {}).status, station::RunResult::Finished);
    QFile leido(salida);
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    const QStringList vistas = QString::fromLocal8Bit(leido.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(vistas.size(), 3) << vistas.join(u' ').toStdString();
    for (const QString& vista : vistas) EXPECT_TRUE(dentroDe(vista, propia)) << vista.toStdString();
}

// A test that leaves one of them pointing elsewhere (the workstation's folder, or none) fails.
TEST(SharedMainTemporaryFolder, ATestThatLeavesItElsewhereFails) {
    for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) {
        for (const std::optional<QString>& valor :
             {std::optional(testsupport::carpetaTemporalDelPuesto()), std::optional<QString>()}) {
            SCOPED_TRACE(variable);
            const testsupport::Entorno fuera(variable, valor);
            const QStringList fallas = fallasDe(testsupport::revisarCarpetaTemporal);
            ASSERT_EQ(fallas.size(), 1);
            EXPECT_TRUE(fallas[0].contains(QString::fromLatin1(variable) +
                                           (valor ? QStringLiteral("=") + *valor : QStringLiteral(" unset"))))
                << fallas[0].toStdString();
        }
    }
    EXPECT_TRUE(fallasDe(testsupport::revisarCarpetaTemporal).isEmpty());
}

// Run only by the test below, in a process of its own: it points TEMP at the workstation's folder and leaves
// it so.
TEST(SharedMainTemporaryFolder, DISABLED_LeavesTempAtTheWorkstations) {
    qputenv("TEMP", QFile::encodeName(testsupport::carpetaTemporalDelPuesto()));
}

// The shared main checks it at every test's end: that test fails, naming the variable, and its process
// says so in its exit.
TEST(SharedMainTemporaryFolder, TheSharedMainFailsATestThatLeftItElsewhere) {
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    entorno.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    proceso.setProcessEnvironment(entorno);
    proceso.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=SharedMainTemporaryFolder.DISABLED_LeavesTempAtTheWorkstations")});
    ASSERT_TRUE(proceso.waitForFinished(120000));
    const QString salida = QString::fromLocal8Bit(proceso.readAll());
    EXPECT_EQ(proceso.exitCode(), 1) << salida.toStdString();
    // Its workstation's folder is this process's own.
    EXPECT_TRUE(salida.contains(QStringLiteral("TEMP=") + testsupport::carpetaTemporalPropia()))
        << salida.toStdString();
    EXPECT_TRUE(salida.contains(
        QStringLiteral("[  FAILED  ] SharedMainTemporaryFolder.DISABLED_LeavesTempAtTheWorkstations")))
        << salida.toStdString();
}

// With nothing asked, a document handed to the desktop is taken as shown and nothing starts; the program
// that would have shown it is watched as any hand-over.
TEST(SharedMainHandOver, NothingStartsUnlessATestAsksForTheRealOne) {
    QList<station::HandOver> vistas;
    station::setHandOverWatch([&](const station::HandOver& h) { vistas << h; });
    const station::Shown mostrado = station::openWithShell(QStringLiteral("/tmp/reporte.pdf"));
    station::setHandOverWatch({});
    EXPECT_TRUE(mostrado.opened);
    EXPECT_TRUE(mostrado.ended) << "no program is watched: none started";
    ASSERT_EQ(vistas.size(), 1);
    EXPECT_EQ(vistas[0].program, QStringLiteral("xdg-open"));
}

TEST(SharedMainHandOver, QtsOwnOpenerFailsTheTest) {
    const QStringList fallas =
        fallasDe([] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://example.com/guia"))); });
    ASSERT_EQ(fallas.size(), 1);
    EXPECT_TRUE(fallas[0].contains(QStringLiteral("https://example.com/guia")));
}

// A real box that waits with nobody to answer it: the call returns, the test fails naming its title and
// text.
int gRespuesta = 0;
void cajaSinRespuesta() {
    ui::QtInteraction real;
    gRespuesta = real.messageBox(QStringLiteral("Nadie contesta esto"), ui::kYesNo | ui::kQuestion,
                                 QStringLiteral("Pregunta suelta"));
}
void pedidoSinRespuesta() {
    ui::QtInteraction real;
    (void)real.inputBox(QStringLiteral("Escriba algo"), QStringLiteral("Pedido suelto"));
}

TEST(SharedMainBoxes, ABoxNobodyAnswersFailsAtOnceNamingIt) {
    EXPECT_NONFATAL_FAILURE(cajaSinRespuesta(),
                            "no test answers it: QMessageBox \"Pregunta suelta\": "
                            "Nadie contesta esto");
    EXPECT_EQ(gRespuesta, 7) << "closed by its escape button, No";
    EXPECT_NONFATAL_FAILURE(pedidoSinRespuesta(), "\"Pedido suelto\": Escriba algo");
}

// An answer that stops before it answers (a failed check) fails the test; the box is closed all the same.
void cajaConRespuestaQueSeDetiene() {
    const testsupport::Contestador contestador([](QWidget&) {});
    ui::QtInteraction real;
    (void)real.messageBox(QStringLiteral("Texto"), ui::kOkOnly, QStringLiteral("Aviso"));
}

TEST(SharedMainBoxes, AnAnswerThatLeavesTheBoxOpenFails) {
    EXPECT_NONFATAL_FAILURE(cajaConRespuestaQueSeDetiene(), "left the box open: QMessageBox \"Aviso\"");
}

// Answered by the test: each box in order to the answers given for it, then to the live answerer.
TEST(SharedMainBoxes, ABoxGoesToTheTestsAnswer) {
    ui::QtInteraction real;
    QStringList vistas;
    const testsupport::Contestador contestador([&](QWidget& caja) {
        vistas << QStringLiteral("vivo: ") + caja.windowTitle();
        static_cast<QMessageBox&>(caja).button(QMessageBox::No)->click();
    });
    testsupport::contestarLaProxima([&](QWidget& caja) {
        vistas << QStringLiteral("próxima: ") + caja.windowTitle();
        static_cast<QMessageBox&>(caja).button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(real.messageBox(QStringLiteral("a"), ui::kYesNo, QStringLiteral("Uno")), 6);
    EXPECT_EQ(real.messageBox(QStringLiteral("b"), ui::kYesNo, QStringLiteral("Dos")), 7);
    EXPECT_EQ(vistas, QStringList({QStringLiteral("próxima: Uno"), QStringLiteral("vivo: Dos")}));
}

} // namespace
