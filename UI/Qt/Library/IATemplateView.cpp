#include "UI/Qt/Library/IATemplateView.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace quillo {

IATemplateView::IATemplateView(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A name wider than the smallest thumbnails breaks onto a second line between its words;
    // only a longer one is cut in the middle.
    setTextElideMode(Qt::ElideMiddle);
    setWordWrap(true);
    applyGrid();
}

QImage IATemplateView::emptyTemplatePicture(int size) {
    // A blank sheet with a folded corner.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal m = size * 0.18, fold = size * 0.16;
    QPolygonF sheet;
    sheet << QPointF(m, m) << QPointF(size - m - fold, m) << QPointF(size - m, m + fold) << QPointF(size - m, size - m)
          << QPointF(m, size - m);
    painter.setPen(QPen(QColor(120, 120, 120), std::max(1.0, size / 128.0)));
    painter.setBrush(QColor(245, 245, 245));
    painter.drawPolygon(sheet);
    painter.drawLine(QPointF(size - m - fold, m), QPointF(size - m - fold, m + fold));
    painter.drawLine(QPointF(size - m - fold, m + fold), QPointF(size - m, m + fold));
    return image;
}

int IATemplateView::columnCountForWidth(int width, int imagesWidth) {
    const int columns = width / std::max(1, imagesWidth + 10);
    return std::max(1, columns);
}

int IATemplateView::imagesWidthForFactor(float factor) {
    if (!(factor >= 0.2f))
        return 48;
    return int(factor * 10.0f) * 24;
}

QSize IATemplateView::cellSizeForWidth(int imagesWidth) { return QSize(imagesWidth, imagesWidth * 23 / 24 + 25); }

QRect IATemplateView::iconFitRect(QSize icon) {
    if (icon.width() <= 0 || icon.height() <= 0)
        return QRect(0, 0, kIconSize, kIconSize);
    const double a = double(icon.width()) / icon.height();
    const QSize size = a > 1 ? QSize(kIconSize, int(std::ceil(kIconSize / a)))
                             : QSize(int(std::ceil(kIconSize * a)), kIconSize);
    return QRect((kIconSize - size.width()) / 2, (kIconSize - size.height()) / 2, size.width(), size.height());
}

QImage IATemplateView::fitIcon(const QImage& icon) {
    if (icon.isNull())
        return emptyTemplatePicture(kIconSize);
    QImage square(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(iconFitRect(icon.size()), icon);
    return square;
}

int IATemplateView::indexForSlot(int row, int column, int columns, int count) {
    if (row < 0 || column < 0 || column >= columns)
        return -1;
    const int index = row * columns + column;
    return index < count ? index : -1;
}

void IATemplateView::setImgSize(int width) {
    if (width == m_nImagesWidth || width <= 0)
        return;
    m_nImagesWidth = width;
    applyGrid();
    if (m_fitsRows)
        setMinimumHeight(heightForRows());
}

void IATemplateView::changeImgSize(float factor) { setImgSize(imagesWidthForFactor(factor)); }

int IATemplateView::columns() const { return columnCountForWidth(viewport()->width(), m_nImagesWidth); }

void IATemplateView::applyGrid() {
    const QSize cell = cellSizeForWidth(m_nImagesWidth);
    // The style wraps a name within the picture's width: a picture narrower than the longest word
    // of a name is given a wider frame, the picture centred in it, and the cell widens with it.
    const int picture = m_nImagesWidth - 10;
    // The style lays a name out inside the cell's margins and its focus frame's on both sides.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    const int text = std::max(picture, m_widestWord + 4 * margin + 4);
    setIconSize(QSize(text, picture));
    // Below the picture, two lines of a name in the font it is drawn in.
    const int twoLines = picture + 2 * QFontMetrics(font()).lineSpacing() + 4 * margin;
    const QSize item(std::max(cell.width(), text), std::max(cell.height(), twoLines));
    setGridSize(QSize(item.width() + 10, item.height() + 5));
    // Every cell is the whole cell, whatever its own name would ask for: the first one's size
    // is every cell's, and a short first name would leave the others too narrow for theirs.
    for (int i = 0; i < count(); ++i)
        this->item(i)->setSizeHint(item);
    doItemsLayout();
    updateGeometry();
}

int IATemplateView::templateIndexAt(const QPoint& point) const {
    // The grid's own placement decides; an empty slot holds no item.
    const QModelIndex index = indexAt(point);
    return index.isValid() && index.row() < count() ? index.row() : -1;
}

QListWidgetItem* IATemplateView::addTemplate(const std::string& path, int kind, const std::string& name,
                                             const QImage& icon, const std::string& description) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), this);
    fitNames();
    item->setData(PathRole, QString::fromStdString(path));
    item->setData(KindRole, kind);
    // Every cell has a picture from the start, the blank sheet while its preview loads: the grid's
    // uniform cells take the first item's size, and a cell laid out without one stays a sliver of
    // text when the preview arrives.
    item->setIcon(QIcon(QPixmap::fromImage(fitIcon(icon))));
    if (!description.empty())
        item->setToolTip(QString::fromStdString(description));
    return item;
}

void IATemplateView::fitNames() {
    // Measured in the font the names are drawn in, which the window the view joins may change.
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        for (const QString& word : item(i)->text().split(' ', Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
    m_widestWord = widest;
    applyGrid();
}

void IATemplateView::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitNames();
}

int IATemplateView::heightForRows() const {
    const int columnCount = std::max(1, viewport()->width() / std::max(1, gridSize().width()));
    const int rows = (count() + columnCount - 1) / columnCount;
    return rows * gridSize().height() + 2 * frameWidth() + 4;
}

void IATemplateView::mousePressEvent(QMouseEvent* event) {
    // A click on an empty slot of the last row selects nothing and keeps the selection.
    if (templateIndexAt(event->position().toPoint()) < 0) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void IATemplateView::mouseDoubleClickEvent(QMouseEvent* event) {
    const int index = templateIndexAt(event->position().toPoint());
    if (index < 0) {
        event->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
    if (onDoubleClick)
        onDoubleClick(index);
}

void IATemplateView::resizeEvent(QResizeEvent* event) {
    QListWidget::resizeEvent(event);
    // A grid that shows all its rows grows or shrinks with the columns its width holds.
    if (m_fitsRows && event->size().width() != event->oldSize().width())
        setMinimumHeight(heightForRows());
}

bool IATemplateView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && tooltipFor) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = templateIndexAt(help->pos());
        const QString text = index < 0 ? QString() : tooltipFor(index);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(model()->index(index, 0)));
        return true;
    }
    return QListWidget::viewportEvent(event);
}

void IATemplateView::setFitsRows(bool fits) {
    m_fitsRows = fits;
    if (fits) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setMinimumHeight(heightForRows());
    }
}

} // namespace quillo
