// Calls that Qt makes later, or through its own frames, with program code.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QMetaObject>
#include <QObject>

void invocaciones(QObject* objeto) {
    QMetaObject::invokeMethod( // refused: invoke
        objeto,
        [] {});
    QMetaObject::invokeMethod(objeto, &QObject::deleteLater); // refused: invoke
    QMetaObject::invokeMethod(objeto, "deleteLater", Qt::QueuedConnection); // refused: invoke
    QMetaObject::invokeMethod(objeto, "deleteLater", Qt::BlockingQueuedConnection); // refused: invoke
    QMetaObject::invokeMethod(objeto, "deleteLater"); // refused: invoke
    QMetaObject::invokeMethod(objeto, "deleteLater", Qt::AutoConnection); // refused: invoke
    QMetaObject::invokeMethod(objeto, [] {}, Qt::DirectConnection); // refused: invoke
}
