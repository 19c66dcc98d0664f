// The code lookup box on a 100,000-row article table of the file database: from a key press in the box
// to the list filled with the matches. The baseline is the same search statement run and read on a bare
// connection, so the figure shows what the box adds to the database's own work.
//
//   build/bin/bench_lookup --benchmark_repetitions=15 --benchmark_report_aggregates_only=true

#include "BenchSupport.h"

#include "controls/lookup/BusquedaCodigo.h"
#include "controls/lookup/SentenciasBusqueda.h"
#include "platform/ado/Ado.h"
#include "platform/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kArticulos = 100000;

// The articles: eight kinds, four materials and sizes, every fiftieth suspended.
const char* const kArticulosSql = R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, Presentacion, SUSPENDIDO)
SELECT printf('%07d', i),
       CASE i % 8 WHEN 0 THEN 'TORNILLO' WHEN 1 THEN 'TUERCA' WHEN 2 THEN 'ARANDELA' WHEN 3 THEN 'BULON'
                  WHEN 4 THEN 'CLAVO' WHEN 5 THEN 'REMACHE' WHEN 6 THEN 'ESPARRAGO' ELSE 'PERNO' END
       || ' ' || (i % 97 + 3) || 'MM ' ||
       CASE (i / 8) % 4 WHEN 0 THEN 'ACERO' WHEN 1 THEN 'BRONCE' WHEN 2 THEN 'ZINCADO' ELSE 'INOXIDABLE' END
       || ' LOTE ' || i,
       'UNIDAD', CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END
FROM n;
)";

struct Base {
    QTemporaryDir carpeta;
    QString ruta;
    QString cadena;

    Base() {
        const QString fuentes = bench::sourceDir();
        const QString articulos = carpeta.filePath(QStringLiteral("articulos.sql"));
        QFile f(articulos);
        if (!f.open(QIODevice::WriteOnly)) std::abort();
        f.write(QString::fromLatin1(kArticulosSql)
                    .replace(QStringLiteral("%1"), QString::number(kArticulos))
                    .toUtf8());
        f.close();
        ruta = carpeta.filePath(QStringLiteral("articulos.db"));
        const QString error =
            ado::createFileDatabase(ruta, {fuentes + QStringLiteral("/db/schema.sql"), articulos});
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        cadena = QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database=%1;").arg(ruta);
    }
};

Base& base() {
    static Base b;
    return b;
}

// Types the last character of the search into a box that holds the rest, as the operator's key press.
void teclear(QLineEdit* caja, const QString& previo, QChar tecla) {
    {
        const QSignalBlocker quieto(caja);
        caja->setText(previo);
    }
    QKeyEvent pulsa(QEvent::KeyPress, 0, Qt::NoModifier, QString(tecla));
    QKeyEvent suelta(QEvent::KeyRelease, 0, Qt::NoModifier, QString(tecla));
    QApplication::sendEvent(caja, &pulsa);
    QApplication::sendEvent(caja, &suelta);
}

void buscarConLaCaja(benchmark::State& state, const QString& previo, QChar tecla) {
    ui::ScriptedInteraction guion;
    ui::ScopedInteraction instalado(guion);
    kv::BusquedaCodigo caja;
    caja.setGConnString(base().cadena);
    if (!caja.BusquedaDisponible(QStringLiteral("V_MA_ARTICULOS"))) state.SkipWithError("tabla rechazada");
    auto* texto = caja.findChild<QLineEdit*>(QStringLiteral("TxtBusqueda"));
    auto* lista = caja.findChild<QListWidget*>(QStringLiteral("LstBusqueda"));
    int filas = 0;
    for (auto _ : state) {
        teclear(texto, previo, tecla);
        filas = lista->count();
        benchmark::DoNotOptimize(filas);
    }
    state.counters["filas"] = filas;
}

void buscarSinCaja(benchmark::State& state, const QString& buscado) {
    ado::Connection cn;
    cn.open(base().cadena);
    kv::busqueda::PedidoBusqueda pedido;
    pedido.tabla = QStringLiteral("V_MA_ARTICULOS");
    pedido.campoDescripcion = QStringLiteral("DESCRIPCION");
    pedido.campoCodigo = QStringLiteral("IDARTICULO");
    pedido.condicionExtra = QStringLiteral("and SUSPENDIDO = 0");
    pedido.buscar = buscado;
    const QString sql = kv::busqueda::sentenciaBusqueda(pedido);
    int filas = 0;
    for (auto _ : state) {
        ado::RecordsetPtr rs = cn.execute(sql);
        filas = 0;
        for (; !rs->eof(); rs->moveNext()) {
            benchmark::DoNotOptimize(rs->fields(pedido.campoDescripcion).value());
            benchmark::DoNotOptimize(rs->fields(pedido.campoCodigo).value());
            ++filas;
        }
    }
    state.counters["filas"] = filas;
}

// A word and part of another: thousands of matches, the first hundred by description.
void BM_Caja_TornilloAcero(benchmark::State& state) {
    buscarConLaCaja(state, QStringLiteral("tornillo ac"), u'e');
}
void BM_Base_TornilloAcero(benchmark::State& state) { buscarSinCaja(state, QStringLiteral("tornillo ace")); }
// A lot number: a handful of matches.
void BM_Caja_Lote(benchmark::State& state) { buscarConLaCaja(state, QStringLiteral("lote 9999"), u'7'); }
void BM_Base_Lote(benchmark::State& state) { buscarSinCaja(state, QStringLiteral("lote 99997")); }
// Nothing matches: the whole table is read.
void BM_Caja_SinCoincidencias(benchmark::State& state) {
    buscarConLaCaja(state, QStringLiteral("zzz"), u'z');
}
void BM_Base_SinCoincidencias(benchmark::State& state) { buscarSinCaja(state, QStringLiteral("zzzz")); }

BENCHMARK(BM_Base_TornilloAcero)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Caja_TornilloAcero)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base_Lote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Caja_Lote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base_SinCoincidencias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Caja_SinCoincidencias)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
