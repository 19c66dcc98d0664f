/*
 * Renders the cancel-key card as a PDF held in memory, and reads the one kind of selection formula
 * these reports take. renderCancelKeyCard points a QPdfWriter at a buffer over a byte array and
 * paints the page through paintCard. paintCard splits the page into six equal bands: one for the
 * caption, three for the bars and two for the key as text. It hands the Code 39 elements of the
 * key to drawBarcode. parseSelectionFormula stands apart and is a single anchored pattern match.
 */
#include "platform/qinw/BuiltInReports.h"

#include "platform/qinw/Code39.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>

namespace qinw {

namespace {

// A wide element is three narrow ones; ten narrow modules of quiet zone on each side.
constexpr int kWideRatio = 3;
constexpr int kQuietModules = 10;

int modulesOf(const std::vector<bool>& elements) {
    int modules = 0;
    for (const bool wide : elements) modules += wide ? kWideRatio : 1;
    return modules;
}

void drawBarcode(QPainter& painter, const std::vector<bool>& elements, const QRect& area) {
    const int modules = modulesOf(elements) + 2 * kQuietModules;
    // Integer division, at least one unit per module. Key "A" frames as "*A*": three characters of
    // 15 modules each, plus two gaps, is 47, and the quiet zones make 67. An area 700 wide gives
    // module 10 and leaves 30 over.
    const int module = std::max(1, area.width() / modules);
    // Half of that leftover centres the code (15 in the example), and then the left quiet zone is
    // skipped.
    int x = area.left() + (area.width() - module * modules) / 2 + kQuietModules * module;
    // Elements alternate and start with a bar, so only every other one is painted; a space only
    // moves x along.
    bool bar = true;
    for (const bool wide : elements) {
        const int width = (wide ? kWideRatio : 1) * module;
        if (bar) painter.fillRect(QRect(x, area.top(), width, area.height()), Qt::black);
        x += width;
        bar = !bar;
    }
}

// The card's face within `page`: caption, bars, key.
void paintCard(QPainter& painter, const QRect& page, const QString& key) {
    // Six equal bands: caption 0, bars 1–3, key text 4–5.
    const int line = page.height() / 6;
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.drawText(QRect(page.left(), page.top(), page.width(), line), Qt::AlignCenter,
                     QStringLiteral("Clave de cancelación"));
    // A key holding a character beyond ASCII gives no elements, so the bar band stays blank and
    // only the caption and text are drawn.
    if (const std::optional<std::vector<bool>> elements = code39Elements(key))
        drawBarcode(painter, *elements, QRect(page.left(), page.top() + line, page.width(), 3 * line));
    font.setPointSizeF(11);
    painter.setFont(font);
    painter.drawText(QRect(page.left(), page.top() + 4 * line, page.width(), 2 * line), Qt::AlignCenter, key);
}

} // namespace

std::optional<SelectionFormula> parseSelectionFormula(const QString& formula) {
    // Group 1 is the field after an optional table prefix and braces; group 2 is a single-quoted
    // value, group 3 a double-quoted one.
    static const QRegularExpression pattern(QStringLiteral(
        R"re(^\s*\{?\s*(?:[A-Za-z_][\w]*\.)?([A-Za-z_]\w*)\s*\}?\s*=\s*(?:'((?:[^']|'')*)'|"((?:[^"]|"")*)")\s*$)re"));
    const QRegularExpressionMatch match = pattern.match(formula);
    if (!match.hasMatch()) return std::nullopt;
    SelectionFormula parsed;
    parsed.field = match.captured(1);
    // Only the alternative that matched has a start of 0 or more, even for an empty ''. {t.cbar} =
    // 'O''Brien' gives field cbar and value O'Brien.
    if (match.capturedStart(2) >= 0)
        parsed.value = match.captured(2).replace(QLatin1String("''"), QLatin1String("'"));
    else
        parsed.value = match.captured(3).replace(QLatin1String("\"\""), QLatin1String("\""));
    return parsed;
}

QByteArray renderCancelKeyCard(const QString& key) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("KVCONFIG"));
        writer.setTitle(QStringLiteral("Clave de cancelación ") + key);
        // A card of the usual wallet size.
        writer.setPageSize(QPageSize(QSizeF(85.6, 54.0), QPageSize::Millimeter, QStringLiteral("Tarjeta")));
        writer.setPageMargins(QMarginsF(4, 4, 4, 4), QPageLayout::Millimeter);
        // At 600 dpi the viewport is about 1833 units wide (77.6 mm inside the margins), so
        // modules get whole-unit widths with little rounding.
        writer.setResolution(600);

        QPainter painter(&writer);
        paintCard(painter, painter.viewport(), key);
    }
    return pdf;
}

} // namespace qinw
