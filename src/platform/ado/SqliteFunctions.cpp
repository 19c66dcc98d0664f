#include "platform/ado/SqliteFunctions.h"

#include "platform/ado/Backend.h"
#include "platform/core/Clock.h"
#include "platform/core/Text.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// What the file database needs to answer the program's statements as SQL Server would: the default
// collation (case-insensitive, accent-sensitive, blind to trailing blanks), a LIKE with the same
// rules and the [a-z] sets, and the T-SQL functions that SqliteDialect.cpp leaves in the statements.

namespace ado::sqlite_dialect {

// ---- Dates -------------------------------------------------------------------------------------

namespace {

int digits(QStringView v, qsizetype at, qsizetype count) {
    if (at < 0 || at + count > v.size()) return -1;
    int r = 0;
    for (qsizetype k = 0; k < count; ++k) {
        const char16_t c = v[at + k].unicode();
        if (c < '0' || c > '9') return -1;
        r = r * 10 + (c - '0');
    }
    return r;
}

// "h[h]:mm[:ss[.f[f[f]]]]" filling the rest of v.
bool parseTime(QStringView v, DateParts& d) {
    if (v.isEmpty()) return true;
    const qsizetype hl = (v.size() > 1 && v[1] == u':') ? 1 : 2;
    d.hour = digits(v, 0, hl);
    qsizetype at = hl;
    if (d.hour < 0 || at >= v.size() || v[at] != u':') return false;
    d.minute = digits(v, at + 1, 2);
    at += 3;
    if (d.minute < 0) return false;
    if (at < v.size()) {
        if (v[at] != u':') return false;
        d.second = digits(v, at + 1, 2);
        at += 3;
        if (d.second < 0) return false;
        if (at < v.size()) {
            const qsizetype fl = v.size() - at - 1;
            if (v[at] != u'.' || fl < 1 || fl > 3) return false;
            d.msec = digits(v, at + 1, fl);
            if (d.msec < 0) return false;
            for (qsizetype k = fl; k < 3; ++k) d.msec *= 10;
        }
    }
    return d.hour < 24 && d.minute < 60 && d.second < 60;
}

} // namespace

bool parseDateText(QStringView text, DateParts& d) {
    d = DateParts{};
    QStringView v = text.trimmed();
    QStringView date = v;
    QStringView time;
    if (v.size() > 10 && v[10] == u'T') {
        date = v.left(10);
        time = v.mid(11);
    } else if (const qsizetype blank = v.indexOf(u' '); blank >= 0) {
        date = v.left(blank);
        time = v.mid(blank + 1).trimmed();
    }
    if (date.size() == 10 && date[4] == u'-' && date[7] == u'-') {
        d.year = digits(date, 0, 4);
        d.month = digits(date, 5, 2);
        d.day = digits(date, 8, 2);
    } else if (date.size() == 8) {
        d.year = digits(date, 0, 4);
        d.month = digits(date, 4, 2);
        d.day = digits(date, 6, 2);
    } else {
        const qsizetype s1 = date.indexOf(u'/');
        const qsizetype s2 = s1 < 0 ? -1 : date.indexOf(u'/', s1 + 1);
        if (s1 < 1 || s1 > 2 || s2 - s1 < 2 || s2 - s1 > 3 || date.size() - s2 - 1 != 4) return false;
        d.day = digits(date, 0, s1);
        d.month = digits(date, s1 + 1, s2 - s1 - 1);
        d.year = digits(date, s2 + 1, 4);
    }
    return d.year > 0 && QDate::isValid(d.year, d.month, d.day) && parseTime(time, d);
}

namespace {

// The stored form of a date of the years 0 to 9999 written digit by digit into buf (every date a script
// inserts passes through here); its length.
int writeStoredDate(const DateParts& d, char* buf) {
    auto put = [buf](int at, int value, int digits) {
        for (int i = at + digits - 1; i >= at; --i, value /= 10) buf[i] = char('0' + value % 10);
    };
    put(0, d.year, 4);
    buf[4] = '-';
    put(5, d.month, 2);
    buf[7] = '-';
    put(8, d.day, 2);
    buf[10] = ' ';
    put(11, d.hour, 2);
    buf[13] = ':';
    put(14, d.minute, 2);
    buf[16] = ':';
    put(17, d.second, 2);
    if (!d.msec) return 19;
    buf[19] = '.';
    put(20, d.msec, 3);
    return 23;
}

} // namespace

QString storedDateText(const DateParts& d) {
    if (d.year < 0 || d.year > 9999)
        return QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(d.year, 4, 10, QLatin1Char('0'))
            .arg(d.month, 2, 10, QLatin1Char('0'))
            .arg(d.day, 2, 10, QLatin1Char('0'))
            .arg(d.hour, 2, 10, QLatin1Char('0'))
            .arg(d.minute, 2, 10, QLatin1Char('0'))
            .arg(d.second, 2, 10, QLatin1Char('0'));
    char buf[23];
    return QString::fromLatin1(buf, writeStoredDate(d, buf));
}

namespace {

// ---- Case folding --------------------------------------------------------------------------------

// Folded letter and, for ordering, the letter without its accent ("á" sorts with "a", before "b",
// but stays a different letter). Latin letters come from tables; the rest from Qt's Unicode data.
struct FoldTables {
    static constexpr char32_t kSize = 0x250;
    std::array<char32_t, kSize> fold{};
    std::array<char32_t, kSize> primary{};
    FoldTables() {
        for (char32_t c = 0; c < kSize; ++c) fold[c] = QChar::toCaseFolded(c);
        for (char32_t c = 0; c < kSize; ++c) {
            const char32_t f = fold[c];
            primary[c] = f;
            if (QChar::decompositionTag(f) == QChar::Canonical) {
                const QString dec = QChar::decomposition(f);
                if (!dec.isEmpty() && dec[0].unicode() < kSize) primary[c] = fold[dec[0].unicode()];
            }
        }
    }
};

const FoldTables& tables() {
    static const FoldTables t;
    return t;
}

inline char32_t asciiLower(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

inline char32_t foldCase(char32_t c) {
    if (c < 0x80) return asciiLower(c);
    return c < FoldTables::kSize ? tables().fold[c] : QChar::toCaseFolded(c);
}

inline char32_t primaryOf(char32_t c) {
    if (c < 0x80) return asciiLower(c);
    return c < FoldTables::kSize ? tables().primary[c] : QChar::toCaseFolded(c);
}

// Next code point of UTF-8 text; a byte that starts no valid sequence stands for itself.
char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end) {
    const unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    if (end - p < extra) return c;
    for (int k = 0; k < extra; ++k) {
        if ((p[k] & 0xC0) != 0x80) return c;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    p += extra;
    return cp;
}

int trimmedLength(const unsigned char* s, int n) {
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

int compareCi(void*, int na, const void* va, int nb, const void* vb) {
    const auto* a = static_cast<const unsigned char*>(va);
    const auto* b = static_cast<const unsigned char*>(vb);
    na = trimmedLength(a, na);
    nb = trimmedLength(b, nb);
    const int n = na < nb ? na : nb;
    int i = 0;
    for (; i < n; ++i) {
        const unsigned char ca = a[i];
        const unsigned char cb = b[i];
        if ((ca | cb) & 0x80) break;
        if (ca != cb) {
            const char32_t la = asciiLower(ca);
            const char32_t lb = asciiLower(cb);
            if (la != lb) return la < lb ? -1 : 1;
        }
    }
    if (i == n) return na == nb ? 0 : (na < nb ? -1 : 1);
    // Past ASCII: letters first without accents, then the first accent that differs.
    const unsigned char* pa = a + i;
    const unsigned char* pb = b + i;
    const unsigned char* ea = a + na;
    const unsigned char* eb = b + nb;
    int accent = 0;
    while (pa < ea && pb < eb) {
        const char32_t fa = foldCase(decodeUtf8(pa, ea));
        const char32_t fb = foldCase(decodeUtf8(pb, eb));
        if (fa == fb) continue;
        const char32_t xa = primaryOf(fa);
        const char32_t xb = primaryOf(fb);
        if (xa != xb) return xa < xb ? -1 : 1;
        if (!accent) accent = fa < fb ? -1 : 1;
    }
    if (pa < ea) return 1;
    if (pb < eb) return -1;
    return accent;
}

} // namespace

} // namespace ado::sqlite_dialect

namespace ado {

// Equal keys exactly when compareCi gives 0: the same code points once folded, trailing blanks aside.
QString collationKey(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    QString key;
    key.reserve(n);
    for (qsizetype i = 0; i < n;) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        const char32_t f = sqlite_dialect::foldCase(c);
        if (QChar::requiresSurrogates(f)) {
            key += QChar(QChar::highSurrogate(f));
            key += QChar(QChar::lowSurrogate(f));
        } else {
            key += QChar(char16_t(f));
        }
    }
    return key;
}

} // namespace ado

namespace ado::sqlite_dialect {

namespace {

// ---- LIKE ----------------------------------------------------------------------------------------

// A pattern is read once per statement into its elements; matching then walks the value's bytes,
// decoding only the characters past ASCII. The rules:
//   %  any run of characters;  _  one character;  [abc] [a-z] [^0-9]  one character of a set (ranges
//   compare letters without their accents, as SQL Server's ordering does; "]" right after "[" or "[^" is
//   a member; a "[" whose set is never closed is a plain "[");  the ESCAPE character makes the next one
//   plain (an ESCAPE at the end matches nothing);  anything else one character equal ignoring case.
struct LikeElement {
    enum Kind : unsigned char { Star, Any, Literal, Set, Never } kind = Literal;
    bool allPercent = false; // its text is only "%" characters (the end of the value accepts it)
    char32_t folded = 0;     // Literal: the character folded; "[" of an unclosed set is itself
    bool negate = false;     // Set
    int firstMember = 0, members = 0, firstRange = 0, ranges = 0; // Set: slices of the pattern's lists
};

struct LikePattern {
    QByteArray text; // the pattern the elements were read from
    bool hasEscape = false;
    char32_t escape = 0;
    std::vector<LikeElement> elements;
    std::vector<char32_t> members;                     // folded
    std::vector<std::pair<char32_t, char32_t>> ranges; // letters without accents, low and high
};

void readSet(const unsigned char*& p, const unsigned char* end, LikePattern& out, LikeElement& e) {
    const unsigned char* q = p;
    if (q < end && *q == '^') {
        e.negate = true;
        ++q;
    }
    e.firstMember = int(out.members.size());
    e.firstRange = int(out.ranges.size());
    bool any = false;
    while (q < end) {
        if (*q == ']' && any) {
            p = q + 1;
            e.kind = LikeElement::Set;
            e.members = int(out.members.size()) - e.firstMember;
            e.ranges = int(out.ranges.size()) - e.firstRange;
            return;
        }
        any = true;
        const char32_t lo = decodeUtf8(q, end);
        if (q + 1 < end && *q == '-' && q[1] != ']') {
            ++q;
            const char32_t hi = decodeUtf8(q, end);
            out.ranges.emplace_back(primaryOf(foldCase(lo)), primaryOf(foldCase(hi)));
        } else {
            out.members.push_back(foldCase(lo));
        }
    }
    // Never closed: a plain "[", and what follows it is read as pattern again.
    out.members.resize(size_t(e.firstMember));
    out.ranges.resize(size_t(e.firstRange));
    e = LikeElement{};
    e.kind = LikeElement::Literal;
    e.folded = '[';
}

void readPattern(const unsigned char* p, const unsigned char* end, LikePattern& out) {
    while (p < end) {
        const unsigned char* start = p;
        const char32_t c = decodeUtf8(p, end);
        LikeElement e;
        if (out.hasEscape && c == out.escape) {
            if (p < end) {
                e.folded = foldCase(decodeUtf8(p, end));
            } else {
                e.kind = LikeElement::Never;
            }
        } else if (c == '%') {
            e.kind = LikeElement::Star;
        } else if (c == '_') {
            e.kind = LikeElement::Any;
        } else if (c == '[') {
            readSet(p, end, out, e);
        } else {
            e.folded = foldCase(c);
        }
        e.allPercent = std::all_of(start, p, [](unsigned char b) { return b == '%'; });
        out.elements.push_back(e);
    }
}

inline bool matchesElement(const LikePattern& pat, const LikeElement& e, char32_t folded) {
    switch (e.kind) {
        case LikeElement::Any: return true;
        case LikeElement::Literal: return e.folded == folded;
        case LikeElement::Set: {
            bool found = false;
            for (int k = 0; k < e.members && !found; ++k)
                found = pat.members[size_t(e.firstMember + k)] == folded;
            if (!found && e.ranges > 0) {
                const char32_t primary = primaryOf(folded);
                for (int k = 0; k < e.ranges && !found; ++k) {
                    const auto& [lo, hi] = pat.ranges[size_t(e.firstRange + k)];
                    found = primary >= lo && primary <= hi;
                }
            }
            return found != e.negate;
        }
        default: return false;
    }
}

// The next character of the value, folded; ASCII without decoding.
inline char32_t nextFolded(const unsigned char*& s, const unsigned char* end) {
    if (*s < 0x80) return asciiLower(*s++);
    return foldCase(decodeUtf8(s, end));
}

// After a "%" followed by a plain ASCII character, the value's next possible start: the first byte that
// is that character in either case, or any byte past ASCII (whose character may fold to it, as the Kelvin
// sign does to "k"). Every start skipped would have failed on that character.
const unsigned char* nextCandidate(const unsigned char* s, const unsigned char* end, char32_t folded) {
    const unsigned char lower = static_cast<unsigned char>(folded);
    const unsigned char upper =
        (lower >= 'a' && lower <= 'z') ? static_cast<unsigned char>(lower - 32) : lower;
    while (s < end && *s != lower && *s != upper && *s < 0x80) ++s;
    return s;
}

// Classic matching with one remembered "%": on a mismatch the last "%" takes one more character.
bool likeMatch(const LikePattern& pat, const unsigned char* s, const unsigned char* se) {
    const LikeElement* const begin = pat.elements.data();
    const LikeElement* const pe = begin + pat.elements.size();
    const LikeElement* p = begin;
    const LikeElement* starP = nullptr;
    const unsigned char* starS = nullptr;
    while (s < se) {
        if (p < pe) {
            if (p->kind == LikeElement::Star) {
                while (p < pe && p->kind == LikeElement::Star) ++p;
                starP = p;
                if (p < pe && p->kind == LikeElement::Literal && p->folded < 0x80) {
                    s = nextCandidate(s, se, p->folded);
                    if (s == se) break;
                }
                starS = s;
                continue;
            }
            const unsigned char* s2 = s;
            if (matchesElement(pat, *p, nextFolded(s2, se))) {
                ++p;
                s = s2;
                continue;
            }
        }
        if (!starP) return false;
        p = starP;
        nextFolded(starS, se);
        if (p < pe && p->kind == LikeElement::Literal && p->folded < 0x80) {
            starS = nextCandidate(starS, se, p->folded);
            if (starS == se) {
                s = se;
                break;
            }
        }
        s = starS;
    }
    for (; p < pe; ++p)
        if (!p->allPercent) return false;
    return true;
}

void deletePattern(void* p) { delete static_cast<LikePattern*>(p); }

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* pat = sqlite3_value_text(argv[0]);
    const int np = sqlite3_value_bytes(argv[0]);
    const auto* str = sqlite3_value_text(argv[1]);
    const int ns = sqlite3_value_bytes(argv[1]);
    if (!pat || !str) return; // NULL
    bool hasEscape = false;
    char32_t escape = 0;
    if (argc == 3) {
        const auto* e = sqlite3_value_text(argv[2]);
        const int ne = sqlite3_value_bytes(argv[2]);
        if (!e) return;
        const unsigned char* q = e;
        if (ne > 0) escape = decodeUtf8(q, e + ne);
        if (ne == 0 || q != e + ne) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
    }
    // The same pattern for every row of a statement: read once, kept with the statement.
    const auto* kept = static_cast<const LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<LikePattern> made;
    if (!kept || kept->hasEscape != hasEscape || kept->escape != escape || kept->text.size() != np ||
        std::memcmp(kept->text.constData(), pat, size_t(np)) != 0) {
        made = std::make_unique<LikePattern>();
        made->text = QByteArray(reinterpret_cast<const char*>(pat), np);
        made->hasEscape = hasEscape;
        made->escape = escape;
        readPattern(pat, pat + np, *made);
        kept = made.get();
    }
    // Trailing blanks of the value do not count, those of the pattern do.
    bool r = likeMatch(*kept, str, str + ns);
    const int trimmed = trimmedLength(str, ns);
    if (!r && trimmed != ns) r = likeMatch(*kept, str, str + trimmed);
    sqlite3_result_int(ctx, r ? 1 : 0);
    // Last: SQLite may free it at once (a pattern that is not the same for every row).
    if (made) sqlite3_set_auxdata(ctx, 0, made.release(), deletePattern);
}

// ---- T-SQL functions ------------------------------------------------------------------------------

QStringView textOf(sqlite3_value* v) {
    const void* p = sqlite3_value_text16(v);
    return p ? QStringView(static_cast<const char16_t*>(p), sqlite3_value_bytes16(v) / 2) : QStringView();
}

void resultText(sqlite3_context* ctx, const QString& s) {
    sqlite3_result_text16(ctx, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

const char* const kDateError = "Conversion failed when converting date and/or time from character string.";

// A date from a stored text or from a number of days since 1900-01-01, as SQL Server reads them.
bool dateOf(sqlite3_value* v, DateParts& d) {
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double days = sqlite3_value_double(v);
        const double whole = std::floor(days);
        const QDate date = QDate(1900, 1, 1).addDays(qint64(whole));
        const auto ms = qint64(std::llround((days - whole) * 86400000.0));
        d = DateParts{date.year(),          date.month(),        date.day(),    int(ms / 3600000),
                      int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000)};
        return date.isValid();
    }
    return parseDateText(textOf(v), d);
}

// A text compared with, or written into, a date column, converted as SQL Server converts it: a date in any
// form the program or a person writes becomes the stored form; anything else stays as it is. The
// translation wraps such literals in it, so that no pass ever rewrites what a literal holds.
void storedDateFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    // A date is short and plain ASCII: read where SQLite holds it, without a conversion of the text.
    const auto* utf8 = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    char16_t wide[32];
    bool ascii = utf8 && size <= int(std::size(wide));
    for (int i = 0; ascii && i < size; ++i) {
        ascii = utf8[i] < 0x80;
        wide[i] = utf8[i];
    }
    DateParts d;
    if (!(ascii ? parseDateText(QStringView(wide, size), d) : parseDateText(textOf(argv[0]), d)))
        return sqlite3_result_value(ctx, argv[0]);
    if (d.year < 0 || d.year > 9999) return resultText(ctx, storedDateText(d));
    char stored[23];
    sqlite3_result_text(ctx, stored, writeStoredDate(d, stored), SQLITE_TRANSIENT);
}

// real_literal('12.50'): the real number SQLite reads from the digits of a literal, read as SQLite reads
// the literal itself (a statement whose literals are bound gives it the digits as text).
void realLiteralFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

void getdateFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, dateTimeText(core::now()));
}

void lenFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    QStringView s = textOf(argv[0]);
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    sqlite3_result_int64(ctx, s.size());
}

void datalengthFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_NULL: return;
        case SQLITE_INTEGER: sqlite3_result_int(ctx, 4); return;
        case SQLITE_FLOAT: sqlite3_result_int(ctx, 8); return;
        case SQLITE_BLOB: sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0])); return;
        default: // one byte per character, as the suite's VARCHAR columns store them
            sqlite3_result_int64(ctx, textOf(argv[0]).size());
    }
}

void charindexFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return;
    const QString what = textOf(argv[0]).toString();
    const QStringView in = textOf(argv[1]);
    qsizetype from = argc > 2 ? sqlite3_value_int64(argv[2]) - 1 : 0;
    if (from < 0) from = 0;
    const qsizetype at =
        what.isEmpty() || from >= in.size() ? -1 : in.indexOf(what, from, Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at + 1);
}

void rightFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) {
        sqlite3_result_error(ctx, "Invalid length parameter passed to the right function.", -1);
        return;
    }
    const QStringView s = textOf(argv[0]);
    resultText(ctx, s.right(qsizetype(std::min<qint64>(n, s.size()))).toString());
}

template <int DateParts::*Member>
void datePartFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    DateParts d;
    if (!dateOf(argv[0], d)) {
        sqlite3_result_error(ctx, kDateError, -1);
        return;
    }
    sqlite3_result_int(ctx, d.*Member);
}

// The names SQL Server gives under the Spanish language of the suite's logins.
const char16_t* const kDayNames[] = {u"Lunes",   u"Martes", u"Miércoles", u"Jueves",
                                     u"Viernes", u"Sábado", u"Domingo"};
const char16_t* const kMonthNames[] = {u"Enero",      u"Febrero", u"Marzo",     u"Abril",
                                       u"Mayo",       u"Junio",   u"Julio",     u"Agosto",
                                       u"Septiembre", u"Octubre", u"Noviembre", u"Diciembre"};

void datenameFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
    const QString part = textOf(argv[0]).toString().toLower();
    DateParts d;
    if (!dateOf(argv[1], d)) {
        sqlite3_result_error(ctx, kDateError, -1);
        return;
    }
    const QDate date(d.year, d.month, d.day);
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (part == QLatin1String(n)) return true;
        return false;
    };
    QString r;
    if (is({"dw", "w", "weekday"}))
        r = QString::fromUtf16(kDayNames[date.dayOfWeek() - 1]);
    else if (is({"month", "mm", "m"}))
        r = QString::fromUtf16(kMonthNames[d.month - 1]);
    else if (is({"year", "yy", "yyyy"}))
        r = QString::number(d.year);
    else if (is({"quarter", "qq", "q"}))
        r = QString::number((d.month + 2) / 3);
    else if (is({"dayofyear", "dy", "y"}))
        r = QString::number(date.dayOfYear());
    else if (is({"day", "dd", "d"}))
        r = QString::number(d.day);
    else if (is({"hour", "hh"}))
        r = QString::number(d.hour);
    else if (is({"minute", "mi", "n"}))
        r = QString::number(d.minute);
    else if (is({"second", "ss", "s"}))
        r = QString::number(d.second);
    else {
        sqlite3_result_error(ctx, "Invalid parameter 1 specified for datename.", -1);
        return;
    }
    resultText(ctx, r);
}

// ---- CONVERT -------------------------------------------------------------------------------------

QString pad2(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString pad4(int v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }

bool isDateStyle(int style) {
    switch (style % 100) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 10:
        case 11:
        case 12:
        case 14:
        case 20:
        case 21:
        case 23:
        case 26: return style < 200;
        default: return false;
    }
}

// A date written in one of SQL Server's CONVERT styles (isDateStyle).
QString formatDate(const DateParts& d, int style) {
    const QString dd = pad2(d.day), mm = pad2(d.month), yyyy = pad4(d.year), yy = pad2(d.year % 100);
    const QString time = pad2(d.hour) + u':' + pad2(d.minute) + u':' + pad2(d.second);
    const QString msec = QStringLiteral("%1").arg(d.msec, 3, 10, QLatin1Char('0'));
    const bool century = style >= 100;
    const QString y = century ? yyyy : yy;
    switch (style % 100) {
        case 0: {
            static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
            const int h12 = d.hour % 12 == 0 ? 12 : d.hour % 12;
            return QStringLiteral("%1 %2 %3 %4:%5%6")
                .arg(QLatin1String(months[d.month - 1]))
                .arg(d.day, 2)
                .arg(yyyy)
                .arg(h12, 2)
                .arg(pad2(d.minute))
                .arg(d.hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
        }
        case 1: return mm + u'/' + dd + u'/' + y;
        case 2: return y + u'.' + mm + u'.' + dd;
        case 3: return dd + u'/' + mm + u'/' + y;
        case 4: return dd + u'.' + mm + u'.' + y;
        case 5: return dd + u'-' + mm + u'-' + y;
        case 8: return time;
        case 10: return mm + u'-' + dd + u'-' + y;
        case 11: return y + u'/' + mm + u'/' + dd;
        case 12: return y + mm + dd;
        case 14: return time + u':' + msec;
        case 20: return yyyy + u'-' + mm + u'-' + dd + u' ' + time;
        case 21: return yyyy + u'-' + mm + u'-' + dd + u' ' + time + u'.' + msec;
        case 23: return yyyy + u'-' + mm + u'-' + dd;
        case 26: return yyyy + u'-' + mm + u'-' + dd + u'T' + time + (d.msec ? u'.' + msec : QString());
        default: return {};
    }
}

// Reads a date text written in a given style (month first, dots or dashes) or in any usual form.
bool parseStyled(QStringView v, int style, DateParts& d) {
    QString s = v.trimmed().toString();
    switch (style % 100) {
        case 1:
        case 10:
            if (s.size() >= 10) { // mm/dd/yyyy or mm-dd-yyyy: swap day and month
                s = s.mid(3, 2) + u'/' + s.left(2) + u'/' + s.mid(6);
            }
            break;
        case 4:
        case 5:
            s.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('/'));
            break;
        default: break;
    }
    return parseDateText(s, d);
}

QString numberText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return QString::number(sqlite3_value_double(v), 'g', 15);
        default: return textOf(v).toString();
    }
}

struct TargetType {
    QString name;    // lower case, without the size
    int length = -1; // (n); -1 when absent, -2 for (max)
    int scale = -1;  // decimal(p,s)
};

TargetType parseType(QStringView text) {
    TargetType t;
    const QString s = text.trimmed().toString().toLower();
    const qsizetype open = s.indexOf(u'(');
    t.name = (open < 0 ? s : s.left(open)).trimmed();
    if (open >= 0) {
        const QStringList args = s.mid(open + 1).remove(u')').split(u',');
        if (args.value(0).trimmed() == QLatin1String("max"))
            t.length = -2;
        else
            t.length = args.value(0).trimmed().toInt();
        if (args.size() > 1) t.scale = args.value(1).trimmed().toInt();
    }
    return t;
}

void convertToText(sqlite3_context* ctx, const TargetType& t, sqlite3_value* v, int style, bool hasStyle) {
    QString r;
    DateParts d;
    if (hasStyle && isDateStyle(style) && sqlite3_value_type(v) == SQLITE_TEXT &&
        parseDateText(textOf(v), d)) {
        r = formatDate(d, style);
    } else {
        r = numberText(v);
    }
    // CONVERT(varchar, x) without a size means thirty characters.
    const int length = t.length == -1 ? 30 : t.length;
    if (length >= 0 && r.size() > length) r.truncate(length);
    if (length >= 0 && (t.name == QLatin1String("char") || t.name == QLatin1String("nchar")) &&
        r.size() < length)
        r = r.leftJustified(length, u' ');
    resultText(ctx, r);
}

void convertToDate(sqlite3_context* ctx, const TargetType& t, sqlite3_value* v, int style, bool hasStyle) {
    DateParts d;
    const bool ok =
        sqlite3_value_type(v) == SQLITE_TEXT && hasStyle ? parseStyled(textOf(v), style, d) : dateOf(v, d);
    if (!ok) {
        sqlite3_result_error(ctx, kDateError, -1);
        return;
    }
    if (t.name == QLatin1String("date"))
        resultText(ctx, storedDateText(d).left(10));
    else if (t.name == QLatin1String("time"))
        resultText(ctx, storedDateText(d).mid(11));
    else
        resultText(ctx, storedDateText(d));
}

void convertToInteger(sqlite3_context* ctx, const TargetType& t, sqlite3_value* v) {
    qint64 r = 0;
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: r = sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: r = qint64(std::trunc(sqlite3_value_double(v))); break;
        default: {
            const QString s = textOf(v).trimmed().toString();
            bool ok = false;
            r = s.toLongLong(&ok);
            if (!ok && t.name == QLatin1String("bit")) {
                ok = core::sameText(s, QLatin1String("TRUE")) || core::sameText(s, QLatin1String("FALSE"));
                r = core::sameText(s, QLatin1String("TRUE"));
            }
            if (!ok) {
                const QByteArray msg = QStringLiteral(
                                           "Conversion failed when converting the varchar value '%1' to "
                                           "data type %2.")
                                           .arg(s, t.name)
                                           .toUtf8();
                sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
                return;
            }
        }
    }
    if (t.name == QLatin1String("bit")) r = r != 0;
    sqlite3_result_int64(ctx, r);
}

void convertToNumber(sqlite3_context* ctx, const TargetType& t, sqlite3_value* v) {
    double r = 0;
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        r = sqlite3_value_double(v);
    } else {
        bool ok = false;
        r = QLocale::c().toDouble(textOf(v).trimmed(), &ok);
        if (!ok) {
            sqlite3_result_error(ctx, "Error converting data type varchar to numeric.", -1);
            return;
        }
    }
    int scale = -1;
    if (t.name == QLatin1String("decimal") || t.name == QLatin1String("numeric"))
        scale = t.scale >= 0 ? t.scale : 0;
    else if (t.name == QLatin1String("money") || t.name == QLatin1String("smallmoney"))
        scale = 4;
    if (scale == 0) {
        sqlite3_result_int64(ctx, std::llround(r + std::copysign(std::abs(r) * 1e-12, r)));
        return;
    }
    if (scale > 0) {
        // Decimal literals such as 2.345 are a hair below their value in binary; round them as written.
        const double f = std::pow(10.0, scale);
        const double scaled = r * f;
        r = std::round(scaled + std::copysign(std::abs(scaled) * 1e-12, scaled)) / f;
    }
    sqlite3_result_double(ctx, r);
}

// CONVERT('type', value [, style]): the translation passes the T-SQL type as text.
void convertFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
    const TargetType t = parseType(textOf(argv[0]));
    const bool hasStyle = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL;
    const int style = hasStyle ? sqlite3_value_int(argv[2]) : 0;
    const QString& n = t.name;
    if (n == QLatin1String("varchar") || n == QLatin1String("nvarchar") || n == QLatin1String("char") ||
        n == QLatin1String("nchar") || n == QLatin1String("text") || n == QLatin1String("ntext") ||
        n == QLatin1String("sysname") || n == QLatin1String("character"))
        convertToText(ctx, t, argv[1], style, hasStyle);
    else if (n == QLatin1String("datetime") || n == QLatin1String("smalldatetime") ||
             n == QLatin1String("datetime2") || n == QLatin1String("date") || n == QLatin1String("time"))
        convertToDate(ctx, t, argv[1], style, hasStyle);
    else if (n == QLatin1String("int") || n == QLatin1String("integer") || n == QLatin1String("bigint") ||
             n == QLatin1String("smallint") || n == QLatin1String("tinyint") || n == QLatin1String("bit"))
        convertToInteger(ctx, t, argv[1]);
    else if (n == QLatin1String("decimal") || n == QLatin1String("numeric") || n == QLatin1String("money") ||
             n == QLatin1String("smallmoney") || n == QLatin1String("float") || n == QLatin1String("real"))
        convertToNumber(ctx, t, argv[1]);
    else {
        const QByteArray msg = QStringLiteral("Type %1 is not a defined system type.").arg(n).toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
    }
}

// SYSTEM_USER(): the connection's login, kept as the function's own data.
void systemUserFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto* login = static_cast<const QByteArray*>(sqlite3_user_data(ctx));
    sqlite3_result_text(ctx, login->constData(), int(login->size()), SQLITE_TRANSIENT);
}

void deleteLogin(void* login) { delete static_cast<QByteArray*>(login); }

} // namespace

int registerExtensions(sqlite3* db, const QString& login) {
    tables(); // built once, before the first comparison needs it
    int rc = sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, nullptr, compareCi, nullptr);
    struct Function {
        const char* name;
        int args;
        bool deterministic;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Function functions[] = {
        {"like", 2, true, likeFunction},
        {"like", 3, true, likeFunction},
        {"GETDATE", 0, false, getdateFunction},
        {"LEN", 1, true, lenFunction},
        {"DATALENGTH", 1, true, datalengthFunction},
        {"CHARINDEX", 2, true, charindexFunction},
        {"CHARINDEX", 3, true, charindexFunction},
        {"right", 2, true, rightFunction},
        {"YEAR", 1, true, datePartFunction<&DateParts::year>},
        {"MONTH", 1, true, datePartFunction<&DateParts::month>},
        {"DAY", 1, true, datePartFunction<&DateParts::day>},
        {"DATENAME", 2, true, datenameFunction},
        {"CONVERT", 2, true, convertFunction},
        {"CONVERT", 3, true, convertFunction},
        {"stored_date", 1, true, storedDateFunction},
        {"real_literal", 1, true, realLiteralFunction},
    };
    for (const Function& f : functions) {
        if (rc != SQLITE_OK) break;
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    }
    // Not deterministic: a view that names it gives each connection its own login.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "SYSTEM_USER", 0, SQLITE_UTF8, new QByteArray(login.toUtf8()),
                                        systemUserFunction, nullptr, nullptr, deleteLogin);
    return rc;
}

} // namespace ado::sqlite_dialect
