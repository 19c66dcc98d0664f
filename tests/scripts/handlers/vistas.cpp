// File and folder views made, and file types read from what files hold, elsewhere than in the one place
// that names entries from their names alone (platform/ui/FileTypes).
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIODevice>
#include <QMimeDatabase>
#include <QUrl>

#include <memory>

using Modelo = QFileSystemModel;
using Dialogo = QFileDialog;

class Iconos : public QAbstractFileIconProvider {}; // refused: fileview

class Explorador : public QWidget {
public:
    Explorador() = default;
private:
    QFileSystemModel modelo_; // refused: fileview
};

QString vistas(QWidget* padre, const QString& ruta, QIODevice& datos) {
    QFileSystemModel enLaPila; // refused: fileview
    Modelo porAlias; // refused: fileview
    auto dialogo = std::make_unique<QFileDialog>(padre); // refused: fileview
    auto otro = std::make_shared<Dialogo>(padre); // refused: fileview
    auto* tercero = new Dialogo(padre); // refused: fileview
    QFileIconProvider iconos; // refused: fileview
    Iconos propios; // refused: fileview
    const QString elegido = QFileDialog::getOpenFileName(padre); // refused: fileview
    QMimeDatabase tipos;
    QString nombre = tipos.mimeTypeForFile(ruta).name(); // refused: filetype
    nombre += tipos.mimeTypeForFile(QFileInfo(ruta)).name(); // refused: filetype
    nombre += tipos.mimeTypeForFile(ruta + QStringLiteral("/una/ruta/bastante/larga/para/partirse.pdf"), // refused: filetype
                                    QMimeDatabase::MatchContent).name(); // not MatchExtension
    nombre += tipos.mimeTypeForUrl(QUrl::fromLocalFile(ruta)).name(); // refused: filetype
    nombre += tipos.mimeTypeForFileNameAndData(ruta, &datos).name(); // refused: filetype
    nombre += tipos.mimeTypeForData(&datos).name(); // refused: filetype
    nombre += tipos.mimeTypeForData(datos.peek(16)).name(); // refused: filetype
    (void)tercero;
    return elegido + nombre;
}
