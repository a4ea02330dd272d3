/*
 * Draws a template name, two material previews and a downward mark at fixed places over an
 * ordinary push button. setupInfo supplies the contents and setupImageCells the cells that draw
 * the previews; both only store and request a repaint. Painting and tool tips use the same x
 * constants, so moving a preview moves its tip with it.
 */
#include "UI/Qt/Pages/IMasterWallInfoButton.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/Controls/IShadowedImageCell.h"
#include "UI/Qt/Controls/IVAlignedTextFieldCell.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace quillo {

namespace {

// The places of the parts, from the button's left edge.
constexpr int kTitleX = 6, kTitleWidth = 146;
constexpr int kInImageX = 156, kOutImageX = 184, kImageWidth = 24;
constexpr int kPartHeight = 26;
// From left to right the parts cover x 6 to 152, 156 to 180, 184 to 208 and 216 to 229, which fits
// the 232 pixels of the size hint.
constexpr int kDisclosureX = 216, kDisclosureSize = 13;

} // namespace

IMasterWallInfoButton::IMasterWallInfoButton(QWidget* parent)
    : QPushButton(parent), m_titleCell(std::make_unique<IVAlignedTextFieldCell>()),
      m_inImageCell(std::make_unique<IShadowedImageCell>()), m_outImageCell(std::make_unique<IShadowedImageCell>()) {
    m_titleCell->setVAlignment(1);
    // Eliding in the middle keeps both the start and the end of a long name readable.
    m_titleCell->setElideMode(Qt::ElideMiddle);
}

// Defined here because the header only forward-declares the cell classes, and unique_ptr needs the
// complete types to delete them.
IMasterWallInfoButton::~IMasterWallInfoButton() = default;

void IMasterWallInfoButton::setupInfo(const QString& title, const QPixmap& inImage, const QPixmap& outImage) {
    // cacheKey compares the identity of the pixmaps, not their pixels: the same picture loaded
    // again counts as a change and repaints.
    if (title == m_title && inImage.cacheKey() == m_inImage.cacheKey() && outImage.cacheKey() == m_outImage.cacheKey())
        return;
    m_title = title;
    m_inImage = inImage;
    m_outImage = outImage;
    update();
}

void IMasterWallInfoButton::setupImageCells(const IShadowedImageCell* shared) {
    if (!shared)
        return;
    // Each preview owns its own copy, so the shared cell stays with its owner and need not outlive
    // this button.
    m_inImageCell.reset(shared->copy());
    m_outImageCell.reset(shared->copy());
    update();
}

QString IMasterWallInfoButton::toolTipAt(const QPoint& point) const {
    if (point.y() < 0 || point.y() >= height())
        return QString();
    // The right end is excluded: x = 179 still gives the internal tip, 180 to 183 is the gap, and
    // 184 begins the external one. Vertically the whole button counts, not just the preview.
    if (point.x() >= kInImageX && point.x() < kInImageX + kImageWidth)
        return QString::fromStdString(CXLocalizedString("Default Internal Material"));
    if (point.x() >= kOutImageX && point.x() < kOutImageX + kImageWidth)
        return QString::fromStdString(CXLocalizedString("Default External Material"));
    return QString();
}

bool IMasterWallInfoButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        // Over a gap the previous tip is hidden at once. The event counts as handled either way,
        // so the base class shows no tip of its own.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QPushButton::event(event);
}

void IMasterWallInfoButton::paintEvent(QPaintEvent* event) {
    // The base class paints first, so the parts lie on top of the button's background.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // Here h is the top of the 26-pixel band, not a height: 2 for a button 30 pixels high.
    const int x = 0, h = (height() - kPartHeight) / 2;
    // A part is drawn only if it fits completely. At a width of 200 the title and the first
    // preview appear, while the second (to 208) and the mark (to 229) are left out.
    if (x + kTitleX + kTitleWidth <= width()) {
        m_titleCell->setFont(font());
        m_titleCell->drawText(&painter, QRect(x + kTitleX, h, kTitleWidth, kPartHeight), m_title, palette(), false);
    }
    if (x + kInImageX + kImageWidth <= width())
        m_inImageCell->drawImage(&painter, QRect(x + kInImageX, h, kImageWidth, kPartHeight), m_inImage);
    if (x + kOutImageX + kImageWidth <= width())
        m_outImageCell->drawImage(&painter, QRect(x + kOutImageX, h, kImageWidth, kPartHeight), m_outImage);
    if (x + kDisclosureX + kDisclosureSize <= width()) {
        const QPointF c(x + kDisclosureX + kDisclosureSize / 2.0, (height() - kDisclosureSize) / 2 + kDisclosureSize / 2.0);
        const QPointF mark[3] = {{c.x() - 4, c.y() - 2}, {c.x() + 4, c.y() - 2}, {c.x(), c.y() + 3}};
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::ButtonText));
        painter.drawPolygon(mark, 3);
    }
}

} // namespace quillo
