#pragma once

// The data-access object: the program's single gateway to its database.
// One object holds one connection with the values that built it; the
// program keeps two shared objects, gDB() for the suite's database and
// gDBEstadisticas() for the statistics database.
//
// Statements never raise and show nothing but the lost-connection question:
// EjecutaConsultaSQL answers whether the statement ran with nothing recorded,
// and its caller must read that answer (the compiler refuses one that drops
// it); the entries stay in gCnn->errors() for the caller to tell or raise
// (LanzarPrimerError, EjecutarOLanzar). Opening a recordset reports failures
// through the utility class's error box after the lost-connection policy has
// had its say.
//
// Every value that a lookup writes into a statement goes through
// ado::quoteLiteral() (quotes doubled), so a quote in a value never breaks or
// changes a statement.
//
// The class is spread over this folder; each file holds one part of it:
//   DB_Dll.cpp        the two shared objects, the connection string and opening a server or a file
//                     database (with the login prompt and the administrator it settles)
//   Statements.cpp    statements and recordsets: running, opening and closing them, the restricted
//                     objects and Oracle scripts, the lost-connection and locked-database questions
//   Transacciones.cpp transactions: their depth, the failed state, the owner's runner
//                     EjecutarTransaccion and, over it, kv::EjecutarEnTransaccion and the savepoint
//                     step of data/Transaccion.h
//   Recovery.cpp      errors and recovery: TratamientoErrores, AsegurarConexion and reconnecting
//   Lookups.cpp       lookups and maxima (ExisteEnTabla, DatosTabla, BuscaMaximo …) and the type tests
//   Schema.cpp        literals (SQLValue, FechaSQL), object names and the schema checks

#include "data/OracleDialect.h"
#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/qinw/QinWUtil.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

// What the login prompt of OpenServerADODB shows and hands back. The login
// form (start-up layer) installs a hook that shows itself with these values,
// copies its boxes back and sets Aceptar when the user confirmed.
struct LoginPrompt {
    QString TxtDbName;
    QString TxtServidor;
    QString TxtUserId;
    QString TxtUserPassword;
    int CboPlataformaDB = 0; // 0 = SQL Server, any higher index = Oracle
    bool Aceptar = false;
};
using LoginPromptHook = std::function<void(LoginPrompt&)>;
// Without a hook the prompt counts as refused.
void setLoginPromptHook(LoginPromptHook hook);

// The SQL login and password used for a database chosen in the login prompt.
// Workstation settings in "KV000mn.INI", section "LoginSQL", keys
// "Usuario_<database>" and "Password_<database>" (the password stored
// encoded as the INI's other passwords); both default to the database name.
QString sqlLoginFor(const QString& dbName);
QString sqlPasswordFor(const QString& dbName);

// The provider of an Oracle connection, as the login prompt's Oracle choice and a "#" server give it.
inline const QString kOracleProvider = QStringLiteral("OraOLEDB.Oracle.1");

// The table every database of the suite holds: a file database without it is neither opened for writing
// nor used.
inline const QString kTablaDeLaSuite = QStringLiteral("TA_CONFIGURACION");

// A value of a built connection string. Ordinary values are written as they are; one that holds ";" or a
// quote, or starts or ends with a blank, is enclosed in double quotes (inner ones doubled) so that it can
// never add or change an item of the string.
QString connectionValue(const QString& value);

// The connection text of an Oracle connection: the data source is the database's name.
QString oracleConnectionString(const QString& dataSource, const QString& user, const QString& password);

// Opens cn on the suite's database. A file database that is not the suite's is refused as it stands (its
// journal or log included), as the error the opening of the program's connection shows for it.
void openSuiteDatabase(ado::Connection& cn, const QString& connectionString, const QString& database);

// The text of the connection-error question (answered Yes to try again) for the first error of a failed
// opening towards server as SQL login user: SQL state, error number, description (secrets masked),
// native code and hints (on the file database they name the database's file).
QString connectionErrorText(const ado::ErrorItem& e, const QString& server, const QString& user,
                            const QString& database);

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- public state -------------------------------------------------------
    bool gOpenFlag = false;       // the connection is taken as open
    bool gIgnoraPassWord = false; // a local file database that asks for a password gets gUserPassWord
    std::shared_ptr<ado::Connection> gCnn; // the object's connection; made again when a caller drops it
    QString gProveedor;                    // "SQLOLEDB" or kOracleProvider
    QString gServidor;                     // a "#" anywhere marks an Oracle connection
    QString gDBName;                       // database name (Oracle: the data source)
    QString gUsuario;                      // SQL login
    bool gEsAdmin = false;                 // the application user is an administrator
    QString gUserPassWord;                 // SQL password
    QString gConnString;                   // string of the last opening; reconnection reuses it
    QString gExtended;                     // appended to a built SQL Server string
    QString gLogErr;                       // full path of the error log; empty = program folder

    // ---- lookups and maxima ---------------------------------------------------
    // Tipo absent (invalid QVariant) or any code but 7: the maximum as a double
    // (0 for a Null maximum); 7: the raw value. Invalid QVariant when no row.
    // A blank Condicion adds no WHERE. A failing statement throws ado::Error.
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = {},
                         const QString& Condicion = {});
    QVariant BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = {},
                         const QString& Condicion = {});
    QVariant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = 8,
                               const QString& Condicion = {});

    // Data-type codes: 8 text, 7 date (a ready literal), 3/4/5 numbers, anything
    // else: the value written unchanged. LRCS, when given, is opened on the row
    // found and left open for the caller: read-only, or with the cursor and lock
    // types it already carries when SoloLectura is false. Failures are asked about here
    // (lost connection: reconnect, then "AVISO AL OPERADOR"; others: Abort,
    // Retry, Ignore); Abort gives false.
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = "Codigo",
                       ado::RecordsetPtr* LRCS = nullptr, const QVariant& Tipodato = 8,
                       const QString& Condicion = {}, bool SoloLectura = true);
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo = "Codigo",
                         ado::RecordsetPtr* LRCS = nullptr, const QVariant& Tipodato = 8,
                         const QString& Condicion = {}, bool SoloLectura = false);
    // The text of column CampoDevuelto of the first matching row; an empty
    // text when no row matches, the column is Null, or the query failed and
    // its error box was answered; an invalid QVariant when the connection is
    // not open. IgnoraError: a failure reading the row gives an empty text
    // without a message.
    QVariant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                        const QString& Campo = "Codigo", const QVariant& Tipodato = 8,
                        const QString& Condicion = {}, bool UsaTrim = true, bool IgnoraError = false);

    // ADO field-type classes.
    bool adodate(const QVariant& Qtype) const;
    QString ADOComilla(const QVariant& Qtype) const; // "'" for dates and texts, else empty
    bool ADOText(const QVariant& Qtype) const;
    bool ADONumeric(const QVariant& Qtype) const;
    bool ADOCurrency(const QVariant& Qtype) const;
    bool ADOBoolean(const QVariant& Qtype) const;

    // ---- connection opening -----------------------------------------------------
    // Opens gCnn; the caller reads gOpenFlag (false after every failure that is
    // not recovered). PideParametrosSQL shows the login prompt (see
    // setLoginPromptHook) and builds the string from its values.
    void OpenServerADODB(bool PideParametrosSQL = false, int lCursor = 3, const QString& ConnString = {},
                         bool ValidaAdmin = true, bool MuestraError = true);
    void OpenLocalADODB(const QString& ConnString = {}, const QString& CadenaID = "User Id",
                        const QString& CadenaPWD = "Password");
    QString pJETOLEDB40() const { return QStringLiteral("Microsoft.Jet.OLEDB.4.0"); }
    QString pJETOLEDB35() const { return QStringLiteral("Microsoft.Jet.OLEDB.3.51"); }
    QString pSQLOLEDB() const { return QStringLiteral("SQLOLEDB"); }

    // ---- statements and recordsets ----------------------------------------------
    // The statement is handed back filtered and rewritten. LRCS, when given,
    // receives the recordset the statement returns. True when the statement
    // ran and the database recorded nothing for it; false when it failed or
    // did not run, its errors left in gCnn->errors() for the caller. Every
    // error the database records is one: a value too long for its column
    // (8152) means the server refused the whole statement, and is no warning
    // to clear.
    [[nodiscard]] bool EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                                          ado::RecordsetPtr* LRCS = nullptr);
    [[nodiscard]] bool EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected = nullptr,
                                          ado::RecordsetPtr* LRCS = nullptr);
    // For the owners of a transaction, whose body must stop at the first failure: EjecutaConsultaSQL
    // records a failed statement in Errors without raising, so the first recorded error is raised here
    // as the program's error (error -1 with porDefecto when there is no connection or no entry).
    [[noreturn]] void LanzarPrimerError(const QString& porDefecto) const;
    // Runs the statement and raises the first error it recorded (LanzarPrimerError with the statement).
    void EjecutarOLanzar(const QString& SentenciaSQL);
    // Variant with a connection check first and an error box; no reconnection.
    // No part of the program calls it.
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected = nullptr,
                             ado::RecordsetPtr* LRCS = nullptr);

    // LRCS is closed when open (created when null) and opened on the rewritten
    // statement, client-side; a bare table name opens the whole table.
    // Conexionactiva, when given, becomes gCnn. A failure goes to the
    // lost-connection policy, then to the error box ("AbrirRecordset"); when the
    // operator leaves, the caller's recordset is closed.
    void AbrirRecordset(QString& SentenciaSQL, ado::RecordsetPtr& LRCS,
                        std::shared_ptr<ado::Connection> Conexionactiva = nullptr,
                        int CursorType = ado::adOpenForwardOnly, int LockType = ado::adLockReadOnly,
                        long Options = -1, bool ConvOracle = true);
    void AbrirRecordset(const QString& SentenciaSQL, ado::RecordsetPtr& LRCS,
                        std::shared_ptr<ado::Connection> Conexionactiva = nullptr,
                        int CursorType = ado::adOpenForwardOnly, int LockType = ado::adLockReadOnly,
                        long Options = -1, bool ConvOracle = true);
    // Closes when open; a pending edit is cancelled first. Null is fine.
    void CierraRecordset(ado::RecordsetPtr& LrcsTemp);
    // The failure that left closed the recordset of the last AbrirRecordset, when the database refused
    // it with the link up (the operator has answered its box, unless refusals are kept quiet); none
    // after an open that succeeded.
    const std::optional<ado::Error>& RechazoApertura() const { return rechazoApertura_; }
    // The refusal of the administrator check of the last OpenServerADODB, kept quiet there: the start-up's
    // load names it with whatever else it could not read (gEsAdmin is then false). None when it was read.
    const std::optional<ado::Error>& RechazoAdministrador() const { return rechazoAdministrador_; }
    // The operator's answer to that refusal's box (core::kAbort when it was kept quiet).
    int RespuestaRechazo() const { return respuestaRechazo_; }
    // Throws when the recordset is not open: the refusal that left it closed, so that the operator
    // reads the cause and not its consequence, else the closed-object error (3704).
    void ExigirAbierto(const ado::RecordsetPtr& rs) const;
    // While one lives, AbrirRecordset shows no box for a statement the database refuses with the link
    // up: the recordset is left closed and the refusal kept in RechazoApertura, for a load that reads
    // many rows and says once what it could not read. A lost connection is recovered as always.
    // Lookups (ExisteEnTabla and the like) are kept quiet the same way. Rechazo() is the first refusal
    // kept quiet while this one lived; an outer one sees it too.
    class RechazosCallados {
    public:
        explicit RechazosCallados(DB_Dll& db) : db_(db), exterior_(std::exchange(db.rechazoCallado_, {})) {
            ++db_.rechazosCallados_;
        }
        ~RechazosCallados() {
            --db_.rechazosCallados_;
            if (exterior_) db_.rechazoCallado_ = exterior_;
        }
        RechazosCallados(const RechazosCallados&) = delete;
        RechazosCallados& operator=(const RechazosCallados&) = delete;
        const std::optional<ado::Error>& Rechazo() const { return db_.rechazoCallado_; }
        // How many refusals were kept quiet so far, and the last of them: what a step refused in its own
        // reads, compared before and after it.
        int Callados() const { return db_.rechazosCalladosVistos_; }
        const std::optional<ado::Error>& Ultimo() const { return db_.ultimoRechazoCallado_; }

    private:
        DB_Dll& db_;
        std::optional<ado::Error> exterior_;
    };
    // True while a RechazosCallados lives.
    bool CallandoRechazos() const { return rechazosCallados_ > 0; }

    // Does nothing; every argument comes back unchanged.
    void QConsulta(const QString& TB, double& Rsp, const QString& Cl1, const QString& Cl2,
                   const QString& CmpDisplay = "Codigo", const QVariant& SQLWHERE = {});

    // ---- restricted objects and Oracle --------------------------------------------
    QString SS_TSinonimos(const QString& sql) const;
    QString ORACLE_Dicc(const QString& valor) const;

    // ---- literals, names and schema -----------------------------------------------
    // Tipo "'": quoted text (ado::quoteLiteral); "@": a number with "." (a
    // value that ado::valueKind calls a number is rounded to four decimals,
    // anything else is read as an amount text); other: the value bare. A Null
    // value gives NULL ("@": 0).
    QString SQLValue(const QVariant& valor, const QString& Tipo = "'") const;
    QString SQLValue2(const QVariant& valor, const QString& Tipo = "'") const;
    // A date text as the quoted literal of the form this object's connection stores
    // (qinw::QinWUtil::FechaSQL): the file database's stored text on the file database, ISO 8601
    // on a server. "NULL" when the text is not a date.
    QString FechaSQL(const QString& texto) const;
    QString stSTF(QString& rsName, int rnPart) const;
    QString AddBrackets(const QString& rObjName) const;
    QString StripConnect(const QString& rsTblName) const;
    QString StripBrackets(const QString& rsObjName) const;
    QString StripOwner(QString& rsTblName) const;
    QString StripFileName(const QString& rsFileName) const;
    // ValorDefault absent (invalid QVariant): no default constraint.
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const QVariant& ValorDefault = {});
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar = true, const QString& Tipo = {},
                    bool PermiteNulos = false, const QVariant& ValorDefault = {});

    // ---- errors and recovery ---------------------------------------------------------
    // Shows the error (default buttons 18: Abort, Retry, Ignore, critical),
    // appends a line to the layer's log and returns the answer; 0 for error 0.
    int TratamientoErrores(const core::AppError& CodErr, int Botones = 18, const QString& Rutina = {});
    // The error log's file name (gLogErr); a value written is taken as text.
    QString ArchivoErrores() const { return gLogErr; }
    void setArchivoErrores(const QVariant& archivo) { gLogErr = archivo.toString(); }
    bool AsegurarConexion();
    // True when the error says the connection is gone (the link, or the database behind it).
    static bool isLostConnection(const core::AppError& error);
    // The error as it was raised, the database's state and native number kept: what a refusal is stored as.
    static ado::Error entero(const core::AppError& error);
    // isLostConnection, except that "the object is closed" and "the connection cannot be used" count
    // only while the link itself is down (after a refused read they are its follow-up, not a loss), and
    // so does the provider's bare number without the database's state (also its generic failure).
    bool linkLost(const core::AppError& error) const;
    // Closes and opens the connection again. A transaction open on it fails
    // as a whole (see the transactions below): reopening never lets the rest
    // of a transaction run in autocommit.
    bool ReintentaConectar();

    // ---- transactions ------------------------------------------------------------------
    // The data layer counts the transactions that statement texts open and
    // close ("BEGIN TRAN[SACTION]", "COMMIT", "ROLLBACK"), with SQL Server's
    // rules: a nested BEGIN only deepens the count, a COMMIT closes one level,
    // a ROLLBACK all of them. Failed statements inside keep SQL Server's
    // semantics (recorded in Errors, the batch goes on); the owner decides.
    //
    // A transaction fails as a whole when the connection is lost while it is
    // open (the connection is closed, which rolls it back; there is no silent
    // reconnection) or when an inner level rolls back while an outer one is
    // open. From then on, until its owners have closed their levels, every
    // statement, recordset and lookup is refused with SQL Server's error 3930
    // in Errors and nothing is sent; a ROLLBACK text is taken without a
    // word, a COMMIT is refused, and either closes its owner's level. So
    // nothing of it runs in autocommit. A lost link is opened again at once
    // for what comes after the transaction.
    enum class FinTransaccion {
        Hecha,     // the body ran to its end on one connection (its own rules decided commit or rollback)
        Abandonada // the connection was lost, nothing was written, and the operator chose to leave
    };
    // Runs the body of the owner of a transaction (the body opens and closes
    // it with a kv::Transaccion of data/Transaccion.h). Owners call it through
    // kv::EjecutarEnTransaccion, which opens, commits and reports. When the connection is lost inside,
    // the operator is asked (Yes: reconnect and run the whole body again; No:
    // leave with nothing written). Nested inside another owner's body, it
    // runs the body once and leaves the question to the outermost owner.
    // Errors the body throws that are not a lost connection go to the caller,
    // after any level the body left open is rolled back; the outermost owner's
    // error then ends with NadaGrabado(), so that the one message its owner
    // shows says that nothing of the save was stored. A statement or read
    // the database refuses is no lost connection: inside the body a refused
    // read is not asked about but thrown (naming the routine and the
    // database's reason), so the body stops at it and runs once.
    FinTransaccion EjecutarTransaccion(const QString& rutina, const std::function<void()>& cuerpo);
    int ProfundidadTransaccion() const { return profundidad_; }
    // An owner's body is running with its transaction open: a refused read there stops the body.
    bool EnCuerpoDeTransaccion() const { return propietarios_ > 0 && profundidad_ > 0; }
    bool TransaccionFallida() const { return fallida_; }
    // A read inside an owner's body that meets its transaction failed (by this read or before it) stops
    // the body there, as a refused read does: it raises the failure, a lost link as a lost link (whoever
    // catches it on the way tells it by the error alone), else SQL Server's error 3930. Nothing outside an
    // owner's body or with the transaction whole. Every read of this object ends with it.
    void LanzarSiTransaccionFallida() const;

private:
    // Answer of the lost-connection policy to its caller.
    enum class Perdida { NoManejada = 0, Reconectada = 1, Terminar = 2 };

    ado::Connection& cnn();
    bool isOracleConnection() const;

    void promptLogin();
    void buildConnectionString();
    void settleAdministrator(bool ValidaAdmin, bool MuestraError);
    bool askLocalFile();

    QString filterStatement(const QString& sql) const;
    // What the Oracle date rule asks of gCnn's columns, read from its schema once per table.
    oracle::ColumnKinds oracleColumnKinds() const;
    mutable std::shared_ptr<oracle::SchemaColumnKinds> oracleColumns_;
    mutable std::weak_ptr<ado::Connection> oracleColumnsOf_;
    void runStatement(const QString& sql, long* RecordsAffected, ado::RecordsetPtr* LRCS);
    void EjecutaScriptOracle(QString& SentenciaSQL, long& RecordsAffected);
    bool askLostConnection() const;
    bool askLockedDatabase(const QString& description) const;

    bool existeEnTabla(const QString& sql, ado::Connection& cn, ado::RecordsetPtr* LRCS, bool SoloLectura,
                       bool translate);
    bool lookupLostConnection(ado::Connection& ran, int& contador, bool datosTabla);
    int lookupError(const core::AppError& e, ado::Connection& ran, int& contador, bool datosTabla);
    int schemaError(const core::AppError& e, int& contador);
    QVariant aggregate(const QString& sql, const QString& column, bool raw, bool* startsWithZero);

    Perdida ManejaPerdidaConexion(const core::AppError& error, int& contador, const QString& rutina);
    bool ReconectarConDialogo(int intentos, const QString& rutina);

    enum class Tx { Begin, Commit, Rollback };
    // The transaction statements of a text, in order, outside literals and comments.
    static std::vector<Tx> transactionVerbs(const QString& sql);
    void applyTransactionVerbs(const std::vector<Tx>& verbs);
    // lost: the connection was lost (it is closed here). ownersStillOpen: the
    // levels whose owners have yet to close them.
    void failTransaction(bool lost, int ownersStillOpen);
    // True when the transaction has failed: the text was refused or taken, and is not to be sent.
    bool refuseInFailedTransaction(const std::vector<Tx>& verbs);
    void endFailedTransaction();
    // For the recovery of a recordset or lookup: true when the failure belongs
    // to a transaction (now failed), which its owner settles; nothing is asked here.
    bool lossInTransaction(const core::AppError& error);
    bool askTransactionLost(const QString& rutina) const;
    // The error that ended an owner's body with nothing committed, raised again with the database's
    // reason followed by the words that nothing of it was stored (NadaGrabado); its number, state and
    // native number stay as the database gave them.
    [[noreturn]] static void lanzarSinGrabar(const core::AppError& error);
    // Inside an owner's open transaction a read the database refuses is not asked about: it is kept here
    // (true) and raised by lanzarRechazo once the read's steps have left, so that the owner's body stops
    // at it and the owner tells it once.
    bool rechazoEnPropietario(const core::AppError& error, const ado::Connection& ran);
    void lanzarRechazo();
    void closeOwnerLevels();

    qinw::QinWUtil util_;
    int contadorAbrirRecordset_ = 0;
    int contadorAsegurarConexion_ = 0;
    bool preguntaEnPantalla_ = false;
    int profundidad_ = 0;                   // open transaction levels on the connection
    bool fallida_ = false;                  // the transaction failed as a whole; its owners have yet to close
    int profundidadFallida_ = 0;            // levels of the failed transaction not closed yet
    bool fallidaPorPerdida_ = false;        // the failed transaction was lost with its link
    int propietarios_ = 0;                  // owners' bodies running (EjecutarTransaccion)
    int perdidas_ = 0;                      // transactions failed by a lost connection, ever
    QString rutinaPropietario_;             // what the outermost owner's body is doing, for its refusals
    std::optional<ado::ErrorItem> rechazo_; // a read refused inside an owner's body, still to be raised
    // Refusals are kept whole, as the database gave them: thrown again later, a copy cut to core::AppError
    // would have lost the state and native number that tell a refusal from a lost link.
    std::optional<ado::Error> rechazoApertura_;
    std::optional<ado::Error> rechazoAdministrador_;
    int respuestaRechazo_ = 0;
    int rechazosCallados_ = 0;
    std::optional<ado::Error> rechazoCallado_;       // the first refusal kept quiet (RechazosCallados)
    std::optional<ado::Error> ultimoRechazoCallado_; // the last one
    int rechazosCalladosVistos_ = 0;
};

// The words that end every failure of a transaction's owner, refused or lost: nothing of it was stored.
QString NadaGrabado();

// The shared objects, created on first use and kept until the program ends.
DB_Dll& gDB();
DB_Dll& gDBEstadisticas();
// Tests: drop both shared objects so the next use creates fresh ones.
void resetSharedObjects();

} // namespace kv
