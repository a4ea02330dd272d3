#pragma once

#include "UI/Qt/Views/I3DView.h"

#include <OgreVector.h>

#include <QRect>

class QMenu;
class QWheelEvent;

namespace quillo {

class IMainWindow;

// The 3D view of a document window. On top of the 3D view host it turns the wheel and the
// trackpad into camera moves when the current tool does not use them, zooms on pinch, takes
// dropped model files, builds the context menu, and places the floating panels of its window over
// itself: the navigation controls, the overlay icons and the gesture icon.
class I3DViewMain : public I3DView {
public:
    I3DViewMain(IMainWindow* window, zelkcore::CProject* project);
    ~I3DViewMain() override;

    IMainWindow* getMainWindow() const;

    // What one wheel step asks of the camera, from the modifiers (the core's bits), the deltas,
    // the kind of camera and the window's gesture state: a move in camera space (along the view
    // direction or in the horizontal plane), a turn, an orthographic height change and the
    // gesture icon. `act` is false when the step does nothing.
    struct WheelStep {
        bool act = false;
        Ogre::Vector3 move = Ogre::Vector3::ZERO;
        double yaw = 0;
        double pitch = 0;
        bool alongView = false;
        float heightChange = 0;
        int icon = 0;
        bool suppressCollisions = false;
    };
    static WheelStep wheelStep(uint32_t modifiers, float dX, float dY, bool orthographic, int gestureStatus);
    // The wheel's deltas in notches. The X11 toolkit hands a wheel turned with Alt over as a
    // horizontal one: the axes are read back as the user turned them.
    static QPointF wheelDeltaOf(const QWheelEvent& event);
    // Navigates for a wheel step the tool did not take.
    void scrollWheel(float dX, float dY, uint32_t modifiers);
    // Pinch: closer or farther (perspective), a smaller or larger height (orthographic).
    void magnifyWithEvent(float magnification);

    // The context menu for a point of the view: what lies there is selected first. Null when the
    // tool shows none.
    QMenu* menuForEvent(const QPointF& position);
    QMenu* contextMenu() const { return m_contextMenu; }

    // The frame the view takes in a superview of that size when its largest size is (maxWidth,
    // maxHeight): the whole superview, each larger dimension cut to the largest and centred.
    static QRect limitedFrame(const QSize& superview, int maxWidth, int maxHeight);
    void resizeWithOldSuperviewSize();

    // --- Floating panels ---
    // The view's visible rectangle on the screen; empty without a window.
    QRect screenRect() const;
    static bool panelFits(const QRect& screen, const QSize& panel);
    void updateAllFloatingPanelsPositionAndVisibility();
    void updateOverlayAreaPanelPositionAndVisibility();
    void updateControlsPanelPositionAndVisibility();
    // The hover mode: the panel shows while the pointer is over its area or over a control.
    void updateControlsPanel();
    void scheduleControlsPanelUpdate();
    void updateGestureOverlayPanelForAction(int icon);
    // Where the controls panel stands, in view coordinates, with the 5 points below it.
    QRect controlsPanelRect() const;
    // Shows or hides on the next pass of the event loop; a panel or view gone by then is left.
    void setVisible(bool visible, QWidget* panel);
    void setMouseInsideControlsTrackingArea(bool inside);
    void setMouseInsideControlPartTrackingArea(bool inside);
    bool isMouseInsideControlsTrackingArea() const { return m_isMouseInsideControlsTrackingArea; }

    void after3DToolChanged() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The floating panels follow the view once its window is on the screen: a document opened
    // with the 3D view shown lays the view out before the window shows.
    void showEvent(QShowEvent* event) override;

private:
    void buildContextMenu();
    void trackControlsArea(const QPoint& position);

    QMenu* m_contextMenu = nullptr;
    zelkcore::CXPoint m_contextMenuPoint;
    bool m_isMouseInsideControlsTrackingArea = false;
    bool m_isMouseInsideControlPartTrackingArea = true;
};

} // namespace quillo
