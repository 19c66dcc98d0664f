#include "support/Entorno.h"

namespace testsupport {

Entorno::Entorno(const char* nombre, const std::optional<QString>& valor)
    : nombre_(nombre), anterior_(qgetenv(nombre)), habia_(qEnvironmentVariableIsSet(nombre)) {
    if (valor)
        qputenv(nombre, valor->toLocal8Bit());
    else
        qunsetenv(nombre);
}

Entorno::~Entorno() {
    if (habia_)
        qputenv(nombre_, anterior_);
    else
        qunsetenv(nombre_);
}

CarpetaPrograma::CarpetaPrograma() : variable_("KV000MN_DIR", dir_.path()) {}

} // namespace testsupport
