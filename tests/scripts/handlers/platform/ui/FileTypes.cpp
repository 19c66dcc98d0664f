// The one place that makes file views and reads file types: nothing here is refused.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QMimeDatabase>

#include <memory>

QString hechos(QWidget* padre, const QString& ruta) {
    QFileSystemModel modelo;
    QFileIconProvider iconos;
    auto dialogo = std::make_unique<QFileDialog>(padre);
    modelo.setIconProvider(&iconos);
    return QMimeDatabase().mimeTypeForFile(ruta).name();
}
