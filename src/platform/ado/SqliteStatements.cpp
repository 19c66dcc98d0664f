#include "platform/ado/SqliteStatements.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace ado::sqlite_dialect {

StatementReader::StatementReader(const QString& src) : src_(src), tk_(tokenize(src)) {
    match_.assign(tk_.size(), -1);
    std::vector<int> stack;
    for (int i = 0; i < int(tk_.size()); ++i) {
        if (isPunct(i, '(')) {
            stack.push_back(i);
        } else if (isPunct(i, ')') && !stack.empty()) {
            match_[size_t(stack.back())] = i;
            match_[size_t(i)] = stack.back();
            stack.pop_back();
        }
    }
}

bool StatementReader::isGo(int i) const {
    if (t(i).kw != Kw::Go || !t(i).lineStart) return false;
    const int next = i + 1;
    if (next >= int(tk_.size()) || t(next).lineStart) return true;
    return t(next).type == Token::Number && (next + 1 >= int(tk_.size()) || t(next + 1).lineStart);
}

// A batch whose statements share variables or jump to labels only makes sense on the server: it is
// kept whole, so that it fails as one statement instead of running statement by statement.
bool StatementReader::serverOnlyBatch(int b, int e) const {
    for (int i = b; i < e; ++i)
        if (t(i).kw == Kw::Declare || t(i).kw == Kw::Goto) return true;
    return false;
}

// WITH name [(columns)] AS (query) [, ...]: where the statement the expressions serve begins, or -1.
int StatementReader::cteEnd(int j, int e) const {
    for (;;) {
        if (!isName(j, e)) return -1;
        ++j;
        if (isPunct(j, '(')) j = groupEnd(j, e) + 1;
        if (kwAt(j, e) != Kw::As || !isPunct(j + 1, '(')) return -1;
        j = groupEnd(j + 1, e) + 1;
        if (!isPunct(j, ',')) break;
        ++j;
    }
    switch (kwAt(j, e)) {
        case Kw::Select:
        case Kw::Insert:
        case Kw::Update:
        case Kw::Delete: return j;
        default: return -1;
    }
}

// Whether the statement from b to e is one SQLite's parser judges as the server's would
// (Step::ownGrammar).
bool StatementReader::inOwnGrammar(int b, int e) const {
    // A variable or a temporary table (#name) only the server reads.
    for (int j = b; j < e; ++j) {
        if (t(j).type == Token::Variable) return false;
        if (t(j).type == Token::Word && (text(j).startsWith(u'#') || text(j).startsWith(u'@'))) return false;
    }
    switch (t(b).kw) {
        case Kw::Select:
        case Kw::Insert:
        case Kw::Delete: return true;
        case Kw::Update:
            // UPDATE STATISTICS is the server's own.
            return !(b + 1 < e && t(b + 1).type == Token::Word &&
                     core::sameText(text(b + 1), QLatin1String("STATISTICS")));
        case Kw::With: return cteEnd(b + 1, e) > 0;
        case Kw::Create:
        case Kw::Alter: return sharedDefinition(b, e);
        case Kw::None: break;
        default: return false;
    }
    if (t(b).type != Token::Word) return t(b).type == Token::Punct;
    // The server's statements that begin with a word the translation has no keyword for.
    static constexpr const char* kVerbos[] = {
        "MERGE",  "DBCC",    "CHECKPOINT", "BACKUP",     "RESTORE",   "WAITFOR",     "THROW",  "BULK",
        "OPEN",   "FETCH",   "CLOSE",      "DEALLOCATE", "KILL",      "RECONFIGURE", "ENABLE", "DISABLE",
        "REVERT", "SETUSER", "SHUTDOWN",   "READTEXT",   "WRITETEXT", "UPDATETEXT",  "BREAK",  "CONTINUE",
        "TRY",    "CATCH",   "DENY",       "SAVE",       "WITH",      "OPENQUERY"};
    for (const char* verbo : kVerbos)
        if (core::sameText(text(b), QLatin1String(verbo))) return false;
    return true;
}

// CREATE TABLE, [UNIQUE] INDEX or VIEW, or ALTER TABLE, written in what both grammars have. What only the
// server's has (a clustered key, a file group, index options, a changed column, a named constraint
// added or dropped) is left to the run, where it fails alone as before; a statement the server would
// not compile either is refused with its batch.
bool StatementReader::sharedDefinition(int b, int e) const {
    int j = b + 1;
    if (t(b).kw == Kw::Create && j < e && t(j).type == Token::Word && equalsAscii(text(j), "UNIQUE")) ++j;
    const Kw what = kwAt(j, e);
    if (t(b).kw == Kw::Alter ? what != Kw::Table : what != Kw::Table && what != Kw::Index && what != Kw::View)
        return false;
    if (what == Kw::View) return true;
    static constexpr const char* kSoloServidor[] = {
        "CLUSTERED",  "NONCLUSTERED", "TEXTIMAGE_ON", "FILLFACTOR",     "INCLUDE", "NOCHECK",
        "CONSTRAINT", "FOR",          "ROWGUIDCOL",   "PERSISTED",      "SPARSE",  "FILESTREAM",
        "PAD_INDEX",  "SWITCH",       "REBUILD",      "LOCK_ESCALATION"};
    for (int k = j + 1; k < e; ++k) {
        const Kw kw = t(k).kw;
        if (kw == Kw::Alter || kw == Kw::On || kw == Kw::With)
            if (!(what == Kw::Index && kw == Kw::On && k == j + 2)) return false; // CREATE INDEX ix ON t
        if (t(k).type == Token::Quoted && equalsAscii(bareName(k), "PRIMARY")) return false;
        if (t(k).type != Token::Word || kw != Kw::None) continue;
        for (const char* palabra : kSoloServidor)
            if (equalsAscii(text(k), palabra)) return false;
    }
    return true;
}

bool StatementReader::startsBody(Kw kw) {
    switch (kw) {
        case Kw::Select:
        case Kw::Insert:
        case Kw::Update:
        case Kw::Delete:
        case Kw::Begin:
        case Kw::Exec:
        case Kw::Execute:
        case Kw::Set:
        case Kw::Commit:
        case Kw::Rollback:
        case Kw::Drop:
        case Kw::Create:
        case Kw::Alter:
        case Kw::Truncate:
        case Kw::Print:
        case Kw::Return:
        case Kw::Goto:
        case Kw::Declare:
        case Kw::If:
        case Kw::Raiserror:
        case Kw::While:
        case Kw::Use:
        case Kw::Grant:
        case Kw::Revoke:
        case Kw::Deny: return true;
        default: return false;
    }
}

// Where a plain statement that starts at b ends: a ";", an ELSE or END that belongs to an enclosing
// IF or block, or the start of the next statement.
int StatementReader::statementEnd(int b, int e, bool inIf, bool inBlock) const {
    const Kw head = t(b).kw;
    if ((head == Kw::Create || head == Kw::Alter) && isModule(b + 1, e)) return e;
    if (head == Kw::Create && kwAt(b + 1, e) == Kw::View) return e;
    int caseDepth = 0;
    bool seenSet = false;
    bool seenRows = false; // INSERT: VALUES or SELECT already met
    for (int j = b + 1; j < e; ++j) {
        const Token& k = t(j);
        if (k.type == Token::Punct) {
            if (k.op == '(')
                j = groupEnd(j, e);
            else if (k.op == ';')
                return j;
            continue;
        }
        const Kw prev = kwAt(j - 1, e);
        switch (k.kw) {
            case Kw::Case: ++caseDepth; break;
            case Kw::End:
                if (caseDepth > 0)
                    --caseDepth;
                else if (inBlock)
                    return j;
                break;
            case Kw::Else:
                if (caseDepth == 0 && inIf) return j;
                break;
            case Kw::Values: seenRows = true; break;
            case Kw::Insert:
            case Kw::Delete:
            case Kw::Update:
                if (prev == Kw::On) break; // ON DELETE / ON UPDATE of a key
                return j;
            case Kw::If:
                if (prev == Kw::Table || prev == Kw::View || prev == Kw::Index || prev == Kw::Procedure ||
                    prev == Kw::Proc || prev == Kw::Trigger || prev == Kw::Function)
                    break; // DROP TABLE IF EXISTS
                return j;
            case Kw::Truncate:
            case Kw::Exec:
            case Kw::Execute:
            case Kw::Print:
            case Kw::Commit:
            case Kw::Rollback:
            case Kw::Declare:
            case Kw::Use:
            case Kw::Raiserror:
            case Kw::Goto:
            case Kw::Return:
            case Kw::While:
            case Kw::Begin: return j;
            case Kw::Set:
                if (head == Kw::Update && !seenSet) {
                    seenSet = true;
                    break;
                }
                if (k.lineStart && head != Kw::Alter) return j;
                break;
            case Kw::Select:
                if (head == Kw::Insert && !seenRows) {
                    seenRows = true;
                    break;
                }
                if (k.lineStart && prev != Kw::Union && prev != Kw::All && prev != Kw::Except &&
                    prev != Kw::Intersect && prev != Kw::As)
                    return j;
                break;
            case Kw::Create:
            case Kw::Grant:
            case Kw::Revoke:
            case Kw::Deny:
                if (k.lineStart) return j;
                break;
            case Kw::With: // a line that begins with common table expressions
                if (k.lineStart && cteEnd(j + 1, e) > 0) return j;
                break;
            case Kw::Drop:
            case Kw::Alter:
                if (k.lineStart && head != Kw::Alter) return j;
                break;
            default: break;
        }
    }
    return e;
}

bool StatementReader::isModule(int i, int e) const {
    if (i < e && t(i).kw == Kw::Or) // CREATE OR ALTER
        i += 2;
    const Kw k = kwAt(i, e);
    return k == Kw::Proc || k == Kw::Procedure || k == Kw::Trigger || k == Kw::Function;
}

std::vector<StatementReader::Item> StatementReader::fromItems(int b, int e) const {
    std::vector<Item> items;
    Item cur{b, b, -1, -1, e, true};
    for (int j = b; j <= e; ++j) {
        if (j < e && isPunct(j, '(')) {
            j = groupEnd(j, e);
            continue;
        }
        const Kw k = kwAt(j, e);
        const bool join = k == Kw::Join || ((k == Kw::Inner || k == Kw::Left || k == Kw::Right ||
                                             k == Kw::Full || k == Kw::Cross || k == Kw::Outer) &&
                                            !isPunct(j + 1, '('));
        if (j == e || isPunct(j, ',') || join) {
            cur.end = j;
            items.push_back(cur);
            if (j == e) break;
            cur = Item{j + 1, j + 1, -1, -1, e, true};
            if (join) {
                int m = j;
                for (; m < e && t(m).kw != Kw::Join; ++m)
                    if (t(m).kw != Kw::Inner) cur.inner = false;
                cur.start = cur.nameStop = m + 1;
                j = m;
            }
            continue;
        }
        if (k == Kw::On && cur.on < 0) cur.on = j;
    }
    for (Item& it : items) {
        const int stop = it.on >= 0 ? it.on : it.end;
        if (!isName(it.start, stop)) continue;
        // name [. name ...], db..name
        it.nameStop = it.start + 1;
        while (isPunct(it.nameStop, '.')) {
            ++it.nameStop;
            if (isPunct(it.nameStop, '.')) ++it.nameStop;
            if (isName(it.nameStop, stop)) ++it.nameStop;
        }
        int a = it.nameStop;
        if (kwAt(a, stop) == Kw::With && isPunct(a + 1, '(')) a = groupEnd(a + 1, stop) + 1;
        if (isPunct(a, '(') && isBareHintGroup(a, stop)) a = groupEnd(a, stop) + 1;
        if (kwAt(a, stop) == Kw::As) ++a;
        if (isName(a, stop)) it.alias = a;
    }
    return items;
}

// End of a (possibly qualified) object name starting at i.
int StatementReader::nameEnd(int i, int e) const {
    while (i < e && (isName(i, e) || isPunct(i, '.'))) ++i;
    return i;
}

// INSERT [INTO] t [(columns)] VALUES (...) with one group of values and nothing after it.
bool StatementReader::oneRowValues(int b, int e) const {
    int v = b + 1;
    while (v < e && t(v).kw != Kw::Values) {
        if (t(v).kw == Kw::Select || t(v).kw == Kw::Exec || t(v).kw == Kw::Execute) return false;
        v = isPunct(v, '(') ? groupEnd(v, e) + 1 : v + 1;
    }
    if (v + 1 >= e || !isPunct(v + 1, '(')) return false;
    const int close = groupEnd(v + 1, e);
    return close < e && (close + 1 == e || (close + 2 == e && isPunct(close + 1, ';')));
}

int StatementReader::topLevelKw(int b, int e, Kw kw) const {
    for (int j = b; j < e; ++j) {
        if (isPunct(j, '('))
            j = groupEnd(j, e);
        else if (t(j).kw == kw)
            return j;
    }
    return -1;
}

// WITH (NOLOCK, INDEX(ix)): the first word names a hint.
bool StatementReader::isHintGroup(int open, int e) const {
    const int close = groupEnd(open, e);
    if (close >= e || close == open + 1) return false;
    return t(open + 1).type == Token::Word && isTableHint(text(open + 1));
}

// t (NOLOCK): without WITH only a group of plain hint words counts, so that a column list such as
// "INSERT INTO t (INDEX, ...)" is never taken for one.
bool StatementReader::isBareHintGroup(int open, int e) const {
    const int close = groupEnd(open, e);
    if (close >= e || close == open + 1) return false;
    for (int j = open + 1; j < close; ++j) {
        if (isPunct(j, ',')) continue;
        if (t(j).type != Token::Word || t(j).kw == Kw::Index || !isTableHint(text(j))) return false;
    }
    return true;
}

// The pieces of [b, e) between the separators outside parentheses (the arguments of a call, the
// operands of a "+" chain); empty pieces are left out.
std::vector<std::pair<int, int>> StatementReader::split(int b, int e, char16_t separator) const {
    std::vector<std::pair<int, int>> pieces;
    int from = b;
    for (int j = b; j <= e; ++j) {
        if (j < e && isPunct(j, '(')) {
            j = groupEnd(j, e);
            continue;
        }
        if (j == e || isPunct(j, separator)) {
            if (j > from) pieces.emplace_back(from, j);
            from = j + 1;
        }
    }
    return pieces;
}

bool StatementReader::isSystemDatabase(int i) const {
    const QStringView n = bareName(i);
    return equalsAscii(n, "MSDB") || equalsAscii(n, "MASTER") || equalsAscii(n, "TEMPDB") ||
           equalsAscii(n, "MODEL");
}

} // namespace ado::sqlite_dialect
