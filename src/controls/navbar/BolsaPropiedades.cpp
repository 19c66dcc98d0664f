/*
 * Keeps named QVariant values in a vector, in first-write order, and matches names ignoring case
 * by linear search. WriteProperty drops the entry when the value equals the given default,
 * otherwise updates it in place or appends it. ReadProperty falls back to the caller's default for
 * an absent name. The bag is built from, and exported to, a QVariantMap the host saves.
 */
#include "controls/navbar/BolsaPropiedades.h"

#include "platform/core/Text.h"

#include <algorithm>

namespace kv {

bool EsValorNumerico(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Float:
        case QMetaType::Double: return true;
        default: return false;
    }
}

namespace {

// Equal as the values they hold: 520 the float equals 520 the integer.
bool iguales(const QVariant& a, const QVariant& b) {
    // Numbers compare as doubles, so true equals 1 and 520.0 equals 520. A string on either side
    // makes it a text comparison, so 5 equals "5".
    if (EsValorNumerico(a) && EsValorNumerico(b)) return a.toDouble() == b.toDouble();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

using core::sameText;

} // namespace

BolsaPropiedades::BolsaPropiedades(const QVariantMap& entradas) {
    // Written with no default, so every map entry is stored. QVariantMap hands the entries over in
    // key order, which becomes the bag's order.
    for (auto it = entradas.begin(); it != entradas.end(); ++it) WriteProperty(it.key(), it.value());
}

const BolsaPropiedades::Entrada* BolsaPropiedades::buscar(const QString& nombre) const {
    const auto it = std::find_if(entradas_.begin(), entradas_.end(),
                                 [&](const Entrada& e) { return sameText(e.nombre, nombre); });
    return it == entradas_.end() ? nullptr : &*it;
}

QVariant BolsaPropiedades::ReadProperty(const QString& nombre, const QVariant& porDefecto) const {
    const Entrada* e = buscar(nombre);
    return e ? e->valor : porDefecto;
}

void BolsaPropiedades::WriteProperty(const QString& nombre, const QVariant& valor,
                                     const std::optional<QVariant>& porDefecto) {
    const auto it = std::find_if(entradas_.begin(), entradas_.end(),
                                 [&](const Entrada& e) { return sameText(e.nombre, nombre); });
    if (porDefecto && iguales(valor, *porDefecto)) {
        if (it != entradas_.end()) entradas_.erase(it);
        return;
    }
    // An update keeps the entry's first-written name and its position; only the value changes.
    if (it != entradas_.end())
        it->valor = valor;
    else
        entradas_.push_back({nombre, valor});
}

bool BolsaPropiedades::contiene(const QString& nombre) const { return buscar(nombre) != nullptr; }

QStringList BolsaPropiedades::nombres() const {
    QStringList n;
    for (const Entrada& e : entradas_) n << e.nombre;
    return n;
}

QVariantMap BolsaPropiedades::entradas() const {
    QVariantMap m;
    // WriteProperty keeps one entry per name ignoring case, so each entry gets its own map key.
    for (const Entrada& e : entradas_) m.insert(e.nombre, e.valor);
    return m;
}

} // namespace kv
