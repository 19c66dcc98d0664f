#include "data/OracleDialect.h"

#include "data/SqlText.h"
#include "platform/qinw/QinWUtil.h"

#include <QDate>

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

bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
               u == '#' || u == '$' || u == '@';
    return c.isLetterOrNumber();
}

// Where a word starts `text`'s next word that begins with `word` (ignoring case), from `from` on; -1 when
// nowhere. The words the rules look for end in a blank or are prefixes ("IF NOT EXIST").
qsizetype findWord(QStringView text, QLatin1String word, qsizetype from = 0) {
    const QString needle = word;
    for (qsizetype at = sqltext::indexOfCI(text, needle, from); at >= 0;
         at = sqltext::indexOfCI(text, needle, at + 1)) {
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

// The dates a quoted text may hold: day/month/year (the suite's form, with "/", "-" or "." between the
// parts) and the ISO form, each with an optional time of day (h:mm, h:mm:ss; the ISO form also with a
// fraction of a second, which an Oracle DATE cannot hold).
struct DateLiteral {
    int year = 0, month = 0, day = 0;
    bool hasTime = false;
    int hour = 0, minute = 0, second = 0;
};

// Reads 1 to `most` digits at `at`; -1 when there is none.
int readNumber(QStringView t, qsizetype& at, int most) {
    int value = 0;
    int count = 0;
    while (at < t.size() && count < most && t[at] >= u'0' && t[at] <= u'9') {
        value = value * 10 + (t[at].unicode() - u'0');
        ++at;
        ++count;
    }
    return count ? value : -1;
}

bool readTime(QStringView t, qsizetype at, bool fraction, DateLiteral& d) {
    if (at == t.size()) return true;
    if (t[at] != u' ' && t[at] != u'T') return false;
    ++at;
    const qsizetype hourAt = at;
    d.hour = readNumber(t, at, 2);
    if (d.hour < 0 || at >= t.size() || t[at] != u':') return false;
    ++at;
    const qsizetype minuteAt = at;
    d.minute = readNumber(t, at, 2);
    if (at - minuteAt != 2) return false;
    if (at < t.size() && t[at] == u':') {
        ++at;
        const qsizetype secondAt = at;
        d.second = readNumber(t, at, 2);
        if (at - secondAt != 2) return false;
        if (fraction && at < t.size() && t[at] == u'.') {
            ++at;
            if (readNumber(t, at, 9) < 0) return false;
        }
    }
    d.hasTime = true;
    return at == t.size() && at > hourAt && d.hour < 24 && d.minute < 60 && d.second < 60;
}

std::optional<DateLiteral> asDate(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.size() < 8 || t.size() > 30) return std::nullopt;
    DateLiteral d;
    qsizetype at = 0;
    const int first = readNumber(t, at, 4);
    if (first < 0 || at >= t.size()) return std::nullopt;
    if (at == 4) { // yyyy-m-d
        if (t[at] != u'-') return std::nullopt;
        ++at;
        d.year = first;
        d.month = readNumber(t, at, 2);
        if (d.month < 0 || at >= t.size() || t[at] != u'-') return std::nullopt;
        ++at;
        d.day = readNumber(t, at, 2);
        if (d.day < 0 || !readTime(t, at, true, d)) return std::nullopt;
    } else if (at <= 2) { // d/m/yyyy
        const QChar separator = t[at];
        if (separator != u'/' && separator != u'-' && separator != u'.') return std::nullopt;
        ++at;
        d.day = first;
        d.month = readNumber(t, at, 2);
        if (d.month < 0 || at >= t.size() || (t[at] != u'/' && t[at] != u'-' && t[at] != u'.'))
            return std::nullopt;
        ++at;
        const qsizetype yearAt = at;
        d.year = readNumber(t, at, 4);
        if (at - yearAt != 4 || !readTime(t, at, false, d)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!QDate::isValid(d.year, d.month, d.day) || d.year <= 0) return std::nullopt;
    return d;
}

// TO_DATE('dd/mm/yyyy[ hh:mm:ss]','DD/MM/YYYY[ HH24:MI:SS]'): a time the literal holds is kept.
QString toDateCall(const DateLiteral& d) {
    const std::array<std::pair<int, int>, 6> parts = {
        {{d.day, 2}, {d.month, 2}, {d.year, 4}, {d.hour, 2}, {d.minute, 2}, {d.second, 2}}};
    static const char16_t separators[] = u"// ::"; // before each part but the first
    char16_t text[19];
    qsizetype length = 0;
    for (size_t k = 0; k < (d.hasTime ? 6u : 3u); ++k) {
        if (k > 0) text[length++] = separators[k - 1];
        int value = parts[k].first;
        for (int i = parts[k].second - 1; i >= 0; --i, value /= 10)
            text[length + i] = char16_t(u'0' + value % 10);
        length += parts[k].second;
    }
    QString out = QStringLiteral("TO_DATE('");
    out += QStringView(text, length);
    return out + (d.hasTime ? QLatin1String("','DD/MM/YYYY HH24:MI:SS')") : QLatin1String("','DD/MM/YYYY')"));
}

// The code before `at` ends with `call` and an opening parenthesis (blanks allowed between them).
bool insideCall(QStringView text, qsizetype at, QLatin1String call) {
    qsizetype p = at;
    while (p > 0 && text[p - 1] == u' ') --p;
    if (p == 0 || text[p - 1] != u'(') return false;
    --p;
    while (p > 0 && text[p - 1] == u' ') --p;
    return p >= call.size() && text.mid(p - call.size(), call.size()).compare(call, Qt::CaseInsensitive) == 0;
}

// ---- Where a literal stands -------------------------------------------------------------------------

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool isNameChar(QChar c) { return isWordChar(c) || c == u'.'; }

qsizetype blanksBack(QStringView s, qsizetype end) {
    while (end > 0 && isBlank(s[end - 1])) --end;
    return end;
}
qsizetype blanksForward(QStringView s, qsizetype at) {
    while (at < s.size() && isBlank(s[at])) ++at;
    return at;
}

// The last part of a (qualified, possibly quoted) name: "dbo.T" is T, "X"."Fecha Desde" is Fecha Desde.
QString lastPart(QStringView name) {
    if (name.endsWith(u'"')) {
        const qsizetype open = name.lastIndexOf(u'"', name.size() - 2);
        return name.mid(open + 1, name.size() - open - 2).toString();
    }
    return name.mid(name.lastIndexOf(u'.') + 1).toString();
}

// The name that ends at `end` (blanks before `end` skipped); empty when none does. `begin` receives where
// it starts.
QStringView nameBefore(QStringView s, qsizetype end, qsizetype* begin = nullptr) {
    end = blanksBack(s, end);
    qsizetype b = end;
    while (b > 0) {
        if (s[b - 1] == u'"') {
            const qsizetype open = s.lastIndexOf(u'"', b - 2);
            if (open < 0) break;
            b = open;
        } else if (isNameChar(s[b - 1]) && s[b - 1].unicode() != 0xE001) {
            --b;
        } else {
            break;
        }
    }
    if (begin) *begin = b;
    const QStringView name = s.mid(b, end - b);
    return !name.isEmpty() && !name[0].isDigit() ? name : QStringView();
}

// The name that starts at `at` (blanks skipped); empty when none does.
QStringView nameAfter(QStringView s, qsizetype at) {
    at = blanksForward(s, at);
    qsizetype e = at;
    while (e < s.size()) {
        if (s[e] == u'"') {
            const qsizetype close = s.indexOf(u'"', e + 1);
            if (close < 0) break;
            e = close + 1;
        } else if (isNameChar(s[e])) {
            ++e;
        } else {
            break;
        }
    }
    const QStringView name = s.mid(at, e - at);
    return !name.isEmpty() && !name[0].isDigit() ? name : QStringView();
}

bool isComparisonChar(QChar c) { return c == u'=' || c == u'<' || c == u'>' || c == u'!'; }

// The one table a statement writes or reads (UPDATE t, INSERT INTO t, DELETE FROM t, ... FROM t with no
// join or second table); empty when it names none or several.
QString statementTable(QStringView s) {
    const qsizetype first = blanksForward(s, 0);
    const QStringView word = nameAfter(s, first);
    QStringView table;
    if (word.compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0) {
        table = nameAfter(s, first + word.size());
    } else if (word.compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0 ||
               word.compare(QLatin1String("DELETE"), Qt::CaseInsensitive) == 0) {
        qsizetype at = first + word.size();
        table = nameAfter(s, at);
        if (table.compare(QLatin1String("INTO"), Qt::CaseInsensitive) == 0 ||
            table.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
            at = blanksForward(s, at) + table.size();
            table = nameAfter(s, at);
        }
    } else {
        const qsizetype from = findWord(s, QLatin1String("FROM "));
        if (from < 0 || findWord(s, QLatin1String("FROM "), from + 1) >= 0) return {};
        table = nameAfter(s, from + 5);
        const qsizetype next = blanksForward(s, s.indexOf(table, from) + table.size());
        if (findWord(s, QLatin1String("JOIN ")) >= 0 || (next < s.size() && s[next] == u',')) return {};
    }
    return table.isEmpty() ? QString() : lastPart(table);
}

// Where a literal at [at, end) of the masked statement stands.
struct Position {
    bool value = false; // a value of a column: compared with it, assigned to it, inserted into it
    QString column;     // that column, when the statement names it
};

// The opening parenthesis of the group that holds `at`; -1 when none does.
qsizetype groupOpen(QStringView s, qsizetype at) {
    int depth = 0;
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (s[i] == u')') ++depth;
        if (s[i] == u'(' && depth-- == 0) return i;
    }
    return -1;
}

// The item of a comma list that `at` stands in, counted from the group's opening parenthesis.
int itemIndex(QStringView s, qsizetype open, qsizetype at) {
    int index = 0;
    int depth = 0;
    for (qsizetype i = open + 1; i < at; ++i) {
        if (s[i] == u'(') ++depth;
        if (s[i] == u')') --depth;
        if (s[i] == u',' && depth == 0) ++index;
    }
    return index;
}

// The name of the `index`th item of the group that closes at `close`.
QString listItem(QStringView s, qsizetype close, int index) {
    const qsizetype open = groupOpen(s, close);
    if (open < 0) return {};
    qsizetype itemStart = open + 1;
    int n = 0;
    for (qsizetype i = open + 1; i <= close; ++i) {
        if (i < close && s[i] != u',') continue;
        if (n++ == index) {
            const qsizetype nameAt = blanksForward(s, itemStart);
            const QStringView name = nameAfter(s, nameAt);
            return !name.isEmpty() && blanksForward(s, nameAt + name.size()) == i ? lastPart(name)
                                                                                  : QString();
        }
        itemStart = i + 1;
    }
    return {};
}

Position positionOf(QStringView s, qsizetype at, qsizetype end) {
    Position p;
    // column <op> literal, and literal <op> column
    qsizetype before = blanksBack(s, at);
    if (before > 0 && isComparisonChar(s[before - 1])) {
        qsizetype op = before;
        while (op > 0 && isComparisonChar(s[op - 1])) --op;
        p.value = true;
        p.column = lastPart(nameBefore(s, op));
        return p;
    }
    const qsizetype after = blanksForward(s, end);
    if (after < s.size() && isComparisonChar(s[after])) {
        qsizetype op = after;
        while (op < s.size() && isComparisonChar(s[op])) ++op;
        p.value = true;
        p.column = lastPart(nameAfter(s, op));
        return p;
    }
    // column BETWEEN literal AND literal
    qsizetype wordAt = 0;
    QStringView word = nameBefore(s, at, &wordAt);
    if (word.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0) {
        const qsizetype low = blanksBack(s, wordAt);
        if (low > 0 && s[low - 1].unicode() == 0xE001) {
            const qsizetype lowAt = s.lastIndexOf(QChar(0xE000), low - 1);
            word = lowAt < 0 ? QStringView() : nameBefore(s, lowAt, &wordAt);
        }
    }
    if (word.compare(QLatin1String("BETWEEN"), Qt::CaseInsensitive) == 0) {
        p.value = true;
        p.column = lastPart(nameBefore(s, wordAt));
        return p;
    }
    // column [NOT] IN (literal, ...), and INSERT ... (columns) VALUES (literal, ...)
    if (before == 0 || (s[before - 1] != u'(' && s[before - 1] != u',')) return p;
    const qsizetype open = groupOpen(s, at);
    if (open < 0) return p;
    word = nameBefore(s, open, &wordAt);
    if (word.compare(QLatin1String("IN"), Qt::CaseInsensitive) == 0) {
        QStringView column = nameBefore(s, wordAt, &wordAt);
        if (column.compare(QLatin1String("NOT"), Qt::CaseInsensitive) == 0) column = nameBefore(s, wordAt);
        p.value = true;
        p.column = lastPart(column);
    } else if (word.compare(QLatin1String("VALUES"), Qt::CaseInsensitive) == 0) {
        p.value = true;
        const qsizetype close = blanksBack(s, wordAt);
        if (close > 0 && s[close - 1] == u')') p.column = listItem(s, close - 1, itemIndex(s, open, at));
    }
    return p;
}

// Quoted dates in date positions become TO_DATE calls: the placeholder of a whole literal is replaced,
// never its content. A literal that already is TO_DATE's argument, or an ODBC timestamp ({ts '...'}),
// stays; so does one in a column that the schema says holds no dates.
void dateLiterals(QString& s, QStringList& pieces, const ColumnKinds& kinds) {
    QString table;
    bool tableRead = false;
    for (qsizetype i = s.indexOf(QChar(0xE000)); i >= 0; i = s.indexOf(QChar(0xE000), i)) {
        qsizetype end = 0;
        const int index = placeholderAt(s, i, &end);
        if (index < 0 || index >= pieces.size() || !pieces[index].startsWith(QLatin1Char('\''))) {
            i = index < 0 ? i + 1 : end;
            continue;
        }
        const QString& literal = pieces[index];
        const std::optional<DateLiteral> d = asDate(QStringView(literal).mid(1, literal.size() - 2));
        if (d) {
            const qsizetype before = blanksBack(s, i);
            const bool escaped =
                before >= 3 &&
                QStringView(s).mid(before - 3, 3).compare(QLatin1String("{ts"), Qt::CaseInsensitive) == 0;
            const Position p =
                escaped || insideCall(s, i, QLatin1String("TO_DATE")) ? Position{} : positionOf(s, i, end);
            ColumnKind kind = ColumnKind::Unknown;
            if (p.value && kinds && !p.column.isEmpty()) {
                if (!tableRead) table = statementTable(s);
                tableRead = true;
                kind = kinds(table, p.column);
            }
            if (p.value && kind != ColumnKind::Other) pieces[index] = toDateCall(*d);
        }
        i = end;
    }
}

// After WHERE, a comparison with the empty text becomes IS NULL: Oracle stores an empty text as NULL.
void emptyComparisons(QString& s, const QStringList& pieces) {
    const qsizetype where = sqltext::indexOfCI(s, u"WHERE ");
    if (where < 0) return;
    QString out;
    qsizetype done = 0;
    for (qsizetype i = s.indexOf(u'=', where); i >= 0; i = s.indexOf(u'=', i + 1)) {
        qsizetype j = i + 1;
        if (j < s.size() && s[j] == u' ') ++j;
        qsizetype end = 0;
        const int index = placeholderAt(s, j, &end);
        if (index < 0 || index >= pieces.size() || pieces[index] != QLatin1String("''")) continue;
        out += QStringView(s).mid(done, i - done);
        out += QLatin1String(" IS NULL ");
        done = end;
        i = end - 1;
    }
    if (done == 0) return;
    out += QStringView(s).mid(done);
    s = out;
}

// A 103 style argument of a TO_CHAR call becomes the Oracle date mask.
QString dateStyle103(QString s) {
    const QString mask = QStringLiteral("'DD/MM/YYYY'");
    qsizetype at = s.indexOf(QLatin1String("103"));
    while (at >= 0) {
        qsizetype next = at + 3;
        // Never the number of a literal's placeholder.
        qsizetype digitsFrom = at;
        while (digitsFrom > 0 && s[digitsFrom - 1].isDigit()) --digitsFrom;
        if (digitsFrom > 0 && s[digitsFrom - 1].unicode() == 0xE000) {
            at = s.indexOf(QLatin1String("103"), next);
            continue;
        }
        const qsizetype paren = s.lastIndexOf(QLatin1Char('('), at);
        if (paren >= 7 &&
            QStringView(s).mid(paren - 7, 8).compare(QLatin1String("TO_CHAR("), Qt::CaseInsensitive) == 0) {
            s.replace(at, 3, mask);
            next = at + mask.size();
        }
        at = s.indexOf(QLatin1String("103"), next);
    }
    return s;
}

// The rules on a statement whose literals are placeholders.
QString translateMasked(QString s, QStringList& pieces, const ColumnKinds& kinds) {
    const qsizetype top = findWord(s, QLatin1String("top "));
    if (top >= 0) s = rowLimit(s, top);
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s = replaceCI(s, QLatin1String(len), QStringLiteral(" LENGTH("));
    s.replace(QLatin1Char('['), QLatin1Char('"')).replace(QLatin1Char(']'), QLatin1Char('"'));
    dateLiterals(s, pieces, kinds);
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

QString translate(const QString& valor, const ColumnKinds& kinds) {
    if (qinw::QinWUtil().CantidadPalabras(valor) <= 1)
        return valor.compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LENGTH")
                                                                             : valor;
    Masked m = mask(valor);
    const QString s = translateMasked(m.text, m.pieces, kinds);
    return restore(s, m.pieces);
}

ColumnKind SchemaColumnKinds::operator()(const QString& table, const QString& column) {
    if (table.isEmpty()) return ColumnKind::Unknown;
    const QString key = table.toUpper();
    auto it = tables_.find(key);
    if (it == tables_.end()) {
        QHash<QString, ColumnKind> columns;
        try {
            for (const ado::ColumnInfo& c : cn_.columns(table)) {
                const bool date = c.type == ado::adDate || c.type == ado::adDBTimeStamp;
                columns.insert(c.name.toUpper(), date ? ColumnKind::Date : ColumnKind::Other);
            }
        } catch (const std::exception&) {
            // A table the schema cannot describe: nothing is known of its columns.
        }
        it = tables_.insert(key, columns);
    }
    return it->value(column.toUpper(), ColumnKind::Unknown);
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

// Where every statement of a (masked) script begins, in order: every place where a word begins with one
// of the keywords, found in one pass over the text.
std::vector<qsizetype> statementStarts(const QString& text) {
    std::vector<qsizetype> starts;
    const qsizetype n = text.size();
    for (qsizetype at = 0; at < n; ++at) {
        const char16_t c = text[at].unicode();
        const char16_t folded =
            c < 0x80 ? char16_t(c >= 'a' && c <= 'z' ? c - 32 : c) : QChar::toUpper(QChar::toCaseFolded(c));
        for (const QLatin1String& word : kKeywords) {
            if (folded != char16_t(word[0].unicode()) || (at > 0 && isWordChar(text[at - 1]))) continue;
            if (QStringView(text).mid(at).startsWith(word, Qt::CaseInsensitive)) {
                starts.push_back(at);
                break;
            }
        }
    }
    return starts;
}

// The text holds two words or more (the rules leave a single word to its own rule).
bool severalWords(QStringView s) {
    const auto word = std::find_if(s.begin(), s.end(), [](QChar c) { return !c.isSpace(); });
    const auto blank = std::find_if(word, s.end(), [](QChar c) { return c.isSpace(); });
    return std::find_if(blank, s.end(), [](QChar c) { return !c.isSpace(); }) != s.end();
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

void runScript(QString& script, long& recordsAffected, ScriptTarget& target, const ColumnKinds& kinds) {
    // The script is cut on its words outside literals and comments, and each statement is translated with
    // its literals still taken out: it need not be put together and taken apart again.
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
            const QString translated = severalWords(masked)
                                           ? restore(translateMasked(masked, m.pieces, kinds), m.pieces)
                                           : translate(restore(masked, m.pieces), kinds);
            if (!translated.trimmed().isEmpty()) recordsAffected += target.execute(translated);
        }
    }
    ado::Errors& errors = target.errors();
    if (errors.count() == 1 && errors[0].number == 265929) errors.clear();
}

} // namespace kv::oracle
