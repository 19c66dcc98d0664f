// Statistics installation: the texts each half sends (golden files per half and variant), the order of
// the sends, the values that fill the placeholders, the refusals before anything is sent, the file
// database, and a statement the server rejects.

#include "maintenance/Estadisticas.h"
#include "maintenance/ScriptsEstadisticas.h"
#include "platform/ui/Interaction.h"

#include "ServidorSimulado.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kv;
using pruebasmantenimiento::compararConGolden;

namespace {

struct Ajustes {
    const char* horario;
    const char* autoAgent;
    const char* multi;
    const char* base;
    const char* unidad;
};

class EstadisticasTest : public pruebasmantenimiento::ServidorSimulado {
protected:
    void ajustar(MitadEstadisticas mitad, const Ajustes& a) {
        const QString s = SufijoClavesMitad(mitad);
        guardar(QStringLiteral("EstHorario") + s, QString::fromUtf8(a.horario));
        guardar(QStringLiteral("EstAutoAgent") + s, QString::fromUtf8(a.autoAgent));
        guardar(QStringLiteral("EstMultiEmpresas") + s, QString::fromUtf8(a.multi));
        guardar(QStringLiteral("EstBaseVinculada") + s, QString::fromUtf8(a.base));
        guardar(QStringLiteral("EstUNegVinculada") + s, QString::fromUtf8(a.unidad));
    }

    // What each statement sent does, as "drop X", "create X" or "job".
    QStringList objetosEnviados() const {
        static const QRegularExpression drop(
            QStringLiteral("^if exists .*\\r\\ndrop (?:trigger|procedure) \\[dbo\\]\\.\\[(\\w+)\\]$"));
        static const QRegularExpression create(
            QStringLiteral("^CREATE (?:TRIGGER|PROCEDURE) \\[dbo\\]\\.\\[(\\w+)\\]"));
        QStringList r;
        for (const QString& s : enviadas_) {
            if (const auto m = drop.match(s); m.hasMatch())
                r << QStringLiteral("drop ") + m.captured(1);
            else if (const auto c = create.match(s); c.hasMatch())
                r << QStringLiteral("create ") + c.captured(1);
            else if (s.startsWith(QStringLiteral("BEGIN TRANSACTION")))
                r << QStringLiteral("job");
            else
                r << s.left(40);
        }
        return r;
    }
};

const Ajustes kLocal = {"03:30", "si", "NO", "", "1"};
const Ajustes kVinculada = {"22:30:15", "NO", "SI", "EMPRESA2", "2"};
const Ajustes kApagada = {"04:00", "NO", "NO", "", ""};

// Every text of each half and variant, exactly, in the order sent. The other half's settings are off,
// so the trigger carries only this half's copy of the marks.
TEST_F(EstadisticasTest, TextosEnviadosPorMitadYVariante) {
    const struct {
        MitadEstadisticas mitad;
        const Ajustes* ajustes;
        const char* golden;
    } casos[] = {
        {MitadEstadisticas::Ventas, &kLocal, "estadisticas_ventas_local.sql"},
        {MitadEstadisticas::Ventas, &kVinculada, "estadisticas_ventas_vinculada.sql"},
        {MitadEstadisticas::Compras, &kLocal, "estadisticas_compras_local.sql"},
        {MitadEstadisticas::Compras, &kVinculada, "estadisticas_compras_vinculada.sql"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        const MitadEstadisticas otra =
            c.mitad == MitadEstadisticas::Ventas ? MitadEstadisticas::Compras : MitadEstadisticas::Ventas;
        ajustar(c.mitad, *c.ajustes);
        ajustar(otra, kApagada);
        enviadas_.clear();
        EXPECT_EQ(InstalarEstadisticas(c.mitad), ResultadoEstadisticas::Instaladas);
        EXPECT_TRUE(ui_.messages().isEmpty());
        compararConGolden(enviadas_, QString::fromLatin1(c.golden));
    }
}

// Each object is removed and created again after the object it calls; the job goes last.
TEST_F(EstadisticasTest, OrdenDeLosEnvios) {
    ajustar(MitadEstadisticas::Compras, kLocal);
    ASSERT_EQ(InstalarEstadisticasCompras(), ResultadoEstadisticas::Instaladas);
    EXPECT_EQ(
        objetosEnviados(),
        (QStringList{
            "drop FMT_ESTADISTICAFH", "create FMT_ESTADISTICAFH", "drop QZ_RECONS_ESTADISTICASCPRA_PASO2",
            "create QZ_RECONS_ESTADISTICASCPRA_PASO2", "drop QZ_RECONS_ESTADISTICASCPRA_PASO1",
            "create QZ_RECONS_ESTADISTICASCPRA_PASO1", "drop QZ_RECONS_ESTADISTICASCPRA_MES_PASO2",
            "create QZ_RECONS_ESTADISTICASCPRA_MES_PASO2", "drop QZ_RECONS_ESTADISTICASCPRA_MES_PASO1",
            "create QZ_RECONS_ESTADISTICASCPRA_MES_PASO1", "job"}));
}

// The start time reaches the daily schedule as HHMMSS, the Agent-start flag as 1 or 0 in any case.
TEST_F(EstadisticasTest, HorarioYHabilitadoLlenanElTrabajo) {
    const struct {
        const char* horario;
        const char* autoAgent;
        const char* inicio;
        const char* habilitado;
    } casos[] = {
        {"03:30", "si", "033000", "1"},    {"22:30", "SI", "223000", "1"},
        {"03:30:00", "Si", "033000", "1"}, {" 7:05:09 ", "NO", "070509", "0"},
        {"23:59:59", "S", "235959", "0"},  {"00:00", " ", "000000", "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.horario);
        ajustar(MitadEstadisticas::Ventas, {c.horario, c.autoAgent, "NO", "", ""});
        enviadas_.clear();
        ASSERT_EQ(InstalarEstadisticasVentas(), ResultadoEstadisticas::Instaladas);
        ASSERT_EQ(enviadas_.size(), 11);
        const QString trabajo = enviadas_.last();
        EXPECT_TRUE(trabajo.contains(QStringLiteral("@active_start_time = %1,").arg(c.inicio)));
        EXPECT_TRUE(trabajo.contains(
            QStringLiteral("@name = N'ActualizarVentas', @enabled = %1, @freq_type = 64").arg(c.habilitado)));
        EXPECT_TRUE(trabajo.contains(QStringLiteral("SET @Base = N'Empresa1'")));
    }
}

// A value that cannot enter the scripts stops the installation before anything is sent, with one
// message that names it.
TEST_F(EstadisticasTest, ValoresInvalidosNoEnvianNada) {
    const struct {
        MitadEstadisticas mitad;
        Ajustes ventas;
        Ajustes compras;
        const char* enMensaje;
    } casos[] = {
        {MitadEstadisticas::Ventas, {"", "SI", "NO", "", ""}, kApagada, "horario de ejecución \"\""},
        {MitadEstadisticas::Ventas, {"3:5", "SI", "NO", "", ""}, kApagada, "\"3:5\""},
        {MitadEstadisticas::Ventas, {"24:00", "SI", "NO", "", ""}, kApagada, "\"24:00\""},
        {MitadEstadisticas::Ventas, {"22.30", "SI", "NO", "", ""}, kApagada, "\"22.30\""},
        {MitadEstadisticas::Ventas, {"10:30 p.m.", "SI", "NO", "", ""}, kApagada, "\"10:30 p.m.\""},
        {MitadEstadisticas::Compras, kApagada, {"0330", "SI", "NO", "", ""}, "\"0330\""},
        {MitadEstadisticas::Compras, kApagada, {"12:30:60", "SI", "NO", "", ""}, "\"12:30:60\""},
        {MitadEstadisticas::Ventas,
         {"03:30", "SI", "SI", "EMP;DROP TABLE X", "1"},
         kApagada,
         "\"EMP;DROP TABLE X\""},
        {MitadEstadisticas::Ventas, {"03:30", "SI", "SI", "EMPRESA2]", "1"}, kApagada, "\"EMPRESA2]\""},
        {MitadEstadisticas::Ventas, {"03:30", "SI", "SI", "EMPRESA2", "1'--"}, kApagada, "\"1'--\""},
        {MitadEstadisticas::Ventas, {"03:30", "SI", "SI", "EMPRESA2", "12345"}, kApagada, "\"12345\""},
        {MitadEstadisticas::Ventas, {"03:30", "SI", "NO", "", "A'B"}, kApagada, "\"A'B\""},
        {MitadEstadisticas::Ventas,
         {"03:30", "SI", "SI", "", "1"},
         kApagada,
         "base de datos vinculada y la unidad"},
        {MitadEstadisticas::Compras,
         kApagada,
         {"03:30", "SI", "SI", "EMPRESA2", ""},
         "base de datos vinculada y la unidad"},
        // The trigger copies the other half's marks too, so its linked base must be sound as well.
        {MitadEstadisticas::Ventas, kLocal, {"03:30", "SI", "SI", "BASE-2", "1"}, "de compras, \"BASE-2\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.enMensaje);
        ajustar(MitadEstadisticas::Ventas, c.ventas);
        ajustar(MitadEstadisticas::Compras, c.compras);
        enviadas_.clear();
        const qsizetype antes = ui_.messages().size();
        EXPECT_EQ(InstalarEstadisticas(c.mitad), ResultadoEstadisticas::DatoInvalido);
        EXPECT_TRUE(enviadas_.isEmpty());
        ASSERT_EQ(ui_.messages().size(), antes + 1);
        const QString mensaje = ui_.messages().last().text;
        EXPECT_TRUE(mensaje.startsWith(
            QStringLiteral("No se instalaron las estadísticas de %1: ").arg(NombreMitad(c.mitad).toLower())));
        EXPECT_TRUE(mensaje.contains(QString::fromUtf8(c.enMensaje))) << mensaje.toStdString();
    }
}

// Both halves write one trigger: whichever half installs, it tests the sales codes and the purchase codes
// with IR, and copies each half's marks into that half's own linked base.
TEST_F(EstadisticasTest, ElTriggerCompartidoSaleIgualDeAmbasMitades) {
    ajustar(MitadEstadisticas::Ventas, {"03:30", "SI", "NO", "VENTAS_NO_USADA", "1"});
    ajustar(MitadEstadisticas::Compras, {"04:30", "NO", "SI", "EMPRESA3", "3"});
    ASSERT_EQ(InstalarEstadisticasVentas(), ResultadoEstadisticas::Instaladas);
    const QString deVentas = enviadas_.at(1);
    enviadas_.clear();
    ASSERT_EQ(InstalarEstadisticasCompras(), ResultadoEstadisticas::Instaladas);
    EXPECT_EQ(enviadas_.at(1), deVentas);

    EXPECT_TRUE(deVentas.contains(QStringLiteral("@TC IN ('FCC', 'NCC', 'NDC', 'FPC', 'NCCP', 'IR')")));
    EXPECT_TRUE(deVentas.contains(
        QStringLiteral("INSERT INTO [EMPRESA3].DBO.AUX_ESTADISTICAFH (TIPO, FECHA) VALUES ('C', @FECHA)")));
    EXPECT_FALSE(deVentas.contains(QStringLiteral("VALUES ('V', @FECHA)\r\n        IF NOT EXISTS")));
    EXPECT_FALSE(deVentas.contains(QStringLiteral("VENTAS_NO_USADA")));
}

// The sales half with multi-company off builds its daily step on the current database, named as a
// quoted identifier whatever it holds.
TEST_F(EstadisticasTest, LaBaseActualVaComoIdentificadorCitado) {
    gDB().gDBName = QStringLiteral("Empresa]Uno's");
    ajustar(MitadEstadisticas::Ventas, kLocal);
    ASSERT_EQ(InstalarEstadisticasVentas(), ResultadoEstadisticas::Instaladas);
    EXPECT_TRUE(
        enviadas_.at(3).contains(QStringLiteral("FROM [Empresa]]Uno's].dbo.Aux_AC_VentasDiaria WHERE")));
    EXPECT_TRUE(enviadas_.last().contains(QStringLiteral("SET @Base = N'Empresa]Uno''s'")));
}

// On the file database nothing is sent, and one message says why.
TEST_F(EstadisticasTest, EnLaBaseDeArchivoNoSeEnviaNada) {
    ajustar(MitadEstadisticas::Ventas, kLocal);
    sinServidor();
    grabarSentencias();
    EXPECT_EQ(InstalarEstadisticasVentas(), ResultadoEstadisticas::NoEsSqlServer);
    EXPECT_TRUE(sentencias_.isEmpty());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(
        ui_.messages()[0].text,
        QStringLiteral("No se instalaron las estadísticas de ventas: se instalan en SQL Server y la base de "
                       "datos actual no es de SQL Server. El resto de la configuración se graba igual."));
    EXPECT_EQ(ui_.messages()[0].flags, ui::kExclamation);
}

// The first statement the server rejects is reported with the server's words, and nothing after it is
// sent: no job runs procedures that were not created.
TEST_F(EstadisticasTest, UnErrorDelServidorSeInformaYDetieneLaInstalacion) {
    ajustar(MitadEstadisticas::Ventas, kLocal);
    rechazar_ = [](const QString& sql) {
        return sql.startsWith(QStringLiteral("CREATE PROCEDURE [dbo].[QZ_RECONS_ESTADISTICAS_PASO2]"));
    };
    EXPECT_EQ(InstalarEstadisticasVentas(), ResultadoEstadisticas::FallaDelServidor);
    EXPECT_EQ(enviadas_.size(), 4);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(
        ui_.messages()[0].text,
        QStringLiteral(
            "No se pudieron instalar las estadísticas de ventas: falló la creación del "
            "procedimiento QZ_RECONS_ESTADISTICAS_PASO2.\r\n\r\nError 102: Incorrect syntax near 'GO'."));
    EXPECT_EQ(ui_.messages()[0].flags, ui::kCritical);
    EXPECT_TRUE(gDB().gCnn->errors().empty());

    // The job batch holds "TRANS": the data layer leaves its failure to the caller, which reports it.
    enviadas_.clear();
    rechazar_ = [](const QString& sql) { return sql.startsWith(QStringLiteral("BEGIN TRANSACTION")); };
    EXPECT_EQ(InstalarEstadisticasVentas(), ResultadoEstadisticas::FallaDelServidor);
    EXPECT_EQ(enviadas_.size(), 11);
    ASSERT_EQ(ui_.messages().size(), 2);
    EXPECT_TRUE(ui_.messages()[1].text.contains(
        QStringLiteral("falló el registro del trabajo en el Agent SQL Server")));
}

} // namespace
