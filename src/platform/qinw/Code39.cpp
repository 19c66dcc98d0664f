/*
 * Turns text into Code 39 bar and space widths. code39FullAscii maps each ASCII character to one
 * or two characters of Code 39's own set. code39Elements frames that with the '*' start and stop
 * characters, looks up each one's nine-element pattern and emits narrow (false) or wide (true)
 * flags with a narrow gap between characters. A character above 127 makes both return nothing.
 */
#include "platform/qinw/Code39.h"

#include <array>

namespace qinw {

namespace {

// Code 39's own characters and their nine elements (bar, space, ... bar): 'w' wide, 'n' narrow.
constexpr std::array<std::pair<char, const char*>, 44> kPatterns = {{
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
}};

// Linear search, null when absent. code39Elements only passes '*' and characters fullAscii
// produces, and all of those are in the table.
const char* patternOf(char c) {
    for (const auto& [character, pattern] : kPatterns)
        if (character == c) return pattern;
    return nullptr;
}

// The full-ASCII pair (or single character) of one ASCII code.
QString fullAscii(char16_t c) {
    auto pair = [](char prefix, char letter) { return QString(QLatin1Char(prefix)) + QLatin1Char(letter); };
    // These pass as themselves; every other code becomes a prefix ($, %, / or +) and a letter
    // found by offset from a range start.
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u' ' || c == u'-' || c == u'.')
        return QString(QChar(c));
    if (c == 0) return pair('%', 'U');
    // Control codes 1–26 give $A–$Z; a tab (9) gives $I.
    if (c <= 26) return pair('$', char('A' + c - 1));
    if (c <= 31) return pair('%', char('A' + c - 27));
    // Codes 33–44 give /A–/L; '#' (35) gives /C.
    if (c >= u'!' && c <= u',') return pair('/', char('A' + c - u'!'));
    if (c == u'/') return pair('/', 'O');
    if (c == u':') return pair('/', 'Z');
    if (c >= u';' && c <= u'?') return pair('%', char('F' + c - u';'));
    if (c == u'@') return pair('%', 'V');
    if (c >= u'[' && c <= u'_') return pair('%', char('K' + c - u'['));
    if (c == u'`') return pair('%', 'W');
    if (c >= u'a' && c <= u'z') return pair('+', char('A' + c - u'a'));
    // Codes 123–127 give %P–%T; '~' (126) gives %S.
    return pair('%', char('P' + c - u'{')); // { | } ~ DEL
}

} // namespace

std::optional<QString> code39FullAscii(const QString& text) {
    QString coded;
    for (const QChar c : text) {
        // Checked per UTF-16 unit, so a surrogate half is also refused.
        if (c.unicode() > 127) return std::nullopt;
        coded += fullAscii(c.unicode());
    }
    return coded;
}

std::optional<std::vector<bool>> code39Elements(const QString& text) {
    const std::optional<QString> coded = code39FullAscii(text);
    if (!coded) return std::nullopt;
    const QString framed = QLatin1Char('*') + *coded + QLatin1Char('*');
    std::vector<bool> elements;
    for (qsizetype i = 0; i < framed.size(); ++i) {
        // Each pattern begins and ends with a bar, so this narrow space keeps the bar/space
        // alternation across characters.
        if (i > 0) elements.push_back(false); // the gap between characters
        for (const char* p = patternOf(char(framed[i].unicode())); *p; ++p) elements.push_back(*p == 'w');
    }
    return elements;
}

} // namespace qinw
