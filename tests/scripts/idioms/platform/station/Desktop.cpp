// The station's one hand-over names the opener: nothing here is refused.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QProcess>

bool mostrar(const QString& archivo) { return QProcess::startDetached(QStringLiteral("xdg-open"), {archivo}); }
