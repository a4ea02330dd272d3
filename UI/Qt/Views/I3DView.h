#pragma once

#include "Core/Qt/CView3DWidgetQt.h"
#include "UI/Qt/App/IKeyEquivalentOffer.h"

#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QAbstractAnimation;
class QKeyEvent;
class QMimeData;

namespace Ogre {
class Camera;
}

namespace zelkcore {
class CProject;
class CXClipboard;
class CSelection;
class CSpatialStructure;
class CView3DResourcer;
} // namespace zelkcore

namespace quillo {

class IViewHostWindow;

// The host of a 3D view: the native GL widget that owns the view's 3D controller, draws it on each
// paint, keeps its render window at the widget's size, hands it every input event and runs the
// three trackpad navigation gestures. After `destroy` every query answers its default (null, false,
// the selection tool) and events go only to the widget.
class I3DView : public zelkcore::CView3DWidgetQt {
public:
    enum EGesture { G_None = 0, G_FlyAround, G_LookAround, G_PanHand };

    // Makes the controller at once, with its render window inside this widget, showing the
    // project's model view; the project must outlive the controller (see `destroy`).
    I3DView(QWidget* parent, zelkcore::CProject* project);
    ~I3DView() override;

    // Releases the controller; the window calls it before the document's project goes.
    virtual void destroy();
    void setWindowController(IViewHostWindow* window) { m_window = window; }
    IViewHostWindow* getWindowController() const { return m_window; }

    zelkcore::CView3DResourcer* getViewResourcer() const { return m_viewResourcer.get(); }
    zelkcore::CView3DResourcer* getView3DResourcer() const { return m_viewResourcer.get(); }
    Ogre::Camera* camera() const;
    zelkcore::CSelection* getSelection() const;
    zelkcore::CSpatialStructure* getCurrentSpatialStructure() const;

    bool isResizing() const;
    void setResizing(bool resizing);
    // The resizing flag stays set until the animation (of this view's frame) ends.
    void keepResizingDuring(QAbstractAnimation* animation);
    bool isWalking() const;
    // Walking ends 0.3 s after the last `setWalking(false)`, unless walking starts again first.
    void setWalking(bool walking);
    // Ends walking at once.
    void resetWalking();
    bool isWalkingEndPending() const { return m_walkingEnd.isActive(); }
    // True from a resize or a show until the render window has taken the settled size.
    bool isResizeSettling() const { return m_liveResizeEnd.isActive(); }

    // The controller's camera moves; nothing without a controller.
    void resetCameraToSelection();
    void previewCameraCloser();
    void previewCameraFarther();

    int get3DToolState() const;
    void set3DToolState(int tool);
    void after3DToolChanged() override;
    bool scheduleWalkingEnd(float seconds) override;
    void cancelWalkingEnd() override { m_walkingEnd.stop(); }

    // A key with Ctrl or Meta offered to the controller before the menus see it; true when the
    // controller took it.
    bool performKeyEquivalent(QKeyEvent* event);

    // The trackpad gestures. Each runs until a scroll or native gesture ends, the pointer moves
    // (the window's `endGesture`) or the space bar is released (forwarded to the window's
    // `keyUp`); the scroll and gesture events between are its steps. `point` is in widget
    // coordinates. False when the gesture could not start.
    bool flyAroundWithGestureEvent(const QPointF& point);
    bool lookAroundWithGestureEvent();
    bool panHandWithGestureEvent();
    EGesture getRunningGesture() const { return m_gesture; }
    // One step of the running gesture, with the trackpad's deltas.
    void gestureStep(double deltaX, double deltaY);
    void endRunningGesture();

    // The turn in radians for a trackpad delta: (0.7 |delta| + 0.1) degrees.
    static double rotateDeltaAngleWithGestureDelta(float delta);
    // 0 for no delta, else the turn with the delta's sign.
    static double signedGestureAngle(float delta);
    // The fly-around pitch limit, 80 degrees.
    static constexpr double kMaxFlyAroundPitch = 1.3962634015954636;

    // Imports the model files named on the general pasteboard where the normalised view point's
    // ray meets the model.
    void pastePasteboardDataToPoint(const zelkcore::CXPoint& point) override;
    // Imports a model file and puts what it made where the view point (y up) shows the model, as
    // one "Insert" step; false when nothing was inserted (the selection is left cleared).
    bool insertObjectFromFile(const std::string& path, const zelkcore::CXPoint& viewPoint);

protected:
    bool event(QEvent* event) override;
    // Drags: the controller answers; a drop's model files go to the window's import.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool offerKeyEquivalent(QKeyEvent* event);
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A view that has not drawn yet holds its first frame while its size settles or while it would
    // draw plain: that frame, the costliest, is then the finished picture at the settled size.
    bool holdsFrame() const override;

private:
    Qt::DropAction dragAnswer(const QMimeData* data, const QPointF& position, bool entering);
    void endDragCursor();
    static Qt::DropAction dragOperationForFiles(const zelkcore::CXClipboard& clipboard);
    void importModelFiles(const std::vector<std::string>& paths, const zelkcore::CXPoint& normalised);
    bool beginGesture(EGesture gesture);
    bool handleGestureEvent(QEvent* event);
    void flyAroundStep(double deltaX, double deltaY);
    void panStep(double deltaX, double deltaY);
    void showNamedCursor(const char* name);
    void setForceSuppress(bool suppress);
    void settleCamera();
    void endLiveResize();

    std::shared_ptr<zelkcore::CView3DResourcer> m_viewResourcer;
    // The data of the drag over the view, for the controller when it leaves.
    QPointer<const QMimeData> m_draggedData;
    bool m_showsDragCursor = false;
    IViewHostWindow* m_window = nullptr;
    QTimer m_walkingEnd;
    QTimer m_liveResizeEnd;
    bool m_liveResizing = false;
    int m_animatedResizes = 0;
    IKeyEquivalentOffer m_keyEquivalent;

    EGesture m_gesture = G_None;
    bool m_trackedBeforeGesture = false;
    // What the running fly-around remembers of its start.
    struct FlyAround;
    std::shared_ptr<FlyAround> m_flyAround;
};

} // namespace quillo
