#include "platform/ado/SqliteDialect.h"

#include "platform/ado/Ado.h"
#include "platform/ado/SqliteFunctions.h"
#include "platform/ado/SqliteProcedures.h"
#include "platform/ado/SqliteTokens.h"
#include "platform/core/Text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// The program writes its statements for SQL Server. On the SQLite file database each batch is cut
// into statements and every statement is rewritten here; the functions and the collation named below
// are registered on the connection by SqliteFunctions.cpp.
//
//  T-SQL as the program sends it                     SQLite text or step
//  ------------------------------------------------  ----------------------------------------------------
//  statements joined by ";", CR, LF or CR LF,         one step each; a line break splits only before a
//  or run together ("DELETE t ... INSERT ...")        statement keyword; INSERT/UPDATE/DELETE/IF/EXEC/
//                                                     COMMIT/ROLLBACK/BEGIN also split inside a line
//  GO on a line of its own                            ends a batch, runs nothing
//  -- and /* */ comments                              dropped
//  IF [NOT] EXISTS (query) stmt [ELSE stmt]           IfExists step: query, negated, then/otherwise steps
//  IF cond BEGIN ... END [ELSE BEGIN ... END]         IfExists on "SELECT 1 WHERE cond"
//  BEGIN TRAN[SACTION], COMMIT/ROLLBACK [TRAN...]     Transaction steps
//  SAVE TRAN[SACTION] name                            SAVEPOINT "name"
//  ROLLBACK TRAN[SACTION] name                        ROLLBACK TO "name" (the transaction stays open)
//  BEGIN ... END (block)                              its statements
//  SET NOCOUNT ON, SET TRANSACTION ..., SET options   Nothing
//  USE db, PRINT ...                                  Nothing
//  a batch that DECLAREs variables or uses GOTO       one step with the batch as written: it fails
//  CREATE/ALTER PROCEDURE, TRIGGER, FUNCTION          one step as written (server-only): it fails
//  t with(nolock), t WITH (NOLOCK, INDEX(x)), t (NOLOCK)   t
//  dbo.t, [dbo].[t], db..t, db.dbo.t                  t, [t]
//  SELECT [DISTINCT] TOP n | TOP (n) ...              SELECT [DISTINCT] ... LIMIT n, at the end of that
//                                                     SELECT's own level (subqueries keep their own)
//                                                     (a TOP in the first SELECT of a UNION limits the
//                                                     whole UNION: the program writes none)
//  TOP 100 PERCENT                                    dropped
//  DELETE t [WHERE], DELETE t FROM t WHERE            DELETE FROM t [WHERE]
//  TRUNCATE TABLE t                                   DELETE FROM t
//  INSERT t (...)                                     INSERT INTO t (...)
//  ALTER TABLE t ADD c VARCHAR(n) ...                 ALTER TABLE t ADD c VARCHAR(n) COLLATE CI_AS ...
//  N'text'                                            'text'
//  'x' + col, LTRIM(a) + b (a string operand)         'x' || col (only where an operand is a string
//                                                     literal or a function that yields text)
//  ISNULL(a, b)                                       (ifnull(a, b) COLLATE CI_AS)
//  LTRIM/RTRIM/UPPER/LOWER/REPLACE(...)               (CAST(f(...) AS TEXT) COLLATE CI_AS)
//  SUBSTRING(x, s, n)                                 (CAST(substr(x, s, n) AS TEXT) COLLATE CI_AS)
//  LEFT(x, n)                                         (CAST(substr(x, 1, n) AS TEXT) COLLATE CI_AS)
//  RIGHT(x, n)                                        (CAST("right"(x, n) AS TEXT) COLLATE CI_AS)
//  CONVERT(type, x [, style])                         CONVERT('type', x [, style]); text types wrapped
//  CAST(x AS [n]varchar(n)/char/text)                 (CAST(x AS TEXT) COLLATE CI_AS)
//  CAST(x AS int/bigint/smallint/tinyint)             CAST(x AS INTEGER)
//  CAST(x AS datetime/decimal/money/bit/...)          CONVERT('type', x)
//  DATENAME(dw, x)                                    (DATENAME('dw', x) COLLATE CI_AS): "Domingo" ...
//  GETDATE(), LEN, DATALENGTH, CHARINDEX,             registered functions of the same name
//  YEAR, MONTH, DAY
//  SYSTEM_USER                                        (SYSTEM_USER() COLLATE CI_AS): the connection's user
//  x LIKE 'a%[0-9]_'                                  unchanged: like() is replaced by a T-SQL matcher
//  'dd/mm/yyyy', 'yyyyMMdd', 'yyyy-MM-dd[Thh:mm:ss]'  stored_date('...'), which gives the stored form
//  [time] compared (=, <>, <, >, <=, >=, BETWEEN,     'yyyy-MM-dd hh:mm:ss' as SQL Server converts a text
//  IN) with, or inserted into, a column whose name    for a date column; elsewhere a quoted text of that
//  holds FECHA                                        shape may be a code or a setting, and no literal's
//                                                     content is ever rewritten
//  [EXEC] qz_CreaCalendario 'from', 'to'             INSERT of the MA_CALENDARIO days of the range that
//                                                     are missing (dates as typed: dd/mm/yyyy)
//  [EXEC] sp1_getCfg [@Campo =] 'key'                 SELECT VALOR AS Valor, VALORAUX AS ValorAux of the key
//  EXEC proc ..., proc 'a','b'                        unchanged
//
// Text functions lose the column's collation in SQLite, so their results get CI_AS back; the CAST gives
// them text affinity, so "RTRIM(LTRIM(PERIODO)) = 2024" still compares as SQL Server does. SELECT ...
// INTO is not used by the program and is not translated. The tokens come from SqliteTokens.cpp and the
// suite's procedures that the file database provides from SqliteProcedures.cpp.

namespace ado::sqlite_dialect {
namespace {

// ---- Translation --------------------------------------------------------------------------------

enum Flag : quint8 { kConcat = 1, kDateValue = 2 };

class Translator {
public:
    explicit Translator(const QString& src) : src_(src), tk_(tokenize(src)) {
        match_.assign(tk_.size(), -1);
        flags_.assign(tk_.size(), 0);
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
        markInListDates();
    }

    // Hands each statement's steps to `sink` as soon as they are translated, so that a long script never
    // holds all its steps at once; a sink that answers false stops the translation. `batchEnd`, when given,
    // hears of every GO line, after the steps of the batch it ends; an answer false stops too.
    bool run(const StepSink& sink, const std::function<bool()>& batchEnd = {}) {
        std::vector<Step> steps;
        top_ = &steps;
        sink_ = &sink;
        const int n = int(tk_.size());
        int b = 0;
        for (int i = 0; i <= n && !stopped_; ++i) {
            if (i == n || isGo(i)) {
                batch(b, i, steps);
                flush();
                if (i < n && !stopped_ && batchEnd && !batchEnd()) stopped_ = true;
                if (i < n) {
                    // "GO n" repeats the batch on the server; here the count is only skipped.
                    if (i + 1 < n && tk_[size_t(i + 1)].type == Token::Number &&
                        !tk_[size_t(i + 1)].lineStart)
                        ++i;
                }
                b = i + 1;
            }
        }
        return !stopped_;
    }

private:
    void flush() {
        if (top_->empty() || stopped_) return;
        replaceSuiteProcedures(*top_);
        for (Step& step : *top_) {
            if (!(*sink_)(std::move(step))) {
                stopped_ = true;
                break;
            }
        }
        top_->clear();
    }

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

    bool isGo(int i) const {
        if (t(i).kw != Kw::Go || !t(i).lineStart) return false;
        const int next = i + 1;
        if (next >= int(tk_.size()) || t(next).lineStart) return true;
        return t(next).type == Token::Number && (next + 1 >= int(tk_.size()) || t(next + 1).lineStart);
    }

    // A batch whose statements share variables or jump to labels only makes sense on the server: it is
    // kept whole, so that it fails as one statement instead of running statement by statement.
    bool serverOnlyBatch(int b, int e) const {
        for (int i = b; i < e; ++i)
            if (t(i).kw == Kw::Declare || t(i).kw == Kw::Goto) return true;
        return false;
    }

    void batch(int b, int e, std::vector<Step>& out) {
        if (b >= e) return;
        if (serverOnlyBatch(b, e)) {
            Step s;
            s.original = original(b, e);
            s.sql = s.original;
            out.push_back(std::move(s));
            return;
        }
        sequence(b, e, false, out);
    }

    // Statements up to e, or up to the END that closes a block; returns where it stopped.
    int sequence(int i, int e, bool inBlock, std::vector<Step>& out) {
        while (i < e && !stopped_) {
            if (isPunct(i, ';')) {
                ++i;
                continue;
            }
            if (inBlock && t(i).kw == Kw::End) return i;
            i = statement(i, e, false, inBlock, out);
            if (&out == top_) flush();
        }
        return i;
    }

    int skipSemicolon(int i, int e) const { return (i < e && isPunct(i, ';')) ? i + 1 : i; }

    int statement(int i, int e, bool inIf, bool inBlock, std::vector<Step>& out) {
        const Kw kw = t(i).kw;
        if (kw == Kw::If) return ifStatement(i, e, inBlock, out);
        if (kw == Kw::Begin) {
            const Kw next = kwAt(i + 1, e);
            if (next == Kw::Tran || next == Kw::Transaction)
                return transaction(i, i + 2, e, Step::Tx::Begin, out);
            const int stop = sequence(i + 1, e, true, out);
            return skipSemicolon(stop < e ? stop + 1 : stop, e);
        }
        if (kw == Kw::Commit || kw == Kw::Rollback) {
            int j = i + 1;
            const Kw next = kwAt(j, e);
            if (next == Kw::Tran || next == Kw::Transaction || next == Kw::Work) {
                ++j;
                if (j < e && t(j).type == Token::Word && t(j).kw == Kw::None && !t(j).lineStart) {
                    // The program names no transaction it begins: a named rollback goes back to the
                    // savepoint of that name, and the transaction stays open.
                    if (kw == Kw::Rollback && next != Kw::Work)
                        return savepoint(i, j, e, QStringLiteral("ROLLBACK TO "), out);
                    ++j; // the transaction's name
                }
            }
            return transaction(i, j, e, kw == Kw::Commit ? Step::Tx::Commit : Step::Tx::Rollback, out);
        }
        if (kw == Kw::None && t(i).type == Token::Word && core::sameText(text(i), QLatin1String("SAVE")) &&
            (kwAt(i + 1, e) == Kw::Tran || kwAt(i + 1, e) == Kw::Transaction) && i + 2 < e &&
            t(i + 2).type == Token::Word && t(i + 2).kw == Kw::None)
            return savepoint(i, i + 2, e, QStringLiteral("SAVEPOINT "), out);
        const int stop = statementEnd(i, e, inIf, inBlock);
        Step s;
        s.original = original(i, stop);
        if (kw == Kw::Use || kw == Kw::Print ||
            (kw == Kw::Set && !(i + 1 < e && t(i + 1).type == Token::Variable)))
            s.kind = Step::Kind::Nothing;
        else
            s.sql = simple(i, stop);
        s.oneRow = kw == Kw::Insert && oneRowValues(i, stop);
        s.ownGrammar = inOwnGrammar(i, stop);
        out.push_back(std::move(s));
        return skipSemicolon(stop, e);
    }

    // Whether the statement from b to e is one SQLite's parser judges as the server's would
    // (Step::ownGrammar).
    bool inOwnGrammar(int b, int e) const {
        // A variable or a temporary table (#name) only the server reads.
        for (int j = b; j < e; ++j) {
            if (t(j).type == Token::Variable) return false;
            if (t(j).type == Token::Word && (text(j).startsWith(u'#') || text(j).startsWith(u'@')))
                return false;
        }
        switch (t(b).kw) {
            case Kw::Select:
            case Kw::Insert:
            case Kw::Delete: return true;
            case Kw::Update:
                // UPDATE STATISTICS is the server's own.
                return !(b + 1 < e && t(b + 1).type == Token::Word &&
                         core::sameText(text(b + 1), QLatin1String("STATISTICS")));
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

    // SAVE TRAN[SACTION] name and ROLLBACK TRAN[SACTION] name: `name` is the savepoint's token.
    int savepoint(int b, int name, int e, const QString& verb, std::vector<Step>& out) {
        Step s;
        s.original = original(b, name + 1);
        s.sql = verb + u'"' + text(name).toString().replace(u'"', QStringLiteral("\"\"")) + u'"';
        out.push_back(std::move(s));
        return skipSemicolon(name + 1, e);
    }

    int transaction(int b, int stop, int e, Step::Tx tx, std::vector<Step>& out) {
        Step s;
        s.kind = Step::Kind::Transaction;
        s.tx = tx;
        s.original = original(b, stop);
        out.push_back(std::move(s));
        return skipSemicolon(stop, e);
    }

    static bool startsBody(Kw kw) {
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

    int ifStatement(int i, int e, bool inBlock, std::vector<Step>& out) {
        const int c = i + 1;
        int body = c;
        while (body < e) {
            if (isPunct(body, '(')) {
                // An unmatched "(" runs to the end of the statement, never past it.
                body = std::min(groupEnd(body, e) + 1, e);
                continue;
            }
            if (startsBody(t(body).kw)) break;
            ++body;
        }
        Step s;
        s.kind = Step::Kind::IfExists;
        int q = c;
        const bool negated = kwAt(q, body) == Kw::Not;
        if (negated) ++q;
        if (kwAt(q, body) == Kw::Exists && isPunct(q + 1, '(') && groupEnd(q + 1, e) == body - 1) {
            s.negated = negated;
            s.sql = level(q + 2, body - 1);
        } else {
            s.sql = QStringLiteral("SELECT 1 WHERE ") + level(c, body);
        }
        int j = body;
        if (j < e) j = statement(j, e, true, inBlock, s.then);
        if (j < e && t(j).kw == Kw::Else) j = j + 1 < e ? statement(j + 1, e, true, inBlock, s.otherwise) : e;
        s.original = original(i, j);
        if (s.original.endsWith(QLatin1Char(';'))) s.original.chop(1);
        out.push_back(std::move(s));
        return j;
    }

    // Where a plain statement that starts at b ends: a ";", an ELSE or END that belongs to an enclosing
    // IF or block, or the start of the next statement.
    int statementEnd(int b, int e, bool inIf, bool inBlock) const {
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
                case Kw::Drop:
                case Kw::Alter:
                    if (k.lineStart && head != Kw::Alter) return j;
                    break;
                default: break;
            }
        }
        return e;
    }

    bool isModule(int i, int e) const {
        if (i < e && t(i).kw == Kw::Or) // CREATE OR ALTER
            i += 2;
        const Kw k = kwAt(i, e);
        return k == Kw::Proc || k == Kw::Procedure || k == Kw::Trigger || k == Kw::Function;
    }

    // ---- One statement ----

    QString simple(int b, int e) {
        const Kw head = t(b).kw;
        if ((head == Kw::Create || head == Kw::Alter) && isModule(b + 1, e))
            return original(b, e); // server-only: fails on SQLite as written
        QString out;
        out.reserve(t(e - 1).end - t(b).begin + 32);
        atStart_ = true;
        analyze(b, e);
        if (head == Kw::Delete && kwAt(b + 1, e) != Kw::From) {
            int name = nameEnd(b + 1, e);
            out += QLatin1String("DELETE FROM");
            atStart_ = false;
            // DELETE t FROM t WHERE ...: the FROM clause names the table.
            emitLevel(out, kwAt(name, e) == Kw::From ? name + 1 : b + 1, e);
            return out;
        }
        if (head == Kw::Truncate && kwAt(b + 1, e) == Kw::Table) {
            out += QLatin1String("DELETE FROM");
            atStart_ = false;
            emitLevel(out, b + 2, e);
            return out;
        }
        if (head == Kw::Insert) {
            markInsertDates(b, e);
            if (kwAt(b + 1, e) != Kw::Into) {
                out += QLatin1String("INSERT INTO");
                atStart_ = false;
                emitLevel(out, b + 1, e);
                return out;
            }
        }
        if (head == Kw::Alter && kwAt(b + 1, e) == Kw::Table) return alterTable(b, e);
        emitLevel(out, b, e);
        return out;
    }

    // End of a (possibly qualified) object name starting at i.
    int nameEnd(int i, int e) const {
        while (i < e && (isName(i, e) || isPunct(i, '.'))) ++i;
        return i;
    }

    // Columns added to a table get the collation that every text column of the database has.
    QString alterTable(int b, int e) {
        QString out;
        int typeEnd = -1;
        int add = b + 2;
        while (add < e && t(add).kw != Kw::Add) ++add;
        if (add + 2 < e && t(add + 1).type != Token::Punct && typeOf(bareName(add + 2)) == TypeClass::Text) {
            typeEnd = add + 3;
            if (isPunct(typeEnd, '(')) typeEnd = groupEnd(typeEnd, e) + 1;
            for (int j = typeEnd; j < e; ++j)
                if (t(j).kw == Kw::Collate) typeEnd = -1;
        }
        if (typeEnd < 0 || typeEnd > e) {
            emitLevel(out, b, e);
            return out;
        }
        emitRange(out, b, typeEnd);
        out += QLatin1String(" COLLATE CI_AS");
        emitRange(out, typeEnd, e);
        return out;
    }

    void markInsertDates(int b, int e) {
        int open = b + 1;
        while (open < e && !isPunct(open, '(') && t(open).kw != Kw::Values && t(open).kw != Kw::Select)
            ++open;
        if (!isPunct(open, '(')) return;
        const int close = groupEnd(open, e);
        std::vector<bool> dateCols{false};
        for (int j = open + 1; j < close; ++j) {
            if (isPunct(j, ','))
                dateCols.push_back(false);
            else if (t(j).type == Token::Word || t(j).type == Token::Quoted)
                dateCols.back() = dateCols.back() || isDateName(j);
        }
        int v = close + 1;
        if (kwAt(v, e) != Kw::Values) return;
        ++v;
        while (v < e && isPunct(v, '(')) {
            const int vc = groupEnd(v, e);
            size_t col = 0;
            int start = v + 1;
            for (int j = v + 1; j <= vc; ++j) {
                if (isPunct(j, '(')) {
                    j = groupEnd(j, vc);
                    continue;
                }
                if (j == vc || isPunct(j, ',')) {
                    if (j - start == 1 && col < dateCols.size() && dateCols[col] &&
                        (t(start).type == Token::String || t(start).type == Token::NString))
                        flags_[size_t(start)] |= kDateValue;
                    ++col;
                    start = j + 1;
                }
            }
            v = vc + 1;
            if (v >= e || !isPunct(v, ',')) break;
            ++v;
        }
    }

    // INSERT [INTO] t [(columns)] VALUES (...) with one group of values and nothing after it.
    bool oneRowValues(int b, int e) const {
        int v = b + 1;
        while (v < e && t(v).kw != Kw::Values) {
            if (t(v).kw == Kw::Select || t(v).kw == Kw::Exec || t(v).kw == Kw::Execute) return false;
            v = isPunct(v, '(') ? groupEnd(v, e) + 1 : v + 1;
        }
        if (v + 1 >= e || !isPunct(v + 1, '(')) return false;
        const int close = groupEnd(v + 1, e);
        return close < e && (close + 1 == e || (close + 2 == e && isPunct(close + 1, ';')));
    }

    // FECHA [NOT] IN ('...', '...'): the literals of the list are dates.
    void markInListDates() {
        const int n = int(tk_.size());
        for (int k = 1; k + 1 < n; ++k) {
            if (t(k).kw != Kw::In || !isPunct(k + 1, '(')) continue;
            const int column = t(k - 1).kw == Kw::Not ? k - 2 : k - 1;
            if (column < 0 || !isDateColumn(column, 0)) continue;
            const int close = groupEnd(k + 1, n);
            for (int j = k + 2; j < close; ++j) {
                if (isPunct(j, '('))
                    j = groupEnd(j, close);
                else if (t(j).type == Token::String || t(j).type == Token::NString)
                    flags_[size_t(j)] |= kDateValue;
            }
        }
    }

    bool isDateName(int i) const { return containsAscii(bareName(i), "FECHA"); }
    bool isDateColumn(int i, int b) const {
        return i >= b && (t(i).type == Token::Quoted || (t(i).type == Token::Word && t(i).kw == Kw::None)) &&
               isDateName(i);
    }

    // A quoted literal compared with a date column, or inserted into one.
    bool inDateContext(int i) const {
        if (flags_[size_t(i)] & kDateValue) return true;
        const int n = int(tk_.size());
        if (i >= 2 && t(i - 1).type == Token::Punct && isComparison(t(i - 1).op) && isDateColumn(i - 2, 0))
            return true;
        if (i + 2 < n && t(i + 1).type == Token::Punct && isComparison(t(i + 1).op) && isDateColumn(i + 2, 0))
            return true;
        if (i >= 2 && t(i - 1).kw == Kw::Between && isDateColumn(i - 2, 0)) return true;
        return i >= 4 && t(i - 1).kw == Kw::And && t(i - 3).kw == Kw::Between && isDateColumn(i - 4, 0);
    }

    // The literal with the blanks before it.
    void emitString(QString& out, int i) {
        QStringView v = text(i);
        const bool national = t(i).type == Token::NString;
        if (national) v = v.mid(1);
        if (v.size() >= 10 && v.size() <= 30 && v.back() == u'\'' && inDateContext(i)) {
            DateParts d;
            if (parseDateText(v.mid(1, v.size() - 2), d)) {
                emitGap(out, i);
                out += QLatin1String("stored_date(");
                out += v;
                out += QLatin1Char(')');
                return;
            }
        }
        if (!national) return emitToken(out, i);
        emitGap(out, i);
        out += v;
    }

    // ---- String concatenation ----

    // Marks the "+" of this level that join texts.
    void analyze(int b, int e) {
        int seg = b;
        bool plus = false;
        for (int j = b; j <= e; ++j) {
            bool boundary = j == e;
            if (!boundary) {
                const Token& k = t(j);
                if (k.type == Token::Punct) {
                    if (k.op == '(') {
                        j = groupEnd(j, e);
                        continue;
                    }
                    if (k.op == '+') plus = true;
                    boundary = k.op != '+' && k.op != '-' && k.op != '*' && k.op != '/' && k.op != '%' &&
                               k.op != '.';
                } else if (k.type == Token::Word && k.kw != Kw::None && !isPunct(j + 1, '(')) {
                    boundary = true;
                }
            }
            if (boundary) {
                if (plus && textExpr(seg, j))
                    for (int p = seg; p < j; ++p) {
                        if (isPunct(p, '('))
                            p = groupEnd(p, j);
                        else if (isPunct(p, '+'))
                            flags_[size_t(p)] |= kConcat;
                    }
                seg = j + 1;
                plus = false;
            }
        }
    }

    // True when a "+" chain between b and e has an operand that is surely text.
    bool textExpr(int b, int e) const {
        for (const auto& [from, to] : split(b, e, '+'))
            if (textOperand(from, to)) return true;
        return false;
    }

    bool textOperand(int b, int e) const {
        if (e - b == 1) return t(b).type == Token::String || t(b).type == Token::NString;
        if (e - b >= 2 && isPunct(b, '(') && groupEnd(b, e) == e - 1) return textExpr(b + 1, e - 1);
        if (e - b >= 3 && t(b).type == Token::Word && isPunct(b + 1, '(') && groupEnd(b + 1, e) == e - 1)
            return textCall(b, e - 1);
        return false;
    }

    // name ( ... ) with the ")" at close.
    bool textCall(int name, int close) const {
        switch (functionOf(text(name))) {
            case Fn::Ltrim:
            case Fn::Rtrim:
            case Fn::Upper:
            case Fn::Lower:
            case Fn::Left:
            case Fn::Right:
            case Fn::Substring:
            case Fn::Replace:
            case Fn::Datename: return true;
            case Fn::Convert: return typeOf(text(name + 2)) == TypeClass::Text;
            case Fn::Cast: {
                const int as = topLevelKw(name + 2, close, Kw::As);
                return as >= 0 && as + 1 < close && typeOf(text(as + 1)) == TypeClass::Text;
            }
            case Fn::Isnull:
            case Fn::Coalesce:
            case Fn::Nullif:
                for (const auto& [from, to] : split(name + 2, close, ','))
                    if (textExpr(from, to)) return true;
                return false;
            default: return false;
        }
    }

    int topLevelKw(int b, int e, Kw kw) const {
        for (int j = b; j < e; ++j) {
            if (isPunct(j, '('))
                j = groupEnd(j, e);
            else if (t(j).kw == kw)
                return j;
        }
        return -1;
    }

    // ---- Emission ----

    // A level: a statement or the inside of a parenthesis. TOP of a SELECT of this level becomes a
    // LIMIT at its end.
    QString level(int b, int e) {
        QString out;
        atStart_ = true;
        analyze(b, e);
        emitLevel(out, b, e);
        return out;
    }

    void emitLevel(QString& out, int b, int e) {
        QString saved;
        std::swap(saved, limit_);
        emitRange(out, b, e);
        if (!limit_.isEmpty()) out += QLatin1String(" LIMIT ") + limit_;
        std::swap(saved, limit_);
    }

    void emitGap(QString& out, int i) {
        if (atStart_) {
            atStart_ = false;
            skipped_ = -1;
            return;
        }
        const Token& k = t(i);
        QStringView gap = QStringView(src_).mid(k.gap, k.begin - k.gap);
        const bool closing = k.type == Token::Punct && (k.op == ')' || k.op == ',' || k.op == ';');
        if (gap.isEmpty() && skipped_ >= 0 && !closing) {
            // Tokens were dropped right before this one: keep the blank that stood before them.
            const Token& s = t(skipped_);
            gap = QStringView(src_).mid(s.gap, s.begin - s.gap);
        }
        skipped_ = -1;
        if (k.gapComment || (gap.isEmpty() && skippedComment_)) {
            out += gap.contains(u'\n') || gap.contains(u'\r') ? QLatin1Char('\n') : QLatin1Char(' ');
        } else {
            out += gap;
        }
        skippedComment_ = false;
    }

    // The token as written with the blanks before it: one piece of the text when the blanks are copied as
    // they stand (nothing dropped before them, no comment among them), as emitGap would copy them.
    void emitToken(QString& out, int i) {
        const Token& k = t(i);
        if (!atStart_ && skipped_ < 0 && !k.gapComment && !skippedComment_) {
            out.append(src_.constData() + k.gap, k.end - k.gap);
            return;
        }
        emitGap(out, i);
        out += text(i);
    }

    void skip(int from) {
        if (skipped_ < 0) skipped_ = from;
        if (t(from).gapComment) skippedComment_ = true;
    }

    // WITH (NOLOCK, INDEX(ix)): the first word names a hint.
    bool isHintGroup(int open, int e) const {
        const int close = groupEnd(open, e);
        if (close >= e || close == open + 1) return false;
        return t(open + 1).type == Token::Word && isTableHint(text(open + 1));
    }

    // t (NOLOCK): without WITH only a group of plain hint words counts, so that a column list such as
    // "INSERT INTO t (INDEX, ...)" is never taken for one.
    bool isBareHintGroup(int open, int e) const {
        const int close = groupEnd(open, e);
        if (close >= e || close == open + 1) return false;
        for (int j = open + 1; j < close; ++j) {
            if (isPunct(j, ',')) continue;
            if (t(j).type != Token::Word || t(j).kw == Kw::Index || !isTableHint(text(j))) return false;
        }
        return true;
    }

    void emitRange(QString& out, int b, int e) {
        for (int i = b; i < e; ++i) {
            const Token& k = t(i);
            switch (k.type) {
                case Token::Punct:
                    if (k.op == '(') {
                        const int close = groupEnd(i, e);
                        emitToken(out, i);
                        analyze(i + 1, close);
                        emitLevel(out, i + 1, close);
                        if (close < e) {
                            emitToken(out, close);
                        }
                        i = close;
                    } else {
                        if (k.op == '+' && (flags_[size_t(i)] & kConcat)) {
                            emitGap(out, i);
                            out += QStringView(u"||");
                        } else {
                            emitToken(out, i);
                        }
                    }
                    break;
                case Token::String:
                case Token::NString: emitString(out, i); break;
                case Token::Word: i = emitWord(out, i, e); break;
                case Token::Quoted: i = emitName(out, i, e); break;
                default: emitToken(out, i); break;
            }
        }
    }

    // Drops the owner and database parts of a qualified name; returns the last token handled.
    int emitName(QString& out, int i, int e) {
        if (isPunct(i + 1, '.')) {
            if (equalsAscii(bareName(i), "DBO") && !isPunct(i - 1, '.')) {
                skip(i);
                return i + 1;
            }
            if (!isSystemDatabase(i)) {
                if (isPunct(i + 2, '.')) { // db..t
                    skip(i);
                    return i + 2;
                }
                if (i + 3 < e && isName(i + 2, e) && equalsAscii(bareName(i + 2), "DBO") &&
                    isPunct(i + 3, '.')) {
                    skip(i);
                    return i + 3;
                }
            }
        }
        emitToken(out, i);
        // t (NOLOCK): the old form of a table hint.
        if (isPunct(i + 1, '(') && isBareHintGroup(i + 1, e)) {
            const int close = groupEnd(i + 1, e);
            skip(i + 1);
            return close;
        }
        return i;
    }

    bool isSystemDatabase(int i) const {
        const QStringView n = bareName(i);
        return equalsAscii(n, "MSDB") || equalsAscii(n, "MASTER") || equalsAscii(n, "TEMPDB") ||
               equalsAscii(n, "MODEL");
    }

    int emitWord(QString& out, int i, int e) {
        const Token& k = t(i);
        if (k.kw == Kw::With && isPunct(i + 1, '(') && isHintGroup(i + 1, e)) {
            skip(i);
            return groupEnd(i + 1, e);
        }
        if (k.kw == Kw::Select) {
            emitToken(out, i);
            return selectTop(out, i, e);
        }
        if (isPunct(i + 1, '(') && (k.kw == Kw::None || k.kw == Kw::Left || k.kw == Kw::Right)) {
            const Fn fn = functionOf(text(i));
            if (fn != Fn::None) return function(out, i, fn, e);
        }
        // SYSTEM_USER, a function called without parentheses, as a column name would be.
        if (k.kw == Kw::None && equalsAscii(text(i), "SYSTEM_USER") && !isPunct(i - 1, '.') &&
            !isPunct(i + 1, '.') && !isPunct(i + 1, '(')) {
            emitGap(out, i);
            out += QLatin1String("(SYSTEM_USER() COLLATE CI_AS)");
            return i;
        }
        if (k.kw == Kw::None) return emitName(out, i, e);
        emitToken(out, i);
        return i;
    }

    // SELECT [DISTINCT | ALL] TOP n | TOP (n) [PERCENT] [WITH TIES]; returns the last token handled.
    int selectTop(QString& out, int i, int e) {
        int j = i + 1;
        if (kwAt(j, e) == Kw::Distinct || kwAt(j, e) == Kw::All) {
            emitToken(out, j);
            i = j++;
        }
        if (kwAt(j, e) != Kw::Top || j + 1 >= e) return i;
        QString count;
        int last = j + 1;
        if (isPunct(last, '(')) {
            const int close = groupEnd(last, e);
            const bool start = atStart_;
            atStart_ = true;
            analyze(last + 1, close);
            emitRange(count, last + 1, close);
            atStart_ = start;
            last = close;
        } else {
            count = text(last).toString();
        }
        if (kwAt(last + 1, e) == Kw::Percent) {
            ++last;
            count.clear(); // TOP 100 PERCENT: every row
        }
        if (kwAt(last + 1, e) == Kw::With && kwAt(last + 2, e) == Kw::Ties) last += 2;
        skip(j);
        limit_ = count;
        return last;
    }

    // The pieces of [b, e) between the separators outside parentheses (the arguments of a call, the
    // operands of a "+" chain); empty pieces are left out.
    std::vector<std::pair<int, int>> split(int b, int e, char16_t separator) const {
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

    QString argument(std::pair<int, int> r, bool bare) {
        QString out;
        atStart_ = true;
        const auto& [b, e] = r;
        // A text function that is only the argument of another one needs no collation of its own.
        if (bare && e - b >= 3 && t(b).type == Token::Word && isPunct(b + 1, '(') &&
            groupEnd(b + 1, e) == e - 1) {
            const Fn fn = functionOf(text(b));
            if (fn != Fn::None) {
                bareCall_ = true;
                function(out, b, fn, e);
                return out;
            }
        }
        emitRange(out, b, e);
        return out;
    }

    QString typeText(std::pair<int, int> r) const {
        QString s;
        for (int j = r.first; j < r.second; ++j) s += text(j);
        return s;
    }

    int function(QString& out, int name, Fn fn, int e) {
        const bool bare = std::exchange(bareCall_, false);
        const int open = name + 1;
        const int close = groupEnd(open, e);
        if (close >= e) { // unbalanced: leave it to SQLite to complain
            emitToken(out, name);
            return name;
        }
        analyze(open + 1, close);
        const auto args = split(open + 1, close, ',');
        const QString saved = std::exchange(limit_, QString());
        emitGap(out, name);
        QString call;
        bool textResult = true;
        auto join = [&](const char* fname, bool bareArgs, qsizetype from = 0) {
            call += QLatin1String(fname);
            call += QLatin1Char('(');
            for (qsizetype a = from; a < qsizetype(args.size()); ++a) {
                if (a > from) call += QLatin1String(", ");
                call += argument(args[size_t(a)], bareArgs);
            }
            call += QLatin1Char(')');
        };
        switch (fn) {
            case Fn::Ltrim:
            case Fn::Rtrim:
            case Fn::Upper:
            case Fn::Lower:
            case Fn::Replace: join(text(name).toLatin1().constData(), true); break;
            case Fn::Substring: join("substr", true); break;
            case Fn::Left:
                if (args.size() == 2) {
                    call = QLatin1String("substr(") + argument(args[0], true) + QLatin1String(", 1, ") +
                           argument(args[1], false) + QLatin1Char(')');
                } else {
                    join("substr", true);
                }
                break;
            case Fn::Right: join("\"right\"", true); break;
            case Fn::Isnull:
                join("ifnull", false);
                textResult = false;
                break;
            case Fn::Len:
            case Fn::Datalength:
            case Fn::Charindex:
                join(text(name).toLatin1().constData(), true);
                textResult = false;
                break;
            case Fn::Datename:
                call = QLatin1String("DATENAME(");
                if (!args.empty()) {
                    call += quoteLiteral(typeText(args[0]));
                    for (size_t a = 1; a < args.size(); ++a)
                        call += QLatin1String(", ") + argument(args[a], false);
                }
                call += QLatin1Char(')');
                out += QLatin1Char('(') + call + QLatin1String(" COLLATE CI_AS)");
                limit_ = saved;
                return close;
            case Fn::Convert:
                if (args.size() >= 2) {
                    textResult = typeOf(text(args[0].first)) == TypeClass::Text;
                    call = QLatin1String("CONVERT(") + quoteLiteral(typeText(args[0])) + QLatin1String(", ");
                    call += argument(args[1], true);
                    for (size_t a = 2; a < args.size(); ++a)
                        call += QLatin1String(", ") + argument(args[a], false);
                    call += QLatin1Char(')');
                } else {
                    join("CONVERT", false);
                }
                break;
            case Fn::Cast: {
                const int as = topLevelKw(open + 1, close, Kw::As);
                if (as < 0 || as + 1 >= close) {
                    join("CAST", false);
                    textResult = false;
                    break;
                }
                const std::pair<int, int> value{open + 1, as};
                const std::pair<int, int> type{as + 1, close};
                switch (typeOf(text(as + 1))) {
                    case TypeClass::Text:
                        call = QLatin1String("CAST(") + argument(value, true) + QLatin1String(" AS TEXT)");
                        out += bare ? call : QLatin1Char('(') + call + QLatin1String(" COLLATE CI_AS)");
                        limit_ = saved;
                        return close;
                    case TypeClass::Integer:
                        call =
                            QLatin1String("CAST(") + argument(value, false) + QLatin1String(" AS INTEGER)");
                        break;
                    case TypeClass::Converted:
                        call = QLatin1String("CONVERT(") + quoteLiteral(typeText(type)) +
                               QLatin1String(", ") + argument(value, false) + QLatin1Char(')');
                        break;
                    case TypeClass::Other:
                        call = QLatin1String("CAST(") + argument(value, false) + QLatin1String(" AS ") +
                               typeText(type) + QLatin1Char(')');
                        break;
                }
                textResult = false;
                break;
            }
            default: // registered under their own names or SQLite's own
                call = text(name).toString();
                call += QLatin1Char('(');
                {
                    const bool start = atStart_;
                    atStart_ = true;
                    emitRange(call, open + 1, close);
                    atStart_ = start;
                }
                call += QLatin1Char(')');
                textResult = false;
                break;
        }
        limit_ = saved;
        if (bare)
            out += call;
        else if (fn == Fn::Isnull)
            out += QLatin1Char('(') + call + QLatin1String(" COLLATE CI_AS)");
        else if (textResult)
            out += QLatin1String("(CAST(") + call + QLatin1String(" AS TEXT) COLLATE CI_AS)");
        else
            out += call;
        return close;
    }

    const QString& src_;
    std::vector<Token> tk_;
    std::vector<int> match_;
    std::vector<quint8> flags_;
    QString limit_;
    bool atStart_ = true;
    bool bareCall_ = false;
    bool skippedComment_ = false;
    int skipped_ = -1;
    std::vector<Step>* top_ = nullptr;
    const StepSink* sink_ = nullptr;
    bool stopped_ = false;
};

// Where a long batch can be cut into pieces that translate exactly as the whole does: before a line that
// starts with INSERT, UPDATE or DELETE outside parentheses, quotes and comments (where the translation
// ends a statement anyway), one cut about every `every` characters. None at all when the batch holds
// anything whose statements hang together across lines (IF, ELSE, WHILE, a BEGIN block, DECLARE, GOTO,
// a module or view being created): such a batch is translated whole.
std::vector<qsizetype> cutPoints(const QString& s, qsizetype every) {
    std::vector<qsizetype> cuts;
    const QChar* p = s.constData();
    const qsizetype n = s.size();
    qsizetype last = 0;
    int depth = 0;
    bool lineStart = true;
    enum class Pending { None, Begin, Create } pending = Pending::None;
    bool afterOn = false;
    auto skipQuoted = [&](qsizetype i, char16_t close) {
        return qsizetype(quotedEnd(p, int(i), int(n), close));
    };
    for (qsizetype i = 0; i < n;) {
        const char16_t c = p[i].unicode();
        if (c == '\n' || c == '\r') {
            lineStart = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && p[i + 1] == u'-') {
            while (i < n && p[i] != u'\n' && p[i] != u'\r') ++i;
            continue;
        }
        const bool wasLineStart = lineStart;
        lineStart = false;
        if (c == '/' && i + 1 < n && p[i + 1] == u'*') {
            i = blockCommentEnd(p, int(i), int(n));
            continue;
        }
        if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && p[i + 1] == u'\'')) {
            i = skipQuoted(c == '\'' ? i : i + 1, u'\'');
        } else if (c == '[') {
            i = skipQuoted(i, u']');
        } else if (c == '"') {
            i = skipQuoted(i, u'"');
        } else if (c == '(' || c == ')') {
            depth = c == '(' ? depth + 1 : std::max(depth - 1, 0);
            ++i;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '@' || c == '#') {
            const qsizetype start = i;
            while (i < n &&
                   (p[i].isLetterOrNumber() || p[i] == u'_' || p[i] == u'@' || p[i] == u'#' || p[i] == u'$'))
                ++i;
            const QStringView w(p + start, i - start);
            const Kw kw = keywordOf(w);
            if (pending == Pending::Begin && kw != Kw::Tran && kw != Kw::Transaction) return {};
            if (pending == Pending::Create && (kw == Kw::Proc || kw == Kw::Procedure || kw == Kw::Trigger ||
                                               kw == Kw::Function || kw == Kw::View))
                return {};
            pending = Pending::None;
            switch (kw) {
                case Kw::If:
                case Kw::Else:
                case Kw::While:
                case Kw::Declare:
                case Kw::Goto: return {};
                case Kw::Begin: pending = Pending::Begin; break;
                case Kw::Create:
                case Kw::Alter: pending = Pending::Create; break;
                case Kw::Insert:
                case Kw::Update:
                case Kw::Delete:
                    if (wasLineStart && depth == 0 && !afterOn && start - last >= every) {
                        cuts.push_back(start);
                        last = start;
                    }
                    break;
                default: break;
            }
            afterOn = kw == Kw::On;
            continue;
        } else {
            ++i;
        }
        if (pending == Pending::Begin) return {};
        pending = Pending::None;
        afterOn = false;
    }
    if (pending == Pending::Begin) return {};
    return cuts;
}

// Long scripts are translated piece by piece, so that their tokens are never all held at once.
constexpr qsizetype kPiece = 8192;

bool translatePieces(const QString& tsql, const StepSink& sink, const std::function<bool()>& batchEnd) {
    const std::vector<qsizetype> cuts =
        tsql.size() > 2 * kPiece ? cutPoints(tsql, kPiece) : std::vector<qsizetype>{};
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        const QString piece = tsql.mid(from, cut - from);
        if (!Translator(piece).run(sink, batchEnd)) return false;
        from = cut;
    }
    if (from == 0) return Translator(tsql).run(sink, batchEnd);
    return Translator(tsql.mid(from)).run(sink, batchEnd);
}

// The step that does not compile, looked for inside an IF: its condition, or a statement of its branches
// (handed alone, the IF would run the rest of its branch).
Step culpable(Step step, const StepCheck& compiles) {
    if (step.kind != Step::Kind::IfExists) return step;
    Step condicion;
    condicion.sql = step.sql;
    condicion.original = step.original;
    condicion.ownGrammar = true;
    if (!compiles(condicion)) return condicion;
    for (std::vector<Step>* rama : {&step.then, &step.otherwise})
        for (Step& s : *rama)
            if (!compiles(s)) return culpable(std::move(s), compiles);
    return step;
}

} // namespace

void translateBatch(const QString& tsql, const StepSink& sink) { translatePieces(tsql, sink, {}); }

void translateBatch(const QString& tsql, const StepSink& sink, const StepCheck& compiles) {
    // The first reading counts the steps of each batch and checks those of a batch of several. Batches of
    // one step run as they are read, until the first batch of several: from there on the second reading
    // runs them, each checked batch whole or only its step that does not compile.
    struct Lote {
        int pasos = 0;
        std::optional<Step> rechazado;
    };
    std::vector<Lote> lotes(1);
    std::optional<Step> primero; // the first step of the batch being read, while it may run alone
    int desdeLote = -1;          // the first batch of several steps
    bool parado = false;
    auto comprobar = [&](Step& step) {
        Lote& lote = lotes.back();
        if (!lote.rechazado && !compiles(step)) lote.rechazado = culpable(std::move(step), compiles);
    };
    auto finDeLote = [&] {
        const int k = int(lotes.size()) - 1;
        Lote& lote = lotes.back();
        // A lone IF holds statements of its own: it is checked as a batch of several is.
        if (lote.pasos == 1 && primero && primero->kind == Step::Kind::IfExists) comprobar(*primero);
        if (desdeLote < 0 && lote.pasos >= 2) desdeLote = k;
        if (desdeLote < 0 && lote.rechazado)
            parado = !sink(*std::exchange(lote.rechazado, std::nullopt));
        else if (desdeLote < 0 && primero)
            parado = !sink(*std::exchange(primero, std::nullopt));
        primero.reset();
        lotes.emplace_back();
        return !parado;
    };
    const bool leido = translatePieces(
        tsql,
        [&](Step&& step) {
            Lote& lote = lotes.back();
            ++lote.pasos;
            if (lote.pasos == 1) {
                primero = std::move(step);
            } else {
                if (lote.pasos == 2 && primero) {
                    comprobar(*primero);
                    primero.reset();
                }
                comprobar(step);
            }
            return true;
        },
        finDeLote);
    if (!leido || parado) return;
    // The end of the text ends the last batch.
    if (!finDeLote() || desdeLote < 0) return;

    int k = 0;
    bool enviado = false; // the current batch's refused step was handed
    translatePieces(
        tsql,
        [&](Step&& step) {
            if (k < desdeLote) return true;
            Lote& lote = lotes[size_t(k)];
            if (!lote.rechazado) return sink(std::move(step));
            if (std::exchange(enviado, true)) return true;
            return sink(std::move(*lote.rechazado));
        },
        [&] {
            ++k;
            enviado = false;
            return true;
        });
}

std::vector<Step> translateBatch(const QString& tsql) {
    std::vector<Step> steps;
    translateBatch(tsql, [&](Step&& step) {
        steps.push_back(std::move(step));
        return true;
    });
    return steps;
}

// The first statement that runs as SQL; empty when the text holds none (SET NOCOUNT ON, an IF, ...).
QString translateStatement(const QString& tsql) {
    for (const Step& s : translateBatch(tsql))
        if (s.kind == Step::Kind::Sql) return s.sql;
    return {};
}

} // namespace ado::sqlite_dialect
