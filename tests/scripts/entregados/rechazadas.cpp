// Files opened by their names, each shape the check must refuse (the marked lines).
// clang-format off
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSaveFile>
#include <QSettings>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <fcntl.h>

using Archivo = QFile;
using Lector = QImageReader;

QByteArray rechazadas(const QString& ruta, const char* nombre, const std::string& texto) {
    QFile a(ruta); // refused: opens
    Archivo b(     // refused: opens
        ruta);
    Lector c(ruta); // refused: opens
    auto d = std::make_unique<QFile>(ruta); // refused: opens
    auto* e = new QImageReader(ruta);       // refused: opens
    QImage f(ruta);                         // refused: opens
    QPixmap g(ruta);                        // refused: opens
    QIcon h(ruta);                          // refused: opens
    QSettings i(ruta, QSettings::IniFormat); // refused: opens
    std::ifstream j(texto);                 // refused: opens
    QFile k;
    k.setFileName(ruta); // refused: opens
    QFile::copy(ruta, ruta + QStringLiteral(".copia")); // refused: opens
    QImage l;
    l.load(ruta); // refused: opens
    QPixmap m;
    m.load(ruta); // refused: opens
    std::FILE* n = std::fopen(nombre, "rb"); // refused: opens
    const int o = ::open(nombre, O_RDONLY);  // refused: opens
    QSaveFile p(ruta);                       // refused: opens
    l.save(ruta);                            // refused: opens
    delete e;
    if (n) std::fclose(n);
    (void)o;
    return a.readAll() + b.readAll() + d->readAll() + c.read().text().toUtf8() + i.fileName().toUtf8() +
           QByteArray::number(f.width() + g.width() + int(h.isNull()) + int(j.good()) + m.width()) + p.fileName().toUtf8();
}
