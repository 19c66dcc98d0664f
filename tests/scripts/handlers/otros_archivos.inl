// Definitions included whole, in a file whose name ends in .inl.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QTimer>

inline void otraConexion(QObject* a, QObject* b) {
    QObject::connect(a, &QObject::destroyed, b, [] { registrar(); }); // refused: connect
    QTimer::singleShot(0, b, [] {}); // refused: timer
}
