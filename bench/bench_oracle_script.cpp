// Cost of the Oracle script runner on a long script: 16,000 INSERT statements with quoted texts and
// dates, cut into statements and translated one by one (the target only counts them).
// BM_Baseline_SqliteTranslation translates the same text for the file database, the work any runner must
// at least do. Target: the runner within 1.5 times the translator (medians, repetitions interleaved).

#include "BenchSupport.h"
#include "data/OracleDialect.h"
#include "platform/ado/SqliteDialect.h"

#include <benchmark/benchmark.h>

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

void BM_Baseline_SqliteTranslation(benchmark::State& state) {
    const QString text = script(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(ado::sqlite_dialect::translateBatch(text));
}

BENCHMARK(BM_OracleScriptRunner)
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
                                {{"BM_OracleScriptRunner", "BM_Baseline_SqliteTranslation", 1.5}});
}
