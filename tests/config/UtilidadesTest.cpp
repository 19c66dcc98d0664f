#include "config/Preload.h"
#include "config/Utilidades.h"
#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/HandedFile.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Amounts are shown the Argentine way whatever the machine's locale.
class LocaleArgentino : public ::testing::Test {
protected:
    void SetUp() override {
        previo_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    }
    void TearDown() override {
        QLocale::setDefault(previo_);
        kv::gPrecarga.CantidadDecimales.clear();
    }

private:
    QLocale previo_;
};

QString escribir(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
    return ruta;
}

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se pudo leer>");
}

TEST(SepararTexto, PartesEnOrdenConUnElementoVacioAlFinal) {
    struct Caso {
        QString texto;
        QString separador;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"1,2,3", ",", {"1", "2", "3", ""}},
        {"a,,b", ",", {"a", "", "b", ""}},
        {"a,b,", ",", {"a", "b", ""}},
        {"", ",", {""}},
        {"sinseparador", ",", {"sinseparador", ""}},
        {"unoXdosxtres", "x", {"uno", "dos", "tres", ""}}, // the separator is found ignoring case
        {"a,b", "", {"a,b", ""}},                          // an empty separator does not split (nor hang)
    };
    for (const Caso& c : casos) {
        QString texto = c.texto;
        QStringList partes{"basura"};
        kv::SepararTexto(texto, c.separador, partes);
        EXPECT_EQ(partes, c.esperado) << c.texto.toStdString();
        EXPECT_TRUE(texto.isEmpty()) << c.texto.toStdString();
    }
}

TEST(BuscarEnArreglo, PrimerIndiceIgualSinDistinguirMayusculas) {
    const QStringList arreglo{"uno", "ABC", "dos", "abc"};
    EXPECT_EQ(kv::BuscarEnArreglo(arreglo, "abc", 0), 1);
    EXPECT_EQ(kv::BuscarEnArreglo(arreglo, "abc", 2), 3);
    EXPECT_EQ(kv::BuscarEnArreglo(arreglo, "tres", 0), -1);
    EXPECT_EQ(kv::BuscarEnArreglo(arreglo, "uno", 4), -1); // from beyond the last element
    EXPECT_EQ(kv::BuscarEnArreglo({}, "uno", 0), -1);
}

TEST_F(LocaleArgentino, FmtMonedaSegunDecimalesYMiles) {
    struct Caso {
        QString valor;
        int decimales;
        bool miles;
        QString esperado;
    };
    const Caso casos[] = {
        {"1234,5", 2, true, "1.234,50"},
        {"1234.5", 2, true, "1.234,50"},
        {"1234,5", 2, false, "1234,50"},
        {"1234,5", -2, true, "1.234"}, // no decimals; a half goes to the even neighbour
        {"1235,5", -2, true, "1.236"},
        {"1234,5", 0, true, "1.234,50"}, // 0 asks for the locale's currency decimals
        {"0,125", 2, true, "0,12"},      // halves to even at two decimals too
        {"0,135", 2, true, "0,14"},
        {"-1234,5", 1, true, "-1.234,5"},
        {"1234567,891", 3, true, "1.234.567,891"},
        {"1.234,56", -3, true, "1.234,56"}, // -3 returns the text as it is
        {"texto", -3, true, "texto"},
    };
    for (const Caso& c : casos) {
        int ancho = 0;
        EXPECT_EQ(kv::FmtMoneda(c.valor, c.decimales, c.miles, ancho), c.esperado)
            << c.valor.toStdString() << " con " << c.decimales;
    }
}

// A text that is no amount reaches the caller as an error, never as the amount 0; a blank one is 0, as an
// emptied amount box has always been.
TEST_F(LocaleArgentino, FmtMonedaDevuelveElErrorDeLoQueNoEsUnImporte) {
    struct Caso {
        QString valor;
        long error; // 0: formatted
        QString esperado = {};
    };
    const Caso casos[] = {
        {"", 0, "0,00"},
        {"   ", 0, "0,00"},
        {" 1.234,5 ", 0, "1.234,50"},
        {"922337203685477", 0, "922.337.203.685.477,00"},
        {"12abc,5", 13},
        {"abc", 13},
        {"12,,5", 13}, // two separators
        {"1.234,5,6", 13},
        {"-", 13}, // a lone sign
        {"+", 13},
        {"$", 13},
        {"--5", 13},
        {"1 500", 13}, // a blank inside
        {"1e5", 13},
        {"99999999999999999999", 6}, // beyond the currency's range
        {"-922337203685478", 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.toStdString());
        int ancho = 0;
        if (c.error == 0) {
            EXPECT_EQ(kv::FmtMoneda(c.valor, 2, true, ancho), c.esperado);
            continue;
        }
        try {
            const QString texto = kv::FmtMoneda(c.valor, 2, true, ancho);
            ADD_FAILURE() << "formatted as " << texto.toStdString();
        } catch (const core::AppError& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_TRUE(e.description().contains(c.valor)) << e.description().toStdString();
        }
        // -3 hands any text back as it is.
        EXPECT_EQ(kv::FmtMoneda(c.valor, -3, true, ancho), c.valor);
    }
}

// From text to text as the currency type holds the amount: every decimal it has is kept to the end of the
// type's range, grouped amounts are read as the screens write them, and halves go to the even neighbour.
TEST_F(LocaleArgentino, FmtMonedaLlevaElImporteHastaSuUltimoDecimal) {
    struct Caso {
        const char* valor;
        int decimales;
        bool miles;
        const char* esperado;
    };
    const Caso casos[] = {
        {"1.500", 2, true, "1.500,00"},
        {"1.500", 2, false, "1500,00"},
        {"100.000", 4, false, "100000,0000"},
        {"900.000.000.000.000,01", 2, true, "900.000.000.000.000,01"},
        {"12.345.678.901.234,56", 4, false, "12345678901234,5600"},
        {"922.337.203.685.477,5807", 4, true, "922.337.203.685.477,5807"},
        {"-922.337.203.685.477,5808", 4, false, "-922337203685477,5808"},
        {"922.337.203.685.477,5807", 2, false, "922337203685477,58"},
        {"-922.337.203.685.477,4999", -2, true, "-922.337.203.685.477"},
        {"1234,5678", 4, false, "1234,5678"},
        {"1234,5678", 6, false, "1234,567800"},
        {"0,005", 2, false, "0,00"},
        {"0,015", 2, false, "0,02"},
        {"0,0015", 3, false, "0,002"},
        {"0,0025", 3, false, "0,002"},
        {"2,5", -2, false, "2"},
        {"-2,5", -2, false, "-2"},
        {"-0,001", 2, false, "0,00"}, // nothing left to be negative
        {"-0,5", 1, false, "-0,5"},
    };
    for (const Caso& c : casos) {
        int ancho = 0;
        EXPECT_EQ(kv::FmtMoneda(QString::fromLatin1(c.valor), c.decimales, c.miles, ancho), c.esperado)
            << c.valor << " con " << c.decimales;
    }
    for (const char* fuera : {"922.337.203.685.477,5808", "-922.337.203.685.477,5809"}) {
        int ancho = 0;
        try {
            kv::FmtMoneda(QString::fromLatin1(fuera), 4, false, ancho);
            ADD_FAILURE() << fuera << " was formatted";
        } catch (const core::AppError& e) {
            EXPECT_EQ(e.number(), 6) << fuera;
            EXPECT_TRUE(e.description().startsWith("Desbordamiento")) << e.description().toStdString();
        }
    }
}

// The same text is the amount its origin makes it: typed, the point groups thousands; stored, it marks the
// decimals. Each entry gives FmtMoneda's errors, and an amount read either way is formatted alike.
TEST_F(LocaleArgentino, UnImporteSeLeeSegunDeDondeViene) {
    struct Caso {
        const char* valor;
        long errorTecleado; // 0: an amount
        qint64 tecleado;
        long errorGuardado;
        qint64 guardado;
    };
    const Caso casos[] = {
        {"1.500", 0, 15000000, 0, 15000},
        {"150.000", 0, 1500000000, 0, 1500000},
        {"1500,25", 0, 15002500, 0, 15002500},
        {"1.234,5", 0, 12345000, 13, 0},
        {"  ", 0, 0, 0, 0},
        {"abc", 13, 0, 13, 0},
        {"922337203685477,5808", 6, 0, 6, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        const QString valor = QString::fromLatin1(c.valor);
        for (const bool guardado : {false, true}) {
            const long error = guardado ? c.errorGuardado : c.errorTecleado;
            try {
                const qint64 leido =
                    guardado ? kv::DiezMilesimosGuardados(valor) : kv::DiezMilesimosTecleados(valor);
                EXPECT_EQ(error, 0);
                EXPECT_EQ(leido, guardado ? c.guardado : c.tecleado);
            } catch (const core::AppError& e) {
                EXPECT_EQ(e.number(), error);
            }
        }
    }
    int ancho = 0;
    EXPECT_EQ(kv::FmtDiezMilesimos(kv::DiezMilesimosGuardados("1.500"), 2, true, ancho), "1,50");
    EXPECT_EQ(kv::FmtDiezMilesimos(-50, 2, false, ancho), "0,00")
        << "no sign before an amount that rounds to 0";
    EXPECT_EQ(kv::FmtDiezMilesimos(101250, 2, false, ancho), "10,12") << "halves to even";
    EXPECT_EQ(kv::FmtDiezMilesimos(101350, 2, false, ancho), "10,14");
}

TEST_F(LocaleArgentino, FmtMonedaToma_LosDecimalesDeLaConfiguracionYAjustaElAncho) {
    kv::gPrecarga.CantidadDecimales = "3";
    int ancho = 0;
    EXPECT_EQ(kv::FmtMoneda("10", -1, true, ancho), "10,000");
    kv::gPrecarga.CantidadDecimales = " "; // a missing setting: the locale's decimals
    EXPECT_EQ(kv::FmtMoneda("10", -1, true, ancho), "10,00");

    ancho = 30;
    const QString ajustado = kv::FmtMoneda("10", 2, true, ancho);
    EXPECT_EQ(ancho, 25);
    EXPECT_EQ(ajustado.size(), 25);
    EXPECT_EQ(ajustado.trimmed(), "10,00");
}

TEST_F(LocaleArgentino, DecimalesDeMonedaDelLocale) {
    EXPECT_EQ(kv::DecimalesMonedaLocal(), 2);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_EQ(kv::DecimalesMonedaLocal(), 0);
}

// Near both ends of the currency's range, at every number of decimals: an amount is formatted when its
// rounding stays inside the range, and its text reads back as that rounding; one that rounding would carry
// past the range is error 6, never a text of an amount that does not exist.
TEST_F(LocaleArgentino, FmtDiezMilesimosNoPasaLosLimitesAlRedondear) {
    __extension__ typedef __int128 Entero128; // the rounding may pass 64 bits
    constexpr qint64 kMaximo = std::numeric_limits<qint64>::max();
    constexpr qint64 kMinimo = std::numeric_limits<qint64>::min();
    std::vector<qint64> importes;
    for (qint64 d = 0; d <= 6000; d += 1 + d / 7) {
        importes.push_back(kMaximo - d);
        importes.push_back(kMinimo + d);
    }
    for (const int decimales : {-2, 1, 2, 3, 4}) {
        const int n = decimales < 0 ? 0 : decimales;
        Entero128 paso = 1;
        for (int i = n; i < 4; ++i) paso *= 10;
        for (const qint64 importe : importes) {
            SCOPED_TRACE(std::to_string(importe) + " con " + std::to_string(decimales));
            Entero128 cociente = importe / paso;
            const Entero128 resto = importe % paso;
            const Entero128 medio = 2 * (resto < 0 ? -resto : resto);
            if (medio > paso || (medio == paso && cociente % 2 != 0)) cociente += resto < 0 ? -1 : 1;
            const Entero128 redondeado = cociente * paso;
            const bool fuera = redondeado > kMaximo || redondeado < kMinimo;
            int ancho = 0;
            try {
                const QString texto = kv::FmtDiezMilesimos(importe, decimales, false, ancho);
                EXPECT_FALSE(fuera) << texto.toStdString();
                EXPECT_TRUE(kv::DiezMilesimosGuardados(texto) == redondeado) << texto.toStdString();
            } catch (const core::AppError& e) {
                EXPECT_TRUE(fuera) << e.description().toStdString();
                EXPECT_EQ(e.number(), 6);
                EXPECT_TRUE(e.description().startsWith("Desbordamiento")) << e.description().toStdString();
            }
        }
    }
    // Typed at the ends of the range, through FmtMoneda.
    for (const auto& [tecleado, decimales] :
         {std::pair{"922.337.203.685.477,5807", 3}, std::pair{"922.337.203.685.477,5807", 1},
          std::pair{"-922.337.203.685.477,5808", -2}}) {
        int ancho = 0;
        EXPECT_THROW(kv::FmtMoneda(QString::fromLatin1(tecleado), decimales, true, ancho), core::AppError)
            << tecleado << " con " << decimales;
    }
}

// The settings form's digit boxes count the number a text begins with, blanks before it skipped and no
// other: "1 2" is 1. ValorNumerico, the way stored numbers are read elsewhere, skips every blank.
TEST(ValorInicial, SoloSaltaLosBlancosDelComienzo) {
    const std::pair<QString, double> casos[] = {
        {"12", 12},     {" 12abc", 12}, {"abc", 0},    {"", 0},       {" ", 0},
        {"-3.5", -3.5}, {"1 2", 1},     {"2,5", 2},    {"1e3", 1000}, {"4x", 4},
        {".5", 0.5},    {"+7", 7},      {"\t 22", 22}, {"- 3", 0},    {"1 .5", 1},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_DOUBLE_EQ(kv::ValorInicial(texto), esperado) << texto.toStdString();
}

TEST(ValorNumerico, NumeroDelComienzoDelTexto) {
    const std::pair<QString, double> casos[] = {
        {"12", 12},  {" 12abc", 12}, {"abc", 0},    {"", 0},   {" ", 0},    {"-3.5", -3.5},
        {"1 2", 12}, {"2,5", 2},     {"1e3", 1000}, {"4x", 4}, {".5", 0.5}, {"+7", 7},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_DOUBLE_EQ(kv::ValorNumerico(texto), esperado) << texto.toStdString();
}

TEST(RedondearPar, MitadesAlPar) {
    const std::pair<double, qint64> casos[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4, 2},
                                               {2.6, 3}, {0.5, 0}, {1.5, 2}};
    for (const auto& [valor, esperado] : casos) EXPECT_EQ(kv::RedondearPar(valor), esperado) << valor;
}

// Dates as settings hold them, day first whatever the locale (FECHAOPERHASTA is read this way).
TEST(LeerFecha, DiaPrimeroOAnioPrimero) {
    const std::pair<const char*, QDate> casos[] = {
        {"31/12/2026", QDate(2026, 12, 31)},
        {" 1/3/2026 ", QDate(2026, 3, 1)},
        {"31-12-26", QDate(2026, 12, 31)},
        {"01.02.95", QDate(1995, 2, 1)},
        {"2026-12-31 00:00:00", QDate(2026, 12, 31)},
        {"31/12/2026 23:59", QDate(2026, 12, 31)},
        {"31/02/2024", QDate()},
        {"12/31/2026", QDate()},
        {"", QDate()},
        {"31/12-2026", QDate()},
    };
    for (const auto& [texto, esperada] : casos) {
        const std::optional<QDate> leida = kv::LeerFecha(QString::fromLatin1(texto));
        EXPECT_EQ(leida.value_or(QDate()), esperada) << texto;
        EXPECT_EQ(leida.has_value(), esperada.isValid()) << texto;
    }
}

TEST(ExisteArchivo, SoloArchivosLegibles) {
    QTemporaryDir dir;
    const QString archivo = escribir(dir.filePath("datos.txt"), "x");
    EXPECT_TRUE(kv::ExisteArchivo(archivo));
    EXPECT_FALSE(kv::ExisteArchivo(dir.path())); // a folder
    EXPECT_FALSE(kv::ExisteArchivo(dir.filePath("falta.txt")));
    EXPECT_FALSE(kv::ExisteArchivo('"' + archivo + '"')); // quoted
    EXPECT_TRUE(kv::ExisteArchivoSinComillas('"' + archivo + '"'));
    EXPECT_FALSE(kv::ExisteArchivoSinComillas('"' + dir.path() + '"'));
    EXPECT_FALSE(kv::ExisteArchivo(""));
}

TEST(CopiarArchivo, CopiaByteAByteDeCualquierTamano) {
    QTemporaryDir dir;
    for (const int tamano : {0, 1, 32768, 32769, 200000}) {
        QByteArray contenido(tamano, '\0');
        for (int i = 0; i < tamano; ++i) contenido[i] = char(i * 7 + i / 251);
        const QString origen = escribir(dir.filePath(QString("o%1.bin").arg(tamano)), contenido);
        const QString destino = dir.filePath(QString("d%1.bin").arg(tamano));
        ASSERT_TRUE(kv::CopiarArchivo(origen, destino)) << tamano;
        EXPECT_EQ(leer(destino), contenido) << tamano;
    }
}

TEST(CopiarArchivo, ReemplazaElDestinoExistente) {
    QTemporaryDir dir;
    const QString origen = escribir(dir.filePath("o.txt"), "nuevo");
    const QString destino = escribir(dir.filePath("d.txt"), "contenido anterior y mas largo");
    ASSERT_TRUE(kv::CopiarArchivo(origen, destino));
    EXPECT_EQ(leer(destino), "nuevo");
}

TEST(CopiarArchivo, DiscoLlenoConservaElDestinoYDevuelveFalso) {
    QTemporaryDir dir;
    const QString origen = escribir(dir.filePath("o.txt"), "nuevo");
    const QString destino = escribir(dir.filePath("d.txt"), "anterior");
    for (const char* paso : {"write", "flush", "sync", "rename"}) {
        core::setAtomicFaultHook([paso](const QString& p) {
            return p == QLatin1String(paso) ? QStringLiteral("No queda espacio en el dispositivo")
                                            : QString();
        });
        EXPECT_FALSE(kv::CopiarArchivo(origen, destino)) << paso;
        EXPECT_EQ(leer(destino), "anterior") << paso;
    }
    core::setAtomicFaultHook({});
}

TEST(CopiarArchivo, UnFalloNoTocaElDestino) {
    QTemporaryDir dir;
    const QString origen = escribir(dir.filePath("o.txt"), "origen");
    const QString destino = escribir(dir.filePath("d.txt"), "destino");

    EXPECT_FALSE(kv::CopiarArchivo(dir.filePath("falta.txt"), destino));
    EXPECT_FALSE(kv::CopiarArchivo('"' + origen + '"', destino)); // passes the test, then cannot be opened
    EXPECT_FALSE(kv::CopiarArchivo(destino, destino));            // the same file is not emptied
    EXPECT_FALSE(kv::CopiarArchivo(origen, dir.filePath("no/existe/d.txt")));
    EXPECT_FALSE(kv::CopiarArchivo(origen, dir.path())); // a folder as target
    EXPECT_EQ(leer(destino), "destino");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left behind
}

// An open database's files: the existence test answers without opening them, and the copy neither reads
// them nor writes over them; once the connection is closed they are files like any other.
TEST(CopiarArchivo, LosArchivosDeLaBaseAbiertaNoSeCopianNiSeReemplazan) {
    testsupport::TestDb base;
    QTemporaryDir dir;
    const QString otro = dir.filePath("otro.txt");
    escribir(otro, "texto");
    auto conexion = std::make_unique<ado::Connection>();
    conexion->open(base.connectionString());
    conexion->execute("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'X', 'Y')");
    ASSERT_TRUE(QFile::exists(base.path() + "-wal"));
    // Read by its size and time only: reading it here would drop this process's locks on it.
    const auto antes = std::pair(QFileInfo(base.path()).size(), QFileInfo(base.path()).lastModified());
    for (const QString& archivo : {base.path(), base.path() + "-wal", base.path() + "-shm"}) {
        SCOPED_TRACE(archivo.toStdString());
        QString por;
        EXPECT_TRUE(core::isHeldDatabaseFile(archivo, &por));
        EXPECT_TRUE(por.contains(base.path())) << por.toStdString();
        EXPECT_TRUE(kv::ExisteArchivo(archivo));
        EXPECT_FALSE(kv::CopiarArchivo(archivo, dir.filePath("copia")));
        EXPECT_FALSE(QFile::exists(dir.filePath("copia")));
    }
    EXPECT_FALSE(core::isHeldDatabaseFile(otro));
    EXPECT_TRUE(
        core::isHeldDatabaseFile(base.path() + "-journal")); // not there yet, and never made by a copy
    EXPECT_FALSE(kv::CopiarArchivo(otro, base.path()));
    EXPECT_FALSE(kv::CopiarArchivo(otro, base.path() + "-journal"));
    EXPECT_FALSE(QFile::exists(base.path() + "-journal"));
    EXPECT_EQ(std::pair(QFileInfo(base.path()).size(), QFileInfo(base.path()).lastModified()), antes);
    conexion.reset();
    EXPECT_FALSE(core::isHeldDatabaseFile(base.path()));
    EXPECT_TRUE(kv::CopiarArchivo(base.path(), dir.filePath("copia")));
}

TEST(ValidarCuit, DeOnceATreceCaracteresConLaSumaDeSusDigitos) {
    struct Caso {
        const char* cuit;
        bool valido;
        const char* limpio;
    };
    const Caso casos[] = {
        {"20-12345678-6", true, "20123456786"},
        {"20123456786", true, "20123456786"},
        {" 20/12345678 6 ", true, "20123456786"},
        {"20-12345678-7", false, "20123456787"},
        {"30-71234567-1", true, "30712345671"},
        {"2012345678", false, "2012345678"},
        {"", false, ""},
        // No digit at all sums 0, a multiple of 11.
        {"ABCDEFGHIJK", true, "ABCDEFGHIJK"},
        // A letter takes no weight: the digits after it keep theirs.
        {"20123456786A", true, "20123456786A"},
        {"2A0123456786", true, "2A0123456786"},
        {"2012345678A", false, "2012345678A"},
        // A twelfth and thirteenth digit weigh 0, whatever they are.
        {"201234567860", true, "201234567860"},
        {"2012345678699", true, "2012345678699"},
        {"20123456787 00", false, "2012345678700"},
        // Past 13 characters, nothing is taken.
        {"20123456786000", false, "20123456786000"},
    };
    for (const Caso& caso : casos) {
        QString cuit = QString::fromLatin1(caso.cuit);
        EXPECT_EQ(kv::ValidarCuit(cuit), caso.valido) << caso.cuit;
        EXPECT_EQ(cuit, QString::fromLatin1(caso.limpio));
    }
}

} // namespace
