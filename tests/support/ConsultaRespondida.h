#pragma once

// The lookup window (F5) answered by the test, for the object's life: the lookup is switched on, on the
// program's shared connection, and each time it shows it picks a row as `elegir` or `laPrimera` say and
// keeps what it showed and what it picked. When the object goes, the lookup is as a fresh run has it.

#include "platform/qinw/QinWConsulta.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

class ConsultaRespondida {
public:
    // The lookup-definitions file of the program folder: missing, or present and empty (the settings
    // form then looks up in the extended form, by the definitions' rules).
    enum class Definiciones { Ninguna, Vacias };
    explicit ConsultaRespondida(Definiciones definiciones = Definiciones::Ninguna);
    ~ConsultaRespondida();
    ConsultaRespondida(const ConsultaRespondida&) = delete;
    ConsultaRespondida& operator=(const ConsultaRespondida&) = delete;

    // The row picked: the first with a cell equal to `elegir`, or the first of all with `laPrimera`;
    // none when no row is so (always none while `elegir` is empty and `laPrimera` false).
    QString elegir;
    bool laPrimera = false;

    std::vector<qinw::LookupShown> mostradas; // each lookup shown, in order
    std::vector<QStringList> elegidas;        // the cells of each row picked, in order
    // The statement of each lookup shown.
    QStringList sentencias() const;
};

} // namespace testsupport
