// The settings form's statistics and scheduled-jobs hooks as the program installs them: Accept runs an
// installer only for the half whose settings changed, and goes on saving on the file database after
// one message; the tab "Trabajos Programados" opens the jobs form.

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "data/DB_Dll.h"
#include "maintenance/EnvioServidor.h"
#include "maintenance/FrmTareasProgrmadas.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"
#include "support/ServidorDePrueba.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Each test starts on the demo database, connected as the program connects at start-up, with the
// sales time stored as 02:00 and the purchases time as 02:30; the destructor switches the SQL
// Server simulation off even when an assertion ends a test early.
class TareasYEstadisticasTest : public testsupport::ProgramDb {
protected:
    TareasYEstadisticasTest() : ProgramDb(Apertura::SoloLaBase) {
        QString cadena;
        VerificaConexion(
            false, QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;"),
            cadena, 3);
        // Stored before any form loads, so Form_Load shows these times and only a time typed
        // differently counts as a change.
        guardar(QStringLiteral("EstHorario"), QStringLiteral("02:00"));
        guardar(QStringLiteral("EstHorarioCpra"), QStringLiteral("02:30"));
    }
    ~TareasYEstadisticasTest() override { testsupport::simularSqlServer({}); }

    // From here on the connection counts as SQL Server and every statement sent is recorded; the
    // statistics texts stop there, the rest of the save runs on the file database.
    void simularServidor() {
        // Any statement containing ESTADISTICA, in any case, gets an empty recordset and never
        // reaches the file database; every other statement runs on the real connection, with its
        // row count passed through.
        testsupport::simularSqlServer([this](ado::Connection& cn, const QString& sql, long* filas) {
            enviadas_ << sql;
            if (sql.contains(QStringLiteral("ESTADISTICA"), Qt::CaseInsensitive))
                return std::make_shared<ado::Recordset>();
            return cn.execute(sql, filas);
        });
    }
    // A plain substring match, case-sensitive, unlike the ESTADISTICA check above; for example
    // "ESTADISTICASCPRA" picks out only the purchases texts.
    QStringList enviadasDe(const QString& objeto) const {
        QStringList r;
        for (const QString& s : enviadas_)
            if (s.contains(objeto)) r << s;
        return r;
    }
    QString valor(const QString& clave) {
        const QStringList v =
            filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = " + ado::quoteLiteral(clave));
        return v.isEmpty() ? QStringLiteral("<none>") : v.first();
    }

    // Shared by both passes of the loop below, so each pass clears it before it clicks Accept.
    QStringList enviadas_;
};

TEST_F(TareasYEstadisticasTest, AceptarInstalaSoloLaMitadQueCambio) {
    for (const bool cambia : {false, true}) {
        SCOPED_TRACE(cambia ? "sales time changed" : "nothing changed");
        FrmConfiguracionPro frm;
        frm.Form_Load();
        // Switched on after Form_Load, so loading the form runs on the file database and nothing
        // it sends is recorded.
        simularServidor();
        enviadas_.clear();
        if (cambia) frm.formulario().txt(QStringLiteral("EstHorario"))->setText(QStringLiteral("03:30"));
        // Accept ends the program by throwing ProgramEnded, and the checks below look at what was
        // sent before that.
        EXPECT_THROW(frm.CmdAceptar_Click(), ui::ProgramEnded);
        EXPECT_TRUE(enviadasDe(QStringLiteral("ESTADISTICASCPRA")).isEmpty());
        if (!cambia) {
            EXPECT_TRUE(enviadasDe(QStringLiteral("FMT_ESTADISTICAFH")).isEmpty());
            continue;
        }
        ASSERT_EQ(enviadasDe(QStringLiteral("FMT_ESTADISTICAFH")).size(), 2);
        const QStringList trabajo = enviadasDe(QStringLiteral("Actualizacion de Estadisticas de Ventas"));
        ASSERT_EQ(trabajo.size(), 1);
        // The typed "03:30" reaches the job as 033000: hours, minutes and seconds as six digits.
        EXPECT_TRUE(trabajo[0].contains(QStringLiteral("@active_start_time = 033000,")));
        // Switched off at the end of the changed pass, so later statements are not recorded.
        testsupport::simularSqlServer({});
    }
}

TEST_F(TareasYEstadisticasTest, EnLaBaseDeArchivoElGuardadoSigue) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    grabarSentencias();
    frm.formulario().txt(QStringLiteral("EstHorario"))->setText(QStringLiteral("03:30"));
    frm.formulario().txt(QStringLiteral("EstHorarioCpra"))->setText(QStringLiteral("04:30"));
    EXPECT_THROW(frm.CmdAceptar_Click(), ui::ProgramEnded);
    EXPECT_EQ(valor(QStringLiteral("EstHorario")), QStringLiteral("03:30"));
    EXPECT_EQ(valor(QStringLiteral("EstHorarioCpra")), QStringLiteral("04:30"));
    EXPECT_TRUE(sentencias_.filter(QStringLiteral("ESTADISTICA")).isEmpty());
    // One warning for each half, sales first and then purchases; the saved times above show that
    // the save went on after them.
    const QStringList avisos = textos().filter(QStringLiteral("no es de SQL Server"));
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_TRUE(avisos[0].startsWith(QStringLiteral("No se instalaron las estadísticas de ventas")));
    EXPECT_TRUE(avisos[1].startsWith(QStringLiteral("No se instalaron las estadísticas de compras")));
}

TEST_F(TareasYEstadisticasTest, LaPestanaTrabajosProgramadosAbreElFormulario) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    QString abierto;
    // Records the modal's object name and title and closes it, so setCurrentIndex can return.
    const testsupport::Contestador contestador([&abierto](QWidget&) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            abierto = modal->objectName() + QLatin1Char('|') + modal->windowTitle();
            modal->close();
        }
    });
    frm.formulario().SSTab1->setCurrentIndex(15);
    EXPECT_EQ(abierto, QStringLiteral("FrmTareasProgrmadas|Form1"));
}

} // namespace
