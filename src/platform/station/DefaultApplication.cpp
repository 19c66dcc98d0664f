/*
 * Finds the program the desktop would open a file with, giving its canonical executable path or
 * empty text. The file's MIME type comes from xdg-mime or, failing that, from Qt's match by
 * extension. xdg-mime then names the default desktop entry for that type. The entry is found under
 * the applications folders and its Exec program is read, then looked up on the PATH when relative.
 * Any step that fails ends with empty text.
 */
#include "platform/station/DefaultApplication.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include "platform/station/Station.h"

namespace station {

namespace {

// Each xdg-mime query is handed this many milliseconds through outputOf.
constexpr int kQueryTimeoutMs = 10000;

QString firstLine(const QByteArray& output) {
    return QString::fromUtf8(output.left(output.indexOf('\n'))).trimmed();
}

// The MIME type as xdg-mime gives it; without the tool it relies on (file or mimetype), Qt's reading of
// the same shared MIME database.
QString mimeTypeOf(const QString& path) {
    const QString type =
        firstLine(outputOf(QStringLiteral("xdg-mime"),
                           {QStringLiteral("query"), QStringLiteral("filetype"), path}, kQueryTimeoutMs));
    // A reply without "/" (empty when the query fails) falls back to Qt; any parameters after ";",
    // such as a charset, are dropped.
    if (type.contains(u'/')) return type.section(u';', 0, 0).trimmed();
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

// The desktop entry's file among the applications folders; "vendor-app.desktop" may also be kept as
// vendor/app.desktop.
QString desktopEntryFile(const QString& name) {
    QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
    // Only the first dash splits the name: "a-b-c.desktop" is also looked for as "a/b-c.desktop".
    const qsizetype dash = name.indexOf(u'-');
    if (file.isEmpty() && dash > 0)
        file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation,
                                      name.left(dash) + u'/' + name.mid(dash + 1));
    return file;
}

} // namespace

QString desktopEntryProgram(const QByteArray& entry) {
    bool inEntry = false;
    for (const QByteArray& raw : entry.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(u'[')) {
            // Exec counts only inside [Desktop Entry], so action groups are skipped. Keys are
            // compared exactly, so localized "Exec[..]" keys never match.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || equals < 0 || line.left(equals).trimmed() != QLatin1String("Exec")) continue;
        const QString command = line.mid(equals + 1).trimmed();
        // An unquoted command gives its first word ("viewer %U" gives "viewer"). A quoted one
        // gives the text up to the closing quote, with a backslash escaping the next character.
        // The first Exec line ends the search even when it is empty.
        if (!command.startsWith(u'"')) return command.section(u' ', 0, 0);
        QString word;
        for (qsizetype i = 1; i < command.size() && command[i] != u'"'; ++i) {
            if (command[i] == u'\\' && i + 1 < command.size()) ++i;
            word += command[i];
        }
        return word;
    }
    return {};
}

QString defaultApplication(const QString& nativePath) {
    if (nativePath.isEmpty() || !QFileInfo::exists(nativePath)) return {};
    const QString type = mimeTypeOf(nativePath);
    if (type.isEmpty()) return {};
    const QString entry =
        firstLine(outputOf(QStringLiteral("xdg-mime"),
                           {QStringLiteral("query"), QStringLiteral("default"), type}, kQueryTimeoutMs));
    if (!entry.endsWith(QLatin1String(".desktop"))) return {};
    QFile file(desktopEntryFile(entry));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString program = desktopEntryProgram(file.readAll());
    if (program.isEmpty()) return {};
    // A bare program name is searched on the PATH; the canonical path resolves symbolic links.
    const QString found = QFileInfo(program).isAbsolute() ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(found);
    if (found.isEmpty() || !info.isFile() || !info.isExecutable()) return {};
    return info.canonicalFilePath();
}

} // namespace station
