// kv-sql's script on standard input is read a piece at a time: a piece ends at a GO line and runs as soon as
// it is read. Cut so, the batches run as the same script handed whole to the connection runs them (the rows
// stored, what is printed and the exit), wherever GO stands inside a string, a quoted name or a comment, and
// the tool's memory does not grow with the script when GO lines split it.

#include "support/TestDb.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

struct Corrida {
    int codigo = -1;
    QByteArray salida;
    QByteArray errores;
    long picoKb = 0; // the process's peak resident memory
};

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// kv-sql with `argumentos`, its standard input the file `entrada` (or nothing) and KV_SQL_TRAMO set to
// `tramo` (or left as it is), waited for with its own resource use.
Corrida correr(const QStringList& argumentos, const QString& entrada = {}, const QByteArray& tramo = {}) {
    const QTemporaryDir carpeta;
    const QByteArray exe = QFile::encodeName(testsupport::rutaConstruida(KV_SQL_EXE_RELATIVO));
    std::vector<QByteArray> textos{exe};
    for (const QString& a : argumentos) textos.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : textos) argv.push_back(t.data());
    argv.push_back(nullptr);
    const QByteArray salida = QFile::encodeName(carpeta.filePath(QStringLiteral("salida")));
    const QByteArray errores = QFile::encodeName(carpeta.filePath(QStringLiteral("errores")));
    const QByteArray desde = entrada.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(entrada);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 0, desde.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 1, salida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acciones, 2, errores.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Corrida c;
    std::vector<QByteArray> variables;
    for (char** v = environ; *v; ++v)
        if (!QByteArray(*v).startsWith("KV_SQL_TRAMO=")) variables.emplace_back(*v);
    if (!tramo.isEmpty()) variables.push_back("KV_SQL_TRAMO=" + tramo);
    std::vector<char*> envp;
    for (QByteArray& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    const int error = posix_spawn(&pid, exe.constData(), &acciones, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    if (error != 0) return c;
    int estado = 0;
    rusage uso{};
    if (wait4(pid, &estado, 0, &uso) != pid) return c;
    c.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    c.salida = leer(QFile::decodeName(salida));
    c.errores = leer(QFile::decodeName(errores));
    c.picoKb = uso.ru_maxrss;
    return c;
}

QString escribir(const QString& carpeta, const QByteArray& texto) {
    const QString ruta = carpeta + QStringLiteral("/guion.sql");
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size()) return {};
    return ruta;
}

struct Guion {
    const char* nombre;
    const char* texto;
};

// Each begins by making its table, in a batch of its own.
const Guion kGuiones[] = {
    {"LineasGoDeCadaForma",
     "INSERT INTO T VALUES (1, 'uno')\nGO\nINSERT INTO T VALUES (2, 'dos')\n  go  \n"
     "INSERT INTO T VALUES (3, 'tres')\nGO 2\nINSERT INTO T VALUES (4, 'cuatro')\nGo"},
    {"FinDeLineaDeWindows",
     "INSERT INTO T VALUES (1, 'uno')\r\nGO\r\nINSERT INTO T VALUES (2, 'dos')\r\nGO\r\n"},
    {"GoDentroDeUnTexto",
     "INSERT INTO T VALUES (1, 'antes\nGO\ndespués')\nGO\nINSERT INTO T VALUES (2, 'con "
     "''comilla''\nGO\n')\nGO\n"
     "INSERT INTO T VALUES (3, N'nacional\nGO\n')\n"},
    {"GoDentroDeUnNombre",
     "SELECT 1 AS [columna\nGO\n]]rara]\nGO\nSELECT 2 AS \"otra\nGO\n\"\"rara\"\nGO\n"
     "INSERT INTO T VALUES (1, 'tras los nombres')\n"},
    {"GoDentroDeComentarios",
     "/* un comentario\nGO\n/* anidado\nGO\n*/ sigue\nGO\n*/ INSERT INTO T VALUES (1, 'tras el bloque')\nGO\n"
     "-- una comilla ' sin cerrar en un comentario de línea\nGO\nINSERT INTO T VALUES (2, 'tras la "
     "línea')\n"},
    {"GoTrasUnComentarioEnSuLinea",
     "INSERT INTO T VALUES (1, 'uno')\n/* nota */ GO\nINSERT INTO T VALUES (2, 'dos')\nGO -- fin\n"
     "INSERT INTO T VALUES (3, 'tres')\n"},
    {"UnExponenteNoEmpiezaUnComentario",
     "INSERT INTO T VALUES (1, CAST(2e-1 AS VARCHAR(20)))\nGO\nINSERT INTO T VALUES (2, '3.5E+2')\n"},
    {"LasFilasDeLaUltimaConsulta",
     "INSERT INTO T VALUES (1, 'uno')\nGO\nSELECT N, S FROM T\nGO\nINSERT INTO T VALUES (2, 'dos')\nGO\n"},
    {"UnLoteFallidoYElSiguienteCorre",
     "INSERT INTO T VALUES (1, 'uno')\nGO\nSELECT * FROM NO_EXISTE\nGO\nINSERT INTO T VALUES (2, 'dos')\nGO\n"
     "UPDATE T SET NO_COLUMNA = 1\nGO\nINSERT INTO T VALUES (3, 'tres')\n"},
    {"UnaTransaccionDeVariosLotes",
     "BEGIN TRANSACTION\nGO\nINSERT INTO T VALUES (1, 'deshecha')\nGO\nROLLBACK TRANSACTION\nGO\n"
     "BEGIN TRANSACTION\nGO\nINSERT INTO T VALUES (2, 'hecha')\nGO\nCOMMIT TRANSACTION\nGO\n"},
    {"SoloLineasGoYBlancos", "GO\n\n  \nGO\nGO\n"},
};

// The rows the script left, as the tool prints them.
QByteArray filas(const QString& base) {
    return correr({base, QStringLiteral("SELECT N, S FROM T ORDER BY N")}).salida;
}

// Cut at every GO line it reads, the script does what it does handed whole to the connection, which ends
// each batch at its GO lines itself.
TEST(KvSqlLotes, CadaLoteCorreComoEnElGuionEntero) {
    for (const Guion& g : kGuiones) {
        SCOPED_TRACE(g.nombre);
        const QByteArray texto = QByteArray("CREATE TABLE T (N INT, S VARCHAR(60))\nGO\n") + g.texto;
        testsupport::TestDb porLotes(false), entero(false);
        const Corrida cortada = correr({porLotes.path()}, escribir(porLotes.folder(), texto), "0");
        const Corrida dada = correr({entero.path()}, escribir(entero.folder(), texto), "2000000000");
        EXPECT_EQ(cortada.codigo, dada.codigo);
        EXPECT_EQ(cortada.salida, dada.salida);
        EXPECT_EQ(cortada.errores, dada.errores);
        EXPECT_EQ(filas(porLotes.path()), filas(entero.path()));
        EXPECT_FALSE(filas(porLotes.path()).isEmpty());
    }
}

// A script of thousands of batches takes no more memory than one of a few: what grows is only what was read
// and not run yet.
TEST(KvSqlLotes, LaMemoriaNoCreceConLosLotes) {
    const QByteArray largo(2000, 'x');
    const auto guion = [&](int lotes) {
        QByteArray texto = "CREATE TABLE T (N INT, S VARCHAR(2000))\nGO\n";
        for (int i = 0; i < lotes; ++i)
            texto += "UPDATE T SET S = '" + largo + "' WHERE N = " + QByteArray::number(-i) + "\nGO\n";
        return texto;
    };
    testsupport::TestDb corto(false), extenso(false);
    const QByteArray mucho = guion(8000);
    const Corrida pocos = correr({corto.path()}, escribir(corto.folder(), guion(40)));
    const Corrida muchos = correr({extenso.path()}, escribir(extenso.folder(), mucho));
    ASSERT_EQ(pocos.codigo, 0) << pocos.errores.toStdString();
    ASSERT_EQ(muchos.codigo, 0) << muchos.errores.toStdString();
    const long crecio = muchos.picoKb - pocos.picoKb;
    EXPECT_LT(crecio, mucho.size() / 1024 / 4)
        << "a script of " << mucho.size() / 1024 << " KiB in 8,000 batches took " << muchos.picoKb
        << " KiB at its peak, one of 40 batches " << pocos.picoKb << " KiB";
}

} // namespace
