#include "platform/qinw/QinWConsulta.h"

namespace qinw {

QinWConsulta& consulta() {
    static QinWConsulta instance;
    return instance;
}

}  // namespace qinw
