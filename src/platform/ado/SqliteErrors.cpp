#include "platform/ado/SqliteErrors.h"

#include "platform/ado/Backend.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace ado {

QString sqliteSource() { return QStringLiteral("KVCONFIG SQLite"); }

ErrorItem lostConnection() {
    return {err::kProvider, QStringLiteral("Communication link failure"), sqliteSource(),
            QStringLiteral("08S01"), native::kLostConnection};
}

// SQL Server's number for a text that does not read as a date.
constexpr long kDateConversion = 241;

namespace {

// SQLite's refusal of an INSERT whose values do not fit its columns: whether it gives more values than
// columns; nothing for any other message.
std::optional<bool> moreValuesThanColumns(const QString& message) {
    static const QRegularExpression tableCount(
        QStringLiteral(R"(has (\d+) columns but (\d+) values were supplied)"));
    static const QRegularExpression listCount(QStringLiteral(R"(^(\d+) values for (\d+) columns$)"));
    if (const QRegularExpressionMatch m = tableCount.match(message); m.hasMatch())
        return m.captured(2).toInt() > m.captured(1).toInt();
    if (const QRegularExpressionMatch m = listCount.match(message); m.hasMatch())
        return m.captured(1).toInt() > m.captured(2).toInt();
    return std::nullopt;
}

} // namespace

// SQLite's failures under SQL Server's numbers where the meaning is the same,
// so that the program's recovery logic runs unchanged. Anything without a
// counterpart is reported as native::kSqliteBase + SQLite's extended code.
ErrorItem mapError(int extended, const QString& message) {
    auto item = [&](long number, const char* state, long nativeError) {
        return ErrorItem{number, message, sqliteSource(), QString::fromLatin1(state), nativeError};
    };
    auto says = [&](const char* text) { return message.contains(QLatin1String(text), Qt::CaseInsensitive); };
    switch (extended & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return lockTimeoutError(sqliteSource());
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return item(err::kProvider, "08S01", native::kLostConnection);
        case SQLITE_AUTH: {
            static const QRegularExpression prohibited(QStringLiteral("^access to (.+) is prohibited$"));
            const QRegularExpressionMatch m = prohibited.match(message);
            // SQLite names the column ("TABLE.COLUMN"); the server names the object refused, as here.
            return {err::kPermissionDenied,
                    m.hasMatch() ? QStringLiteral("Se denegó el permiso de lectura de ") +
                                       m.captured(1).section(u'.', 0, -2) + u'.'
                                 : QStringLiteral("Se denegó el permiso: ") + message,
                    sqliteSource(), QStringLiteral("42000"), native::kPermissionDenied};
        }
        case SQLITE_CONSTRAINT:
            if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
                return item(err::kIntegrity, "23000", native::kDuplicateKey);
            return item(err::kIntegrity, "23000", native::kConstraint);
        case SQLITE_ERROR:
            if (says("no such table") || says("no such view"))
                return item(err::kInvalidObject, "42S02", native::kMissingObject);
            if (says("no such column") || says("has no column named"))
                return item(err::kSyntax, "42S22", native::kMissingColumn);
            if (says("already exists")) return item(err::kSyntax, "42S01", native::kObjectExists);
            if (says("no such function")) return item(err::kSyntax, "42000", native::kUnknownFunction);
            if (says("wrong number of arguments to function"))
                return item(err::kSyntax, "42000", native::kArgumentCount);
            if (says("must have the same number of terms"))
                return item(err::kSyntax, "21S01", native::kRowValueCount);
            // "table T has 2 columns but 3 values were supplied", "3 values for 2 columns"
            if (const std::optional<bool> more = moreValuesThanColumns(message))
                return item(err::kSyntax, "21S01", *more ? native::kFewerColumns : native::kMoreColumns);
            if (says("syntax error") || says("incomplete input") || says("unrecognized token"))
                return item(err::kSyntax, "42000", native::kSyntax);
            // The conversion functions fail with SQL Server's own messages.
            if (says("Conversion failed when converting date and/or time"))
                return item(err::kSyntax, "22007", kDateConversion);
            if (says("Conversion failed")) return item(err::kSyntax, "22018", native::kConversion);
            break;
        default: break;
    }
    return item(err::kProvider, "HY000", native::kSqliteBase + extended);
}

// The failure the seam injects, as SQLite itself would report it.
ErrorItem injectedFault(InjectedFault fault) {
    switch (fault) {
        case InjectedFault::ProviderError: return mapError(SQLITE_ERROR, QStringLiteral("SQL logic error"));
        case InjectedFault::Constraint:
            return mapError(SQLITE_CONSTRAINT_CHECK, QStringLiteral("CHECK constraint failed"));
        case InjectedFault::DiskFull:
            return mapError(SQLITE_FULL, QStringLiteral("database or disk is full"));
        case InjectedFault::Truncation: return truncationError(sqliteSource());
        case InjectedFault::LostConnection: break;
    }
    return lostConnection();
}

// T-SQL procedures, triggers and functions and the server's own procedures
// (Agent jobs, msdb) exist only on SQL Server. On the file database they fail
// like any failed statement, with a description that says why.
std::optional<ErrorItem> serverOnly(const QString& tsql) {
    // Most statements start with another word: the patterns below need not run for them.
    qsizetype first = 0;
    while (first < tsql.size() && tsql.at(first).isSpace()) ++first;
    if (first == tsql.size()) return std::nullopt;
    switch (tsql.at(first).toUpper().unicode()) {
        case 'C':
        case 'A':
        case 'E': break;
        default: return std::nullopt;
    }
    static const QRegularExpression definition(
        QStringLiteral(R"(^\s*(CREATE|ALTER)\s+(PROC|PROCEDURE|TRIGGER|FUNCTION)\b\s*([^\s(]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression call(
        QStringLiteral(R"(^\s*EXEC(UTE)?\s+((\[?(msdb|master)\]?\.|\[?sp_)[^\s;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression toggle(
        QStringLiteral(
            R"(^\s*ALTER\s+TABLE\s+(?:\[[^\]]*\]|[^\s\[])+\s+(?:(ENABLE)|DISABLE)\s+TRIGGER\s+([^\s;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    // The operator reads these in the program's error boxes: they name the object and say where it lives.
    const auto named = [](const QString& name) { return name.isEmpty() ? name : u' ' + name; };
    if (const QRegularExpressionMatch m = definition.match(tsql); m.hasMatch()) {
        const QString kind = m.captured(2).toUpper();
        const QString object = kind == QLatin1String("TRIGGER") ? QStringLiteral("El trigger")
                               : kind == QLatin1String("FUNCTION")
                                   ? QStringLiteral("La función")
                                   : QStringLiteral("El procedimiento almacenado");
        return ErrorItem{
            err::kSyntax,
            object + named(m.captured(3)) +
                QStringLiteral(" existe solo en SQL Server: no se crea en la base de datos de archivo."),
            sqliteSource(), QStringLiteral("42000"), native::kSyntax};
    }
    if (const QRegularExpressionMatch m = toggle.match(tsql); m.hasMatch()) {
        return ErrorItem{
            err::kSyntax,
            QStringLiteral("El trigger") + named(m.captured(2)) +
                QStringLiteral(" existe solo en SQL Server: no se %1 en la base de datos de archivo.")
                    .arg(m.captured(1).isEmpty() ? QStringLiteral("desactiva") : QStringLiteral("activa")),
            sqliteSource(), QStringLiteral("42000"), native::kSyntax};
    }
    if (const QRegularExpressionMatch m = call.match(tsql); m.hasMatch())
        return ErrorItem{
            err::kSyntax,
            QStringLiteral("El procedimiento") + named(m.captured(2)) +
                QStringLiteral(" existe solo en SQL Server: no se ejecuta en la base de datos de archivo."),
            sqliteSource(), QStringLiteral("42000"), native::kMissingProcedure};
    return std::nullopt;
}

} // namespace ado
