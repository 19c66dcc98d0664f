#pragma once

// The reports the program defines itself, which the report printer renders to PDF on any workstation
// (the suite's own report files need a report engine that only its Windows workstations have): the
// cashier's cancel-key card. Also the one reading of a selection formula these reports need.

#include <QByteArray>
#include <QString>

#include <optional>

namespace qinw {

// The file name of the cancel-key card report, as the settings form names it.
inline const QString kCancelKeyCardFile = QStringLiteral("ETIQUETAS_CAJA.RPT");
// The field through which the card's key is selected.
inline const QString kCancelKeyField = QStringLiteral("cbar");

// A selection formula of the form field = 'value' (braces and a table name around the field, double
// quotes around the value and blanks between the parts allowed; a quote doubled inside the value stands
// for one quote). Anything else gives nothing.
struct SelectionFormula {
    QString field; // without braces or table name
    QString value; // with doubled quotes made single
};
std::optional<SelectionFormula> parseSelectionFormula(const QString& formula);

// The card as a one-page PDF: a caption, the key as a Code 39 barcode (left out when the key holds a
// character beyond ASCII) and the key as text. The document's title names the key, so that a viewer's
// window says which card it shows.
QByteArray renderCancelKeyCard(const QString& key);

} // namespace qinw
