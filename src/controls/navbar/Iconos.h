#pragma once

// Icon files of the navigation bar's items: the image folder, the three files
// of a key (normal "KEY.png", hover or active "KEY_over.png", disabled
// "KEY_dis.png"), which one an item's state shows, and how an icon is fitted
// into its box (centred, never enlarged). Folders are Windows path texts
// ending in "\"; files are looked for through the program's path mapping,
// ignoring case.

#include "controls/navbar/EstadoBarra.h"

#include <QImage>
#include <QRect>
#include <QString>

namespace kv::barra {

// Trimmed, with "\" appended when it does not end in one; blank gives "".
QString AddTrailingBackslash(const QString& path);
bool FolderExists(const QString& path);
// The folder of the module that owns the bar: the program's executable (or
// the program folder it is given), ending in "\".
QString HostModuleFolder();
// The image folder: imageFolder when it exists; else "img_menu",
// "imagenes\img_menu" or "images\img_menu" beside the program, else the
// program folder itself. Never a folder relative to the current directory.
QString ResolveImageFolder(const QString& imageFolder);
// A key that may name a file: letters, digits, blank, "_", "." and "-".
bool ClaveSegura(const QString& key);
// folder + key + ".png" when that file exists, else "".
QString IconFilePath(const QString& folder, const QString& key);
// folder + key + "_" + state (lower case) + ".png" when it exists, else "".
QString StateIconFilePath(const QString& folder, const QString& key, const QString& state);
// The file for item i's present state, falling back to the normal one.
QString CurrentIconFile(const EstadoBarra& e, int i);
bool ArchivoExiste(const QString& path);
// The image of an icon file, null when it cannot be read.
QImage LoadPictureFile(const QString& path);
// Where an image of w x h pixels goes in a box of anchoCaja x altoCaja pixels
// when it may be at most maxPx square (below 1: the whole box): scaled down
// keeping its proportions, never enlarged, centred. Empty when nothing fits.
QRect AjusteIcono(int w, int h, int maxPx, int anchoCaja, int altoCaja);

} // namespace kv::barra
