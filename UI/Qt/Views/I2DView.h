#pragma once

#include "UI/Qt/Views/I2DViewBase.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <vector>

class QContextMenuEvent;
class QMenu;
class QMimeData;

namespace zelkcore {
class CCommands;
class CProduct;
class CProject;
class CXClipboard;
} // namespace zelkcore

namespace quillo {

// The plan view of a document window: the 2D view base with the plan controller, showing the
// project's plan view context. Put it into an `IPanelComposerExtScrollView`.
class I2DView : public I2DViewBase {
public:
    // Makes the controller at once; the project must outlive it (see `destroy`).
    I2DView(QWidget* parent, zelkcore::CProject* project);
    ~I2DView() override;

    // The window's zoom display and this view's own zoom box follow.
    void afterZoomChanged() override;
    // Opens the custom zoom field of the zoom box.
    void viewZoomToCustom() override;
    // The read-out goes to the window's info strip while the rulers show.
    void setRulerText(const std::string& text) override;

    // Tags of the items of the contour-point menu.
    static constexpr int kAddPointTag = 221;
    static constexpr int kRemovePointTag = 222;
    static constexpr int kFlattenArcSegmentTag = 223;

    // The menu for a right click at a widget point: the contour-point menu on an outline of the
    // one selected contour product, else the ordinary one. The point is kept in the controller
    // for the menu's commands.
    QMenu* menuForEvent(const QPointF& position);
    // The movie node menu while a movie track is selected, else the view's own menu adapted to
    // the selection.
    QMenu* menuForSelectedProducts(bool from2DView);
    // Add or remove a contour point of the first selected product at the context-menu point.
    void addPoint();
    void removePoint();

    // Drag and drop. What the plan accepts, as the core's type names in order of preference:
    // file names, plain text, RTF, PDF, TIFF, products, materials; and as the MIME types Qt drags.
    static const std::vector<std::string>& acceptableDragTypes();
    static QStringList acceptableDragMimeTypes();
    // The first acceptable type the data offers; empty when none.
    static std::string bestDragType(const zelkcore::CXClipboard& clipboard);
    // Positions are widget points (y down); the controller gets them in view coordinates (y up).
    // An answer of Qt::IgnoreAction refuses the drag.
    Qt::DropAction draggingEntered(const QMimeData* data, const QPointF& position);
    Qt::DropAction draggingUpdated(const QMimeData* data, const QPointF& position);
    // Copy when the data names a model file or a picture that exists, else none: the answer for
    // what the controller does not take.
    Qt::DropAction dragOperationForDraggingInfo(const QMimeData* data) const;
    void draggingExited();
    bool prepareForDragOperation(const QMimeData* data) const;
    bool performDragOperation() const { return true; }
    // The drop: the controller's, then the import of the model files it names.
    void concludeDragOperation(const QMimeData* data, const QPointF& position);
    // Imports the model files named on the general pasteboard at the plan point.
    void pastePasteboardDataToPoint(const zelkcore::CXPoint& point) override;

    QMenu* manageContourPointMenu() const { return m_manageContourPointMenu; }
    QMenu* movieNodeMenu() const { return m_movieNodeMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    // The layout guides of the shown structure span the new visible part.
    void viewBoundsDidChange() override;
    // A run of resizes is one live resize: 200 ms without another ends it.
    void resizeEvent(QResizeEvent* event) override;
    void viewDidEndLiveResize();
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    // Takes the drags of the acceptable types.
    void registerForDraggedTypes();
    Qt::DropAction draggingAnswer(const QMimeData* data, const QPointF& position, bool entering);
    // The existing model files of the clipboard's file list, in order.
    static std::vector<std::string> importableFiles(const zelkcore::CXClipboard& clipboard);
    void setDragCursor(zelkcore::ECursorType cursor);
    void endDragCursor();
    // Each goes to the window's import at the plan point, with the stored import options.
    void importFiles(const std::vector<std::string>& paths, const zelkcore::CXPoint& point);
    // The contour-point menu when it applies to the product at that point; null otherwise.
    QMenu* contourPointMenuFor(zelkcore::CProduct* product, const zelkcore::CXPoint& point, float precision);
    // Runs a contour point command on the selection's main product at the context menu's point,
    // then brings the plan (and with `update3DViews` the 3D views) up to date.
    using ContourEdit = bool (zelkcore::CCommands::*)(zelkcore::CProduct*, const zelkcore::CXPoint&, float);
    void editContourAtMenuPoint(ContourEdit edit, bool update3DViews);

    QMenu* m_manageContourPointMenu = nullptr;
    QMenu* m_movieNodeMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_alignMenu = nullptr;
    QMenu* m_distributeMenu = nullptr;
    // The data of the drag over the view, for the controller when it leaves: Qt's leave event
    // carries none.
    QPointer<const QMimeData> m_draggedData;
    // Whether the drag's cursor is an override cursor this view put up (and takes down when the
    // drag leaves or drops), rather than a change of the one Qt's own drag shows.
    bool m_showsDragCursor = false;
    QTimer m_liveResizeEnd;
};

} // namespace quillo
