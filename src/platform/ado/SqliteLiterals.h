#pragma once

// Internal to platform/ado: a single-row INSERT's (or a plain query's) SQLite text with its literal values
// taken out as parameters, so that the rows of a script, or the reads of one setting after another, which
// differ only in their values, share one prepared statement instead of each being parsed again.

#include <QByteArray>

#include <vector>

namespace ado::sqlite_dialect {

struct Literal {
    enum Kind : unsigned char { Integer, Real, Text };
    Kind kind = Text;
    bool doubledQuotes = false; // Text: '' stands for one quote inside it
    int begin = 0;              // Real, Text: its characters in the text (a Text without its quotes)
    int end = 0;
    long long integer = 0; // Integer
};

// The form of `sql` that binds its literals: a text or an integer becomes "?", a real number
// "real_literal(?)" bound to its digits, which SQLite reads as it reads the literal. Whatever the text
// holds that could mean something else once bound stays as written or makes the answer false: an integer
// beyond 64 bits or in hexadecimal stays, and there is no form for a query inside the statement (ORDER BY
// 1 names a column), parameter markers, a second statement, a blob literal or an unterminated quote.
bool takeOutLiterals(const QByteArray& sql, QByteArray& shape, std::vector<Literal>& literals);

// The same for a query: a SELECT whose literals all stand after its FROM, so that the columns it gives keep
// their names and types. A query with another query inside, ORDER BY or GROUP BY has no form.
bool takeOutQueryLiterals(const QByteArray& sql, QByteArray& shape, std::vector<Literal>& literals);

} // namespace ado::sqlite_dialect
