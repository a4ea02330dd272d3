/*
 * Paints an elided title, two preview pixmaps and a small downward triangle over the ordinary push
 * button. setupInfo stores the content and asks for a repaint, and paintEvent lays it out at fixed
 * offsets, leaving out any part the current width can't hold.
 */
#include "UI/Qt/IMasterWallInfoButton.h"

#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace quillo {

IMasterWallInfoButton::IMasterWallInfoButton(QWidget* parent) : QPushButton(parent) {
    setToolTip(QString::fromStdString(CXLocalizedString("Default Internal Material")) + " / " +
               QString::fromStdString(CXLocalizedString("Default External Material")));
}

void IMasterWallInfoButton::setupInfo(const QString& title, const QPixmap& inImage, const QPixmap& outImage) {
    // Cache keys are compared instead of pixels, which is cheap; two separately built pixmaps with
    // equal pixels have different keys and still cause a repaint.
    if (title == m_title && inImage.cacheKey() == m_inImage.cacheKey() && outImage.cacheKey() == m_outImage.cacheKey())
        return;
    m_title = title;
    m_inImage = inImage;
    m_outImage = outImage;
    update();
}

void IMasterWallInfoButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // Centres a 26-pixel band: at the hinted height of 30, h is 2 and the previews span y 5 to 25.
    const int x = 0, h = (height() - 26) / 2;
    if (x + 152 <= width())
        painter.drawText(QRect(x + 6, h, 146, 26), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                         fontMetrics().elidedText(m_title, Qt::ElideMiddle, 146));
    if (x + 180 <= width() && !m_inImage.isNull())
        painter.drawPixmap(QRect(x + 158, h + 3, 20, 20), m_inImage);
    if (x + 208 <= width() && !m_outImage.isNull())
        painter.drawPixmap(QRect(x + 186, h + 3, 20, 20), m_outImage);
    // The hinted width of 232 fits everything; at 200 the title and first preview remain, while
    // the second preview and this mark are skipped.
    if (x + 229 <= width()) {
        const QPointF c(x + 222.5, height() / 2.0);
        const QPointF mark[3] = {{c.x() - 4, c.y() - 2}, {c.x() + 4, c.y() - 2}, {c.x(), c.y() + 3}};
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::ButtonText));
        painter.drawPolygon(mark, 3);
    }
}

} // namespace quillo
