#include "platform/station/Station.h"

#include "platform/core/Text.h"
#include "platform/station/StartWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <cstring>

#include <dirent.h>

namespace station {
namespace {

Launcher& launcherSlot() {
    static Launcher launcher;
    return launcher;
}

StartWatch& startWatchSlot() {
    static StartWatch watch;
    return watch;
}

QString firstSet(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty()) return value;
    }
    return {};
}

QString withoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

// The entry of folder named name, found ignoring case when the exact one does
// not exist (of several, the first in name order); name itself when there is
// none. Only the entries' names are read: looking each entry up and sorting
// them all, as a folder listing does, cost more than the rest of a program's
// start put together when its settings file or picture folders do not exist yet.
QString matchEntry(const QString& folder, const QString& name) {
    if (QFileInfo::exists(folder + u'/' + name)) return name;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) return name;
    QString found;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        const QString candidate = QFile::decodeName(entry->d_name);
        if (core::sameText(candidate, name) && (found.isNull() || candidate < found)) found = candidate;
    }
    closedir(dir);
    return found.isNull() ? name : found;
}

// Appends the components of relative (separated by "/") to base, each one
// found ignoring case. "." is skipped and ".." goes up but never above floor,
// as Windows works on the text before looking at the disk and stops at the
// root of a drive.
QString resolveBelow(QString base, const QString& relative, const QString& floor) {
    for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".") continue;
        if (part == u"..") {
            const qsizetype slash = base.lastIndexOf(u'/');
            if (base.size() > floor.size()) base.truncate(qMax(slash, qsizetype(1)));
            continue;
        }
        const QString entry = matchEntry(base, part);
        base = base.endsWith(u'/') ? base + entry : base + u'/' + entry;
    }
    return base;
}

QString driveRoot(QChar letter) {
    const QChar upper = letter.toUpper();
    const QString fromEnv = qEnvironmentVariable(qPrintable(QStringLiteral("KV000MN_DRIVE_") + upper));
    if (!fromEnv.isEmpty()) return withoutTrailingSeparator(fromEnv);
    if (upper == u'C') return QStringLiteral("/");
    return QStringLiteral("/mnt/") + upper.toLower();
}

QString uncRoot() {
    const QString fromEnv = qEnvironmentVariable("KV000MN_UNC_ROOT");
    return fromEnv.isEmpty() ? QStringLiteral("/mnt") : withoutTrailingSeparator(fromEnv);
}

} // namespace

QString programFolder() {
    const QString fromEnv = qEnvironmentVariable("KV000MN_DIR");
    if (!fromEnv.isEmpty()) return withoutTrailingSeparator(QDir::cleanPath(QDir(fromEnv).absolutePath()));
    if (QCoreApplication::instance()) return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
    return withoutTrailingSeparator(QDir::currentPath());
}

QString programFile(const QString& name) {
    // A name from the database or a user never climbs out of the folder.
    const QString folder = programFolder();
    return resolveBelow(folder, QString(name).replace(u'\\', u'/'), folder);
}

// How a Windows path text becomes a native path:
//   "\\server\share\rest"  -> KV000MN_UNC_ROOT (default "/mnt") + "/server/share/rest"
//   "X:\rest" or "X:rest"  -> KV000MN_DRIVE_X + "/rest"; the defaults are "/" for C and
//                             "/mnt/x" for any other letter
//   "\rest" or "/rest"     -> "/rest", so native absolute paths pass unchanged
//   anything else          -> relative to the program folder
// Below that root each component is found ignoring case, and ".." stops at the
// root as it does at a Windows drive's root. A text ending in a separator keeps
// one, so a file name can still be appended to it.
QString nativePath(const QString& windowsPathText) {
    QString text = windowsPathText.trimmed();
    text.replace(u'\\', u'/');
    const bool folderText = text.endsWith(u'/');

    QString root;
    QString rest = text;
    // ".." never leaves a mapped root, nor the program folder for a relative
    // text: such texts come from the database or a user, and must not reach
    // programs or pictures outside.
    QString floor;
    if (text.startsWith(u"//")) {
        root = floor = uncRoot();
        rest = text.mid(2);
    } else if (text.size() >= 2 && text[1] == u':' && text[0].isLetter() && text[0].unicode() < 0x80) {
        root = floor = driveRoot(text[0]);
        rest = text.mid(2);
    } else if (text.startsWith(u'/')) {
        root = floor = QStringLiteral("/");
    } else {
        root = floor = programFolder();
    }

    QString path = resolveBelow(root, rest, floor);
    if (folderText && !path.endsWith(u'/')) path.append(u'/');
    return path;
}

QString programFolderText(const QString& relativeText) {
    const QString folder = QDir::toNativeSeparators(programFolder());
    const QChar separator = QDir::separator();
    QString rest = relativeText;
    rest.replace(u'\\', separator).replace(u'/', separator);
    while (rest.startsWith(separator)) rest.remove(0, 1);
    return folder.endsWith(separator) ? folder + rest : folder + separator + rest;
}

QString computerName() {
    const QString name = qEnvironmentVariable("COMPUTERNAME");
    return name.isEmpty() ? QSysInfo::machineHostName() : name;
}

QString userName() { return firstSet({"USERNAME", "USER", "LOGNAME"}); }

QString tempFolder() {
    const QString folder = firstSet({"TEMP", "TMP"});
    return withoutTrailingSeparator(folder.isEmpty() ? QDir::tempPath() : folder);
}

QString environment(const QString& name) {
    if (name.isEmpty()) return {};
    const QString exact = qEnvironmentVariable(qPrintable(name));
    if (!exact.isEmpty()) return exact;
    // Windows names are not case-sensitive: "ComputerName" finds COMPUTERNAME.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys()) {
        if (core::sameText(key, name)) return env.value(key);
    }
    return {};
}

bool startProcess(const QString& program, const QStringList& args) {
    if (program.isEmpty()) return false;
    if (const Launcher& launcher = launcherSlot()) return launcher(program, args);
    if (!startAllowed(program, args)) return false;
    return QProcess::startDetached(program, args);
}

bool runProcess(const QString& program, const QStringList& args, const std::function<void()>& whileWaiting) {
    if (program.isEmpty() || !startAllowed(program, args)) return false;
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted()) return false;
    // The events run between waits may see the end first, so the state decides.
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(50);
        if (whileWaiting) whileWaiting();
    }
    return true;
}

QStringList splitCommandLine(const QString& commandLine) { return QProcess::splitCommand(commandLine); }

void setLauncher(Launcher launcher) { launcherSlot() = std::move(launcher); }

const Launcher& launcher() { return launcherSlot(); }

void setStartWatch(StartWatch watch) { startWatchSlot() = std::move(watch); }

bool startAllowed(const QString& program, const QStringList& args) {
    const StartWatch& watch = startWatchSlot();
    return !watch || watch(program, args);
}

} // namespace station

namespace station {

RunResult runAndWait(const QString& program, const QStringList& args, const QString& workingFolder,
                     int timeoutMs, const std::function<void()>& pump, const QByteArray* input,
                     QByteArray* output) {
    RunResult result;
    if (output) output->clear();
    if (program.isEmpty() || !startAllowed(program, args)) return result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(workingFolder);
    if (!output) process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!input) process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        result.status = RunResult::FailedToStart;
        return result;
    }
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
    QElapsedTimer clock;
    clock.start();
    // The pump may see the end first, so the state decides.
    while (process.state() != QProcess::NotRunning) {
        if (clock.elapsed() >= timeoutMs) {
            process.kill();
            process.waitForFinished(5000);
            result.status = RunResult::TimedOut;
            return result;
        }
        process.waitForFinished(50);
        if (pump) pump();
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.status = RunResult::Crashed;
        return result;
    }
    result.status = RunResult::Finished;
    result.exitCode = process.exitCode();
    if (output) *output = process.readAllStandardOutput();
    return result;
}

} // namespace station

namespace station {

QByteArray outputOf(const QString& program, const QStringList& args, int timeoutMs) {
    if (program.isEmpty() || !startAllowed(program, args)) return {};
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    return process.readAllStandardOutput();
}

} // namespace station
