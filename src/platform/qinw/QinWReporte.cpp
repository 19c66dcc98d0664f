#include "platform/qinw/QinWReporte.h"

namespace qinw {

QinWReporte& reporte() {
    static QinWReporte instance;
    return instance;
}

}  // namespace qinw
