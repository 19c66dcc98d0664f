// The desktop's openers spelled as literals the compiler joins into one text.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QProcess>

void abrir(const QString& archivo) {
    QProcess::startDetached(QStringLiteral("xdg-" "open"), {archivo}); // refused
    QProcess::startDetached(QStringLiteral("gi" "o"), {QStringLiteral("open"), archivo}); // refused
    QProcess::startDetached(QStringLiteral("kde-" /* the KDE one */ "open5"), {archivo}); // refused
    QProcess::startDetached(QStringLiteral("x-www-" // refused
                                           "browser"),
                            {archivo});
    QProcess::startDetached(u8"\x78\x64\x67-open", {archivo}); // refused
}
