#include "platform/ado/SqliteSeams.h"

#include "platform/ado/Ado.h"

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <utility>

namespace ado {

namespace {

std::atomic<int> g_injectedLosses{0};
std::atomic<int> g_operationsBeforeLoss{0};
std::atomic<InjectedFault> g_injectedFault{InjectedFault::LostConnection};
// The injection counts statements that write, not operations (a truncation always does).
std::atomic<bool> g_injectedAtWrites{false};

// The seam of refused reads (ado::refuseReads); each new setting has a new generation.
std::atomic<int> g_refusalGeneration{0};
QString g_refusedTable;
std::function<bool(const QString&)> g_refusedWhere;

bool takeInjected() {
    if (g_injectedLosses.load() <= 0) return false;
    int before = g_operationsBeforeLoss.load();
    while (before > 0) {
        if (g_operationsBeforeLoss.compare_exchange_weak(before, before - 1)) return false;
    }
    int n = g_injectedLosses.load();
    while (n > 0) {
        if (g_injectedLosses.compare_exchange_weak(n, n - 1)) return true;
    }
    return false;
}

} // namespace

bool takeInjectedLoss() {
    if (g_injectedAtWrites.load() || g_injectedFault.load() == InjectedFault::Truncation) return false;
    return takeInjected();
}

bool takeInjectedAtWrite() {
    return (g_injectedAtWrites.load() || g_injectedFault.load() == InjectedFault::Truncation) &&
           takeInjected();
}

InjectedFault injectedKind() { return g_injectedFault.load(); }

// Setting the authorizer again expires every prepared statement, the kept ones included: each is
// prepared again, under the rule of the moment, when it next runs. Without the seam this costs one
// comparison per operation.
void ReadRefusal::settle(sqlite3* db, const QString& sql) {
    const int generation = g_refusalGeneration.load(std::memory_order_relaxed);
    if (generation == generation_ && !g_refusedWhere) return;
    const bool refusing = !g_refusedTable.isEmpty() && (!g_refusedWhere || g_refusedWhere(sql));
    if (generation == generation_ && refusing == refusing_) return;
    generation_ = generation;
    refusing_ = refusing;
    table_ = g_refusedTable.toStdString();
    sqlite3_set_authorizer(db, g_refusedTable.isEmpty() ? nullptr : &ReadRefusal::authorize, this);
}

int ReadRefusal::authorize(void* self, int action, const char* a, const char*, const char*, const char*) {
    const auto* refusal = static_cast<const ReadRefusal*>(self);
    if (action == SQLITE_READ && refusal->refusing_ && a && sqlite3_stricmp(a, refusal->table_.c_str()) == 0)
        return SQLITE_DENY;
    return SQLITE_OK;
}

void refuseReads(const QString& table, std::function<bool(const QString& sql)> onlyWhere) {
    g_refusedTable = table.trimmed();
    g_refusedWhere = g_refusedTable.isEmpty() ? nullptr : std::move(onlyWhere);
    g_refusalGeneration.fetch_add(1);
}

void injectConnectionLoss(int operations, int after, InjectedFault fault) {
    g_injectedAtWrites = false;
    g_injectedFault = fault;
    g_operationsBeforeLoss = after > 0 ? after : 0;
    g_injectedLosses = operations > 0 ? operations : 0;
}

void injectAtWrites(int operations, int after, InjectedFault fault) {
    injectConnectionLoss(operations, after, fault);
    g_injectedAtWrites = operations > 0;
}

void injectConnectionLoss(int operations, int after) {
    injectConnectionLoss(operations, after, InjectedFault::LostConnection);
}

int operationsBeforeInjectedLoss() { return g_operationsBeforeLoss.load(); }

} // namespace ado
