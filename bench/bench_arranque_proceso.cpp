// The whole start-up as the user runs it: the program started as its own process on a copy of the demo
// installation, from the moment it is started to the end of the first painting of its window, against the
// floor of a plain Qt process with the same window. Each repetition starts a new process; the two sides
// run interleaved.
//
//   scripts/bench arranque_proceso      (or build/bin/bench_arranque_proceso)
//
//   BM_ArranqueProceso      KVCONFIG with the run command's parameter string (the demo database, logged in as
//                           ADMIN) on the demo installation saved once (its workstation files written, as
//                           a user's are after the first Accept): start-up, login, Form_Load, show and the
//                           event loop's first painting
//   BM_ArranqueProcesoPiso  floor: bench/proceso/piso_arranque, a program that links Qt Widgets and sqlite3
//                           only, replays with raw sqlite3 the statements the program ran until its first
//                           painting and builds the same window from plain Qt widgets with the window's
//                           colours and fonts (bench::FloorForm, taken from the program's own start)
// Both are ended at that first painting by a library preloaded into them (bench/proceso/PrimerPintado.cpp),
// which writes the monotonic clock's time at that moment; nothing is torn down. Target: at most 1.2 times
// the floor. Counters: "cpu_ms" the process's user and system CPU time (steadier than the wall clock on a
// busy machine; it includes the process's own end), "fallos_pagina" its page faults.
// Set KV_BENCH_PREFIJO to run each process under another program (e.g. "strace -f -c -o FILE", "perf stat
// -o FILE"); times then include it.

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kRepeticiones = 21;
const char* const kParametros = "@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;";

void comprobar(bool ok, const char* que) {
    if (!ok) {
        std::fprintf(stderr, "bench_arranque_proceso: %s\n", que);
        std::exit(1);
    }
}

qint64 ahoraNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

QString binario(const char* nombre) {
    return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(nombre);
}

// The installation the program starts on, as scripts/run prepares the demo: the database built from db/,
// the navigation bar's icons beside it; then started once (what its first start writes is there for every
// timed one), and that start describes the window and records its statements for the floor.
struct Instalacion {
    QTemporaryDir carpeta;
    QString base;              // the database the program opens
    QString guardada;          // the database as the first start left it, copied back before each run
    QString descripcion;       // the floor's file
    QString paraPiso;          // the floor's copy of the database
    double cpuMs = 0;          // of the last process run: user and system CPU
    double fallosDePagina = 0; // and its page faults

    Instalacion() {
        base = carpeta.filePath(QStringLiteral("DEMO.db"));
        const QString fuente = bench::sourceDir();
        // Saved once, as a user's installation is after its first Accept: its settings rows and workstation
        // files written (bench_settings_form leaves them so).
        const std::string guardar = "--guardar-instalacion=" + carpeta.path().toStdString();
        comprobar(esperar(binario("bench_settings_form").toStdString(), {guardar}) && QFile::exists(base),
                  "cannot save the demo installation once (bench_settings_form --guardar-instalacion)");
        QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner);
        QDir().mkpath(carpeta.filePath(QStringLiteral("img_menu")));
        const QDir iconos(fuente + QStringLiteral("/db/img_menu"));
        for (const QString& icono : iconos.entryList({QStringLiteral("*.png")}, QDir::Files))
            QFile::copy(iconos.filePath(icono), carpeta.filePath(QStringLiteral("img_menu/") + icono));
        descripcion = carpeta.filePath(QStringLiteral("piso.bin"));
        comprobar(correr(true, {{"KV_BENCH_DESCRIBIR", descripcion}}) >= 0 && QFile::exists(descripcion),
                  "the program's start-up did not describe its window");
        guardada = carpeta.filePath(QStringLiteral("guardada.db"));
        paraPiso = carpeta.filePath(QStringLiteral("piso.db"));
        comprobar(QFile::copy(base, guardada), "cannot keep the database");
    }

    // Runs a program to its end: true when it ended well.
    static bool esperar(const std::string& programa, std::vector<std::string> argumentos) {
        argumentos.insert(argumentos.begin(), programa);
        std::vector<char*> argv;
        for (std::string& a : argumentos) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
        int estado = 0;
        waitpid(pid, &estado, 0);
        return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    }

    static void reponer(const QString& desde, const QString& hacia) {
        QFile::remove(hacia);
        QFile::remove(hacia + QStringLiteral("-wal"));
        QFile::remove(hacia + QStringLiteral("-shm"));
        comprobar(QFile::copy(desde, hacia), "cannot copy the database");
        QFile::setPermissions(hacia, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Starts the program (or the floor) and waits for it: nanoseconds from the start to its first
    // painting as it wrote them, -1 when it wrote none.
    qint64 correr(bool programa, std::vector<std::pair<std::string, QString>> entorno = {}) {
        const QString marca = carpeta.filePath(QStringLiteral("pintado"));
        QFile::remove(marca);
        if (programa && !guardada.isEmpty()) reponer(guardada, base);
        if (!programa) reponer(guardada, paraPiso);
        if (entorno.empty()) entorno.push_back({"KV_BENCH_PINTADO", marca});
        entorno.push_back({"KV000MN_DIR", carpeta.path()});
        entorno.push_back({"QT_QPA_PLATFORM", QStringLiteral("offscreen")});
        entorno.push_back({"LD_PRELOAD", binario("libkv_primer_pintado.so")});

        std::vector<std::string> textos;
        for (char** e = environ; *e; ++e) {
            const std::string v(*e);
            bool reemplazada = false;
            for (const auto& [k, _] : entorno) reemplazada |= v.rfind(k + "=", 0) == 0;
            if (!reemplazada) textos.push_back(v);
        }
        for (const auto& [k, v] : entorno) textos.push_back(k + "=" + v.toStdString());
        std::vector<std::string> argumentos;
        if (const char* prefijo = std::getenv("KV_BENCH_PREFIJO"))
            for (const QString& p : QString::fromLocal8Bit(prefijo).split(u' ', Qt::SkipEmptyParts))
                argumentos.push_back(p.toStdString());
        if (programa) {
            argumentos.push_back(binario("KVCONFIG").toStdString());
            argumentos.push_back(kParametros);
        } else {
            argumentos.push_back(binario("piso_arranque").toStdString());
            argumentos.push_back(descripcion.toStdString());
            argumentos.push_back(paraPiso.toStdString());
        }
        std::vector<char*> argv, envp;
        for (std::string& a : argumentos) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& t : textos) envp.push_back(t.data());
        envp.push_back(nullptr);

        pid_t pid = 0;
        const qint64 inicio = ahoraNs();
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
        int estado = 0;
        rusage uso{};
        wait4(pid, &estado, 0, &uso);
        auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        cpuMs = ms(uso.ru_utime) + ms(uso.ru_stime);
        fallosDePagina = double(uso.ru_minflt + uso.ru_majflt);
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return -1;
        QFile f(marca);
        if (!f.open(QIODevice::ReadOnly)) return entorno.front().first == "KV_BENCH_DESCRIBIR" ? 0 : -1;
        return f.readAll().toLongLong() - inicio;
    }
};

Instalacion& instalacion() {
    static Instalacion i;
    return i;
}

void arranque(benchmark::State& state, bool programa) {
    for (auto _ : state) {
        const qint64 ns = instalacion().correr(programa);
        comprobar(ns > 0,
                  programa ? "the program did not paint its window" : "the floor did not paint its window");
        state.SetIterationTime(double(ns) / 1e9);
        state.counters["cpu_ms"] = instalacion().cpuMs;
        state.counters["fallos_pagina"] = instalacion().fallosDePagina;
    }
}

void BM_ArranqueProceso(benchmark::State& state) { arranque(state, true); }
void BM_ArranqueProcesoPiso(benchmark::State& state) { arranque(state, false); }

void configurar(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(kRepeticiones)
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
}

BENCHMARK(BM_ArranqueProceso)->Apply(configurar);
BENCHMARK(BM_ArranqueProcesoPiso)->Apply(configurar);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Set up, and each side started twice, before anything is timed: the files are in the page cache.
    for (int i = 0; i < 2; ++i) {
        comprobar(instalacion().correr(true) > 0, "the program did not paint its window");
        comprobar(instalacion().correr(false) > 0, "the floor did not paint its window");
    }
    return bench::runBenchmarks(argc, argv, {{"BM_ArranqueProceso", "BM_ArranqueProcesoPiso", 1.2, false}});
}
