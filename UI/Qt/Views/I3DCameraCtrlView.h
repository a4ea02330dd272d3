#pragma once

#include <QPointF>
#include <QSizeF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zelkcore {
class CProject;
class UIController;
} // namespace zelkcore

namespace Ogre {
class Camera;
}

namespace quillo {

class IMainWindow;

// What the three camera controls of the navigation panel share: an image per state drawn to
// fill the control, and a press that moves the camera while the button is held. The press grabs
// the pointer and steps on each drag and every 20 ms until the button goes up, without a nested
// event loop; a release before any drag or tick makes no step.
class I3DCameraCtrlView : public QWidget {
public:
    explicit I3DCameraCtrlView(QWidget* parent = nullptr);
    ~I3DCameraCtrlView() override;

    // Binds the control to its window (none unbinds it) and shows state 0.
    virtual void setupWithController(IMainWindow* controller);
    IMainWindow* getController() const { return m_controller; }
    void setImageForState(int state);
    int shownState() const { return m_shownState; }
    bool isPressed() const { return m_pressed; }
    // The up-down control's state under a point of a control of that size (toolkit coordinates,
    // y down): 3 (down) in the lower two fifths, 2 (up) in the upper two, and in the middle fifth
    // 1 (centre) for a press or release or before the press moved, else up or down by the half
    // the point is in; 0 outside.
    static int pickUDCState(const QSizeF& size, const QPointF& point, bool pressOrRelease, bool startedMove);
    // The step period of a held press.
    static constexpr int kStepMs = 20;

protected:
    enum class EventKind { Press, Release, Drag, Periodic };
    virtual const char* imageNameForState(int state) const = 0;
    virtual int pickState(const QPointF& point, EventKind kind) const = 0;
    // The press begins: true to run the held loop; false when the press was handled at once.
    virtual bool beginPress(int state, int clickCount) = 0;
    virtual void step(int state) = 0;
    virtual void endPress() {}
    // Whether the state of the press shows at once, or only from the first step on.
    virtual bool showsPressedStateAtOnce() const { return true; }

    zelkcore::CProject* project() const;
    zelkcore::UIController* ui() const;
    Ogre::Camera* camera() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void press(const QPointF& point, int clickCount);
    void tick();
    void finish();
    void hovered(bool inside);

    // The window owns the control: it outlives it.
    IMainWindow* m_controller = nullptr;
    int m_shownState = -1;
    bool m_pressed = false;
    QPointF m_last;
    QTimer m_steps;
};

} // namespace quillo
