/*
 * Lays out plan symbols in a grid of equal cells, paints them with captions and mirroring, and
 * reports clicks through two callbacks. Symbols arrive as file paths, decoded pictures or
 * in-memory bytes, and these routes meet in fillNextCell(), which scales the picture into the next
 * cell through setCellImage() and then calls relayout(). Filled cells come first in m_cells and
 * m_countImages counts them. Thumbnails of SVG and PDF files come from a cache keyed by path and
 * shared by all catalogs, while other pictures are decoded on each request. Hit testing, scrolling
 * and painting take cell positions from the column count and cell size that relayout() last set.
 */
#include "UI/Qt/Library/I2DRepresentationCatalog.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CX2DContextNative.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "UI/Qt/Controls/ICustomColors.h"
#include "UI/Qt/App/MyDocument.h"

#include <QBuffer>
#include <QEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>

#include <filesystem>
#include <map>
#include <mutex>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr int kRasterSide = 120;

// Entries are keyed by the path text alone, so a file changed on disk keeps its old thumbnail
// until its entry is erased or the cache is cleared.
struct ThumbnailCache {
    std::map<std::string, QImage> images;
    int rasterised = 0;
};

ThumbnailCache& cache() {
    static ThumbnailCache shared;
    return shared;
}

// A vector symbol drawn black, one point wide, into the middle 116 x 116 of a clear 120 x 120
// picture, keeping its proportions.
QImage rasterise(const CXBezierPath& path) {
    const CXRect bounds = path.getBounds();
    // Only a path without extent in both directions is refused; a straight line, with zero height
    // but some width, is still drawn.
    if (bounds.isEmpty() && bounds.size.width <= 0 && bounds.size.height <= 0)
        return {};
    CX2DContextNative context(CXSize(kRasterSide, kRasterSide), CXSize(72, 72), CX2DContextNative::kBitmapContext);
    if (!context.isValid())
        return {};
    // The fit works on a copy and comes before the stroke, so the line stays one point wide
    // whatever the symbol's own size: bounds of 232 x 116 shrink to 116 x 58, but the line does
    // not thin with them.
    CXBezierPath fitted(path);
    fitted.transformUsingAffineTransform(
        CXAffineTransformStruct::FitRectInRect(bounds, CXRect(2, 2, kRasterSide - 4, kRasterSide - 4)));
    fitted.ensureNativeGeometryValid();
    context.setShouldAntialias(true);
    context.drawShapePt(fitted, CXColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    const std::shared_ptr<CXImage> image = context.getCGImage();
    return image ? MyDocument::imageOf(image.get()) : QImage();
}

// The size is checked before read(), so an oversized picture is refused without decoding its
// pixels. A format that cannot tell its size in advance reports an invalid one and is refused as
// well.
QImage readPicture(QImageReader& reader) {
    if (!reader.canRead() || !I2DRepresentationCatalog::isAcceptablePictureSize(reader.size()))
        return {};
    QImage image = reader.read();
    return image.isNull() ? QImage() : image;
}

bool hasExtension(const std::string& path, const char* extension) {
    return QFileInfo(QString::fromStdString(path)).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

} // namespace

// Both limits are inclusive: 16384 x 16384 is exactly 2^28 pixels and passes, while 16385 x 1
// fails on its side. The product is taken in 64 bits so that it cannot overflow an int.
bool I2DRepresentationCatalog::isAcceptablePictureSize(const QSize& size) {
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxPictureSide &&
           size.height() <= kMaxPictureSide && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

// The file must exist even when its thumbnail is cached, so a deleted symbol gives a null image.
// The extension, in either case, decides whether a file is treated as a vector path or handed to
// QImageReader.
QImage I2DRepresentationCatalog::imageForFile(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return {};
    ThumbnailCache& shared = cache();
    const auto found = shared.images.find(path);
    if (found != shared.images.end())
        return found->second;
    if (!hasExtension(path, "svg") && !hasExtension(path, "pdf")) {
        QImageReader reader(QString::fromStdString(path));
        return readPicture(reader);
    }
    std::shared_ptr<CXBezierPath> vector = CXBezierPath::createWithContentsOfFile(path, false);
    QImage image = vector ? rasterise(*vector) : QImage();
    ++shared.rasterised;
    // A null result is stored too: a vector file that could not be loaded is not parsed again on
    // the next request, and it has already been counted above.
    shared.images[path] = image;
    return image;
}

int I2DRepresentationCatalog::rasterisedCount() { return cache().rasterised; }

void I2DRepresentationCatalog::clearThumbnailCache() {
    cache().images.clear();
    cache().rasterised = 0;
}

I2DRepresentationCatalog::I2DRepresentationCatalog(QWidget* parent) : QWidget(parent) {
    setObjectName("Representation2DCatalog");
    setMouseTracking(false);
    setAttribute(Qt::WA_Hover, false);
}

// The cell sizes are stored first because setThumbSize() lays the grid out with them.
void I2DRepresentationCatalog::customizeSizes(int thumbSize, float cellWidth, float cellHeight) {
    m_fCellWidth = cellWidth;
    m_fCellHeight = cellHeight;
    setThumbSize(thumbSize);
}

void I2DRepresentationCatalog::setNeedDrawTitle(bool draw) {
    m_needDrawTitle = draw;
    update();
}

// Inside a scroll area the width comes from the nearest such ancestor, not from this widget, whose
// own width relayout() sets and which would otherwise feed back into the column count.
int I2DRepresentationCatalog::availableWidth() const {
    for (QWidget* up = parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            return scroll->width() - 15;
    return width();
}

// Thumbnails already in the cells are not rescaled here; paintEvent() fits them to the new side
// when it draws them.
void I2DRepresentationCatalog::setThumbSize(int side) {
    m_nThumbSize = std::max(1, side);
    const int selected = m_selected;
    relayout();
    m_selected = selected;
    update();
}

// Fits as many columns as the minimum cell width allows, then shares the width among them: 400
// available at 114 per cell gives 3 columns of 133, and 7 cells then need 3 rows. The max() calls
// keep the divisors and the column count at 1 or more.
void I2DRepresentationCatalog::relayout() {
    const int available = availableWidth();
    m_columns = std::max(1, int(float(available) / std::max(1.0f, m_fCellWidth)));
    m_cellSize = QSize(std::max(1, available / m_columns), int(m_fCellHeight));
    const QSize wanted(m_columns * m_cellSize.width(), rowCount() * m_cellSize.height());
    // Only a grid that is the direct content of a scroll area resizes itself, and to no less than
    // the viewport, so that its background also covers the space below the last row. The resize
    // can re-enter through resizeEvent(), which stops there once the column count agrees.
    if (parentWidget() && qobject_cast<QScrollArea*>(parentWidget()->parentWidget()))
        resize(std::max(wanted.width(), parentWidget()->width()), std::max(wanted.height(), parentWidget()->height()));
    updateGeometry();
}

// Rounds up, and counts slots rather than filled cells: a spare slot left after 3 filled cells in
// 3 columns adds a second row.
int I2DRepresentationCatalog::rowCount() const {
    return m_columns > 0 ? (int(m_cells.size()) + m_columns - 1) / m_columns : 0;
}

QSize I2DRepresentationCatalog::sizeHint() const {
    return QSize(m_columns * m_cellSize.width(), std::max(1, rowCount()) * m_cellSize.height());
}

const I2DRepresentationCatalogCell* I2DRepresentationCatalog::cellAt(int index) const {
    return index >= 0 && index < int(m_cells.size()) ? &m_cells[size_t(index)] : nullptr;
}

// Cells run row by row: with 3 columns of 133 x 100, index 4 starts at (133, 100). The index is
// not checked against the number of cells.
QRect I2DRepresentationCatalog::cellFrame(int index) const {
    if (m_columns <= 0)
        return {};
    return QRect((index % m_columns) * m_cellSize.width(), (index / m_columns) * m_cellSize.height(),
                 m_cellSize.width(), m_cellSize.height());
}

int I2DRepresentationCatalog::cellIndexAt(const QPoint& point) const {
    if (point.x() < 0 || point.y() < 0 || m_cellSize.isEmpty())
        return -1;
    const int column = point.x() / m_cellSize.width(), row = point.y() / m_cellSize.height();
    // Without this test a point in the strip right of the last column would hit the next row: with
    // 3 columns of 133, x = 399 gives column 3, which would be read as the first cell below.
    if (column >= m_columns)
        return -1;
    const int index = row * m_columns + column;
    return index < int(m_cells.size()) ? index : -1;
}

void I2DRepresentationCatalog::clearMatrix() {
    m_cells.clear();
    m_countImages = 0;
    m_selected = -1;
    relayout();
    update();
}

void I2DRepresentationCatalog::loadSharedImages() {
    clearMatrix();
    std::vector<Representation2D> list;
    CTypeAndRepresentation::loadDefault2DRepresentations(list);
    for (const Representation2D& item : list)
        addItem(item);
}

// A vector path is preferred to a picture path, and the in-memory bytes are used only when both
// are empty. Returns false, with no cell filled, when the chosen source cannot be read.
bool I2DRepresentationCatalog::addItem(const Representation2D& item) {
    if (item.m_vectorPath.empty() && item.m_imagePath.empty()) {
        if (!item.m_imageData || item.m_imageData->length() == 0)
            return false;
        QByteArray bytes(static_cast<const char*>(item.m_imageData->bytes()), qsizetype(item.m_imageData->length()));
        QBuffer buffer(&bytes);
        // The buffer is not opened here because QImageReader opens a closed device itself.
        QImageReader reader(&buffer);
        const QImage image = readPicture(reader);
        if (image.isNull())
            return false;
        const bool added = addItemWithImage(image, item.m_name, item.m_usage);
        // fillNextCell() has already raised the count, so the new cell is the last filled one. The
        // flags are set separately because setCellImage() leaves them alone.
        if (added)
            m_cells[size_t(m_countImages - 1)].setFlipFlags(item.m_flips);
        return added;
    }
    const bool added =
        addItemWithFileName(item.m_vectorPath.empty() ? item.m_imagePath : item.m_vectorPath, item.m_name, item.m_usage);
    if (added)
        m_cells[size_t(m_countImages - 1)].setFlipFlags(item.m_flips);
    return added;
}

// Keeps the filled cells at 0 to m_countImages - 1 with at most one spare slot after them. A null
// image leaves that slot not loaded, so it is neither drawn nor selectable, and the count stays.
// Growing the vector may move the cells, so pointers obtained from cellAt() must not be kept
// across an addition.
bool I2DRepresentationCatalog::fillNextCell(const QImage& image, const std::string& name, int kind) {
    const int selected = m_selected;
    // The grid keeps one slot per filled cell; a slot left by an unreadable file is reused.
    if (int(m_cells.size()) <= m_countImages)
        m_cells.resize(size_t(m_countImages + 1));
    I2DRepresentationCatalogCell& cell = m_cells[size_t(m_countImages)];
    if (image.isNull()) {
        relayout();
        return false;
    }
    setCellImage(cell, image, name, kind);
    ++m_countImages;
    relayout();
    m_selected = selected;
    update();
    return true;
}

bool I2DRepresentationCatalog::addItemWithImage(const QImage& image, const std::string& name, int kind) {
    return !image.isNull() && fillNextCell(image, name, kind);
}

// A missing file is turned away before fillNextCell(), so unlike an unreadable one it leaves no
// spare slot in the grid.
bool I2DRepresentationCatalog::addItemWithFileName(const std::string& path, const std::string& name, int kind) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    return fillNextCell(imageForFile(path), name, kind);
}

// Scales with the proportions kept, so 120 x 60 at a side of 64 becomes 64 x 32. A kind other than
// 1 or 2 is stored as 0. The tag must be set before the tooltip, which reads it: the automatic
// cells get none.
void I2DRepresentationCatalog::setCellImage(I2DRepresentationCatalogCell& cell, const QImage& image,
                                            const std::string& name, int kind) {
    cell.setImage(image.scaled(m_nThumbSize, m_nThumbSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    cell.setTag(kind == 1 || kind == 2 ? kind : 0);
    cell.setParentCatalog(this);
    cell.setImageLoaded(true);
    cell.setImageName(name);
    cell.setToolTip(cell.tag() == 0 ? name : std::string());
}

// A PDF is first converted to an SVG in the user's temporary image folder, and that copy is added
// under its bare file name. If the conversion, the writing or the adding fails, the PDF itself is
// added like any other file, with its full path as the name.
bool I2DRepresentationCatalog::importItemWithFileName(const std::string& path) {
    if (hasExtension(path, "pdf")) {
        std::shared_ptr<CXBezierPath> vector = CXBezierPath::createWithContentsOfFile(path, false);
        if (vector) {
            const std::string stem = std::filesystem::path(path).stem().string();
            // The generated identifier keeps two imports of files with the same stem from sharing
            // a target, and so also a cache entry.
            const std::string name = stem + IfcGloballyUniqueId::generateGUID() + ".svg";
            const std::string target = CResourceLocator::constructTempUserPath(CResourceLocator::Images, name);
            std::error_code error;
            std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
            if (!std::filesystem::exists(target, error) && vector->writeToFile(target) &&
                addItemWithFileName(target, name, 0)) {
                selectCellWithName(name);
                return true;
            }
        }
    }
    const bool added = addItemWithFileName(path, path, 0);
    if (added)
        selectCellWithName(path);
    return added;
}

// Replaces the picture of the first loaded cell of the same kind in place, keeping its position,
// the selection and its mirror flags. The automatic cell must have been added before; otherwise
// this returns false. If the new picture cannot be read, the old one stays.
bool I2DRepresentationCatalog::updateAutoRepresentation(const Representation2D& item) {
    if (item.m_usage != 1 && item.m_usage != 2)
        return false;
    for (I2DRepresentationCatalogCell& cell : m_cells) {
        if (!cell.isImageLoaded() || cell.tag() != item.m_usage)
            continue;
        QImage image;
        if (item.m_vectorPath.empty() && item.m_imagePath.empty()) {
            if (!item.m_imageData)
                return false;
            QByteArray bytes(static_cast<const char*>(item.m_imageData->bytes()),
                             qsizetype(item.m_imageData->length()));
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            image = readPicture(reader);
        } else {
            const std::string path = item.m_vectorPath.empty() ? item.m_imagePath : item.m_vectorPath;
            // An outline rewritten under the same name is drawn anew.
            cache().images.erase(path);
            image = imageForFile(path);
        }
        if (image.isNull())
            return false;
        setCellImage(cell, image, item.m_name, item.m_usage);
        update();
        return true;
    }
    return false;
}

// Names need not be unique; the first loaded cell with the name wins.
bool I2DRepresentationCatalog::selectCellWithName(const std::string& name) {
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].isImageLoaded() && m_cells[i].imageName() == name) {
            selectIndex(int(i));
            return true;
        }
    return false;
}

// An index that is out of range or not loaded clears the selection. Unlike a click, this does not
// send the action.
void I2DRepresentationCatalog::selectIndex(int index) {
    m_selected = cellAt(index) && cellAt(index)->isImageLoaded() ? index : -1;
    if (m_selected >= 0)
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                const QRect frame = cellFrame(m_selected);
                // ensureVisible() takes a point and margins around it, so the centre with half the
                // cell's size on each side brings the whole cell into view.
                scroll->ensureVisible(frame.center().x(), frame.center().y(), frame.width() / 2, frame.height() / 2);
                break;
            }
    update();
}

std::string I2DRepresentationCatalog::getSelectedImageName() const {
    const I2DRepresentationCatalogCell* cell = cellAt(m_selected);
    return cell && cell->isImageLoaded() ? cell->imageName() : std::string();
}

void I2DRepresentationCatalog::setFlipFlagsOfCell(int index, int flags) {
    if (index >= 0 && index < int(m_cells.size())) {
        m_cells[size_t(index)].setFlipFlags(flags);
        update();
    }
}

void I2DRepresentationCatalog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The same formula as in relayout(), so the two agree after one pass and the resize made there
    // does not loop. A width change that keeps the column count does not lay the cells out again.
    const int columns = std::max(1, int(float(availableWidth()) / std::max(1.0f, m_fCellWidth)));
    if (columns != m_columns)
        setThumbSize(m_nThumbSize);
}

void I2DRepresentationCatalog::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    const int index = cellIndexAt(event->position().toPoint());
    if (index < 0 || !m_cells[size_t(index)].isImageLoaded())
        return;
    // The selection is set before the action runs, so the callback can already read it. A click on
    // an empty place returned above and keeps the old selection.
    m_selected = index;
    update();
    if (m_action)
        m_action();
}

// Qt delivers the first press of a double click as an ordinary press, so the single action has
// normally run before this one.
void I2DRepresentationCatalog::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    const int index = cellIndexAt(event->position().toPoint());
    if (index < 0 || !m_cells[size_t(index)].isImageLoaded())
        return;
    m_selected = index;
    update();
    if (m_doubleAction)
        m_doubleAction();
}

bool I2DRepresentationCatalog::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const I2DRepresentationCatalogCell* cell = cellAt(cellIndexAt(help->pos()));
        if (cell && !cell->toolTip().empty())
            QToolTip::showText(help->globalPos(), QString::fromStdString(cell->toolTip()), this);
        else
            QToolTip::hideText();
        // The event is consumed even where there is no tip, so moving from a cell to a gap hides
        // the old text.
        return true;
    }
    return QWidget::event(event);
}

void I2DRepresentationCatalog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), ICustomColors::previewsCatalogBackgroundColor());
    painter.setRenderHint(QPainter::Antialiasing);
    QFont caption = font();
    caption.setPointSizeF(10);
    painter.setFont(caption);
    const QFontMetrics metrics(caption);
    const int T = m_nThumbSize;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const I2DRepresentationCatalogCell& cell = m_cells[i];
        const QRect R = cellFrame(int(i));
        if (!R.intersects(event->rect()) || !cell.isImageLoaded())
            continue;
        const bool selected = int(i) == m_selected;
        // The margin starts at 10 and is halved until the thumbnail and both margins are narrower
        // than the cell: a cell of 133 with a thumbnail of 120 leaves 13, so 10 fails and 5 is
        // kept. With 2 left it falls to 0.
        int m = 10;
        if (R.width() - T <= 20)
            while (m > 0 && !(R.width() - T > 2 * m))
                m /= 2;
        const QRect square(R.left() + (R.width() - T) / 2, R.top() + m, T, T);
        if (selected) {
            QPainterPath back;
            back.addRoundedRect(QRectF(square.adjusted(-m, -5, m, 5)), 4, 4);
            painter.fillPath(back, ICustomColors::selectedItemBackgroundColor());
        }
        if (!cell.image().isNull()) {
            painter.save();
            // With the origin at the middle of the square, a scale of -1 mirrors the picture in
            // place. The stored image stays unmirrored, so changing the flags needs only a
            // repaint.
            painter.translate(square.center());
            painter.scale(cell.getFlipFlags() & I2DRepresentationCatalogCell::kFlipHorizontal ? -1 : 1,
                          cell.getFlipFlags() & I2DRepresentationCatalogCell::kFlipVertical ? -1 : 1);
            const QSize shown = cell.image().size().scaled(T, T, Qt::KeepAspectRatio);
            painter.drawImage(QRect(QPoint(-shown.width() / 2, -shown.height() / 2), shown), cell.image());
            painter.restore();
        }
        if (!m_needDrawTitle)
            continue;
        const QString text = cell.tag() == 1   ? QStringLiteral("auto image")
                             : cell.tag() == 2 ? QStringLiteral("auto outline")
                                               : QString::fromStdString(cell.imageName());
        // A short caption is centred under the thumbnail and its margins; a longer one starts 3 in
        // from their edge and is cut in the middle. In a cell of 133 with a thumbnail of 64 and
        // margins of 10, the box is 84 and the indent 24. A caption of 60 adds 12, leaving 61 for
        // the text, while one of 200 adds 3 and is cut to 79.
        const int box = T + 2 * m;
        const int captionWidth = metrics.horizontalAdvance(text);
        int indent = (R.width() - box) / 2;
        indent += captionWidth < box ? (box - captionWidth) / 2 : 3;
        const QRect where(R.left() + indent, R.bottom() - 3 - metrics.height(), std::max(1, R.width() - 2 * indent),
                          metrics.height());
        const QString shown = metrics.elidedText(text, Qt::ElideMiddle, where.width());
        if (selected) {
            QPainterPath back;
            back.addRoundedRect(QRectF(where.adjusted(-2, -2, 2, 2)), 7, 7);
            painter.fillPath(back, ICustomColors::controlAccentColor());
            painter.setPen(Qt::white);
        } else {
            painter.setPen(palette().color(QPalette::Text));
        }
        painter.drawText(where, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    // Drawn last, so the translucent tint dims the pictures, captions and selection of a disabled
    // catalog together.
    if (!isEnabled())
        painter.fillRect(event->rect(), QColor::fromRgbF(0, 0, 0.1f, 0.2f));
}

} // namespace quillo
