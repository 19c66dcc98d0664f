#include "platform/ini/Ini.h"

#include <QFile>
#include <QSaveFile>

#include <array>
#include <optional>
#include <vector>

namespace ini {
namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes Windows leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code point, as Windows'
// own conversion does, so they survive a read and a write.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decode1252(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b));
    }
    return text;
}

char encodeChar(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

QByteArray encode1252(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Code points, so a character outside the basic plane becomes one "?".
    for (char32_t u : text.toUcs4())
        bytes.append(encodeChar(u));
    return bytes;
}

// Blanks as the C library sees them; a no-break space is text, not a blank.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\r' || c == u'\n';
}

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// A name as the file can hold it: characters outside Windows-1252 turn into
// "?" when written, so a name is looked up the same way.
QString storedName(const QString& name)
{
    return decode1252(encode1252(trimmed(name)));
}

// One line of the file: its bytes exactly as read (terminator included) and
// what it means.
struct Line {
    QByteArray raw;
    enum Kind { Other, Section, Key } kind = Other;
    QString name;   // section or key name, trimmed
    QString value;  // key value, trimmed, quotes not yet removed
};

Line parseLine(const QByteArray& raw)
{
    Line line;
    line.raw = raw;
    QByteArray body = raw;
    while (body.endsWith('\n') || body.endsWith('\r'))
        body.chop(1);
    const QString text = trimmed(decode1252(body));
    if (text.startsWith(u';'))
        return line;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = trimmed(text.mid(1, close - 1));
        }
        return line;
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return line;
    line.kind = Line::Key;
    line.name = trimmed(text.left(eq));
    line.value = trimmed(text.mid(eq + 1));
    return line;
}

std::vector<Line> splitLines(const QByteArray& data)
{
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

// The file's lines; nullopt when it exists but cannot be read, so a write
// never replaces a file it could not read.
std::optional<std::vector<Line>> load(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::vector<Line>{};
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return splitLines(file.readAll());
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unquote(const QString& value)
{
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// Names that would read back as something else once written.
bool storable(const QString& section, const QString& key, const QString& value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    if (section.contains(u']'))
        return false;
    if (key.contains(u'=') || key.startsWith(u'[') || key.startsWith(u';'))
        return false;
    return true;
}

} // namespace

QString readKey(const QString& path, const QString& section, const QString& key, const QString& defaultValue)
{
    const QString sectionName = storedName(section);
    const QString keyName = storedName(key);
    if (sectionName.isEmpty() || keyName.isEmpty())
        return defaultValue;
    const auto lines = load(path);
    if (!lines)
        return defaultValue;
    bool inSection = false;
    for (const Line& line : *lines) {
        if (line.kind == Line::Section) {
            if (inSection)
                break;
            inSection = same(line.name, sectionName);
        } else if (inSection && line.kind == Line::Key && same(line.name, keyName)) {
            return unquote(line.value);
        }
    }
    return defaultValue;
}

bool writeKey(const QString& path, const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = storedName(section);
    const QString keyName = storedName(key);
    if (!storable(sectionName, keyName, value))
        return false;
    auto loaded = load(path);
    if (!loaded)
        return false;
    std::vector<Line>& lines = *loaded;

    static const QByteArray crlf = "\r\n";
    // Index of the first matching section's header, of the matching key, and
    // of the section's last non-blank line.
    std::optional<std::size_t> header, found, last;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == Line::Section) {
            if (header)
                break;
            if (same(line.name, sectionName))
                header = last = i;
            continue;
        }
        if (!header)
            continue;
        if (line.kind == Line::Key && same(line.name, keyName)) {
            found = i;
            break;
        }
        if (!trimmed(decode1252(line.raw)).isEmpty())
            last = i;
    }

    auto terminate = [&](std::size_t i) {
        if (!lines[i].raw.endsWith('\n'))
            lines[i].raw.append(crlf);
    };
    if (found) {
        Line& line = lines[*found];
        QByteArray ending;
        if (line.raw.endsWith("\r\n"))
            ending = crlf;
        else if (line.raw.endsWith('\n'))
            ending = "\n";
        line.raw = encode1252(line.name + u'=' + value) + ending;
    } else if (header) {
        terminate(*last);
        const auto at = lines.begin() + std::ptrdiff_t(*last + 1);
        lines.insert(at, parseLine(encode1252(keyName + u'=' + value) + crlf));
    } else {
        if (!lines.empty())
            terminate(lines.size() - 1);
        lines.push_back(parseLine(encode1252(u'[' + sectionName + u']') + crlf));
        lines.push_back(parseLine(encode1252(keyName + u'=' + value) + crlf));
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const Line& line : lines) {
        if (file.write(line.raw) != line.raw.size()) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

QStringList sections(const QString& path)
{
    QStringList names;
    const auto lines = load(path);
    if (!lines)
        return names;
    for (const Line& line : *lines) {
        if (line.kind == Line::Section)
            names.append(line.name);
    }
    return names;
}

} // namespace ini
