#pragma once

#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/View3D/E3DTool.h"
#include "Core/View3D/E3DViewDrawingState.h"
#include "Core/View3D/EPreviewAngle.h"

#include <OgreAxisAlignedBox.h>
#include <OgreQuaternion.h>
#include <OgreTexture.h>
#include <OgreVector.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <pplx/pplxtasks.h>

#include <string>
#include <vector>

namespace Ogre {
class Camera;
class Overlay;
class RenderTarget;
class RenderWindow;
} // namespace Ogre

namespace zelkcore {

class CCamera;
class CInputHandler;
class I3DHostView;
struct AdditionalCameraParameters;
struct PickedElementInfo;

// The controller of a 3D view. It owns the engine window inside its host view and the view
// camera, and draws the project's scene on request only: an invalidation asks the host for a
// paint, and the host's paint calls drawScene. A controller without a host keeps a hidden
// window, the first of which holds the render context every other window shares.
class CView3DResourcer : public CViewResourcer {
public:
    // What a transform slot asks for: the bits of the walking keys held.
    enum EMoveTurnMode : uint32_t {
        EMTM_Forward = 0x1,
        EMTM_Backward = 0x2,
        EMTM_Left = 0x4,
        EMTM_Right = 0x8,
        EMTM_Up = 0x10,
        EMTM_Down = 0x20,
        EMTM_TurnLeft = 0x40,
        EMTM_TurnRight = 0x80,
        EMTM_TurnUp = 0x100,
        EMTM_TurnDown = 0x200,
    };
    // The sources of walking: the keyboard and a camera tool's drag.
    enum EWalkingBits : uint32_t {
        EWB_Keyboard = 0x1,
        EWB_CameraTool = 0x80,
    };
    // One pending change of the camera: a move in camera space (x right, y up, z backwards) and
    // turns about the vertical and the camera's horizontal axis. A one-shot change is applied once.
    struct TransformStruct {
        Ogre::Vector3 m_translation = Ogre::Vector3::ZERO;
        Ogre::Radian m_yaw{0.0f};
        Ogre::Radian m_pitch{0.0f};
        bool m_oneShot = false;

        // Rewrites the slot for the mode's bits; opposite bits cancel.
        void update(uint32_t mode, float step, float turn, float verticalStep);
        bool isEmpty() const;
        void clear() { *this = TransformStruct(); }
    };
    static constexpr int kTransformSlots = 6;
    // The walking speed from rest and at most, metres per walking step.
    static constexpr float kWalkingStartSpeed = 0.01f;
    static constexpr float kWalkingMaxSpeed = 0.15f;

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
    // Places the camera (in the model's frame when `modelFrame`, else the engine's) with those
    // parameters; nothing without a camera or a project.
    void resetCameraTo(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                       const AdditionalCameraParameters& parameters, bool modelFrame);
    // Looks through a camera product; a predefined one is first placed around the model anew.
    void resetCameraTo(CCamera* camera);
    // Looks through the one selected camera, or from the selected node of the one selected camera
    // path; anything else leaves the camera.
    void resetCameraToSelection();
    void afterCameraMove();
    // Turns the camera by `yaw` about the vertical and tilts it by `pitch` (kept within a quarter
    // turn up or down), then moves it by `move` in its own axes; without `fly` the move stays
    // level. A selected camera or camera-path node follows; its answer is the result. False, with
    // nothing moved, without a camera or a project.
    bool translateCamera(Ogre::Vector3& move, const Ogre::Radian& yaw, const Ogre::Radian& pitch, bool fly);
    // Whether the camera can come closer (`in`) or go farther: a perspective camera always can, an
    // orthographic one while its window height is inside the project's range.
    bool canZoom(bool in) const;
    // The box a preview frames, the product's in world space, and the direction the camera looks
    // at it from; no product (or one without a finite box) leaves no box.
    void setPreviewSceneBoxAndCameraPosDir(const CObjPointer<CProduct>& product, EPreviewAngle angle);
    const Ogre::AxisAlignedBox& getPreviewSceneBox() const { return m_previewBox; }
    const Ogre::Vector3& getPreviewCameraDirection() const { return m_previewDirection; }
    // Steps the camera towards or away from the middle of the previewed box, never nearer than two
    // steps nor farther than 1000 m.
    void previewCameraCloser();
    void previewCameraFarther();
    // Frames the previewed box from the preview direction with a 60-degree view; the origin and a
    // radius of 1 stand in for no box, straight from the front for no direction.
    void resetPreviewCamera();
    // Orbits the camera by `angle` radians about the box's middle, around the camera's up axis.
    void previewCameraRotateAroundCenter(float angle);
    // Set while a touch gesture moves the camera: no context menu meanwhile.
    void setCameraGesture(bool gesture) { m_cameraGesture = gesture; }
    bool willContextMenuBeShown() override;

    void invalidateView() override;
    bool needsRedraw() const { return m_needsRedraw; }
    // A host that renders the scene itself, off screen, tells that the pending frame is shown: the
    // moves that wait for it go on.
    void markFrameDrawn() { m_needsRedraw = false; }
    // Draws the view's own window; the host's paint calls it.
    bool drawScene(bool swap);
    // Frames of the view's own window stop when the check says so (at their start and between
    // their parts); the picture is then left to be drawn again.
    void setFrameInterruption(std::function<bool()> check) { m_frameInterruption = std::move(check); }
    // Whether the last frame of the view's own window stopped so.
    bool wasLastDrawInterrupted() const { return m_lastDrawInterrupted; }
    // Draws one frame of `camera` into `target`; false when nothing was drawn (no camera or
    // viewport, another scene, the project already being drawn, an engine failure).
    bool drawSceneToTarget(Ogre::RenderTarget* target, Ogre::Camera* camera, bool swapBuffers, bool finish);
    // The host's new size in device pixels: the render window follows it, and the view is drawn
    // again unless its picture has that size already and was not drawn plain while resizing.
    void windowResized(unsigned width, unsigned height);
    // Clears the window to the opaque grey of an empty view and presents it; false when there was
    // nothing to clear (no window or viewport, the engine gone).
    bool clearFrameBuffer();
    int64_t getLastDrawTime() const { return m_lastDrawTime; }
    // Whether a frame was ever drawn into the view's own window: until then there is nothing stale
    // on screen to clear.
    bool hasDrawnToWindow() const { return m_drawnToWindow; }
    void setResizing(bool resizing) { m_resizing = resizing; }
    bool isResizing() const { return m_resizing; }
    // Walking draws the view as moving. Leaving it with `delayed` ends it 0.3 s later through the
    // host (at once without one), unless walking starts again first.
    void setWalking(bool on, bool delayed);
    bool isWalking() const { return m_walking; }
    // Adds or removes a source of walking; the first one prepares an undo step for a selected
    // camera, the last one ends walking 0.3 s later.
    void setWalkingBit(EWalkingBits bit, bool on);
    uint32_t getWalkingBits() const { return m_walkingBits; }
    float getWalkingSpeed() const { return m_walkingSpeed; }
    // One step of keyboard walking: the main window's walk timer and the look tool call it.
    void walkingPeriodic();
    // Applies the pending transform slots to the camera.
    void updateViewCamera();
    TransformStruct& getTransform(int slot) { return m_transforms[slot]; }
    // A camera tool's pending change, applied once by the next walking step.
    void addPendingTransform(const Ogre::Vector3& translation, const Ogre::Radian& yaw, const Ogre::Radian& pitch);
    // The camera back where a new view starts: 1.65 m up at the origin, looking level to the
    // north-east.
    void resetCameraToDefault();
    // The tool of a tool number; null for none.
    CInputHandler* createInputHandler(E3DTool tool);

    // Normalised view coordinates: x and y from 0 to 1 over the view.
    CXAffineTransformStruct getInputTransform() const override;
    CXRect getVisibleRect() const override;

    // The view's off-screen target, kept while its size and anti-aliasing stay the same.
    Ogre::TexturePtr createRenderTexture(const CXSize& size, unsigned fsaa, bool recreate);
    void releaseRenderTexture();

    // The view's own commands ("Cancel", "ToggleWireframe", "ZoomIn", "ZoomOut", "Paste",
    // "Delete"); every other name is the document controller's.
    bool canExecute(const std::string& command) override;
    bool execute(const std::string& command) override;

    // Installs the tool of the number and tells the host.
    virtual void setCurrent3DTool(E3DTool tool);
    // The space bar's temporary tool comes while it is held and goes when it is released.
    void updateTempPan() override;
    bool isTempToolActive() const { return m_tempTool; }
    // Material picking is the pick-material tool: turning it on installs that tool, turning it
    // off goes back to selection; asking for the mode it is already in changes nothing.
    bool isMaterialPickingMode() const override { return m_currentTool == E3DT_PickMaterial; }
    void setMaterialPickingMode(bool picking) override;

    // The view's own handling follows the tool's when the tool leaves the event.
    bool keyDown(const CKeyEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;
    bool keyModifiers(const CKeyEventArgs& args) override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    void resetNestedInputHandler() override;
    E3DTool getCurrent3DTool() const { return m_currentTool; }
    uint32_t getDrawingState() const { return m_drawingState; }
    void setDrawingState(uint32_t state) { m_drawingState = state; }

    static bool canRender() { return ms_canRender; }

    // ---- Drags and pastes: products, materials, pictures and files ----
    // Drag points are the host view's; paste points are normalised view points (0 to 1, y up).
    bool onDragEnter(const CXClipboard& clipboard, CXPoint position) override;
    bool onDragOver(const CXClipboard& clipboard, CXPoint position) override;
    bool onDragLeave(const CXClipboard& clipboard) override;
    // For a material the paint cursor over an element that is not locked, else the forbidden one;
    // the drag-copy cursor for the other kinds.
    ECursorType getCursorForDragging(const CXClipboard& clipboard, CXPoint position) override;
    void onDrop(const CXClipboard& clipboard, CXPoint position) override;
    void paste(const CXClipboard& clipboard, CXPoint point) override;
    // Products the platform made, inserted and placed at the point, one undo step "Insert".
    bool pasteDroppedProducts(const std::vector<CObjPointer<CProduct>>& products, std::shared_ptr<CXData> data,
                              CXPoint point, bool fromLibrary) override;
    // Products of zipped product documents placed at the point, the i-th one i metres further
    // along the camera's right; one undo step "Paste".
    bool pasteObjects(const std::vector<std::shared_ptr<CXData>>& documents, std::shared_ptr<CXData> data,
                      CXPoint point, bool fromLibrary, bool unused) override;
    // The material on the surface under the point (or on the given pick): one wall side, one
    // sub-mesh, every slot for a pick without a sub-mesh; false when nothing took it.
    bool applyMaterialToSubmesh(std::shared_ptr<CMaterialInfo> material, CXPoint point,
                                const PickedProductInfo* picked) override;
    // The picture file at the normalised view point: a 3D image standing there (`as3D`), or a new
    // material of the picture on the surface under the point. "Insert Image" for a 3D image; false
    // for a file that is no picture within the picture limits. The main menu's Insert > Image
    // calls the first form.
    bool pasteImageAtPoint(bool as3D, const std::string& path, CXPoint point) override;
    bool pasteImageAtPoint(bool as3D, const std::string& path, CXPoint point, const PickedProductInfo* picked);
    bool pasteSpriteWithTexture(const std::string& textureName, const CXPoint& point);
    // The place under the normalised view point; false without a project or a camera.
    bool getPickedElementByPickPoint(const CXPoint& point, PickedElementInfo& info) const;
    // Puts new products on the place: on its storey (the first storey in front of the camera when
    // it has none), turned to face the viewer unless the ray looks steeply down, standing in front
    // of the surface they were dropped on.
    void positionDraggedProducts(const std::vector<CObjPointer<CProduct>>& products, const PickedElementInfo& place);

private:
    void pasteImpl(const CXClipboard& clipboard, CXPoint point, bool fromDrop);
    static pplx::task<void> askAndPastePicture(const std::weak_ptr<CView3DResourcer>& weak, const std::string& path,
                                               const CXPoint& point, const std::shared_ptr<PickedProductInfo>& picked);
    bool beginDraw(Ogre::RenderTarget* target, Ogre::Camera* camera);
    void stepPreviewCamera(bool closer);
    void endDraw(Ogre::RenderTarget* target);
    // The view's own handling of an event needs a project and a tool beyond the preview.
    bool handlesOwnEvents() const;
    // Sets the collision force-suppress flag while a rising or sinking key is held; else clears it
    // and lets the camera settle.
    void updateFlying();
    void scheduleWalkingEnd();
    void cancelWalkingEnd();
    I3DHostView* host3D() const { return m_pHost3D; }

    I3DHostView* m_pHost3D = nullptr;
    Ogre::RenderWindow* m_pRenderWindow = nullptr;
    Ogre::Overlay* m_pOverlay = nullptr;
    Ogre::Camera* m_pCamera = nullptr;
    int64_t m_lastDrawTime = 0;
    uint32_t m_drawingState = E3DVDS_None;
    // The last frame in the view's window was drawn plain, during a resize.
    bool m_drawnPlain = false;
    bool m_needsRedraw = false;
    std::function<bool()> m_frameInterruption;
    bool m_lastDrawInterrupted = false;
    bool m_drawnToWindow = false;
    bool m_resizing = false;
    bool m_walking = false;
    E3DTool m_currentTool = E3DTool(0);
    bool m_cameraGesture = false;
    bool m_tempTool = false;
    bool m_touchLike = false;
    uint32_t m_walkingBits = 0;
    float m_walkingSpeed = kWalkingStartSpeed;
    TransformStruct m_transforms[kTransformSlots];
    // What a preview frames and from where; a null box while the view previews nothing.
    Ogre::AxisAlignedBox m_previewBox;
    Ogre::Vector3 m_previewDirection = Ogre::Vector3::ZERO;
    Ogre::TexturePtr m_renderTexture;

    static std::shared_ptr<CView3DResourcer> ms_aux3DView;
    static int ms_windowCounter;
    static bool ms_canRender;
};

} // namespace zelkcore
