/*
 * Gives the program's folder models and file dialogs an icon provider that names and draws entries
 * from their file name and kind alone. Volumes and folders get Qt's generic drive and folder
 * icons. Files get a theme icon found through their extension's MIME type.
 */
#include "platform/ui/FileTypes.h"

#include "platform/ui/Interaction.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>

namespace ui {

namespace {

// The entry's type by its name only: MatchExtension never opens the file.
QMimeType typeByName(const QMimeDatabase& types, const QFileInfo& info) {
    return types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

bool isVolume(const QFileInfo& info) { return info.isRoot(); }

} // namespace

QIcon FileTypes::icon(IconType type) const { return QFileIconProvider::icon(type); }

QIcon FileTypes::icon(const QFileInfo& info) const try {
    // A root is also a directory, so it is tested before isDir to get the drive icon rather than
    // the folder one.
    if (isVolume(info)) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    const QMimeType mime = typeByName(types_, info);
    QIcon found = QIcon::fromTheme(mime.iconName());
    // Tries the specific theme icon, then the generic one, and ends at the plain file icon when
    // the theme has neither.
    if (found.isNull()) found = QIcon::fromTheme(mime.genericIconName());
    return found.isNull() ? icon(File) : found;
} catch (const ProgramEnded&) {
    // The program's end stops here rather than in the Qt frames that asked for the icon.
    return {};
}

QString FileTypes::type(const QFileInfo& info) const try {
    if (isVolume(info)) return QFileIconProvider::type(info);
    if (info.isDir()) {
        // Qt's folder name is replaced by the MIME database's comment for directories when it has
        // one.
        const QString comment = types_.mimeTypeForName(QStringLiteral("inode/directory")).comment();
        return comment.isEmpty() ? QFileIconProvider::type(info) : comment;
    }
    if (info.isFile()) {
        const QMimeType mime = typeByName(types_, info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }
    // A link to nothing or another kind of entry: named without reading it.
    return QFileIconProvider::type(info);
} catch (const ProgramEnded&) {
    return {};
}

// The provider is a base made before QFileSystemModel, so it exists when set and outlives the
// model.
FileSystemModel::FileSystemModel(QObject* parent) : QFileSystemModel(parent) { setIconProvider(&types); }

void useFileTypes(QFileDialog& dialog, FileTypes& types) { dialog.setIconProvider(&types); }

} // namespace ui
