/*
 * Tests two stores kept in the program folder: the fixed-width lookup file written by
 * CrearConsultasPorDefecto, and the comma-separated connection list BASES.TXT handled by
 * AgregarBase, LeerBases, QuitarBaseArchivo and RenombrarBaseArchivo. Each test works in a
 * temporary program folder from testsupport::CarpetaPrograma, writes raw bytes with escribir,
 * reads them back with leer and compares them byte for byte. The lookup tests set
 * qinw::consulta().ArchivoConsultas first, because that is where the writer takes its path from.
 * The full-disk test installs core::setAtomicFaultHook and clears it at the end, so later tests
 * write normally.
 */
#include "app/Bases.h"
#include "app/Consultas.h"
#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/qinw/QinWConsulta.h"
#include "platform/qinw/QinWUtil.h"
#include "support/Archivos.h"
#include "support/Entorno.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace kv;
using testsupport::escribir;
using testsupport::leer;

namespace {

// ---- consultas.qzx ---------------------------------------------------------

QByteArray registroEsperado(const char* nombre, const char* tabla, const char* campos) {
    // Pads with blanks to `largo` bytes, and because the third argument is true, it cuts longer
    // text to exactly `largo` bytes.
    const auto fijo = [](QByteArray texto, int largo) { return texto.leftJustified(largo, ' ', true); };
    // A record is 100 + 100 + 500 + 500 blanks + CRLF, which is 1202 bytes, so the whole-file
    // comparison agrees with the size check only when kLargoRegistroConsulta is 1202.
    return fijo(nombre, 100) + fijo(tabla, 100) + fijo(campos, 500) + QByteArray(500, ' ') + "\r\n";
}

TEST(ConsultasPorDefecto, OnceRegistrosByteAByte) {
    testsupport::CarpetaPrograma carpeta;
    qinw::consulta().ArchivoConsultas = carpeta.ruta(QStringLiteral("consultas.qzx"));
    CrearConsultasPorDefecto();
    const QByteArray contenido = leer(qinw::consulta().ArchivoConsultas);
    // Checking the size first gives a short failure message before the long byte comparison.
    ASSERT_EQ(contenido.size(), 11 * kLargoRegistroConsulta);
    const QByteArray esperado =
        registroEsperado("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|") +
        registroEsperado("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|") +
        registroEsperado("PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|") +
        registroEsperado("CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|") +
        registroEsperado("VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|") +
        registroEsperado("TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|") +
        registroEsperado("MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|") +
        registroEsperado("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|") +
        registroEsperado("TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|") +
        registroEsperado("UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|") +
        registroEsperado("DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|");
    EXPECT_EQ(contenido, esperado);
    // Record 9: the table field is the name followed by 89 blanks.
    EXPECT_EQ(contenido.mid(8 * kLargoRegistroConsulta + 100, 100),
              QByteArray("V_TA_Tareas") + QByteArray(89, ' '));
}

TEST(ConsultasPorDefecto, SeAgreganTrasLosRegistrosEnteros) {
    testsupport::CarpetaPrograma carpeta;
    qinw::consulta().ArchivoConsultas = carpeta.ruta(QStringLiteral("consultas.qzx"));
    // A whole record and a piece of another: the piece is written over.
    escribir(qinw::consulta().ArchivoConsultas, QByteArray(kLargoRegistroConsulta, 'x') + "resto");
    CrearConsultasPorDefecto();
    const QByteArray contenido = leer(qinw::consulta().ArchivoConsultas);
    // One whole record is kept and 11 defaults follow it, which makes 12; the 5 stray bytes are
    // gone, so the writer cuts the file back to a whole number of records before appending.
    ASSERT_EQ(contenido.size(), 12 * kLargoRegistroConsulta);
    EXPECT_EQ(contenido.left(kLargoRegistroConsulta), QByteArray(kLargoRegistroConsulta, 'x'));
    // The first default begins exactly at the record boundary, right after the kept record.
    EXPECT_TRUE(contenido.mid(kLargoRegistroConsulta).startsWith("ARTICULOS "));
}

TEST(ConsultasPorDefecto, UnArchivoQueNoSePuedeCrearEsUnError) {
    testsupport::CarpetaPrograma carpeta;
    // The parent folders do not exist, so the file cannot be created, and that is reported as an
    // AppError rather than passed over.
    qinw::consulta().ArchivoConsultas = carpeta.ruta(QStringLiteral("no/existe/consultas.qzx"));
    EXPECT_THROW(CrearConsultasPorDefecto(), core::AppError);
}

// ---- BASES.TXT -----------------------------------------------------------------

class BasesTest : public ::testing::Test {
protected:
    QString ruta() const { return carpeta_.ruta(QStringLiteral("BASES.TXT")); }
    QByteArray cifrada(const char* texto) const {
        // Converted with toLatin1 so the expected bytes compare directly with what the file holds.
        return qinw::util().Encriptar(QString::fromUtf8(texto)).toLatin1();
    }

    testsupport::CarpetaPrograma carpeta_;
};

TEST_F(BasesTest, AgregarCreaElArchivo) {
    AgregarBase(QStringLiteral(" MIBASE / SRV01 "), QStringLiteral("mibase"), QStringLiteral("mibase"),
                QStringLiteral("mibase"), QStringLiteral(" srv01 "));
    // The key and the server are trimmed, the password field holds the encrypted form of "mibase",
    // and the line ends in CRLF.
    EXPECT_EQ(leer(ruta()), "MIBASE / SRV01,mibase,mibase," + cifrada("mibase") + ",srv01\r\n");
}

TEST_F(BasesTest, AgregarTrasUnaLineaConOSinSalto) {
    struct Caso {
        QByteArray antes;
        QByteArray separador;
    };
    // The cases are: a last line already ending in CRLF, so no separator is needed; a last line
    // with no break, which gets a lone "\r" that the reader accepts as a break; and trailing
    // blanks, which are kept and end up as leading blanks of the new line.
    const Caso casos[] = {{"A,a,a,00,s\r\n", ""}, {"A,a,a,00,s", "\r"}, {"A,a,a,00,s\r\n   ", ""}};
    for (const Caso& caso : casos) {
        escribir(ruta(), caso.antes);
        AgregarBase(QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("b"),
                    QStringLiteral("t"));
        EXPECT_EQ(leer(ruta()), caso.antes + caso.separador + "B,b,b," + cifrada("b") + ",t\r\n");
        const std::vector<ConexionRegistrada> registros = LeerBases(ruta());
        // Two records means the new line never merged with the old one, and the leading blanks of
        // the third case do not reach the key.
        ASSERT_EQ(registros.size(), 2u);
        EXPECT_EQ(registros[1].clave, QStringLiteral("B"));
        EXPECT_EQ(registros[1].servidor, QStringLiteral("t"));
    }
}

TEST_F(BasesTest, DiscoLlenoConservaElArchivoYEsUnError) {
    const QByteArray antes = "A,a,a,00,s\r\nB,b,b,00,t\r\n";
    escribir(ruta(), antes);
    // Each stage of the atomic write is failed in turn, since the hook returns an error text only
    // for the named stage and an empty string for the others.
    for (const char* paso : {"write", "flush", "sync", "rename"}) {
        core::setAtomicFaultHook([paso](const QString& p) {
            return p == QLatin1String(paso) ? QStringLiteral("No queda espacio en el dispositivo")
                                            : QString();
        });
        EXPECT_THROW(AgregarBase(QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("c"),
                                 QStringLiteral("c"), QStringLiteral("u")),
                     core::AppError)
            << paso;
        EXPECT_THROW(QuitarBaseArchivo(QStringLiteral("A")), core::AppError) << paso;
        // Neither a failed add nor a failed removal changes a byte of the existing file.
        EXPECT_EQ(leer(ruta()), antes) << paso;
    }
    // Cleared so the tests after this one write without injected failures.
    core::setAtomicFaultHook({});
}

// A line break typed into a field would split the record and plant another
// connection line.
TEST_F(BasesTest, UnSaltoDeLineaEnUnCampoNoAgregaRegistros) {
    // CR, LF and tab are stripped from every field, so the server text, line break and commas
    // included, stays inside one record.
    AgregarBase(QStringLiteral("MIA\r\nFALSA"), QStringLiteral("b\n"), QStringLiteral("u\t"),
                QStringLiteral("p"), QStringLiteral("srv\r\nOTRA,x,x,00,malo"));
    const std::vector<ConexionRegistrada> registros = LeerBases(ruta());
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].clave, QStringLiteral("MIAFALSA"));
    EXPECT_EQ(registros[0].base, QStringLiteral("b"));
    EXPECT_EQ(registros[0].usuario, QStringLiteral("u"));
    // The server comes back whole, commas included, rather than being split into more fields.
    EXPECT_EQ(registros[0].servidor, QStringLiteral("srvOTRA,x,x,00,malo"));
}

TEST_F(BasesTest, UnaComaEnUnCampoNoCorreLosDemas) {
    AgregarBase(QStringLiteral("MI, BASE"), QStringLiteral("b"), QStringLiteral("u"), QStringLiteral("p"),
                QStringLiteral("s"));
    const std::vector<ConexionRegistrada> registros = LeerBases(ruta());
    ASSERT_EQ(registros.size(), 1u);
    // The key containing a comma reads back whole, and the fields after it stay in their places.
    EXPECT_EQ(registros[0].clave, QStringLiteral("MI, BASE"));
    EXPECT_EQ(registros[0].servidor, QStringLiteral("s"));
}

TEST_F(BasesTest, LecturaToleraLineasEnBlancoRegistrosCortosYComillas) {
    // The input has a quoted key with a comma, an empty line, a CR-only break, an LF-only break
    // and a line of blanks only.
    escribir(ruta(), "\"CLAVE, CON COMA\",b,u,p,s\r\n\r\nCORTO,b2\rOTRO,b3,u3,p3,srv:1500\n\r\n  \r\n");
    const std::vector<ConexionRegistrada> registros = LeerBases(ruta());
    // Blank and whitespace-only lines are skipped; the short record "CORTO,b2" still counts, and
    // its missing fields come back empty.
    ASSERT_EQ(registros.size(), 3u);
    EXPECT_EQ(registros[0].clave, QStringLiteral("CLAVE, CON COMA"));
    EXPECT_EQ(registros[0].base, QStringLiteral("b"));
    EXPECT_EQ(registros[1].clave, QStringLiteral("CORTO"));
    EXPECT_EQ(registros[1].base, QStringLiteral("b2"));
    EXPECT_EQ(registros[1].servidor, QString());
    EXPECT_EQ(registros[2].servidor, QStringLiteral("srv:1500"));
}

TEST_F(BasesTest, LecturaEnWindows1252) {
    // The single byte 0xD1 is Ñ in Windows-1252; reading decodes it, and writing encodes Ñ back to
    // that one byte.
    escribir(ruta(), "COMPA\xD1IA,b,u,p,s\r\n");
    EXPECT_EQ(LeerBases(ruta()).at(0).clave, QStringLiteral("COMPAÑIA"));
    AgregarBase(QStringLiteral("AÑO"), QStringLiteral("b"), QStringLiteral("u"), QStringLiteral("p"),
                QStringLiteral("s"));
    EXPECT_TRUE(leer(ruta()).contains("A\xD1O,b,u,"));
}

TEST_F(BasesTest, QuitarBorraTodasLasDeEsaClaveSinImportarMayusculas) {
    escribir(ruta(), "UNO / S,a,a,00,s\r\n dos / s ,b,b,00,s\r\nDOS / S,c,c,00,s\r\nTRES,d,d,00,s");
    // The key is trimmed and compared without regard to case, so both "dos / s" lines go, whatever
    // their blanks or case.
    QuitarBaseArchivo(QStringLiteral("  Dos / S "));
    // The last line, which had no break, gets CRLF when the file is rewritten.
    EXPECT_EQ(leer(ruta()), "UNO / S,a,a,00,s\r\nTRES,d,d,00,s\r\n");
    // Only BASES.TXT remains, so the atomic write's temporary file did not stay behind.
    QDir carpeta(carpeta_.carpeta());
    EXPECT_EQ(carpeta.entryList(QDir::Files), QStringList{QStringLiteral("BASES.TXT")})
        << "no temporary file is left";
}

TEST_F(BasesTest, QuitarSinArchivoNoHaceNada) {
    // With no file there, removal neither fails nor creates the file.
    QuitarBaseArchivo(QStringLiteral("X"));
    EXPECT_FALSE(QFile::exists(ruta()));
}

TEST_F(BasesTest, RenombrarMueveElRegistroAlFinalConLaBaseComoPassword) {
    escribir(ruta(), "EMPRESA / SRV1,empresa,empresa," + cifrada("otra") +
                         ",SRV1/10.0.0.5:1433\r\nOTRA,x,x,00,SRV2\r\n");
    QString clave = QStringLiteral("  Mi Empresa,  S.A. ");
    QString servidor = QStringLiteral("10.0.0.5");
    // `clave` is passed in and out: it comes back trimmed and with its comma dropped, the inner
    // double blank kept; the matched record moves to the end, its password becomes the encrypted
    // base name, and its server field is kept.
    RenombrarBaseArchivo(clave, QStringLiteral("EMPRESA"), servidor);
    EXPECT_EQ(clave, QStringLiteral("Mi Empresa  S.A."));
    EXPECT_EQ(leer(ruta()), "OTRA,x,x,00,SRV2\r\nMi Empresa  S.A.,empresa,empresa," + cifrada("empresa") +
                                ",SRV1/10.0.0.5:1433\r\n");
}

TEST_F(BasesTest, RenombrarSinCoincidenciaNoCambiaNada) {
    const QByteArray antes = "EMPRESA / SRV1,empresa,empresa,00,SRV1\r\n";
    escribir(ruta(), antes);
    QString clave = QStringLiteral("NUEVA");
    QString servidor = QStringLiteral("SRV9");
    // With server SRV9 no record qualifies, so the file keeps its exact bytes.
    RenombrarBaseArchivo(clave, QStringLiteral("empresa"), servidor);
    EXPECT_EQ(leer(ruta()), antes);
}

TEST_F(BasesTest, RenombrarConServidorVacioEsEsteEquipo) {
    // The previous COMPUTERNAME and whether it existed are saved, so they can be restored after
    // the test.
    const bool habia = qEnvironmentVariableIsSet("COMPUTERNAME");
    const QByteArray anterior = qgetenv("COMPUTERNAME");
    qputenv("COMPUTERNAME", "PUESTO7");
    escribir(ruta(), "VIEJA,empresa,empresa,00,puesto7\r\n");
    QString clave = QStringLiteral("NUEVA");
    QString servidor;
    // The empty `servidor` is filled from COMPUTERNAME and still matches the stored "puesto7",
    // whose case differs.
    RenombrarBaseArchivo(clave, QStringLiteral("empresa"), servidor);
    EXPECT_EQ(servidor, QStringLiteral("PUESTO7"));
    EXPECT_TRUE(leer(ruta()).startsWith("NUEVA,empresa,empresa,"));
    if (habia)
        qputenv("COMPUTERNAME", anterior);
    else
        qunsetenv("COMPUTERNAME");
}

} // namespace
