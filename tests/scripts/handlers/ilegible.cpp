// A unit clang cannot read is a unit the check did not read.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QObject>

void ilegible(QObject* a) { a->noHayTal(); }
