/*
 * Locates and loads item icons. The image folder is resolved from a setting or the program folder,
 * and a key plus an optional state name a PNG file inside it. CurrentIconFile picks one of an
 * item's three files by its state, LoadPictureFile decodes it, and AjusteIcono places the image in
 * its box. Every existence check maps the path through station::nativePath first.
 */
#include "controls/navbar/Iconos.h"

#include "platform/core/HandedFile.h"
#include "platform/station/Station.h"

#include <QFileInfo>
#include <QImage>

#include <cmath>

namespace kv::barra {
namespace {

// Unlike AddTrailingBackslash, this keeps a folder that already ends in "/" as it is.
QString conSeparador(const QString& carpeta) {
    const QString c = carpeta.trimmed();
    if (c.isEmpty()) return {};
    return c.endsWith(u'\\') || c.endsWith(u'/') ? c : c + u'\\';
}

} // namespace

QString AddTrailingBackslash(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty()) return {};
    return p.endsWith(u'\\') ? p : p + u'\\';
}

bool FolderExists(const QString& path) {
    const QString p = AddTrailingBackslash(path);
    if (p.isEmpty()) return false;
    return QFileInfo(station::nativePath(p)).isDir();
}

bool ArchivoExiste(const QString& path) {
    if (path.trimmed().isEmpty()) return false;
    return QFileInfo(station::nativePath(path)).isFile();
}

QString HostModuleFolder() { return conSeparador(station::programFolder()); }

QString ResolveImageFolder(const QString& imageFolder) {
    const QString f = AddTrailingBackslash(imageFolder);
    if (FolderExists(f)) return f;
    static const char* const candidatas[] = {"img_menu", "imagenes\\img_menu", "images\\img_menu"};
    auto buscarEn = [](const QString& raiz) -> QString {
        // A folder that cannot be determined is not looked in: the candidates
        // would otherwise be taken relative to the current directory.
        if (raiz.isEmpty()) return {};
        for (const char* c : candidatas) {
            const QString carpeta = raiz + QLatin1String(c);
            if (FolderExists(carpeta)) return carpeta + u'\\';
        }
        return {};
    };
    const QString modulo = HostModuleFolder();
    if (const QString r = buscarEn(modulo); !r.isEmpty()) return r;
    if (FolderExists(modulo)) return modulo;
    const QString programa = conSeparador(station::programFolder());
    if (const QString r = buscarEn(programa); !r.isEmpty()) return r;
    if (FolderExists(programa)) return programa;
    // The last resort names img_menu beside the program without checking that it exists. With no
    // program folder the result is empty, and IconFilePath then finds nothing.
    return programa.isEmpty() ? QString() : programa + QStringLiteral("img_menu\\");
}

// Slashes, backslashes and colons are refused, so a key never adds a folder level to the built
// path. isLetterOrNumber also admits non-ASCII letters.
bool ClaveSegura(const QString& key) {
    if (key.isEmpty()) return false;
    for (const QChar c : key) {
        const bool permitido = c.isLetterOrNumber() || c == u' ' || c == u'_' || c == u'.' || c == u'-';
        if (!permitido) return false;
    }
    // "." and ".." alone would name folders, not files.
    return key != u"." && key != u"..";
}

QString IconFilePath(const QString& folder, const QString& key) {
    if (folder.isEmpty() || key.isEmpty() || !ClaveSegura(key)) return {};
    const QString p = folder + key + QStringLiteral(".png");
    return ArchivoExiste(p) ? p : QString();
}

QString StateIconFilePath(const QString& folder, const QString& key, const QString& state) {
    if (folder.isEmpty() || key.isEmpty() || state.isEmpty() || !ClaveSegura(key) || !ClaveSegura(state))
        return {};
    // The state is lower-cased but the key is not: folder "IMG\", key "GRABAR" and state "Over"
    // give "IMG\GRABAR_over.png".
    const QString p = folder + key + u'_' + state.toLower() + QStringLiteral(".png");
    return ArchivoExiste(p) ? p : QString();
}

QString CurrentIconFile(const EstadoBarra& e, int i) {
    if (!e.enUso(i)) return {};
    const Item& it = e.items[size_t(i)];
    const bool habilitado = e.itemHabilitado(i);
    // A disabled item (by its own flag or the control's) shows its disabled file when it has one.
    // The over file needs the item enabled and either hovered or active. Otherwise the normal file
    // is used, which may be empty.
    if (!it.DisIconFile.isEmpty() && !habilitado) return it.DisIconFile;
    if (!it.OverIconFile.isEmpty() && habilitado && (i == e.HoverIndex || i == e.ActiveIndex))
        return it.OverIconFile;
    return it.IconFile;
}

QImage LoadPictureFile(const QString& path) {
    if (path.trimmed().isEmpty()) return {};
    const QFileInfo archivo(station::nativePath(path));
    if (!archivo.isFile()) return {};
    // Read and decoded at every paint: nothing outlives one call.
    QByteArray bytes;
    // Any read failure gives a null image, as does data QImage cannot decode.
    if (!core::readHandedFile(archivo.absoluteFilePath(), bytes, {core::kPictureBytes})) return {};
    return QImage::fromData(bytes);
}

// Example: a 64x32 image with maxPx 24 in a 30x30 box gives r = 24/64 = 0.375, so the image
// becomes 24x12 at (3, 9). An image already within the limit keeps its size.
QRect AjusteIcono(int w, int h, int maxPx, int anchoCaja, int altoCaja) {
    if (w <= 0 || h <= 0 || anchoCaja <= 0 || altoCaja <= 0) return {};
    const int mw = maxPx < 1 ? anchoCaja : maxPx;
    const int mh = maxPx < 1 ? altoCaja : maxPx;
    if (mw < w || mh < h) {
        double r = double(mw) / w;
        if (h * r > mh) r = double(mh) / h;
        w = int(std::nearbyint(w * r));
        h = int(std::nearbyint(h * r));
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The limit is maxPx, not the box, so an image may be wider than the box; its offset then
    // stays at 0 instead of going negative.
    const int x = std::max((anchoCaja - w) / 2, 0);
    const int y = std::max((altoCaja - h) / 2, 0);
    return QRect(x, y, w, h);
}

} // namespace kv::barra
