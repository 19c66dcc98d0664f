#include "platform/ui/TextFit.h"
#include "platform/core/Text.h"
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
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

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

// Puts a label in its place, at the size it is given, of a fixed size again where it was made so.
void placeAt(QLabel& label, const QRect& area, bool fixed) {
    if (fixed) label.setFixedSize(area.size());
    label.setGeometry(area);
}

// The label's height at a width: its wrapped lines, or its one line where it does not wrap.
int heightAt(const QLabel& label, int width) {
    return label.wordWrap() ? label.heightForWidth(width) : label.sizeHint().height();
}

} // namespace

void fitToText(QLabel& label, int leastWidth) { fitToText(QList<QLabel*>{&label}, leastWidth); }

void fitToText(const QList<QLabel*>& labels, int leastWidth) {
    if (labels.isEmpty()) return;
    QWidget& window = *labels.first()->window();
    // A scroll area of an earlier text gives its label back to the window.
    for (auto* scroll : window.findChildren<QScrollArea*>(kScrollName, Qt::FindDirectChildrenOnly)) {
        if (auto* label = qobject_cast<QLabel*>(scroll->widget()); label && labels.contains(label)) {
            scroll->takeWidget();
            label->setParent(&window);
            label->show();
            delete scroll;
        }
    }
    QVariant windowSize = window.property(kDesignedWindow);
    if (!windowSize.isValid()) {
        windowSize = window.size();
        window.setProperty(kDesignedWindow, windowSize);
    }
    const QSize design = windowSize.toSize();
    const QPoint centre = window.geometry().center();
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (const QScreen* screen = window.screen()) room = roomOn(*screen).size().shrunkBy(frameOf(window));

    // The labels share one widening and stand one above the other: the height the room leaves is theirs
    // together, beside what the window keeps around them.
    struct Fit {
        QLabel* label;
        QRect place;
        int longestWord;
        int width = 0;
        int height = 0;
        bool scrolls = false;
        bool fixed = false;
    };
    QList<Fit> fits;
    int widen = 0;
    int mostWiden = QWIDGETSIZE_MAX;
    int designedHeights = 0;
    for (QLabel* label : labels) {
        label->ensurePolished();
        const QRect place = designed(*label);
        // A label of a fixed size is measured by its text, not by the size it was held at.
        const bool fixed = label->minimumSize() == label->maximumSize();
        if (fixed) label->setMinimumSize(0, 0);
        const int longestWord =
            label->wordWrap() ? label->minimumSizeHint().width() : label->sizeHint().width();
        fits.append({label, place, longestWord});
        fits.last().fixed = fixed;
        designedHeights += place.height();
        const int besideWidth = design.width() - place.width();
        widen = std::max(widen, leastWidth - besideWidth - place.width());
        // Below nothing where the room is narrower than the design (larger letters on a small screen):
        // the labels narrow, and their lines wrap.
        mostWiden = std::min(mostWiden, room.width() - besideWidth - place.width());
    }
    widen = std::min(widen, mostWiden);
    const int highest = std::max(designedHeights, room.height() - (design.height() - designedHeights));
    const auto heightsAt = [&](int dx) {
        int total = 0;
        for (const Fit& f : fits)
            total += std::max(f.place.height(), heightAt(*f.label, f.place.width() + dx));
        return total;
    };
    const bool cut = std::any_of(fits.begin(), fits.end(), [&](const Fit& f) {
        return f.longestWord > f.place.width() + widen ||
               heightAt(*f.label, f.place.width() + widen) > f.place.height();
    });
    bool scrolls = false;
    if (cut) {
        for (const Fit& f : fits) widen = std::max(widen, f.longestWord - f.place.width());
        widen = std::min(widen, mostWiden);
        // The narrowest widening at which the lines fit the room's height: a wrapped text needs no more
        // height as its width grows.
        if (heightsAt(mostWiden) <= highest) {
            int from = widen;
            int to = mostWiden;
            while (from < to) {
                const int middle = from + (to - from) / 2;
                if (heightsAt(middle) <= highest)
                    to = middle;
                else
                    from = middle + 1;
            }
            widen = to;
        } else {
            widen = mostWiden;
            scrolls = true;
        }
    }
    widen = std::min(widen, mostWiden);

    // Each label's height; where the room is short, the shortest texts keep what they need and the others
    // share what is left, scrolling.
    QList<int> order(fits.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return heightAt(*fits[a].label, fits[a].place.width() + widen) <
               heightAt(*fits[b].label, fits[b].place.width() + widen);
    });
    int left = highest;
    qsizetype still = fits.size();
    for (const int i : order) {
        Fit& f = fits[i];
        f.width = f.place.width() + widen;
        const int needed = cut ? std::max(f.place.height(), heightAt(*f.label, f.width)) : f.place.height();
        const int share = scrolls ? std::max(f.place.height(), int(left / still)) : needed;
        f.height = std::min(needed, share);
        f.scrolls = needed > f.height || f.longestWord > f.width;
        left -= f.height;
        --still;
    }

    // Every label, and whatever lies below one, moves down by what the labels above it grew.
    const auto grownAbove = [&](const QRect& at) {
        int dy = 0;
        for (const Fit& f : fits)
            if (at.top() >= f.place.bottom()) dy += f.height - f.place.height();
        return dy;
    };
    int dyAll = 0;
    for (const Fit& f : fits) dyAll += f.height - f.place.height();
    for (QWidget* other : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other->isWindow() ||
            std::any_of(fits.begin(), fits.end(), [&](const Fit& f) { return f.label == other; }))
            continue;
        if (other->objectName() == kScrollName) continue;
        const QRect at = designed(*other);
        QRect moved = at;
        const bool below =
            std::any_of(fits.begin(), fits.end(), [&](const Fit& f) { return at.top() >= f.place.bottom(); });
        const bool spans = std::any_of(fits.begin(), fits.end(), [&](const Fit& f) {
            return at.left() <= f.place.left() && at.right() >= f.place.right();
        });
        const bool beside =
            std::any_of(fits.begin(), fits.end(), [&](const Fit& f) { return at.left() >= f.place.right(); });
        if (below) {
            moved.translate(0, grownAbove(at));
            if (spans)
                moved.setWidth(at.width() + widen);
            else
                moved.translate(widen / 2, 0);
        } else if (beside) {
            moved.translate(widen, 0);
        }
        other->setGeometry(moved);
    }
    const QSize size(design.width() + widen, design.height() + dyAll);
    if (window.minimumSize() == window.maximumSize())
        window.setFixedSize(size);
    else
        window.resize(size);
    // The window keeps its centre, and its frame stays inside the room. A window's own area is placed, not
    // its frame: move() places the frame, and a window fitted again while shown went down by its title
    // bar's height each time.
    QRect place(centre - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2), size);
    if (const QScreen* screen = window.screen()) {
        const QRect screenRoom = roomOn(*screen);
        const QMargins frame = frameOf(window);
        QRect framed = place.marginsAdded(frame);
        framed.moveLeft(
            std::max(screenRoom.left(), std::min(framed.left(), screenRoom.right() + 1 - framed.width())));
        framed.moveTop(
            std::max(screenRoom.top(), std::min(framed.top(), screenRoom.bottom() + 1 - framed.height())));
        place = framed.marginsRemoved(frame);
    }
    window.setGeometry(place);

    for (const Fit& f : fits) {
        const QRect area(f.place.topLeft() + QPoint(0, grownAbove(f.place)), QSize(f.width, f.height));
        if (!f.scrolls) {
            placeAt(*f.label, area, f.fixed);
            continue;
        }
        auto* scroll = new QScrollArea(&window);
        scroll->setObjectName(kScrollName);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(false);
        scroll->setGeometry(area);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(f.label);
        f.label->setAutoFillBackground(false);
        // The label takes the width the area leaves beside its scroll bar, or its longest word's.
        const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
        const int inside = std::max(f.width - bar, f.longestWord);
        placeAt(*f.label,
                QRect(QPoint(), QSize(inside, std::max(heightAt(*f.label, inside), f.height - bar))),
                f.fixed);
        scroll->show();
    }
}

bool fittedToText(const QWidget& window) { return window.property(kDesignedWindow).isValid(); }

void scrollBeyondRoom(QWidget& dialog, QLabel& label) {
    const QScreen* screen = dialog.screen();
    QLayout* layout = dialog.layout();
    if (!screen || !layout || dialog.findChild<QTextEdit*>(kScrollName)) return;
    const QSize room = roomOn(*screen).size().shrunkBy(frameOf(dialog));
    // A box of a fixed size is measured at it, and laid out there, whether or not the window system has
    // given it that size yet.
    const QSize size = dialog.minimumSize() == dialog.maximumSize() ? dialog.minimumSize() : dialog.size();
    if (size.width() <= room.width() && size.height() <= room.height()) return;
    layout->setGeometry(QRect(QPoint(), size));
    // What the box keeps beside the text (its icon, its buttons, its margins) stays; the text takes the rest
    // of the room. A label breaks no word, and a long path is one: the text shows in a view that breaks a
    // word where the width ends, and scrolls down, never sideways. The label stays, hidden, holding the text.
    const QSize beside = size - label.size();
    const int lines = label.fontMetrics().lineSpacing();
    auto* view = new QTextEdit(label.parentWidget());
    view->setObjectName(kScrollName);
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setLineWrapMode(QTextEdit::WidgetWidth);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->viewport()->setAutoFillBackground(false);
    view->setAutoFillBackground(false);
    view->setFont(label.font());
    view->document()->setDocumentMargin(label.margin());
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const int width = std::max(8 * lines, std::min(label.width(), room.width() - beside.width()));
    QTextDocument measure;
    measure.setDefaultFont(label.font());
    measure.setDocumentMargin(label.margin());
    QTextOption option = measure.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    measure.setDefaultTextOption(option);
    if (rich)
        measure.setHtml(label.text());
    else
        measure.setPlainText(QString(label.text()).replace(core::kCrLf, QStringLiteral("\n")));
    measure.setTextWidth(width - bar);
    const int needed = int(std::ceil(measure.size().height()));
    // A line to spare: the box is measured before a window manager tells its frame, and some frames are
    // taller than the usual one.
    const int height = std::max(3 * lines, std::min(needed, room.height() - beside.height() - lines));
    // The bar is there from the start where the text needs it: the lines are broken once, beside it.
    view->setVerticalScrollBarPolicy(needed > height ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    delete layout->replaceWidget(&label, view);
    label.hide();
    view->setFixedSize(width, height);
    view->show();
    // The text goes in last, laid out once at the view's own width.
    if (rich)
        view->setHtml(label.text());
    else
        view->setPlainText(measure.toPlainText());
    // A message box works its size out again when its layout asks, now with the view in place of the label.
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
