#pragma once

// What the settings form's load needs of the pictures: the path rule for configured folders and files,
// painting a picture fitted into a picture box, and the company logo (its file and its TA_LOGOS row).

#include "platform/ado/Ado.h"

#include <QPixmap>
#include <QString>

class QLabel;

namespace settings {

// A configured path made absolute: fewer than three characters give an empty text; a path beginning
// with two backslashes, with ":" as its second character or with "/" (a native absolute path) is kept;
// any other path is put behind the program folder and one backslash. A folder (no "." after the first
// character) gets a trailing backslash.
QString RutaAbsoluta(const QString& ruta);

// Paints the picture centred and fitted into the picture box, keeping its proportions. An empty
// picture is not painted: the box keeps what it showed.
void Escalar_Imagen(const QPixmap& imagen, QLabel* destino);

// The company logo of the image folder ("logo.jpg" in it); an empty picture when there is none.
QPixmap LogoDeCarpeta(const QString& rutaImagenes);

// Opens the TA_LOGOS row "LOGOEMPRESA" (updatable) on the shared connection and moves to it when
// there is one; the logo operations go on using the open recordset.
void AbrirFilaLogo(ado::RecordsetPtr& rs);

}  // namespace settings
