// The JSON reader on any text: read to its end, whatever it holds, with its problems as text.

#include "FuzzTarget.h"

#include "online/Json.h"

#include <QString>

KV_FUZZ_TARGET(json) {
    const kv::ValorJson value = kv::ParseJson(KV_FUZZ_TEXT());
    (void)value;
    (void)kv::LastParseError();
}
