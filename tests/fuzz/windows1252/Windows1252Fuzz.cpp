// The Windows-1252 codec: any bytes decode, and what a decoded text encodes to decodes to the same text.

#include "FuzzTarget.h"

#include "platform/core/Windows1252.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

KV_FUZZ_TARGET(windows1252) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = core::fromWindows1252(bytes);
    if (core::fromWindows1252(core::toWindows1252(text)) != text) std::abort();
    // Any text encodes, characters outside the code page as "?".
    (void)core::toWindows1252(KV_FUZZ_TEXT());
}
