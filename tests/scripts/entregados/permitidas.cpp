// Shapes that name no file to open: the check lets every line through.
// clang-format off
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <memory>

QByteArray permitidas(const QString& ruta, QByteArray datos) {
    QImage a(QSize(4, 3), QImage::Format_RGB32);
    QPixmap b(20, 20);
    QBuffer buffer(&datos);
    buffer.open(QIODevice::ReadOnly);
    QImageReader c(&buffer);
    const QImage d = QImage::fromData(datos);
    QPixmap e = QPixmap::fromImage(d);
    QIcon f(e);
    QFile g; // a file opened by a descriptor, or handed to the one place, is opened by no name here
    const bool h = QFile::exists(ruta) && QFileInfo(ruta).isFile();
    const auto permisos = QFile::permissions(ruta);
    auto i = std::make_unique<QBuffer>(&datos);
    // QFile comentado(ruta); in a comment is no code
    const QString texto = QStringLiteral("QFile x(ruta); QImageReader y(ruta);");
    return c.read().text().toUtf8() + QByteArray::number(a.width() + b.width() + e.width() + int(f.isNull()) +
                                                         int(h) + int(permisos) + int(g.isOpen()) + int(i->isOpen())) +
           texto.toUtf8();
}
