#include "platform/ado/SqliteProcedures.h"

#include "platform/core/Text.h"

#include <QRegularExpression>
#include <QStringList>

namespace ado::sqlite_dialect {
namespace {

// The arguments of a procedure call as SQLite text: quoted literals or parameter markers, each may be
// named ("@Campo = 'x'"). False when an argument is anything else (an expression, a variable).
bool procedureArguments(const QString& text, QStringList& args) {
    static const QRegularExpression one(
        QStringLiteral(R"(^\s*(?:@\w+\s*=\s*)?('(?:[^']|'')*'|\?\d*)\s*(?:,|$))"));
    qsizetype at = 0;
    while (at < text.size()) {
        const auto m = one.match(text.mid(at));
        if (!m.hasMatch()) return false;
        args << m.captured(1);
        at += m.capturedLength(0);
    }
    return true;
}

// The few procedures of the suite's database that the program calls, written out for SQLite.
QString suiteProcedure(const QString& sql) {
    // Most statements start with another letter: the pattern below need not run for them.
    qsizetype first = 0;
    while (first < sql.size() && (sql[first] == u' ' || (sql[first] >= u'\t' && sql[first] <= u'\r')))
        ++first;
    switch (first < sql.size() ? sql[first].unicode() : 0) {
        case 'E':
        case 'e':
        case 'Q':
        case 'q':
        case 'S':
        case 's':
        case '[': break;
        default: return sql;
    }
    static const QRegularExpression call(
        QStringLiteral(R"(^\s*(?:EXEC(?:UTE)?\s+)?\[?(qz_CreaCalendario|sp1_getCfg)\]?(?:\s+(.*?))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = call.match(sql);
    if (!m.hasMatch()) return sql;
    QStringList args;
    if (!procedureArguments(m.captured(2), args)) return sql;
    if (core::sameText(m.capturedView(1), QLatin1String("sp1_getCfg"))) {
        if (args.size() != 1) return sql;
        return QStringLiteral(
                   "SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = %1")
            .arg(args[0]);
    }
    if (args.size() != 2) return sql;
    // The calendar: one row per day of the range, each a working day; days already there keep their mark.
    // The dates as the program writes them (any form the translation reads as a date), else as a person
    // types them (day first).
    const QString from = QStringLiteral("date(CONVERT('datetime', stored_date(%1), 103))").arg(args[0]);
    const QString to = QStringLiteral("date(CONVERT('datetime', stored_date(%1), 103))").arg(args[1]);
    return QStringLiteral(
               "WITH RECURSIVE DIAS(F) AS (SELECT %1 UNION ALL SELECT date(F, '+1 day') FROM DIAS "
               "WHERE F < %2) "
               "INSERT INTO MA_CALENDARIO (Fecha, nolaborable) SELECT F || ' 00:00:00', 0 FROM DIAS "
               "WHERE F <= %2 AND NOT EXISTS (SELECT 1 FROM MA_CALENDARIO WHERE Fecha = F || ' 00:00:00')")
        .arg(from, to);
}

} // namespace

void replaceSuiteProcedures(std::vector<Step>& steps) {
    for (Step& step : steps) {
        if (step.kind == Step::Kind::Sql) step.sql = suiteProcedure(step.sql);
        replaceSuiteProcedures(step.then);
        replaceSuiteProcedures(step.otherwise);
    }
}

} // namespace ado::sqlite_dialect
