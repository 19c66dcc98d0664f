// The parameter string the suite's programs hand each other, and the host part of a server text.

#include "FuzzTarget.h"

#include "app/Parametros.h"

#include <QString>

KV_FUZZ_TARGET(parameters) {
    const QString line = KV_FUZZ_TEXT();
    for (const char* name : {"@Server", "@DbName", "@Usuario", "@Password", "@Caja", ""})
        (void)kv::ValorParametro(line, QString::fromLatin1(name));
    (void)kv::ObtieneIP(line);
}
