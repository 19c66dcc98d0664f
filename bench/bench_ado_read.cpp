// Reading settings rows: raw sqlite3 against ado::Recordset (open, walk, read every field), at 10,000,
// 100,000, 300,000 and 1,000,000 rows, measured in the same run ("s_por_fila" gives the cost of a row).
// Two floors: rawBytes steps every row and takes every column's value as SQLite holds it (the bytes of
// a text, not decoded), rawSqlite also decodes every text to a QString, as a hand-written reader would.
// Targets: the recordset at most 1.3 times rawBytes at every size (and so at most that against rawSqlite);
// the first read of 1,000,000 rows in a fresh process (BM_PrimeraLectura: each repetition runs this
// program again, which times its one read, the connection already open) at most 1.5 times raw bytes'
// first read.
//
//   scripts/bench ado_read      (or build/bin/bench_ado_read)

#include "platform/ado/Ado.h"
#include "platform/ado/SqliteFunctions.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000000;
constexpr int kSizes[] = {10000, 100000, 300000, 1000000};

constexpr int kColumns = 8;
// The rows of each size are a table of their own (TA_CONFIGURACION_<rows>): both sides run the same plain
// statement.
QByteArray selectOf(long rows) {
    return "SELECT GRUPO, CLAVE, VALOR, VALORAUX, DESCRIPCION, PoliticaNegocio, fechahora_grabacion, "
           "FechaHora_Modificacion FROM TA_CONFIGURACION_" +
           QByteArray::number(qlonglong(rows));
}

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bench_ado_read: %s\n", what);
        std::exit(1);
    }
}

// The database a fresh process of this program reads (--base=PATH), built by the one that started it;
// given to a whole run, it is built there if missing and reused by the next run (a profiler then sees
// only the reads).
QString gGivenPath;

// The settings-like table, built once per run in a temporary folder. Its rows: GRUPO "DATOS" in nine rows
// of ten, else one of 37 groups; CLAVE different in every row; VALOR "SI" in one row of four, else a
// number of its own; VALORAUX null in two rows of three, else "AUX"; DESCRIPCION different in every row,
// with accented letters; PoliticaNegocio 0 or 1; the creation date in every row, the change date in every
// other. Real settings repeat more than that (the demo database's descriptions are "." in 52 rows of 84,
// its values SI, NO, 1, 2 or empty in one of three).
const QString& databasePath() {
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty()) return path;
    if (!gGivenPath.isEmpty() && QFile::exists(gGivenPath)) return path = gGivenPath;
    path = gGivenPath.isEmpty() ? dir.filePath(QStringLiteral("bench.db")) : gGivenPath;
    const QString schema = dir.filePath(QStringLiteral("schema.sql"));
    QFile f(schema);
    check(f.open(QIODevice::WriteOnly), "cannot write the schema");
    for (const int size : kSizes)
        f.write("CREATE TABLE TA_CONFIGURACION_" + QByteArray::number(size) +
                " (GRUPO VARCHAR(50) COLLATE CI_AS NOT NULL, "
                "CLAVE VARCHAR(100) COLLATE CI_AS NOT NULL, VALOR TEXT COLLATE CI_AS, VALORAUX TEXT COLLATE "
                "CI_AS, "
                "DESCRIPCION VARCHAR(50) COLLATE CI_AS, PoliticaNegocio BIT DEFAULT 0, fechahora_grabacion "
                "DATETIME, FechaHora_Modificacion DATETIME);\n");
    f.close();
    check(ado::createFileDatabase(path, {schema}).isEmpty(), "cannot create the database");

    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK, "cannot open the database");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO TA_CONFIGURACION_1000000 VALUES (?, ?, ?, ?, ?, ?, ?, ?)", -1,
                       &insert, nullptr);
    for (int i = 0; i < kRows; ++i) {
        const QByteArray grupo = i % 10 ? QByteArrayLiteral("DATOS") : "GRUPO" + QByteArray::number(i % 37);
        const QByteArray clave = "CLAVE_DE_CONFIGURACION_" + QByteArray::number(i);
        const QByteArray valor = i % 4 ? QByteArray::number(i * 7) : QByteArrayLiteral("SI");
        const QByteArray descripcion = QStringLiteral("Descripción de la opción %1").arg(i).toUtf8();
        const QByteArray alta = QStringLiteral("2024-%1-%2 %3:%4:05")
                                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                    .arg(i % 24, 2, 10, QLatin1Char('0'))
                                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                                    .toLatin1();
        sqlite3_bind_text(insert, 1, grupo.constData(), int(grupo.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, clave.constData(), int(clave.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, valor.constData(), int(valor.size()), SQLITE_TRANSIENT);
        if (i % 3)
            sqlite3_bind_null(insert, 4);
        else
            sqlite3_bind_text(insert, 4, "AUX", 3, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, descripcion.constData(), int(descripcion.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 6, i % 5 == 0 ? 1 : 0);
        sqlite3_bind_text(insert, 7, alta.constData(), int(alta.size()), SQLITE_TRANSIENT);
        if (i % 2)
            sqlite3_bind_null(insert, 8);
        else
            sqlite3_bind_text(insert, 8, alta.constData(), int(alta.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(insert) == SQLITE_DONE, "cannot insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    for (const int size : kSizes) {
        if (size == kRows) continue;
        const QByteArray copy =
            "INSERT INTO TA_CONFIGURACION_" + QByteArray::number(size) +
            " SELECT * FROM TA_CONFIGURACION_1000000 WHERE rowid <= " + QByteArray::number(size);
        check(sqlite3_exec(db, copy.constData(), nullptr, nullptr, nullptr) == SQLITE_OK, "cannot copy rows");
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// The time of one row, in seconds.
void perRow(benchmark::State& state, long rows) {
    state.counters["s_por_fila"] = benchmark::Counter(
        double(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

sqlite3* openRaw() {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(databasePath()).constData(), &db, SQLITE_OPEN_READWRITE,
                          nullptr) == SQLITE_OK,
          "cannot open the database");
    ado::sqlite_dialect::registerExtensions(db);
    return db;
}

// One read of the floors: every row stepped, every column's value taken; with `decode` each text made a
// QString, as a hand-written reader does, without it the text's bytes as SQLite holds them.
long readRaw(sqlite3* db, const QByteArray& select, bool decode) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, select.constData(), -1, &stmt, nullptr);
    long rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < kColumns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL: break;
                case SQLITE_INTEGER: {
                    const sqlite3_int64 value = sqlite3_column_int64(stmt, c);
                    benchmark::DoNotOptimize(value);
                    break;
                }
                default: {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    const int bytes = sqlite3_column_bytes(stmt, c);
                    if (decode) {
                        QString value = QString::fromUtf8(text, bytes);
                        benchmark::DoNotOptimize(value);
                    } else {
                        benchmark::DoNotOptimize(text);
                        benchmark::DoNotOptimize(bytes);
                    }
                }
            }
        }
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

void rawFloor(benchmark::State& state, bool decode) {
    sqlite3* db = openRaw();
    const long expected = long(state.range(0));
    const QByteArray select = selectOf(expected);
    for (auto _ : state) check(readRaw(db, select, decode) == expected, "wrong row count");
    perRow(state, expected);
    sqlite3_close(db);
}

// The floor with every text decoded, as the program's values are.
void rawSqlite(benchmark::State& state) { rawFloor(state, true); }
// The floor reading bytes.
void rawBytes(benchmark::State& state) { rawFloor(state, false); }

QString connectionString() {
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=u;Pwd=p;").arg(databasePath());
}

// One read through the recordset, every field read as the program reads it.
long readAdo(ado::Connection& cn, const QString& sql) {
    static const QString clave = QStringLiteral("clave");
    ado::Recordset rs;
    rs.open(sql, cn);
    long rows = 0;
    while (!rs.eof()) {
        for (int c = 0; c < kColumns; ++c) {
            QVariant value = rs.fields(c).value();
            benchmark::DoNotOptimize(value);
        }
        QString byName = rs.fields(clave).toString();
        benchmark::DoNotOptimize(byName);
        rs.moveNext();
        ++rows;
    }
    rs.close();
    return rows;
}

void adoRecordset(benchmark::State& state) {
    ado::Connection cn;
    cn.open(connectionString());
    const long expected = long(state.range(0));
    const QString sql = QString::fromLatin1(selectOf(expected));
    for (auto _ : state) check(readAdo(cn, sql) == expected, "wrong row count");
    perRow(state, expected);
}

// In a fresh process (this program run with --primera=SIDE): the connection opened, then one read of the
// 1,000,000 rows timed; writes its nanoseconds and the page faults it took.
int firstRead(const QByteArray& side) {
    const long expected = kRows;
    auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    QElapsedTimer clock;
    long rows = 0;
    long before = 0;
    qint64 ns = 0;
    if (side == "ado") {
        ado::Connection cn;
        cn.open(connectionString());
        const QString sql = QString::fromLatin1(selectOf(expected));
        before = faults();
        clock.start();
        rows = readAdo(cn, sql);
        ns = clock.nsecsElapsed();
    } else {
        sqlite3* db = openRaw();
        const QByteArray select = selectOf(expected);
        before = faults();
        clock.start();
        rows = readRaw(db, select, side == "decoded");
        ns = clock.nsecsElapsed();
        sqlite3_close(db);
    }
    check(rows == expected, "wrong row count");
    std::printf("%lld %ld\n", static_cast<long long>(ns), faults() - before);
    std::fflush(stdout);
    return 0;
}

// The first read of a fresh process: ado (the recordset), bytes or decoded (the floors).
void BM_PrimeraLectura(benchmark::State& state, const char* side) {
    const QStringList arguments{QStringLiteral("--primera=") + QLatin1String(side),
                                QStringLiteral("--base=") + databasePath()};
    for (auto _ : state) {
        QProcess process;
        process.start(QCoreApplication::applicationFilePath(), arguments);
        check(process.waitForFinished(300000) && process.exitCode() == 0, "the fresh process failed");
        const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
        check(figures.size() == 2, "the fresh process wrote no figures");
        state.SetIterationTime(double(figures[0].toLongLong()) / 1e9);
        state.counters["fallos_de_pagina"] = figures[1].toDouble();
    }
    perRow(state, kRows);
}

} // namespace

void sizes(benchmark::internal::Benchmark* b) {
    for (const int size : kSizes) b->Arg(size);
    b->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK(rawBytes)->Apply(sizes);
BENCHMARK(rawSqlite)->Apply(sizes);
BENCHMARK(adoRecordset)->Apply(sizes);
BENCHMARK_CAPTURE(BM_PrimeraLectura, ado, "ado")
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrimeraLectura, bytes, "bytes")
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PrimeraLectura, decoded, "decoded")
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--base=")) gGivenPath = QString::fromLocal8Bit(arg.mid(7));
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--primera=")) return firstRead(arg.mid(10));
    }
    // The benchmark library refuses flags it does not know.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i)
        if (!QByteArray(argv[i]).startsWith("--base=")) rest.push_back(argv[i]);
    std::vector<bench::Ratio> ratios;
    for (const int size : kSizes) {
        const std::string arg = "/" + std::to_string(size);
        ratios.push_back({"adoRecordset" + arg, "rawBytes" + arg, 1.3});
        ratios.push_back({"adoRecordset" + arg, "rawSqlite" + arg, 0});
    }
    ratios.push_back({"BM_PrimeraLectura/ado", "BM_PrimeraLectura/bytes", 1.5, false});
    ratios.push_back({"BM_PrimeraLectura/ado", "BM_PrimeraLectura/decoded", 0, false});
    return bench::runBenchmarks(int(rest.size()), rest.data(), ratios);
}
