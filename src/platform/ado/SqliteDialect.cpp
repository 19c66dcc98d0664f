#include "platform/ado/SqliteDialect.h"

#include "platform/ado/Ado.h"
#include "platform/ado/SqliteFunctions.h"
#include "platform/ado/SqliteProcedures.h"
#include "platform/ado/SqliteStatements.h"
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
//  UPDATE a SET ... FROM A a JOIN B b ON ... WHERE    UPDATE A AS a SET ... FROM B b WHERE (on) AND (where);
//  (the target one of the FROM clause's tables by     other shapes through a derived table of the joined rows
//  its alias or name), DELETE a FROM ...              by rowid; DELETE FROM A WHERE rowid IN (SELECT a.rowid
//  ...) WITH c AS (...) INSERT/UPDATE/DELETE/SELECT        the same: SQLite reads WITH before each of them
//  SELECT ... INTO t FROM ...                         a step that makes t with the query's columns, then
//  fills it TRUNCATE TABLE t                                   DELETE FROM t INSERT t (...) INSERT INTO t
//  (...) ALTER TABLE t ADD c VARCHAR(n) ...                 ALTER TABLE t ADD c VARCHAR(n) COLLATE CI_AS ...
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
// them text affinity, so "RTRIM(LTRIM(PERIODO)) = 2024" still compares as SQL Server does.  The tokens come
// from SqliteTokens.cpp and the suite's procedures that the file database provides from SqliteProcedures.cpp.

namespace ado::sqlite_dialect {
namespace {

// ---- Translation --------------------------------------------------------------------------------

enum Flag : quint8 { kConcat = 1, kDateValue = 2, kDrop = 4 };

class Translator : public StatementReader {
public:
    explicit Translator(const QString& src) : StatementReader(src) {
        flags_.assign(tk_.size(), 0);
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
        if (kw == Kw::With) {
            const int main = cteEnd(i + 1, e);
            if (main > 0) return commonTables(i, main, e, inIf, inBlock, out);
        }
        const int stop = statementEnd(i, e, inIf, inBlock);
        Step s;
        s.original = original(i, stop);
        if (kw == Kw::Use || kw == Kw::Print ||
            (kw == Kw::Set && !(i + 1 < e && t(i + 1).type == Token::Variable)))
            s.kind = Step::Kind::Nothing;
        else
            s.sql = simple(i, stop, &s.into);
        s.oneRow = kw == Kw::Insert && oneRowValues(i, stop);
        s.ownGrammar = inOwnGrammar(i, stop);
        out.push_back(std::move(s));
        return skipSemicolon(stop, e);
    }

    // The expressions, then the statement they serve as SQLite reads it: SQLite takes WITH before a
    // SELECT, INSERT, UPDATE or DELETE as the server does.
    int commonTables(int b, int main, int e, bool inIf, bool inBlock, std::vector<Step>& out) {
        const int stop = statementEnd(main, e, inIf, inBlock);
        Step s;
        s.original = original(b, stop);
        atStart_ = true;
        analyze(b, main);
        emitLevel(s.sql, b, main);
        s.sql += u' ';
        s.sql += simple(main, stop);
        s.ownGrammar = inOwnGrammar(b, stop);
        out.push_back(std::move(s));
        return skipSemicolon(stop, e);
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

    int ifStatement(int i, int e, bool inBlock, std::vector<Step>& out) {
        const int c = i + 1;
        int body = c;
        while (body < e) {
            if (isPunct(body, '(')) {
                // An unmatched "(" runs to the end of the statement, never past it.
                body = std::min(groupEnd(body, e) + 1, e);
                continue;
            }
            if (startsBody(t(body).kw) || (t(body).kw == Kw::With && cteEnd(body + 1, e) > 0)) break;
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

    // ---- One statement ----

    // `into`, when given, receives the table of a SELECT ... INTO, which the text then leaves out.
    QString simple(int b, int e, QString* into = nullptr) {
        const Kw head = t(b).kw;
        if ((head == Kw::Create || head == Kw::Alter) && isModule(b + 1, e))
            return original(b, e); // server-only: fails on SQLite as written
        QString out;
        out.reserve(t(e - 1).end - t(b).begin + 32);
        atStart_ = true;
        analyze(b, e);
        if (head == Kw::Delete) {
            const int target = kwAt(b + 1, e) == Kw::From ? b + 2 : b + 1;
            const int name = nameEnd(target, e);
            if (kwAt(name, e) == Kw::From && throughJoin(out, b, target, name, e)) return out;
            if (target == b + 1 || kwAt(name, e) == Kw::From) {
                out += QLatin1String("DELETE FROM");
                atStart_ = false;
                // DELETE t FROM t WHERE ...: the FROM clause names the table.
                emitLevel(out, kwAt(name, e) == Kw::From ? name + 1 : b + 1, e);
                return out;
            }
        }
        if (head == Kw::Update) {
            unqualifySet(b, e);
            if (throughJoin(out, b, b + 1, nameEnd(b + 1, e), e)) return out;
        }
        if (head == Kw::Select && into) {
            const int k = topLevelKw(b + 1, e, Kw::Into);
            const int from = topLevelKw(b + 1, e, Kw::From);
            if (k > 0 && (from < 0 || k < from) && isName(k + 1, e) && !text(k + 1).startsWith(u'#')) {
                const int stop = nameEnd(k + 1, e);
                *into = bareName(stop - 1).toString();
                for (int j = k; j < stop; ++j) flags_[size_t(j)] |= kDrop;
            }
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

    // The piece [b, e) as a level of its own, after a blank.
    void piece(QString& out, int b, int e) {
        out += u' ';
        atStart_ = true;
        emitLevel(out, b, e);
    }

    // UPDATE t SET ... FROM ... and DELETE [FROM] t FROM ..., where t is one of the FROM clause's tables by
    // its alias or its name (the server's update through an alias). SQLite updates a table named in UPDATE
    // itself, aliased there, with the other tables in its FROM; it deletes with no FROM of its own. The rows
    // and the values stay those the server takes:
    //   UPDATE a SET ... FROM A a [INNER] JOIN B b ON c1 ... WHERE w
    //       -> UPDATE A AS a SET ... FROM B b ... WHERE (c1) AND (w)
    //   UPDATE b SET c = x ... FROM A a LEFT JOIN B b ON ... WHERE w (any other shape)
    //       -> UPDATE B AS kv_destino SET c = kv_desde.kv_1 ... FROM (SELECT b.rowid AS kv_fila, x AS kv_1
    //       ...
    //          FROM A a LEFT JOIN B b ON ... WHERE w) AS kv_desde WHERE kv_destino.rowid = kv_desde.kv_fila
    //   DELETE b FROM A a JOIN B b ON ... WHERE w
    //       -> DELETE FROM B WHERE rowid IN (SELECT b.rowid FROM A a JOIN B b ON ... WHERE w)
    // A target no table of the FROM clause answers to is left as written (SQLite joins it as the server
    // does).
    bool throughJoin(QString& out, int b, int target, int targetStop, int e) {
        if (targetStop <= target) return false;
        const int from = topLevelKw(targetStop, e, Kw::From);
        if (from < 0) return false;
        const int where = topLevelKw(from, e, Kw::Where);
        const int fromEnd = where >= 0 ? where : e;
        const std::vector<Item> items = fromItems(from + 1, fromEnd);
        const QStringView name = bareName(targetStop - 1);
        size_t k = 0;
        for (; k < items.size(); ++k) {
            const Item& it = items[k];
            if (it.nameStop > it.start &&
                core::sameText(name, it.alias >= 0 ? bareName(it.alias) : bareName(it.nameStop - 1)))
                break;
        }
        if (k == items.size()) return false;
        const Item& it = items[k];
        // DELETE t FROM t WHERE ...: the one table, unaliased, is SQLite's DELETE FROM t WHERE ...
        if (t(b).kw == Kw::Delete && items.size() == 1 && it.alias < 0) return false;
        const QString alias = it.alias >= 0 ? text(it.alias).toString() : text(it.nameStop - 1).toString();
        if (t(b).kw == Kw::Delete) {
            out += QLatin1String("DELETE FROM");
            piece(out, it.start, it.nameStop);
            out += QLatin1String(" WHERE rowid IN (SELECT ") + alias + QLatin1String(".rowid FROM");
            piece(out, from + 1, e);
            out += u')';
            return true;
        }
        out += QLatin1String("UPDATE");
        piece(out, it.start, it.nameStop);
        if (k != 0 || (items.size() > 1 && !items[1].inner)) {
            // The values are those of the joined row that names the target's row.
            const int set = topLevelKw(targetStop, from, Kw::Set);
            if (set < 0) return false;
            QString values = QLatin1String("SELECT ") + alias + QLatin1String(".rowid AS kv_fila");
            out += QLatin1String(" AS kv_destino SET");
            int n = 0;
            for (const auto& [a, z] : split(set + 1, from, ',')) {
                int eq = a;
                while (eq < z && !isPunct(eq, '=')) ++eq;
                if (eq == z) return false;
                const QString name = QStringLiteral("kv_%1").arg(++n);
                if (n > 1) out += u',';
                piece(out, a, eq);
                out += QLatin1String(" = kv_desde.") + name;
                values += QLatin1String(", ");
                atStart_ = true;
                emitLevel(values, eq + 1, z);
                values += QLatin1String(" AS ") + name;
            }
            out += QLatin1String(" FROM (") + values + QLatin1String(" FROM");
            piece(out, from + 1, e);
            out += QLatin1String(") AS kv_desde WHERE kv_destino.rowid = kv_desde.kv_fila");
            return true;
        }
        out += QLatin1String(" AS ") + alias;
        piece(out, targetStop, from);
        QString condition;
        if (items.size() > 1) {
            const Item& next = items[1];
            out += QLatin1String(" FROM");
            piece(out, next.start, next.on >= 0 ? next.on : next.end);
            if (next.end < fromEnd) piece(out, next.end, fromEnd);
            if (next.on >= 0) {
                atStart_ = true;
                emitLevel(condition, next.on + 1, next.end);
            }
        }
        if (condition.isEmpty()) {
            if (where >= 0) piece(out, where, e);
            return true;
        }
        out += QLatin1String(" WHERE (") + condition + u')';
        if (where >= 0) {
            out += QLatin1String(" AND (");
            atStart_ = true;
            emitLevel(out, where + 1, e);
            out += u')';
        }
        return true;
    }

    // UPDATE t SET t.c = ...: SQLite names the column alone, as the column is always the target's.
    void unqualifySet(int b, int e) {
        const int set = topLevelKw(b + 1, e, Kw::Set);
        if (set < 0) return;
        for (int j = set + 1; j < e; ++j) {
            if (isName(j, e) && isPunct(j + 1, '.') && isName(j + 2, e) && isPunct(j + 3, '=')) {
                flags_[size_t(j)] |= kDrop;
                flags_[size_t(j + 1)] |= kDrop;
            }
            // On to the next assignment.
            for (; j < e && !isPunct(j, ','); ++j) {
                if (isPunct(j, '('))
                    j = groupEnd(j, e);
                else if (t(j).kw == Kw::From || t(j).kw == Kw::Where)
                    return;
            }
        }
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

    void emitRange(QString& out, int b, int e) {
        for (int i = b; i < e; ++i) {
            const Token& k = t(i);
            if (flags_[size_t(i)] & kDrop) {
                skip(i);
                continue;
            }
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

} // namespace

bool translateText(const QString& tsql, const StepSink& sink, const std::function<bool()>& batchEnd) {
    return Translator(tsql).run(sink, batchEnd);
}

} // namespace ado::sqlite_dialect
