#pragma once

#include "UI/Qt/Printing/IPrintingPageInfo.h"
#include "UI/Qt/Printing/IPrintingPageLocation.h"
#include "UI/Qt/Controls/IViewSmoothScrolling.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QMenu;
class QMouseEvent;
class QPainter;
class QPrinter;
class QScrollArea;

namespace quillo {

class IPrintingSheet;
class ISheetData;
class IPrintingViewController;

// The print sheets one below the other, each a grid of pages with their margins, and the pictures
// on them split over the pages as they print. In the print dialog it sits in a scroll area and is
// edited with the pointer, keys and drops; in printing mode it paginates and draws onto a printer.
// View space is the widget's space divided by the zoom; margin space is a sheet's printable areas
// laid edge to edge, in points on paper.
class IPrintingView : public QWidget {
public:
    // One page of a sheet: its rectangle in view space and its cell.
    struct PageRect {
        QRectF rect;
        _PageLocation location;
    };
    // A resize handle of the selected picture: 1 top left, 2 top right, 3 bottom left, 4 bottom right.
    struct HandleRect {
        QRectF rect;
        int type = 0;
    };

    explicit IPrintingView(QWidget* parent = nullptr);
    ~IPrintingView() override;

    void initialize(bool printingMode);
    bool isPrintingMode() const { return m_isPrintingMode; }
    void setDataSource(IPrintingViewController* dataSource) { m_dataSource = dataSource; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    QSizeF interPageSpacing() const { return m_interPageSpacing; }
    void setInterPageSpacing(const QSizeF& spacing);
    QSizeF interSheetSpacing() const { return m_interSheetSpacing; }
    void setInterSheetSpacing(const QSizeF& spacing);
    // Sizes the view to the layout, and redraws it all with `force`.
    void updateViewWithForseRedraw(bool force);

    int64_t selectedSheetIndex() const { return m_selSheetIndex; }
    int64_t selectedSheetDataIndex() const { return m_selSheetDataIndex; }
    void selectSheetAtIndex(int64_t index);
    void deselectSheetData() { m_selSheetDataIndex = -1; }
    void scrollViewToSheetAtIndex(int64_t index);
    void fitSheet();
    void setDefaultZoom() { fitSheet(); }
    void zoomIn();
    void zoomOut();
    // Zooms keeping the view point under the pointer.
    void zoomAtPoint(const QPointF& point, double newZoom);
    QPointF visibleCentre() const;
    std::vector<QRectF> captionRects() const;
    QMenu* zoomMenu() const { return m_zoomMenu; }

    // --- Printing mode ---
    // The pages to print, numbered from 1; false without any.
    bool knowsPageRange(int& first, int& last);
    // The printable rectangle of page `n` in view space; empty for a page out of range.
    QRectF rectForPage(int n) const;
    // Prints the touched pages onto the printer, one page each, at the paper size without the
    // printer's margins. False when nothing is to print or the printer cannot be drawn on.
    bool printLayout(QPrinter& printer);
    // Draws the layout's part inside `dirty` (view space).
    void drawLayout(QPainter& painter, const QRectF& dirty);

    // --- Geometry ---
    QSizeF sheetSize(const IPrintingSheet& sheet) const;
    QRectF sheetRectByIndex(int64_t index) const;
    QRectF sheetCaptionRectByIndex(int64_t index) const;
    QSizeF calcPrintingViewSize() const;
    QRectF pageRectOfSheetRect(const QRectF& sheetRect, const _PageLocation& location) const;
    QRectF marginRectForPageRect(const QRectF& pageRect) const;
    QRectF marginRectForSheetRect(const QRectF& sheetRect, const _PageLocation& location) const;
    std::vector<PageRect> pageRectsForSheet(int64_t index, bool withMargins) const;
    static int64_t indexOfPageInfoInArray(const std::vector<PageRect>& pages, const QPointF& point);
    // Where a margin-space point drawn on a page of the sheet lies in view space.
    QPointF marginPointToView(const QRectF& sheetRect, const QPointF& point, const _PageLocation& page) const;
    QRectF calcRectInViewSpaceOfSheetData(const ISheetData& data, int64_t sheetIndex) const;
    // On the selected sheet, whatever sheet the point is over; a point in a margin or gap maps to
    // the edge of the printable area before it.
    QPointF convertPointFromViewSpaceToMarginSpace(const QPointF& point) const;
    QPointF calcPointInImageOfSheetData(const ISheetData& data, const QPointF& point) const;
    int64_t sheetIndexByPoint(const QPointF& point) const;
    std::vector<int64_t> sheetDataIndexesOfSheet(int64_t sheetIndex, const QPointF& point) const;
    QRectF snapRect(const QRectF& rect) const;
    // A length in screen points as view units.
    double zoomIndependentWidth(double width) const;
    QPointF getVariableSizeOfAreaAtPoint(const QPointF& point) const;
    std::vector<HandleRect> picRectInMarginSpacesOfSelectedSheetData() const;
    std::vector<HandleRect> picRectsInViewSpaceOfSelectedSheetData() const;
    int picRectTypeOfSelectedSheetDataAtPoint(const QPointF& point) const;
    // A widget position in view space.
    QPointF toView(const QPointF& widgetPoint) const { return widgetPoint / m_zoom; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* scrollArea() const;
    QPointF scrollOrigin() const;
    void scrollTo(const QPointF& origin);
    void drawSheet(QPainter& painter, int64_t index, bool selected, bool printing, const QRectF& dirty);
    void drawSheetDataOfSheetIndex(QPainter& painter, int64_t index, const QRectF& sheetRect, bool printing,
                                   const QRectF& dirty);
    void updateZoomMenu();
    void selectSheetAtPoint(const QPointF& point);
    void selectSheetDataWithEvent(const QPointF& point, bool press);
    void doMoveObjectOnSheet(const QPointF& point);
    void doResizeSheetData(const QPointF& point);
    void doTempPan(const QPointF& globalPoint);
    void deleteSelectedSheetData();
    bool isResizableSelectedSheetData() const;
    void updateHover(const QPointF& point);
    // The copy operation when the drag carries a known picture and is over a printable area.
    bool dragOperationForDrag(QDropEvent* event, bool& overPicture);
    void redisplay(const QRectF& viewRect);

    bool m_isPrintingMode = false;
    QMenu* m_zoomMenu = nullptr;
    double m_zoom = 1.0;
    QSizeF m_interPageSpacing;
    QSizeF m_interSheetSpacing;
    int64_t m_selSheetIndex = 0;
    int64_t m_prevSelSheetIndex = 0;
    int64_t m_selSheetDataIndex = -1;
    std::vector<int64_t> m_prevSheetDataIndexes;
    bool m_selectionChanged = false;
    bool m_wasDragged = false;
    QPointF m_pointInImage;
    bool m_tempPanMode = false;
    bool m_manualyScrolling = false;
    bool m_resizeMode = false;
    int m_picRectType = 0;
    IPrintingViewController* m_dataSource = nullptr;
    std::vector<IPrintingPageInfo> m_printingPages;
    // What the pressed button does until its release.
    enum class Track { None, Pan, Resize, Move } m_track = Track::None;
    // A move or resize held near the scroll view's edge scrolls it, and goes on with the scrolled
    // sheet while the pointer stands still.
    void feedAutoScroll(const QMouseEvent& event, IViewSmoothScrolling::EventKind kind);
    std::unique_ptr<IViewSmoothScrolling> m_autoScroll;
    QPointF m_lastPanPoint;
    bool m_resizing = false;
};

} // namespace quillo
