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
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

struct Corrida {
    int codigo = -1;
    QByteArray salida;
    QByteArray errores;
    long picoKb = 0; // the process's peak resident memory, in KiB
};

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The peak resident memory of the traced process `pid` as it exits, from its own memory's high-water mark:
// read at the exit's stop, before the process gives its memory back. (What wait4 says would count the
// test's own memory too: a child starts as a copy of its parent, and that copy's high-water mark stays
// with it through the exec.) 0 when the process ended without that stop.
long picoAlSalir(pid_t pid, int& estado) {
    long pico = 0;
    while (waitpid(pid, &estado, 0) == pid) {
        if (WIFEXITED(estado) || WIFSIGNALED(estado)) break;
        if (!WIFSTOPPED(estado)) continue;
        int senal = WSTOPSIG(estado);
        if (estado >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            QFile status(QStringLiteral("/proc/%1/status").arg(pid));
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray& linea : status.readAll().split('\n'))
                    if (linea.startsWith("VmHWM:"))
                        pico = linea.mid(6).trimmed().split(' ').value(0).toLong();
            senal = 0;
        } else if (senal == SIGTRAP) {
            // The stop at the exec: from here on, the exit stops too.
            ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            senal = 0;
        }
        ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(intptr_t(senal)));
    }
    return pico;
}

// kv-sql with `argumentos`, its standard input the file `entrada` (or nothing; through a pipe that cat
// fills when `tuberia`) and KV_SQL_TRAMO set to `tramo` (or left as it is), waited for with its memory's
// peak.
Corrida correr(const QStringList& argumentos, const QString& entrada = {}, const QByteArray& tramo = {},
               bool tuberia = false) {
    const QTemporaryDir carpeta;
    const QByteArray exe = QFile::encodeName(testsupport::rutaConstruida(KV_SQL_EXE_RELATIVO));
    std::vector<QByteArray> textos{exe};
    for (const QString& a : argumentos) textos.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& t : textos) argv.push_back(t.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> variables;
    for (char** v = environ; *v; ++v)
        if (!QByteArray(*v).startsWith("KV_SQL_TRAMO=")) variables.emplace_back(*v);
    if (!tramo.isEmpty()) variables.push_back("KV_SQL_TRAMO=" + tramo);
    std::vector<char*> envp;
    for (QByteArray& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    const QString salida = carpeta.filePath(QStringLiteral("salida"));
    const QString errores = carpeta.filePath(QStringLiteral("errores"));
    const QByteArray archivo = entrada.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(entrada);
    int desde = -1;
    pid_t gato = -1;
    if (tuberia) {
        int extremos[2];
        if (pipe(extremos) == 0) {
            gato = fork();
            if (gato == 0) {
                dup2(extremos[1], 1);
                ::close(extremos[0]);
                ::close(extremos[1]);
                execlp("cat", "cat", archivo.constData(), static_cast<char*>(nullptr));
                _exit(127);
            }
            ::close(extremos[1]);
            desde = extremos[0];
        }
    } else {
        desde = ::open(archivo.constData(), O_RDONLY);
    }
    const int fuera = ::open(QFile::encodeName(salida).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int mal = ::open(QFile::encodeName(errores).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Corrida c;
    const pid_t pid = desde < 0 || fuera < 0 || mal < 0 ? -1 : fork();
    if (pid == 0) {
        // Only what may be called between fork and exec.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        dup2(desde, 0);
        dup2(fuera, 1);
        dup2(mal, 2);
        execve(exe.constData(), argv.data(), envp.data());
        _exit(127);
    }
    for (const int fd : {desde, fuera, mal})
        if (fd >= 0) ::close(fd);
    int estado = 0;
    if (pid > 0) c.picoKb = picoAlSalir(pid, estado);
    if (gato > 0) waitpid(gato, nullptr, 0);
    if (pid < 0) return c;
    c.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    c.salida = leer(salida);
    c.errores = leer(errores);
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
     "INSERT INTO T VALUES (1, CAST(2e-1 AS VARCHAR(20)))\nGO\nSELECT 1e--2 AS E, 'x\nGO\ny' AS F\nGO\n"
     "INSERT INTO T VALUES (2, '3.5E+2')\n"},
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

// A script of many batches takes no more memory than one of a few: what grows is only what was read and not
// run yet, never the script.
TEST(KvSqlLotes, LaMemoriaNoCreceConLosLotes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps what the program frees aside for a while: its peak is the "
                    "sanitizer's, not the program's";
#endif
    const QByteArray largo(2000, 'x');
    const auto guion = [&](int lotes) {
        QByteArray texto = "CREATE TABLE T (N INT, S VARCHAR(2000))\nGO\n";
        for (int i = 0; i < lotes; ++i)
            texto += "UPDATE T SET S = '" + largo + "' WHERE N = " + QByteArray::number(-i) + "\nGO\n";
        return texto;
    };
    const QByteArray poco = guion(2000), mucho = guion(8000);
    for (const bool desdeArchivo : {true, false}) {
        SCOPED_TRACE(desdeArchivo ? "from a file" : "through a pipe");
        const testsupport::TestDb corto(false), extenso(false);
        const auto correrGuion = [&](const testsupport::TestDb& db, const QByteArray& texto) {
            return correr({db.path()}, escribir(db.folder(), texto), {}, !desdeArchivo);
        };
        const Corrida pocos = correrGuion(corto, poco);
        const Corrida muchos = correrGuion(extenso, mucho);
        ASSERT_EQ(pocos.codigo, 0) << pocos.errores.toStdString();
        ASSERT_EQ(muchos.codigo, 0) << muchos.errores.toStdString();
        if (pocos.picoKb == 0 || muchos.picoKb == 0) GTEST_SKIP() << "the process's exit could not be traced";
        const long crecio = muchos.picoKb - pocos.picoKb;
        EXPECT_LT(crecio, (mucho.size() - poco.size()) / 1024 / 4)
            << "a script of " << mucho.size() / 1024 << " KiB in 8,000 batches took " << muchos.picoKb
            << " KiB at its peak, one of " << poco.size() / 1024 << " KiB in 2,000 batches " << pocos.picoKb
            << " KiB";
    }
}

} // namespace
