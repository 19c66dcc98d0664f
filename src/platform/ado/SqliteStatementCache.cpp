/*
 * Keeps up to 32 prepared statements per connection, matched to a text by its exact bytes, and
 * counts every compilation made through prepare. take and takeFirst hand out an idle kept
 * statement or prepare a new one, marking it in use. give resets it and frees it for the next
 * taker, or finalizes one that was never kept. discard drops one for good, and forgetIdle drops
 * every idle one. The lastUse clock lets evict choose the least recently taken idle entry.
 */
#include "platform/ado/SqliteStatementCache.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace ado {

namespace {

std::atomic<unsigned long long> g_compilations{0};

// True when only ASCII whitespace lies in [p, end); an empty range counts as blank.
bool blankText(const char* p, const char* end) {
    for (; p < end; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '\f' && *p != '\v') return false;
    return true;
}

} // namespace

int prepare(sqlite3* db, const char* sql, int bytes, unsigned flags, sqlite3_stmt** stmt, const char** tail) {
    countCompilation();
    return sqlite3_prepare_v3(db, sql, bytes, flags, stmt, tail);
}

void countCompilation() { g_compilations.fetch_add(1, std::memory_order_relaxed); }

unsigned long long statementCompilations() { return g_compilations.load(std::memory_order_relaxed); }

SqliteBackend::StatementCache::~StatementCache() {
    for (Entry& e : entries_) sqlite3_finalize(e.stmt);
}

sqlite3_stmt* SqliteBackend::StatementCache::take(sqlite3* db, const QByteArray& sql, int& rc) {
    const char* tail = nullptr;
    return takeFirst(db, sql.constData(), sql.constData() + sql.size(), tail, rc);
}

sqlite3_stmt* SqliteBackend::StatementCache::takeFirst(sqlite3* db, const char* text, const char* end,
                                                       const char*& tail, int& rc, bool keepWrites) {
    const auto size = qsizetype(end - text);
    for (Entry& e : entries_) {
        // Only an idle entry matches. A caller asking for a text whose entry is in use gets a
        // fresh prepare, which may become a second entry for the same text.
        if (!e.inUse && e.sql.size() == size && std::memcmp(e.sql.constData(), text, size_t(size)) == 0) {
            e.inUse = true;
            e.lastUse = ++clock_;
            rc = SQLITE_OK;
            tail = end;
            return e.stmt;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    tail = end;
    rc = prepare(db, text, int(size), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    // Text of only blanks leaves stmt null with SQLITE_OK, so the caller gets nullptr and rc OK.
    if (rc != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // A statement followed by more text, or a write when keepWrites is false, is returned unkept
    // with tail at the next statement; give later finalizes it.
    if (!blankText(tail, end) || (!keepWrites && !sqlite3_stmt_readonly(stmt))) return stmt;
    tail = end;
    // When all 32 entries are in use, evict removes nothing, so this statement goes unkept.
    if (entries_.size() >= kKept) evict();
    if (entries_.size() < kKept) entries_.push_back({QByteArray(text, size), stmt, true, ++clock_, 0, {}});
    return stmt;
}

void SqliteBackend::StatementCache::forgetIdle() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->inUse) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->stmt);
        it = entries_.erase(it);
    }
}

Description* SqliteBackend::StatementCache::descriptionOf(sqlite3_stmt* stmt) {
    for (Entry& e : entries_)
        if (e.stmt == stmt) return &e.description;
    return nullptr;
}

void SqliteBackend::StatementCache::give(sqlite3_stmt* stmt) {
    for (Entry& e : entries_) {
        if (e.stmt == stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            e.inUse = false;
            ++e.runs;
            return;
        }
    }
    sqlite3_finalize(stmt);
}

bool SqliteBackend::StatementCache::ranBefore(sqlite3_stmt* stmt) const {
    for (const Entry& e : entries_)
        if (e.stmt == stmt) return e.runs > 0;
    return false;
}

void SqliteBackend::StatementCache::discard(sqlite3_stmt* stmt) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->stmt == stmt) {
            // The entry goes before the finalize, so no entry is left holding a finalized handle.
            entries_.erase(it);
            break;
        }
    }
    sqlite3_finalize(stmt);
}

void SqliteBackend::StatementCache::evict() {
    auto oldest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!it->inUse && (oldest == entries_.end() || it->lastUse < oldest->lastUse)) oldest = it;
    }
    if (oldest == entries_.end()) return;
    sqlite3_finalize(oldest->stmt);
    entries_.erase(oldest);
}

} // namespace ado
