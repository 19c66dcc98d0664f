// The SQL script runner (kv::Ejecutar) on long scripts of INSERT lines, against the sqlite3 command line's
// `.read` of the same statements on a fresh copy of the same database, opened with the sync level the
// program's connections use. Each repetition is a process of its own on both sides (this program started
// again with --correr=...), so the memory a run takes is its own: "pico_mb" is the process's peak resident
// memory (the command line's as GNU time gives it), "crecimiento_mb" (the runner only) what the call added
// to the peak the process had before it. The runner's time is that of its call, the program and the
// database already open; the command line's is its whole process.
//
//   scripts/bench script      (or build/bin/bench_script; needs the sqlite3 command line and GNU time)
//
//   BM_Ejecutar/<forma>/<MiB>  forma 0: every line an INSERT ending in ";", between BEGIN TRANSACTION; and
//                              COMMIT TRANSACTION; lines, in normal mode, so the whole file is one batch
//                              forma 1: the same with a line "GO" after each line (a batch each)
//                              forma 2: the INSERT lines alone, in insert mode (each sent as it is read,
//                              each its own transaction: insert mode keeps the other lines for the end)
//   BM_Sqlite3Read/<t>/<MiB>   sqlite3 DB ".read FILE": t 1 the file of forma 0, t 0 that of forma 2
//
// Target: every forma within 2 times the command line on the same statements, at 4 and at 16 MiB; the
// runner's growth bounded by the batch it sends, not by the file (forma 1 and 2 grow by about the same at
// 4 and at 16 MiB; forma 0's one batch is the whole file).
//
// One run under a profiler: build/bin/bench_script --correr=FORMA,SCRIPT,DB,RESULT on the files a whole
// run left with --conservar=FOLDER (a copy of FOLDER/plantilla.db as DB).

#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "maintenance/EjecutarScript.h"
#include "platform/ado/Ado.h"
#include "platform/ui/ScriptedInteraction.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

void comprobar(bool ok, const char* que) {
    if (!ok) {
        std::fprintf(stderr, "bench_script: %s\n", que);
        std::exit(1);
    }
}

QString gConservar; // --conservar=FOLDER: the files are made there and kept

// The folder of the run's files: the databases, the scripts and the runs' results.
const QString& carpeta() {
    static QTemporaryDir temporal;
    static const QString ruta = [] {
        if (gConservar.isEmpty()) return temporal.path();
        QDir().mkpath(gConservar);
        return gConservar;
    }();
    return ruta;
}

// The demo database with the table the scripts fill, built once per run.
const QString& plantilla() {
    static const QString ruta = [] {
        const QString destino = QDir(carpeta()).filePath(QStringLiteral("plantilla.db"));
        if (QFile::exists(destino)) return destino;
        const QString tabla = QDir(carpeta()).filePath(QStringLiteral("tabla.sql"));
        QFile f(tabla);
        comprobar(f.open(QIODevice::WriteOnly), "cannot write the table's script");
        f.write(
            "CREATE TABLE MOVIMIENTOS (NUMERO INT, FECHA DATETIME, CUENTA VARCHAR(15), "
            "DETALLE VARCHAR(100), IMPORTE MONEY);\n");
        f.close();
        const QString fuente = bench::sourceDir();
        comprobar(
            ado::createFileDatabase(destino, {fuente + "/db/schema.sql", fuente + "/db/demo.sql", tabla})
                .isEmpty(),
            "cannot build the database");
        return destino;
    }();
    return ruta;
}

// The script of about `mib` MiB: INSERT lines with quoted texts, an apostrophe doubled and a date, each
// ending in ";"; with `lotes` each followed by a line "GO"; with `transaccion` between BEGIN TRANSACTION and
// COMMIT TRANSACTION.
QString script(int mib, bool lotes, bool transaccion) {
    const QString ruta = QDir(carpeta()).filePath(
        QStringLiteral("script-%1-%2-%3.sql").arg(mib).arg(int(lotes)).arg(int(transaccion)));
    if (QFile::exists(ruta)) return ruta;
    QFile f(ruta);
    comprobar(f.open(QIODevice::WriteOnly), "cannot write the script");
    const qint64 tope = qint64(mib) * 1024 * 1024;
    const QByteArray fin = lotes ? "\r\nGO\r\n" : "\r\n";
    QByteArray texto;
    if (transaccion) texto += "BEGIN TRANSACTION;" + fin;
    // The statements are the same whether GO lines stand between them or not.
    for (qint64 i = 0, tamano = 0; tamano < tope - 40; ++i) {
        const QByteArray sentencia =
            "INSERT INTO MOVIMIENTOS (NUMERO, FECHA, CUENTA, DETALLE, IMPORTE) VALUES (" +
            QByteArray::number(i) + ", '2024-12-" + QByteArray::number(10 + i % 18) +
            " 10:30:00', '1.1.01', 'Pago ''" + QByteArray::number(i) + "'' parcial', " +
            QByteArray::number(i) + ".50);";
        tamano += sentencia.size() + 2;
        texto += sentencia + fin;
    }
    if (transaccion) texto += "COMMIT TRANSACTION;" + fin;
    f.write(texto);
    return ruta;
}

// A fresh copy of the database for one repetition.
QString copia() {
    const QString ruta = QDir(carpeta()).filePath(QStringLiteral("corrida.db"));
    for (const char* sufijo : {"", "-wal", "-shm"}) QFile::remove(ruta + QLatin1String(sufijo));
    comprobar(QFile::copy(plantilla(), ruta), "cannot copy the database");
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    return ruta;
}

// The peak resident memory of this process (KiB) since it started its program. Not getrusage's: a process
// started from another one keeps the peak of its starter's memory there.
long rssMaximoKb() {
    QFile estado(QStringLiteral("/proc/self/status"));
    comprobar(estado.open(QIODevice::ReadOnly), "cannot read /proc/self/status");
    for (const QByteArray& linea : estado.readAll().split('\n'))
        if (linea.startsWith("VmHWM:")) return linea.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// One run of the runner in this process (--correr=FORMA,SCRIPT,DB,RESULT): the database opened as the
// program opens it, the runner called once; RESULT gets the call's nanoseconds, the peak resident memory
// before and after it (KiB), and the rows the table holds after it.
int correr(const QStringList& partes) {
    comprobar(partes.size() == 4, "--correr=FORMA,SCRIPT,DB,RESULT");
    const int forma = partes[0].toInt();
    QTemporaryDir temporal;
    qputenv("TEMP", temporal.path().toLocal8Bit());
    ui::ScriptedInteraction interaccion;
    // The window's events are processed where the runner lets them, as in the program.
    interaccion.setProcessEventsHook([] { QCoreApplication::processEvents(); });
    ui::ScopedInteraction activa(interaccion);
    kv::resetSharedObjects();
    kv::resetGlobals();
    kv::gParametroAdicional = QStringLiteral("Automatica");
    kv::gDB().gServidor = QStringLiteral("sqlite");
    kv::gDB().OpenServerADODB(
        false, 3,
        QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=DEMO;Pwd=DEMO;").arg(partes[2]),
        false, false);
    comprobar(kv::gDB().gOpenFlag, "cannot open the database");

    bool borrado = false;
    const long antes = rssMaximoKb();
    QElapsedTimer reloj;
    reloj.start();
    kv::Ejecutar(partes[1], nullptr, QString(), borrado, forma == 2);
    const qint64 ns = reloj.nsecsElapsed();
    const long despues = rssMaximoKb();

    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM MOVIMIENTOS"), rs);
    const long long filas = rs && !rs->eof() ? rs->fields(QStringLiteral("N")).value().toLongLong() : -1;
    kv::gDB().CierraRecordset(rs);
    comprobar(QFile(kv::LogErroresScript()).size() == 0, "the runner logged failures");
    kv::resetSharedObjects();

    QFile resultado(partes[3]);
    comprobar(resultado.open(QIODevice::WriteOnly), "cannot write the result");
    resultado.write(QByteArray::number(ns) + ' ' + QByteArray::number(qlonglong(antes)) + ' ' +
                    QByteArray::number(qlonglong(despues)) + ' ' + QByteArray::number(filas));
    return 0;
}

// Starts `argumentos` and waits for it: its wall-clock nanoseconds.
struct Proceso {
    qint64 ns = 0;
};
Proceso lanzar(const std::vector<std::string>& argumentos, const char* entrada = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 0, entrada ? entrada : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
    timespec inicio{};
    clock_gettime(CLOCK_MONOTONIC, &inicio);
    pid_t pid = 0;
    comprobar(posix_spawnp(&pid, argv[0], &acciones, nullptr, argv.data(), environ) == 0, "cannot start");
    posix_spawn_file_actions_destroy(&acciones);
    int estado = 0;
    comprobar(waitpid(pid, &estado, 0) == pid, "lost the process");
    timespec fin{};
    clock_gettime(CLOCK_MONOTONIC, &fin);
    comprobar(WIFEXITED(estado) && WEXITSTATUS(estado) == 0, "the process failed");
    return {qint64(fin.tv_sec - inicio.tv_sec) * 1000000000 + (fin.tv_nsec - inicio.tv_nsec)};
}

long long filasDe(const QString& base) {
    sqlite3* db = nullptr;
    comprobar(
        sqlite3_open_v2(QFile::encodeName(base).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK,
        "cannot open the copy");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM MOVIMIENTOS", -1, &st, nullptr);
    const long long n = st && sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return n;
}

// The INSERT statements of the script of `mib` MiB.
long long sentenciasDe(int mib) {
    QFile f(script(mib, false, false));
    comprobar(f.open(QIODevice::ReadOnly), "cannot read the script");
    return f.readAll().count('\n');
}

void BM_Ejecutar(benchmark::State& state) {
    const int forma = int(state.range(0));
    const int mib = int(state.range(1));
    const QString guion = script(mib, forma == 1, forma != 2);
    const QString resultado = QDir(carpeta()).filePath(QStringLiteral("resultado.txt"));
    for (auto _ : state) {
        const QString base = copia();
        const QStringList args{QString::number(forma), guion, base, resultado};
        lanzar({QCoreApplication::applicationFilePath().toStdString(),
                ("--correr=" + args.join(u',')).toStdString()});
        QFile f(resultado);
        comprobar(f.open(QIODevice::ReadOnly), "the run left no result");
        const QList<QByteArray> cifras = f.readAll().split(' ');
        comprobar(cifras.size() == 4, "the run's result is incomplete");
        comprobar(cifras[3].toLongLong() == sentenciasDe(mib), "the runner did not store every row");
        state.SetIterationTime(double(cifras[0].toLongLong()) / 1e9);
        state.counters["pico_mb"] = cifras[2].toDouble() / 1024;
        state.counters["crecimiento_mb"] = (cifras[2].toDouble() - cifras[1].toDouble()) / 1024;
    }
}

void BM_Sqlite3Read(benchmark::State& state) {
    const bool transaccion = state.range(0) == 1;
    const int mib = int(state.range(1));
    const std::string guion = script(mib, false, transaccion).toStdString();
    const QString pico = QDir(carpeta()).filePath(QStringLiteral("pico.txt"));
    for (auto _ : state) {
        const QString base = copia();
        // GNU time gives the command line's own peak memory (see rssMaximoKb); its own start is a few
        // milliseconds of the time taken.
        const Proceso p = lanzar({"/usr/bin/time", "-f", "%M", "-o", pico.toStdString(), "sqlite3", "-bail",
                                  "-cmd", "PRAGMA synchronous=NORMAL", base.toStdString(), ".read " + guion});
        comprobar(filasDe(base) == sentenciasDe(mib), "sqlite3 did not store every row");
        QFile f(pico);
        comprobar(f.open(QIODevice::ReadOnly), "GNU time left no figure");
        state.SetIterationTime(double(p.ns) / 1e9);
        state.counters["pico_mb"] = f.readAll().trimmed().toDouble() / 1024;
    }
}

void configurar(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
}

BENCHMARK(BM_Ejecutar)->ArgsProduct({{0, 1, 2}, {4, 16}})->Apply(configurar);
BENCHMARK(BM_Sqlite3Read)->ArgsProduct({{0, 1}, {4, 16}})->Apply(configurar);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> resto;
    for (int i = 0; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--correr=")) return correr(QString::fromLocal8Bit(arg.mid(9)).split(u','));
        if (arg.startsWith("--conservar="))
            gConservar = QString::fromLocal8Bit(arg.mid(12));
        else
            resto.push_back(argv[i]);
    }
    std::vector<bench::Ratio> ratios;
    for (const int forma : {0, 1, 2})
        for (const int mib : {4, 16})
            ratios.push_back(
                {"BM_Ejecutar/" + std::to_string(forma) + "/" + std::to_string(mib),
                 "BM_Sqlite3Read/" + std::to_string(forma == 2 ? 0 : 1) + "/" + std::to_string(mib), 2.0,
                 false});
    return bench::runBenchmarks(int(resto.size()), resto.data(), ratios);
}
