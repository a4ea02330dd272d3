#pragma once

#include "Core/Commands/CViewResourcer.h"
#include "Core/View3D/E3DTool.h"
#include "Core/View3D/E3DViewDrawingState.h"

#include <OgreTexture.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Ogre {
class Camera;
class Overlay;
class RenderTarget;
class RenderWindow;
} // namespace Ogre

namespace zelkcore {

class I3DHostView;

// The controller of a 3D view. It owns the engine window inside its host view and the view
// camera, and draws the project's scene on request only: an invalidation asks the host for a
// paint, and the host's paint calls drawScene. A controller without a host keeps a hidden
// window, the first of which holds the render context every other window shares.
class CView3DResourcer : public CViewResourcer {
public:
    // The host is not owned and must outlive the controller; null makes a hidden window.
    explicit CView3DResourcer(I3DHostView* host = nullptr);
    ~CView3DResourcer() override;

    // Creates the first controller, without a host, whose hidden window "OGRE Render Window" keeps
    // the GL context that every later window and render texture shares. Needs an initialised
    // engine root; false when the window cannot be made.
    static bool initFirst3DWindow();
    // Lets the first controller go; the engine calls this before its root goes.
    static void releaseFirst3DWindow();
    static Ogre::RenderWindow* getFirst3DRenderWindow();

    // Makes the render window when there is none; false when the engine refuses it.
    bool createOgreWindow();
    // Destroys the camera and the render window while the engine lives: the host calls it before
    // its native window goes, which would take the GL window inside it along.
    void destroyOgreWindow();
    // The host was shown or hidden: a hidden window is not drawn.
    void setHostShown(bool shown);
    Ogre::RenderWindow* getRenderWindow() const { return m_pRenderWindow; }
    Ogre::Camera* getViewCamera() const { return m_pCamera; }
    void setOverlay(Ogre::Overlay* overlay) { m_pOverlay = overlay; }

    // The camera and its viewport, made while the view has a project and a view context.
    void createContextDependedResources() override;
    void destroyContextDependedResources() override;

    // Puts the camera where the view context says.
    void resetCameraToViewContext();
    void afterCameraMove();

    void invalidateView() override;
    bool needsRedraw() const { return m_needsRedraw; }
    // Draws the view's own window; the host's paint calls it.
    bool drawScene(bool swap);
    // Draws one frame of `camera` into `target`; false when nothing was drawn (no camera or
    // viewport, another scene, the project already being drawn, an engine failure).
    bool drawSceneToTarget(Ogre::RenderTarget* target, Ogre::Camera* camera, bool swapBuffers, bool finish);
    // The host's new size in device pixels: the render window follows it.
    void windowResized(unsigned width, unsigned height);
    // Clears the window to the opaque grey of an empty view and presents it; false when there was
    // nothing to clear (no window or viewport, the engine gone).
    bool clearFrameBuffer();
    int64_t getLastDrawTime() const { return m_lastDrawTime; }
    void setResizing(bool resizing) { m_resizing = resizing; }
    bool isResizing() const { return m_resizing; }
    void setWalking(bool walking) { m_walking = walking; }
    bool isWalking() const { return m_walking; }

    // Normalised view coordinates: x and y from 0 to 1 over the view.
    CXAffineTransformStruct getInputTransform() const override;
    CXRect getVisibleRect() const override;

    // The view's off-screen target, kept while its size and anti-aliasing stay the same.
    Ogre::TexturePtr createRenderTexture(const CXSize& size, unsigned fsaa, bool recreate);
    void releaseRenderTexture();

    bool canExecute(const std::string& command) override;
    bool execute(const std::string& command) override;

    // Records the tool and tells the host. The 3D tools are not part of the core yet, so the view
    // keeps none.
    virtual void setCurrent3DTool(E3DTool tool);
    E3DTool getCurrent3DTool() const { return m_currentTool; }
    uint32_t getDrawingState() const { return m_drawingState; }
    void setDrawingState(uint32_t state) { m_drawingState = state; }

    static bool canRender() { return ms_canRender; }

private:
    bool beginDraw(Ogre::RenderTarget* target, Ogre::Camera* camera);
    void endDraw(Ogre::RenderTarget* target);
    I3DHostView* host3D() const { return m_pHost3D; }

    I3DHostView* m_pHost3D = nullptr;
    Ogre::RenderWindow* m_pRenderWindow = nullptr;
    Ogre::Overlay* m_pOverlay = nullptr;
    Ogre::Camera* m_pCamera = nullptr;
    int64_t m_lastDrawTime = 0;
    uint32_t m_drawingState = E3DVDS_None;
    bool m_needsRedraw = false;
    bool m_resizing = false;
    bool m_walking = false;
    E3DTool m_currentTool = E3DTool(0);
    Ogre::TexturePtr m_renderTexture;

    static std::shared_ptr<CView3DResourcer> ms_aux3DView;
    static int ms_windowCounter;
    static bool ms_canRender;
};

} // namespace zelkcore
