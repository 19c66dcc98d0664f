#include "data/OracleDialect.h"

#include "data/SqlText.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kv::oracle {

using sqltext::containsCI;
using sqltext::equalsCI;
using sqltext::replaceCI;

namespace {

const QString kRoutine = QStringLiteral("ORACLE_Dicc");

using sqltext::Masked;
using sqltext::placeholderAt;

Masked mask(const QString& s) { return sqltext::maskLiterals(s, true); }
QString restore(QStringView text, const QStringList& pieces) {
    return sqltext::restoreLiterals(text, pieces);
}

inline bool isWordChar(QChar c) {
    static constexpr auto ascii = [] {
        std::array<bool, 128> word{};
        for (char16_t u = 0; u < 128; ++u)
            word[u] = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                      u == '_' || u == '#' || u == '$' || u == '@';
        return word;
    }();
    const char16_t u = c.unicode();
    return u < 0x80 ? ascii[u] : c.isLetterOrNumber();
}

// Where a word starts `text`'s next word that begins with `word` (ignoring case), from `from` on; -1 when
// nowhere. The words the rules look for end in a blank or are prefixes ("IF NOT EXIST").
qsizetype findWord(QStringView text, QLatin1String word, qsizetype from = 0) {
    for (qsizetype at = sqltext::indexOfCI(text, word, from); at >= 0;
         at = sqltext::indexOfCI(text, word, at + 1)) {
        if (at == 0 || !isWordChar(text[at - 1])) return at;
    }
    return -1;
}

// A word that the rules or the script's cutting look for; `startsWord`: only where it begins a word.
struct Word {
    QLatin1String text;
    bool startsWord = false;
};

// Characters as the words of a WordFinder are compared: the ASCII ones from blank to underscore, letters in
// upper case, numbered from 0 (the long s and the Kelvin sign are "S" and "K"); kNoSlot for any other,
// which begins no word.
constexpr std::uint8_t kNoSlot = 64;
constexpr std::array<std::uint8_t, 128> kSlots = [] {
    std::array<std::uint8_t, 128> table{};
    for (char16_t c = 0; c < 128; ++c) {
        const char16_t upper = c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
        table[c] = upper >= 0x20 && upper < 0x60 ? std::uint8_t(upper - 0x20) : kNoSlot;
    }
    return table;
}();
inline std::uint8_t slotOf(char16_t c) {
    if (c < 0x80) return kSlots[c];
    return c == 0x017F ? kSlots['S'] : c == 0x212A ? kSlots['K'] : kNoSlot;
}

// Finds, in one pass over a text, every place where one of a few ASCII words begins, ignoring case as
// sqltext::indexOfCI does. A place is looked at only when its first two characters begin a word. Placeholders
// are passed over: their numbers begin none of the words.
template <size_t N>
class WordFinder {
    static_assert(N <= 32);

public:
    explicit WordFinder(const std::array<Word, N>& words) : words_(words) {
        for (size_t k = 0; k < N; ++k) {
            const QLatin1String text = words[k].text;
            const std::uint8_t first = slotOf(char16_t(text[0].unicode()));
            Q_ASSERT(first != kNoSlot);
            if (text.size() == 1) {
                for (std::uint32_t& pair : byPair_[first]) pair |= 1u << k;
            } else {
                Q_ASSERT(slotOf(char16_t(text[1].unicode())) != kNoSlot);
                byPair_[first][slotOf(char16_t(text[1].unicode()))] |= 1u << k;
            }
        }
    }

    // Calls found(k, at) for every place `at` where the k-th word begins, in the order of the text.
    template <typename Found>
    void find(QStringView text, Found&& found) const {
        const char16_t* p = text.utf16();
        const qsizetype n = text.size();
        for (qsizetype at = 0; at < n; ++at) {
            const std::uint8_t here = slotOf(p[at]);
            if (here == kNoSlot) {
                if (p[at] == 0xE000)
                    while (at + 1 < n && p[at + 1] >= u'0' && p[at + 1] <= u'9') ++at;
                continue;
            }
            std::uint32_t candidates = byPair_[here][at + 1 < n ? slotOf(p[at + 1]) : kNoSlot];
            for (; candidates; candidates &= candidates - 1) {
                const size_t k = size_t(std::countr_zero(candidates));
                if (words_[k].startsWord && at > 0 && isWordChar(p[at - 1])) continue;
                if (sqltext::matchesAtCI(text, at, words_[k].text)) found(k, at);
            }
        }
    }

private:
    std::array<Word, N> words_;
    // The words that begin with each pair of characters; the last column is for a first character followed
    // by none that a word holds (there a one-character word only).
    std::array<std::array<std::uint32_t, kNoSlot + 1>, kNoSlot> byPair_{};
};

template <size_t A, size_t B>
constexpr std::array<Word, A + B> joined(const std::array<Word, A>& a, const std::array<Word, B>& b) {
    std::array<Word, A + B> words{};
    std::copy(a.begin(), a.end(), words.begin());
    std::copy(b.begin(), b.end(), words.begin() + A);
    return words;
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
    const QLatin1String head("TO_DATE('");
    const QLatin1String tail =
        d.hasTime ? QLatin1String("','DD/MM/YYYY HH24:MI:SS')") : QLatin1String("','DD/MM/YYYY')");
    QString out;
    out.reserve(head.size() + length + tail.size());
    out += head;
    out += QStringView(text, length);
    out += tail;
    return out;
}

// The code before `at` ends with `call` and an opening parenthesis (blanks allowed between them).
bool insideCall(QStringView text, qsizetype at, QLatin1String call) {
    qsizetype p = at;
    while (p > 0 && text[p - 1] == u' ') --p;
    if (p == 0 || text[p - 1] != u'(') return false;
    --p;
    while (p > 0 && text[p - 1] == u' ') --p;
    return p >= call.size() && sqltext::matchesAtCI(text, p - call.size(), call);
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
QStringView lastPart(QStringView name) {
    if (name.endsWith(u'"')) {
        const qsizetype open = name.lastIndexOf(u'"', name.size() - 2);
        return name.mid(open + 1, name.size() - open - 2);
    }
    qsizetype dot = name.size();
    while (dot > 0 && name[dot - 1] != u'.') --dot;
    return name.mid(dot);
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
    if (equalsCI(word, QLatin1String("UPDATE"))) {
        table = nameAfter(s, first + word.size());
    } else if (equalsCI(word, QLatin1String("INSERT")) || equalsCI(word, QLatin1String("DELETE"))) {
        qsizetype at = first + word.size();
        table = nameAfter(s, at);
        if (equalsCI(table, QLatin1String("INTO")) || equalsCI(table, QLatin1String("FROM"))) {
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
    return table.isEmpty() ? QString() : lastPart(table).toString();
}

// Where a literal at [at, end) of the masked statement stands.
struct Position {
    bool value = false; // a value of a column: compared with it, assigned to it, inserted into it
    QStringView column; // that column, when the statement names it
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
QStringView listItem(QStringView s, qsizetype close, int index) {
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
                                                                                  : QStringView();
        }
        itemStart = i + 1;
    }
    return {};
}

// `named`: the column is wanted too (it is looked for only then).
Position positionOf(QStringView s, qsizetype at, qsizetype end, bool named) {
    Position p;
    // column <op> literal, and literal <op> column
    qsizetype before = blanksBack(s, at);
    if (before > 0 && isComparisonChar(s[before - 1])) {
        qsizetype op = before;
        while (op > 0 && isComparisonChar(s[op - 1])) --op;
        p.value = true;
        if (named) p.column = lastPart(nameBefore(s, op));
        return p;
    }
    const qsizetype after = blanksForward(s, end);
    if (after < s.size() && isComparisonChar(s[after])) {
        qsizetype op = after;
        while (op < s.size() && isComparisonChar(s[op])) ++op;
        p.value = true;
        if (named) p.column = lastPart(nameAfter(s, op));
        return p;
    }
    // column BETWEEN literal AND literal
    qsizetype wordAt = 0;
    QStringView word = nameBefore(s, at, &wordAt);
    if (equalsCI(word, QLatin1String("AND"))) {
        const qsizetype low = blanksBack(s, wordAt);
        if (low > 0 && s[low - 1].unicode() == 0xE001) {
            const qsizetype lowAt = s.lastIndexOf(QChar(0xE000), low - 1);
            word = lowAt < 0 ? QStringView() : nameBefore(s, lowAt, &wordAt);
        }
    }
    if (equalsCI(word, QLatin1String("BETWEEN"))) {
        p.value = true;
        if (named) p.column = lastPart(nameBefore(s, wordAt));
        return p;
    }
    // column [NOT] IN (literal, ...), and INSERT ... (columns) VALUES (literal, ...)
    if (before == 0 || (s[before - 1] != u'(' && s[before - 1] != u',')) return p;
    const qsizetype open = groupOpen(s, at);
    if (open < 0) return p;
    word = nameBefore(s, open, &wordAt);
    if (equalsCI(word, QLatin1String("IN"))) {
        QStringView column = nameBefore(s, wordAt, &wordAt);
        if (equalsCI(column, QLatin1String("NOT"))) column = nameBefore(s, wordAt);
        p.value = true;
        p.column = lastPart(column);
    } else if (equalsCI(word, QLatin1String("VALUES"))) {
        p.value = true;
        const qsizetype close = blanksBack(s, wordAt);
        if (named && close > 0 && s[close - 1] == u')')
            p.column = listItem(s, close - 1, itemIndex(s, open, at));
    }
    return p;
}

// Quoted dates in date positions become TO_DATE calls: the placeholder of a whole literal is replaced,
// never its content. A literal that already is TO_DATE's argument, or an ODBC timestamp ({ts '...'}),
// stays; so does one in a column that the schema says holds no dates.
void dateLiterals(QStringView s, QStringList& pieces, const ColumnKinds& kinds) {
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
            const bool escaped = before >= 3 && equalsCI(s.mid(before - 3, 3), QLatin1String("{ts"));
            const Position p = escaped || insideCall(s, i, QLatin1String("TO_DATE"))
                                   ? Position{}
                                   : positionOf(s, i, end, bool(kinds));
            ColumnKind kind = ColumnKind::Unknown;
            if (p.value && kinds && !p.column.isEmpty()) {
                if (!tableRead) table = statementTable(s);
                tableRead = true;
                kind = kinds(table, p.column.toString());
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
        if (paren >= 7 && equalsCI(QStringView(s).mid(paren - 7, 8), QLatin1String("TO_CHAR("))) {
            s.replace(at, 3, mask);
            next = at + mask.size();
        }
        at = s.indexOf(QLatin1String("103"), next);
    }
    return s;
}

// The words each rule looks for (and those that discard a statement), as flags of one statement.
enum RuleWord : unsigned {
    kTop = 1u << 0,
    kLen = 1u << 1, // every form of " LEN(" begins so
    kOpenBracket = 1u << 2,
    kCloseBracket = 1u << 3,
    kCharindex = 1u << 4,
    kConvertText = 1u << 5,
    kConvertNumber = 1u << 6,
    kWhere = 1u << 7,
    k103 = 1u << 8,
    kSubstring = 1u << 9,
    kIsnull = 1u << 10,
    kNocount = 1u << 11,
    kIfNotExist = 1u << 12,
};

// The words of RuleWord, in its order.
constexpr std::array<Word, 13> kRuleWords = {{
    {QLatin1String("top "), true},
    {QLatin1String(" LEN")},
    {QLatin1String("[")},
    {QLatin1String("]")},
    {QLatin1String("Charindex")},
    {QLatin1String("CONVERT(NVARCHAR,")},
    {QLatin1String("CONVERT(INT,")},
    {QLatin1String("WHERE ")},
    {QLatin1String("103")},
    {QLatin1String("SUBSTRING(")},
    {QLatin1String("ISNULL(")},
    {QLatin1String("SET NOCOUNT")},
    {QLatin1String("IF NOT EXIST")},
}};
// The words that make a rule rewrite the text (the others discard a statement).
constexpr unsigned kRewritingWords = kNocount - 1;

// The words of a statement whose literals are placeholders, found in one pass.
unsigned ruleWords(QStringView s) {
    static const WordFinder<kRuleWords.size()> finder(kRuleWords);
    unsigned words = 0;
    finder.find(s, [&](size_t k, qsizetype) { words |= 1u << k; });
    return words;
}

// The rules on a statement whose literals are placeholders; `words` are the statement's ruleWords.
QString translateMasked(QString s, QStringList& pieces, const ColumnKinds& kinds, unsigned words) {
    // A rule whose word the statement does not hold has nothing to do. Once a rule has changed the text,
    // it may have made a later rule's word, so every later rule looks for itself.
    bool changed = false;
    auto holds = [&](unsigned word) {
        if (!changed && (words & word) == 0) return false;
        changed = true;
        return true;
    };
    if (holds(kTop)) {
        const qsizetype top = findWord(s, QLatin1String("top "));
        if (top >= 0) s = rowLimit(s, top);
    }
    if (holds(kLen)) {
        for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
            s = replaceCI(s, QLatin1String(len), QStringLiteral(" LENGTH("));
    }
    if (holds(kOpenBracket | kCloseBracket))
        s.replace(QLatin1Char('['), QLatin1Char('"')).replace(QLatin1Char(']'), QLatin1Char('"'));
    dateLiterals(s, pieces, kinds); // changes literals only
    if (holds(kCharindex)) s = replaceCI(std::move(s), QStringLiteral("Charindex"), QStringLiteral("InStr"));
    if (holds(kConvertText))
        s = replaceCI(std::move(s), QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    if (holds(kConvertNumber))
        s = replaceCI(std::move(s), QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    if (holds(kWhere)) emptyComparisons(s, pieces);
    if (holds(k103)) s = dateStyle103(s);
    if (holds(kSubstring))
        s = replaceCI(std::move(s), QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    if (holds(kIsnull)) s = replaceCI(std::move(s), QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return s;
}

// The text holds two words or more (the rules leave a single word to its own rule).
bool severalWords(QStringView s) {
    const auto word = std::find_if(s.begin(), s.end(), [](QChar c) { return !c.isSpace(); });
    const auto blank = std::find_if(word, s.end(), [](QChar c) { return c.isSpace(); });
    return std::find_if(blank, s.end(), [](QChar c) { return !c.isSpace(); }) != s.end();
}

// A statement whose literals are placeholders, translated, with its literals put back.
QString translateStatement(QStringView masked, QStringList& pieces, const ColumnKinds& kinds,
                           unsigned words) {
    // Most statements hold no word that a rule rewrites: only their literals may change.
    if ((words & kRewritingWords) == 0) {
        dateLiterals(masked, pieces, kinds);
        return restore(masked, pieces);
    }
    return restore(translateMasked(masked.toString(), pieces, kinds, words), pieces);
}

bool discards(unsigned words) { return (words & (kNocount | kIfNotExist)) != 0; }

} // namespace

QString translate(const QString& valor, const ColumnKinds& kinds) {
    if (!severalWords(valor)) return equalsCI(valor, QLatin1String("LEN")) ? QStringLiteral("LENGTH") : valor;
    Masked m = mask(valor);
    return translateStatement(m.text, m.pieces, kinds, ruleWords(m.text));
}

ColumnKind SchemaColumnKinds::operator()(const QString& table, const QString& column) {
    if (table.isEmpty()) return ColumnKind::Unknown;
    // A script names the same tables and columns the same way statement after statement (often the same
    // column of the same table many times over): a name is put in upper case only the first time it is
    // asked as it is written.
    if (table == last_.table && column == last_.column) return last_.kind;
    QHash<QString, ColumnKind>& asked = asked_[table];
    auto known = asked.constFind(column);
    if (known == asked.cend()) known = asked.insert(column, lookUp(table, column));
    last_ = {table, column, *known};
    return *known;
}

ColumnKind SchemaColumnKinds::lookUp(const QString& table, const QString& column) {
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
    if (discards(ruleWords(mask(sentencia).text))) sentencia.clear();
    return sentencia;
}

namespace {

// The words that begin a statement of a script.
constexpr std::array<Word, 13> kStatementWords = {{
    {QLatin1String("INSERT "), true},
    {QLatin1String("DELETE "), true},
    {QLatin1String("UPDATE "), true},
    {QLatin1String("CREATE "), true},
    {QLatin1String("DROP "), true},
    {QLatin1String("ALTER "), true},
    {QLatin1String("SET TRANSACTION"), true},
    {QLatin1String("COMMIT"), true},
    {QLatin1String("ROLLBACK"), true},
    {QLatin1String("SAVEPOINT "), true},
    {QLatin1String("IF NOT EXIST"), true},
    {QLatin1String("IF EXIST"), true},
    {QLatin1String("GRANT "), true},
}};

// A (masked) script cut into statements, read in one pass: where each statement begins (every place where
// a word begins with a word of kStatementWords), and where the words of the rules stand.
struct Cut {
    struct RuleWordAt {
        qsizetype at, end;
        unsigned word;
    };
    std::vector<qsizetype> starts;
    std::vector<RuleWordAt> ruleWords; // in the order of the text
};

Cut cutScript(QStringView text) {
    static const WordFinder<kStatementWords.size() + kRuleWords.size()> finder(
        joined(kStatementWords, kRuleWords));
    Cut cut;
    finder.find(text, [&](size_t k, qsizetype at) {
        if (k < kStatementWords.size()) {
            if (cut.starts.empty() || cut.starts.back() != at) cut.starts.push_back(at);
        } else {
            k -= kStatementWords.size();
            cut.ruleWords.push_back({at, at + kRuleWords[k].text.size(), 1u << k});
        }
    });
    return cut;
}

void normalise(QString& script) {
    script = replaceCI(std::move(script), QStringLiteral("SET NOCOUNT ON"), QString());
    script = replaceCI(std::move(script), QStringLiteral("SET NOCOUNT OFF"), QString());
    script = replaceCI(std::move(script), QStringLiteral(" GO "), QStringLiteral(" "));
    script = replaceCI(std::move(script), QStringLiteral("\r\nGO "), QStringLiteral(" "));
    script = replaceCI(std::move(script), QStringLiteral("\r\nGO\r\n"), QStringLiteral(" "));
    script.replace(QLatin1Char('\r'), QLatin1Char(' '));
    script =
        replaceCI(std::move(script), QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
    script = replaceCI(std::move(script), QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
    script = replaceCI(std::move(script), QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
    script = replaceCI(std::move(script), QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
    script = replaceCI(std::move(script), QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
    script = replaceCI(std::move(script), QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));
    script = replaceCI(std::move(script), QStringLiteral("SAVE TRANSACTION "), QStringLiteral("SAVEPOINT "));
    script = replaceCI(std::move(script), QStringLiteral("SAVE TRAN "), QStringLiteral("SAVEPOINT "));
}

// "ROLLBACK name" (T-SQL's rollback to a savepoint, normalised): the savepoint's name, else empty.
QStringView savepointOfRollback(QStringView masked) {
    if (!masked.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive)) return {};
    const QStringView rest = masked.mid(8);
    if (rest.isEmpty() || !rest.front().isSpace()) return {};
    return rest.trimmed();
}

} // namespace

void runScript(QString& script, long& recordsAffected, ScriptTarget& target, const ColumnKinds& kinds) {
    // The script is cut on its words outside literals and comments, and each statement is translated with
    // its literals still taken out: it need not be put together and taken apart again.
    Masked m = mask(script);
    normalise(m.text);
    const Cut cut = cutScript(m.text);
    const std::vector<qsizetype>& starts = cut.starts;
    size_t nextWord = 0;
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
        const QStringView masked = QStringView(m.text).mid(start, end - start).trimmed();
        // The statement holds the rule words that stand wholly inside it.
        const qsizetype from = masked.isEmpty() ? end : masked.utf16() - QStringView(m.text).utf16();
        unsigned words = 0;
        for (; nextWord < cut.ruleWords.size() && cut.ruleWords[nextWord].at < end; ++nextWord) {
            const Cut::RuleWordAt& w = cut.ruleWords[nextWord];
            if (w.at >= from && w.end <= from + masked.size()) words |= w.word;
        }
        if (masked.isEmpty()) continue;
        if (equalsCI(masked, QLatin1String("SET TRANSACTION"))) {
            target.beginTrans();
        } else if (equalsCI(masked, QLatin1String("COMMIT"))) {
            target.commitTrans();
        } else if (equalsCI(masked, QLatin1String("ROLLBACK"))) {
            target.rollbackTrans();
        } else if (const QStringView nombre = savepointOfRollback(masked); !nombre.isEmpty()) {
            recordsAffected += target.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nombre.toString());
        } else if (masked.startsWith(QLatin1String("SAVEPOINT "), Qt::CaseInsensitive)) {
            recordsAffected += target.execute(restore(masked, m.pieces));
        } else if (!discards(words)) {
            const QString translated = severalWords(masked)
                                           ? translateStatement(masked, m.pieces, kinds, words)
                                           : translate(restore(masked, m.pieces), kinds);
            if (!QStringView(translated).trimmed().isEmpty()) recordsAffected += target.execute(translated);
        }
    }
    ado::Errors& errors = target.errors();
    if (errors.count() == 1 && errors[0].number == 265929) errors.clear();
}

} // namespace kv::oracle
