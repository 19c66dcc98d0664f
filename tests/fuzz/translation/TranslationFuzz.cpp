// The file database's translation of a T-SQL batch: any text, however broken, gives steps and never reads
// outside its tokens.

#include "FuzzTarget.h"

#include "platform/ado/SqliteDialect.h"

#include <QString>

KV_FUZZ_TARGET(translation) {
    const QString text = KV_FUZZ_TEXT();
    const std::vector<ado::sqlite_dialect::Step> steps = ado::sqlite_dialect::translateBatch(text);
    (void)steps;
}
