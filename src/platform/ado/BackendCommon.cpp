/*
 * Shared pieces of the ADO-style layer that every backend uses: a process-wide operation counter,
 * the Error exception and factories for its common messages, and helpers that turn entries of a
 * backend's Errors list into a thrown Error. Backends append each failure to errors_ first and
 * then throw that entry, so the list keeps every diagnostic while the exception carries one. A
 * small tokenizer reads the top level of a SELECT, skipping comments, quotes and parenthesised
 * parts. topLevelFrom and singleSourceTable both use it, the second to decide whether a query
 * reads exactly one table that changed rows can be written back to.
 */
#include "platform/ado/Backend.h"
#include "platform/core/Text.h"

#include <QDateTime>

#include <atomic>

namespace ado {

namespace {
// Counts operations across all threads; relaxed ordering is enough because only the total is ever
// read, and no other data is published through it.
std::atomic<unsigned long long> g_operations{0};
}

void noteOperation() { g_operations.fetch_add(1, std::memory_order_relaxed); }

unsigned long long operationCount() { return g_operations.load(std::memory_order_relaxed); }

Error::Error(long number, QString description, QString source, long nativeError, QString sqlState)
    : core::AppError(number, std::move(description), std::move(source)),
      native_(nativeError),
      sqlState_(std::move(sqlState)) {}

// Rethrows a recorded entry as an Error; index must be a valid position in errors_, and the entry
// stays in the list after the throw.
void Backend::throwEntry(int index) const {
    const ErrorItem& e = errors_.item(index);
    throw Error(e.number, e.description, e.source, e.nativeError, e.sqlState);
}

// Throws the first entry appended since the count `before` was taken, so a call that added three
// diagnostics reports the earliest of them; when none were added it returns normally and the
// caller decides what follows.
void Backend::throwSince(int before) const {
    if (errors_.count() > before) throwEntry(before);
}

// Records the item and throws it at once, so it never returns.
void Backend::fail(ErrorItem item) {
    errors_.append(std::move(item));
    throwEntry(errors_.count() - 1);
}

Error closedObjectError(const QString& source) {
    return Error(err::kClosed, QStringLiteral("No se permite la operación cuando el objeto está cerrado."),
                 source);
}

// Builds the Error for one of the err codes with its fixed message; codes not listed get the
// generic "not allowed in this context" text, and kClosed is handed to closedObjectError so that
// message comes from one place.
Error adoError(long number, const char* source) {
    const char* text = "Operation is not allowed in this context.";
    switch (number) {
        case err::kBofEof:
            text =
                "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                "requires "
                "a current record.";
            break;
        case err::kClosed: return closedObjectError(QString::fromLatin1(source));
        case err::kAlreadyOpen: text = "Operation is not allowed when the object is open."; break;
        case err::kConnectionUnusable:
            text =
                "The connection cannot be used to perform this operation. It is either closed or invalid in "
                "this "
                "context.";
            break;
        case err::kReadOnly:
            text =
                "Current Recordset does not support updating. This may be a limitation of the provider, or "
                "of "
                "the "
                "selected locktype.";
            break;
        case err::kNotFound:
            text = "Item cannot be found in the collection corresponding to the requested name or ordinal.";
            break;
        default: break;
    }
    return Error(number, QString::fromLatin1(text), QString::fromLatin1(source));
}

// The failure of a COMMIT or ROLLBACK with no open transaction: SQLSTATE 25000, native 3902 for a
// commit and 3903 for a rollback.
ErrorItem noOpenTransaction(bool commit, const QString& source) {
    return {err::kSyntax,
            QStringLiteral("The %1 TRANSACTION request has no corresponding BEGIN TRANSACTION.")
                .arg(commit ? QLatin1String("COMMIT") : QLatin1String("ROLLBACK")),
            source, QStringLiteral("25000"), commit ? 3902 : 3903};
}

// The function-local static runs its body once per process, and a TZ that is already set is left
// untouched.
void settleLocalTimeZone() {
#if defined(__GLIBC__)
    // With TZ unset, glibc checks the zone file again on every local-time
    // conversion, and every date a recordset returns is one. Naming the same
    // default zone explicitly keeps the zone and lets glibc read it once.
    static const bool settled = [] {
        if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
        return true;
    }();
    Q_UNUSED(settled);
#endif
}

// The one stored form of a date and time on the file database (db/README.md): whole seconds, as the
// demo rows and the schema's defaults hold them, so that stored texts compare and sort alike.
QString dateTimeText(const QDateTime& value) { return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// Whether text exceeds a column of definedSize characters once trailing spaces are left out: for
// size 5, "abc   " trims to 3 and passes, while "abcdef" stays 6 and fails. A non-positive size or
// a long column (kLongSize or more) never counts as too long, and text already within the size is
// never scanned.
bool textTooLong(QStringView text, long definedSize) {
    if (definedSize <= 0 || definedSize >= kLongSize || text.size() <= definedSize) return false;
    qsizetype n = text.size();
    while (n > definedSize && text[n - 1] == u' ') --n;
    return n > definedSize;
}

// The refusal of a value that would not fit its column, with SQLSTATE 22001 and
// native::kTruncation.
ErrorItem truncationError(const QString& source) {
    return {err::kTruncated, QStringLiteral("String or binary data would be truncated."), source,
            QStringLiteral("22001"), native::kTruncation};
}

// Reported as a provider error with SQLSTATE HYT00 and native::kLockTimeout when the database
// stays locked past the wait.
ErrorItem lockTimeoutError(const QString& source) {
    return {err::kProvider,
            QStringLiteral("La base de datos está en uso por otro puesto o programa y no se liberó a tiempo: "
                           "la operación no se realizó. Intente de nuevo en unos segundos."),
            source, QStringLiteral("HYT00"), native::kLockTimeout};
}

// Statement text holding a NUL character is recorded and thrown as a syntax error with SQLSTATE
// 22021; text without one returns at once.
void Backend::refuseNul(const QString& sql) {
    if (!sql.contains(QChar(u'\0'))) return;
    fail({err::kSyntax, nulCharacterRefusal(), sourceName(), QStringLiteral("22021"), native::kSyntax});
}

void Backend::refuseNul(const std::vector<QVariant>& values) {
    // A bound text is refused as its literal in a statement would be: the server would cut it at the NUL.
    for (const QVariant& v : values) {
        if (v.typeId() == QMetaType::QString) refuseNul(v.toString());
    }
}

// Index of the first column whose base name, or display name when the base name is empty, matches
// name by core::sameText; -1 when none does.
int findColumn(const ResultSet& rs, const QString& name) {
    for (size_t i = 0; i < rs.columns.size(); ++i) {
        const QString& base = rs.baseNames[i].isEmpty() ? rs.columns[i].name : rs.baseNames[i];
        if (core::sameText(base, name)) return int(i);
    }
    return -1;
}

namespace {

// A token outside parentheses. Quoted identifiers come unquoted with
// `quoted` set, so that a column called "from" is not taken for the keyword.
struct Token {
    QString text;
    // Position of the token's first character in the source; for a quoted token, that of its
    // opening mark.
    int pos = 0;
    // True for words and quoted identifiers; false for punctuation and for string literals.
    bool word = false;
    // Set for every quoted token, string literals included.
    bool quoted = false;
};

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; }

// Splits s into tokens, skipping spaces and both kinds of comment, and keeps only those at
// parenthesis depth 0. A top-level opening and closing parenthesis are kept but nothing between
// them: "SELECT a FROM t WITH (NOLOCK)" gives SELECT, a, FROM, t, WITH, (, ). An unterminated
// comment or quote runs to the end of the string.
std::vector<Token> topLevelTokens(const QString& s) {
    std::vector<Token> out;
    int depth = 0;
    const int n = int(s.size());
    int i = 0;
    // A bracket closes with "]"; every other quote mark closes with itself.
    auto closingOf = [](QChar open) { return open == u'[' ? QChar(u']') : open; };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int end = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = closingOf(c);
            const int start = i++;
            QString text;
            while (i < n) {
                if (s[i] == close) {
                    // A doubled closing mark inside quotes stands for one literal mark; brackets
                    // are left out of this rule.
                    if (i + 1 < n && s[i + 1] == close && c != u'[') {
                        text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            // A string literal is kept only as a lone quote mark, so nothing inside it can be
            // taken for a keyword.
            if (depth == 0) out.push_back({c == u'\'' ? QStringLiteral("'") : text, start, c != u'\'', true});
        } else if (isWordChar(c)) {
            const int start = i;
            while (i < n && isWordChar(s[i])) ++i;
            if (depth == 0) out.push_back({s.mid(start, i - start), start, true, false});
        } else {
            // A closing parenthesis lowers the depth before the test and an opening one raises it
            // after, so both parentheses of a top-level group are emitted.
            if (c == u')') --depth;
            if (depth == 0) out.push_back({QString(c), i, false, false});
            if (c == u'(') ++depth;
            ++i;
        }
    }
    return out;
}

// Only unquoted words match, so [FROM] or "from" stays an identifier.
bool isKeyword(const Token& t, const char* keyword) {
    return t.word && !t.quoted && core::sameText(t.text, QLatin1String(keyword));
}

bool isAnyKeyword(const Token& t, std::initializer_list<const char*> keywords) {
    for (const char* k : keywords)
        if (isKeyword(t, k)) return true;
    return false;
}

// Index in toks of the first top-level FROM, or -1 when there is none.
int fromIndex(const std::vector<Token>& toks) {
    for (size_t i = 0; i < toks.size(); ++i)
        if (isKeyword(toks[i], "FROM")) return int(i);
    return -1;
}

} // namespace

// Character position of the first FROM at the top level, ignoring any inside subqueries, comments
// or quotes; -1 without one.
int topLevelFrom(const QString& selectSql) {
    const std::vector<Token> toks = topLevelTokens(selectSql);
    const int f = fromIndex(toks);
    return f < 0 ? -1 : toks[size_t(f)].pos;
}

// Returns the dotted parts of the table name when the query is a plain SELECT over one table, and
// an empty list whenever it might not be: DISTINCT, a set operator, GROUP BY, HAVING, a join, a
// second table, or anything unexpected after the table. "SELECT * FROM dbo.t AS x WHERE ..." gives
// {dbo, t}.
QStringList singleSourceTable(const QString& selectSql) {
    const std::vector<Token> toks = topLevelTokens(selectSql);
    if (toks.empty() || !isKeyword(toks[0], "SELECT")) return {};
    if (toks.size() > 1 && isKeyword(toks[1], "DISTINCT")) return {};
    for (const Token& t : toks)
        if (isAnyKeyword(t, {"UNION", "EXCEPT", "INTERSECT", "GROUP", "HAVING"})) return {};
    const int f = fromIndex(toks);
    if (f < 0) return {};

    size_t i = size_t(f) + 1;
    auto at = [&](size_t k) -> const Token* { return k < toks.size() ? &toks[k] : nullptr; };
    QStringList parts;
    if (!at(i) || !at(i)->word) return {};
    parts << toks[i++].text;
    // Each "." token must be followed by a word, so "db.dbo.t" yields three parts and a trailing
    // dot ends the name.
    while (at(i + 1) && toks[i].text == u'.' && !toks[i].word && toks[i + 1].word) {
        parts << toks[i + 1].text;
        i += 2;
    }

    const std::initializer_list<const char*> ends = {"WHERE", "ORDER", "LIMIT", "FOR", "OPTION"};
    const std::initializer_list<const char*> joins = {"JOIN",  "INNER", "LEFT",    "RIGHT", "FULL",
                                                      "CROSS", "OUTER", "NATURAL", "WITH"};
    // Optional alias ("AS x" or "x").
    if (at(i) && isKeyword(*at(i), "AS"))
        i += 2;
    else if (at(i) && at(i)->word && !isAnyKeyword(*at(i), ends) && !isAnyKeyword(*at(i), joins))
        ++i;
    // Table hints: "WITH (NOLOCK)" or the old "(NOLOCK)".
    if (at(i) && isKeyword(*at(i), "WITH") && at(i + 1) && at(i + 1)->text == u'(') ++i;
    if (at(i) && !at(i)->word && at(i)->text == u'(') {
        i += 2; // "(" and its ")"; the words between are inside parentheses
    }
    // Only the end of the text, ";" or a clause keyword may follow the table; a comma, a join or
    // any other token means the query may read more than one source.
    if (!at(i)) return parts;
    const Token& next = toks[i];
    if ((!next.word && next.text == u';') || isAnyKeyword(next, ends)) return parts;
    return {};
}

} // namespace ado
