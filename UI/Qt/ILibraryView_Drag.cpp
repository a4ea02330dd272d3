/*
 * Works out where items land when they are dropped in, moved within or added to a library list,
 * and draws the PNG thumbnail of a dropped picture. The index functions share one rule: the first
 * readOnlyCount places are fixed, so no result falls below that count. They only compute indexes
 * and change no list.
 */
#include "UI/Qt/ILibraryView.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXLogMessage.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

int ILibraryView::adjustedDropIndex(int proposed, int itemCount, int readOnlyCount) {
    if (proposed < 0)
        proposed = itemCount;
    // Read-only items always stay in front of the user's.
    if (proposed + 1 <= readOnlyCount)
        proposed = readOnlyCount;
    return proposed;
}

// Gives the index to insert at after the item has been taken out, or -1 when nothing moves. Moving
// item 1 to drop position 4 gives 3; drop positions 1 and 2 both leave it in place.
int ILibraryView::moveDestinationIndex(int from, int drop, int readOnlyCount) {
    if (from < 0 || drop < 0 || drop == from || drop == from + 1)
        return -1;
    // The item leaves its old place first.
    if (from + 1 < drop)
        --drop;
    return std::max(drop, readOnlyCount);
}

int ILibraryView::newItemInsertIndex(int insertIndex, int itemCount, int readOnlyCount) {
    if (insertIndex < 0)
        insertIndex = itemCount;
    return std::max(insertIndex, readOnlyCount);
}

std::shared_ptr<CXData> ILibraryView::getThumbnailDataForPDFImage(const QImage& picture) {
    const double width = picture.width(), height = picture.height();
    // A picture without extent (an empty one from another program) has no thumbnail.
    if (picture.isNull() || !(width > 0.0) || !(height > 0.0))
        return nullptr;
    const double scale = std::max(width, height) / double(kThumbnailSide);
    // The longer side becomes kThumbnailSide and the other keeps the proportion, but at least one
    // pixel, since a very thin picture would otherwise round to an empty image.
    const QSize size(std::max(1, int(std::lround(width / scale))), std::max(1, int(std::lround(height / scale))));
    QImage thumbnail(size, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(QColor(255, 255, 255, 0));
    {
        QPainter painter(&thumbnail);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRect(QPoint(0, 0), size), picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!thumbnail.save(&buffer, "PNG", 30))
        return nullptr;
    return CXData::dataWithBytes(bytes.constData(), size_t(bytes.size()));
}

} // namespace quillo
