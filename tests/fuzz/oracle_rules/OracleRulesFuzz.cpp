// The Oracle translation rules: any statement text is translated or refused with the rules' own error.

#include "FuzzTarget.h"

#include "data/OracleDialect.h"
#include "platform/core/AppError.h"

#include <QString>

KV_FUZZ_TARGET(oracle_rules) {
    try {
        const QString translated = kv::oracle::translate(KV_FUZZ_TEXT());
        (void)translated;
    } catch (const core::AppError&) {}
}
