// The program's own uses of file views and file types that read no file: nothing here is refused.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include "platform/ui/FileTypes.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeDatabase>
#include <QTreeView>

class Carpetas : public QWidget {
public:
    Carpetas() : modelo_(new ui::FileSystemModel(this)), vista_(new QTreeView(this)) {
        modelo_->setReadOnly(true);
        vista_->setModel(modelo_);
    }
    QString ruta() const { return modelo_->filePath(vista_->currentIndex()); }

private:
    QFileSystemModel* modelo_;
    QTreeView* vista_;
};

// A type named by the file's name alone, however the call is laid out; a comment that names the mode
// (MatchExtension) says nothing to the check.
QString tipoPorNombre(const QString& rutaDelArchivoQueElOperadorEligioParaVerlo) {
    const QMimeDatabase tipos;
    const QString uno = tipos.mimeTypeForFile(rutaDelArchivoQueElOperadorEligioParaVerlo,
                                              QMimeDatabase::MatchExtension).name();
    const QString otro = tipos.mimeTypeForFile(QFileInfo(rutaDelArchivoQueElOperadorEligioParaVerlo),
                                               QMimeDatabase::MatchExtension).name();
    return uno + otro + tipos.mimeTypeForName(QStringLiteral("inode/directory")).comment() +
           tipos.mimeTypesForFileName(rutaDelArchivoQueElOperadorEligioParaVerlo).value(0).name();
}

// A dialog the one place made, adjusted.
void ajustar(QFileDialog& dialogo) { dialogo.setOption(QFileDialog::DontUseNativeDialog); }
bool esModelo(const QObject* objeto) { return qobject_cast<const QFileSystemModel*>(objeto) != nullptr; }
