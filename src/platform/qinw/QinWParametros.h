#pragma once

// The run values: named values that one part of the program leaves for another during a run (the
// number of the fiscal year created by the fiscal-year wizard, for one). Names are compared ignoring
// case; the values live as long as the program runs.

#include <QHash>
#include <QString>
#include <QVariant>

namespace qinw {

class QinWParametros {
public:
    // The value stored under the name, as text; the empty text (numeric value 0) for a name never stored.
    QString LeerParametro(const QString& nombre) const;
    void GrabarParametro(const QString& nombre, const QVariant& valor);
    // True once a value has been stored under the name.
    bool Existe(const QString& nombre) const;
    // Forgets every value (tests).
    void Limpiar();

private:
    QHash<QString, QString> valores_;
};

// The program's shared instance, created on first use.
QinWParametros& parametros();

} // namespace qinw
