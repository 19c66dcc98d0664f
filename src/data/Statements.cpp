#include "data/DB_Dll.h"

#include "data/Globals.h"
#include "data/OracleDialect.h"
#include "data/SqlText.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"

#include <QRegularExpression>

#include <algorithm>

namespace kv {

using sqltext::containsCI;
using sqltext::replaceCI;

namespace {

// &H80040001: raised when the connection cannot be restored before an opening.
constexpr long kNoConnection = -2147221503;

QString withoutAdminMarker(const QString& sql) {
    return replaceCI(sql, QStringLiteral("@Admin_"), QString());
}

// One row of the restricted-object table: a name, its restricted view and
// the characters that must stand around the name for it to be rewritten.
struct Restricted {
    QLatin1String name;
    QLatin1String view;
    bool withBrace; // the "{" name "." form as well
};

const Restricted kRestricted[] = {
    {QLatin1String("MA_CUENTAS"), QLatin1String("SS_MA_CUENTAS"), true},
    {QLatin1String("V_TA_DEPOSITO"), QLatin1String("SS_V_TA_DEPOSITO"), false},
    {QLatin1String("MV_ASIENTOS"), QLatin1String("SS_MV_ASIENTOS"), false},
    {QLatin1String("V_TA_FAMILIAS"), QLatin1String("SS_V_TA_FAMILIAS"), false},
    {QLatin1String("V_TA_CAJAS"), QLatin1String("SS_V_TA_CAJAS"), false},
    {QLatin1String("AC_CUENTASDIARIO"), QLatin1String("SS_AC_CUENTASDIARIO"), false},
    {QLatin1String("AC_CUENTASDIARIO_CCOSTO"), QLatin1String("SS_AC_CUENTAS_DIARIO_CCOSTO"), false},
};

QString rewrite(QString sql, const Restricted& row) {
    const QString name = row.name;
    const QString view = row.view;
    const QString forms[][2] = {{" ", " "}, {"(", " "}, {" ", "."}, {"(", "."}, {",", "."}, {"{", "."}};
    const int count = row.withBrace ? 6 : 5;
    for (int i = 0; i < count; ++i)
        sql = replaceCI(sql, forms[i][0] + name + forms[i][1], forms[i][0] + view + forms[i][1]);
    return sql;
}

// The statement runner's connection for the Oracle script runner.
class ConnectionTarget : public oracle::ScriptTarget {
public:
    explicit ConnectionTarget(ado::Connection& cn) : cn_(cn) {}
    void beginTrans() override { cn_.beginTrans(); }
    void commitTrans() override { cn_.commitTrans(); }
    void rollbackTrans() override { cn_.rollbackTrans(); }
    long execute(const QString& sql) override {
        long affected = 0;
        cn_.execute(sql, &affected);
        return affected;
    }
    ado::Errors& errors() override { return cn_.errors(); }

private:
    ado::Connection& cn_;
};

// A bare table name opens the whole table, as ADO opens it.
bool isBareName(const QString& text) {
    static const QRegularExpression name(QStringLiteral("^\\s*[\\w\\[\\]\\.#$@]+\\s*$"));
    return name.match(text).hasMatch();
}

bool isTransactionText(const QString& sql) { return containsCI(sql, QStringLiteral("TRANS")); }

QString lostConnectionText(const DB_Dll& db) {
    return core::kCrLf + core::kCrLf + core::kCrLf +
           QStringLiteral("Se perdio la conexion con la base de datos ") + db.gDBName + core::kCrLf +
           QStringLiteral(" Servidor ") + db.gServidor + core::kCrLf + core::kCrLf +
           QStringLiteral("Elija SI para reintentar conectarse") + core::kCrLf +
           QStringLiteral("Elija NO para cerrar la aplicacion") + core::kCrLf + core::kCrLf + core::kCrLf;
}

} // namespace

// ---- restricted objects ----------------------------------------------------------

// The rewrite and the marker work on the statement's words only: quoted texts and comments are taken
// out first and put back unchanged, so a value that holds a restricted name or the marker is stored as
// it was typed.
QString DB_Dll::SS_TSinonimos(const QString& sql) const {
    const sqltext::Masked m = sqltext::maskLiterals(sql, false);
    QString s = m.text;
    if (gEsAdmin || (containsCI(s, QStringLiteral("MV_ASIENTOS")) && !gSSConfidencialidad)) {
        s = withoutAdminMarker(s);
    } else {
        s = rewrite(s, kRestricted[0]);
        // One marker anywhere keeps every reference to the accounts table real.
        if (containsCI(s, QStringLiteral("@admin_"))) {
            s = replaceCI(s, QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
            s = replaceCI(s, QStringLiteral("SS_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
        }
        for (std::size_t i = 1; i < std::size(kRestricted); ++i) s = rewrite(s, kRestricted[i]);
        s = withoutAdminMarker(s);
    }
    return sqltext::restoreLiterals(s, m.pieces);
}

// ---- Oracle ------------------------------------------------------------------------

QString DB_Dll::ORACLE_Dicc(const QString& valor) const {
    if (!ado::isOracleConnectionString(gConnString)) return valor;
    return oracle::translate(valor, oracleColumnKinds());
}

// Kept while gCnn is the same connection; a new one starts with nothing known.
oracle::ColumnKinds DB_Dll::oracleColumnKinds() const {
    if (!gCnn || gCnn->state() != ado::adStateOpen) return {};
    if (!oracleColumns_ || oracleColumnsOf_.lock() != gCnn) {
        oracleColumns_ = std::make_shared<oracle::SchemaColumnKinds>(*gCnn);
        oracleColumnsOf_ = gCnn;
    }
    return [kinds = oracleColumns_](const QString& table, const QString& column) {
        return (*kinds)(table, column);
    };
}

void DB_Dll::EjecutaScriptOracle(QString& SentenciaSQL, long& RecordsAffected) {
    ConnectionTarget target(cnn());
    oracle::runScript(SentenciaSQL, RecordsAffected, target, oracleColumnKinds());
}

// ---- statements --------------------------------------------------------------------

QString DB_Dll::filterStatement(const QString& sql) const {
    // A statement that names neither both CREATE and DROP nor the marker, anywhere, has nothing to rewrite:
    // it goes as it is, unmasked (a long script's batch is most often such a one).
    if (!(containsCI(sql, QStringLiteral("CREATE")) && containsCI(sql, QStringLiteral("DROP"))) &&
        !containsCI(sql, QStringLiteral("@ADMIN_")))
        return sql;
    const sqltext::Masked m = sqltext::maskLiterals(sql, false);
    // The words and comments decide, never a value.
    QStringList blanked = m.pieces;
    for (QString& piece : blanked)
        if (piece.startsWith(QLatin1Char('\''))) piece = QStringLiteral("''");
    const QString words = sqltext::restoreLiterals(m.text, blanked);
    const bool rewriteRestricted =
        containsCI(words, QStringLiteral("CREATE")) && containsCI(words, QStringLiteral("DROP")) &&
        !containsCI(words, QStringLiteral("DELETE")) && !containsCI(words, QStringLiteral("@ADMIN_"));
    if (rewriteRestricted) return SS_TSinonimos(sql);
    return sqltext::restoreLiterals(withoutAdminMarker(m.text), m.pieces);
}

void DB_Dll::runStatement(const QString& sql, long* RecordsAffected, ado::RecordsetPtr* LRCS) {
    if (isOracleConnection()) {
        // The script runner consumes its text; a retry must run the whole script again.
        QString script = sql;
        long affected = 0;
        EjecutaScriptOracle(script, affected);
        if (RecordsAffected) *RecordsAffected += affected;
        return;
    }
    ado::RecordsetPtr result = cnn().execute(sql, RecordsAffected);
    if (LRCS) *LRCS = result;
}

// The file database stayed locked by another program past the time-out and the statement changed
// nothing (a batch stops at the lock): the operator may run it again.
bool DB_Dll::askLockedDatabase(const QString& description) const {
    const int answer = ui::interaction().messageBox(
        description + QStringLiteral("\r\n\r\n¿Reintentar ahora?"), ui::kRetryCancel | ui::kExclamation,
        QStringLiteral("Base de datos en uso"));
    return answer == core::kRetry;
}

bool DB_Dll::askLostConnection() const {
    const int answer = ui::interaction().messageBox(lostConnectionText(*this), ui::kYesNo | ui::kCritical,
                                                    QStringLiteral("AVISO AL OPERADOR"));
    return answer == core::kYes;
}

bool DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long* RecordsAffected, ado::RecordsetPtr* LRCS) {
    SentenciaSQL = filterStatement(SentenciaSQL);
    const std::vector<Tx> verbs = transactionVerbs(SentenciaSQL);
    const bool opens = std::find(verbs.begin(), verbs.end(), Tx::Begin) != verbs.end();
    int contador = 0;
    for (;;) {
        if (refuseInFailedTransaction(verbs)) return cnn().errors().empty();
        // The file database gives the rows changed even when the batch fails.
        long propias = 0;
        long* hechas = RecordsAffected ? RecordsAffected : &propias;
        try {
            runStatement(SentenciaSQL, hechas, LRCS);
            applyTransactionVerbs(verbs);
            // What the database recorded beside a statement that ran (a server's warning) is the caller's
            // to read too.
            return cnn().errors().empty();
        } catch (const core::AppError&) {
            ado::Errors& errors = cnn().errors();
            const bool lost = !errors.empty() && errors[0].nativeError == ado::native::kLostConnection;
            // Inside a transaction a lost link fails the whole of it: no reconnection
            // and no second run here, its owner decides. The loss stays in Errors.
            if (lost && (profundidad_ > 0 || opens)) {
                const ado::ErrorItem loss = errors[0];
                failTransaction(true, profundidad_);
                cnn().errors().clear();
                cnn().errors().append(loss);
                return false;
            }
            if (!errors.empty() && errors[0].nativeError == ado::native::kLockTimeout && *hechas == 0 &&
                cnn().state() == ado::adStateOpen && cnn().isFileDatabase()) {
                if (askLockedDatabase(errors[0].description)) continue;
                return false;
            }
            // The batch ran with its failures; its transaction statements took effect.
            if (!errors.empty() && !lost) applyTransactionVerbs(verbs);
            if (errors.empty() || isTransactionText(SentenciaSQL)) return false;
            if (lost) {
                if (ReintentaConectar()) {
                    if (++contador < 3) continue;
                    return false;
                }
                // Further silent attempts, then one attempt per "Sí" of the operator.
                for (;;) {
                    if (ReintentaConectar()) break;
                    if (++contador < 3) continue;
                    if (!askLostConnection()) ui::interaction().endProgram(0);
                }
                continue;
            }
            // Every other failure stays in Errors for the caller, a value too long for its column (8152)
            // included: the server refused the whole statement, so nothing of it was stored.
            return false;
        }
    }
}

bool DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL, long* RecordsAffected, ado::RecordsetPtr* LRCS) {
    QString sql = SentenciaSQL;
    return EjecutaConsultaSQL(sql, RecordsAffected, LRCS);
}

void DB_Dll::LanzarPrimerError(const QString& porDefecto) const {
    if (gCnn && !gCnn->errors().empty()) {
        const ado::ErrorItem& e = gCnn->errors()[0];
        throw ado::Error(e.number, e.description, e.source, e.nativeError, e.sqlState);
    }
    throw core::AppError(-1, porDefecto);
}

void DB_Dll::EjecutarOLanzar(const QString& SentenciaSQL) {
    if (!EjecutaConsultaSQL(SentenciaSQL)) LanzarPrimerError(SentenciaSQL);
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long* RecordsAffected, ado::RecordsetPtr* LRCS) {
    SentenciaSQL = filterStatement(SentenciaSQL);
    try {
        if (!isOracleConnection() && !AsegurarConexion()) {
            ui::interaction().messageBox(
                QStringLiteral("No hay conexión con el servidor. Intentá de nuevo en unos segundos."),
                ui::kExclamation, ui::defaultTitle());
            return;
        }
        runStatement(SentenciaSQL, RecordsAffected, LRCS);
    } catch (const core::AppError& e) {
        if (isTransactionText(SentenciaSQL)) return;
        const long quiet[] = {ado::err::kProvider, ado::err::kSyntax, ado::err::kInvalidObject,
                              ado::err::kIntegrity};
        if (std::find(std::begin(quiet), std::end(quiet), e.number()) == std::end(quiet))
            ui::interaction().messageBox(ado::maskSecrets(e.description()), ui::kCritical,
                                         QStringLiteral("Aviso al operador!!!"));
    }
}

// ---- recordsets --------------------------------------------------------------------

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, ado::RecordsetPtr& LRCS,
                            std::shared_ptr<ado::Connection> Conexionactiva, int CursorType, int LockType,
                            long Options, bool ConvOracle) {
    const QString rutina = QStringLiteral("AbrirRecordset");
    QString texto;
    rechazoApertura_.reset();
    const std::vector<core::Step> steps = {
        [&] {
            // A failed transaction reads nothing more: its owner is on the way out.
            if (fallida_)
                throw ado::Error(ado::err::kConnectionUnusable,
                                 QStringLiteral("La transacción en curso se deshizo."), rutina);
        },
        [&] { CierraRecordset(LRCS); },
        [&] {
            if (!LRCS) LRCS = std::make_shared<ado::Recordset>();
            LRCS->setCursorLocation(ado::adUseClient);
        },
        [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
        [&] {
            if (!AsegurarConexion())
                throw ado::Error(kNoConnection, QStringLiteral("No hay conexión con la base de datos."),
                                 rutina);
        },
        [&] { texto = gCnn && gCnn->isOracle() && ConvOracle ? ORACLE_Dicc(SentenciaSQL) : SentenciaSQL; },
        [&] {
            if (Conexionactiva) gCnn = Conexionactiva;
            LRCS->open(isBareName(texto) ? QStringLiteral("SELECT * FROM ") + texto.trimmed() : texto, cnn(),
                       CursorType, LockType, Options);
        },
        [&] { ui::interaction().processEvents(); },
    };
    core::runSteps(steps, [&](const core::AppError& e) {
        if (lossInTransaction(e) || (gCnn && rechazoEnPropietario(e, *gCnn))) {
            core::runIgnoringFailure([&] { CierraRecordset(LRCS); });
            return int(core::kAbort);
        }
        switch (ManejaPerdidaConexion(e, contadorAbrirRecordset_, rutina)) {
            case Perdida::Reconectada: return int(core::kRetry);
            case Perdida::Terminar: ui::interaction().endProgram(0);
            case Perdida::NoManejada: break;
        }
        rechazoApertura_ = entero(e);
        if (rechazosCallados_ > 0) {
            ultimoRechazoCallado_ = rechazoApertura_;
            ++rechazosCalladosVistos_;
            if (!rechazoCallado_) rechazoCallado_ = rechazoApertura_;
        }
        respuestaRechazo_ = rechazosCallados_ > 0 ? int(core::kAbort) : util_.MostrarError(e, 0, rutina);
        if (respuestaRechazo_ == core::kRetry) rechazoApertura_.reset();
        return respuestaRechazo_;
    });
    lanzarRechazo();
}

void DB_Dll::ExigirAbierto(const ado::RecordsetPtr& rs) const {
    if (rs && rs->state() == ado::adStateOpen) return;
    if (rechazoApertura_) throw *rechazoApertura_;
    throw ado::closedObjectError();
}

void DB_Dll::AbrirRecordset(const QString& SentenciaSQL, ado::RecordsetPtr& LRCS,
                            std::shared_ptr<ado::Connection> Conexionactiva, int CursorType, int LockType,
                            long Options, bool ConvOracle) {
    QString sql = SentenciaSQL;
    AbrirRecordset(sql, LRCS, std::move(Conexionactiva), CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::CierraRecordset(ado::RecordsetPtr& LrcsTemp) {
    if (!LrcsTemp) return;
    core::runSteps({[&] {
                       try {
                           if (LrcsTemp->state() != ado::adStateClosed) LrcsTemp->close();
                       } catch (const core::AppError& e) {
                           if (e.number() != ado::err::kNotAllowedInContext) throw;
                           // A pending edit: drop it and close.
                           core::runIgnoringFailure([&] { LrcsTemp->cancelUpdate(); });
                           core::runIgnoringFailure([&] {
                               if (LrcsTemp->state() != ado::adStateClosed) LrcsTemp->close();
                           });
                       }
                   }},
                   [&](const core::AppError& e) {
                       return TratamientoErrores(e, 18, QStringLiteral("CierraRecordset"));
                   });
}

void DB_Dll::QConsulta(const QString&, double&, const QString&, const QString&, const QString&,
                       const QVariant&) {}

} // namespace kv
