#pragma once

// How the program's file and folder views tell what an entry is: its type's name and its icon come from
// its name and its kind (folder, file, volume) alone, never from what it holds. Reading the first bytes
// of every file of a folder would open the program's own database file too, and closing that descriptor
// drops every lock the process holds on it (POSIX locks belong to the process, not to the descriptor):
// another program on the same database would then take itself for the last one and delete the log that
// this one still writes to. Every folder model and file dialog the program makes gets its provider here.

#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QMimeDatabase>

class QFileDialog;

namespace ui {

class FileTypes : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    // Folders named as the file types are, in the program's locale (Qt's catalogues leave "Folder" in
    // English); a file by the type its extension names.
    QString type(const QFileInfo& info) const override;

private:
    QMimeDatabase types_;
};

namespace detail {
// Made before the model and gone after it: the model asks it to its last moment.
struct HeldFileTypes {
    FileTypes types;
};
} // namespace detail

// A folder model that asks FileTypes, set before any folder is listed.
class FileSystemModel : private detail::HeldFileTypes, public QFileSystemModel {
public:
    explicit FileSystemModel(QObject* parent = nullptr);
};

// Puts the provider into a file dialog before its folder's entries arrive (they come through the event
// loop, which the dialog has not run yet); the provider must outlive the dialog.
void useFileTypes(QFileDialog& dialog, FileTypes& types);

} // namespace ui
