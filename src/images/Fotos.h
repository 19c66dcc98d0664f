#pragma once

// Picture files of the picture pairs: the picture a code has in a folder, a picture file shown in a
// holder and its preview, a pasted picture written under a name in an image folder, and a code's
// picture shown, stored or pasted. The payment-method pictures of the settings editor and of the setup
// wizard, and the pasted logo, share these.

#include <QPixmap>
#include <QString>

#include <optional>
#include <vector>

#include "platform/core/StepRunner.h"

class QLabel;
class QWidget;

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
// The pasted picture written as a Windows bitmap file, whatever the name says, at RutaImagenPegada. Throws
// core::AppError 75 "No se pudo grabar ..." when there is no picture, when the path would leave the folder or
// when the write fails. Returns the path text written.
QString GrabarImagenPegada(const QPixmap& imagen, const QString& carpeta, const QString& nombre);

// Shows the code's picture (ArchivoDeCodigo) as AsignarFoto does; a code without one empties the holder
// and the preview.
void MostrarFotoDeCodigo(const QString& carpeta, const QString& codigo, QPixmap& holder, QLabel* preview);

// Stores the chosen file as the trimmed code's picture with its miniatures (GrabarImagenYMiniaturas,
// which gives the folder its trailing backslash in place); an empty source does nothing. False when the
// picture or a miniature was not stored, which the operator has then been told.
bool GrabarFotoDeCodigo(QString& carpeta, const QString& origen, const QString& codigo);

// The file dialog of a picker whose file the program then reads: the chosen path; an empty text when the
// operator cancelled; nothing when the choice is one of an open database's own files, which is refused
// there with the message that says which file and why (core/HandedFile.h): the picker then stops and
// nothing is written or stored for it.
std::optional<QString> ElegirArchivoParaLeer(const QString& titulo, const QString& filtro);

// The file dialog "Buscar Archivos" over the picture files (ElegirArchivoParaLeer): the chosen path; empty
// when none was chosen or the choice was refused.
QString ElegirFoto();

// Whether row `fila` (from 0) of a payment-method picture form has a code to name its picture by: one
// stored under an empty code would be the folder's ".jpg", the picture of no payment method (and, in the
// wizard, an account registered without a code). Without a code nothing is stored: the operator is told
// so in a box titled `titulo` and the focus goes to the row's code box `caja`.
bool FilaConCodigo(const QString& codigo, int fila, QWidget* caja, const QString& titulo);

// The name a code's pasted picture is first written under: "TMP_" + code + ".jpg".
QString NombreFotoPegada(const QString& codigo);

// Pasting the clipboard's picture as the code's picture, one step each for the trap-and-ask runner:
// the picture taken into the holder, written as NombreFotoPegada in the folder, loaded back from there
// and painted fitted into the preview, then stored as the code's picture (GrabarFotoDeCodigo). The
// steps keep references to the folder, the holder and the preview: they run while those live.
std::vector<core::Step> PasosPegarFotoDeCodigo(QString& carpeta, const QString& codigo, QPixmap& holder,
                                               QLabel* preview);

} // namespace images
