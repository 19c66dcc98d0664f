// The cash-only collection trigger: its statement texts, and what a change of its box sends and shows.
// The statements are SQL Server's, so on the file database they fail and the user reads why.

#include "ReglasFixture.h"

#include "settings/TriggerSoloEfectivo.h"
#include "support/ServidorDePrueba.h"

namespace {

using TriggerSoloEfectivo = FormularioConReglas;

const QString kCrear = QStringLiteral(
    "\r\nCREATE TRIGGER [dbo].[TRG_ValidaFPEF] ON [dbo].[MV_ASIENTOS]"
    "\r\nFOR INSERT, UPDATE"
    "\r\nAS"
    "\r\n    DECLARE @DBID INT"
    "\r\n    DECLARE @DBNAME NVARCHAR(128)"
    "\r\n    SET @DBID = DB_ID()"
    "\r\n    SET @DBNAME = DB_NAME()"
    "\r\n    DECLARE @TC NVARCHAR(4)"
    "\r\n    DECLARE @CODIGO NVARCHAR(15)"
    "\r\n    DECLARE @MEDIODEPAGO NVARCHAR(2)"
    "\r\n    DECLARE CRS_MV_ASIENTOS CURSOR FOR SELECT Cuenta,TC FROM Inserted"
    "\r\n    OPEN CRS_MV_ASIENTOS"
    "\r\n    FETCH NEXT FROM CRS_MV_ASIENTOS INTO @CODIGO, @TC"
    "\r\n    WHILE @@FETCH_STATUS = 0"
    "\r\n    BEGIN"
    "\r\n        SET @MEDIODEPAGO = NULL"
    "\r\n        IF @TC = 'CBFP'"
    "\r\n        BEGIN"
    "\r\n            SELECT @MEDIODEPAGO = MedioDePago FROM MA_CUENTAS WHERE CODIGO = @CODIGO"
    "\r\n            IF @MEDIODEPAGO <> 'EF' AND @MEDIODEPAGO <> ''"
    "\r\n            BEGIN"
    "\r\n                ROLLBACK TRANSACTION"
    "\r\n                RAISERROR ('SOLO PUEDE UTILIZAR EFECTIVO COMO MEDIO DE PAGO PARA ESTE COMPROBANTE', "
    "16, 1, "
    "@DBID, @DBNAME)"
    "\r\n                GOTO FIN"
    "\r\n            END"
    "\r\n        END"
    "\r\n        FETCH NEXT FROM CRS_MV_ASIENTOS INTO @CODIGO, @TC"
    "\r\n    END"
    "\r\nFIN:"
    "\r\n    CLOSE CRS_MV_ASIENTOS"
    "\r\n    DEALLOCATE CRS_MV_ASIENTOS");

TEST_F(TriggerSoloEfectivo, TextoDeCreacion) { EXPECT_EQ(settings::SentenciaCrearTriggerFPEF(), kCrear); }

TEST_F(TriggerSoloEfectivo, TextoQueLoActivaODesactiva) {
    const struct {
        QString base;
        bool activa;
        QString sentencia;
    } casos[] = {
        {"DEMO", true, "USE [DEMO]\r\nALTER TABLE MV_ASIENTOS \r\nENABLE TRIGGER TRG_ValidaFPEF "},
        {"DEMO", false, "USE [DEMO]\r\nALTER TABLE MV_ASIENTOS \r\nDISABLE TRIGGER TRG_ValidaFPEF  "},
        {"Mi Base", true, "USE [Mi Base]\r\nALTER TABLE MV_ASIENTOS \r\nENABLE TRIGGER TRG_ValidaFPEF "},
        {"X]; DROP TABLE MA_CUENTAS --", false,
         "USE [X]]; DROP TABLE MA_CUENTAS --]\r\nALTER TABLE MV_ASIENTOS \r\nDISABLE TRIGGER TRG_ValidaFPEF "
         " "},
    };
    for (const auto& c : casos)
        EXPECT_EQ(settings::SentenciaActivarTriggerFPEF(c.base, c.activa), c.sentencia)
            << c.base.toStdString();
}

// Each change of the box creates the trigger and switches it; the file database refuses both, and the
// user is shown the database's own description of the switch's failure: where the trigger lives, never
// the file database's reading of a statement it has no grammar for.
TEST_F(TriggerSoloEfectivo, CadaCambioDeLaCasillaCreaYConmutaElTrigger) {
    const QString base = kv::gDB().gDBName;
    grabarSentencias();

    casilla("CobranzaPFSoloEfectivo")->click();
    ASSERT_EQ(sentencias_.size(), 2);
    EXPECT_EQ(sentencias_[0], kCrear);
    EXPECT_EQ(sentencias_[1], settings::SentenciaActivarTriggerFPEF(base, true));
    ASSERT_EQ(ui_.messages().size(), 1);
    const ui::MessageShown aviso = ui_.messages().first();
    EXPECT_EQ(aviso.title, QStringLiteral("Aviso"));
    EXPECT_EQ(aviso.flags, ui::kOkOnly | ui::kCritical);
    ASSERT_FALSE(kv::gDB().gCnn->errors().empty());
    EXPECT_EQ(aviso.text, kv::gDB().gCnn->errors()[0].description);
    EXPECT_EQ(aviso.text,
              QStringLiteral("El trigger TRG_ValidaFPEF existe solo en SQL Server: no se activa en "
                             "la base de datos de archivo."));
    EXPECT_TRUE(casilla("CobranzaPFSoloEfectivo")->isChecked()) << "the box keeps its new state";

    sentencias_.clear();
    casilla("CobranzaPFSoloEfectivo")->click();
    ASSERT_EQ(sentencias_.size(), 2);
    EXPECT_EQ(sentencias_[0], kCrear);
    EXPECT_EQ(sentencias_[1], settings::SentenciaActivarTriggerFPEF(base, false));
    ASSERT_EQ(ui_.messages().size(), 2);
    EXPECT_EQ(ui_.messages()[1].text,
              QStringLiteral("El trigger TRG_ValidaFPEF existe solo en SQL Server: no "
                             "se desactiva en la base de datos de archivo."));
    EXPECT_FALSE(casilla("CobranzaPFSoloEfectivo")->isChecked());
}

TEST_F(TriggerSoloEfectivo, SinErroresNoSeMuestraNada) {
    // A server that accepts both statements.
    testsupport::interceptarSentencias([this](ado::Connection& cn, const QString& sql, long*) {
        sentencias_ << sql;
        cn.errors().clear();
        return ado::RecordsetPtr();
    });
    casilla("CobranzaPFSoloEfectivo")->click();
    EXPECT_EQ(sentencias_.size(), 2);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A server where the trigger already exists: the creation fails, the switch succeeds, and the failed
// creation is not shown on its own.
TEST_F(TriggerSoloEfectivo, ConElTriggerExistenteSoloCambiaSuEstado) {
    testsupport::interceptarSentencias([this](ado::Connection& cn, const QString& sql, long*) {
        sentencias_ << sql;
        cn.errors().clear();
        if (sql.contains(QStringLiteral("CREATE TRIGGER"))) {
            const QString texto = QStringLiteral("There is already an object named 'TRG_ValidaFPEF'");
            cn.errors().append({ado::err::kSyntax, texto, {}, {}, 2714});
            throw ado::Error(ado::err::kSyntax, texto, {}, 2714);
        }
        return ado::RecordsetPtr();
    });
    for (const bool marcar : {true, false}) {
        SCOPED_TRACE(marcar);
        sentencias_.clear();
        casilla("CobranzaPFSoloEfectivo")->click();
        EXPECT_EQ(casilla("CobranzaPFSoloEfectivo")->isChecked(), marcar);
        ASSERT_EQ(sentencias_.size(), 2);
        EXPECT_EQ(sentencias_[1], settings::SentenciaActivarTriggerFPEF(kv::gDB().gDBName, marcar));
        EXPECT_TRUE(ui_.messages().isEmpty());
    }
    testsupport::interceptarSentencias({});
}

// Loading the form with the option stored as "SI" runs the creation and the enabling again on SQL
// Server; on the file database, where the trigger cannot exist, the load stays silent.
TEST_F(TriggerSoloEfectivo, CargarElFormularioConLaOpcionVuelveACrearElTrigger) {
    guardar("CobranzaPFSoloEfectivo", "SI", "VENTAS-FACTURACION");
    grabarSentencias();
    cargar();
    EXPECT_TRUE(casilla("CobranzaPFSoloEfectivo")->isChecked());
    for (const QString& sql : sentencias_) EXPECT_FALSE(sql.contains("TRG_ValidaFPEF")) << sql.toStdString();
    EXPECT_TRUE(ui_.messages().isEmpty());

    QStringList enviadas;
    testsupport::simularSqlServer([&enviadas](ado::Connection&, const QString& sql, long*) {
        if (sql.contains(QStringLiteral("TRG_ValidaFPEF"))) enviadas << sql;
        return std::make_shared<ado::Recordset>();
    });
    casilla("CobranzaPFSoloEfectivo")->setChecked(false);
    enviadas.clear();
    cargar();
    testsupport::simularSqlServer({});
    EXPECT_TRUE(casilla("CobranzaPFSoloEfectivo")->isChecked());
    EXPECT_EQ(enviadas,
              (QStringList{kCrear, settings::SentenciaActivarTriggerFPEF(kv::gDB().gDBName, true)}));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

} // namespace
