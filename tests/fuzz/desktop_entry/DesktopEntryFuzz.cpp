// The desktop entry reader on any file content: the program of its Exec key found without failing.

#include "FuzzTarget.h"

#include "platform/station/DefaultApplication.h"

KV_FUZZ_TARGET(desktop_entry) {
    (void)station::desktopEntryProgram(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
}
