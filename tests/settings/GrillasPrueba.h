#pragma once

// The settings form's grids driven as the operator drives them: the form opened, keys without a
// character of their own, and typing into a cell through the grid's editor.

#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

namespace settingstest {

// The form as the operator opens it: loaded and shown.
inline void abrirFormulario(settings::FormularioConfiguracion& f) {
    f.CargarCfg();
    f.show();
}

// A key without a character of its own (Insert, Delete), pressed and released on the widget.
inline void pulsar(QWidget* w, int tecla) {
    QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &arriba);
}

// Types the text on the cell (its first character opens the grid's editor) and ends with the key
// (none when 0), as the operator does.
inline void teclear(QTableWidget* g, int fila, int columna, const QString& texto, int fin = Qt::Key_Return) {
    g->setCurrentCell(fila, columna);
    QTest::keyClicks(g, texto.left(1));
    QLineEdit* editor = settings::EdicionGrilla::de(g)->editor();
    if (texto.size() > 1) QTest::keyClicks(editor, texto.mid(1));
    if (fin) QTest::keyClick(editor, Qt::Key(fin));
}

} // namespace settingstest
