/*
 * Turns a T-SQL text into tokens and classifies words against fixed upper-case name tables.
 * tokenize walks the text once: it skips blanks and comments, recording where they began in the
 * next token's gap, then reads one string, quoted name, number, word, variable or punctuation
 * mark, and looks each word up with keywordOf. The four table lookups share the lookup template,
 * which on its first call builds sorted packed names grouped by length with a first-letter mask,
 * so most probes end after a bit test. blockCommentEnd and quotedEnd serve tokenize and are also
 * exported.
 */
#include "platform/ado/SqliteTokens.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ado::sqlite_dialect {
namespace {

// Every value must be nonzero, because lookup answers 0 for a word not in the table; Kw::None,
// Fn::None and TypeClass::Other are each 0.
struct Named {
    std::string_view name;
    int value;
};

// Words that start, end or divide statements and expressions.
constexpr Named kKeywords[] = {
    {"ADD", int(Kw::Add)},
    {"ALL", int(Kw::All)},
    {"ALTER", int(Kw::Alter)},
    {"AND", int(Kw::And)},
    {"AS", int(Kw::As)},
    {"ASC", int(Kw::Asc)},
    {"BEGIN", int(Kw::Begin)},
    {"BETWEEN", int(Kw::Between)},
    {"BY", int(Kw::By)},
    {"CASE", int(Kw::Case)},
    {"COLLATE", int(Kw::Collate)},
    {"COMMIT", int(Kw::Commit)},
    {"CREATE", int(Kw::Create)},
    {"CROSS", int(Kw::Cross)},
    {"DECLARE", int(Kw::Declare)},
    {"DELETE", int(Kw::Delete)},
    {"DENY", int(Kw::Deny)},
    {"DESC", int(Kw::Desc)},
    {"DISTINCT", int(Kw::Distinct)},
    {"DROP", int(Kw::Drop)},
    {"ELSE", int(Kw::Else)},
    {"END", int(Kw::End)},
    {"ESCAPE", int(Kw::Escape)},
    {"EXCEPT", int(Kw::Except)},
    {"EXEC", int(Kw::Exec)},
    {"EXECUTE", int(Kw::Execute)},
    {"EXISTS", int(Kw::Exists)},
    {"FROM", int(Kw::From)},
    {"FULL", int(Kw::Full)},
    {"FUNCTION", int(Kw::Function)},
    {"GO", int(Kw::Go)},
    {"GOTO", int(Kw::Goto)},
    {"GRANT", int(Kw::Grant)},
    {"GROUP", int(Kw::Group)},
    {"HAVING", int(Kw::Having)},
    {"IF", int(Kw::If)},
    {"IN", int(Kw::In)},
    {"INDEX", int(Kw::Index)},
    {"INNER", int(Kw::Inner)},
    {"INSERT", int(Kw::Insert)},
    {"INTERSECT", int(Kw::Intersect)},
    {"INTO", int(Kw::Into)},
    {"IS", int(Kw::Is)},
    {"JOIN", int(Kw::Join)},
    {"LEFT", int(Kw::Left)},
    {"LIKE", int(Kw::Like)},
    {"NOT", int(Kw::Not)},
    {"NULL", int(Kw::Null)},
    {"ON", int(Kw::On)},
    {"OR", int(Kw::Or)},
    {"ORDER", int(Kw::Order)},
    {"OUTER", int(Kw::Outer)},
    {"PERCENT", int(Kw::Percent)},
    {"PRINT", int(Kw::Print)},
    {"PROC", int(Kw::Proc)},
    {"PROCEDURE", int(Kw::Procedure)},
    {"RAISERROR", int(Kw::Raiserror)},
    {"RETURN", int(Kw::Return)},
    {"REVOKE", int(Kw::Revoke)},
    {"RIGHT", int(Kw::Right)},
    {"ROLLBACK", int(Kw::Rollback)},
    {"SELECT", int(Kw::Select)},
    {"SET", int(Kw::Set)},
    {"TABLE", int(Kw::Table)},
    {"THEN", int(Kw::Then)},
    {"TIES", int(Kw::Ties)},
    {"TOP", int(Kw::Top)},
    {"TRAN", int(Kw::Tran)},
    {"TRANSACTION", int(Kw::Transaction)},
    {"TRIGGER", int(Kw::Trigger)},
    {"TRUNCATE", int(Kw::Truncate)},
    {"UNION", int(Kw::Union)},
    {"UPDATE", int(Kw::Update)},
    {"USE", int(Kw::Use)},
    {"VALUES", int(Kw::Values)},
    {"VIEW", int(Kw::View)},
    {"WHEN", int(Kw::When)},
    {"WHERE", int(Kw::Where)},
    {"WHILE", int(Kw::While)},
    {"WITH", int(Kw::With)},
    {"WORK", int(Kw::Work)},
};

// LEFT and RIGHT are also in kKeywords, so such a word gets both a Kw and an Fn and the caller
// picks the reading.
constexpr Named kFunctions[] = {
    {"CAST", int(Fn::Cast)},       {"CHARINDEX", int(Fn::Charindex)},   {"COALESCE", int(Fn::Coalesce)},
    {"CONVERT", int(Fn::Convert)}, {"DATALENGTH", int(Fn::Datalength)}, {"DATENAME", int(Fn::Datename)},
    {"GETDATE", int(Fn::Getdate)}, {"ISNULL", int(Fn::Isnull)},         {"LEFT", int(Fn::Left)},
    {"LEN", int(Fn::Len)},         {"LOWER", int(Fn::Lower)},           {"LTRIM", int(Fn::Ltrim)},
    {"NULLIF", int(Fn::Nullif)},   {"REPLACE", int(Fn::Replace)},       {"RIGHT", int(Fn::Right)},
    {"RTRIM", int(Fn::Rtrim)},     {"SUBSTRING", int(Fn::Substring)},   {"UPPER", int(Fn::Upper)},
};

// Words inside WITH (...) or (...) after a table that make the group a table hint.
constexpr Named kHints[] = {
    {"FORCESCAN", 1},      {"FORCESEEK", 1},
    {"HOLDLOCK", 1},       {"INDEX", 1},
    {"NOEXPAND", 1},       {"NOLOCK", 1},
    {"NOWAIT", 1},         {"PAGLOCK", 1},
    {"READCOMMITTED", 1},  {"READCOMMITTEDLOCK", 1},
    {"READPAST", 1},       {"READUNCOMMITTED", 1},
    {"REPEATABLEREAD", 1}, {"ROWLOCK", 1},
    {"SERIALIZABLE", 1},   {"SNAPSHOT", 1},
    {"TABLOCK", 1},        {"TABLOCKX", 1},
    {"UPDLOCK", 1},        {"XLOCK", 1},
};

// A type name not listed here answers TypeClass::Other, the 0 that lookup returns on a miss.
constexpr Named kTypes[] = {
    {"BIGINT", int(TypeClass::Integer)},      {"BIT", int(TypeClass::Converted)},
    {"CHAR", int(TypeClass::Text)},           {"CHARACTER", int(TypeClass::Text)},
    {"DATE", int(TypeClass::Converted)},      {"DATETIME", int(TypeClass::Converted)},
    {"DATETIME2", int(TypeClass::Converted)}, {"DECIMAL", int(TypeClass::Converted)},
    {"FLOAT", int(TypeClass::Converted)},     {"INT", int(TypeClass::Integer)},
    {"INTEGER", int(TypeClass::Integer)},     {"MONEY", int(TypeClass::Converted)},
    {"NCHAR", int(TypeClass::Text)},          {"NTEXT", int(TypeClass::Text)},
    {"NUMERIC", int(TypeClass::Converted)},   {"NVARCHAR", int(TypeClass::Text)},
    {"REAL", int(TypeClass::Converted)},      {"SMALLDATETIME", int(TypeClass::Converted)},
    {"SMALLINT", int(TypeClass::Integer)},    {"SMALLMONEY", int(TypeClass::Converted)},
    {"SYSNAME", int(TypeClass::Text)},        {"TEXT", int(TypeClass::Text)},
    {"TIME", int(TypeClass::Converted)},      {"TINYINT", int(TypeClass::Integer)},
    {"VARCHAR", int(TypeClass::Text)},
};

// A name of up to 24 ASCII characters in upper case, eight to a number: a probe compares three numbers
// instead of characters.
struct Packed {
    // Character i sits in parts[i / 8] at byte i % 8; "INT" packs into parts[0] as 'I' | 'N' << 8
    // | 'T' << 16, with parts[1] and parts[2] left 0.
    std::array<quint64, 3> parts{};
    // The order compares whole numbers, so later characters weigh more and it is not alphabetical;
    // sort and lower_bound need only that it is the same order in both.
    bool operator<(const Packed& o) const { return parts < o.parts; }
    bool operator==(const Packed& o) const { return parts == o.parts; }
};

// Bits are ORed into out, so out must start zeroed; on false (over 24 characters or any non-ASCII
// one) out is left partly filled and must not be used.
bool pack(QStringView w, Packed& out) {
    if (w.size() > 24) return false;
    for (qsizetype i = 0; i < w.size(); ++i) {
        char16_t c = w[i].unicode();
        if (c >= 0x80) return false;
        if (c >= 'a' && c <= 'z') c -= 32;
        // With at most 24 characters, i / 8 never exceeds 2.
        out.parts[size_t(i / 8)] |= quint64(c) << (8 * (i % 8));
    }
    return true;
}

// The value of the table's name that the word is, ignoring case; 0 when none. Every word of a statement is
// looked up: the search runs only among the names of the word's length.
template <std::size_t N>
int lookup(const Named (&table)[N], QStringView w) {
    struct Entry {
        Packed name;
        int value;
        bool operator<(const Entry& o) const { return name < o.name; }
    };
    struct Sorted {
        // Index is the name's length, 0 to 24, hence 25 slots.
        std::array<std::vector<Entry>, 25> byLength; // by name within each length
        std::array<quint32, 25> firstLetters{};      // of the names of each length, a bit per letter
    };
    // The static belongs to the instantiation, which depends only on N: it is built from the table
    // of the first call with that length, so each table must differ in length (81, 18, 20 and 25
    // entries here).
    static const Sorted sorted = [&] {
        Sorted s;
        for (const Named& n : table) {
            Entry e{{}, n.value};
            pack(QString::fromLatin1(n.name.data(), qsizetype(n.name.size())), e.name);
            s.byLength[n.name.size()].push_back(e);
            // Assumes every table name starts with an upper-case A to Z, which all of them do.
            s.firstLetters[n.name.size()] |= 1u << (n.name[0] - 'A');
        }
        for (auto& names : s.byLength) std::sort(names.begin(), names.end());
        return s;
    }();
    // Empty words and words of 25 or more characters answer 0 without any probe.
    if (w.isEmpty() || w.size() >= qsizetype(sorted.byLength.size())) return 0;
    // Most words are names of tables and columns: their length and first letter already tell.
    const char16_t first = w[0].unicode() & ~0x20;
    if (first < 'A' || first > 'Z' || !(sorted.firstLetters[size_t(w.size())] & (1u << (first - 'A'))))
        return 0;
    const std::vector<Entry>& names = sorted.byLength[size_t(w.size())];
    Entry key{{}, 0};
    // A word with a non-ASCII character is never in a table.
    if (!pack(w, key.name)) return 0;
    const auto it = std::lower_bound(names.begin(), names.end(), key);
    return (it != names.end() && it->name == key.name) ? it->value : 0;
}

inline bool isWordStart(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '#' || u == '@';
    return c.isLetter();
}

inline bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
               u == '#' || u == '@' || u == '$';
    return c.isLetterOrNumber();
}

} // namespace

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    out.reserve(size_t(s.size() / 4 + 8));
    const QChar* p = s.constData();
    const int n = int(s.size());
    int i = 0;
    // Starts true so the first token of the text counts as starting a line.
    bool newLine = true;
    while (i < n) {
        // The gap starts where the previous token ended, before any blanks or comments.
        const int gap = i;
        bool comment = false;
        // Blanks and comments.
        for (;;) {
            if (i >= n) break;
            const char16_t c = p[i].unicode();
            if (c == '\r' || c == '\n') {
                newLine = true;
                ++i;
            } else if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
                ++i;
            } else if (c == '-' && i + 1 < n && p[i + 1] == u'-') {
                // Stops before the line break, so the next pass through the loop sets newLine.
                comment = true;
                while (i < n && p[i] != u'\r' && p[i] != u'\n') ++i;
            } else if (c == '/' && i + 1 < n && p[i + 1] == u'*') {
                comment = true;
                // An unclosed block comment runs to the end of the text; newLine is set when the
                // comment spans a line break.
                i = blockCommentEnd(p, i, n, &newLine);
            } else {
                break;
            }
        }
        // Blanks or comments after the last token produce no token.
        if (i >= n) break;
        Token t;
        t.gap = gap;
        t.gapComment = comment;
        t.lineStart = newLine;
        newLine = false;
        t.begin = i;
        const QChar c = p[i];
        const char16_t u = c.unicode();
        auto quoted = [&](char16_t close) { i = quotedEnd(p, i, n, close); };
        if (u == '\'') {
            t.type = Token::String;
            quoted('\'');
        } else if ((u == 'N' || u == 'n') && i + 1 < n && p[i + 1] == u'\'') {
            t.type = Token::NString;
            ++i;
            quoted('\'');
        } else if (u == '[') {
            t.type = Token::Quoted;
            quoted(']');
        } else if (u == '"') {
            t.type = Token::Quoted;
            quoted('"');
        } else if ((u >= '0' && u <= '9') || (u == '.' && i + 1 < n && p[i + 1].isDigit())) {
            t.type = Token::Number;
            ++i;
            while (i < n) {
                const char16_t d = p[i].unicode();
                if ((d == '+' || d == '-') && (p[i - 1] == u'e' || p[i - 1] == u'E'))
                    ++i;
                else if (d == '.' || isWordChar(p[i]))
                    ++i;
                else
                    break;
            }
        } else if (isWordStart(c)) {
            // '@' marks a variable, "@@ROWCOUNT" included; variables get no keyword lookup.
            t.type = u == '@' ? Token::Variable : Token::Word;
            ++i;
            while (i < n && isWordChar(p[i])) ++i;
            if (t.type == Token::Word) t.kw = keywordOf(QStringView(p + t.begin, i - t.begin));
        } else {
            // Any other character becomes a one-character Punct; since letters always start words,
            // the letter codes 'N', 'L' and 'G' never clash with a real single character.
            t.type = Token::Punct;
            t.op = u;
            ++i;
            if (i < n) {
                const char16_t d = p[i].unicode();
                // "!=" is caught here, so the next test only ever sees "<=" and the one after it
                // only ">="; "!<" counts as >= and "!>" as <=.
                if ((u == '<' && d == '>') || (u == '!' && d == '=')) {
                    t.op = 'N';
                    ++i;
                } else if ((u == '<' || u == '!') && d == '=') {
                    t.op = 'L';
                    ++i;
                } else if ((u == '>' || u == '!') && d == '=') {
                    t.op = 'G';
                    ++i;
                } else if (u == '!' && d == '<') {
                    t.op = 'G';
                    ++i;
                } else if (u == '!' && d == '>') {
                    t.op = 'L';
                    ++i;
                }
            }
        }
        t.end = i;
        out.push_back(t);
    }
    return out;
}

// T-SQL block comments nest.
int blockCommentEnd(const QChar* p, int i, int n, bool* lineBreak) {
    int depth = 0;
    while (i < n) {
        if (p[i] == u'/' && i + 1 < n && p[i + 1] == u'*') {
            ++depth;
            i += 2;
        } else if (p[i] == u'*' && i + 1 < n && p[i + 1] == u'/') {
            i += 2;
            if (--depth == 0) break;
        } else {
            // lineBreak may be null when the caller does not need it.
            if (lineBreak && (p[i] == u'\r' || p[i] == u'\n')) *lineBreak = true;
            ++i;
        }
    }
    // An unclosed comment returns n.
    return i;
}

// A doubled close is an escaped one: 'it''s' is one string and [a]]b] is one name; an unclosed one
// returns n.
int quotedEnd(const QChar* p, int i, int n, char16_t close) {
    for (++i; i < n; ++i) {
        if (p[i].unicode() != close) continue;
        if (i + 1 < n && p[i + 1].unicode() == close) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return n;
}

// These wrappers map lookup's 0 onto Kw::None, Fn::None, false and TypeClass::Other.
Kw keywordOf(QStringView word) { return Kw(lookup(kKeywords, word)); }
Fn functionOf(QStringView word) { return Fn(lookup(kFunctions, word)); }
bool isTableHint(QStringView word) { return lookup(kHints, word) != 0; }
TypeClass typeOf(QStringView word) { return TypeClass(lookup(kTypes, word)); }

// Only a to z are folded, so upper must already be upper-case ASCII; an empty upper matches any
// word, an empty one included.
bool containsAscii(QStringView w, const char* upper) {
    const auto n = qsizetype(std::strlen(upper));
    for (qsizetype at = 0; at + n <= w.size(); ++at) {
        qsizetype k = 0;
        for (; k < n; ++k) {
            char16_t c = w[at + k].unicode();
            if (c >= 'a' && c <= 'z') c -= 32;
            if (c != char16_t(upper[k])) break;
        }
        if (k == n) return true;
    }
    return false;
}

// The length is compared first, so a word that only starts with the text does not match.
bool equalsAscii(QStringView w, const char* upper) {
    const auto n = qsizetype(std::strlen(upper));
    if (w.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = w[i].unicode();
        if (c >= 'a' && c <= 'z') c -= 32;
        if (c != char16_t(upper[i])) return false;
    }
    return true;
}

// 'N', 'L' and 'G' are the codes tokenize gives to the two-character comparisons.
bool isComparison(char16_t op) {
    return op == '=' || op == '<' || op == '>' || op == 'N' || op == 'L' || op == 'G';
}

} // namespace ado::sqlite_dialect
