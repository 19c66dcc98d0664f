#include "platform/ini/Ini.h"

#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/HandedFile.h"
#include "platform/core/SharedFile.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace ini {
namespace {

using core::fromWindows1252;
using core::toWindows1252;

// Blanks as the C library sees them; a no-break space is text, not a blank.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\n';
}

QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

// A name as the file can hold it: characters outside Windows-1252 turn into
// "?" when written, so a name is looked up the same way.
QString storedName(const QString& name) { return fromWindows1252(toWindows1252(trimmed(name))); }

// One line of the file: its bytes exactly as read (terminator included) and
// what it means.
struct Line {
    QByteArray raw;
    enum Kind { Other, Section, Key } kind = Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed, quotes not yet removed
};

Line parseLine(const QByteArray& raw) {
    Line line;
    line.raw = raw;
    QByteArray body = raw;
    while (body.endsWith('\n') || body.endsWith('\r')) body.chop(1);
    const QString text = trimmed(fromWindows1252(body));
    if (text.startsWith(u';')) return line;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = trimmed(text.mid(1, close - 1));
        }
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0) return line;
    line.kind = Line::Key;
    line.name = trimmed(text.left(eq));
    line.value = trimmed(text.mid(eq + 1));
    return line;
}

std::vector<Line> splitLines(const QByteArray& data) {
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        end = end < 0 ? data.size() : end + 1;
        lines.push_back(parseLine(data.mid(start, end - start)));
        start = end;
    }
    return lines;
}

using Lines = std::vector<Line>;

// The files read while a ReadOnce scope lives, by path: their lines, or null for a file that exists but
// could not be read. Each thread has its own.
struct ReadCache {
    int scopes = 0;
    std::map<QString, std::shared_ptr<const Lines>> files;
    std::map<QString, QString> refusals; // why a file of `files` could not be read
    std::map<QString, QString> paths;    // by name, as ReadOnce::path found them
};
thread_local ReadCache readCache;

// The file's lines; null when it exists but cannot be read (why in error), so a write never replaces a
// file it could not read.
std::shared_ptr<const Lines> load(const QString& path, QString* error = nullptr) {
    if (readCache.scopes > 0) {
        if (const auto at = readCache.files.find(path); at != readCache.files.end()) {
            if (!at->second && error) *error = readCache.refusals[path];
            return at->second;
        }
    }
    std::shared_ptr<const Lines> lines;
    QByteArray bytes;
    QString refusal;
    if (!QFileInfo::exists(path))
        lines = std::make_shared<const Lines>();
    else if (core::readHandedFile(path, bytes, {core::kTextFileBytes}, &refusal))
        lines = std::make_shared<const Lines>(splitLines(bytes));
    if (!lines && error) *error = refusal;
    if (readCache.scopes > 0) {
        readCache.files[path] = lines;
        if (!lines) readCache.refusals[path] = refusal;
    }
    return lines;
}

using core::sameText;

// Windows drops one pair of surrounding quotation marks, double or single.
QString unquote(const QString& value) {
    const bool quoted = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'');
    if (quoted && value.back() == value.front()) return value.mid(1, value.size() - 2);
    return value;
}

bool hasLineBreak(const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); }

// Names that would read back as something else once written.
bool storable(const QString& section, const QString& key, const QString& value) {
    if (section.isEmpty() || key.isEmpty()) return false;
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
    if (section.contains(u']')) return false;
    if (key.contains(u'=') || key.startsWith(u'[') || key.startsWith(u';')) return false;
    return true;
}

} // namespace

QString readKey(const QString& path, const QString& section, const QString& key,
                const QString& defaultValue) {
    const QString sectionName = storedName(section);
    const QString keyName = storedName(key);
    if (sectionName.isEmpty() || keyName.isEmpty()) return defaultValue;
    const auto lines = load(path);
    if (!lines) return defaultValue;
    bool inSection = false;
    for (const Line& line : *lines) {
        if (line.kind == Line::Section) {
            if (inSection) break;
            inSection = sameText(line.name, sectionName);
        } else if (inSection && line.kind == Line::Key && sameText(line.name, keyName)) {
            return unquote(line.value);
        }
    }
    return defaultValue;
}

namespace {

// Sets one key in the loaded lines (see writeKey); false when the names cannot be stored.
bool applyKey(std::vector<Line>& lines, const QString& section, const QString& key, const QString& value) {
    const QString sectionName = storedName(section);
    const QString keyName = storedName(key);
    if (!storable(sectionName, keyName, value)) return false;

    const QByteArray& crlf = core::kCrLfBytes;
    // Index of the first matching section's header, of the matching key, and
    // of the section's last non-blank line.
    std::optional<std::size_t> header, found, last;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == Line::Section) {
            if (header) break;
            if (sameText(line.name, sectionName)) header = last = i;
            continue;
        }
        if (!header) continue;
        if (line.kind == Line::Key && sameText(line.name, keyName)) {
            found = i;
            break;
        }
        if (!trimmed(fromWindows1252(line.raw)).isEmpty()) last = i;
    }

    auto terminate = [&](std::size_t i) {
        if (!lines[i].raw.endsWith('\n')) lines[i].raw.append(crlf);
    };
    if (found) {
        Line& line = lines[*found];
        QByteArray ending;
        if (line.raw.endsWith(core::kCrLfBytes))
            ending = crlf;
        else if (line.raw.endsWith('\n'))
            ending = "\n";
        line.raw = toWindows1252(line.name + u'=' + value) + ending;
    } else if (header) {
        terminate(*last);
        const auto at = lines.begin() + std::ptrdiff_t(*last + 1);
        lines.insert(at, parseLine(toWindows1252(keyName + u'=' + value) + crlf));
    } else {
        if (!lines.empty()) terminate(lines.size() - 1);
        lines.push_back(parseLine(toWindows1252(u'[' + sectionName + u']') + crlf));
        lines.push_back(parseLine(toWindows1252(keyName + u'=' + value) + crlf));
    }
    return true;
}

// The file's lines as a write reads them: afresh whatever a ReadOnce scope holds, with the file they came
// from, which is the one the write then replaces (or nothing: a file put at the name meanwhile is never
// taken for it). Null when it exists but cannot be read (why in error).
std::shared_ptr<const Lines> loadForWrite(const QString& path, core::FileIdentity& read, QString* error) {
    read = {};
    if (core::nothingAtPath(path)) return std::make_shared<const Lines>();
    QByteArray bytes;
    if (!core::readHandedFile(path, bytes, {core::kTextFileBytes, {}, &read}, error)) return nullptr;
    return std::make_shared<const Lines>(splitLines(bytes));
}

// Within a ReadOnce scope the next read gets what was written, read as a fresh read would read it; a
// failed write leaves the file unknown, read again next time.
bool store(const QString& path, const std::vector<Line>& lines, const core::FileIdentity& read,
           QString* error) {
    QByteArray bytes;
    for (const Line& line : lines) bytes += line.raw;
    core::AtomicWriteOptions options;
    options.replaces = read;
    const bool written = core::writeFileIfChanged(path, bytes, options, error);
    if (readCache.scopes > 0) {
        if (written)
            readCache.files[path] = std::make_shared<const Lines>(splitLines(bytes));
        else
            readCache.files.erase(path);
    }
    return written;
}

// Why a write leaves what stands at the name as it is, when that is no plain file (a pipe, a folder, a
// link): said in a writer's words before the file is read for the write, since the read would refuse it
// for a reader's reason (a pipe would hold a reader). Empty otherwise: a plain file is read, and the writer
// looks at it again as it replaces it.
QString writeRefusedBeforeRead(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode)) return {};
    return core::writeRefusal(path, info.st_mode, info.st_uid, info.st_gid);
#else
    Q_UNUSED(path);
    return {};
#endif
}

} // namespace

bool writeKey(const QString& path, const QString& section, const QString& key, const QString& value,
              QString* error) {
    if (!storable(storedName(section), storedName(key), value)) return false;
    if (const QString refusal = writeRefusedBeforeRead(path); !refusal.isEmpty())
        return core::failWith(error, refusal);
    core::FileIdentity identity;
    const auto read = loadForWrite(path, identity, error);
    if (!read) return false;
    Lines loaded = *read;
    if (!applyKey(loaded, section, key, value)) return false;
    return store(path, loaded, identity, error);
}

int writeKeys(const QString& path, const QString& section,
              const QList<QPair<QString, QString>>& keysAndValues, QString* error) {
    if (keysAndValues.isEmpty() ||
        !storable(storedName(section), storedName(keysAndValues.first().first), keysAndValues.first().second))
        return 0;
    if (const QString refusal = writeRefusedBeforeRead(path); !refusal.isEmpty())
        return core::failWith(error, refusal);
    core::FileIdentity identity;
    const auto read = loadForWrite(path, identity, error);
    if (!read) return 0;
    Lines loaded = *read;
    int written = 0;
    for (const auto& [key, value] : keysAndValues) {
        if (!applyKey(loaded, section, key, value)) break;
        ++written;
    }
    return store(path, loaded, identity, error) ? written : 0;
}

ReadOnce::ReadOnce() { ++readCache.scopes; }

ReadOnce::~ReadOnce() {
    if (--readCache.scopes > 0) return;
    readCache.files.clear();
    readCache.refusals.clear();
    readCache.paths.clear();
}

QString ReadOnce::path(const QString& name, QString (*resolve)(const QString&)) {
    if (readCache.scopes == 0) return resolve(name);
    const auto at = readCache.paths.find(name);
    if (at != readCache.paths.end()) return at->second;
    return readCache.paths[name] = resolve(name);
}

QStringList sections(const QString& path) {
    QStringList names;
    const auto lines = load(path);
    if (!lines) return names;
    for (const Line& line : *lines) {
        if (line.kind == Line::Section) names.append(line.name);
    }
    return names;
}

} // namespace ini
