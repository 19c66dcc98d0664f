#pragma once

// Picture files of the picture pairs: the picture a code has in a folder, a picture file shown in a
// holder and its preview, and a pasted picture written under a name in an image folder. The
// payment-method pictures of the settings editor and of the setup wizard, and the pasted logo, share
// these.

#include <QPixmap>
#include <QString>

class QLabel;

namespace images {

// The picture file of a code in a folder (a path text, relative paths from the program folder): code +
// ".bmp", else code + ".jpg", as a path text; empty when neither exists or the code cannot be part of a
// file name.
QString ArchivoDeCodigo(const QString& carpeta, const QString& codigo);

// Shows a picture file: loaded into the holder and painted fitted into the preview, whose tool tip then
// names the file. A file that cannot be opened only sets the tool tip "No existe el archivo..."; one
// that is not a picture shows its error (title "Aviso al operador!!!") and empties the holder.
void AsignarFoto(const QString& ruta, QPixmap& holder, QLabel* preview);

// Where a pasted picture goes: program folder + folder + name, as a path text.
QString RutaImagenPegada(const QString& carpeta, const QString& nombre);
// The pasted picture written as a Windows bitmap file, whatever the name says, at RutaImagenPegada. Throws core::AppError 75 "No se pudo grabar ..." when there is no picture, when the
// path would leave the folder or when the write fails. Returns the path text written.
QString GrabarImagenPegada(const QPixmap& imagen, const QString& carpeta, const QString& nombre);

}  // namespace images
