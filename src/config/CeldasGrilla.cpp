/*
 * Reads and writes grid cell texts, giving a cell an item only when text is written to it. Also
 * keeps each column's character limit as a dynamic property on the grid: RecordarLargoColumna
 * takes it from an open recordset's text field, FijarLargoColumna sets or clears it directly, and
 * LargoColumna reads it back.
 */
#include "config/CeldasGrilla.h"

#include "platform/ado/Ado.h"
#include "platform/core/Text.h"

#include <QTableWidget>

namespace kv {

QString TextoCelda(const QTableWidget* grilla, int fila, int columna) {
    const QTableWidgetItem* item = grilla->item(fila, columna);
    return item ? item->text() : QString();
}

void PonerCelda(QTableWidget* grilla, int fila, int columna, const QString& texto) {
    if (QTableWidgetItem* item = grilla->item(fila, columna))
        item->setText(texto);
    else
        grilla->setItem(fila, columna, new QTableWidgetItem(texto));
}

namespace {

// For example, column 3 uses the property "LargoColumna3", so each column's limit is kept apart on
// the same grid.
QByteArray propiedadLargo(int columna) {
    return QByteArrayLiteral("LargoColumna") + QByteArray::number(columna);
}

} // namespace

void RecordarLargoColumna(QTableWidget* grilla, int columna, const ado::Recordset* rs, const QString& campo) {
    if (!grilla || !rs || rs->state() != ado::adStateOpen) return;
    for (const ado::ColumnInfo& c : rs->columns()) {
        if (!core::sameText(c.name, campo)) continue;
        const bool texto = c.type == ado::adChar || c.type == ado::adVarChar || c.type == ado::adWChar ||
                           c.type == ado::adVarWChar;
        // Long texts (and sizes no text reaches) hold whatever a cell holds.
        if (texto && c.definedSize > 0 && c.definedSize < 100000)
            grilla->setProperty(propiedadLargo(columna).constData(), int(c.definedSize));
        // Only the first field whose name matches decides; a non-text field returns here without
        // changing what was kept.
        return;
    }
}

void FijarLargoColumna(QTableWidget* grilla, int columna, int largo) {
    if (grilla)
        grilla->setProperty(propiedadLargo(columna).constData(), largo > 0 ? QVariant(largo) : QVariant());
}

int LargoColumna(const QTableWidget* grilla, int columna) {
    // A missing property is an invalid QVariant, and toInt() turns it into 0.
    return grilla ? grilla->property(propiedadLargo(columna).constData()).toInt() : 0;
}

} // namespace kv
