#pragma once

// What the system's error numbers mean, in the operator's words. The C library's own texts (strerror,
// Qt's error strings) are English and, for a file, often say the wrong thing to a person: a chain of
// links that leads to itself is "too many levels", a full disk "no space left on device". Every message
// of the program that hands on why the system refused a file says it with these.

#include <QString>

namespace core {

// Why the system refused, as the end of a sentence ("No se pudo escribir X: " + this): lower case, no
// final stop; an error number it does not know is named by its number.
QString systemErrorText(int cause);

// The same for errno as it is now.
QString lastSystemErrorText();

} // namespace core
