/*
 * Places a new named button beside, under or after a box, in the box's parent widget. Each
 * function finds the row that holds the box by a depth-first search of the parent's layout. When
 * no row holds the box, the button goes into a DisposicionColumnas layout as a cell of its own. If
 * the parent's layout is neither, the button is left out of any layout.
 */
#include "settings/BotonJunto.h"

#include "platform/ui/Widgets.h"
#include "settings/DisposicionColumnas.h"

#include <QBoxLayout>
#include <QPushButton>

namespace settings {

namespace {

// The row layout (at any depth under `capa`) that holds the widget directly.
QBoxLayout* filaDe(QLayout* capa, QWidget* w) {
    if (!capa) return nullptr;
    // indexOf finds only direct items. If the layout holding the box is not a box layout, the cast
    // gives null, and the caller's loop goes on among the sibling items.
    if (capa->indexOf(w) >= 0) return qobject_cast<QBoxLayout*>(capa);
    // itemAt(i)->layout() is null for a widget item, and the recursive call turns that into null
    // at once.
    for (int i = 0; i < capa->count(); ++i)
        if (QBoxLayout* fila = filaDe(capa->itemAt(i)->layout(), w)) return fila;
    return nullptr;
}

} // namespace

QPushButton* botonJuntoA(QWidget* caja, const QString& nombre, const QString& texto, int ancho) {
    QWidget* contenedor = caja->parentWidget();
    QPushButton* boton = ui::named<QPushButton>(contenedor, nombre, texto);
    if (ancho > 0) boton->setFixedWidth(ancho);
    // Inserting at the box's index plus one puts the button right after the box, ahead of anything
    // that followed it in the row.
    if (QBoxLayout* fila = filaDe(contenedor ? contenedor->layout() : nullptr, caja))
        fila->insertWidget(fila->indexOf(caja) + 1, boton);
    else if (auto* columnas = dynamic_cast<DisposicionColumnas*>(contenedor ? contenedor->layout() : nullptr))
        columnas->agregarCampo(boton);
    return boton;
}

QPushButton* botonDebajoDe(QWidget* caja, const QString& nombre, const QString& texto) {
    QWidget* contenedor = caja->parentWidget();
    QBoxLayout* fila = filaDe(contenedor ? contenedor->layout() : nullptr, caja);
    // With no row there is nothing to split, so the button takes botonJuntoA's placement instead.
    if (!fila) return botonJuntoA(caja, nombre, texto);
    QPushButton* boton = ui::named<QPushButton>(contenedor, nombre, texto);
    const int indice = fila->indexOf(caja);
    // The stretch is read before removeWidget drops the box's item; the new column is given that
    // stretch so the row keeps its proportions.
    const int estiramiento = fila->stretch(indice);
    fila->removeWidget(caja);
    auto* columna = new QVBoxLayout;
    columna->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(caja);
    columna->addWidget(boton, 0, Qt::AlignLeft);
    fila->insertLayout(indice, columna, estiramiento);
    return boton;
}

QPushButton* botonAlFinal(QWidget* caja, const QString& nombre, const QString& texto) {
    QWidget* contenedor = caja->parentWidget();
    QPushButton* boton = ui::named<QPushButton>(contenedor, nombre, texto);
    if (auto* columnas = dynamic_cast<DisposicionColumnas*>(contenedor ? contenedor->layout() : nullptr))
        columnas->agregarCampo(boton);
    return boton;
}

} // namespace settings
