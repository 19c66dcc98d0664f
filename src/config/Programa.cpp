/*
 * Names the running program and checks that name, case-insensitively, against two fixed lists of
 * the suite's programs. A name set by tests, kept in a function-local static, replaces
 * kExecutableName while it is not empty.
 */
#include "config/Programa.h"

#include "data/Globals.h"

#include <QStringList>

namespace kv {

namespace {

QString& nombreDePrueba() {
    static QString nombre;
    return nombre;
}

// The suite's program names are configuration of the suite, kept here in one place.
const QStringList& programasVentas() {
    static const QStringList nombres{"KV000VT", "KV000PV", "KV000FC", "KV000MO",
                                     "KV000RS", "KV000TM", "KV000CJ"};
    return nombres;
}

const QStringList& programasVentasPedidosFacturacion() {
    // The second list is the first plus three programs, so every sales program also counts as a
    // sales, order or billing program.
    static const QStringList nombres = programasVentas() + QStringList{"KV000PD", "KV000PR", "KV000RM"};
    return nombres;
}

} // namespace

QString NombreEjecutable() { return nombreDePrueba().isEmpty() ? kExecutableName : nombreDePrueba(); }

// The name is trimmed, so a blank name also restores this program's own.
void setNombreEjecutable(const QString& nombre) { nombreDePrueba() = nombre.trimmed(); }

bool EsProgramaVentas() { return programasVentas().contains(NombreEjecutable(), Qt::CaseInsensitive); }

bool EsProgramaVentasPedidosFacturacion() {
    return programasVentasPedidosFacturacion().contains(NombreEjecutable(), Qt::CaseInsensitive);
}

} // namespace kv
