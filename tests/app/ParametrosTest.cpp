/*
 * Tests two readers of the launch parameters from tables of cases. ValorParametro finds an
 * "@Name=value;" item by its whole name, ignoring case, and yields nullopt when the name is
 * absent. ObtieneIP takes the host out of a server address.
 */
#include "app/Bases.h"
#include "app/Parametros.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

TEST(ValorParametro, TablaDeCasos) {
    struct Caso {
        const char* linea;
        const char* nombre;
        // nullopt means the name is absent, while an empty QString means the item is present with
        // nothing after "=".
        std::optional<QString> valor;
    };
    // Items sit on both sides of kMarcaLanzamiento, so "@Usuario" must return U and not U2 from
    // the longer name after the mark.
    const QString traspaso =
        QStringLiteral(" ; @server=S; @dbname=D; @usuario=U; @Password=P; @ParametroAdicional=; ") +
        kMarcaLanzamiento + QStringLiteral(" ; @UsuarioLogeado = U2; @Caja=1;");
    // The cases also show that spaces around a value are trimmed and that extra "=" signs are
    // dropped, so "a=b=c" becomes "abc".
    const Caso casos[] = {
        {"@Server=SRV1; @DbName=EMPRESA; @Usuario=ANA;", "@Server", QStringLiteral("SRV1")},
        {"@Server=SRV1; @DbName=EMPRESA; @Usuario=ANA;", "@DbName", QStringLiteral("EMPRESA")},
        {"@usuario=ana;", "@Usuario", QStringLiteral("ana")},
        {"@Caja = 3 ;", "@Caja", QStringLiteral("3")},
        {"@Caja=a=b=c;", "@Caja", QStringLiteral("abc")},
        {"@Server=;", "@Server", QString()},
        {"@Server=X;", "@Caja", std::nullopt},
        // Whole item names: "@Usuario" is not the start of "@UsuarioLogeado".
        {"@UsuarioLogeado=PEPE;@Usuario=ANA;", "@Usuario", QStringLiteral("ANA")},
        {"@UsuarioLogeado=PEPE;@Usuario=ANA;", "@UsuarioLogeado", QStringLiteral("PEPE")},
        {"@UsuarioLogeado=PEPE;", "@Usuario", std::nullopt},
        // A last item without ";" keeps its value.
        {"@Server=S;@Caja=2", "@Caja", QStringLiteral("2")},
        {"@ParametroAdicional=FacturaElectronicaExtendida", "@ParametroAdicional",
         QStringLiteral("FacturaElectronicaExtendida")},
        // The first item of a name wins.
        {"@Caja=4;@Caja=5;", "@Caja", QStringLiteral("4")},
    };
    for (const Caso& caso : casos) {
        EXPECT_EQ(ValorParametro(QString::fromUtf8(caso.linea), QString::fromUtf8(caso.nombre)), caso.valor)
            << caso.linea << " / " << caso.nombre;
    }
    EXPECT_EQ(ValorParametro(traspaso, QStringLiteral("@UsuarioLogeado")), QStringLiteral("U2"));
    EXPECT_EQ(ValorParametro(traspaso, QStringLiteral("@Usuario")), QStringLiteral("U"));
    // An item written as "@ParametroAdicional=;" yields an empty string, not nullopt.
    EXPECT_EQ(ValorParametro(traspaso, QStringLiteral("@ParametroAdicional")), QString());
}

TEST(ObtieneIP, ParteDelHost) {
    // When there is a "/", the host is the part after it, and any ":port" is cut off. A backslash
    // instance name stays whole.
    const std::pair<const char*, const char*> casos[] = {
        {"SRV1/10.0.0.5:1433", "10.0.0.5"},       {"SRV1:1433", "SRV1"},         {"SRV1", "SRV1"},
        {"SRV1\\SQLEXPRESS", "SRV1\\SQLEXPRESS"}, {"#ORA/10.1.1.1", "10.1.1.1"}, {"", ""},
    };
    for (const auto& [direccion, host] : casos)
        EXPECT_EQ(ObtieneIP(QString::fromLatin1(direccion)), QString::fromLatin1(host)) << direccion;
}

} // namespace
