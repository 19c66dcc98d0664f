// Timers and threads that call program code without ui::connect.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QThread>
#include <QTimer>

void tarea();

void temporizadores(QObject* contexto, QTimer& reloj) {
    QTimer::singleShot(0, contexto, [] { tarea(); }); // refused: timer
    QTimer::singleShot(0, &tarea); // refused: timer
    reloj.singleShot(10, contexto, [] {}); // refused: timer
    QTimer::singleShot(0, contexto, SLOT(deleteLater())); // refused: timer named
    reloj.callOnTimeout([] { tarea(); }); // refused: timer
    reloj.callOnTimeout(contexto, &QObject::deleteLater); // refused: timer
    QThread* hilo = QThread::create([] { tarea(); }); // refused: thread
    hilo->start();
}

// A template of the program's own hides nothing once it is used.
template <typename Tarea>
void despues(QObject* contexto, Tarea tarea) {
    QTimer::singleShot(0, contexto, tarea); // refused: timer
}

void usarDespues(QObject* contexto) { despues(contexto, [] { tarea(); }); }
