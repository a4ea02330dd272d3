/*
 * Turns mouse, keyboard, wheel and drag-and-drop input on the print layout into selection, picture
 * placement, scrolling and zoom. A left press chooses a track (pan, resize or move), the moves
 * that follow act on that track, and the release ends it. Resizing depends on the hover that came
 * before the press, which leaves its finding in m_resizeMode and m_picRectType. Edits go through
 * m_dataSource and are followed by a new layout of the view. Pointer positions pass from widget to
 * view space, and on to margin space when a picture is placed.
 */
#include "UI/Qt/Printing/IPrintingView.h"

#include "UI/Qt/App/INamedCursors.h"
#include "UI/Qt/Printing/IPrintingSheet.h"
#include "UI/Qt/Printing/IPrintingViewController.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

// Types 1 to 4 are the top left, top right, bottom left and bottom right corners, as
// doResizeSheetData treats them. Opposite corners share a diagonal, hence the pairs 1 with 4 and 2
// with 3; another type gets the plain arrow.
QCursor cursorByRectType(int type) {
    const char* name = type == 1 || type == 4 ? "cursor_resize_24" : type == 2 || type == 3 ? "cursor_resize_13" : nullptr;
    if (!name)
        return QCursor(Qt::ArrowCursor);
    const QCursor named = INamedCursors::getCursorWithName(name);
    // A plain arrow without a pixmap counts as not found, and the platform's own diagonal cursor
    // takes its place.
    if (named.shape() != Qt::ArrowCursor || !named.pixmap().isNull())
        return named;
    return QCursor(type == 1 || type == 4 ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
}

} // namespace

void IPrintingView::mousePressEvent(QMouseEvent* event) {
    if (m_isPrintingMode || !m_dataSource)
        return;
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF point = toView(event->position());
    if (m_tempPanMode) {
        m_track = Track::Pan;
        m_lastPanPoint = event->globalPosition();
        setCursor(Qt::ClosedHandCursor);
    } else if (m_resizeMode && m_picRectType != 0 && isResizableSelectedSheetData()) {
        // The corner was found by the last updateHover, so a press resizes only if the pointer had
        // already hovered over a corner of the selected picture.
        m_track = Track::Resize;
        feedAutoScroll(*event, IViewSmoothScrolling::EventKind::Press);
    } else {
        // The sheet comes first, since selectSheetDataWithEvent looks for pictures on
        // m_selSheetIndex.
        selectSheetAtPoint(point);
        selectSheetDataWithEvent(point, true);
        update();
        m_track = Track::Move;
        feedAutoScroll(*event, IViewSmoothScrolling::EventKind::Press);
    }
    event->accept();
}

// Builds the scroller on first use, then passes it the pointer in viewport coordinates. Without a
// scroll area a drag still works, just without scrolling.
void IPrintingView::feedAutoScroll(const QMouseEvent& event, IViewSmoothScrolling::EventKind kind) {
    QScrollArea* area = scrollArea();
    if (!area)
        return;
    if (!m_autoScroll) {
        // Points in the scroll view's viewport, which stands still while the sheet scrolls.
        QWidget* viewport = area->viewport();
        m_autoScroll = std::make_unique<IViewSmoothScrolling>(IViewSmoothScrolling::Target{
            [viewport] { return QRectF(viewport->rect()); },
            [this, viewport] { return QRectF(scrollOrigin(), QSizeF(viewport->size())); },
            [this](const QPointF& origin) { scrollTo(origin); }});
        // While the sheet scrolls under a resting pointer no mouse moves arrive, so each period
        // repeats the drag step at the sheet point now under the pointer. With no move or resize
        // going on, the scrolling stops itself.
        m_autoScroll->setPeriodicHandler([this, viewport](const QPointF& point) {
            const QPointF at = toView(mapFrom(viewport, point));
            if (m_track == Track::Move)
                doMoveObjectOnSheet(at);
            else if (m_track == Track::Resize)
                doResizeSheetData(at);
            else
                m_autoScroll->stopSmoothScroll();
        });
    }
    // A move event reports no single button, so the held buttons are tested as well.
    m_autoScroll->feedEvent(kind, area->viewport()->mapFromGlobal(event.globalPosition()),
                            event.button() == Qt::LeftButton || (event.buttons() & Qt::LeftButton));
}

void IPrintingView::mouseMoveEvent(QMouseEvent* event) {
    if (m_isPrintingMode || !m_dataSource)
        return;
    const QPointF point = toView(event->position());
    if (!(event->buttons() & Qt::LeftButton)) {
        updateHover(point);
        return;
    }
    switch (m_track) {
    case Track::Pan:
        doTempPan(event->globalPosition());
        break;
    case Track::Resize:
        feedAutoScroll(*event, IViewSmoothScrolling::EventKind::Drag);
        // Where the pointer is on the sheet as the step may have scrolled it.
        doResizeSheetData(toView(mapFromGlobal(event->globalPosition())));
        break;
    case Track::Move:
        feedAutoScroll(*event, IViewSmoothScrolling::EventKind::Drag);
        doMoveObjectOnSheet(toView(mapFromGlobal(event->globalPosition())));
        break;
    case Track::None:
        break;
    }
}

void IPrintingView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_isPrintingMode || !m_dataSource || event->button() != Qt::LeftButton)
        return;
    // The track is cleared before anything else, so that a late periodic step finds no drag to
    // carry on.
    const Track track = m_track;
    m_track = Track::None;
    if (m_autoScroll)
        m_autoScroll->stopSmoothScroll();
    const QPointF point = toView(event->position());
    if (track == Track::Pan) {
        setCursor(m_tempPanMode ? Qt::OpenHandCursor : Qt::ArrowCursor);
    } else if (track == Track::Resize) {
        m_picRectType = 0;
        updateHover(point);
    } else if (track == Track::Move) {
        // Second half of the click begun in mousePressEvent; it may step the selection to another
        // picture under the pointer.
        selectSheetDataWithEvent(point, false);
        update();
        updateHover(point);
    }
}

// Records the corner under the pointer for the next press to use. Pan mode returns early and
// leaves the recorded corner alone, which is harmless to the press because that tests pan mode
// first.
void IPrintingView::updateHover(const QPointF& point) {
    if (m_tempPanMode) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    const int type = isResizableSelectedSheetData() ? picRectTypeOfSelectedSheetDataAtPoint(point) : 0;
    m_resizeMode = type != 0;
    m_picRectType = type;
    setCursor(cursorByRectType(type));
}

void IPrintingView::keyPressEvent(QKeyEvent* event) {
    if (m_isPrintingMode || !m_dataSource)
        return;
    const int key = event->key();
    if (event->modifiers() & Qt::ControlModifier) {
        if (key == Qt::Key_Equal || key == Qt::Key_Plus) {
            zoomIn();
            return;
        }
        if (key == Qt::Key_Minus) {
            zoomOut();
            return;
        }
        if (key == Qt::Key_0) {
            setDefaultZoom();
            return;
        }
    }
    if (key == Qt::Key_Space) {
        // A held key repeats its press; acting on the repeats would put the open hand back over
        // the closed one in the middle of a pan.
        if (!event->isAutoRepeat()) {
            m_tempPanMode = true;
            setCursor(Qt::OpenHandCursor);
        }
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        deleteSelectedSheetData();
        return;
    }
    QWidget::keyPressEvent(event);
}

void IPrintingView::keyReleaseEvent(QKeyEvent* event) {
    if (m_isPrintingMode || !m_dataSource)
        return;
    const int key = event->key();
    if (key == Qt::Key_Space) {
        if (!event->isAutoRepeat()) {
            m_tempPanMode = false;
            // Letting go of Space during a pan ends it even with the button still down; further
            // moves then find Track::None and do nothing.
            if (m_track == Track::Pan)
                m_track = Track::None;
            setCursor(Qt::ArrowCursor);
        }
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
        return;
    QWidget::keyReleaseEvent(event);
}

void IPrintingView::wheelEvent(QWheelEvent* event) {
    const bool zooming = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier);
    if (m_isPrintingMode || !m_dataSource || !zooming) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    // With Alt held the toolkit reports the wheel as horizontal.
    const QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0
                                                        : QPointF(event->pixelDelta());
    const double d = delta.y() != 0.0 ? delta.y() : delta.x();
    double step = 0.0;
    // Wheel travel becomes a whole number of steps, at least 1 and at most 8 either way; travel
    // under 0.5 gives none. One notch has d = 1, so e = 0.125 and step = 1.
    if (std::fabs(d) >= 0.5) {
        const double e = d / 8.0;
        step = d > 0.0 ? std::min(std::ceil(e), 8.0) : std::max(std::floor(e), -8.0);
    }
    // Zoom levels lie on a grid of sixteen per doubling, and the current zoom is rounded to it.
    // From 1.0 one step up gives 2^(1/16), about 1.044, and eight steps give about 1.414.
    const double zoom = std::pow(2.0, std::floor(16.0 * std::log2(m_zoom) + step + 0.5) / 16.0);
    // A step that would leave the range is dropped, not cut to the limit.
    if (zoom < 0.1 || zoom > 5.0)
        return;
    zoomAtPoint(toView(event->position()), zoom);
    m_dataSource->updateZoomControl();
}

void IPrintingView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_isPrintingMode || !m_zoomMenu)
        return;
    setFocus(Qt::MouseFocusReason);
    updateZoomMenu();
    m_zoomMenu->popup(event->globalPos());
}

bool IPrintingView::eventFilter(QObject* watched, QEvent* event) {
    // A viewport resize lays the view out again; the event itself still goes on to the viewport.
    if (event->type() == QEvent::Resize && scrollArea() && watched == scrollArea()->viewport())
        updateViewWithForseRedraw(false);
    return QWidget::eventFilter(watched, event);
}

void IPrintingView::selectSheetAtPoint(const QPointF& point) {
    const int64_t index = sheetIndexByPoint(point);
    if (index >= 0)
        selectSheetAtIndex(index);
}

// Press and release together walk through overlapping pictures. With hits 0, 2 and 5 the first
// click selects 5 on the press; the next click at that spot keeps 5 on the press, so it can be
// dragged, and selects 2 on the release. Later clicks give 0, then 5 again.
void IPrintingView::selectSheetDataWithEvent(const QPointF& point, bool press) {
    if (sheetIndexByPoint(point) < 0) {
        m_selSheetDataIndex = -1;
        m_prevSheetDataIndexes.clear();
        return;
    }
    const std::vector<int64_t> hits = sheetDataIndexesOfSheet(m_selSheetIndex, point);
    if (press) {
        if (hits.empty()) {
            m_selSheetDataIndex = -1;
            m_prevSheetDataIndexes.clear();
            return;
        }
        if (m_selSheetDataIndex < 0 || m_selSheetIndex != m_prevSelSheetIndex) {
            m_selSheetDataIndex = hits.back();
            m_selectionChanged = true;
        } else if (hits == m_prevSheetDataIndexes) {
            m_selectionChanged = false;
        } else {
            m_selSheetDataIndex = hits.back();
            m_selectionChanged = true;
        }
        m_prevSheetDataIndexes = hits;
        // Remembers where inside the picture it was grabbed, so that doMoveObjectOnSheet can keep
        // that point under the pointer.
        const IPrintingSheet* sheet = m_dataSource->sheetAtIndex(m_selSheetIndex);
        if (sheet && size_t(m_selSheetDataIndex) < sheet->data().size())
            m_pointInImage = calcPointInImageOfSheetData(sheet->data()[size_t(m_selSheetDataIndex)], point);
        // Further presses on the same sheet compare with it.
        m_prevSelSheetIndex = m_selSheetIndex;
        return;
    }
    if (hits.empty())
        return;
    // A press that just chose the picture, or a drag, must not also step to the next one.
    if (m_selectionChanged || m_wasDragged) {
        m_wasDragged = false;
        return;
    }
    if (m_selSheetDataIndex < 0) {
        m_selSheetDataIndex = hits.back();
    } else {
        const auto at = std::find(hits.begin(), hits.end(), m_selSheetDataIndex);
        m_selSheetDataIndex = at == hits.end() || at == hits.begin() ? hits.back() : *(at - 1);
        m_prevSheetDataIndexes = hits;
    }
    m_wasDragged = false;
}

// Moves the selected picture with the pointer, holding it at zero on the left and top, and
// repaints as little as it can.
void IPrintingView::doMoveObjectOnSheet(const QPointF& point) {
    m_wasDragged = true;
    IPrintingSheet* sheet = m_dataSource->sheetAtIndex(m_selSheetIndex);
    if (!sheet || m_selSheetDataIndex < 0 || size_t(m_selSheetDataIndex) >= sheet->data().size())
        return;
    // Kept for comparison, because the move may change the sheet's page grid; then the whole view
    // is repainted.
    const uint64_t rows = sheet->rows(), cols = sheet->cols();
    const QRectF before = calcRectInViewSpaceOfSheetData(sheet->data()[size_t(m_selSheetDataIndex)], m_selSheetIndex);
    QPointF location = convertPointFromViewSpaceToMarginSpace(point) - m_pointInImage;
    location = QPointF(std::max(location.x(), 0.0), std::max(location.y(), 0.0));
    m_dataSource->moveSheetData(m_selSheetDataIndex, m_selSheetIndex, location);
    updateViewWithForseRedraw(false);
    if (sheet->rows() != rows || sheet->cols() != cols) {
        update();
        return;
    }
    const QRectF after = calcRectInViewSpaceOfSheetData(sheet->data()[size_t(m_selSheetDataIndex)], m_selSheetIndex);
    const double grow = zoomIndependentWidth(sheet->isResizableSheetData(size_t(m_selSheetDataIndex)) ? 6.0 : 1.0);
    // The old place must be repainted along with the new one, or the picture would leave a trail.
    redisplay(before.united(after).adjusted(-grow, -grow, grow, grow));
}

// Scales view space to widget pixels and adds one pixel around: (10, 10) sized 20 by 20 at zoom
// 1.5 becomes (14, 14) sized 32 by 32.
void IPrintingView::redisplay(const QRectF& viewRect) {
    const QRectF widgetRect(viewRect.topLeft() * m_zoom, viewRect.size() * m_zoom);
    update(widgetRect.toAlignedRect().adjusted(-1, -1, 1, 1));
}

// Only the pointer's height drives the resize; the width follows from the aspect ratio, and the
// corner opposite the dragged one stays put.
void IPrintingView::doResizeSheetData(const QPointF& point) {
    IPrintingSheet* sheet = m_dataSource->sheetAtIndex(m_selSheetIndex);
    if (!sheet || m_selSheetDataIndex < 0 || size_t(m_selSheetDataIndex) >= sheet->data().size())
        return;
    const ISheetData& data = sheet->data()[size_t(m_selSheetDataIndex)];
    const double my = convertPointFromViewSpaceToMarginSpace(point).y();
    const double x = data.location().x(), y = data.location().y();
    const double w = data.size().width(), h = data.size().height();
    // Written as a negation so that NaN is refused too, before the divisions below.
    if (!(w > 0.0) || !(h > 0.0))
        return;
    const double aspect = w / h, right = x + w, bottom = y + h;
    double newX = x, newY = y, newW = w, newH = h;
    switch (m_picRectType) {
    case 1:
    case 2: {
        // The height never drops below 30. For a picture at (100, 100) sized 200 by 100, dragging
        // corner 1 to my = 150 gives a height of 50, a width of 100 and newX = 200.
        newY = my + 30.0 < bottom ? my : bottom - 30.0;
        newH = bottom - newY;
        newW = aspect * newH;
        if (m_picRectType == 1) {
            newX = right - newW;
            // The left edge stops at zero and the size is worked back from the width left. In the
            // same example my = 20 would put newX at -60, so the result is 300 by 150 at (0, 50).
            if (newX < 0.0) {
                newH = right / aspect;
                newY = bottom - newH;
                newX = 0.0;
                newW = right;
            }
        }
        break;
    }
    case 3:
    case 4: {
        // The top stays fixed here: with y = 100, my = 250 gives a height of 151, and my = 120
        // gives the minimum of 30.
        newH = y < my - 30.0 ? my - y + 1.0 : 30.0;
        newW = aspect * newH;
        if (m_picRectType == 3) {
            newX = right - newW;
            if (newX < 0.0) {
                newH = right / aspect;
                newX = 0.0;
                newW = right;
            }
        }
        break;
    }
    default:
        return;
    }
    m_dataSource->resizeSheetData(m_selSheetDataIndex, m_selSheetIndex, QSizeF(newW, newH), QPointF(newX, newY));
    updateViewWithForseRedraw(true);
}

// Works in global coordinates, because scrolling shifts the widget under the pointer and would
// distort local differences. Dragging right by 10 lowers the origin by 10, down to zero.
void IPrintingView::doTempPan(const QPointF& globalPoint) {
    const QPointF delta = globalPoint - m_lastPanPoint;
    m_lastPanPoint = globalPoint;
    const QPointF origin = scrollOrigin();
    scrollTo(QPointF(std::max(origin.x() - delta.x(), 0.0), std::max(origin.y() - delta.y(), 0.0)));
    updateViewWithForseRedraw(false);
}

void IPrintingView::deleteSelectedSheetData() {
    if (m_selSheetDataIndex >= 0) {
        m_dataSource->deleteSheetDataAtIndex(m_selSheetDataIndex, m_selSheetIndex);
        updateViewWithForseRedraw(true);
    }
    // Cleared so that the old index cannot name another picture once the list has changed.
    m_selSheetDataIndex = -1;
}

bool IPrintingView::isResizableSelectedSheetData() const {
    return m_dataSource && m_selSheetDataIndex >= 0 &&
           m_dataSource->isResizebleSheetData(m_selSheetDataIndex, m_selSheetIndex);
}

// Returns whether a drop is possible at this point, while `known` says only that the drag carries
// a usable picture. It also changes state: over a sheet it drops the picture selection and selects
// that sheet.
bool IPrintingView::dragOperationForDrag(QDropEvent* event, bool& known) {
    known = false;
    if (m_isPrintingMode || !m_dataSource || !(event->possibleActions() & Qt::CopyAction) ||
        !event->mimeData()->hasText())
        return false;
    const QByteArray text = event->mimeData()->text().toUtf8();
    _GUID guid{};
    if (!getGuidFromString64(text.constData(), &guid))
        return false;
    const IPrintingImage image = m_dataSource->imageByGuid(QString::fromUtf8(text), nullptr);
    if (image.isNull() || !(image.size().width() > 0.0) || !(image.size().height() > 0.0))
        return false;
    known = true;
    const QPointF point = toView(event->position());
    const int64_t sheet = sheetIndexByPoint(point);
    if (sheet < 0)
        return false;
    m_selSheetDataIndex = -1;
    if (sheet != m_selSheetIndex)
        selectSheetAtIndex(sheet);
    update();
    // Being over the sheet is not enough; the point must lie in one of its page rectangles.
    return indexOfPageInfoInArray(pageRectsForSheet(sheet, false), point) >= 0;
}

void IPrintingView::dragEnterEvent(QDragEnterEvent* event) {
    bool known = false;
    dragOperationForDrag(event, known);
    // Taken while it carries a known picture, so that the moves over the sheets follow.
    if (known) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void IPrintingView::dragMoveEvent(QDragMoveEvent* event) {
    bool known = false;
    if (dragOperationForDrag(event, known)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void IPrintingView::dropEvent(QDropEvent* event) {
    bool known = false;
    // The same check as during the drag, so below this the text is a valid id, the image has a
    // size and the point is on a sheet.
    if (!dragOperationForDrag(event, known)) {
        event->ignore();
        return;
    }
    const QString text = event->mimeData()->text();
    _GUID guid{};
    getGuidFromString64(text.toUtf8().constData(), &guid);
    bool resizable = false;
    const IPrintingImage image = m_dataSource->imageByGuid(text, &resizable);
    const QSizeF size = image.size();
    const QPointF point = toView(event->position());
    // Centres the picture on the pointer, then keeps it from going negative: 200 by 100 dropped at
    // (50, 80) lands at (0, 30).
    QPointF location = convertPointFromViewSpaceToMarginSpace(point) - QPointF(size.width() / 2.0, size.height() / 2.0);
    location = QPointF(std::max(location.x(), 0.0), std::max(location.y(), 0.0));
    m_dataSource->addToSheet(sheetIndexByPoint(point), image, location, guid, resizable);
    updateViewWithForseRedraw(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace quillo
