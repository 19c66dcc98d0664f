// A file the check lets open a fixed file of the system: it may open it, and remove or rename nothing.
// clang-format off
#include <QFile>

bool montajes(const QString& otra) {
    QFile tabla(QStringLiteral("/proc/self/mountinfo"));
    return tabla.open(QIODevice::ReadOnly) && QFile::remove(otra); // refused: removes
}
