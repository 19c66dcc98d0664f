#pragma once

// The image folders under the program folder: the five choices of the setting "RutaImagenes" (four
// fixed folders and one named after the open database), storing the chosen one and creating the tree.

#include <QPixmap>
#include <QString>

namespace images {

// The stored value of option 0 to 4: "Imagenes\ImagenesWeb\", "Imagenes\ImagenesWeb1\" ..
// "Imagenes\ImagenesWeb3\", "Imagenes\" + the trimmed database name + "\".
QString ValorOpcionImagen(int opcion, const QString& baseDatos);

// Stores "RutaImagenes" (group "DATOS") for the selected option; -1 (none selected) stores nothing. A
// database name that cannot be a folder name is refused with a message and nothing is stored. False
// only when the database did not store the setting (its error stays in the connection's list).
bool GrabarRutaImagen(int opcionElegida, const QString& baseDatos);

// Creates "IMAGENES", its "ImagenesWeb", "ImagenesWeb1" to "ImagenesWeb3" and the database's folder
// under the program folder, one level each; existing ones are passed over. Any other failure, a folder
// of the tree that is a symbolic link included, shows the error box "Crear Carpeta ImagenesWeb" (4 again,
// 5 the next folder, anything else stops). A database
// name that cannot be a folder name is refused with a message and its folder is not made.
void CrearCarpetaImagenesWeb(const QString& baseDatos);

// The company logo of an image folder ("logo.jpg" in it); empty when there is none or it is not a
// readable picture.
QPixmap LogoDeCarpeta(const QString& rutaImagenes);

} // namespace images
