// The Oracle script runner's splitter: any script is cut into statements that reach the target, or is
// refused with an error of the rules.

#include "FuzzTarget.h"

#include "data/OracleDialect.h"
#include "platform/core/AppError.h"

#include <QString>

namespace {

class NullTarget : public kv::oracle::ScriptTarget {
public:
    void beginTrans() override {}
    void commitTrans() override {}
    void rollbackTrans() override {}
    long execute(const QString& sql) override { return long(sql.size() > 0); }
    ado::Errors& errors() override { return errors_; }

private:
    ado::Errors errors_;
};

} // namespace

KV_FUZZ_TARGET(oracle_script) {
    NullTarget target;
    QString script = KV_FUZZ_TEXT();
    long affected = 0;
    try {
        kv::oracle::runScript(script, affected, target);
    } catch (const core::AppError&) {}
}
