/*
 * Lays the sheets out in one column from top to bottom, draws them and converts points between
 * three spaces: device pixels, view units (pixels divided by the zoom) and the margin space of a
 * sheet, in which the printable areas of its pages join without margins or gaps. The rectangles
 * are not stored but computed from the data source and the current zoom when asked for. initialize
 * chooses between screen and printing mode. Gaps, captions and frames keep their size in pixels on
 * screen, so their view-unit sizes change with the zoom.
 */
#include "UI/Qt/Printing/IPrintingView.h"

#include "UI/Qt/Printing/IPrintingSheet.h"
#include "UI/Qt/Printing/IPrintingViewController.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

const QColor kSheetSelection = QColor::fromRgbF(0.27f, 0.41f, 0.93f, 1.0f);
const QColor kMarginFrame = QColor::fromRgbF(0.855f, 0.855f, 0.855f, 1.0f);
const QColor kPictureFrame = QColor::fromRgbF(0.0863f, 0.561f, 1.0f, 1.0f);
const QColor kCaption = QColor::fromRgbF(0.44f, 0.5f, 0.55f, 1.0f);

// The four edges of a frame of that width centred on the rectangle, filled where they meet `dirty`.
void fillFrame(QPainter& painter, const QRectF& rect, double width, const QColor& colour, const QRectF& dirty) {
    const double h = width / 2;
    // The upper and lower edges take the corners and the side edges are shortened by the frame
    // width, so no corner is filled twice; with a translucent colour the overlap would show
    // darker. A 100 by 50 rectangle with width 2 gets edges 102 long and sides 48 high.
    const QRectF edges[] = {
        QRectF(rect.left() - h, rect.top() - h, rect.width() + width, width),
        QRectF(rect.left() - h, rect.bottom() - h, rect.width() + width, width),
        QRectF(rect.left() - h, rect.top() + h, width, rect.height() - width),
        QRectF(rect.right() - h, rect.top() + h, width, rect.height() - width),
    };
    for (const QRectF& edge : edges) {
        const QRectF part = edge.intersected(dirty);
        if (!part.isEmpty())
            painter.fillRect(part, colour);
    }
}

// The margin frame: dashes of three line widths on and three off along each edge, drawn only
// along the part of an edge inside `dirty`, with the dashes where the whole edge puts them.
void drawDashedFrame(QPainter& painter, const QRectF& rect, double width, const QRectF& dirty) {
    QPen pen(kMarginFrame, width);
    pen.setDashPattern({3.0, 3.0});
    painter.setBrush(Qt::NoBrush);
    // Grown by a line width, because a line centred just outside the dirty rectangle still paints
    // into it with half its width.
    const QRectF reach = dirty.adjusted(-width, -width, width, width);
    // `from` has to be the left or upper end: the clipping below takes it as the smaller
    // coordinate.
    const auto edge = [&](QPointF from, QPointF to) {
        const bool horizontal = from.y() == to.y();
        const double fixed = horizontal ? from.y() : from.x();
        if (fixed < (horizontal ? reach.top() : reach.left()) || fixed > (horizontal ? reach.bottom() : reach.right()))
            return;
        const double a = horizontal ? from.x() : from.y(), b = horizontal ? to.x() : to.y();
        const double low = std::max(a, horizontal ? reach.left() : reach.top());
        const double high = std::min(b, horizontal ? reach.right() : reach.bottom());
        if (high <= low)
            return;
        // Starting at a whole period keeps the dashes in step with the undrawn part.
        const double period = 6.0 * width;
        // With an edge from 10, width 1 and a dirty part from 25, two whole periods of 6 fit in
        // between, so the line starts at 22 rather than at 25.
        const double start = a + std::floor((low - a) / period) * period;
        pen.setDashOffset(0.0);
        painter.setPen(pen);
        if (horizontal)
            painter.drawLine(QPointF(start, fixed), QPointF(high, fixed));
        else
            painter.drawLine(QPointF(fixed, start), QPointF(fixed, high));
    };
    edge(rect.topLeft(), rect.topRight());
    edge(rect.bottomLeft(), rect.bottomRight());
    edge(rect.topLeft(), rect.bottomLeft());
    edge(rect.topRight(), rect.bottomRight());
}

} // namespace

IPrintingView::IPrintingView(QWidget* parent) : QWidget(parent) {}

IPrintingView::~IPrintingView() = default;

// Resets zoom, spacing, selection and drag state, then returns early in printing mode, which needs
// no menu, focus or scroll handling. The fields are set directly because the setters would ask the
// data source for a layout. The view has to sit in its scroll area before a call for the screen,
// or the scroll bars are not connected.
void IPrintingView::initialize(bool printingMode) {
    m_isPrintingMode = printingMode;
    m_zoom = 1.0;
    m_interPageSpacing = QSizeF(0.0, 0.0);
    m_interSheetSpacing = QSizeF(0.0, 0.0);
    m_selSheetIndex = 0;
    m_prevSelSheetIndex = 0;
    m_selSheetDataIndex = -1;
    m_prevSheetDataIndexes.clear();
    m_selectionChanged = m_wasDragged = false;
    m_tempPanMode = m_manualyScrolling = m_resizeMode = false;
    m_picRectType = 0;
    m_track = Track::None;
    if (printingMode) {
        setAcceptDrops(false);
        return;
    }
    setFocusPolicy(Qt::StrongFocus);
    // Delivers mouse moves while no button is held, too.
    setMouseTracking(true);
    setAcceptDrops(true);
    if (!m_zoomMenu) {
        // updateZoomMenu addresses the actions by position, so the order in, out, default must
        // stay.
        m_zoomMenu = new QMenu(QCoreApplication::translate("Quillo", "Zoom menu"), this);
        QAction* in = m_zoomMenu->addAction(QCoreApplication::translate("Quillo", "Zoom In"));
        in->setShortcut(QKeySequence(QStringLiteral("Ctrl++")));
        connect(in, &QAction::triggered, this, [this] { zoomIn(); });
        QAction* out = m_zoomMenu->addAction(QCoreApplication::translate("Quillo", "Zoom Out"));
        out->setShortcut(QKeySequence(QStringLiteral("Ctrl+-")));
        connect(out, &QAction::triggered, this, [this] { zoomOut(); });
        QAction* fit = m_zoomMenu->addAction(QCoreApplication::translate("Quillo", "Default Zoom"));
        fit->setShortcut(QKeySequence(QStringLiteral("Ctrl+0")));
        connect(fit, &QAction::triggered, this, [this] { setDefaultZoom(); });
    }
    if (QScrollArea* area = scrollArea()) {
        area->viewport()->installEventFilter(this);
        // The widget's wanted size depends on the scroll position, so a moved bar calls for a new
        // size. While the flag is set this is put off, since a resize would change the range of
        // the bar being dragged.
        connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (!m_manualyScrolling)
                updateViewWithForseRedraw(false);
        });
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
            if (!m_manualyScrolling)
                updateViewWithForseRedraw(false);
        });
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            connect(bar, &QScrollBar::sliderPressed, this, [this] { m_manualyScrolling = true; });
            // Clears the flag first, then catches up on the resize that was put off during the
            // drag.
            connect(bar, &QScrollBar::sliderReleased, this, [this] {
                m_manualyScrolling = false;
                updateViewWithForseRedraw(false);
            });
        }
    }
    move(0, 0);
}

void IPrintingView::setZoom(double zoom) {
    // Widths are divided by the zoom throughout, so zero, negative and non-finite values leave the
    // old zoom in place. The range 0.1 to 5 is not enforced here but by fitSheet, zoomIn and
    // zoomOut.
    if (!std::isfinite(zoom) || !(zoom > 0.0))
        return;
    m_zoom = zoom;
    updateViewWithForseRedraw(false);
}

void IPrintingView::setInterPageSpacing(const QSizeF& spacing) {
    m_interPageSpacing = spacing;
    // Forced, because new gaps move the pages even when the widget's size stays the same.
    updateViewWithForseRedraw(true);
}

void IPrintingView::setInterSheetSpacing(const QSizeF& spacing) {
    m_interSheetSpacing = spacing;
    updateViewWithForseRedraw(true);
}

// Fits the widget to the layout and repaints it when the size changed, or in any case when forced.
// In printing mode the zoom is left out of the size and the repaint is unconditional. Without a
// data source or sheets the old size stays.
void IPrintingView::updateViewWithForseRedraw(bool force) {
    if (!m_dataSource || m_dataSource->numberOfSheets() == 0)
        return;
    const QSizeF layout = calcPrintingViewSize();
    if (m_isPrintingMode) {
        resize(int(std::ceil(layout.width())), int(std::ceil(layout.height())));
        update();
    } else {
        updateZoomMenu();
        QSize wanted(int(std::ceil(layout.width() * m_zoom)), int(std::ceil(layout.height() * m_zoom)));
        if (QScrollArea* area = scrollArea()) {
            const QPointF origin = scrollOrigin();
            const QSize viewport = area->viewport()->size();
            // The widget reaches at least to the end of what is visible now, so shrinking it does
            // not make the scroll bars jump. A 600 by 800 layout at zoom 0.5 wants 300 by 400;
            // scrolled down by 500 in a 400 by 300 viewport it becomes 400 by 800.
            wanted = wanted.expandedTo(QSize(int(origin.x()) + viewport.width(), int(origin.y()) + viewport.height()));
        }
        if (wanted != size()) {
            // Resizing changes the scroll ranges and may move the bars, whose handlers would come
            // back into this method. The flag silences them, and its earlier value is restored
            // because the user may be holding a slider.
            const bool blocked = m_manualyScrolling;
            m_manualyScrolling = true;
            resize(wanted);
            update();
            m_manualyScrolling = blocked;
        }
        if (force)
            update();
    }
    // When sheets were removed, the selection falls back to the last one left.
    if (m_selSheetIndex >= int64_t(m_dataSource->numberOfSheets()))
        selectSheetAtIndex(int64_t(m_dataSource->numberOfSheets()) - 1);
}

void IPrintingView::selectSheetAtIndex(int64_t index) {
    // Both indexes are set before the data source is told, so a call back into the view already
    // sees the new selection. The index is stored unchecked and no repaint is requested here.
    m_prevSelSheetIndex = m_selSheetIndex;
    m_selSheetIndex = index;
    if (m_dataSource)
        m_dataSource->sheetSelected(index);
}

void IPrintingView::scrollViewToSheetAtIndex(int64_t index) {
    // The caption band starts one sheet spacing above the sheet, so the title scrolls into view
    // too. An index without a sheet gives a position at or above zero, which scrollTo turns into
    // the top of the view.
    const QRectF caption = sheetCaptionRectByIndex(index);
    scrollTo(QPointF(0.0, caption.y() * m_zoom));
}

// Chooses the zoom at which the selected sheet fills the viewport, then scrolls to it.
void IPrintingView::fitSheet() {
    const IPrintingSheet* sheet = m_dataSource ? m_dataSource->sheetAtIndex(m_selSheetIndex) : nullptr;
    QScrollArea* area = scrollArea();
    if (!sheet || !area)
        return;
    const QSize clip = area->viewport()->size();
    const QSizeF page = m_dataSource->pageSize();
    const double rows = double(sheet->rows()), cols = double(sheet->cols());
    if (!(page.width() > 0.0) || !(page.height() > 0.0))
        return;
    // Gaps and frame are subtracted as pixels, since they do not grow with the zoom; what is left
    // is shared out among the pages. Two columns of 400 with a gap of 10 in a viewport 418 wide
    // leave 418 - 18 = 400 pixels for 800 units, so the width allows a zoom of 0.5. The smaller of
    // the two directions wins.
    double zoom = std::min((clip.width() - ((cols - 1.0) * m_interPageSpacing.width() + 8.0)) / (cols * page.width()),
                           (clip.height() - ((rows - 1.0) * m_interPageSpacing.height() +
                                             m_interSheetSpacing.height() + 4.0)) /
                               (rows * page.height()));
    // A viewport smaller than the gaps gives a negative quotient, which is raised to 0.1.
    zoom = std::isfinite(zoom) ? std::clamp(zoom, 0.1, 5.0) : 1.0;
    setZoom(zoom);
    m_dataSource->updateZoomControl();
    updateViewWithForseRedraw(true);
    // Read after setZoom, because the caption's place depends on the new zoom. The 4 pixels to the
    // left leave room for the selection frame.
    const QRectF caption = sheetCaptionRectByIndex(m_selSheetIndex);
    scrollTo(QPointF(caption.x() * m_zoom - 4.0, caption.y() * m_zoom));
}

void IPrintingView::zoomIn() {
    // Steps of 0.1 stop at 5, and the middle of the visible part stays where it is.
    zoomAtPoint(visibleCentre(), std::min(m_zoom + 0.1, 5.0));
    if (m_dataSource)
        m_dataSource->updateZoomControl();
    updateViewWithForseRedraw(true);
}

void IPrintingView::zoomOut() {
    zoomAtPoint(visibleCentre(), std::max(m_zoom - 0.1, 0.1));
    if (m_dataSource)
        m_dataSource->updateZoomControl();
    updateViewWithForseRedraw(true);
}

// Changes the zoom while the given point, in view units, keeps its place on screen. Pages grow
// with the zoom but gaps do not, so the point's coordinate is split into both parts, and the
// scroll origin moves by the change of the point's pixel position.
void IPrintingView::zoomAtPoint(const QPointF& point, double newZoom) {
    if (!std::isfinite(newZoom) || !(newZoom > 0.0))
        return;
    const double oldZoom = float(m_zoom);
    const QPointF before = point * oldZoom;
    // The origin and the gap share have to be taken before setZoom, which may move the scroll bars
    // and changes the gaps' size in view units.
    const QPointF origin = scrollOrigin();
    const QPointF fixed = getVariableSizeOfAreaAtPoint(point);
    setZoom(newZoom);
    // Replaces the gap share at the old zoom by its size at the new one. For a point at 100 with
    // 20 of it gaps, going from zoom 1 to 2 gives 10 - 20 + 100 = 90, which is pixel 180: 80 units
    // of page doubled plus the unchanged 20. The origin then moves by 180 - 100 = 80.
    const QPointF moved(fixed.x() * oldZoom / newZoom - fixed.x() + point.x(),
                        fixed.y() * oldZoom / newZoom - fixed.y() + point.y());
    const QPointF after = moved * newZoom;
    QPointF next = origin + (after - before);
    next = QPointF(std::round(float(std::max(next.x(), 0.0))), std::round(float(std::max(next.y(), 0.0))));
    // Comes after setZoom, which has resized the widget and with it the range the bars accept.
    scrollTo(next);
}

// Gives the point in view units at the current zoom; without a scroll area it is the middle of the
// widget.
QPointF IPrintingView::visibleCentre() const {
    QScrollArea* area = scrollArea();
    if (!area)
        return toView(QPointF(width() / 2.0, height() / 2.0));
    const QSize clip = area->viewport()->size();
    return toView(scrollOrigin() + QPointF(clip.width() / 2.0, clip.height() / 2.0));
}

std::vector<QRectF> IPrintingView::captionRects() const {
    std::vector<QRectF> rects;
    if (!m_dataSource)
        return rects;
    for (size_t i = 0; i < m_dataSource->numberOfSheets(); ++i) {
        QRectF caption = sheetCaptionRectByIndex(int64_t(i));
        // A narrow sheet still gets a caption 100 view units wide.
        caption.setWidth(std::max(caption.width(), 100.0));
        rects.push_back(caption);
    }
    return rects;
}

// --- Printing mode ---

bool IPrintingView::knowsPageRange(int& first, int& last) {
    // Takes a snapshot of the pages to print. rectForPage looks its numbers up in it, so this call
    // comes first and has to be repeated when the layout changes. Without pages the range reads 1
    // to 0 and the result is false.
    m_printingPages = m_dataSource ? m_dataSource->printingPages() : std::vector<IPrintingPageInfo>();
    first = 1;
    last = int(m_printingPages.size());
    return !m_printingPages.empty();
}

QRectF IPrintingView::rectForPage(int n) const {
    // Pages count from 1; a number outside the snapshot gives an empty rectangle.
    if (n < 1 || size_t(n) > m_printingPages.size())
        return QRectF();
    const IPrintingPageInfo& page = m_printingPages[size_t(n - 1)];
    // The printable area without the margins, in the coordinates that drawLayout uses.
    return marginRectForSheetRect(sheetRectByIndex(int64_t(page.sheetIndex())), page.pageLocation());
}

void IPrintingView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // From here on drawing is in view units, so the dirty rectangle, which arrives in pixels, is
    // divided by the zoom as well.
    painter.scale(m_zoom, m_zoom);
    const QRectF dirty(toView(event->rect().topLeft()), QSizeF(event->rect().size()) / m_zoom);
    painter.fillRect(dirty, palette().window());
    drawLayout(painter, dirty);
}

void IPrintingView::drawLayout(QPainter& painter, const QRectF& dirty) {
    if (!m_dataSource)
        return;
    painter.save();
    // Captions belong to the screen and are left out when printing.
    if (!m_isPrintingMode) {
        QFont font = painter.font();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(kCaption);
        const std::vector<QRectF> captions = captionRects();
        // Measured at the first caption that needs drawing, so a repaint that touches none skips
        // the font metrics.
        double textHeight = -1.0;
        for (size_t i = 0; i < captions.size(); ++i) {
            const QRectF& caption = captions[i];
            if (!caption.intersects(dirty))
                continue;
            if (textHeight < 0.0)
                textHeight = QFontMetricsF(font).height();
            painter.save();
            // Undoes the zoom so the text keeps its 13 pixels; positions are multiplied by the
            // zoom instead. A caption at x 10 is drawn at 20 when the zoom is 2.
            painter.scale(1.0 / m_zoom, 1.0 / m_zoom);
            const QPointF at(caption.x() * m_zoom, caption.y() * m_zoom + (caption.height() * m_zoom - textHeight) / 2.0);
            // Four times the caption's width leaves the text room to run past a narrow sheet.
            painter.drawText(QRectF(at, QSizeF(caption.width() * m_zoom * 4.0, textHeight)), Qt::AlignLeft,
                             QCoreApplication::translate("Quillo", "Sheet %1").arg(i + 1));
            painter.restore();
        }
    }
    for (size_t i = 0; i < m_dataSource->numberOfSheets(); ++i)
        drawSheet(painter, int64_t(i), int64_t(i) == m_selSheetIndex, m_isPrintingMode, dirty);
    painter.restore();
}

// Paints from back to front: selection frame, page shadows, white pages, margin dashes and last
// the pictures, so a picture covers the dashes. Printing leaves out the frame, the shadows and the
// dashes.
void IPrintingView::drawSheet(QPainter& painter, int64_t index, bool selected, bool printing, const QRectF& dirty) {
    const QRectF sheetRect = sheetRectByIndex(index);
    if (selected && !printing) {
        const double w = zoomIndependentWidth(4.0);
        if (sheetRect.adjusted(-w, -w, w, w).intersects(dirty)) {
            painter.setPen(QPen(kSheetSelection, w));
            painter.setBrush(Qt::NoBrush);
            // A pen is centred on its line, so moving the line out by half its width places the
            // whole frame outside the sheet, from its edge to 4 pixels beyond.
            painter.drawRect(sheetRect.adjusted(-w / 2, -w / 2, w / 2, w / 2));
        }
    }
    const double one = zoomIndependentWidth(1.0);
    for (const PageRect& page : pageRectsForSheet(index, true)) {
        // Seven pixels is the reach of the outermost ring: 4 times 1.5 plus half of its 2-pixel
        // band.
        if (!printing && page.rect.adjusted(-7 * one, -7 * one, 7 * one, 7 * one).intersects(dirty)) {
            // A soft shadow around the page: rings of fading bands, each drawn where it meets the
            // dirty rectangle only.
            for (int ring = 4; ring >= 1; --ring) {
                // The rings lie 6, 4.5, 3 and 1.5 pixels out with alpha 18, 36, 54 and 72, so the
                // shadow darkens towards the page.
                const double g = ring * 1.5 * one;
                fillFrame(painter, page.rect.adjusted(-g, -g, g, g), 2.0 * one, QColor(0, 0, 0, 18 * (5 - ring)), dirty);
            }
            fillFrame(painter, page.rect.adjusted(one / 2, one / 2, -one / 2, -one / 2), one, Qt::black, dirty);
        }
        const QRectF white = page.rect.intersected(dirty);
        if (!white.isEmpty())
            painter.fillRect(white, Qt::white);
        if (!printing && page.rect.intersects(dirty))
            drawDashedFrame(painter, snapRect(marginRectForPageRect(page.rect)), one, dirty);
    }
    // Margins that use up the page leave nowhere to place pictures, so none are drawn.
    const QSizeF printable = m_dataSource->printablePageSize();
    if (printable.width() > 0.0 && printable.height() > 0.0)
        drawSheetDataOfSheetIndex(painter, index, sheetRect, printing, dirty);
}

// Draws a picture once for each page it touches, clipped to that page's printable area and shifted
// so that the pieces continue one another on paper.
void IPrintingView::drawSheetDataOfSheetIndex(QPainter& painter, int64_t index, const QRectF& sheetRect,
                                              bool printing, const QRectF& dirty) {
    const IPrintingSheet* sheet = m_dataSource->sheetAtIndex(index);
    if (!sheet)
        return;
    const zelkcore::CPrintInfo::Margins m = m_dataSource->marginValues();
    const double pw = zoomIndependentWidth(m_interPageSpacing.width());
    const double ph = zoomIndependentWidth(m_interPageSpacing.height());
    const double one = zoomIndependentWidth(1.0);
    const std::vector<ISheetData>& pictures = sheet->data();
    for (size_t k = 0; k < pictures.size(); ++k) {
        const ISheetData& data = pictures[k];
        // Paper gets the picture's printable image, the screen its preview; a null image is
        // skipped.
        const IPrintingImage image = printing ? data.printableImage() : data.image();
        if (image.isNull())
            continue;
        const bool selected = !printing && index == m_selSheetIndex && int64_t(k) == m_selSheetDataIndex;
        // Nothing of a picture, its frame or its handles outside its view rectangle grown by a handle.
        const double reach = zoomIndependentWidth(selected ? 8.0 : 1.0);
        if (!calcRectInViewSpaceOfSheetData(data, index).adjusted(-reach, -reach, reach, reach).intersects(dirty))
            continue;
        const IPrintingViewController::Occupation occupation = m_dataSource->calcDataOccupation(data);
        // The location is in margin space. Subtracting the first page's printable corner makes it
        // relative to that page, which is what marginPointToView expects.
        const QPointF origin =
            marginPointToView(sheetRect, data.location() - m_dataSource->calcPrintableRectOfPage(NSMakePageLocation(
                                                               occupation.row, occupation.col)).topLeft(),
                              NSMakePageLocation(occupation.row, occupation.col));
        for (int64_t dc = 0; dc < occupation.cols; ++dc) {
            for (int64_t dr = 0; dr < occupation.rows; ++dr) {
                const _PageLocation page = NSMakePageLocation(occupation.row + dr, occupation.col + dc);
                const QRectF printableRect = marginRectForSheetRect(sheetRect, page);
                // Each further page shifts the picture by the margins and the gap that lie between
                // two printable areas. With a printable width of 500, margins of 20 and no gap, a
                // picture at 400 starts at view x 420. On the second page it is moved to 460, and
                // as that printable area starts at 560, it goes on at picture x 100, just where
                // the first page ended at 520.
                const QRectF pictureRect(origin + QPointF(double(dc) * (m.left + m.right + pw),
                                                          double(dr) * (m.top + m.bottom + ph)),
                                         data.size());
                if (!printableRect.intersects(dirty))
                    continue;
                painter.save();
                // Keeps the frame and the handles out of the margins. Intersecting respects a clip
                // the painter already has.
                painter.setClipRect(printableRect, Qt::IntersectClip);
                {
                    // Limits the work to the visible part; the source rectangle is the same part
                    // measured from the picture's own corner.
                    const QRectF shown = printableRect.intersected(pictureRect).intersected(dirty);
                    if (!shown.isEmpty())
                        image.draw(painter, shown,
                                   QRectF(shown.topLeft() - pictureRect.topLeft(), shown.size()));
                }
                if (selected && pictureRect.adjusted(-one, -one, one, one).intersects(dirty)) {
                    painter.setPen(QPen(kPictureFrame, one));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(snapRect(pictureRect));
                    if (data.isResizable()) {
                        // The list holds the handle pieces of several pages; the clip lets through
                        // those on the page being drawn.
                        for (const HandleRect& handle : picRectsInViewSpaceOfSelectedSheetData()) {
                            if (!handle.rect.intersects(dirty))
                                continue;
                            const QRectF snapped = snapRect(handle.rect);
                            painter.fillRect(snapped, Qt::white);
                            painter.drawRect(snapped);
                        }
                    }
                }
                painter.restore();
            }
        }
    }
}

// --- Geometry ---

double IPrintingView::zoomIndependentWidth(double width) const {
    // Converts pixels to view units: a width of 8 at zoom 2 gives 4, which the scaled painter
    // shows as 8 again. In printing mode the width is returned as it is.
    return m_isPrintingMode || !(m_zoom > 0.0) ? width : width / m_zoom;
}

QSizeF IPrintingView::sheetSize(const IPrintingSheet& sheet) const {
    const QSizeF page = m_dataSource ? m_dataSource->pageSize() : QSizeF();
    const double cols = double(sheet.cols()), rows = double(sheet.rows());
    // A row of n pages has n - 1 gaps between them, and the same holds for the rows.
    return QSizeF(cols * page.width() + (cols - 1.0) * zoomIndependentWidth(m_interPageSpacing.width()),
                  rows * page.height() + (rows - 1.0) * zoomIndependentWidth(m_interPageSpacing.height()));
}

QRectF IPrintingView::sheetRectByIndex(int64_t index) const {
    if (!m_dataSource || index < 0 || size_t(index) >= m_dataSource->numberOfSheets())
        return QRectF();
    const double sw = zoomIndependentWidth(m_interSheetSpacing.width());
    const double sh = zoomIndependentWidth(m_interSheetSpacing.height());
    // Each sheet has a spacing above it that holds its caption, so sheet number `index` has index
    // + 1 of them over it. With a spacing of 30 and sheets 800 high, the second one starts at 60 +
    // 800 = 860.
    double y = double(index + 1) * sh;
    for (int64_t i = 0; i < index; ++i)
        y += sheetSize(*m_dataSource->sheetAtIndex(i)).height();
    return QRectF(QPointF(sw, y), sheetSize(*m_dataSource->sheetAtIndex(index)));
}

QRectF IPrintingView::sheetCaptionRectByIndex(int64_t index) const {
    const QRectF sheet = sheetRectByIndex(index);
    const double sh = zoomIndependentWidth(m_interSheetSpacing.height());
    // The caption fills the spacing directly above the sheet.
    return QRectF(sheet.x(), sheet.y() - sh, sheet.width(), sh);
}

QSizeF IPrintingView::calcPrintingViewSize() const {
    if (!m_dataSource)
        return QSizeF();
    const double sw = zoomIndependentWidth(m_interSheetSpacing.width());
    const double sh = zoomIndependentWidth(m_interSheetSpacing.height());
    double widest = 0.0, height = 0.0;
    const size_t n = m_dataSource->numberOfSheets();
    for (size_t i = 0; i < n; ++i) {
        const QSizeF size = sheetSize(*m_dataSource->sheetAtIndex(int64_t(i)));
        widest = std::max(widest, size.width());
        height += size.height();
    }
    // One spacing on either side, one above each sheet and half a spacing below the last: two
    // sheets 800 high with a spacing of 30 need 1600 + 75 = 1675.
    return QSizeF(widest + 2.0 * sw, height + (double(n) + 0.5) * sh);
}

QRectF IPrintingView::pageRectOfSheetRect(const QRectF& sheetRect, const _PageLocation& location) const {
    const QSizeF page = m_dataSource ? m_dataSource->pageSize() : QSizeF();
    // The location is not checked against the sheet's grid; the handle code asks for pages beyond
    // it.
    const double c = double(location.colIndex), r = double(location.rowIndex);
    return QRectF(sheetRect.topLeft() + QPointF(c * page.width() + c * zoomIndependentWidth(m_interPageSpacing.width()),
                                                r * page.height() +
                                                    r * zoomIndependentWidth(m_interPageSpacing.height())),
                  page);
}

QRectF IPrintingView::marginRectForPageRect(const QRectF& pageRect) const {
    const zelkcore::CPrintInfo::Margins m = m_dataSource ? m_dataSource->marginValues() : zelkcore::CPrintInfo::Margins();
    return pageRect.adjusted(m.left, m.top, -m.right, -m.bottom);
}

QRectF IPrintingView::marginRectForSheetRect(const QRectF& sheetRect, const _PageLocation& location) const {
    return marginRectForPageRect(pageRectOfSheetRect(sheetRect, location));
}

// Lists the pages row by row. With `withMargins` the rectangles are whole pages, without it the
// printable areas.
std::vector<IPrintingView::PageRect> IPrintingView::pageRectsForSheet(int64_t index, bool withMargins) const {
    std::vector<PageRect> pages;
    const IPrintingSheet* sheet = m_dataSource ? m_dataSource->sheetAtIndex(index) : nullptr;
    if (!sheet)
        return pages;
    const QRectF sheetRect = sheetRectByIndex(index);
    for (uint64_t r = 0; r < sheet->rows(); ++r) {
        for (uint64_t c = 0; c < sheet->cols(); ++c) {
            const _PageLocation location = NSMakePageLocation(int64_t(r), int64_t(c));
            const QRectF page = pageRectOfSheetRect(sheetRect, location);
            pages.push_back({withMargins ? page : marginRectForPageRect(page), location});
        }
    }
    return pages;
}

int64_t IPrintingView::indexOfPageInfoInArray(const std::vector<PageRect>& pages, const QPointF& point) {
    // QRectF counts its edges as inside, so on an edge shared by two pages the earlier one is
    // found.
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].rect.contains(point))
            return int64_t(i);
    return -1;
}

QPointF IPrintingView::marginPointToView(const QRectF& sheetRect, const QPointF& point,
                                         const _PageLocation& page) const {
    const zelkcore::CPrintInfo::Margins m = m_dataSource ? m_dataSource->marginValues() : zelkcore::CPrintInfo::Margins();
    const QSizeF printable = m_dataSource ? m_dataSource->printablePageSize() : QSizeF();
    // One page further means both margins, the printable width or height and a gap, the gap at its
    // size for the current zoom.
    const double c = double(page.colIndex), r = double(page.rowIndex);
    // `point` is relative to the page's own printable area.
    return QPointF(sheetRect.x() + m.left + c * (m.left + printable.width() + m.right +
                                                 zoomIndependentWidth(m_interPageSpacing.width())) + point.x(),
                   sheetRect.y() + m.top + r * (m.top + printable.height() + m.bottom +
                                                zoomIndependentWidth(m_interPageSpacing.height())) + point.y());
}

// Maps the two corners separately, the upper left through the first page occupied and the lower
// right through the last. The result thus includes the margins and gaps the picture spans: 300
// wide across two pages with margins of 20 and no gap becomes 340.
QRectF IPrintingView::calcRectInViewSpaceOfSheetData(const ISheetData& data, int64_t sheetIndex) const {
    if (!m_dataSource)
        return QRectF();
    const QRectF sheetRect = sheetRectByIndex(sheetIndex);
    const IPrintingViewController::Occupation o = m_dataSource->calcDataOccupation(data);
    const _PageLocation first = NSMakePageLocation(o.row, o.col);
    const _PageLocation last = NSMakePageLocation(o.row + o.rows - 1, o.col + o.cols - 1);
    const QPointF topLeft = marginPointToView(
        sheetRect, data.location() - m_dataSource->calcPrintableRectOfPage(first).topLeft(), first);
    const QPointF bottomRight =
        marginPointToView(sheetRect,
                          data.location() + QPointF(data.size().width(), data.size().height()) -
                              m_dataSource->calcPrintableRectOfPage(last).topLeft(),
                          last);
    return QRectF(topLeft, bottomRight);
}

// The way back from view units to margin space, measured on the selected sheet. A point in a
// margin or gap has no counterpart there and is moved to the edge of a printable area.
QPointF IPrintingView::convertPointFromViewSpaceToMarginSpace(const QPointF& point) const {
    if (!m_dataSource)
        return QPointF();
    const QRectF sheet = sheetRectByIndex(m_selSheetIndex);
    const zelkcore::CPrintInfo::Margins m = m_dataSource->marginValues();
    const QSizeF printable = m_dataSource->printablePageSize();
    // Counts the whole cells before the point and adds the rest, at most one printable length.
    // With a length of 500 and a cell of 540, a distance of 520 gives 500 and one of 560 gives 500
    // + 20 = 520. Points before the first printable area give 0; beyond the last page there is no
    // limit.
    const auto axis = [](double d, double cell, double length) {
        if (d <= 0.0 || !(cell > 0.0))
            return 0.0;
        // Rounding to float first lets a quotient a hair below a whole number count as that
        // number, so a point at the start of a page is not taken for the end of the one before.
        const double k = std::floor(float(d / cell));
        return k * length + std::min(length, d - k * cell);
    };
    const double cellWidth = m.left + printable.width() + m.right + zoomIndependentWidth(m_interPageSpacing.width());
    const double cellHeight = m.top + printable.height() + m.bottom + zoomIndependentWidth(m_interPageSpacing.height());
    return QPointF(axis(point.x() - (sheet.x() + m.left), cellWidth, printable.width()),
                   axis(point.y() - (sheet.y() + m.top), cellHeight, printable.height()));
}

QPointF IPrintingView::calcPointInImageOfSheetData(const ISheetData& data, const QPointF& point) const {
    // The offset from the picture's upper left corner in margin space; negative when the point
    // lies before it.
    return convertPointFromViewSpaceToMarginSpace(point) - data.location();
}

int64_t IPrintingView::sheetIndexByPoint(const QPointF& point) const {
    if (!m_dataSource)
        return -1;
    // Points between sheets or beside them belong to none and give -1.
    for (size_t i = 0; i < m_dataSource->numberOfSheets(); ++i)
        if (sheetRectByIndex(int64_t(i)).contains(point))
            return int64_t(i);
    return -1;
}

// Returns the hits in drawing order, bottom first, so the last entry is the picture seen on top.
std::vector<int64_t> IPrintingView::sheetDataIndexesOfSheet(int64_t sheetIndex, const QPointF& point) const {
    std::vector<int64_t> hits;
    const IPrintingSheet* sheet = m_dataSource ? m_dataSource->sheetAtIndex(sheetIndex) : nullptr;
    // A point outside the printable areas has to be refused before the conversion, which would
    // move it to an edge and could report a picture lying there.
    if (!sheet || indexOfPageInfoInArray(pageRectsForSheet(sheetIndex, false), point) < 0)
        return hits;
    const QPointF inMargins = convertPointFromViewSpaceToMarginSpace(point);
    for (size_t i = 0; i < sheet->data().size(); ++i) {
        const ISheetData& data = sheet->data()[i];
        if (QRectF(data.location(), data.size()).contains(inMargins))
            hits.push_back(int64_t(i));
    }
    return hits;
}

// Rounds in device pixels and goes back to view units. The half pixel places a one-pixel line on
// the middle of a pixel row, so it stays sharp. At zoom 2 an x of 10.3 becomes 20.6, then 20.5,
// then 10.25.
QRectF IPrintingView::snapRect(const QRectF& rect) const {
    const double z = m_isPrintingMode ? 1.0 : m_zoom;
    const QRectF device(rect.x() * z, rect.y() * z, rect.width() * z, rect.height() * z);
    const QRectF snapped(std::floor(float(device.x())) + 0.5, std::floor(float(device.y())) + 0.5,
                         std::floor(float(device.width())), std::floor(float(device.height())));
    return QRectF(snapped.x() / z, snapped.y() / z, snapped.width() / z, snapped.height() / z);
}

// Tells how much of the point's coordinates, in view units at the current zoom, consists of
// spacing rather than of pages. zoomAtPoint needs this share, as its size on screen does not
// follow the zoom.
QPointF IPrintingView::getVariableSizeOfAreaAtPoint(const QPointF& point) const {
    if (!m_dataSource || m_dataSource->numberOfSheets() == 0)
        return QPointF();
    const double sw = zoomIndependentWidth(m_interSheetSpacing.width());
    const double sh = zoomIndependentWidth(m_interSheetSpacing.height());
    const double gw = zoomIndependentWidth(m_interPageSpacing.width());
    const double gh = zoomIndependentWidth(m_interPageSpacing.height());
    const QSizeF page = m_dataSource->pageSize();
    // Whole gaps passed plus the part of a gap the point has entered. For pages of 500 with gaps
    // of 10, a local position of 1015 has passed one cell of 510 and lies 5 into the next gap,
    // which gives 15.
    const auto within = [](double local, double length, double gap) {
        const double cell = length + gap;
        if (!(cell > 0.0) || local <= 0.0)
            return 0.0;
        const double k = std::floor(local / cell);
        return k * gap + std::max(0.0, local - k * cell - length);
    };
    const int64_t count = int64_t(m_dataSource->numberOfSheets());
    double y = 0.0, before = 0.0;
    // Stays at the last sheet when the point lies below them, so x is then measured on that one.
    int64_t found = count - 1;
    bool placed = false;
    for (int64_t i = 0; i < count && !placed; ++i) {
        const QRectF rect = sheetRectByIndex(i);
        if (point.y() < rect.y()) {
            // The point is in the caption band above this sheet: the spacing counts up to the
            // point, without the rest down to the sheet.
            y = before + sh - (rect.y() - point.y());
            found = i;
            placed = true;
        } else if (point.y() <= rect.bottom()) {
            y = before + sh + within(point.y() - rect.y(), page.height(), gh);
            found = i;
            placed = true;
        } else {
            // A sheet passed completely adds its caption band and the gaps between its rows.
            before += sh + double(m_dataSource->sheetAtIndex(i)->rows() - 1) * gh;
        }
    }
    // Whatever lies below the last sheet counts as spacing.
    if (!placed)
        y = before + (point.y() - sheetRectByIndex(count - 1).bottom());
    const QRectF rect = sheetRectByIndex(found);
    double x = 0.0;
    if (point.x() < rect.x())
        x = point.x();
    else if (point.x() <= rect.right())
        x = sw + within(point.x() - rect.x(), page.width(), gw);
    else
        x = sw + double(m_dataSource->sheetAtIndex(found)->cols() - 1) * gw + (point.x() - rect.right());
    return QPointF(x, y);
}

// Builds the four corner handles in margin space, 6 pixels wide on screen and centred on the
// corners. Types 1 to 4 stand for upper left, upper right, lower left and lower right. Without a
// valid selection the list is empty.
std::vector<IPrintingView::HandleRect> IPrintingView::picRectInMarginSpacesOfSelectedSheetData() const {
    std::vector<HandleRect> handles;
    const IPrintingSheet* sheet = m_dataSource ? m_dataSource->sheetAtIndex(m_selSheetIndex) : nullptr;
    if (!sheet || m_selSheetDataIndex < 0 || size_t(m_selSheetDataIndex) >= sheet->data().size())
        return handles;
    const ISheetData& data = sheet->data()[size_t(m_selSheetDataIndex)];
    const QRectF rect(data.location(), data.size());
    const double a = zoomIndependentWidth(6.0);
    const QRectF inner = rect.adjusted(a / 2, a / 2, -a / 2, -a / 2);
    // Margin space has no pages below 0, so the outer edge is cut there. For a picture at the
    // origin at zoom 1, the upper left handle runs from 0 to 3 instead of from -3 to 3.
    QRectF outer = rect.adjusted(-a / 2, -a / 2, a / 2, a / 2);
    if (outer.x() < 0.0)
        outer.setLeft(0.0);
    if (outer.y() < 0.0)
        outer.setTop(0.0);
    handles.push_back({QRectF(outer.topLeft(), inner.topLeft()), 1});
    handles.push_back({QRectF(inner.right(), outer.top(), a, inner.top() - outer.top()), 2});
    handles.push_back({QRectF(outer.left(), inner.bottom(), inner.left() - outer.left(), a), 3});
    handles.push_back({QRectF(inner.right(), inner.bottom(), a, a), 4});
    return handles;
}

// Moves the handles to view units page by page. One that crosses a page border is split into
// pieces of the same type, one on each printable area it reaches, so both can be drawn and
// grabbed.
std::vector<IPrintingView::HandleRect> IPrintingView::picRectsInViewSpaceOfSelectedSheetData() const {
    std::vector<HandleRect> pieces;
    const std::vector<HandleRect> handles = picRectInMarginSpacesOfSelectedSheetData();
    if (handles.empty())
        return pieces;
    // A non-empty handle list proves that the data source, the sheet and the picture index are
    // valid, so they are not tested again.
    const IPrintingSheet* sheet = m_dataSource->sheetAtIndex(m_selSheetIndex);
    const ISheetData& data = sheet->data()[size_t(m_selSheetDataIndex)];
    const QRectF sheetRect = sheetRectByIndex(m_selSheetIndex);
    const IPrintingViewController::Occupation o = m_dataSource->calcDataOccupation(data);
    // Handles reach half a handle beyond the picture: a page beyond its last one may show a piece.
    for (int64_t r = std::max<int64_t>(o.row - 1, 0); r <= o.row + o.rows; ++r) {
        for (int64_t c = std::max<int64_t>(o.col - 1, 0); c <= o.col + o.cols; ++c) {
            const _PageLocation page = NSMakePageLocation(r, c);
            const QRectF printable = marginRectForSheetRect(sheetRect, page);
            // The distance between the page's printable corner in the view and the same corner in
            // margin space; it holds for any point on that page.
            const QPointF shift = marginPointToView(sheetRect, QPointF(), page) -
                                  m_dataSource->calcPrintableRectOfPage(page).topLeft();
            for (const HandleRect& handle : handles) {
                const QRectF piece = handle.rect.translated(shift).intersected(printable);
                if (!piece.isEmpty())
                    pieces.push_back({piece, handle.type});
            }
        }
    }
    return pieces;
}

int IPrintingView::picRectTypeOfSelectedSheetDataAtPoint(const QPointF& point) const {
    // The first piece that contains the point decides, so where handles of a tiny picture overlap
    // on a page, the lower type wins. 0 means no handle.
    for (const HandleRect& piece : picRectsInViewSpaceOfSelectedSheetData())
        if (piece.rect.contains(point))
            return piece.type;
    return 0;
}

// A scroll area makes its widget a child of its viewport, so the area is the grandparent. Null
// when the view is used outside of one, which the callers test for.
QScrollArea* IPrintingView::scrollArea() const {
    QWidget* viewport = parentWidget();
    return viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
}

QPointF IPrintingView::scrollOrigin() const {
    QScrollArea* area = scrollArea();
    if (!area)
        return QPointF();
    // In pixels, not view units, as the bars move the widget itself.
    return QPointF(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
}

// Takes pixels. Negative values become 0 here and the bars cap the upper end at their range, so
// the widget needs its new size before this is called.
void IPrintingView::scrollTo(const QPointF& origin) {
    QScrollArea* area = scrollArea();
    if (!area)
        return;
    area->horizontalScrollBar()->setValue(int(std::lround(std::max(origin.x(), 0.0))));
    area->verticalScrollBar()->setValue(int(std::lround(std::max(origin.y(), 0.0))));
}

void IPrintingView::updateZoomMenu() {
    if (!m_zoomMenu)
        return;
    const QList<QAction*> actions = m_zoomMenu->actions();
    if (actions.size() < 3)
        return;
    // Repeated steps of 0.1 gather rounding errors, so the limits are compared with a tolerance of
    // 0.01 rather than exactly.
    actions[0]->setEnabled(std::fabs(m_zoom - 5.0) >= 0.01);
    actions[1]->setEnabled(std::fabs(m_zoom - 0.1) >= 0.01);
    actions[2]->setEnabled(true);
}

} // namespace quillo
