#pragma once

// The one door every program start of the workstation passes (Station.h's and Desktop.h's ways: started on
// its own, waited for, asked for its output, handed a document), once a launcher has not answered for it.
// A watch set here sees the program and its arguments and may refuse the start, which the caller then
// meets as a program that could not be started. The tests' shared main sets one, so that no test starts a
// program of the workstation's; {} restores starting everything.

#include <QString>
#include <QStringList>

#include <functional>

namespace station {

using StartWatch = std::function<bool(const QString& program, const QStringList& args)>;
void setStartWatch(StartWatch watch);
// Whether the watch lets the program start (true when none is set).
bool startAllowed(const QString& program, const QStringList& args);

} // namespace station
