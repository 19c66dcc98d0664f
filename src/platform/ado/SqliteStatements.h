#pragma once

// Internal to platform/ado: a T-SQL text read as statements, before any of it is translated: its tokens,
// where each parenthesis closes, where a statement ends and what kind it is, the items of a FROM clause. The
// translation (SqliteDialect.cpp) reads through it.

#include "platform/ado/SqliteTokens.h"

#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace ado::sqlite_dialect {

class StatementReader {
public:
    explicit StatementReader(const QString& src);

protected:
    const Token& t(int i) const { return tk_[size_t(i)]; }
    bool isPunct(int i, char16_t op) const {
        return i >= 0 && i < int(tk_.size()) && t(i).type == Token::Punct && t(i).op == op;
    }
    Kw kwAt(int i, int end) const { return (i >= 0 && i < end) ? t(i).kw : Kw::None; }
    QStringView text(int i) const { return QStringView(src_).mid(t(i).begin, t(i).end - t(i).begin); }
    QString original(int b, int e) const {
        return e > b ? src_.mid(t(b).begin, t(e - 1).end - t(b).begin) : QString();
    }
    bool isName(int i, int end) const {
        return i < end && (t(i).type == Token::Quoted || (t(i).type == Token::Word && t(i).kw == Kw::None));
    }
    // The word inside [..] or "..", or the word itself.
    QStringView bareName(int i) const {
        QStringView v = text(i);
        return t(i).type == Token::Quoted ? v.mid(1, v.size() - 2) : v;
    }
    int groupEnd(int open, int end) const {
        const int m = match_[size_t(open)];
        return (m < 0 || m >= end) ? end : m;
    }

    // The items of a FROM clause (b, e): each a table with its hints and alias, or a derived table, and the
    // join that brings it in.
    struct Item {
        int start = 0, nameStop = 0; // the table's (qualified) name: [start, nameStop); empty when none
        int alias = -1;
        int on = -1; // its join's ON
        int end = 0;
        bool inner = true; // brought in by a comma, JOIN or INNER JOIN
    };

    bool isGo(int i) const;
    // A batch whose statements share variables or jump to labels only makes sense on the server: it is
    // kept whole, so that it fails as one statement instead of running statement by statement.
    bool serverOnlyBatch(int b, int e) const;
    // WITH name [(columns)] AS (query) [, ...]: where the statement the expressions serve begins, or -1.
    int cteEnd(int j, int e) const;
    // Whether the statement from b to e is one SQLite's parser judges as the server's would
    // (Step::ownGrammar).
    bool inOwnGrammar(int b, int e) const;
    // CREATE TABLE, [UNIQUE] INDEX or VIEW, or ALTER TABLE, written in what both grammars have. What only the
    // server's has (a clustered key, a file group, index options, a changed column, a named constraint
    // added or dropped) is left to the run, where it fails alone as before; a statement the server would
    // not compile either is refused with its batch. A trigger switched on or off is answered by the check as
    // the server's own (SqliteErrors.cpp, serverOnly).
    bool sharedDefinition(int b, int e) const;
    static bool startsBody(Kw kw);
    // Where a plain statement that starts at b ends: a ";", an ELSE or END that belongs to an enclosing
    // IF or block, or the start of the next statement.
    int statementEnd(int b, int e, bool inIf, bool inBlock) const;
    bool isModule(int i, int e) const;
    std::vector<Item> fromItems(int b, int e) const;
    // End of a (possibly qualified) object name starting at i.
    int nameEnd(int i, int e) const;
    // INSERT [INTO] t [(columns)] VALUES (...) with one group of values and nothing after it.
    bool oneRowValues(int b, int e) const;
    int topLevelKw(int b, int e, Kw kw) const;
    // WITH (NOLOCK, INDEX(ix)): the first word names a hint.
    bool isHintGroup(int open, int e) const;
    // t (NOLOCK): without WITH only a group of plain hint words counts, so that a column list such as
    // "INSERT INTO t (INDEX, ...)" is never taken for one.
    bool isBareHintGroup(int open, int e) const;
    // The pieces of [b, e) between the separators outside parentheses (the arguments of a call, the
    // operands of a "+" chain); empty pieces are left out.
    std::vector<std::pair<int, int>> split(int b, int e, char16_t separator) const;
    bool isSystemDatabase(int i) const;

    const QString& src_;
    std::vector<Token> tk_;
    std::vector<int> match_; // the other parenthesis of each, -1 for other tokens and one left open
};

} // namespace ado::sqlite_dialect
