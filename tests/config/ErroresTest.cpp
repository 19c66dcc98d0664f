/*
 * Checks the error reporter: TratamientoErrores shows a box through a scripted interaction,
 * returns the answer given and appends one Windows-1252 line to QZERR.LOG in the folder that
 * CarpetaLogErrores picks. The Reportero fixture points TEMP and TMP at temporary folders, fixes
 * the clock and calls ReiniciarAvisoDelRegistro, so the box text, its title and the exact log line
 * can be compared byte for byte. When the log cannot be written, the tests wait for a separate
 * notice that arrives only after the box.
 */
#include "config/Errores.h"

#include "data/RegistroDeErrores.h"

#include "platform/core/Clock.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Archivos.h"
#include "support/Entorno.h"
#include "support/Espera.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::Entorno;
using testsupport::leer;

// The log goes into the folder named by TMP while TEMP is set; the clock stands still.
class Reportero : public ::testing::Test {
protected:
    // Members are built in declaration order, so both folders exist before TEMP and TMP point at
    // them, and ui_ exists before scoped_ installs it.
    Reportero() : temp_("TEMP", dirTemp_.path()), tmp_("TMP", dirTmp_.path()), scoped_(ui_) {
        // This fixed instant is the "03-07-2024 09:05:03" prefix of every expected line: month,
        // day, year, then the time.
        core::setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3)); });
        kv::ReiniciarAvisoDelRegistro();
    }
    // The empty function is passed so that the fixed time does not outlive the fixture.
    ~Reportero() override { core::setClock({}); }

    // The log is expected in TMP's folder, not TEMP's, even though both are set.
    QString log() const { return dirTmp_.filePath("QZERR.LOG"); }

    QTemporaryDir dirTemp_;
    QTemporaryDir dirTmp_;
    Entorno temp_;
    Entorno tmp_;
    ui::ScriptedInteraction ui_;
    // scoped_ is declared after ui_, so it is destroyed first, while the interaction it installed
    // is still alive.
    ui::ScopedInteraction scoped_;
};

TEST_F(Reportero, MuestraElErrorYAgregaUnaLineaExacta) {
    ui_.queueMessageAnswer(core::kIgnore);
    const int respuesta =
        kv::TratamientoErrores(core::AppError(5, "  Llamada no valida  ", "Origen"), 18, "Cfg");

    EXPECT_EQ(respuesta, core::kIgnore);
    ASSERT_EQ(ui_.messages().size(), 1);
    // The description loses its surrounding blanks: "  Llamada no valida  " becomes "Llamada no
    // valida", after the error number in brackets.
    EXPECT_EQ(ui_.messages()[0].text, "Ha ocurrido el Siguiente Error (5) Llamada no valida");
    EXPECT_EQ(ui_.messages()[0].title, "Origen - Cfg Aviso al operador!!! - 2 ");
    // The flags given by the caller, 18 here, reach the box unchanged.
    EXPECT_EQ(ui_.messages()[0].flags, 18);
    EXPECT_EQ(leer(log()),
              "03-07-2024 09:05:03 Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (5) Llamada no valida"
              " Respondio : Ignorar\r\n");
}

TEST_F(Reportero, SinRutinaElTituloEmpiezaConElOrigen) {
    ui_.queueMessageAnswer(core::kAbort);
    // With no routine, the title begins with the source itself, and the log keeps two spaces
    // between "Rutina:" and "Mensaje".
    kv::TratamientoErrores(core::AppError(-2147217900, "Sintaxis", "Microsoft OLE DB Provider"));
    EXPECT_EQ(ui_.messages()[0].title, "Microsoft OLE DB Provider Aviso al operador!!! - 2 ");
    EXPECT_EQ(leer(log()),
              "03-07-2024 09:05:03 Rutina:  Mensaje Ha ocurrido el Siguiente Error (-2147217900) "
              "Sintaxis Respondio : Abortar\r\n");
}

TEST_F(Reportero, CadaRespuestaConSuPalabraYLasLineasSeAcumulan) {
    const std::pair<int, const char*> casos[] = {
        {core::kRetry, "Reintentar"},
        {core::kIgnore, "Ignorar"},
        {core::kAbort, "Abortar"},
        {core::kCancel, "Cancelar"},
        {core::kYes, "Si"},
        {core::kNo, "No"},
        {core::kOk, ""},
    };
    for (const auto& [respuesta, palabra] : casos) {
        ui_.queueMessageAnswer(respuesta);
        // Whatever the box answers is returned unchanged.
        EXPECT_EQ(kv::TratamientoErrores(core::AppError(1, "x"), 18, "R"), respuesta);
    }
    const QList<QByteArray> lineas = leer(log()).split('\n');
    // Lines end in "\r\n", so splitting on '\n' leaves "\r" at the end of each line and one empty
    // piece after the last one.
    ASSERT_EQ(lineas.size(), 8); // seven lines and the empty rest after the last line end
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(lineas[i].endsWith(QByteArray(" Respondio : ") + casos[i].second + "\r"))
            << lineas[i].constData();
}

// The suite's programs append to the same file, all of them in Windows-1252.
TEST_F(Reportero, LaLineaSeEscribeEnWindows1252) {
    ui_.queueMessageAnswer(core::kIgnore);
    kv::TratamientoErrores(core::AppError(9, "Año señal €"), 18, "Configuración");
    // In this code page every accented letter and the euro sign is a single byte.
    EXPECT_EQ(leer(log()), QByteArray("03-07-2024 09:05:03 Rutina: - Configuraci\xF3n Mensaje Ha ocurrido el "
                                      "Siguiente Error (9) A\xF1o se\xF1"
                                      "al \x80 Respondio : Ignorar\r\n"));
}

TEST_F(Reportero, ErrorCeroNoMuestraNiEscribePeroCreaElArchivo) {
    // Error 0 returns 0 and shows nothing, yet the log file is still created, empty.
    EXPECT_EQ(kv::TratamientoErrores(core::AppError(0, "nada")), 0);
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_TRUE(QFile::exists(log()));
    EXPECT_EQ(QFileInfo(log()).size(), 0);
}

TEST_F(Reportero, NoMuestraNiGuardaLaContrasenaDeUnaConexion) {
    // The connection's password appears neither in the box nor in the log.
    kv::TratamientoErrores(core::AppError(1, "No abre Server=srv;Database=kv;UId=sa;Pwd=Secreta1;"), 18, "R");
    EXPECT_FALSE(ui_.messages()[0].text.contains("Secreta1"));
    EXPECT_FALSE(leer(log()).contains("Secreta1"));
}

TEST_F(Reportero, NoSigueUnEnlacePlantadoEnLugarDelLog) {
    QTemporaryDir otro;
    const QString victima = otro.filePath("victima.txt");
    QFile v(victima);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("intacto");
    v.close();
    // A link stands where the log goes; the reporter must not write through it into the other
    // file.
    ASSERT_TRUE(QFile::link(victima, log()));

    ui_.queueMessageAnswer(core::kIgnore);
    EXPECT_EQ(kv::TratamientoErrores(core::AppError(7, "x"), 18, "R"),
              core::kIgnore); // the box still answers
    EXPECT_EQ(leer(victima), "intacto");
    // The refused log is said, after the box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui_.messages().size() == 2; }, testsupport::kEsperaLarga));
    EXPECT_TRUE(ui_.messages()[1].text.contains(QDir::toNativeSeparators(log())));
}

// A log that cannot be written stops no error box, and is said once per run, after the box that was
// answered (never in its middle), whatever stands in its place and however often it is refused.
TEST_F(Reportero, UnRegistroQueNoSePuedeEscribirSeDiceUnaVezTrasLaCaja) {
    // A folder with the log's name makes every write of the log fail.
    ASSERT_TRUE(QDir(dirTmp_.path()).mkdir(QStringLiteral("QZERR.LOG"))); // a folder where the log goes
    for (int vez = 0; vez < 3; ++vez) {
        ui_.queueMessageAnswer(core::kIgnore);
        EXPECT_EQ(kv::TratamientoErrores(core::AppError(7, "x"), 18, "R"), core::kIgnore);
    }
    ASSERT_EQ(ui_.messages().size(), 3); // the three boxes, nothing in their middle
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui_.messages().size() == 4; }, testsupport::kEsperaLarga));
    // Pending events are run so that a second, late notice would show up before the count is
    // checked again.
    QCoreApplication::processEvents();
    ASSERT_EQ(ui_.messages().size(), 4) << "said once";
    const QString aviso = ui_.messages()[3].text;
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("Los errores no se están guardando en su registro.")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QDir::toNativeSeparators(log()))) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("carpeta"))) << aviso.toStdString();
}

TEST(CarpetaLogErrores, TmpSoloCuandoTempEstaPuesto) {
    struct Caso {
        std::optional<QString> temp;
        std::optional<QString> tmp;
        QString esperado; // empty: the workstation's temporary folder, whatever "tmp" says
    };
    // TMP is used, trimmed, only when TEMP is set too; with either one missing, the workstation's
    // temporary folder is used.
    const Caso casos[] = {
        {"/ruta/temp", "/ruta/tmp", "/ruta/tmp"},
        {"/ruta/temp", "  /ruta/tmp  ", "/ruta/tmp"},
        {std::nullopt, "/ruta/tmp", ""},
        {"/ruta/temp", std::nullopt, ""},
    };
    for (const Caso& c : casos) {
        const Entorno temp("TEMP", c.temp);
        const Entorno tmp("TMP", c.tmp);
        const QString carpeta = kv::CarpetaLogErrores();
        EXPECT_EQ(carpeta, c.esperado.isEmpty() ? qinw::estacion().CarpetaTemporal() : c.esperado);
    }
}

TEST(CarpetaLogErrores, UnaBarraFinalNoSeDuplica) {
    QTemporaryDir dir;
    const Entorno temp("TEMP", dir.path());
    // TMP with a trailing slash still puts the log at dir/QZERR.LOG, with no doubled separator.
    const Entorno tmp("TMP", dir.path() + "/");
    ui::ScriptedInteraction ui;
    ui::ScopedInteraction scoped(ui);
    kv::TratamientoErrores(core::AppError(3, "x"));
    EXPECT_TRUE(QFile::exists(dir.filePath("QZERR.LOG")));
}

TEST(LineaLogErrores, FormatoDeFechaYHora) {
    const QDateTime momento(QDate(2023, 12, 31), QTime(23, 59, 58));
    // The date is month-day-year; the routine and the text are trimmed, and kYes is written as
    // "Si".
    EXPECT_EQ(kv::LineaLogErrores(momento, "Rutina  ", " texto ", core::kYes),
              "12-31-2023 23:59:58 Rutina: - Rutina Mensaje texto Respondio : Si");
}

} // namespace
