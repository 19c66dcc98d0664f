/*
 * Text routines the data layer runs over SQL statements: case-insensitive search and replace, a
 * number reader and writer, and the masking of literals. maskLiterals swaps each quoted string,
 * comment and stray marker character for a numbered placeholder between two private-use
 * characters, keeping the originals in order in pieces. Rules can then edit the text without
 * touching those pieces, and restoreLiterals puts them back by number, with placeholderAt reading
 * one placeholder. The ASCII search compares without folding, using SSE2 where the compiler offers
 * it to find candidates for the needle's first character.
 */
#include "data/SqlText.h"

#include "platform/core/AppError.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kv::sqltext {

// Only spaces are trimmed; tabs and line breaks stay.
QString trimBlanks(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && s.at(end - 1) == QLatin1Char(' ')) --end;
    return s.mid(begin, end - begin);
}

namespace {

bool isAscii(QStringView s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Only A to Z are lowered; every other code unit comes back as it is.
char16_t asciiLower(char16_t c) { return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c; }

// Qt's comparison ignoring case, for an ASCII character of a needle: a character of the text matches when
// its simple case folding is the needle's lower case, which of all non-ASCII characters only the long s
// and the Kelvin sign's is.
bool sameIgnoringCase(char16_t textChar, char16_t needleChar) {
    const char16_t lower = asciiLower(needleChar);
    if (textChar < 0x80) return asciiLower(textChar) == lower;
    // U+017F folds to s and U+212A to k, so a text spelled with the long s still matches "select".
    return (textChar == 0x017F && lower == 's') || (textChar == 0x212A && lower == 'k');
}

// The statement rules search the same few ASCII words in every statement; Qt's general search ignoring
// case prepares a matcher and folds every character on each call, this loop only compares.
template <typename Char>
qsizetype indexOfAsciiCI(QStringView text, const Char* q, qsizetype m, qsizetype from) {
    // A needle longer than the text makes last negative, so neither loop runs and the result is
    // -1.
    const qsizetype last = text.size() - m;
    const char16_t* p = text.utf16();
    const char16_t lower = asciiLower(char16_t(q[0]));
    // For a needle that starts with a non-letter, upper and other equal lower, so the three tests
    // agree.
    const char16_t upper = lower >= 'a' && lower <= 'z' ? char16_t(lower - 32) : lower;
    const char16_t other = lower == 's' ? char16_t(0x017F) : lower == 'k' ? char16_t(0x212A) : lower;
    auto matchesAt = [&](qsizetype i) {
        qsizetype k = 1;
        while (k < m && sameIgnoringCase(p[i + k], char16_t(q[k]))) ++k;
        return k == m;
    };
    // A negative start is read as 0.
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    // Eight characters at a time are tested for the needle's first one.
    const __m128i lowers = _mm_set1_epi16(short(lower));
    const __m128i uppers = _mm_set1_epi16(short(upper));
    const __m128i others = _mm_set1_epi16(short(other));
    // The bound keeps the eight loaded characters inside the text: i + 7 <= size - m, with m at
    // least 1.
    for (; i + 8 <= last + 1; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, lowers), _mm_cmpeq_epi16(v, uppers)),
                                         _mm_cmpeq_epi16(v, others));
        for (unsigned bits = unsigned(_mm_movemask_epi8(hit)); bits; bits &= bits - 1) {
            // The lowest set bit divided by two is the character's offset in the block: bits 6 and
            // 7 mean i + 3. Both of its bits are cleared, one here and one by the loop's step,
            // before the next hit.
            const qsizetype at = i + __builtin_ctz(bits) / 2;
            bits &= bits - 1; // each character is two bits
            if (matchesAt(at)) return at;
        }
    }
#endif
    // The remaining tail, or the whole text without SSE2, is checked one character at a time.
    for (; i <= last; ++i) {
        const char16_t c = p[i];
        if ((c == lower || c == upper || c == other) && matchesAt(i)) return i;
    }
    return -1;
}

qsizetype indexOfAsciiCI(QStringView text, QStringView needle, qsizetype from) {
    return indexOfAsciiCI(text, needle.utf16(), needle.size(), from);
}

} // namespace

qsizetype indexOfCI(QStringView text, QStringView part, qsizetype from) {
    // An empty or non-ASCII part goes to Qt's search, which folds case fully.
    if (part.isEmpty() || !isAscii(part)) return text.indexOf(part, from, Qt::CaseInsensitive);
    return indexOfAsciiCI(text, part, from);
}

qsizetype indexOfCI(QStringView text, QLatin1String part, qsizetype from) {
    if (part.isEmpty() || !std::all_of(part.begin(), part.end(), [](char c) { return uchar(c) < 0x80; }))
        return text.indexOf(part, from, Qt::CaseInsensitive);
    return indexOfAsciiCI(text, part.data(), part.size(), from);
}

bool matchesAtCI(QStringView text, qsizetype at, QLatin1String word) {
    // A word that would run past either end of the text never matches.
    if (at < 0 || at > text.size() - word.size()) return false;
    const char16_t* p = text.utf16() + at;
    for (qsizetype k = 0; k < word.size(); ++k)
        if (!sameIgnoringCase(p[k], char16_t(uchar(word.data()[k])))) return false;
    return true;
}

bool containsCI(const QString& text, const QString& part) { return indexOfCI(text, part) >= 0; }

QString replaceCI(QString text, const QString& from, const QString& to) {
    // An empty needle changes nothing.
    if (from.isEmpty()) return text;
    if (!isAscii(from)) return text.replace(from, to, Qt::CaseInsensitive);
    const QStringView needle = from;
    qsizetype at = indexOfAsciiCI(text, needle, 0);
    if (at < 0) return text;
    if (to.size() <= from.size() && text.isDetached()) {
        // A text of its own shrinks where it is (a whole script is not copied for each rule): what is
        // written never passes what is still to be read.
        QChar* d = text.data();
        qsizetype written = at;
        qsizetype done = at;
        auto move = [d](qsizetype from, qsizetype count, qsizetype into) {
            std::memmove(d + into, d + from, size_t(count) * sizeof(QChar));
        };
        for (; at >= 0; at = indexOfAsciiCI(text, needle, done)) {
            // Each round moves the text before the hit down to written and copies to after it.
            // Replacing "and" with "&" in "x and y" writes "&" at 2, then moves " y" to 3, and
            // truncation leaves "x & y".
            move(done, at - done, written);
            written += at - done;
            std::copy(to.cbegin(), to.cend(), d + written);
            written += to.size();
            done = at + from.size();
        }
        move(done, text.size() - done, written);
        text.truncate(written + text.size() - done);
        return text;
    }
    QString out;
    // Room is reserved for the growth of four replacements; more just lets the string grow.
    out.reserve(text.size() + std::max<qsizetype>(to.size() - from.size(), 0) * 4);
    qsizetype done = 0;
    for (; at >= 0; at = indexOfAsciiCI(text, needle, done)) {
        out += QStringView(text).mid(done, at - done);
        out += to;
        done = at + from.size();
    }
    out += QStringView(text).mid(done);
    return out;
}

// Reads a number from the start of a text. Spaces, tabs and line feeds are skipped anywhere. A
// sign is taken only first or right after the exponent, d and D mark an exponent like e, and any
// other character ends the reading. "1 2.5d3x" gives 12500; "abc" and "-" give 0.
double val(const QString& text) {
    QString digits;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenExponent = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                   (digits.isEmpty() || digits.endsWith(QLatin1Char('E')))) {
            digits += c;
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExponent) {
            digits += c;
            seenPoint = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') ||
                    c == QLatin1Char('D')) &&
                   seenDigit && !seenExponent) {
            digits += QLatin1Char('E');
            seenExponent = true;
        } else {
            break;
        }
    }
    // A dangling exponent or sign reads as if it were absent.
    while (!digits.isEmpty() && !digits.back().isDigit() && digits.back() != QLatin1Char('.')) digits.chop(1);
    if (!seenDigit) return 0.0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    // An exponent out of range, such as "1e999", fails the conversion and also gives 0.
    return ok ? value : 0.0;
}

QString formatNumber(double value) {
    if (value == 0.0) return QStringLiteral("0");
    // Fifteen significant digits, as the language writes a double: the binary
    // rounding of an amount never shows as a tail of stray decimals
    // (12345678.9, not 12345678.9000000004), which a decimal column would
    // compare as a different value.
    const int wholeDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    // 12345678.9 has 8 whole digits, so 7 decimals give "12345678.9000000" before the zeros are
    // cut. 0.001 has -2, so it gets 17 decimals; the clamp keeps the count between 0 and 20.
    QString text = QString::number(value, 'f', std::clamp(15 - wholeDigits, 0, 20));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    // A tiny negative that rounds away, such as -1e-25, would otherwise read "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString typeCode(const QVariant& code) { return code.toString().trimmed(); }

namespace {

// The open and close marks of a placeholder: U+E000, then '3', then U+E001 stands for the fourth
// piece.
constexpr char16_t kOpen = 0xE000;
constexpr char16_t kClose = 0xE001;

} // namespace

Masked maskLiterals(const QString& s, bool strict) {
    Masked m;
    m.text.reserve(s.size());
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto takeOut = [&](qsizetype from, qsizetype to) {
        // The digits are written backwards from the end of the buffer; 24 places hold every digit
        // of a qsizetype plus both marks.
        char16_t mark[24];
        qsizetype length = sizeof(mark) / sizeof(mark[0]);
        mark[--length] = kClose;
        qsizetype index = m.pieces.size();
        do {
            mark[--length] = char16_t(u'0' + index % 10);
            index /= 10;
        } while (index > 0);
        mark[--length] = kOpen;
        m.text.append(reinterpret_cast<const QChar*>(mark + length), qsizetype(std::size(mark)) - length);
        m.pieces.push_back(s.mid(from, to - from));
    };
    // Plain text is copied a stretch at a time, up to the next character that may start something.
    static constexpr auto specialAscii = [] {
        std::array<bool, 128> special{};
        // A quote starts a literal, - and / may start a comment, and [ and " start a quoted name.
        for (char c : {'\'', '-', '/', '[', '"'}) special[size_t(c)] = true;
        return special;
    }();
    auto special = [](char16_t c) { return c < 0x80 ? specialAscii[c] : c == kOpen || c == kClose; };
    while (i < n) {
        const char16_t c = s[i].unicode();
        // A marker character already in the input becomes a piece itself, so restoreLiterals
        // cannot mistake it for part of a placeholder.
        if (c == kOpen || c == kClose) {
            takeOut(i, i + 1);
            ++i;
        } else if (c == '\'') {
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) {
                    // In strict mode an unpaired quote throws error 5; otherwise the literal runs
                    // to the end of the text.
                    if (strict) throwInvalidArgument(QStringLiteral("ORACLE_Dicc"));
                    break;
                }
                if (s[j] == u'\'') {
                    // A doubled quote is an escaped one and stays inside the literal, so 'it''s'
                    // is one piece.
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = std::min(j + 1, n);
            takeOut(i, end);
            i = end;
        } else if (c == '-' && i + 1 < n && s[i + 1] == u'-') {
            qsizetype j = i;
            while (j < n && s[j] != u'\r' && s[j] != u'\n') ++j;
            takeOut(i, j);
            i = j;
        } else if (c == '/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment or quoted name runs to the end of the text.
            const qsizetype j = close < 0 ? n : close + 2;
            takeOut(i, j);
            i = j;
        } else if (c == '[' || c == '"') {
            const qsizetype close = s.indexOf(QChar(c == '[' ? u']' : u'"'), i + 1);
            const qsizetype j = close < 0 ? n : close + 1;
            // Placeholder marks inside a quoted name are taken out like any other.
            qsizetype copied = i;
            // The quoted name itself stays in the text, so the rules still see table and column
            // names.
            for (qsizetype k = i; k < j; ++k) {
                if (s[k].unicode() != kOpen && s[k].unicode() != kClose) continue;
                m.text += QStringView(s).mid(copied, k - copied);
                takeOut(k, k + 1);
                copied = k + 1;
            }
            m.text += QStringView(s).mid(copied, j - copied);
            i = j;
        } else {
            // A lone - or / lands here too and is copied as plain text.
            qsizetype j = i + 1;
            while (j < n && !special(s[j].unicode())) ++j;
            m.text += QStringView(s).mid(i, j - i);
            i = j;
        }
    }
    return m;
}

int placeholderAt(QStringView text, qsizetype at, qsizetype* end) {
    // Returns -1 unless the text at `at` holds an open mark, at least one digit and a close mark.
    // For example, open, '1', '2', close gives 12, with end set to at + 4.
    if (at >= text.size() || text[at] != QChar(kOpen)) return -1;
    constexpr qint64 tooLarge = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 index = 0;
    qsizetype close = at + 1;
    for (; close < text.size(); ++close) {
        const char16_t c = text[close].unicode();
        if (c < u'0' || c > u'9') break;
        // The value is held at int's maximum plus one, so a long run of digits cannot overflow and
        // an index that large is refused.
        index = std::min(index * 10 + (c - u'0'), tooLarge);
    }
    if (close == at + 1 || close >= text.size() || text[close] != QChar(kClose) || index == tooLarge)
        return -1;
    if (end) *end = close + 1;
    return int(index);
}

QString restoreLiterals(QStringView text, const QStringList& pieces) {
    // The placeholders are found first, so the text is written into one block of its final size.
    struct Placeholder {
        qsizetype at, end;
        int index;
    };
    QVarLengthArray<Placeholder, 16> found;
    qsizetype size = text.size();
    for (qsizetype i = text.indexOf(QChar(kOpen)); i >= 0; i = text.indexOf(QChar(kOpen), i + 1)) {
        qsizetype end = 0;
        const int index = placeholderAt(text, i, &end);
        // A placeholder whose number has no piece is left in the text as it stands.
        if (index < 0 || index >= pieces.size()) continue;
        found.append({i, end, index});
        size += pieces[index].size() - (end - i);
        // The search resumes after the placeholder's close mark.
        i = end - 1;
    }
    QString out;
    out.reserve(size);
    qsizetype done = 0;
    for (const Placeholder& p : found) {
        out += text.mid(done, p.at - done);
        out += pieces[p.index];
        done = p.end;
    }
    out += text.mid(done);
    return out;
}

void throwInvalidArgument(const QString& routine) {
    // Error 5 carries the Spanish text for an invalid argument or procedure call, with the
    // routine's name as its source.
    throw core::AppError(5, QStringLiteral("Argumento o llamada a procedimiento no válida"), routine);
}

} // namespace kv::sqltext
