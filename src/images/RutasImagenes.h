#pragma once

// Path texts of the picture folders: the rule that makes a configured path absolute, the test that a
// code or file name may become part of a path, and the test that a native path lies under its folder.
// Every file the picture services write or delete passes the last two first.

#include <QString>

namespace images {

// The payment methods' picture folder, relative to the program folder.
inline const QString kCarpetaMediosDePago = QStringLiteral("Imagenes\\MediosdePago\\");

// A configured path made absolute. Fewer than three characters give an empty text. A path beginning
// with two backslashes, with ":" as its second character or with "/" (a native absolute path) is kept;
// any other is put behind the program folder and one backslash. A folder gets a trailing backslash.
// A path names a file when its last component has a "." after its first character followed by an
// extension that is not only digits ("logo.jpg"); a trailing separator, or a last component such as
// "v1.2", names a folder.
QString RutaAbsoluta(const QString& ruta);

// True when the text may become one component of a path: none of / \ : * ? " < > | and no "..".
bool NombreSeguro(const QString& nombre);
// The refusal shown for such a name (title "Aviso al operador").
QString MensajeNombreInseguro(const QString& nombre);
// NombreSeguro, showing the refusal when it is false.
bool ValidarNombre(const QString& nombre);

// True when the native path lies strictly under the native folder once both are cleaned (so
// "a/../../x" does not pass for "a").
bool DentroDeCarpeta(const QString& rutaNativa, const QString& carpetaNativa);

// The shared folder the picture writers go down from, for a native picture folder: the program folder
// when the picture folder lies under it, else the picture folder's parent. No folder below it on the
// way to a written or deleted file may be a symbolic link (core::clearOfLinks), the picture folder
// itself included, so a linked picture folder cannot carry pictures elsewhere.
QString RaizDeEscritura(const QString& carpetaNativa);

// True when no symbolic link stands on the way from RaizDeEscritura(carpetaNativa) to the native path;
// false with the refusal in error otherwise.
bool CaminoSinEnlaces(const QString& rutaNativa, const QString& carpetaNativa, QString* error = nullptr);

} // namespace images
