// The desktop's openers named in a text outside the station's one hand-over.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QProcess>

void abrir(const QString& archivo) {
    QProcess::startDetached(QStringLiteral("gio"), {QStringLiteral("open"), archivo}); // refused
    QProcess::startDetached(QStringLiteral("gio open"), {archivo}); // refused
    QProcess::startDetached(QStringLiteral("kde-open5"), {archivo}); // refused
    QProcess::startDetached(QStringLiteral("/usr/bin/x-www-browser"), {archivo}); // refused
    QProcess::startDetached(
        QStringLiteral("xdg-open"), {archivo}); // refused
}
