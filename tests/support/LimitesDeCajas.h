#pragma once

// A box's limit as the operator meets it, and as the program must not: typing and pasting stop at it,
// while a text the program puts into the box (a picker's path, a lookup's code, a stored value) stays
// whole, however long, for the save's check to refuse. Found on the box itself: a long paste shows where
// it stops.

#include <QList>

class QLineEdit;

namespace testsupport {

struct CajasAlLimite {
    int cajas = 0;          // boxes that stop a paste, each tried
    int cortadas = 0;       // a longer text put in by the program came out cut
    int tecleadasDeMas = 0; // a key typed at the limit went in
    int pegadasDeMas = 0;   // a paste went past the limit
    int sinAcortar = 0;     // a box holding a longer text would not let the operator shorten it
};

// Tries every box that stops a paste of a few hundred characters (the others take any text a picker may
// put there): a paste from empty stops at the limit; the program's text one past it and well past it
// stays whole; a key typed then goes nowhere and Backspace shortens it. Each failure is a test failure
// naming the box. The boxes' texts are left changed.
CajasAlLimite probarLimitesDeCajas(const QList<QLineEdit*>& cajas);

} // namespace testsupport
