/*
 * Runs DB_Dll's lookups: existence tests, one column of a first row, maxima and minima, plus the
 * field-type classes. The statement texts come from lookupsql. Each read runs as core::runSteps
 * steps, with lookupError as the handler that chooses between retrying, leaving quietly or asking
 * the operator. One counter per call limits the retries after a lost connection. Refusals recorded
 * while they are silenced are raised by lanzarRechazo once the steps end.
 */
#include "data/DB_Dll.h"
#include "platform/core/Text.h"

#include "data/LookupSql.h"
#include "data/SqlText.h"
#include "platform/core/StepRunner.h"
#include "platform/ui/Interaction.h"

namespace kv {

using sqltext::trimBlanks;

namespace {

// The handler's answer that stops runSteps without a retry.
const int kLeave = core::kAbort;

} // namespace

// ---- lost connection inside a lookup ----------------------------------------------------

bool DB_Dll::lookupLostConnection(ado::Connection& ran, int& contador, bool datosTabla) {
    const ado::Errors& errors = ran.errors();
    // Only a first error with the lost-connection native code is handled here. Returning false
    // sends lookupError on to its other cases.
    if (errors.empty() || errors[0].nativeError != ado::native::kLostConnection) return false;
    ReintentaConectar();
    // After one reconnection the lookup is retried while the counter stays under 3. The third loss
    // raises it to 3 and returns false.
    if (gOpenFlag) return ++contador < 3;
    // Loops until the connection opens or the program ends. DatosTabla retries quietly while its
    // counter is under 3 and, once reconnected, retries without counting. Other callers ask the
    // operator after each failed attempt, and a refusal ends the program.
    for (;;) {
        ReintentaConectar();
        if (gOpenFlag) {
            if (datosTabla) return true;
            return ++contador < 3;
        }
        if (datosTabla && ++contador < 3) continue;
        if (!askLostConnection()) ui::interaction().endProgram(0);
    }
}

int DB_Dll::lookupError(const core::AppError& e, ado::Connection& ran, int& contador, bool datosTabla) {
    // A lookup inside a transaction that is lost leaves quietly: the transaction's owner asks.
    if (&ran == gCnn.get() && (lossInTransaction(e) || rechazoEnPropietario(e, ran))) return kLeave;
    if (lookupLostConnection(ran, contador, datosTabla)) return core::kRetry;
    // While refusals are silenced the error is only recorded: its number, the first such number,
    // and how many were seen.
    if (rechazosCallados_ > 0) {
        ultimoRechazoCallado_ = entero(e);
        ++rechazosCalladosVistos_;
        if (!rechazoCallado_) rechazoCallado_ = ultimoRechazoCallado_;
        return kLeave;
    }
    // The masked text is shown, and the button pressed becomes the answer runSteps acts on.
    return ui::interaction().messageBox(ado::maskSecrets(e.description()),
                                        ui::kAbortRetryIgnore | ui::kCritical,
                                        QStringLiteral("Aviso al Operador"));
}

// ---- existence tests ----------------------------------------------------------------------

bool DB_Dll::existeEnTabla(const QString& sql, ado::Connection& cn, ado::RecordsetPtr* LRCS, bool SoloLectura,
                           bool translate) {
    // A failed transaction reads nothing more: its owner is on the way out.
    if (fallida_ && &cn == gCnn.get()) {
        LanzarSiTransaccionFallida();
        return false;
    }
    bool found = false;
    int contador = 0;
    ado::RecordsetPtr own;
    // A caller's recordset is left open on the first row for the caller to use. Otherwise a local
    // one is opened and closed by the steps.
    ado::RecordsetPtr& rs = LRCS ? *LRCS : own;
    std::vector<core::Step> steps;
    if (LRCS) {
        steps = {
            [&] {
                if (!rs) rs = std::make_shared<ado::Recordset>();
                if (rs->state() != ado::adStateClosed) rs->close();
            },
            [&] {
                // Read-only, or else as the caller's recordset was last opened: a caller that writes
                // through it opens it updatable first.
                if (SoloLectura)
                    rs->open(sql, cn, ado::adOpenForwardOnly, ado::adLockReadOnly);
                else
                    rs->open(sql, cn, rs->cursorType(), rs->lockType());
            },
            [&] { found = !rs->bof(); },
        };
    } else {
        steps = {
            [&] {
                rs = std::make_shared<ado::Recordset>();
                // Only this path applies ORACLE_Dicc.
                rs->open(translate ? ORACLE_Dicc(sql) : sql, cn, ado::adOpenForwardOnly, ado::adLockReadOnly,
                         -1);
            },
            [&] { found = !rs->bof(); },
            [&] {
                rs->close();
                rs.reset();
            },
        };
    }
    core::runSteps(steps, [&](const core::AppError& e) { return lookupError(e, cn, contador, false); });
    // Runs only once runSteps has returned and every error has gone through lookupError.
    lanzarRechazo();
    return found;
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           ado::RecordsetPtr* LRCS, const QVariant& Tipodato, const QString& Condicion,
                           bool SoloLectura) {
    const QString sql =
        SS_TSinonimos(lookupsql::existence(Tabla, ValorBuscado, Campo, Tipodato, Condicion, false));
    return existeEnTabla(sql, cnn(), LRCS, SoloLectura, true);
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             ado::RecordsetPtr* LRCS, const QVariant& Tipodato, const QString& Condicion,
                             bool SoloLectura) {
    const QString sql = lookupsql::existence(Tabla, ValorBuscado, Campo, Tipodato, Condicion, true);
    return existeEnTabla(sql, gDB().cnn(), LRCS, SoloLectura, false);
}

// ---- one column of the first row ----------------------------------------------------------

QVariant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                            const QString& Campo, const QVariant& Tipodato, const QString& Condicion,
                            bool UsaTrim, bool IgnoraError) {
    QString sql = lookupsql::datosTabla(Tabla, ValorBuscado, Campo, Tipodato, Condicion, UsaTrim,
                                        gCnn && gCnn->isFileDatabase());

    ado::RecordsetPtr rs;
    AbrirRecordset(sql, rs, gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // A closed connection gives an invalid QVariant and a failed opening gives an empty text, so
    // the two cases can be told apart.
    if (!gOpenFlag) return QVariant();
    // The opening has shown and settled its own failure.
    if (!rs || rs->state() == ado::adStateClosed) return QString();

    QVariant result;
    int contador = 0;
    const std::vector<core::Step> steps = {
        [&] { result = rs->eof() ? QString() : util_.SinNulo(rs->fields(CampoDevuelto).value()); },
        [&] { CierraRecordset(rs); },
    };
    // With IgnoraError set, any failure leaves at once with an empty text.
    const bool completed = core::runSteps(steps, [&](const core::AppError& e) {
        if (IgnoraError) return kLeave;
        return lookupError(e, cnn(), contador, true);
    });
    if (!completed && IgnoraError) return QString();
    lanzarRechazo();
    return result;
}

// ---- maxima ----------------------------------------------------------------------------------

QVariant DB_Dll::aggregate(const QString& sql, const QString& column, bool raw, bool* startsWithZero) {
    ado::Recordset rs;
    try {
        rs.open(sql, cnn(), ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
    } catch (const core::AppError& e) {
        // Inside an owner's transaction the refusal names what the owner was doing.
        if (rechazoEnPropietario(e, cnn())) lanzarRechazo();
        throw;
    }
    // No row gives an invalid QVariant, which ends BuscaMaximo's search.
    if (rs.bof()) return QVariant();
    const QVariant value = rs.fields(column).value();
    const QString text = util_.SinNulo(value);
    rs.close();
    if (startsWithZero) *startsWithZero = trimBlanks(text).startsWith(QLatin1Char('0'));
    // raw keeps the column's own value and turns NULL into an empty text; otherwise the result is
    // the number sqltext::val reads from the text.
    if (raw) return value.isNull() ? QVariant(QString()) : value;
    return sqltext::val(text);
}

QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                             const QString& Condicion) {
    const bool raw = Tipo.isValid() && sqltext::typeCode(Tipo) == QLatin1String("7");
    const bool articles = core::sameText(QueTabla, QLatin1String("V_MA_ARTICULOS"));
    QString condicion = Condicion;
    // Only V_MA_ARTICULOS gets a second pass, and its result is returned as it is. Example: a
    // maximum of "0999" with condition "ACTIVO=1" reruns with "ACTIVO=1 and
    // substring(ltrim(idarticulo),1,1)<>'0'".
    for (bool again = articles;; again = false) {
        const QString sql = lookupsql::maximo(QueTabla, QueCampo, condicion);
        bool startsWithZero = false;
        QVariant result = aggregate(sql, QStringLiteral("MAYOR"), raw, &startsWithZero);
        // Article codes that begin with "0" are left out of the maximum.
        if (!again || !startsWithZero || !result.isValid()) return result;
        const QString exclude = QStringLiteral("substring(ltrim(idarticulo),1,1)<>'0'");
        condicion = trimBlanks(condicion).isEmpty() ? QStringLiteral(" ") + exclude
                                                    : condicion + QStringLiteral(" and ") + exclude;
    }
}

QVariant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant&,
                             const QString& Condicion) {
    return aggregate(lookupsql::minimo(QueTabla, QueCampo, Condicion), QStringLiteral("MENOR"), false,
                     nullptr);
}

QVariant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant&,
                                   const QString& Condicion) {
    return aggregate(lookupsql::ultimoCodigo(QueTabla, QueCampo, Condicion), QStringLiteral("MAYOR"), false,
                     nullptr);
}

// ---- field-type classes ------------------------------------------------------------------------

namespace {

bool inCodes(const QVariant& type, std::initializer_list<int> codes) {
    // The type's code text is compared with each listed code written in decimal.
    const QString code = sqltext::typeCode(type);
    for (int c : codes)
        if (code == QString::number(c)) return true;
    return false;
}

} // namespace

bool DB_Dll::adodate(const QVariant& Qtype) const { return inCodes(Qtype, {7, 64, 133, 134, 135, 137}); }

bool DB_Dll::ADOText(const QVariant& Qtype) const {
    return inCodes(Qtype, {8, 129, 130, 200, 201, 202, 203});
}

bool DB_Dll::ADONumeric(const QVariant& Qtype) const {
    return inCodes(Qtype, {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131});
}

bool DB_Dll::ADOCurrency(const QVariant& Qtype) const { return inCodes(Qtype, {6}); }

bool DB_Dll::ADOBoolean(const QVariant& Qtype) const { return inCodes(Qtype, {11}); }

QString DB_Dll::ADOComilla(const QVariant& Qtype) const {
    // Example: code 8 gives "'", and code 3 gives an empty text.
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

} // namespace kv
