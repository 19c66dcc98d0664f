// The four maintenance jobs: their installation batches (golden files), the schedules the form's values
// give (an invalid time keeps only the weekly schedule off), and what reaches the server: nothing for an
// unknown tag or a connection that is not SQL Server; the server's error when it rejects the batch.

#include "maintenance/TrabajosProgramados.h"

#include "ServidorSimulado.h"

#include <gtest/gtest.h>

using namespace kv;
using pruebasmantenimiento::compararConGolden;

namespace {

// Builds form data; each index in dias, 0 to 6, ticks that day.
DatosTrabajo datos(bool habilitado, bool agent, const char* horario, std::initializer_list<int> dias) {
    DatosTrabajo d;
    d.habilitado = habilitado;
    d.alIniciarAgent = agent;
    d.horario = QString::fromUtf8(horario);
    for (int i : dias) d.dias[i] = true;
    return d;
}

TEST(TrabajosProgramados, ScriptDeCadaTrabajo) {
    // Monday and Friday at 22:30, enabled, also when the Agent starts.
    const DatosTrabajo d = datos(true, true, "22:30", {1, 5});
    // Each tag's script is checked whole against golden file trabajo_<tag>.sql.
    for (const char* tag : {"JPSaldosAplic", "JPSaldosStock", "JPReindexacion", "JPAc_VentasFormTStock"}) {
        SCOPED_TRACE(tag);
        const std::optional<QString> script =
            ScriptTrabajoProgramado(QString::fromLatin1(tag), d, QStringLiteral("empresa1"));
        ASSERT_TRUE(script);
        compararConGolden({*script}, QStringLiteral("trabajo_%1.sql").arg(QString::fromLatin1(tag)));
    }
}

// The weekly schedule runs only when enabled with a valid time and a day; the Agent-start one when
// enabled with its own box ticked; no day gives Sunday's mask.
TEST(TrabajosProgramados, ProgramacionSegunElFormulario) {
    // The day mask has one bit per index, so days {1, 5} give 2 + 32 = 34, all seven give 127, and
    // no day gives 1. The start time is normalised to HHMMSS after trimming, so "7:05:00" becomes
    // 070500.
    const struct {
        bool habilitado;
        bool agent;
        const char* horario;
        std::initializer_list<int> dias;
        bool semanal;
        int mascara;
        const char* inicio;
        bool alIniciar;
    } casos[] = {
        {true, true, "22:30:00", {0, 1, 2, 3, 4, 5, 6}, true, 127, "223000", true},
        {true, false, "22:30", {1, 5}, true, 34, "223000", false},
        {true, true, "03:30", {6}, true, 64, "033000", true},
        {true, false, "7:05:00", {0}, true, 1, "070500", false},
        {false, true, "23:59:59", {2}, false, 4, "235959", false},
        {true, true, "00:00", {}, false, 1, "000000", true},
        {false, false, " 12:00 ", {}, false, 1, "120000", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.horario);
        const ProgramacionTrabajo p = ProgramacionDe(datos(c.habilitado, c.agent, c.horario, c.dias));
        // The weekly schedule needs habilitado, a valid time and at least one day; alIniciar is
        // habilitado together with the Agent box.
        EXPECT_EQ(p.semanal, c.semanal);
        EXPECT_EQ(p.dias, c.mascara);
        EXPECT_EQ(p.horario, QString::fromLatin1(c.inicio));
        EXPECT_EQ(p.alIniciar, c.alIniciar);
        EXPECT_TRUE(p.horarioValido);

        const QString script =
            *ScriptTrabajoProgramado(QStringLiteral("JPSaldosStock"),
                                     datos(c.habilitado, c.agent, c.horario, c.dias), QStringLiteral("E"));
        // The generated batch must carry the same enabled flag, start time and mask in the PROG
        // schedule, with weekly type 8 and a fixed start date.
        EXPECT_TRUE(script.contains(QStringLiteral("@name = N'PROG', @enabled = %1, @freq_type = 8, "
                                                   "@active_start_date = 20051226, @active_start_time = %2, "
                                                   "@freq_interval = %3,")
                                        .arg(c.semanal ? 1 : 0)
                                        .arg(QString::fromLatin1(c.inicio))
                                        .arg(c.mascara)));
        EXPECT_TRUE(script.contains(QStringLiteral("@name = N'PROG_AUTOAGEN', @enabled = %1, @freq_type = 64")
                                        .arg(c.alIniciar ? 1 : 0)));
    }
    // An empty or invalid time installs the job anyway: the weekly schedule at 000000 and disabled, the
    // Agent-start one following its own box.
    for (const char* malo :
         {"", " ", "24:00", "22:30 p.m.", "22:3", "2230", "22:30:00:00", "26/12/2005", "-1:30"}) {
        for (const bool agent : {true, false}) {
            SCOPED_TRACE(std::string(malo) + (agent ? " / agent" : ""));
            // Every invalid time is stored as 000000 with the weekly schedule off, while the
            // Monday mask 2 and the Agent-start flag still follow the form.
            const ProgramacionTrabajo p = ProgramacionDe(datos(true, agent, malo, {1}));
            EXPECT_FALSE(p.horarioValido);
            EXPECT_FALSE(p.semanal);
            EXPECT_EQ(p.horario, QStringLiteral("000000"));
            EXPECT_EQ(p.dias, 2);
            EXPECT_EQ(p.alIniciar, agent);
            const std::optional<QString> script =
                ScriptTrabajoProgramado(QStringLiteral("JPSaldosStock"), datos(true, agent, malo, {1}), "E");
            ASSERT_TRUE(script);
            EXPECT_TRUE(
                script->contains(QStringLiteral("@name = N'PROG', @enabled = 0, @freq_type = 8, "
                                                "@active_start_date = 20051226, "
                                                "@active_start_time = 000000, @freq_interval = 2,")));
            EXPECT_TRUE(
                script->contains(QStringLiteral("@name = N'PROG_AUTOAGEN', @enabled = %1, @freq_type = 64")
                                     .arg(agent ? 1 : 0)));
        }
    }
}

// Tags match regardless of case; an unknown or empty tag yields no script at all.
TEST(TrabajosProgramados, LaEtiquetaSeReconoceSinMirarMayusculas) {
    const DatosTrabajo d = datos(true, false, "01:00", {3});
    EXPECT_EQ(ScriptTrabajoProgramado(QStringLiteral("jpreindexacion"), d, "E"),
              ScriptTrabajoProgramado(QStringLiteral("JPReindexacion"), d, "E"));
    EXPECT_FALSE(ScriptTrabajoProgramado(QStringLiteral("JPOtro"), d, "E"));
    EXPECT_FALSE(ScriptTrabajoProgramado(QString(), d, "E"));
}

class CrearTrabajoTest : public pruebasmantenimiento::ServidorSimulado {};

// The base name comes from gDBName "Empresa1" set by ServidorSimulado and is sent uppercased.
TEST_F(CrearTrabajoTest, EnviaElScriptConLaBaseEnMayusculas) {
    const ResultadoCreacion r =
        CrearTrabajoProgramado(QStringLiteral("jpsaldosaplic"), datos(true, true, "03:30", {1}));
    EXPECT_EQ(r.estado, ResultadoTrabajo::Instalado);
    ASSERT_EQ(enviadas_.size(), 1);
    EXPECT_TRUE(enviadas_[0].contains(QStringLiteral("SET @Base = N'EMPRESA1'\r\n")));
    EXPECT_TRUE(enviadas_[0].contains(
        QStringLiteral("SET @JobName = N'(' + @Base + N') Control de Saldos en Aplicaciones'")));
    EXPECT_TRUE(enviadas_[0].contains(QStringLiteral("@active_start_time = 033000,")));
    EXPECT_TRUE(enviadas_[0].contains(QStringLiteral("@owner_login_name = N'sa',")));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CrearTrabajoTest, NadaSeEnviaSinTrabajoOSinSqlServer) {
    EXPECT_EQ(CrearTrabajoProgramado(QStringLiteral("JPNinguno"), datos(true, true, "03:30", {1})).estado,
              ResultadoTrabajo::EtiquetaDesconocida);
    EXPECT_TRUE(enviadas_.isEmpty());
    // A time that is not valid is no reason to keep the job from the Agent.
    EXPECT_EQ(CrearTrabajoProgramado(QStringLiteral("JPSaldosStock"), datos(true, true, " ", {1})).estado,
              ResultadoTrabajo::Instalado);
    ASSERT_EQ(enviadas_.size(), 1);
    EXPECT_TRUE(enviadas_[0].contains(QStringLiteral("@active_start_time = 000000,")));
    enviadas_.clear();
    // With the simulation removed the connection no longer counts as SQL Server, and the call
    // returns NoEsSqlServer without sending any statement.
    sinServidor();
    grabarSentencias();
    EXPECT_EQ(CrearTrabajoProgramado(QStringLiteral("JPSaldosStock"), datos(true, true, "03:30", {1})).estado,
              ResultadoTrabajo::NoEsSqlServer);
    EXPECT_TRUE(sentencias_.isEmpty());
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CrearTrabajoTest, UnErrorDelServidorVuelveConSuDescripcion) {
    // The simulated server rejects every statement it receives.
    rechazar_ = [](const QString&) { return true; };
    const ResultadoCreacion r =
        CrearTrabajoProgramado(QStringLiteral("JPReindexacion"), datos(true, true, "03:30", {1}));
    EXPECT_EQ(r.estado, ResultadoTrabajo::FallaDelServidor);
    // The message is built as "Error <native number>: <description>" from the server's error 102,
    // and the connection's error list is left empty.
    EXPECT_EQ(r.error, QStringLiteral("Error 102: Incorrect syntax near 'GO'."));
    EXPECT_EQ(enviadas_.size(), 1);
    EXPECT_TRUE(gDB().gCnn->errors().empty());
}

} // namespace
