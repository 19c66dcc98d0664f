#pragma once

// What the operations of the accounting-entry rules object share: the two ways they open a query, the
// error trap, and numbers read from texts before they reach a statement. Internal to this folder.

#include "platform/ado/Ado.h"
#include "platform/core/StepRunner.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace accounting::comun {

// A query on the shared connection through the data layer: updatable (dynamic, optimistic) or read-only
// (forward-only). A query the layer could not open comes back closed, and reading it fails.
ado::RecordsetPtr abrir(const QString& sql, bool actualizable);
// The recordset holds a current row; a closed or missing one is an error.
bool hayFila(const ado::RecordsetPtr& rs);
// Closes through the data layer.
void cerrar(ado::RecordsetPtr& rs);

// Runs the steps under the trap of the configuration store's error box with the routine name. True
// when every step ran or was skipped with Ignore.
bool atrapar(const QString& rutina, const std::vector<core::Step>& pasos);

// The number a text begins with, 0 when none ("12abc" is 12).
double valor(const QString& texto);
// The text of a number: its shortest decimal form.
QString textoNumero(double numero);
// A whole number written in a text (blanks around it, a sign and a "." fraction allowed), to the nearest,
// halves to the even one. Anything else is error 13; beyond the range [minimo, maximo] error 6.
qint64 entero(const QString& texto, qint64 minimo, qint64 maximo);
qint16 entero16(const QString& texto);
// A number to the nearest whole 16-bit number, halves to the even one; beyond its range error 6.
qint16 entero16(double numero);

// A field's value as text, the empty text for a null.
QString sinNulo(const QVariant& valor);
// A field's value as a Boolean: a null, 0 and false are false.
bool marca(const QVariant& valor);

// "No se han creado Ejercicios!!!", a carriage return and how to create one.
QString mensajeSinEjercicios();

// A field's value equals 1 (a true mark counts as 1).
bool esUno(const QVariant& valor);

} // namespace accounting::comun
