// Program code handed to a Qt function or constructor that calls it later.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QAction>
#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include <functional>

void aviso(QtMsgType, const QMessageLogContext&, const QString&) {}
void pulsado() {}

void entregas(QWidget* ventana, QMenu& menu, const std::function<void()>& accion) {
    menu.addAction(QStringLiteral("Abrir"), ventana, [] { pulsado(); }); // refused: handed
    menu.addAction(QStringLiteral("Cerrar"), ventana, SLOT(close())); // refused: named
    ventana->addAction(QStringLiteral("Copiar"), accion); // refused: handed
    auto* atajo = new QShortcut(QKeySequence(Qt::Key_F5), ventana, [] { pulsado(); }); // refused: handed
    auto* otro = new QShortcut(QKeySequence(Qt::Key_F6), ventana, &pulsado); // refused: handed
    qInstallMessageHandler(aviso); // refused: handed
    qInstallMessageHandler(&aviso); // refused: handed
    (void)atajo;
    (void)otro;
}
