// The navigation bar: one frame of a bar with its 19 default items all shown, that is a relayout (every
// item placed, painted and its caption fitted) followed by a repaint into an image.
//
//   build/bin/bench_navbar
//
// BM_Base is the baseline: the least any repaint must do, filling 19 cells and drawing 19 captions
// with QPainter into the same image. BM_RelayoutYRepintado is the bar's frame (a colour style applied,
// which lays the bar out again, then the bar rendered); BM_RelayoutYRepintadoConIconos the same with a
// 32 x 32 PNG icon for every item, read and decoded again on every layout as the bar does.
// Target: the bar's frame under 1 ms (median).

#include "controls/navbar/Twips.h"
#include "controls/navbar/UtilQin.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRepeticiones = 15;

// A horizontal bar of the 19 default items, every one visible, in a program folder of its own.
struct Banco {
    QTemporaryDir carpeta;
    std::unique_ptr<kv::UtilQin> barra;
    QImage imagen{1300, 70, QImage::Format_RGB32};

    explicit Banco(bool iconos) {
        qputenv("KV000MN_DIR", carpeta.path().toLocal8Bit());
        if (iconos) {
            QDir(carpeta.path()).mkpath(QStringLiteral("img_menu"));
            QImage icono(32, 32, QImage::Format_ARGB32);
            icono.fill(QColor(30, 120, 200));
            for (const auto& fila : kv::barra::kItemsPorDefecto)
                icono.save(carpeta.filePath(QStringLiteral("img_menu/%1.png").arg(QLatin1String(fila.clave))),
                           "PNG");
        }
        barra = std::make_unique<kv::UtilQin>();
        barra->resize(imagen.size());
        barra->InitProperties();
        if (iconos) barra->RefreshIcons();
        for (const auto& fila : kv::barra::kItemsPorDefecto)
            barra->SetItemVisible(QLatin1String(fila.clave), true);
    }
};

void BM_Base(benchmark::State& state) {
    QImage imagen(1300, 70, QImage::Format_RGB32);
    const QFont fuente(QStringLiteral("Segoe UI"), 10);
    int estilo = 0;
    for (auto _ : state) {
        QPainter p(&imagen);
        p.fillRect(imagen.rect(), QColor(42, 42, 42));
        p.setFont(fuente);
        p.setPen(Qt::white);
        for (int i = 0; i < 19; ++i) {
            const QRect celda(8 + i * 64, 0, 56, 35);
            p.fillRect(celda, QColor(96 + estilo, 138, 204));
            p.drawText(celda, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap,
                       QLatin1String(kv::barra::kItemsPorDefecto[size_t(i)].titulo));
        }
        estilo = (estilo + 1) % 5;
        benchmark::DoNotOptimize(imagen.constBits());
    }
}

void cuadro(benchmark::State& state, bool iconos) {
    Banco banco(iconos);
    int estilo = 1;
    for (auto _ : state) {
        banco.barra->ApplyColorStyle(estilo);
        banco.barra->render(&banco.imagen);
        estilo = estilo % 5 + 1;
        benchmark::DoNotOptimize(banco.imagen.constBits());
    }
    state.counters["items"] = double(banco.barra->estado().CountVisibleItems());
}

void BM_RelayoutYRepintado(benchmark::State& state) { cuadro(state, false); }
void BM_RelayoutYRepintadoConIconos(benchmark::State& state) { cuadro(state, true); }

void configurar(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(kRepeticiones)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Base)->Apply(configurar);
BENCHMARK(BM_RelayoutYRepintado)->Apply(configurar);
BENCHMARK(BM_RelayoutYRepintadoConIconos)->Apply(configurar);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kv::barra::FijarTwipsPorPixel(15);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
