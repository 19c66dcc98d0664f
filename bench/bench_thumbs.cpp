// Cost of the image repository's five miniatures of a large photograph.
//
// BM_Miniaturas makes the five miniatures of a 4000 x 3000 JPEG (the boxes of "thumbs0" to "thumbs4")
// and writes them as BMP files, as storing a picture does after its copy. BM_GrabarImagenYMiniaturas
// is the whole store (copy included), for reference. The baselines have ImageMagick's convert make the
// same five resizes from the same file and write the same five BMP files in one process: once as a
// user would write the command, once with the JPEG decoder told the size needed (the reduced decode the
// program uses too). The ratio of BM_Miniaturas to a baseline is the figure to watch. The baselines
// need Debian's imagemagick (scripts/bench installs it) and are skipped without it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "images/RepositorioImagenes.h"
#include "platform/core/AtomicFile.h"

namespace {

// Debian's own convert, by its full path: a command of the same name earlier in PATH may be anything.
const QString kConvert = QStringLiteral("/usr/bin/convert");

struct Banco {
    QTemporaryDir dir;
    QString foto;
    std::array<QSize, 5> medidas;

    Banco() {
        // A photograph-like picture: smooth gradients, shapes and grain, so the JPEG has real detail.
        QImage imagen(4000, 3000, QImage::Format_RGB32);
        QPainter p(&imagen);
        QLinearGradient degradado(0, 0, 4000, 3000);
        degradado.setColorAt(0, QColor(30, 60, 120));
        degradado.setColorAt(0.5, QColor(200, 160, 90));
        degradado.setColorAt(1, QColor(20, 110, 40));
        p.fillRect(imagen.rect(), degradado);
        QRandomGenerator azar(7);
        for (int i = 0; i < 400; ++i) {
            p.setBrush(QColor::fromRgb(azar.generate()));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPoint(azar.bounded(4000), azar.bounded(3000)), azar.bounded(20, 300),
                          azar.bounded(20, 300));
        }
        p.end();
        for (int y = 0; y < imagen.height(); y += 3) {
            auto* fila = reinterpret_cast<QRgb*>(imagen.scanLine(y));
            for (int x = 0; x < imagen.width(); x += 3) fila[x] ^= azar.bounded(0x1f) * 0x010101;
        }
        foto = dir.filePath(QStringLiteral("foto.jpg"));
        imagen.save(foto, "JPG", 90);
        for (size_t k = 0; k < medidas.size(); ++k)
            medidas[k] = images::MedidaMiniatura(imagen.size(), images::kCajasMiniaturas[k]);
        QDir(dir.path()).mkpath(QStringLiteral("rep/thumbs0"));
    }
    QString miniatura(size_t k) const { return dir.filePath(QStringLiteral("min%1.bmp").arg(k)); }
};

Banco& banco() {
    static Banco b;
    return b;
}

bool hayImageMagick() {
    if (!QFile::exists(kConvert)) return false;
    QProcess p;
    p.start(kConvert, {QStringLiteral("-version")});
    return p.waitForFinished(10000) && p.readAllStandardOutput().contains("ImageMagick");
}

void BM_Miniaturas(benchmark::State& state) {
    const Banco& b = banco();
    for (auto _ : state) {
        const std::array<QImage, 5> miniaturas = images::Miniaturas(b.foto);
        for (size_t k = 0; k < miniaturas.size(); ++k)
            core::writeFileAtomically(b.miniatura(k), images::BytesBmp(miniaturas[k]));
    }
}
BENCHMARK(BM_Miniaturas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GrabarImagenYMiniaturas(benchmark::State& state) {
    Banco& b = banco();
    const QByteArray anterior = qgetenv("KV000MN_DIR");
    qputenv("KV000MN_DIR", b.dir.path().toLocal8Bit());
    for (auto _ : state) {
        QString carpeta = QStringLiteral("rep");
        QString grabado;
        if (!images::GrabarImagenYMiniaturas(carpeta, b.foto, QStringLiteral("foto2"), 0, grabado))
            state.SkipWithError("the picture was not stored");
    }
    qputenv("KV000MN_DIR", anterior);
}
BENCHMARK(BM_GrabarImagenYMiniaturas)->Unit(benchmark::kMillisecond)->UseRealTime();

void convertir(benchmark::State& state, bool decodificacionReducida) {
    if (!hayImageMagick()) {
        state.SkipWithError("ImageMagick's convert is not installed (scripts/bench installs it)");
        return;
    }
    const Banco& b = banco();
    QStringList argumentos;
    if (decodificacionReducida) {
        const QSize mayor = b.medidas.back() * 2;
        argumentos << QStringLiteral("-define")
                   << QStringLiteral("jpeg:size=%1x%2").arg(mayor.width()).arg(mayor.height());
    }
    argumentos << b.foto;
    for (size_t k = 0; k < b.medidas.size(); ++k) {
        argumentos << QStringLiteral("(") << QStringLiteral("+clone") << QStringLiteral("-resize")
                   << QStringLiteral("%1x%2!").arg(b.medidas[k].width()).arg(b.medidas[k].height())
                   << QStringLiteral("-write") << QStringLiteral("BMP3:") + b.miniatura(k)
                   << QStringLiteral("+delete") << QStringLiteral(")");
    }
    argumentos << QStringLiteral("null:");
    for (auto _ : state) {
        QProcess p;
        p.start(kConvert, argumentos);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            state.SkipWithError("convert failed");
            return;
        }
    }
}

void BM_Baseline_ConvertImageMagick(benchmark::State& state) { convertir(state, false); }
BENCHMARK(BM_Baseline_ConvertImageMagick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Baseline_ConvertImageMagickDecodificacionReducida(benchmark::State& state) { convertir(state, true); }
BENCHMARK(BM_Baseline_ConvertImageMagickDecodificacionReducida)->Unit(benchmark::kMillisecond)->UseRealTime();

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
