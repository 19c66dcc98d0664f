#pragma once

// The property bag a host form keeps for a control it saves: named values
// (Boolean, integer, float or text), names matched ignoring case. A value
// written equal to its given default is not stored, so reading it back gives
// the reader's default. The host keeps the entries with the form (as a
// QVariantMap) and gives them back when it loads the form.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace kv {

// A value the bag holds as a number: a Boolean, an integer or a float (a text never is, whatever it
// holds). The bag's comparisons and the control's reading of Boolean properties share it.
bool EsValorNumerico(const QVariant& v);

class BolsaPropiedades {
public:
    BolsaPropiedades() = default;
    explicit BolsaPropiedades(const QVariantMap& entradas);

    // The stored value, or porDefecto when no entry of that name is stored.
    QVariant ReadProperty(const QString& nombre, const QVariant& porDefecto = {}) const;
    // Stores the value; with a default equal to it, stores nothing (and drops
    // an entry of that name).
    void WriteProperty(const QString& nombre, const QVariant& valor,
                       const std::optional<QVariant>& porDefecto = {});

    bool contiene(const QString& nombre) const;
    // Names of the stored entries in the order they were first written.
    QStringList nombres() const;
    QVariantMap entradas() const;

private:
    struct Entrada {
        QString nombre;
        QVariant valor;
    };
    std::vector<Entrada> entradas_;
    const Entrada* buscar(const QString& nombre) const;
};

} // namespace kv
