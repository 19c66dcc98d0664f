/*
 * Keeps one replaceable execution in a function-local static: setExecute stores it, and execute
 * calls it when set, otherwise the connection's own execute.
 */
#include "data/TestHooks.h"

namespace kv::testhooks {

namespace {

Execute& hook() {
    static Execute instance;
    return instance;
}

} // namespace

void setExecute(Execute h) { hook() = std::move(h); }

ado::RecordsetPtr execute(ado::Connection& cn, const QString& sql, long* recordsAffected) {
    return hook() ? hook()(cn, sql, recordsAffected) : cn.execute(sql, recordsAffected, -1);
}

} // namespace kv::testhooks
