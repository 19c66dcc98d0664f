#pragma once

// Internal to platform/ado: the prepared statements a file database connection keeps for the texts it
// runs again and again, and the count of every statement the file database's connections compile.

#include "platform/ado/SqliteBackend.h"

#include <QByteArray>

#include <vector>

namespace ado {

// How a column's stored values become QVariants.
enum class Conv : unsigned char { Auto, Int, BigInt, Bool, Double, DateTime, Text, Blob };

// What describe() found for a kept statement, kept beside it: the same statement describes itself the
// same way until SQLite compiles it again (the schema changed), which its count of compilations tells.
struct Description {
    int compilations = -1; // -1: nothing kept
    int visible = 0;
    QString table;
    bool writable = false;
    std::vector<ColumnInfo> columns;
    std::vector<QString> baseNames;
    std::vector<Conv> conv;
};

// Every statement the file database's connections compile goes through here, so that it is counted.
int prepare(sqlite3* db, const char* sql, int bytes, unsigned flags, sqlite3_stmt** stmt, const char** tail);
// Counts a statement compiled outside prepare (sqlite3_exec).
void countCompilation();

// Prepared statements kept for the texts a connection runs again and again: the schema questions of
// every updatable open, the write-back statements (one UPDATE text per set of changed columns) and the
// forms of single-row INSERTs (one per table and column list). Parsing is most of what such a statement
// costs. A kept statement is reset after each use, so it holds no transaction open, and SQLite prepares
// it again by itself when the schema changes.
class SqliteBackend::StatementCache {
public:
    ~StatementCache();

    // The statement for the text, ready to bind; nullptr with `rc` set when it does not prepare. A
    // statement in use (a caller still reading it) is never handed out twice: the second gets its own.
    sqlite3_stmt* take(sqlite3* db, const QByteArray& sql, int& rc);

    // The same for the first statement of a text that may hold several: `tail` receives where the next
    // one starts. Only a statement that is the whole text is kept; one of several goes when given back.
    // nullptr with `rc` SQLITE_OK: nothing but blanks or comments.
    // `keepWrites` false: a statement that writes is not kept either.
    sqlite3_stmt* takeFirst(sqlite3* db, const char* text, const char* end, const char*& tail, int& rc,
                            bool keepWrites = true);

    // After a change of the schema: the statements not in use are compiled afresh when next taken.
    // SQLite would compile them again by itself at their next step, but their columns would be read
    // before it, as they were.
    void forgetIdle();

    // Where the description of a kept statement is kept; nullptr for a statement not kept.
    Description* descriptionOf(sqlite3_stmt* stmt);

    // Gives a statement back after use (finalizes it when it was not kept).
    void give(sqlite3_stmt* stmt);

    // A kept statement compiled before this use of it.
    bool ranBefore(sqlite3_stmt* stmt) const;

    // Finalizes a statement taken from the cache and forgets it.
    void discard(sqlite3_stmt* stmt);

private:
    static constexpr size_t kKept = 32;
    struct Entry {
        QByteArray sql;
        sqlite3_stmt* stmt;
        bool inUse;
        quint64 lastUse;
        unsigned runs; // given back after use so many times
        Description description;
    };
    void evict();
    std::vector<Entry> entries_;
    quint64 clock_ = 0;
};

} // namespace ado
