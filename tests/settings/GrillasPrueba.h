#pragma once

// The settings form's grids driven as the operator drives them: the form opened, keys without a
// character of their own, and typing into a cell through the grid's editor.

#include "platform/ado/Ado.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStringList>
#include <QTableWidget>
#include <QTest>

namespace settingstest {

// The form as the operator opens it: loaded and shown.
inline void abrirFormulario(settings::FormularioConfiguracion& f) {
    f.CargarCfg();
    f.show();
}

// Brings the tabs that hold the widget to the front, laid out, so that the mouse and the keys reach it where
// it shows.
inline void mostrar(QWidget* w) {
    for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget())
        if (auto* paginas = qobject_cast<QStackedWidget*>(p->parentWidget())) paginas->setCurrentWidget(p);
    QApplication::processEvents();
}

// The focus reaching the widget as the Tab key brings it, and leaving it as a click elsewhere takes it away.
inline void entrar(QWidget* w) {
    QFocusEvent evento(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &evento);
}
inline void salir(QWidget* w) {
    QFocusEvent evento(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &evento);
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

// The statement that makes every account the form holds (the cash account box and the grids' account
// cells) a posting account of the chart, for the tests whose values are markers and not accounts: the
// Accept's account check then takes them as it takes real ones.
inline QString CuentasDelFormularioImputables(const settings::FormularioConfiguracion& f) {
    QStringList codigos;
    if (f.TxtCtaCaja) codigos << f.TxtCtaCaja->text().trimmed();
    for (const settings::ConfigGrilla& config : settings::TablaGrillas()) {
        const auto* g = f.findChild<QTableWidget*>(config.grilla);
        for (int c = 0; g && c < config.columnas.size() && c < g->columnCount(); ++c) {
            if (config.columnas[c].tipo != settings::TipoColumna::Cuenta) continue;
            for (int i = config.filasFijas; i < g->rowCount(); ++i) {
                const QTableWidgetItem* celda = g->item(i, c);
                if (celda) codigos << celda->text().trimmed();
            }
        }
    }
    QStringList nuevas;
    // A code longer than the chart's column (MA_CUENTAS.CODIGO, 15) is no account: the Accept refuses it
    // by its length before any look-up.
    for (const QString& codigo : codigos) {
        if (!codigo.isEmpty() && codigo.size() <= 15)
            nuevas << QStringLiteral("SELECT %1 AS CODIGO").arg(ado::quoteLiteral(codigo));
    }
    if (nuevas.isEmpty()) return QStringLiteral("SELECT 1");
    return QStringLiteral(
               "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, Moneda) SELECT CODIGO, "
               "'CUENTA DE PRUEBA', 0, '   1' FROM (") +
           nuevas.join(QStringLiteral(" UNION ")) +
           QStringLiteral(") WHERE CODIGO NOT IN (SELECT CODIGO FROM MA_CUENTAS)");
}

} // namespace settingstest
