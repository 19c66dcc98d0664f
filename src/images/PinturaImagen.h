#pragma once

// The picture pair of the forms: a loaded picture painted centred into a picture box, fitted with the
// repository's aspect fit and never enlarged; and the picture field of TA_LOGOS, which keeps the
// picture file's own bytes so that the suite's other programs read the same picture back.

#include <QPixmap>
#include <QRectF>
#include <QString>

#include "platform/ado/Ado.h"

class QLabel;

namespace images {

// Where a picture of the given size is painted in a box: fitted (AjustarMedidas), centred.
QRectF RectanguloAjustado(const QSizeF& imagen, const QSizeF& caja);

// Paints the picture into the box, cleared first, fitted and centred. An empty picture leaves the box
// as it is.
void Escalar_Imagen(const QPixmap& imagen, QLabel* destino);

// The picture a file holds (format read from its content); throws core::AppError 481 "Imagen no
// válida" when it is not one. An empty path gives an empty picture.
QPixmap CargarPicture(const QString& ruta);

// The clipboard's picture, for "PEGAR"; throws the program's error 481 when the clipboard holds none.
QPixmap ImagenDelPortapapeles();

// The picture file's bytes into the field (a path text; an empty path stores Null). Throws
// core::AppError when the file cannot be read. The caller updates the row.
void GuardarImagenEnCampo(ado::Field campo, const QString& ruta);
// The picture the field holds; empty for Null or bytes that are not a picture.
QPixmap LeerImagenDeCampo(const ado::Field& campo);

} // namespace images
