#include "platform/ado/SqliteLiterals.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

// The text is read with SQLite's own token rules (quotes, identifiers, numbers, comments), so that what is
// taken out is exactly what SQLite would have read as a literal, and nothing else.

namespace ado::sqlite_dialect {
namespace {

// What each byte is to the reading below: letters, '_' and every byte of a character beyond ASCII start a
// name, digits and '$' may follow; "plain" bytes (blanks and most operators) need no attention at all.
enum : unsigned char { kStartsName = 1, kInName = 2, kDigit = 4, kHexDigit = 8, kPlain = 16 };
constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || c == '_' || c >= 0x80) t[size_t(c)] |= kStartsName | kInName;
        if (digit || c == '$') t[size_t(c)] |= kInName;
        if (digit) t[size_t(c)] |= kDigit;
        if (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) t[size_t(c)] |= kHexDigit;
    }
    for (const char c : std::string_view(" \t\n\r\f\v(),=<>!+*%|&~^"))
        t[size_t(static_cast<unsigned char>(c))] |= kPlain;
    return t;
}();

bool is(unsigned char c, unsigned char what) { return (kClass[c] & what) != 0; }
bool isDigit(unsigned char c) { return is(c, kDigit); }
bool isHexDigit(unsigned char c) { return is(c, kHexDigit); }
bool startsName(unsigned char c) { return is(c, kStartsName); }
bool inName(unsigned char c) { return is(c, kInName); }

bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Where the quoted part that opens at `i` ends, past its closing character; -1 when it is not closed. A
// doubled closing character stands for itself (except in [..]).
int quotedEnd(const char* p, int i, int n, char close, bool& doubled) {
    for (int j = i + 1; j < n; ++j) {
        const void* at = std::memchr(p + j, close, size_t(n - j));
        if (!at) return -1;
        j = int(static_cast<const char*>(at) - p);
        if (close != ']' && j + 1 < n && p[j + 1] == close) {
            doubled = true;
            ++j;
            continue;
        }
        return j + 1;
    }
    return -1;
}

// Words after which a literal stops being only a value: the statement holds a query (ORDER BY 1 names a
// column there, and the planner reads literals).
bool holdsQuery(const char* w, int n) {
    if (n != 5 && n != 6) return false;
    static const char* const words[] = {"SELECT", "ORDER", "GROUP"};
    for (const char* word : words) {
        if (int(std::strlen(word)) != n) continue;
        bool same = true;
        for (int k = 0; k < n && same; ++k) same = (w[k] & ~0x20) == word[k];
        if (same) return true;
    }
    return false;
}

bool isWord(const char* w, int n, const char* word) {
    if (int(std::strlen(word)) != n) return false;
    for (int k = 0; k < n; ++k)
        if ((w[k] & ~0x20) != word[k]) return false;
    return true;
}

// `query`: the text is a SELECT whose literals all stand after its FROM. Literals before it would name
// or type the columns it gives ("SELECT 1" gives a column named "1"), so such a query has no form.
bool shapeOf(const QByteArray& sql, QByteArray& shape, std::vector<Literal>& literals, bool query) {
    const char* p = sql.constData();
    const int n = int(sql.size());
    literals.clear();
    // Written in runs: the text between two literals is copied at once. The form is mostly shorter than
    // the text (a literal becomes "?"); room is made as a longer replacement needs it.
    shape.resize(qsizetype(n) + 64);
    qsizetype written = 0;
    int copied = 0; // the text before this is written
    const auto replace = [&](int from, int to, const char* text, size_t size) {
        const qsizetype needed = written + (from - copied) + 1 + qsizetype(size) + (n - to);
        if (needed > shape.size()) shape.resize(std::max(needed, shape.size() * 2));
        char* out = shape.data() + written;
        std::memcpy(out, p + copied, size_t(from - copied));
        out += from - copied;
        // A parameter never runs into the token before it: "'a'5" must not become "?5".
        if (out > shape.data() && (inName(uchar(out[-1])) || out[-1] == '?')) *out++ = ' ';
        std::memcpy(out, text, size);
        written = out + size - shape.data();
        copied = to;
    };
    int end = n; // where the statement ends: its ";" and the blanks after it are left out
    int i = 0;
    bool opened = !query;   // the query's own SELECT has been read
    bool inValues = !query; // literals are values here: past the query's FROM

    while (i < n) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (is(c, kPlain)) {
            ++i;
        } else if (c == '\'') {
            if (!inValues) return false;
            if (i > 0 && inName(uchar(p[i - 1]))) return false; // X'0A' is a blob
            bool doubled = false;
            const int close = quotedEnd(p, i, n, '\'', doubled);
            if (close < 0) return false;
            Literal text;
            text.kind = Literal::Text;
            text.doubledQuotes = doubled;
            text.begin = i + 1;
            text.end = close - 1;
            literals.push_back(text);
            replace(i, close, "?", 1);
            i = close;
        } else if (c == '"' || c == '`' || c == '[') {
            bool doubled = false;
            i = quotedEnd(p, i, n, c == '[' ? ']' : char(c), doubled);
            if (i < 0) return false;
        } else if (c == '-' && i + 1 < n && p[i + 1] == '-') {
            while (i < n && p[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && p[i + 1] == '*') {
            const size_t close = std::string_view(p, size_t(n)).find("*/", size_t(i) + 2);
            i = close == std::string_view::npos ? n : int(close) + 2;
        } else if (startsName(c)) {
            const int from = i;
            while (i < n && inName(uchar(p[i]))) ++i;
            if (!opened) {
                if (!isWord(p + from, i - from, "SELECT")) return false;
                opened = true;
                continue;
            }
            if (!inValues && isWord(p + from, i - from, "FROM")) inValues = true;
            if (holdsQuery(p + from, i - from)) return false;
        } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(uchar(p[i + 1])))) {
            // ".5" right after a name or a quote is no value of its own.
            if (c == '.' && i > 0 && (inName(uchar(p[i - 1])) || std::memchr("\"`]'", p[i - 1], 4)))
                return false;
            if (!inValues) return false;
            const int from = i;
            if (c == '0' && i + 2 < n && (p[i + 1] == 'x' || p[i + 1] == 'X') &&
                isHexDigit(uchar(p[i + 2]))) {
                i += 3;
                while (i < n && isHexDigit(uchar(p[i]))) ++i;
                if (i < n && inName(uchar(p[i]))) return false;
                continue; // stays as written
            }
            bool real = false;
            while (i < n && isDigit(uchar(p[i]))) ++i;
            if (i < n && p[i] == '.') {
                real = true;
                ++i;
                while (i < n && isDigit(uchar(p[i]))) ++i;
            }
            if (i < n && (p[i] == 'e' || p[i] == 'E') &&
                ((i + 1 < n && isDigit(uchar(p[i + 1]))) ||
                 (i + 2 < n && (p[i + 1] == '+' || p[i + 1] == '-') && isDigit(uchar(p[i + 2]))))) {
                real = true;
                i += 2;
                while (i < n && isDigit(uchar(p[i]))) ++i;
            }
            if (i < n && inName(uchar(p[i]))) return false; // "12abc": SQLite refuses it as written
            Literal number;
            number.begin = from;
            number.end = i;
            if (real) {
                number.kind = Literal::Real;
                literals.push_back(number);
                static const char kReal[] = "real_literal(?)";
                replace(from, i, kReal, sizeof kReal - 1);
                continue;
            }
            // Beyond 64 bits SQLite reads the digits as a real number, or as the least integer after a
            // minus: such a number stays as written.
            constexpr unsigned long long kLargest = 9223372036854775807ULL;
            unsigned long long value = 0;
            bool fits = true;
            for (int k = from; k < i && fits; ++k) {
                const unsigned digit = unsigned(p[k] - '0');
                fits = value <= (kLargest - digit) / 10;
                value = value * 10 + digit;
            }
            if (!fits) continue;
            number.kind = Literal::Integer;
            number.integer = static_cast<long long>(value);
            literals.push_back(number);
            replace(from, i, "?", 1);
        } else if (c == '?' || c == ':' || c == '@' || c == '$' || c == '#') {
            return false; // the statement's own parameters
        } else if (c == ';') {
            for (int k = i + 1; k < n; ++k)
                if (!isBlank(uchar(p[k]))) return false; // a second statement
            end = i;
            break;
        } else {
            ++i;
        }
    }
    std::memcpy(shape.data() + written, p + copied, size_t(end - copied));
    shape.truncate(written + (end - copied));
    return true;
}

} // namespace

bool takeOutLiterals(const QByteArray& sql, QByteArray& shape, std::vector<Literal>& literals) {
    return shapeOf(sql, shape, literals, false);
}

bool takeOutQueryLiterals(const QByteArray& sql, QByteArray& shape, std::vector<Literal>& literals) {
    return shapeOf(sql, shape, literals, true);
}

} // namespace ado::sqlite_dialect
