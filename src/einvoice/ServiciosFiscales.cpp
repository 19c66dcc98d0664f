/*
 * Maps each service mode to its fixed pair of authentication and invoicing addresses, and works
 * out a mode from a stored authentication address.
 */
#include "einvoice/ServiciosFiscales.h"

namespace kv::efactura {

DireccionesServicio DireccionesDelModo(ModoServicio modo) {
    if (modo == ModoServicio::Prueba)
        return {QStringLiteral("https://wsaahomo.afip.gov.ar/ws/services/LoginCms?wsdl"),
                QStringLiteral("https://wswhomo.afip.gov.ar/wsfev1/service.asmx?WSDL")};
    return {QStringLiteral("https://wsaa.afip.gov.ar/ws/services/LoginCms"),
            QStringLiteral("https://servicios1.afip.gov.ar/wsfev1/service.asmx?WSDL")};
}

ModoServicio ModoDeDireccion(const QString& wsaaUrl) {
    // Only this substring test decides: the test address "wsaahomo…" gives Prueba, while an empty
    // or any other address gives Produccion.
    return wsaaUrl.trimmed().contains(QStringLiteral("homo"), Qt::CaseInsensitive) ? ModoServicio::Prueba
                                                                                   : ModoServicio::Produccion;
}

} // namespace kv::efactura
