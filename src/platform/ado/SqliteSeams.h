#pragma once

// Internal to platform/ado: the test seams of the file database (ado::injectConnectionLoss,
// ado::injectAtWrites and ado::refuseReads of Ado.h and InjectedFault.h) as the backend meets them. Each
// connection asks here, at each operation or each statement that writes, whether the seam fails it, and
// follows the refused reads through SQLite's authorizer. Without a seam set, each question costs a
// comparison.

#include "platform/ado/InjectedFault.h"

#include <QString>

#include <string>

struct sqlite3;

namespace ado {

// The injection that counts operations: true when this operation meets the injected failure. A
// truncation, or an injection at writes, counts the statements that write instead (takeInjectedAtWrite).
bool takeInjectedLoss();
// The injection that counts statements that write: true when this one meets the injected failure.
bool takeInjectedAtWrite();
// The kind of failure the injected operations meet.
InjectedFault injectedKind();

// One connection's following of ado::refuseReads: its reads of the refused table are denied while the
// seam's rule holds for the operation's text. Its address is the authorizer's: it stays with its
// connection.
class ReadRefusal {
public:
    // The refused reads as they stand for this operation's text.
    void settle(sqlite3* db, const QString& sql);

private:
    static int authorize(void* self, int action, const char* a, const char* b, const char* database,
                         const char* view);

    int generation_ = 0;    // of the seam's setting the authorizer follows (0: never set)
    bool refusing_ = false; // the current operation's reads of table_ are refused
    std::string table_;
};

} // namespace ado
