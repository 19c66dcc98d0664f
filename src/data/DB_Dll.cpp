/*
 * Opens the connection of a data-access object and holds the two shared objects behind gDB() and
 * gDBEstadisticas(). OpenServerADODB builds a SQL Server or Oracle connection string from the
 * object's fields, or shows the login prompt through the installed hook and builds it from the
 * answer. It then opens the connection, refuses a database without the suite's settings table, and
 * settles gEsAdmin from TA_USUARIOS. Failures go to a yes/no question that can prompt again and
 * retry. OpenLocalADODB opens a file database instead, asking for the file or its password until
 * it opens or the operator leaves.
 */
#include "data/DB_Dll.h"

#include "data/EntradaRetenida.h"

#include "data/Globals.h"
#include "data/NombresIniPuesto.h"
#include "data/SqlText.h"
#include "platform/ado/TransactionHold.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWIni.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/Interaction.h"

namespace kv {

using sqltext::containsCI;

namespace {

// Empty until setLoginPromptHook installs one; with no hook promptLogin leaves Aceptar false, so
// the prompt counts as refused.
LoginPromptHook& loginPromptHook() {
    static LoginPromptHook hook;
    return hook;
}

// Slot 0 holds gDB() and slot 1 holds gDBEstadisticas(); which must be 0 or 1.
std::unique_ptr<DB_Dll>& sharedObject(int which) {
    static std::unique_ptr<DB_Dll> objects[2];
    return objects[which];
}

// The file database has no server instance and no SQL login: its hints name the file.
QString serverHints(const QString& server, const QString& user) {
    // Hint 2 suggests adding an instance to the server name, and hint 3 names the SQL login that
    // may be missing.
    return QStringLiteral(
               "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la "
               "instancia, por ejemplo : ") +
           server + QStringLiteral("\\KOVOQIN") + core::kCrLf +
           QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + user +
           QStringLiteral(" existe") + core::kCrLf;
}

QString fileHints(const QString& database) {
    return QStringLiteral(
               "2. Verifique la ruta del archivo: una ruta relativa se toma desde la carpeta del "
               "programa") +
           core::kCrLf + QStringLiteral("3. Verifique que el archivo de base de datos ") + database +
           QStringLiteral(" exista y que el usuario pueda leerlo y escribirlo") + core::kCrLf;
}

// A database without the settings table is not one of the suite's: everything the program does reads
// that table, so it is refused once here, with the opening's own question, instead of failing at every
// setting.
[[noreturn]] void refuseNotSuite(ado::Connection& cn, const QString& database) {
    const QString text = QStringLiteral(
                             "La base de datos \"%1\" no es una base de datos del sistema: no tiene "
                             "la tabla de configuración TA_CONFIGURACION. Elija la base de datos "
                             "de la empresa.")
                             .arg(database);
    // The close is attempted and its failure ignored, so the refusal below is always the error
    // that leaves.
    core::runIgnoringFailure([&] {
        if (cn.state() == ado::adStateOpen) cn.close();
    });
    // Errors is left with this one entry, so a caller that reads errors[0] (connectionErrorText)
    // shows this refusal, not whatever the provider recorded.
    cn.errors().clear();
    cn.errors().append(
        {ado::err::kProvider, text, kExecutableName, QStringLiteral("42S02"), ado::native::kMissingObject});
    // The thrown error carries the same number, state and native code, so callers that test
    // nativeError see a missing object.
    throw ado::Error(ado::err::kProvider, text, kExecutableName, ado::native::kMissingObject,
                     QStringLiteral("42S02"));
}

// A server's database is checked once open (opening wrote nothing to it); a file database was checked
// by its opening, before anything could write to the file, its journal or its log.
void requireSuiteDatabase(ado::Connection& cn) {
    if (cn.isFileDatabase()) return;
    // Every table name is trimmed and compared with sameText; the first match accepts the
    // database.
    for (const QString& name : cn.tables())
        if (core::sameText(name.trimmed(), kTablaDeLaSuite)) return;
    refuseNotSuite(cn, cn.defaultDatabase());
}

} // namespace

void openSuiteDatabase(ado::Connection& cn, const QString& connectionString, const QString& database) {
    // Set before opening, so the connection can check a file database during its own opening.
    cn.setRequiredTable(kTablaDeLaSuite);
    try {
        cn.open(connectionString);
    } catch (const ado::Error& e) {
        // Opening runs no statement: an object missing there is the required table.
        if (e.nativeError() == ado::native::kMissingObject) refuseNotSuite(cn, database);
        // Any other opening failure goes on unchanged.
        throw;
    }
}

QString connectionValue(const QString& value) {
    // Examples: abc stays abc; a;b becomes "a;b"; x"y becomes "x""y"; a value with a leading blank
    // is enclosed as well. A single quote only triggers the enclosing, it is not doubled.
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) &&
                       !value.contains(QLatin1Char('\'')) && value.trimmed() == value;
    if (plain) return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString oracleConnectionString(const QString& dataSource, const QString& user, const QString& password) {
    return QStringLiteral("Provider=%1;Data Source=%2;User Id=%3;Password=%4;")
        .arg(kOracleProvider, connectionValue(dataSource), connectionValue(user), connectionValue(password));
}

QString connectionErrorText(const ado::ErrorItem& e, const QString& server, const QString& user,
                            const QString& database) {
    // Fields are separated by a bare carriage return, sections by CRLF.
    const QString cr = QStringLiteral("\r");
    return QStringLiteral(" Estado de Sql: ") + e.sqlState + cr + QStringLiteral("Numero de Error: ") +
           QString::number(e.number) + cr + QStringLiteral("Descripcion: ") +
           ado::maskSecrets(e.description) + cr + QStringLiteral("Codigo Nativo: ") +
           QString::number(e.nativeError) + cr + core::kCrLf + QStringLiteral("Nombre de Proceso: ") +
           kExecutableName + cr + core::kCrLf + core::kCrLf +
           QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + core::kCrLf +
           (core::sameText(server.trimmed(), QStringLiteral("sqlite")) ? fileHints(database)
                                                                       : serverHints(server, user)) +
           core::kCrLf + core::kCrLf + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
}

void setLoginPromptHook(LoginPromptHook hook) { loginPromptHook() = std::move(hook); }

QString sqlLoginFor(const QString& dbName) {
    // The key is the prefix followed by the database name; when the key is absent the login is the
    // database name itself.
    return qinw::iniFile().LeerClaveIni(kArchivoIniPuesto, kSeccionLogin, kPrefijoUsuarioSql + dbName,
                                        dbName);
}

QString sqlPasswordFor(const QString& dbName) {
    const QString stored = qinw::iniFile().LeerClaveIni(kArchivoIniPuesto, kSeccionLogin,
                                                        kPrefijoPasswordSql + dbName, QString());
    // An absent or empty entry gives the database name; otherwise the stored text is decoded with
    // Desencriptar.
    return stored.isEmpty() ? dbName : qinw::QinWUtil().Desencriptar(stored);
}

DB_Dll& gDB() {
    std::unique_ptr<DB_Dll>& object = sharedObject(0);
    // Created on first call; after resetSharedObjects the next call creates a fresh object.
    if (!object) object = std::make_unique<DB_Dll>();
    return *object;
}

DB_Dll& gDBEstadisticas() {
    std::unique_ptr<DB_Dll>& object = sharedObject(1);
    if (!object) object = std::make_unique<DB_Dll>();
    return *object;
}

void resetSharedObjects() {
    sharedObject(0).reset();
    sharedObject(1).reset();
}

DB_Dll::DB_Dll() : gCnn(std::make_shared<ado::Connection>()) {
    // A transaction that a caller begins on a connection directly holds the input as this object's do.
    ado::setTransactionHold([] { return std::make_shared<ui::InputHold>(); });
}

DB_Dll::~DB_Dll() { RetenerEntrada(*this, false); }

ado::Connection& DB_Dll::cnn() {
    // gCnn is public and callers may drop it; a new, unopened connection takes its place.
    if (!gCnn) gCnn = std::make_shared<ado::Connection>();
    return *gCnn;
}

// A null gCnn counts as not Oracle.
bool DB_Dll::isOracleConnection() const { return gCnn && gCnn->isOracle(); }

// ---- connection opening -------------------------------------------------------

void DB_Dll::buildConnectionString() {
    // A '#' in the server selects the Oracle form, with gDBName as data source; neither the
    // timeout nor gExtended is added.
    if (gServidor.contains(QLatin1Char('#'))) {
        gConnString = oracleConnectionString(gDBName, gUsuario, gUserPassWord);
        return;
    }
    QString s = QStringLiteral("PROVIDER=%1;Server=%2;Database =%3;UId=%4;Pwd=%5;")
                    .arg(pSQLOLEDB(), connectionValue(gServidor), connectionValue(gDBName),
                         connectionValue(gUsuario), connectionValue(gUserPassWord));
    // A default of five seconds is added only when the string has no timeout item, and it goes
    // before gExtended.
    if (!containsCI(s, QStringLiteral("Connect Timeout="))) s += QStringLiteral("Connect Timeout=5;");
    gConnString = s + gExtended;
}

void DB_Dll::promptLogin() {
    LoginPrompt prompt;
    prompt.TxtDbName = gDBName;
    prompt.TxtServidor = gServidor;
    // The box is seeded with the application user's login and password, but neither is read back.
    prompt.TxtUserId = gUsuarioLogeado;
    prompt.TxtUserPassword = gPassword;
    prompt.CboPlataformaDB = 0;
    if (loginPromptHook()) loginPromptHook()(prompt);
    if (!prompt.Aceptar) {
        gOpenFlag = false;
        return;
    }
    gOpenFlag = true;
    gDBName = prompt.TxtDbName;
    gServidor = prompt.TxtServidor;
    // The SQL login and password come from the workstation INI for the chosen database, not from
    // the prompt's boxes.
    gUsuario = sqlLoginFor(gDBName);
    gUserPassWord = sqlPasswordFor(gDBName);
    if (prompt.CboPlataformaDB > 0) {
        gProveedor = kOracleProvider;
        // The '#' is added once: for example, srv becomes #srv, so buildConnectionString then
        // takes the Oracle form.
        if (!gServidor.contains(QLatin1Char('#'))) gServidor = QLatin1Char('#') + gServidor;
    } else {
        gProveedor = gDB().pSQLOLEDB();
    }
}

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, int lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError) {
    // Limits the already-open recovery to one close and retry per call.
    bool closedOnce = false;
    gOpenFlag = true;
    if (gProveedor.isEmpty()) gProveedor = pSQLOLEDB();
    // A given ConnString is used as it is, unless the login prompt below replaces it with a built
    // one.
    if (ConnString.trimmed().isEmpty())
        buildConnectionString();
    else
        gConnString = ConnString;
    if (PideParametrosSQL) {
        promptLogin();
        if (!gOpenFlag) return;
        buildConnectionString();
    }

    // The stage advances only on success, so an iteration after a failure repeats the step that
    // threw.
    enum Stage { Open, Admin, Done } stage = Open;
    while (stage != Done) {
        try {
            if (stage == Open) {
                // A three-second opening timeout, and the cursor location from lCursor (3 by
                // default), are set before each open attempt.
                cnn().setConnectionTimeout(3);
                cnn().setCursorLocation(lCursor);
                // Only an opening that faces the operator is refused: the statistics database has its own.
                if (MuestraError) {
                    openSuiteDatabase(cnn(), gConnString, gDBName);
                } else {
                    cnn().setRequiredTable({});
                    cnn().open(gConnString);
                }
                // A link that drops right after opening is opened once more, as any statement's would be.
                if (MuestraError && !isOracleConnection()) {
                    try {
                        requireSuiteDatabase(cnn());
                    } catch (const core::AppError& e) {
                        // Only a lost link is retried, once, through ReintentaConectar; a second
                        // failure goes to the outer handler.
                        if (!isLostConnection(e) || !ReintentaConectar()) throw;
                        requireSuiteDatabase(cnn());
                    }
                }
                stage = Admin;
            }
            if (stage == Admin) {
                settleAdministrator(ValidaAdmin, MuestraError);
                stage = Done;
            }
        } catch (const core::AppError& e) {
            // An already-open connection is closed once, ignoring any failure of the close, and
            // the same stage runs again.
            if (e.number() == ado::err::kAlreadyOpen && !closedOnce) {
                closedOnce = true;
                core::runIgnoringFailure([&] { cnn().close(); });
                continue;
            }
            // Without error display every other failure only clears gOpenFlag.
            if (!MuestraError) {
                gOpenFlag = false;
                return;
            }
            ado::Errors& errors = cnn().errors();
            // With no recorded entry there is nothing for the detailed question, so only the
            // masked description is shown.
            if (errors.empty()) {
                ui::interaction().messageBox(ado::maskSecrets(e.description()), ui::kOkOnly,
                                             ui::defaultTitle());
                gOpenFlag = false;
                return;
            }
            const int answer = ui::interaction().messageBox(
                connectionErrorText(errors[0], gServidor, gUsuario, gDBName), ui::kYesNo | ui::kCritical,
                QStringLiteral(" Error de Conexion a Base de Datos"));
            if (answer != core::kYes) {
                gOpenFlag = false;
                return;
            }
            // Yes clears the entries, prompts again and rebuilds the string; a refused prompt ends
            // the call with gOpenFlag false.
            errors.clear();
            promptLogin();
            if (!gOpenFlag) return;
            buildConnectionString();
        }
    }
}

void DB_Dll::settleAdministrator(bool ValidaAdmin, bool MuestraError) {
    // A refusal from an earlier opening never survives into this one.
    rechazoAdministrador_.reset();
    if (!ValidaAdmin) {
        gEsAdmin = true;
        return;
    }
    // A blank name or a database without TA_USUARIOS leaves gEsAdmin as it was.
    if (gDBName.trimmed().isEmpty()) return;
    cnn().setDefaultDatabase(gDBName);
    if (!gDB().ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) return;
    // Openings that show no errors treat the user as administrator.
    if (!MuestraError) {
        gEsAdmin = true;
        return;
    }
    QVariant administrador;
    {
        // Read as part of the start-up's load, which says once what it could not read.
        const RechazosCallados callados(*this);
        // Reads column Administrador of the row whose nombre is the logged user, as text, trimmed,
        // and with read errors ignored.
        administrador =
            DatosTabla(QStringLiteral("ta_usuarios"), gUsuarioLogeado, QStringLiteral("Administrador"),
                       QStringLiteral("nombre"), 8, QString(), true, false);
        rechazoAdministrador_ = callados.Rechazo();
    }
    // Only a value that reads as exactly 1 makes the user an administrator.
    gEsAdmin = sqltext::val(administrador.toString()) == 1.0;
}

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD) {
    QString passwordItem;
    for (;;) {
        // With no file name, the file is asked first; a cancelled dialog ends the call without
        // opening.
        if (gDBName.trimmed().isEmpty() && !askLocalFile()) return;
        const QString s = ConnString.isEmpty() ? QStringLiteral("PROVIDER=%1;Data Source =%2;%3=%4;%5=%6;")
                                                         .arg(gProveedor, connectionValue(gDBName), CadenaID,
                                                              connectionValue(gUsuario), CadenaPWD,
                                                              connectionValue(gUserPassWord)) +
                                                     gExtended + passwordItem
                                               : ConnString + passwordItem;
        try {
            cnn().open(s);
            // gConnString changes only when an opening succeeds.
            gConnString = s;
            return;
        } catch (const core::AppError& e) {
            const ado::Errors& errors = cnn().errors();
            const QString state = errors.empty() ? QString() : errors[0].sqlState.trimmed();
            // These three states make the operator choose the file again, then the opening is
            // retried.
            if (state == QLatin1String("3024") || state == QLatin1String("3051") ||
                state == QLatin1String("3044")) {
                if (!askLocalFile()) return;
                continue;
            }
            // This state retries with a database-password item, which replaces any earlier one
            // rather than adding to it. The password is gUserPassWord when gIgnoraPassWord is set,
            // otherwise the typed one; a cancelled box gives an empty password.
            if (state == QLatin1String("3031")) {
                if (gIgnoraPassWord) {
                    passwordItem = QStringLiteral("Jet OLEDB:Database Password=") +
                                   connectionValue(gUserPassWord) + QStringLiteral(";");
                } else {
                    const std::optional<QString> typed = ui::interaction().inputBox(
                        QStringLiteral("ingrese el password:"), QStringLiteral("Password Access"), {}, true);
                    passwordItem = QStringLiteral(" Jet OLEDB:Database Password=") +
                                   connectionValue(typed.value_or(QString())) + QStringLiteral(";");
                }
                continue;
            }
            // Any other failure shows its number and masked description and ends the call;
            // gOpenFlag is not touched.
            ui::interaction().messageBox(
                QString::number(e.number()) + QStringLiteral("  ") + ado::maskSecrets(e.description()),
                ui::kCritical, ui::defaultTitle());
            return;
        }
    }
}

bool DB_Dll::askLocalFile() {
    // Cancelling returns false and leaves gDBName unchanged; the filter offers MDB files.
    const std::optional<QString> file = ui::interaction().openFileName(
        QStringLiteral("Buscar Base de Datos"), QStringLiteral("Base de Datos de Microsoft Access |*.MDB"));
    if (!file) return false;
    gDBName = *file;
    return true;
}

} // namespace kv
