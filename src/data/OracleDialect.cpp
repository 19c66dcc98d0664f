#include "data/OracleDialect.h"

#include "data/SqlText.h"
#include "platform/qinw/QinWUtil.h"

#include <QDate>
#include <QRegularExpression>

#include <array>
#include <optional>

namespace kv::oracle {

using sqltext::containsCI;
using sqltext::replaceCI;

namespace {

const QString kRoutine = QStringLiteral("ORACLE_Dicc");

// "SELECT TOP n body [GROUP BY ...|ORDER BY ...]" becomes a ROWNUM condition.
QString rowLimit(const QString& valor) {
    const qsizetype topAt = valor.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const QString head = valor.left(topAt);
    const QString rest = sqltext::trimBlanks(valor.mid(topAt + 3));
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    if (blank < 0) sqltext::throwInvalidArgument(kRoutine);
    const QString n = rest.left(blank);
    QString body = rest.mid(blank + 1);

    QString group;
    QString order;
    qsizetype at = valor.indexOf(QLatin1String(" GROUP BY "), 0, Qt::CaseInsensitive);
    if (at >= 0) {
        group = valor.mid(at);
    } else {
        at = valor.indexOf(QLatin1String("ORDER BY "), 0, Qt::CaseInsensitive);
        if (at >= 0) order = valor.mid(at);
    }
    const QString limit = (containsCI(valor, QStringLiteral(" WHERE ")) ? QStringLiteral(" AND ROWNUM <= ")
                                                                      : QStringLiteral(" WHERE ROWNUM <= ")) +
                          n;
    body = replaceCI(body, sqltext::trimBlanks(group), QStringLiteral(" "));
    body = replaceCI(body, sqltext::trimBlanks(order), QStringLiteral(" "));
    return head + QLatin1Char(' ') + body + QLatin1Char(' ') + limit + QLatin1Char(' ') + group +
           QLatin1Char(' ') + order;
}

// The dates a quoted text may hold: day/month/year (the suite's form) and
// the ISO form, with an optional time that the translation drops.
std::optional<QDate> asDate(const QString& text) {
    static const QRegularExpression dmy(
        QStringLiteral(R"(^(\d{1,2})[/\-.](\d{1,2})[/\-.](\d{4})(?:[ T]\d{1,2}:\d{2}(?::\d{2})?)?$)"));
    static const QRegularExpression ymd(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?)?$)"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = dmy.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid()) return d;
    }
    m = ymd.match(t);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid()) return d;
    }
    return std::nullopt;
}

// Quoted dates become TO_DATE calls. Pairs are found in the text as it was
// before the pass; replacements go to a copy.
QString dateLiterals(const QString& s) {
    QString result = s;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = s.indexOf(QLatin1Char('\''), from);
        if (open < 0) break;
        const qsizetype close = s.indexOf(QLatin1Char('\''), open + 1);
        if (close < 0) sqltext::throwInvalidArgument(kRoutine);
        const QString inner = s.mid(open + 1, close - open - 1);
        if (const std::optional<QDate> d = asDate(inner)) {
            result = replaceCI(result, QLatin1Char('\'') + inner + QLatin1Char('\''),
                               QStringLiteral("TO_DATE('") + d->toString(QStringLiteral("dd/MM/yyyy")) +
                                   QStringLiteral("','DD/MM/YYYY')"));
        }
        from = close + 1;
    }
    while (containsCI(result, QStringLiteral("TO_DATE(TO_DATE("))) {
        result = replaceCI(result, QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("));
        result = replaceCI(result, QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"));
    }
    return result;
}

// A 103 style argument of a TO_CHAR call becomes the Oracle date mask.
QString dateStyle103(QString s) {
    const QString mask = QStringLiteral("'DD/MM/YYYY'");
    qsizetype at = s.indexOf(QLatin1String("103"));
    while (at >= 0) {
        qsizetype next = at + 3;
        const qsizetype paren = s.lastIndexOf(QLatin1Char('('), at);
        if (paren >= 7 && s.mid(paren - 7, 8).compare(QLatin1String("TO_CHAR("), Qt::CaseInsensitive) == 0) {
            s.replace(at, 3, mask);
            next = at + mask.size();
        }
        at = s.indexOf(QLatin1String("103"), next);
    }
    return s;
}

} // namespace

QString translate(const QString& valor) {
    if (qinw::QinWUtil().CantidadPalabras(valor) <= 1)
        return valor.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH") : valor;

    QString s = containsCI(valor, QStringLiteral("top ")) ? rowLimit(valor) : valor;
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s = replaceCI(s, QLatin1String(len), QStringLiteral(" LENGTH("));
    s.replace(QLatin1Char('['), QLatin1Char('"')).replace(QLatin1Char(']'), QLatin1Char('"'));
    s = dateLiterals(s);
    s = replaceCI(s, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    s = replaceCI(s, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    s = replaceCI(s, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    const qsizetype where = s.indexOf(QLatin1String("WHERE "), 0, Qt::CaseInsensitive);
    if (where >= 0) {
        QString tail = s.mid(where);
        tail.replace(QLatin1String("= ''"), QLatin1String(" IS NULL "));
        tail.replace(QLatin1String("=''"), QLatin1String(" IS NULL "));
        s = s.left(where) + tail;
    }
    s = dateStyle103(s);
    s = replaceCI(s, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    s = replaceCI(s, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return s;
}

QString discardStatement(QString& sentencia) {
    if (containsCI(sentencia, QStringLiteral("SET NOCOUNT")) || containsCI(sentencia, QStringLiteral("IF NOT EXIST")))
        sentencia.clear();
    return sentencia;
}

namespace {

// Statement boundaries: the words that begin a statement of a script.
const std::array<QLatin1String, 12> kKeywords = {
    QLatin1String("INSERT "), QLatin1String("DELETE "),          QLatin1String("UPDATE "),
    QLatin1String("CREATE "), QLatin1String("DROP "),            QLatin1String("ALTER "),
    QLatin1String("SET TRANSACTION"), QLatin1String("COMMIT"),   QLatin1String("ROLLBACK"),
    QLatin1String("IF NOT EXIST"), QLatin1String("IF EXIST"),    QLatin1String("GRANT "),
};

qsizetype firstKeyword(const QString& text, qsizetype from) {
    qsizetype best = -1;
    for (const QLatin1String& word : kKeywords) {
        const qsizetype at = text.indexOf(word, from, Qt::CaseInsensitive);
        if (at >= 0 && (best < 0 || at < best)) best = at;
    }
    return best;
}

void normalise(QString& script) {
    script = replaceCI(script, QStringLiteral("SET NOCOUNT ON"), QString());
    script = replaceCI(script, QStringLiteral("SET NOCOUNT OFF"), QString());
    script = replaceCI(script, QStringLiteral(" GO "), QStringLiteral(" "));
    script = replaceCI(script, QStringLiteral("\r\nGO "), QStringLiteral(" "));
    script = replaceCI(script, QStringLiteral("\r\nGO\r\n"), QStringLiteral(" "));
    script.replace(QLatin1Char('\r'), QLatin1Char(' '));
    script = replaceCI(script, QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
    script = replaceCI(script, QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
    script = replaceCI(script, QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
    script = replaceCI(script, QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
    script = replaceCI(script, QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
    script = replaceCI(script, QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));
}

} // namespace

void runScript(QString& script, long& recordsAffected, ScriptTarget& target) {
    normalise(script);
    for (;;) {
        const qsizetype start = firstKeyword(script, 0);
        if (start < 0) break;
        const qsizetype next = firstKeyword(script, start + 1);
        const qsizetype end = next < 0 ? script.size() : next;
        const QString sentencia = script.mid(start, end - start).trimmed();
        script = script.mid(end);
        if (sentencia.isEmpty()) continue;
        if (sentencia.compare(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive) == 0) {
            target.beginTrans();
        } else if (sentencia.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
            target.commitTrans();
        } else if (sentencia.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
            target.rollbackTrans();
        } else {
            QString translated = translate(sentencia);
            if (!discardStatement(translated).trimmed().isEmpty()) recordsAffected += target.execute(translated);
        }
    }
    ado::Errors& errors = target.errors();
    if (errors.count() == 1 && errors[0].number == 265929) errors.clear();
}

} // namespace kv::oracle
