// Files and addresses handed to the desktop, and programs started, elsewhere than in the station's one
// hand-over (platform/station).
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include <cstdlib>

void mostrar(const QString& archivo) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(archivo)); // refused: desktop
    QProcess::startDetached(QStringLiteral("gio"), {QStringLiteral("open"), archivo}); // refused: process
    QProcess::startDetached(QStringLiteral("kde-open5"), {archivo}); // refused: process
    QProcess visor;
    visor.start(QStringLiteral("x-www-browser"), {archivo}); // refused: process
    const QString abridor = QStringLiteral("xdg") + QLatin1Char('-') + QStringLiteral("open");
    QProcess::execute(abridor, {archivo}); // refused: process
    visor.setProgram(abridor);
    visor.open(); // refused: process
    std::system("xdg-open archivo.pdf"); // refused: process
}
