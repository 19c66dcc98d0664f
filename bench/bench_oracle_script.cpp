// Cost of the Oracle script runner on a long script: 16,000 INSERT statements with quoted texts and
// dates, cut into statements and translated one by one (the target only counts them).
// BM_Baseline_SqliteTranslation translates the same text for the file database, the work any runner must
// at least do. Target: the runner within 1.5 times the translator (medians, repetitions interleaved).
// BM_OracleScriptRunner_Schema runs it as the program does on an Oracle connection, where the date rule
// asks the schema (read once per table and kept, as for a connection) what each date's column holds.

#include "BenchSupport.h"
#include "data/OracleDialect.h"
#include "platform/ado/SqliteDialect.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

QString script(int statements) {
    QString s = QStringLiteral("SET NOCOUNT ON\r\nBEGIN TRANSACTION\r\n");
    for (int i = 0; i < statements; ++i)
        s += QStringLiteral(
                 "INSERT INTO MV_ASIENTOS (NUMERO, FECHA, DETALLE) VALUES (%1, '31/12/2024', "
                 "'Pago ''%1'' DELETE parcial')\r\n")
                 .arg(i);
    return s + QStringLiteral("COMMIT TRANSACTION\r\n");
}

class CountingTarget : public kv::oracle::ScriptTarget {
public:
    void beginTrans() override {}
    void commitTrans() override {}
    void rollbackTrans() override {}
    long execute(const QString&) override { return 1; }
    ado::Errors& errors() override { return errors_; }

private:
    ado::Errors errors_;
};

void BM_OracleScriptRunner(benchmark::State& state) {
    const QString text = script(int(state.range(0)));
    for (auto _ : state) {
        QString s = text;
        long affected = 0;
        CountingTarget target;
        kv::oracle::runScript(s, affected, target);
        benchmark::DoNotOptimize(affected);
    }
}

// A file database with the suite's schema, whose columns the schema variant reads.
struct SchemaDb {
    QTemporaryDir folder;
    ado::Connection cn;

    SchemaDb() {
        const QString path = folder.filePath(QStringLiteral("schema.db"));
        const QString error =
            ado::createFileDatabase(path, {bench::sourceDir() + QStringLiteral("/db/schema.sql")});
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        cn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database=%1;").arg(path));
    }
};

void BM_OracleScriptRunner_Schema(benchmark::State& state) {
    const QString text = script(int(state.range(0)));
    static SchemaDb db;
    kv::oracle::SchemaColumnKinds schema(db.cn);
    const kv::oracle::ColumnKinds kinds = [&schema](const QString& table, const QString& column) {
        return schema(table, column);
    };
    for (auto _ : state) {
        QString s = text;
        long affected = 0;
        CountingTarget target;
        kv::oracle::runScript(s, affected, target, kinds);
        benchmark::DoNotOptimize(affected);
    }
}

void BM_Baseline_SqliteTranslation(benchmark::State& state) {
    const QString text = script(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ado::sqlite_dialect::translateBatch(text));
}

BENCHMARK(BM_OracleScriptRunner)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OracleScriptRunner_Schema)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Baseline_SqliteTranslation)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv,
                                {{"BM_OracleScriptRunner", "BM_Baseline_SqliteTranslation", 1.5},
                                 {"BM_OracleScriptRunner_Schema", "BM_Baseline_SqliteTranslation", 1.5}});
}
