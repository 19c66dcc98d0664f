#pragma once

// The workstation: program folder, names, temporary folder, environment,
// Windows path texts, and starting processes. Everything the program asks of
// the operating system about "where" and "who" comes through here.

#include <QString>
#include <QStringList>

#include <functional>

namespace station {

// The folder of the executable, or the folder named by the environment
// variable KV000MN_DIR when it is set (tests, read-only installs). No
// trailing separator.
QString programFolder();

// A file placed in the program folder, found ignoring case as on Windows:
// the existing entry's native path, or programFolder()/name when none exists.
// ".." in name never leaves the program folder.
QString programFile(const QString& name);

// A folder or file below the program folder, given as a Windows path text ("RPTS_EFACTURA\\"), as the
// operator reads it and the settings keep it: the program folder followed by the text, with the
// program folder's own separator throughout (a trailing separator stays).
QString programFolderText(const QString& relativeText);

// Maps a Windows path text ("Imagenes\ImagenesWeb\", "C:\x\y", "\\srv\share\f",
// relative texts from the program folder) to a native path, resolving each
// component ignoring case where the exact one does not exist. ".." stops at
// the root of the text: a relative text never leaves the program folder.
QString nativePath(const QString& windowsPathText);

QString computerName();                   // COMPUTERNAME when set, else the host name
QString userName();                       // USERNAME when set, else USER / the login name
QString tempFolder();                     // TEMP, then TMP, then the system's temporary folder
QString environment(const QString& name); // empty when unset

// Starts a program with an argument list (never through a shell). Returns
// false when it could not be started. Replaceable for tests.
using Launcher = std::function<bool(const QString& program, const QStringList& args)>;
bool startProcess(const QString& program, const QStringList& args);
// Starts a program with an argument list and waits for it to end, calling
// whileWaiting (the caller's event pump) between short waits. False when it
// could not be started. Always a real process: the program's own helpers need
// their result.
bool runProcess(const QString& program, const QStringList& args, const std::function<void()>& whileWaiting);
// A command line split into program and arguments as a shell would split it
// (quotes group, never interpreted by one); empty for an empty line.
QStringList splitCommandLine(const QString& commandLine);
// Tests record launches instead of starting anything; pass {} to restore.
void setLauncher(Launcher launcher);
// The launcher tests set; empty when none.
const Launcher& launcher();

} // namespace station

namespace station {

// How a waited run ended.
struct RunResult {
    enum Status { Finished, FailedToStart, Crashed, TimedOut };
    Status status = FailedToStart;
    int exitCode = -1; // meaningful for Finished
};

// Starts a program with an argument list (never through a shell) in the given
// working folder and waits for its end, calling pump between short waits so
// the user interface keeps running. A run that outlasts timeoutMs is killed
// and reported as TimedOut. The program reads input on its standard input
// (nothing when null); what it writes on its standard output is handed back
// in output (discarded when null), its errors are discarded.
RunResult runAndWait(const QString& program, const QStringList& args, const QString& workingFolder,
                     int timeoutMs, const std::function<void()>& pump, const QByteArray* input = nullptr,
                     QByteArray* output = nullptr);

// Runs a short query program with an argument list (never through a shell) and hands back what it wrote
// on its standard output; empty when it could not start, failed, or outlasted timeoutMs (then killed).
QByteArray outputOf(const QString& program, const QStringList& args, int timeoutMs);

} // namespace station
