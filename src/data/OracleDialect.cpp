#include "data/OracleDialect.h"

#include "data/SqlText.h"
#include "platform/qinw/QinWUtil.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace kv::oracle {

using sqltext::containsCI;
using sqltext::replaceCI;

namespace {

const QString kRoutine = QStringLiteral("ORACLE_Dicc");

using sqltext::Masked;
using sqltext::placeholderAt;

Masked mask(const QString& s) { return sqltext::maskLiterals(s, true); }
QString restore(QStringView text, const QStringList& pieces) {
    return sqltext::restoreLiterals(text, pieces);
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c == u'@'; }

// Where a word starts `text`'s next word that begins with `word` (ignoring case), from `from` on; -1 when
// nowhere. The words the rules look for end in a blank or are prefixes ("IF NOT EXIST").
qsizetype findWord(const QString& text, QLatin1String word, qsizetype from = 0) {
    for (qsizetype at = text.indexOf(word, from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        if (at == 0 || !isWordChar(text[at - 1])) return at;
    }
    return -1;
}

// ---- The rules --------------------------------------------------------------------------

// "SELECT TOP n body [GROUP BY ...|ORDER BY ...]" becomes a ROWNUM condition.
QString rowLimit(const QString& valor, qsizetype topAt) {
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
    const QString limit =
        (containsCI(valor, QStringLiteral(" WHERE ")) ? QStringLiteral(" AND ROWNUM <= ")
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
    if (t.size() < 8 || t.size() > 30) return std::nullopt;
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

// The code before `at` ends with `call` and an opening parenthesis (blanks allowed between them).
bool insideCall(const QString& text, qsizetype at, QLatin1String call) {
    qsizetype p = at;
    while (p > 0 && text[p - 1] == u' ') --p;
    if (p == 0 || text[p - 1] != u'(') return false;
    --p;
    while (p > 0 && text[p - 1] == u' ') --p;
    return p >= call.size() &&
           QStringView(text).mid(p - call.size(), call.size()).compare(call, Qt::CaseInsensitive) == 0;
}

// Quoted dates become TO_DATE calls: the placeholder of a whole literal is replaced, never its content.
// A literal that already is TO_DATE's argument, or an ODBC timestamp ({ts '...'}), stays.
void dateLiterals(QString& s, QStringList& pieces) {
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        qsizetype end = 0;
        const int index = placeholderAt(s, i, &end);
        if (index < 0 || index >= pieces.size() || !pieces[index].startsWith(QLatin1Char('\''))) {
            out += s[i++];
            continue;
        }
        const QString& literal = pieces[index];
        const std::optional<QDate> d = asDate(literal.mid(1, literal.size() - 2));
        qsizetype before = out.size();
        while (before > 0 && out[before - 1] == u' ') --before;
        const bool escaped =
            before >= 3 &&
            QStringView(out).mid(before - 3, 3).compare(QLatin1String("{ts"), Qt::CaseInsensitive) == 0;
        if (d && !escaped && !insideCall(out, out.size(), QLatin1String("TO_DATE"))) {
            pieces[index] = QStringLiteral("TO_DATE('") + d->toString(QStringLiteral("dd/MM/yyyy")) +
                            QStringLiteral("','DD/MM/YYYY')");
        }
        out += QStringView(s).mid(i, end - i);
        i = end;
    }
    s = out;
}

// After WHERE, a comparison with the empty text becomes IS NULL: Oracle stores an empty text as NULL.
void emptyComparisons(QString& s, const QStringList& pieces) {
    const qsizetype where = s.indexOf(QLatin1String("WHERE "), 0, Qt::CaseInsensitive);
    if (where < 0) return;
    QString out = s.left(where);
    qsizetype i = where;
    while (i < s.size()) {
        if (s[i] == u'=') {
            qsizetype j = i + 1;
            if (j < s.size() && s[j] == u' ') ++j;
            qsizetype end = 0;
            const int index = placeholderAt(s, j, &end);
            if (index >= 0 && index < pieces.size() && pieces[index] == QLatin1String("''")) {
                out += QLatin1String(" IS NULL ");
                i = end;
                continue;
            }
        }
        out += s[i++];
    }
    s = out;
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

// The rules on a statement whose literals are placeholders.
QString translateMasked(QString s, QStringList& pieces) {
    const qsizetype top = findWord(s, QLatin1String("top "));
    if (top >= 0) s = rowLimit(s, top);
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s = replaceCI(s, QLatin1String(len), QStringLiteral(" LENGTH("));
    s.replace(QLatin1Char('['), QLatin1Char('"')).replace(QLatin1Char(']'), QLatin1Char('"'));
    dateLiterals(s, pieces);
    s = replaceCI(s, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    s = replaceCI(s, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    s = replaceCI(s, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    emptyComparisons(s, pieces);
    s = dateStyle103(s);
    s = replaceCI(s, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    s = replaceCI(s, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return s;
}

bool discards(const QString& masked) {
    return containsCI(masked, QStringLiteral("SET NOCOUNT")) ||
           containsCI(masked, QStringLiteral("IF NOT EXIST"));
}

} // namespace

QString translate(const QString& valor) {
    if (qinw::QinWUtil().CantidadPalabras(valor) <= 1)
        return valor.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH")
                                                                             : valor;
    Masked m = mask(valor);
    const QString s = translateMasked(m.text, m.pieces);
    return restore(s, m.pieces);
}

QString discardStatement(QString& sentencia) {
    if (discards(mask(sentencia).text)) sentencia.clear();
    return sentencia;
}

namespace {

// Statement boundaries: the words that begin a statement of a script.
const std::array<QLatin1String, 12> kKeywords = {
    QLatin1String("INSERT "),         QLatin1String("DELETE "),  QLatin1String("UPDATE "),
    QLatin1String("CREATE "),         QLatin1String("DROP "),    QLatin1String("ALTER "),
    QLatin1String("SET TRANSACTION"), QLatin1String("COMMIT"),   QLatin1String("ROLLBACK"),
    QLatin1String("IF NOT EXIST"),    QLatin1String("IF EXIST"), QLatin1String("GRANT "),
};

// Where every statement of a (masked) script begins, in order: one pass per keyword over the text.
std::vector<qsizetype> statementStarts(const QString& text) {
    std::vector<qsizetype> starts;
    for (const QLatin1String& word : kKeywords)
        for (qsizetype at = findWord(text, word); at >= 0; at = findWord(text, word, at + 1))
            starts.push_back(at);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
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
    // The script is cut on its words outside literals and comments; each statement keeps its own
    // literals, and its translation takes them apart again.
    Masked m = mask(script);
    normalise(m.text);
    const std::vector<qsizetype> starts = statementStarts(m.text);
    // What is not yet run is handed back, as the runner always consumed its text.
    qsizetype consumed = starts.empty() ? 0 : m.text.size();
    struct HandBack {
        QString& script;
        const Masked& m;
        qsizetype& consumed;
        ~HandBack() { script = restore(QStringView(m.text).mid(consumed), m.pieces); }
    } handBack{script, m, consumed};
    for (size_t k = 0; k < starts.size(); ++k) {
        const qsizetype start = starts[k];
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : m.text.size();
        consumed = end;
        const QString masked = QStringView(m.text).mid(start, end - start).trimmed().toString();
        if (masked.isEmpty()) continue;
        if (masked.compare(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive) == 0) {
            target.beginTrans();
        } else if (masked.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
            target.commitTrans();
        } else if (masked.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
            target.rollbackTrans();
        } else if (!discards(masked)) {
            const QString translated = translate(restore(masked, m.pieces));
            if (!translated.trimmed().isEmpty()) recordsAffected += target.execute(translated);
        }
    }
    ado::Errors& errors = target.errors();
    if (errors.count() == 1 && errors[0].number == 265929) errors.clear();
}

} // namespace kv::oracle
