// Nothing here is refused: the openers named only in comments, programs whose names merely look alike.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QString>

// The desktop's opener (xdg-open, "gio open", kde-open5) is started by station::showWith alone.
QString tipoPredeterminado() {
    return QStringLiteral("xdg-mime") + QStringLiteral("giorno") + QStringLiteral("Regio") + "open"; // not xdg-open
}
bool iguales(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) == 0; }
