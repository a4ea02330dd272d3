#pragma once

#include "UI/Qt/I2DViewBase.h"

class QContextMenuEvent;
class QMenu;

namespace zelkcore {
class CProduct;
class CProject;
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

    QMenu* manageContourPointMenu() const { return m_manageContourPointMenu; }
    QMenu* movieNodeMenu() const { return m_movieNodeMenu; }
    QMenu* viewMenu() const { return m_viewMenu; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    // The layout guides of the shown structure span the new visible part.
    void viewBoundsDidChange() override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildMenus();
    // The contour-point menu when it applies to the product at that point; null otherwise.
    QMenu* contourPointMenuFor(zelkcore::CProduct* product, const zelkcore::CXPoint& point, float precision);

    QMenu* m_manageContourPointMenu = nullptr;
    QMenu* m_movieNodeMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
};

} // namespace quillo
