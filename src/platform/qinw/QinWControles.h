#pragma once

// Control arrays of bound controls and the entry keys of their boxes.
// A bound control carries its setting key in the dynamic property "DataField";
// a box that takes only numbers carries "Numerico" = true.

#include <QList>
#include <QString>

class QWidget;

namespace qinw {

class QinWControles {
public:
    // The index of the element whose "DataField" equals key ignoring case;
    // -1 when no element carries it.
    int IndicePorCampo(const QString& key, const QList<QWidget*>& array) const;
    // True for the key that moves to the next field (Enter or Return).
    bool EsTeclaAvance(int qtKey) const;
    // Moves the focus to the next control of from's window that takes focus
    // by Tab, as Tab would. Returns false when there is none.
    bool PasarAlSiguiente(QWidget* from) const;
    // Filters a typed character (a Unicode code) for box. A numeric box takes
    // digits, "-", control characters and non-character keys; "." and ","
    // become the workstation's decimal separator; anything else is cancelled (0).
    // Other boxes leave the key unchanged.
    void FiltrarTecla(QWidget* box, int& key) const;
    // The workstation's decimal separator ("," for Argentina), from the default locale.
    QString SeparadorDecimal() const;
};

// The program's shared instance, created on first use.
QinWControles& controles();

} // namespace qinw
