#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Qt/CHostViewQt.h"
#include "Core/View3D/EWalkmanFlags.h"
#include "Core/View3D/I3DHostView.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zelkcore {
class CProject;
class CView3DResourcer;
class CWalkman;
} // namespace zelkcore

namespace quillo {

// A small 3D view of a private project, without a GL window of its own: it shows what an off-screen
// renderer draws of the project from a preview controller's camera, at the widget's size in device
// pixels, with the vendor's logo painted over its lower right corner. Requests to draw (the
// controller's invalidations, resizes, new logos) are gathered and served by the next paint, so the
// scene is rendered at most once per pass of the event loop. Pointer, wheel and key events go to
// the controller's current tool.
//
// Use: give it the project and the drawing state with `setPreview`; it makes the controller (hosted
// by the widget, on the project's model view, with the preview tool), which the caller then frames
// (`setPreviewSceneBoxAndCameraPosDir`, `resetPreviewCamera`) through `getPreviewController`.
class ILibrary3DPreview : public QWidget, public zelkcore::I3DHostView {
public:
    // The logo box and its distance from the right and bottom edges, in device pixels.
    static constexpr int kLogoWidth = 85;
    static constexpr int kLogoHeight = 45;
    static constexpr int kLogoMargin = 5;
    // One step of the automatic orbit, in radians.
    static constexpr float kOrbitStep = 0.02f;

    explicit ILibrary3DPreview(QWidget* parent = nullptr);
    ~ILibrary3DPreview() override;
    ILibrary3DPreview(const ILibrary3DPreview&) = delete;
    ILibrary3DPreview& operator=(const ILibrary3DPreview&) = delete;

    // Shows `project` at `drawingState` through a new controller of this widget, with the preview
    // tool; what was shown before goes first. With `ownsProject` the widget holds one counted
    // reference and destroys the project under the engine lock when it is replaced, cleared or the
    // widget goes. Without it the widget only borrows the project: it takes no count, so a project
    // held outside any count (a document's) is never deleted by it, and the caller keeps the
    // project alive while it is shown. Null when the engine could not make the controller (the
    // widget then shows nothing).
    zelkcore::CView3DResourcer* setPreview(zelkcore::CProject* project, uint32_t drawingState, bool ownsProject);
    // Lets the project, the controller and the renderer go (see `setPreview`).
    void clearPreview();
    zelkcore::CView3DResourcer* getPreviewController() const { return m_controller.get(); }
    zelkcore::CProject* getProject() const { return m_project; }
    void setDrawingState(uint32_t drawingState);
    uint32_t getDrawingState() const;

    // The logo file of the shown object's vendor; an empty path or an unreadable file shows none.
    void setVendorLogoFile(const std::string& path);
    bool hasVendorLogo() const { return !m_logo.isNull(); }
    // Where the logo lies now, in device pixels of the widget; empty without a logo.
    QRect vendorLogoRect() const;
    // The logo's size for a picture of that size: 85 x 45 stays, a wider than high picture gets
    // width 85, any other height 45, in its proportions; 85 x 45 for an empty size.
    static QSizeF logoSizeFor(const QSize& picture);
    // The logo's top left corner in a view of `view` device pixels, 5 pixels in from the right
    // and bottom edges, rounded.
    static QPoint logoPositionFor(const QSize& view, const QSizeF& logo);

    // Asks for a render of the scene by the next paint.
    void requestRender();
    // The render of the scene now, at `devicePixels`, from the controller's camera: what the
    // widget shows (opaque) or, with the alpha flags, a picture keeping the renderer's alpha.
    // A null image without a project, a camera or an engine that may render.
    QImage renderPicture(const QSize& devicePixels, zelkcore::EWalkmanFlags flags);
    // How many times the widget rendered its scene, and what it shows.
    int getRenderCount() const { return m_renderCount; }
    const QImage& getShownImage() const { return m_image; }
    QSize devicePixelSize() const;

    // One step of the automatic orbit (the preview windows' timers call it): nothing while the
    // orbit is switched off, without a controller, while the preview's window is not active or
    // while the front document window's 3D view walks.
    bool updateCamera();
    static void setAllowCameraUpdate(bool allow);
    static bool isAllowCameraUpdate();
    // Whether the front document window's 3D view walks now; the application sets the question,
    // without one nothing walks.
    static void setMainViewWalkingQuery(std::function<bool()> query);

    // I3DHostView: the controller keeps a hidden render window of its own, the widget paints.
    uint64_t getNativeWindowId() const override { return 0; }
    bool getBackgroundColour(zelkcore::CXColor&) const override { return false; }
    void setNeedsDisplay() override { requestRender(); }
    void after3DToolChanged() override {}
    void updateCameraControls() override { requestRender(); }

    void* getWindow() const override { return m_input.getWindow(); }
    bool isShownInWindow() const override { return m_input.isShownInWindow(); }
    void setKeyboardFocus() override { m_input.setKeyboardFocus(); }
    bool hasKeyboardFocus() const override { return m_input.hasKeyboardFocus(); }
    zelkcore::CXSize getSize() const override { return m_input.getSize(); }
    float getDevicePixelRatio() const override { return m_input.getDevicePixelRatio(); }
    bool getPointerPosition(zelkcore::CXPoint& out) const override { return m_input.getPointerPosition(out); }
    void setTrackingOptions(uint32_t options) override { m_input.setTrackingOptions(options); }
    void setCursor(zelkcore::ECursorType cursor) override { m_input.setCursor(cursor); }
    void startPeriodicEvents(float delay, float period) override { m_input.startPeriodicEvents(delay, period); }
    void stopPeriodicEvents() override { m_input.stopPeriodicEvents(); }
    void beginEventTracking() override { m_input.beginEventTracking(); }
    void endEventTracking() override { m_input.endEventTracking(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool syncWalkmanCamera();

    zelkcore::CHostViewQt m_input;
    // The shown project; `m_ownedProject` holds it as well only when the widget owns it.
    zelkcore::CProject* m_project = nullptr;
    zelkcore::CObjPointer<zelkcore::CProject> m_ownedProject;
    std::shared_ptr<zelkcore::CView3DResourcer> m_controller;
    std::unique_ptr<zelkcore::CWalkman> m_walkman;
    QImage m_image;
    QImage m_logo;
    QSizeF m_logoSize;
    bool m_renderPending = true;
    int m_renderCount = 0;
};

} // namespace quillo
