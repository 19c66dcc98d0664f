#include "platform/ui/TextFit.h"
#include "platform/ui/Interaction.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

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
