/*
 * Paints a push button in two steps: the style draws the bevel without icon or text, then the
 * image and the title are drawn over it as one group placed by imageRect.
 */
#include "UI/Qt/Controls/IButtonCellImageGlued2Title.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace quillo {

IButtonCellImageGlued2Title::IButtonCellImageGlued2Title(QWidget* parent) : QPushButton(parent) {}

QRect IButtonCellImageGlued2Title::imageRect(const QRect& drawing, const QSize& image, int titleWidth, int frameY) {
    // In a drawing 100 wide at x 0, a 16-wide image and a 40-wide title leave 40 spare, so the
    // image starts at 20.
    const int spare = drawing.width() - (image.width() + titleWidth + 4);
    const int x = drawing.x() + int(double(spare) * 0.5);
    return QRect(x, frameY - 1, image.width(), image.height());
}

void IButtonCellImageGlued2Title::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QIcon image = option.icon;
    const QSize size = option.iconSize;
    option.icon = QIcon();
    // The bevel and the title as the style draws them, the image then beside the title.
    const QString title = option.text;
    // The title was copied first; left in the option, it would be drawn a second time by the
    // style.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect drawing = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int titleWidth = fontMetrics().horizontalAdvance(title);
    // The 1 added here cancels the 1 imageRect subtracts, leaving the image vertically centred.
    const QRect imageArea = imageRect(drawing, image.isNull() ? QSize(0, 0) : size, titleWidth,
                                      drawing.y() + (drawing.height() - size.height()) / 2 + 1);
    if (!image.isNull())
        image.paint(&painter, imageArea);
    // right() is the last pixel inside, so 5 more makes the 4-point gap: 35 + 5 = 40.
    painter.drawText(QRect(imageArea.right() + 5, drawing.y(), titleWidth + 2, drawing.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, title);
}

} // namespace quillo
