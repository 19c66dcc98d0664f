#include "platform/ado/StatementHook.h"

namespace ado {

void Connection::setStatementHook(std::shared_ptr<StatementHook> hook) { hook_ = std::move(hook); }

bool Connection::isSqlServer() const {
    if (hook_ && hook_->standsInForSqlServer()) return true;
    return state() == adStateOpen && !isFileDatabase() && !isOracle();
}

RecordsetPtr Connection::executeThroughHook(const QString& sql, long* recordsAffected) {
    // The hook may be replaced or removed while it runs: it is kept alive until it returns.
    const std::shared_ptr<StatementHook> hook = hook_;
    struct Inside {
        bool& flag;
        explicit Inside(bool& f) : flag(f) { flag = true; }
        ~Inside() { flag = false; }
        Inside(const Inside&) = delete;
        Inside& operator=(const Inside&) = delete;
    } inside(inHook_);
    return hook->execute(*this, sql, recordsAffected);
}

} // namespace ado
