// Statement execution and recordsets on the demo database: results, the
// errors left for the caller and raised, a truncation as the failure it is, closing recordsets, and
// the statements that the later subsystems run through gDB.

#include "data/Globals.h"
#include "support/ProgramDb.h"
#include "support/ServidorDePrueba.h"

#include <tuple>

namespace {

class StatementTest : public testsupport::ProgramDb {
protected:
    StatementTest() : ProgramDb(Apertura::SoloLaBase) {}
    void SetUp() override { abrirComoInicio(); }

    // A statement that fails with the given native error, as a server reports it.
    void failNextStatementsWith(long nativeError) {
        // The lambda given to interceptarSentencias stands in for every statement run until
        // another is given; an empty one restores normal running, as later tests do. This one
        // clears the list, leaves exactly one entry with SQLSTATE "22001" and the given native
        // code, then throws ado::Error with that same code, so both the list and what is raised
        // can be checked.
        testsupport::interceptarSentencias(
            [=](ado::Connection& cn, const QString&, long*) -> ado::RecordsetPtr {
                cn.errors().clear();
                cn.errors().append({ado::err::kProvider, "String or binary data would be truncated.",
                                    "server", "22001", nativeError});
                throw ado::Error(ado::err::kProvider, "String or binary data would be truncated.", "server",
                                 nativeError);
            });
    }
};

TEST_F(StatementTest, RunsAndCountsRows) {
    kv::DB_Dll& db = kv::gDB();
    // affected starts at -1, so a call that never writes the count fails the check for 1.
    long affected = -1;
    db.EjecutaConsultaSQL("UPDATE TA_USUARIOS SET Grupo = 'X' WHERE NOMBRE = 'ADMIN'", &affected);
    EXPECT_EQ(affected, 1);
    // The recordset pointer is passed by address to receive the query's result. ASSERT_TRUE then
    // guards the dereference that follows.
    ado::RecordsetPtr rs = std::make_shared<ado::Recordset>();
    db.EjecutaConsultaSQL("SELECT Grupo FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'", nullptr, &rs);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->fields(0).toString(), "X");
    EXPECT_TRUE(db.gCnn->errors().empty());
}

TEST_F(StatementTest, AFailureStaysInTheErrorListAndShowsNothing) {
    // A missing table leaves exactly one entry, with code kMissingObject, and shows nothing to the
    // user.
    kv::gDB().EjecutaConsultaSQL("UPDATE NO_EXISTE SET A = 1");
    const ado::Errors& errors = kv::gDB().gCnn->errors();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0].nativeError, ado::native::kMissingObject);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A value too long for its column is a statement the server refused: whatever the statement and
// however many entries it left, the caller is told it failed and finds the entries to raise.
TEST_F(StatementTest, ATruncationIsAFailureTheCallerReads) {
    struct Case {
        QString sql;
        long nativeError;
    };
    // The second text opens a transaction, and the third carries a different native code with the
    // same truncation text. The answer must be false in all three.
    const Case cases[] = {
        {"UPDATE TA_USUARIOS SET Grupo = 'X'", ado::native::kTruncation},
        {"BEGIN TRANSACTION UPDATE TA_USUARIOS SET Grupo = 'X'", ado::native::kTruncation},
        {"UPDATE TA_USUARIOS SET Grupo = 'X'", ado::native::kMissingColumn},
    };
    for (const Case& c : cases) {
        failNextStatementsWith(c.nativeError);
        EXPECT_FALSE(kv::gDB().EjecutaConsultaSQL(c.sql)) << qPrintable(c.sql);
        ASSERT_EQ(kv::gDB().gCnn->errors().count(), 1) << qPrintable(c.sql);
        EXPECT_EQ(kv::gDB().gCnn->errors()[0].nativeError, c.nativeError);
        // A text that left the transaction depth above zero is rolled back with normal running
        // restored. It skips the raising check, so the next case starts at depth zero.
        if (kv::gDB().ProfundidadTransaccion() > 0) {
            // The level the text opened is closed again before the next case.
            testsupport::interceptarSentencias({});
            std::ignore = kv::gDB().EjecutaConsultaSQL("ROLLBACK TRANSACTION");
            continue;
        }
        try {
            // EjecutarOLanzar runs the same text and must throw an ado::Error carrying the entry's
            // native code. Reaching ADD_FAILURE means nothing was raised.
            kv::gDB().EjecutarOLanzar(c.sql);
            ADD_FAILURE() << "not raised: " << qPrintable(c.sql);
        } catch (const ado::Error& e) {
            EXPECT_EQ(e.nativeError(), c.nativeError);
        }
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// Entries a server leaves beside a statement that ran (its warnings, a truncation among them) are the
// caller's to read too.
TEST_F(StatementTest, WarningsOfAStatementThatRanAreReadToo) {
    for (int entries : {1, 2, 3}) {
        // Here the hook returns normally but appends one to three warning entries with class 0 and
        // SQLSTATE "01004". EjecutaConsultaSQL still answers false for every count and keeps
        // exactly that many entries. The list is cleared by hand because nothing else empties it
        // between rounds.
        testsupport::interceptarSentencias([=](ado::Connection& cn, const QString&, long*) {
            for (int i = 0; i < entries; ++i)
                cn.errors().append({0, "String or binary data would be truncated.", "server", "01004",
                                    ado::native::kTruncation});
            return ado::RecordsetPtr();
        });
        EXPECT_FALSE(kv::gDB().EjecutaConsultaSQL("UPDATE TA_USUARIOS SET Grupo = 'X'"));
        EXPECT_EQ(kv::gDB().gCnn->errors().count(), entries);
        kv::gDB().gCnn->errors().clear();
    }
    testsupport::interceptarSentencias({});
    // Once the real path is back and leaves no entries, the same update answers true.
    EXPECT_TRUE(kv::gDB().EjecutaConsultaSQL("UPDATE TA_USUARIOS SET Grupo = 'X'"));
}

// The file database refuses a value longer than its column as the server does, and the statement's
// answer and the raising helper both say so: the row is not written and no one is told otherwise.
TEST_F(StatementTest, AnOverlongValueOnTheFileDatabaseFailsTheStatement) {
    kv::DB_Dll& db = kv::gDB();
    // The sixteen-character Cuenta value is the overlong one. The final SELECT proves that neither
    // the plain call nor the raising one kept a row with Tipo 'GS'.
    const QString sql = "INSERT INTO V_TA_CUENTASCOMISION (Tipo,Cuenta,Descripcion) VALUES ('GS'," +
                        ado::quoteLiteral(QString(16, u'1')) + ",'X')";
    EXPECT_FALSE(db.EjecutaConsultaSQL(sql));
    ASSERT_FALSE(db.gCnn->errors().empty());
    EXPECT_EQ(db.gCnn->errors()[0].nativeError, ado::native::kTruncation);
    EXPECT_THROW(db.EjecutarOLanzar(sql), ado::Error);
    EXPECT_TRUE(columna("SELECT Cuenta FROM V_TA_CUENTASCOMISION WHERE Tipo = 'GS'").isEmpty());
}

TEST_F(StatementTest, ClosingRecordsets) {
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr none;
    // CierraRecordset accepts a null pointer, and later a recordset that is already closed,
    // without any message.
    db.CierraRecordset(none);

    ado::RecordsetPtr rs;
    db.AbrirRecordset("SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'", rs, nullptr, ado::adOpenKeyset,
                      ado::adLockOptimistic);
    ASSERT_EQ(rs->state(), ado::adStateOpen);
    // The edited field is never saved with update, so closing drops the change and the row keeps
    // ADMINISTRADORES.
    rs->fields("Grupo").setValue("CAMBIADO");
    db.CierraRecordset(rs);
    EXPECT_EQ(rs->state(), ado::adStateClosed);
    db.CierraRecordset(rs);
    EXPECT_EQ(columna("SELECT Grupo FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'"),
              QStringList{"ADMINISTRADORES"});
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(StatementTest, ARecordsetThatCannotOpenIsShownAndLeftClosed) {
    ado::RecordsetPtr rs;
    // The queued Abort answers the single abort/retry/ignore box, whose text names AbrirRecordset.
    // Afterwards rs is a non-null recordset left closed, so its state can be tested rather than a
    // null pointer.
    ui_.queueMessageAnswer(core::kAbort);
    kv::gDB().AbrirRecordset("SELECT * FROM NO_EXISTE", rs);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains("AbrirRecordset"));
    EXPECT_EQ(ui_.messages()[0].flags, ui::kAbortRetryIgnore | ui::kCritical);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->state(), ado::adStateClosed);
}

TEST_F(StatementTest, AGivenConnectionBecomesTheObjectsConnection) {
    auto other = std::make_shared<ado::Connection>();
    other->open(db_.connectionString());
    ado::RecordsetPtr rs;
    // Passing another open connection replaces gCnn on the shared object itself, so later calls in
    // this test run on `other`.
    kv::gDB().AbrirRecordset("SELECT NOMBRE FROM TA_USUARIOS", rs, other);
    EXPECT_EQ(kv::gDB().gCnn, other);
    EXPECT_FALSE(rs->eof());
}

TEST_F(StatementTest, ABareTableNameOpensTheWholeTableForWriting) {
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    // A bare table name opens the whole table. With adOpenDynamic and adLockOptimistic, addNew and
    // update write a row, and the recordCount read before the insert is the baseline for the +1
    // check.
    db.AbrirRecordset("MV_EJERCICIOS", rs, db.gCnn, ado::adOpenDynamic, ado::adLockOptimistic);
    ASSERT_EQ(rs->state(), ado::adStateOpen);
    const long before = rs->recordCount();
    rs->addNew();
    rs->fields("PERIODO").setValue(99);
    rs->fields("Descripcion").setValue("Ejercicio 99");
    rs->update();
    db.CierraRecordset(rs);
    EXPECT_EQ(columna("SELECT Descripcion FROM MV_EJERCICIOS WHERE PERIODO = 99"),
              QStringList{"Ejercicio 99"});
    EXPECT_EQ(columna("SELECT PERIODO FROM MV_EJERCICIOS").size(), before + 1);
}

TEST_F(StatementTest, TheCheckedVariantShowsWhatTheServerRefuses) {
    kv::DB_Dll& db = kv::gDB();
    QString sql = "UPDATE TA_USUARIOS SET Grupo = 'Y' WHERE NOMBRE = 'ADMIN'";
    // EjecutaConsultaRSQL is handed an lvalue QString. A missing table shows nothing, while an
    // ado::Error raised with kBofEof is shown once: its description as the text, the title "Aviso
    // al operador!!!" and the critical flag alone.
    db.EjecutaConsultaRSQL(sql);
    EXPECT_EQ(columna("SELECT Grupo FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'"), QStringList{"Y"});

    sql = "UPDATE NO_EXISTE SET A = 1";
    db.EjecutaConsultaRSQL(sql);
    EXPECT_TRUE(ui_.messages().isEmpty());

    testsupport::interceptarSentencias([](ado::Connection&, const QString&, long*) -> ado::RecordsetPtr {
        throw ado::Error(ado::err::kBofEof, "Either BOF or EOF is True.", "server");
    });
    db.EjecutaConsultaRSQL(sql);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, "Either BOF or EOF is True.");
    EXPECT_EQ(ui_.messages()[0].title, "Aviso al operador!!!");
    EXPECT_EQ(ui_.messages()[0].flags, ui::kCritical);
}

// Statements of the configuration store, the start-up sequence, the settings
// editor and the accounting rules, as they reach the data-access object.
TEST_F(StatementTest, StatementsOfTheLaterSubsystemsRunOnTheDemoDatabase) {
    kv::DB_Dll& db = kv::gDB();
    // Both settings are in force before any statement or query below runs. They stay set on the
    // shared object and the global for the rest of the test.
    db.gEsAdmin = false;
    kv::gSSConfidencialidad = true;
    const QString statements[] = {
        "INSERT into ta_configuracion (grupo,clave,valor) values('DATOS','PRUEBA','SI')",
        " UPDATE ta_configuracion SET VALOR ='' where clave='STOCK_GRUPO1_DEPOSITOS' ",
        "DELETE ta_configuracion where clave='STOCK_GRUPO1_DEPOSITOS' ",
        "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) "
        "VALUES('KOVO','D60','D6000',"
        "'Control de Mesas','Factura','SHELL:KV000MN.EXE',1)",
        "IF NOT EXISTS(SELECT CLAVE FROM TA_MENU WHERE CLAVE='D6000') INSERT INTO TA_MENU "
        "(MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) "
        "VALUES('KOVO','D60','D6000','Otra','Factura','',1)",
        "BEGIN TRANSACTION\r\nINSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES "
        "('ADMIN','KV000MN','D6000')"
        "\r\nCOMMIT TRANSACTION",
        "DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = 'ADMIN'",
        "Delete from Ta_Menu Where Titulo = 'D96'",
    };
    for (const QString& sql : statements) {
        // Each statement is judged by the error list, not by its return value, and the note
        // streams the first entry's description when there is one. The IF NOT EXISTS statement
        // must leave the earlier menu row alone, as the 'Control de Mesas' check confirms.
        db.EjecutaConsultaSQL(sql);
        EXPECT_TRUE(db.gCnn->errors().empty())
            << qPrintable(sql) << " "
            << qPrintable(db.gCnn->errors().empty() ? QString() : db.gCnn->errors()[0].description);
    }
    EXPECT_EQ(columna("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'PRUEBA'"), QStringList{"SI"});
    EXPECT_EQ(columna("SELECT NOMBRE FROM TA_MENU WHERE CLAVE = 'D6000'"), QStringList{"Control de Mesas"});
    EXPECT_EQ(columna("SELECT TAREA FROM TA_TAREAS WHERE TAREA = 'D6000'"), QStringList{"D6000"});

    struct Query {
        QString sql;
        bool rows;
    };
    const Query queries[] = {
        {"Select * from ta_usuarios  with(nolock)  where Nombre = 'ADMIN'", true},
        {"SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'nombre'", true},
        {"select iddeposito, descripcion from @admin_v_ta_deposito order by iddeposito", true},
        {"SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM @ADMIN_MV_ASIENTOS WHERE MES_OPERATIVO = 1",
         true},
        {"SELECT TOP 1 *  FROM MV_ASIENTOS WHERE TC = 'ZZ'", false},
        {"SELECT * FROM MV_EJERCICIOS  with(nolock)  WHERE PERIODO = 0", false},
        {"SELECT * FROM MA_CUENTAS WHERE Codigo = 'NO'", false},
        {"Select * from Ta_Menu Where Titulo = 'D60' AND Proceso <> '' Order By Clave", true},
        {"SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre FROM TA_TAREAS INNER "
         "JOIN "
         "TA_MENU ON TA_TAREAS.TAREA = TA_MENU.CLAVE WHERE TA_TAREAS.USUARIO = 'ADMIN'",
         true},
    };
    // `rows` says whether the query must return at least one row. Each recordset opens on gCnn,
    // must be open, and is closed before the next.
    for (const Query& q : queries) {
        ado::RecordsetPtr rs;
        db.AbrirRecordset(q.sql, rs, db.gCnn);
        ASSERT_EQ(rs->state(), ado::adStateOpen) << qPrintable(q.sql);
        EXPECT_EQ(!rs->eof(), q.rows) << qPrintable(q.sql);
        db.CierraRecordset(rs);
    }
    // The note lists the text of every message shown, for a failure here.
    EXPECT_TRUE(ui_.messages().isEmpty()) << qPrintable(textos().join("\n"));
}

} // namespace
