/*
 * Checks how a service address is sorted into production or test mode, and that each mode's pair
 * of addresses holds together. A blank or whitespace-only address counts as production, and "homo"
 * anywhere in it, in any letter case, makes it a test address. The pairs from DireccionesDelModo
 * must be valid https URLs ending in the fixed paths, must map back to their own mode, and must
 * use a different host for each mode.
 */
#include "einvoice/ServiciosFiscales.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace kv::efactura;

TEST(ServiciosFiscales, ElModoSeReconocePorHomoEnCualquierLetra) {
    const struct {
        const char* direccion;
        ModoServicio modo;
    } casos[] = {
        {"", ModoServicio::Produccion},
        {"   ", ModoServicio::Produccion},
        {"https://wsaa.afip.gov.ar/ws/services/LoginCms", ModoServicio::Produccion},
        {"https://wsaahomo.afip.gov.ar/ws/services/LoginCms?wsdl", ModoServicio::Prueba},
        {"HTTPS://WSAAHOMO.AFIP.GOV.AR/WS", ModoServicio::Prueba},
        {"https://otro.servidor/HoMo/x", ModoServicio::Prueba},
    };
    // The address goes into the failure message so a failing row can be told apart from the
    // others.
    for (const auto& c : casos)
        EXPECT_EQ(ModoDeDireccion(QString::fromUtf8(c.direccion)), c.modo) << c.direccion;
}

TEST(ServiciosFiscales, CadaModoDaSusDireccionesHttpsConLasRutasFijas) {
    const DireccionesServicio prod = DireccionesDelModo(ModoServicio::Produccion);
    const DireccionesServicio prueba = DireccionesDelModo(ModoServicio::Prueba);
    for (const QString& d : {prod.wsaa, prod.wsfe, prueba.wsaa, prueba.wsfe}) {
        const QUrl url(d);
        EXPECT_TRUE(url.isValid()) << d.toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("https")) << d.toStdString();
    }
    EXPECT_TRUE(prod.wsaa.endsWith(QStringLiteral("/ws/services/LoginCms")));
    EXPECT_TRUE(prueba.wsaa.endsWith(QStringLiteral("/ws/services/LoginCms?wsdl")));
    EXPECT_TRUE(prod.wsfe.endsWith(QStringLiteral("/wsfev1/service.asmx?WSDL")));
    EXPECT_TRUE(prueba.wsfe.endsWith(QStringLiteral("/wsfev1/service.asmx?WSDL")));
    // Each pair is recognised as its own mode again.
    EXPECT_EQ(ModoDeDireccion(prod.wsaa), ModoServicio::Produccion);
    EXPECT_EQ(ModoDeDireccion(prueba.wsaa), ModoServicio::Prueba);
    // Distinct hosts show the two modes never share a server, even where their paths match, as
    // both wsfe paths do.
    EXPECT_NE(QUrl(prod.wsaa).host(), QUrl(prueba.wsaa).host());
    EXPECT_NE(QUrl(prod.wsfe).host(), QUrl(prueba.wsfe).host());
}
