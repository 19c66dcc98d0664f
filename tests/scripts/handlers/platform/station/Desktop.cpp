// The station's hand-over to the desktop, and the programs it starts: nothing here is refused.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

bool mostrar(const QString& archivo) {
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {archivo})) return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(archivo));
}
