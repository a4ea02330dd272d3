#pragma once

#include "UI/Qt/Views/I2DViewBase.h"

class QMenu;

namespace quillo {

class IElevationViewController;

// The elevation view: one panel host (a wall or roof side, or a default elevation camera) drawn
// flat through its own panel-host controller, in the scroll view its controller sets up. It takes
// drops as pastes, keeps a fit its context asks for while its size changes, and offers the
// contour-point menu over a contour point and its own context menu elsewhere.
class IElevationView : public I2DViewBase {
public:
    // The items of the contour-point menu.
    static constexpr int kInsertHandleTag = 5;
    static constexpr int kDeleteHandleTag = 6;
    static constexpr int kFlattenArcSegmentTag = 7;

    explicit IElevationView(IElevationViewController* controller);
    ~IElevationView() override;

    IElevationViewController* viewController() const { return m_controller; }
    void afterZoomChanged() override;
    void viewZoomToCustom() override;
    void setRulerText(const std::string& text) override;

    // The menu for a right click at a point of the view: the contour-point menu when one of its
    // items applies there, else the view's menu adapted to the selection (none without a project).
    QMenu* menuForEvent(const QPointF& position);
    QMenu* handleMenu() const { return m_managerHandleMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }
    // Which items of the contour-point menu apply; the menu shows when any does.
    struct HandleItems {
        bool insert = false;
        bool remove = false;
        bool flatten = false;
        bool any() const { return insert || remove || flatten; }
    };
    static HandleItems handleItemsFor(bool canAdd, bool canDelete, bool canFlatten) {
        return {canAdd, canDelete, canFlatten};
    }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void answerDrag(QDropEvent* event, bool entering);
    void buildViewMenu();
    // The view's menu with its items enabled and shown for what the elevation can do now.
    QMenu* validatedViewMenu();

    IElevationViewController* m_controller;
    QMenu* m_managerHandleMenu;
    QMenu* m_viewMenu = nullptr;
};

} // namespace quillo
