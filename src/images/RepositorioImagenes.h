#pragma once

// The image repository: one picture file per code in a folder under the program folder, with five
// miniatures of it in "thumbs0" to "thumbs4", each the whole picture fitted into a fixed box and never
// enlarged. The fit itself (AjustarMedidas) is the one every picture preview of the program uses.

#include <QImage>
#include <QSize>
#include <QString>
#include <array>

namespace images {

// The box of each miniature folder, "thumbs0" to "thumbs4".
inline constexpr std::array<QSize, 5> kCajasMiniaturas = {QSize(20, 24), QSize(60, 80), QSize(100, 120),
                                                          QSize(200, 240), QSize(300, 360)};

// Side reduced by `reduccion`, the other side following in proportion (single precision, as stored
// pictures have always been measured).
void ReducirProporcional(float& lado, float& otroLado, float reduccion);
// W x H fitted into the box, aspect kept, never enlarged. When both sides exceed, the height is reduced
// first for a taller picture and the width otherwise (a square by its width).
void AjustarMedidas(float ancho, float alto, float anchoCaja, float altoCaja, float& anchoAjustado,
                    float& altoAjustado);
// The fit turned into whole pixels, halves to the even neighbour: the size a miniature is written at.
QSize MedidaMiniatura(QSize original, QSize caja);

// Stores the source file under the code: folder (relative to the program folder; given a trailing
// backslash in place) + trimmed code (+ "_" + N when N is not 0) + "." + extension, "jpg" with jpg, the
// bytes copied unchanged; then the five miniatures as Windows bitmaps. Nothing is written through a
// symbolic link on the way from the shared folder (RaizDeEscritura): a linked picture folder makes the
// copy fail, with the refusal added to its message, and a linked miniature folder that miniature. Hands back
// the stored name (relative). True when the copy and all five miniatures were written. False when the copy
// failed (with the message "No se pudo cargar la imagen ..."), when the code cannot be part of a file name
// (refused with a message), when the source is an open database's own file (refused unopened, with the
// message of core/HandedFile.h, before anything is written), when the stored file is not a readable picture
// (no miniature is written then; the copy stays) or when a miniature could not be written (the others are);
// for these last two, which it does not show, error receives the reason.
bool GrabarImagenYMiniaturas(QString& carpeta, const QString& archivoOrigen, const QString& codigo,
                             qint16 secuencia, QString& nombreGrabado, bool jpg = true,
                             QString* error = nullptr);
// Deletes the code's picture in every known extension and its five miniatures; folders stay. A code
// that cannot be part of a file name is refused with a message and nothing is deleted.
void BorrarImagenYMiniaturas(const QString& carpeta, const QString& codigo, qint16 secuencia);

// The folder (a path text) exists / is created, one level only. CrearCarpeta returns false, with the
// reason in error, when the folder could not be made (an existing folder included) or when it or a
// folder on the way from the shared folder (RaizDeEscritura) is a symbolic link.
bool ExisteCarpeta(const QString& ruta);
bool CrearCarpeta(const QString& ruta, QString* error = nullptr);

// The picture a file holds, whatever its name says (the format is read from the content); a null
// image when it is not a picture the loader reads. The file is read through core/HandedFile.h: an open
// database's own file, what is no plain file and a file larger than any picture are refused unread, with
// the reason in error naming the file as `comoSeDio` (empty: the path; error is empty for a file that is
// simply not a picture).
QImage CargarImagen(const QString& rutaNativa, QString* error = nullptr, const QString& comoSeDio = {});
// The five miniatures of a picture file, by box; null images when the file is not a readable picture
// or has no size (read as CargarImagen reads it). The decoder may read the file already reduced, as long as
// every miniature is made from at least twice its size.
std::array<QImage, 5> Miniaturas(const QString& rutaNativa);
// An image as the bytes of a Windows bitmap file.
QByteArray BytesBmp(const QImage& imagen);

} // namespace images
