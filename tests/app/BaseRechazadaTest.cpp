// The built program, started as a user starts it, with a database of another program that a writer left
// in the middle of its work: refused, and left byte for byte as it was, its journal or log included, by
// the parameter string and by the login form (whose Conectar first tries to register the connection).
// The pilot preloaded into the process plays the user (see support/piloto/Piloto.cpp).

#include "platform/ado/Ado.h"
#include "support/Archivos.h"
#include "support/BasesInterrumpidas.h"
#include "support/ConPiloto.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <map>

#include <gtest/gtest.h>

namespace {

struct Arranque {
    const char* nombre;
    testsupport::Interrupcion interrupcion;
    bool porParametros; // else by the login form
};

// What the folder holds, the index a reader of a log keeps beside it ("-shm", shared memory) aside.
std::map<QString, QByteArray> contenido(const QString& carpeta) {
    std::map<QString, QByteArray> out;
    for (const QFileInfo& i : QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (i.fileName().startsWith(QLatin1String("OTRA")) && !i.fileName().endsWith(QLatin1String("-shm")))
            out[i.fileName()] = testsupport::leer(i.filePath());
    return out;
}

class BaseRechazada : public ::testing::TestWithParam<Arranque> {};

TEST_P(BaseRechazada, QuedaComoEstabaConSuDiarioOSuRegistro) {
    const Arranque& a = GetParam();
    testsupport::TestDb base;
    QTemporaryDir fuente;
    ASSERT_TRUE(fuente.isValid());
    const QString esquema = fuente.filePath(QStringLiteral("otra.sql"));
    testsupport::escribir(esquema,
                          "CREATE TABLE CLIENTES (CODIGO VARCHAR(10));\n"
                          "INSERT INTO CLIENTES VALUES ('A');\n");
    const QString original = fuente.filePath(QStringLiteral("OTRA.db"));
    ASSERT_EQ(ado::createFileDatabase(original, {esquema}), QString());
    ASSERT_TRUE(testsupport::copiarInterrumpida(
        original, QDir(base.folder()).filePath(QStringLiteral("OTRA.db")), a.interrupcion,
        {QStringLiteral("CREATE TABLE PEDIDOS (N INTEGER, TEXTO TEXT)"),
         QStringLiteral("WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 400) "
                        "INSERT INTO PEDIDOS SELECT i, hex(randomblob(300)) FROM r"),
         QStringLiteral("UPDATE CLIENTES SET CODIGO = 'B'")}));
    const auto antes = contenido(base.folder());
    ASSERT_EQ(antes.size(), 2u);

    // By the login form: Conectar registers the typed connection first (there is no BASES.TXT), which
    // tests it and asks; then the opening refuses it.
    const char* pasos = a.porParametros ? "responder No\n"
                                        : "escribir TxtUserId ADMIN\n"
                                          "escribir TxtDbName OTRA.db\n"
                                          "escribir TxtServidor sqlite\n"
                                          "clic bcAceptar\n"
                                          "responder No\n"
                                          "responder Aceptar\n"
                                          "responder No\n";
    QTemporaryFile guion;
    ASSERT_TRUE(guion.open());
    guion.write(pasos);
    guion.close();
    QTemporaryDir sesion;
    ASSERT_TRUE(sesion.isValid());
    QProcessEnvironment entorno =
        testsupport::entornoConPiloto(sesion.path(), base.folder(), guion.fileName());
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(base.folder());
    QStringList argumentos;
    if (a.porParametros)
        argumentos << QStringLiteral(
            "@Server=sqlite;@DbName=OTRA.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");
    programa.start(testsupport::rutaConstruida(KV_PROGRAMA_RELATIVO), argumentos);
    ASSERT_TRUE(programa.waitForFinished(90000)) << "the program did not end";
    const QString error = QString::fromLocal8Bit(programa.readAllStandardError());
    EXPECT_EQ(programa.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(programa.exitCode(), 97) << error.toStdString(); // the pilot did not find its step
    EXPECT_TRUE(contenido(base.folder()) == antes) << error.toStdString();
}

const Arranque kArranques[] = {
    {"DiarioPorParametros", testsupport::Interrupcion::Diario, true},
    {"RegistroPorParametros", testsupport::Interrupcion::Registro, true},
    {"DiarioPorElFormularioDeAcceso", testsupport::Interrupcion::Diario, false},
    {"RegistroPorElFormularioDeAcceso", testsupport::Interrupcion::Registro, false},
};

INSTANTIATE_TEST_SUITE_P(Arranques, BaseRechazada, ::testing::ValuesIn(kArranques),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
