#pragma once

// Which of the suite's programs is running. This library is the
// configuration program's, so the answer is kExecutableName; tests stand in
// for the suite's other programs to reach the paths that only those take
// (the settings cache, the sales decimals, the font step of the theming).

#include <QString>

namespace kv {

// The running program's executable name (without extension).
QString NombreEjecutable();
// Tests: pretend to be another program; an empty name restores this one.
void setNombreEjecutable(const QString& nombre);

// One of the suite's sales and point-of-sale programs: the settings cache is
// switched on for them.
bool EsProgramaVentas();
// One of the sales, order or billing programs: their own setting of sales
// decimals replaces "CantidadDecimales".
bool EsProgramaVentasPedidosFacturacion();

} // namespace kv
