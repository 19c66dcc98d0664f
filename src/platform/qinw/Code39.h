#pragma once

// Code 39 barcodes: the bar pattern of a text, with the start and stop characters. Characters outside
// Code 39's own set (lower-case letters, most punctuation) are written in its full-ASCII form, the pairs
// that a scanner in full-ASCII mode reads back as the original character.

#include <QString>

#include <optional>
#include <vector>

namespace qinw {

// The elements of a barcode from left to right, starting with a bar and alternating bar and space; each
// is narrow (false) or wide (true). Characters are separated by a narrow space. Empty when the text holds
// a character beyond ASCII, which Code 39 cannot carry.
std::optional<std::vector<bool>> code39Elements(const QString& text);

// The Code 39 characters (start and stop excluded) that carry the text in full-ASCII form; empty when the
// text holds a character beyond ASCII.
std::optional<QString> code39FullAscii(const QString& text);

} // namespace qinw
