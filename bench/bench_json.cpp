// Cost of the JSON reader on a large devices reply of the payment-terminal service.
//
// BM_ParseJson reads a reply of about 5 MB (devices with their fields, the shape the service sends) with
// the program's reader. BM_Baseline_Nlohmann parses the same text with nlohmann-json, a widely used
// reader, when its header is installed (scripts/bench installs it); the ratio of the two times is the
// figure to watch. BM_Baseline_Utf16 only converts the UTF-8 reply to the reader's UTF-16 text, the
// step that comes before any reading in the program.

#include "online/Json.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <string>

#if __has_include(<nlohmann/json.hpp>)
#include <nlohmann/json.hpp>
#define KV_CON_NLOHMANN 1
#endif

namespace {

// About 5 MB of devices, each as the service writes it.
const std::string& respuesta() {
    static const std::string texto = [] {
        std::string t = "{\"devices\":[";
        for (int i = 0; t.size() < 5 * 1024 * 1024; ++i) {
            if (i) t += ',';
            const std::string n = std::to_string(i);
            t += "{\"id\":\"PAX_A910__SMARTPOS" + n + "\",\"pos_id\":" + n + ",\"store_id\":\"" +
                 std::to_string(i % 97) + "\",\"external_pos_id\":\"CAJA" + std::to_string(i % 13) +
                 "\",\"operating_mode\":\"" + (i % 3 ? "PDV" : "STANDALONE") +
                 "\",\"battery\":0.87,\"enabled\":true,\"note\":null,"
                 "\"label\":\"Terminal de mostrador \\u00f1 \\\"principal\\\"\"}";
        }
        t += "],\"paging\":{\"total\":1,\"offset\":0,\"limit\":50}}";
        return t;
    }();
    return texto;
}

void BM_ParseJson(benchmark::State& state) {
    const QString texto = QString::fromStdString(respuesta());
    for (auto _ : state) {
        kv::ValorJson v = kv::ParseJson(texto);
        benchmark::DoNotOptimize(v);
        if (!kv::LastParseError().isEmpty()) state.SkipWithError("the reply did not read cleanly");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(respuesta().size()));
}
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);

void BM_Baseline_Utf16(benchmark::State& state) {
    for (auto _ : state) {
        QString texto = QString::fromStdString(respuesta());
        benchmark::DoNotOptimize(texto);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(respuesta().size()));
}
BENCHMARK(BM_Baseline_Utf16)->Unit(benchmark::kMillisecond);

#ifdef KV_CON_NLOHMANN
void BM_Baseline_Nlohmann(benchmark::State& state) {
    const std::string& texto = respuesta();
    for (auto _ : state) {
        nlohmann::json v = nlohmann::json::parse(texto);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(respuesta().size()));
}
BENCHMARK(BM_Baseline_Nlohmann)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
