#include "config/CeldasGrilla.h"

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

} // namespace kv
