/*
 * Run values live in one hash keyed by the upper-cased name, so every read, write and check
 * ignores case; each value is kept as its text.
 */
#include "platform/qinw/QinWParametros.h"

namespace qinw {

QString QinWParametros::LeerParametro(const QString& nombre) const {
    return valores_.value(nombre.toUpper());
}

void QinWParametros::GrabarParametro(const QString& nombre, const QVariant& valor) {
    valores_.insert(nombre.toUpper(), valor.toString());
}

bool QinWParametros::Existe(const QString& nombre) const { return valores_.contains(nombre.toUpper()); }

void QinWParametros::Limpiar() { valores_.clear(); }

QinWParametros& parametros() {
    static QinWParametros p;
    return p;
}

} // namespace qinw
