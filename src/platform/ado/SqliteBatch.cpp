#include "platform/ado/SqliteDialect.h"

#include "platform/ado/SqliteTokens.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A script read as the server reads it: batch by batch (GO lines), a long batch translated piece by piece so
// that its tokens are never all held at once, and every batch of several statements checked whole before
// any of it runs, as the server compiles a batch. The statements themselves are translated by
// SqliteDialect.cpp.

namespace ado::sqlite_dialect {
namespace {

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
    bool afterWith = false; // a WITH met: the next INSERT, UPDATE or DELETE may be the statement it heads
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
                case Kw::With: afterWith = true; break;
                case Kw::Select:
                    if (depth == 0) afterWith = false;
                    break;
                case Kw::Insert:
                case Kw::Update:
                case Kw::Delete:
                    if (wasLineStart && depth == 0 && !afterOn && !afterWith && start - last >= every) {
                        cuts.push_back(start);
                        last = start;
                    }
                    if (depth == 0) afterWith = false;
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
        if (!translateText(tsql.mid(from, cut - from), sink, batchEnd)) return false;
        from = cut;
    }
    if (from == 0) return translateText(tsql, sink, batchEnd);
    return translateText(tsql.mid(from), sink, batchEnd);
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

void runBatches(const QString& tsql, const StepRun& run, const StepCheck& compiles) {
    // The first reading checks the steps of each batch of several. Batches of one step run as they are read,
    // until the first batch of several: from there on the second reading runs them, each checked batch whole
    // or only its step that does not compile. Only the batches refused are remembered, so that a script of
    // many batches holds no more than one batch's steps.
    std::vector<std::pair<int, Step>> rechazados; // by batch: the step handed for its failure
    std::optional<Step> rechazado;                // of the batch being read
    std::optional<Step> primero; // the first step of the batch being read, while it may run alone
    int lote = 0;
    int pasos = 0;
    int desdeLote = -1; // the first batch of several steps
    bool parado = false;
    auto comprobar = [&](Step& step) {
        if (!rechazado && !compiles(step)) rechazado = culpable(std::move(step), compiles);
    };
    auto finDeLote = [&] {
        // A lone IF holds statements of its own: it is checked as a batch of several is.
        if (pasos == 1 && primero && primero->kind == Step::Kind::IfExists) comprobar(*primero);
        if (desdeLote < 0 && pasos >= 2) desdeLote = lote;
        if (desdeLote < 0 && rechazado)
            parado = run(*std::exchange(rechazado, std::nullopt)) == Next::Stop;
        else if (desdeLote < 0 && primero)
            parado = run(*std::exchange(primero, std::nullopt)) == Next::Stop;
        if (rechazado) rechazados.emplace_back(lote, std::move(*rechazado));
        rechazado.reset();
        primero.reset();
        pasos = 0;
        ++lote;
        return !parado;
    };
    const bool leido = translatePieces(
        tsql,
        [&](Step&& step) {
            ++pasos;
            if (pasos == 1) {
                primero = std::move(step);
            } else {
                if (pasos == 2 && primero) {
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
    size_t r = 0;           // the next refused batch
    bool enviado = false;   // the current batch's refused step was handed
    bool terminado = false; // the current batch ended at a statement, as the server ends it
    translatePieces(
        tsql,
        [&](Step&& step) {
            if (k < desdeLote || terminado) return true;
            while (r < rechazados.size() && rechazados[r].first < k) ++r;
            if (r < rechazados.size() && rechazados[r].first == k) {
                if (std::exchange(enviado, true)) return true;
                return run(std::move(rechazados[r].second)) != Next::Stop;
            }
            const Next next = run(std::move(step));
            terminado = next == Next::Batch;
            return next != Next::Stop;
        },
        [&] {
            ++k;
            enviado = false;
            terminado = false;
            return true;
        });
}

void translateBatch(const QString& tsql, const StepSink& sink, const StepCheck& compiles) {
    runBatches(
        tsql, [&](Step&& step) { return sink(std::move(step)) ? Next::Step : Next::Stop; }, compiles);
}

std::vector<Step> translateBatch(const QString& tsql) {
    std::vector<Step> steps;
    translateBatch(tsql, [&](Step&& step) {
        steps.push_back(std::move(step));
        return true;
    });
    return steps;
}

// The first statement that runs as SQL; empty when the text holds none (SET NOCOUNT ON, an IF, ...). A
// SELECT ... INTO alone makes its table as SQLite makes one from a query, with its columns' affinities.
QString translateStatement(const QString& tsql) {
    for (const Step& s : translateBatch(tsql)) {
        if (s.kind != Step::Kind::Sql) continue;
        if (s.into.isEmpty()) return s.sql;
        return QStringLiteral("CREATE TABLE \"") + QString(s.into).replace(u'"', QStringLiteral("\"\"")) +
               QStringLiteral("\" AS ") + s.sql;
    }
    return {};
}

} // namespace ado::sqlite_dialect
