#pragma once

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Qt/CHostViewQt.h"
#include "Core/View3D/I3DHostView.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

namespace zelkcore {

class CView3DResourcer;

// A native widget that a 3D view controller draws into: the engine's render window is a GL child
// of the widget's own X window. Qt never paints it; a paint event draws the controller's scene
// when something asked for a frame (a display request, the controller's invalid picture, an
// expose of the GL child), and a resize gives the render window the widget's size in device
// pixels. A paint the toolkit sends on its own while the picture on screen is still valid draws
// nothing. The server tells only the GL child when a closed popup or dialog uncovers part of it,
// so the widget listens for those exposes itself and draws again. Input goes through a
// CHostViewQt on the same widget.
class CView3DWidgetQt : public QWidget, public I3DHostView {
public:
    explicit CView3DWidgetQt(QWidget* parent = nullptr);
    ~CView3DWidgetQt() override;
    CView3DWidgetQt(const CView3DWidgetQt&) = delete;
    CView3DWidgetQt& operator=(const CView3DWidgetQt&) = delete;

    // The controller is kept weakly, like the input's; its window follows the widget from now on.
    void setController(const std::shared_ptr<CView3DResourcer>& controller);
    std::shared_ptr<CView3DResourcer> controller() const { return m_controller.lock(); }
    // The own background that a controller in background kind 1 draws on; none unless set.
    void setBackgroundColour(const std::optional<CXColor>& colour) { m_background = colour; }
    // Counts of the host requests the controller made, for the shell's tool and camera controls.
    int getToolChangeCount() const { return m_toolChanges; }
    int getCameraControlsUpdateCount() const { return m_cameraUpdates; }
    // True from a display request to the next paint.
    bool isDisplayPending() const { return m_displayPending; }
    // Draws a frame now, valid picture or not: for those who time or read a frame.
    void drawFrameNow();
    QPaintEngine* paintEngine() const override { return nullptr; }
    // How many exposes of the render window asked for a redraw.
    int getExposeCount() const { return m_exposes; }

    // I3DHostView.
    uint64_t getNativeWindowId() const override;
    bool getBackgroundColour(CXColor& out) const override;
    void setNeedsDisplay() override;
    void after3DToolChanged() override { ++m_toolChanges; }
    void updateCameraControls() override { ++m_cameraUpdates; }

    // IHostView, through the input adapter.
    void* getWindow() const override { return m_input.getWindow(); }
    bool isShownInWindow() const override { return m_input.isShownInWindow(); }
    bool isMain3DView() const override { return m_main3D; }
    void setMain3DView(bool main) { m_main3D = main; }
    void setKeyboardFocus() override { m_input.setKeyboardFocus(); }
    bool hasKeyboardFocus() const override { return m_input.hasKeyboardFocus(); }
    CXSize getSize() const override { return m_input.getSize(); }
    float getDevicePixelRatio() const override { return m_input.getDevicePixelRatio(); }
    bool getPointerPosition(CXPoint& out) const override { return m_input.getPointerPosition(out); }
    void setTrackingOptions(uint32_t options) override { m_input.setTrackingOptions(options); }
    void setCursor(ECursorType cursor) override { m_input.setCursor(cursor); }
    void startPeriodicEvents(float delay, float period) override { m_input.startPeriodicEvents(delay, period); }
    void stopPeriodicEvents() override { m_input.stopPeriodicEvents(); }
    void beginEventTracking() override { m_input.beginEventTracking(); }
    void endEventTracking() override { m_input.endEventTracking(); }

protected:
    // True while a frame drawn now would be replaced at once, as the host's size or state is about
    // to change: paints draw nothing and keep the request until it is false. `drawFrameNow` draws
    // all the same.
    virtual bool holdsFrame() const { return false; }
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class CExposeListener;

    void resizeRenderWindow();
    // Asks the server for the exposes of the X windows inside the widget's own (the engine's).
    void listenToRenderWindowExposes();
    void renderWindowExposed();
    // A round trip to the server on the toolkit's connection after the engine's requests were
    // handled: the sequence number of its request, none without a connection.
    static std::optional<uint32_t> serverMark(CView3DResourcer& controller);

    CHostViewQt m_input;
    std::unique_ptr<CExposeListener> m_exposeListener;
    std::weak_ptr<CView3DResourcer> m_controller;
    std::optional<CXColor> m_background;
    int m_toolChanges = 0;
    int m_cameraUpdates = 0;
    bool m_displayPending = false;
    bool m_drawingNow = false;
    bool m_main3D = false;
    int m_exposes = 0;
    // The GL child was exposed since its last frame: what it showed is gone.
    bool m_pictureLost = false;
};

} // namespace zelkcore
