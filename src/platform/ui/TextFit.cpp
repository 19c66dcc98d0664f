#include "platform/ui/TextFit.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <cmath>

#include <optional>

namespace ui {

int widthForText(const QLineEdit& box, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    constexpr int kProbe = 1000;
    option.rect = QRect(0, 0, kProbe, box.sizeHint().height());
    const int frame =
        kProbe - box.style()->subElementRect(QStyle::SE_LineEditContents, &option, &box).width();
    const QMargins margins = box.textMargins();
    // The box keeps two pixels each side of its text, and one more for the cursor.
    return box.fontMetrics().horizontalAdvance(text) + frame + margins.left() + margins.right() + 5;
}

void showWholeText(QLineEdit& box, const QStringList& texts) {
    int width = box.minimumWidth();
    for (const QString& text : texts) width = std::max(width, widthForText(box, text));
    box.setMinimumWidth(width);
    ui::connect(&box, &QLineEdit::textChanged, &box, [&box] {
        if (!box.hasFocus()) box.setCursorPosition(0);
    });
}

} // namespace ui

namespace ui {

namespace {

// Where the design put each widget, kept on the widget at the first fit.
constexpr char kDesign[] = "kvDesignedPlace";
constexpr char kDesignedWindow[] = "kvDesignedSize";
const QString kScrollName = QStringLiteral("AreaMensaje");

QRect designed(QWidget& widget) {
    QVariant place = widget.property(kDesign);
    if (!place.isValid()) {
        place = widget.geometry();
        widget.setProperty(kDesign, place);
    }
    return place.toRect();
}

// The label's height at a width: its wrapped lines, or its one line where it does not wrap.
int heightAt(const QLabel& label, int width) {
    return label.wordWrap() ? label.heightForWidth(width) : label.sizeHint().height();
}

// The narrowest width from `from` to `to` at which the label needs no more than `height`; nullopt when
// even `to` is too narrow. The height a wrapped text needs does not grow as the width does.
std::optional<int> narrowestFor(const QLabel& label, int from, int to, int height) {
    if (heightAt(label, to) > height) return std::nullopt;
    while (from < to) {
        const int middle = from + (to - from) / 2;
        if (heightAt(label, middle) <= height)
            to = middle;
        else
            from = middle + 1;
    }
    return to;
}

} // namespace

void fitToText(QLabel& label, int leastWidth) {
    QWidget& window = *label.window();
    // A scroll area of an earlier text gives the label back to the window.
    if (auto* scroll = window.findChild<QScrollArea*>(kScrollName, Qt::FindDirectChildrenOnly)) {
        if (scroll->widget() == &label) {
            scroll->takeWidget();
            label.setParent(&window);
            label.show();
        }
        delete scroll;
    }
    QVariant windowSize = window.property(kDesignedWindow);
    if (!windowSize.isValid()) {
        windowSize = window.size();
        window.setProperty(kDesignedWindow, windowSize);
    }
    const QSize design = windowSize.toSize();
    const QPoint centre = window.geometry().center();
    const QRect place = designed(label);
    label.ensurePolished();

    // What the window keeps around the label, and the room its screen leaves for the label.
    const int besideWidth = design.width() - place.width();
    const int besideHeight = design.height() - place.height();
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* screen = window.screen())
        room = screen->availableGeometry().size().shrunkBy(frameOf(window));
    const int widest = std::max(place.width(), room.width() - besideWidth);
    const int highest = std::max(place.height(), room.height() - besideHeight);

    int width = std::max(place.width(), leastWidth - besideWidth);
    const int longestWord = label.wordWrap() ? label.minimumSizeHint().width() : label.sizeHint().width();
    int height = place.height();
    bool scrolls = false;
    if (longestWord > width || heightAt(label, width) > height) {
        width = std::min(std::max(width, longestWord), widest);
        if (const std::optional<int> fits = narrowestFor(label, width, widest, highest)) {
            width = *fits;
            height = std::max(height, heightAt(label, width));
        } else {
            width = widest;
            height = highest;
            scrolls = true;
        }
        // A word longer than the room's width is reached by scrolling sideways.
        scrolls = scrolls || longestWord > width;
    }
    width = std::min(width, widest);

    const int dx = width - place.width();
    const int dy = height - place.height();
    for (QWidget* other : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == &label || other->isWindow()) continue;
        const QRect at = designed(*other);
        QRect moved = at;
        if (at.top() >= place.bottom()) {
            moved.translate(0, dy);
            if (at.left() <= place.left() && at.right() >= place.right())
                moved.setWidth(at.width() + dx);
            else
                moved.translate(dx / 2, 0);
        } else if (at.left() >= place.right()) {
            moved.translate(dx, 0);
        }
        other->setGeometry(moved);
    }
    const QSize size(design.width() + dx, design.height() + dy);
    if (window.minimumSize() == window.maximumSize())
        window.setFixedSize(size);
    else
        window.resize(size);
    window.move(centre - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2));

    const QRect area(place.topLeft(), QSize(width, height));
    if (!scrolls) {
        label.setGeometry(area);
        return;
    }
    auto* scroll = new QScrollArea(&window);
    scroll->setObjectName(kScrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(false);
    scroll->setGeometry(area);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(&label);
    label.setAutoFillBackground(false);
    // The label takes the width the area leaves beside its scroll bar, or its longest word's.
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const int inside = std::max(width - bar, longestWord);
    label.resize(inside, std::max(heightAt(label, inside), height - bar));
    scroll->show();
}

void scrollBeyondRoom(QWidget& dialog, QLabel& label) {
    const QScreen* screen = dialog.screen();
    QLayout* layout = dialog.layout();
    if (!screen || !layout) return;
    const QSize room = screen->availableGeometry().size().shrunkBy(frameOf(dialog));
    // A box of a fixed size is measured at it, and laid out there, whether or not the window system has
    // given it that size yet.
    const QSize size = dialog.minimumSize() == dialog.maximumSize() ? dialog.minimumSize() : dialog.size();
    if (size.width() <= room.width() && size.height() <= room.height()) return;
    layout->setGeometry(QRect(QPoint(), size));
    const int bar = dialog.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &dialog);
    // A label that does not wrap keeps its width, its scroll bar beside it, where the room leaves space for
    // the bar; one that wraps wraps again beside the bar.
    const bool tall = size.height() > room.height();
    const int wider = tall && !label.wordWrap() ? bar : 0;
    const int width = label.width() + std::min(wider, room.width() - size.width()) -
                      std::max(0, size.width() - room.width());
    const int higher = size.width() > room.width() ? bar : 0;
    const int height = label.height() + std::min(higher, room.height() - size.height()) -
                       std::max(0, size.height() - room.height());

    auto* scroll = new QScrollArea(label.parentWidget());
    scroll->setObjectName(kScrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    delete layout->replaceWidget(&label, scroll);
    scroll->setWidget(&label);
    scroll->setFixedSize(width, height);
    scroll->show();
    // A message box works its size out again when its layout asks, now with the area in place of the label.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(&dialog, &request);
    layout->activate();
    if (dialog.minimumSize() != dialog.maximumSize())
        dialog.resize(dialog.sizeHint().expandedTo(dialog.minimumSize()).boundedTo(room));
}

int heightBreakingWords(const QLabel& label) {
    QString text = label.text();
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const int margin = label.margin();
    const QRect inside = label.contentsRect().marginsRemoved(QMargins(margin, margin, margin, margin));
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(inside.width());
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height)) + label.height() - inside.height();
}

int widthForTitle(const QWidget& window) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // An icon and three buttons, each about a line and a half wide, and some room at both ends: openbox
    // showed the title whole from a line less.
    return metrics.horizontalAdvance(window.windowTitle()) + 8 * metrics.height();
}

} // namespace ui
