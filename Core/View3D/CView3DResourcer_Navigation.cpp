// How the 3D view moves its camera: keyboard walking, the pending transforms the camera tools
// leave, the camera translation with collisions and gravity, the tools of the tool numbers and the
// space bar's temporary tool.
#include "Core/View3D/CView3DResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CInputHandlerView3DBase.h"
#include "Core/View3D/CInputHandlerView3DCameraMovement.h"
#include "Core/View3D/CInputHandlerView3DLookAndFlyAround.h"
#include "Core/View3D/CInputHandlerView3DPanHand.h"
#include "Core/View3D/CInputHandlerView3DPickMaterial.h"
#include "Core/View3D/CInputHandlerView3DPointerWalk.h"
#include "Core/View3D/CInputHandlerView3DPreview.h"
#include "Core/View3D/CInputHandlerView3DSelection.h"
#include "Core/View3D/CInputHandlerView3DZoom.h"
#include "Core/View3D/CView3DKeyboardHandler.h"
#include "Core/View3D/I3DHostView.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelkcore {

namespace {

// Walking ends this long after its last source.
constexpr float kWalkingEndDelay = 0.3f;
constexpr float kWalkingAcceleration = 1.4f;
// One degree a walking step.
constexpr float kWalkingTurn = 0.017453292f;
// The camera stays this far above the lowest point of the site after a checked move.
constexpr float kAboveSite = 0.1f;

bool isFinite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool isFinite(const Ogre::Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
           q.Norm() > 1e-6f;
}

} // namespace

// ---- Transform slots -----------------------------------------------------------------------------

void CView3DResourcer::TransformStruct::update(uint32_t mode, float step, float turn, float verticalStep) {
    clear();
    if (mode & EMTM_Forward)
        m_translation.z -= step;
    if (mode & EMTM_Backward)
        m_translation.z += step;
    if (mode & EMTM_Left)
        m_translation.x -= step;
    if (mode & EMTM_Right)
        m_translation.x += step;
    if (mode & EMTM_Up)
        m_translation.y += verticalStep;
    if (mode & EMTM_Down)
        m_translation.y -= verticalStep;
    if (mode & EMTM_TurnLeft)
        m_yaw += Ogre::Radian(turn);
    if (mode & EMTM_TurnRight)
        m_yaw -= Ogre::Radian(turn);
    if (mode & EMTM_TurnUp)
        m_pitch += Ogre::Radian(turn);
    if (mode & EMTM_TurnDown)
        m_pitch -= Ogre::Radian(turn);
}

bool CView3DResourcer::TransformStruct::isEmpty() const {
    return m_translation == Ogre::Vector3::ZERO && m_yaw.valueRadians() == 0.0f && m_pitch.valueRadians() == 0.0f;
}

void CView3DResourcer::addPendingTransform(const Ogre::Vector3& translation, const Ogre::Radian& yaw,
                                           const Ogre::Radian& pitch) {
    TransformStruct& slot = m_transforms[kTransformSlots - 1];
    slot.m_translation += translation;
    slot.m_yaw += yaw;
    slot.m_pitch += pitch;
    slot.m_oneShot = true;
}

// ---- Walking ---------------------------------------------------------------------------------------

void CView3DResourcer::scheduleWalkingEnd() {
    // Without a host that can wait, walking ends now.
    if (!m_pHost3D || !m_pHost3D->scheduleWalkingEnd(kWalkingEndDelay))
        setWalking(false, false);
}

void CView3DResourcer::cancelWalkingEnd() {
    if (m_pHost3D)
        m_pHost3D->cancelWalkingEnd();
}

void CView3DResourcer::setWalking(bool on, bool delayed) {
    cancelWalkingEnd();
    if (!on && delayed) {
        scheduleWalkingEnd();
        return;
    }
    if (!on)
        m_walkingBits = 0;
    if (m_walking == on)
        return;
    // Leaving walking draws once more at full quality when walking drew less.
    if (!on && isOgreAlive() && CXSettings::getBoolValueForKey("APDecreaseMovingRenderQuality", false) &&
        CXSettings::getIntValueForKey("APRenderQuality", 0) == 2)
        invalidateView();
    m_walking = on;
    m_walkingSpeed = kWalkingStartSpeed;
}

void CView3DResourcer::setWalkingBit(EWalkingBits bit, bool on) {
    CProject* project = getProject();
    if (!project || ((m_walkingBits & bit) != 0) == on)
        return;
    if (on) {
        if (m_walkingBits == 0) {
            if (CCommands* commands = project->getCommands(true))
                commands->beforeCameraMove(true, true, false);
            cancelWalkingEnd();
            if (!m_walking) {
                m_walking = true;
                m_walkingSpeed = kWalkingStartSpeed;
            }
        }
        m_walkingBits |= bit;
        return;
    }
    m_walkingBits &= ~uint32_t(bit);
    if (m_walkingBits == 0) {
        cancelWalkingEnd();
        scheduleWalkingEnd();
    }
}

void CView3DResourcer::walkingPeriodic() {
    uint32_t mode = 0;
    const bool flyingAround = m_currentTool == E3DT_FlyAround && getInputHandler() && getInputHandler()->isActive();
    if (CView3DKeyboardHandler::isAnyActionKeyPressed() && hasKeyboardFocus() && !flyingAround) {
        using K = CView3DKeyboardHandler;
        const std::pair<bool, uint32_t> bits[] = {
            {K::isMovingForward(), EMTM_Forward}, {K::isMovingBackward(), EMTM_Backward},
            {K::isMovingLeft(), EMTM_Left},       {K::isMovingRight(), EMTM_Right},
            {K::isMovingUp(), EMTM_Up},           {K::isMovingDown(), EMTM_Down},
            {K::isTurningLeft(), EMTM_TurnLeft},  {K::isTurningRight(), EMTM_TurnRight},
            {K::isTurningUp(), EMTM_TurnUp},      {K::isTurningDown(), EMTM_TurnDown}};
        for (const auto& [held, bit] : bits)
            if (held)
                mode |= bit;
    }
    if (mode != 0) {
        m_walkingSpeed = std::min(std::max(m_walkingSpeed * kWalkingAcceleration, kWalkingStartSpeed), kWalkingMaxSpeed);
        m_transforms[0].update(mode, m_walkingSpeed, kWalkingTurn, m_walkingSpeed / 3.0f);
        setWalkingBit(EWB_Keyboard, true);
        updateViewCamera();
        return;
    }
    m_transforms[0].clear();
    setWalkingBit(EWB_Keyboard, false);
    updateViewCamera();
}

void CView3DResourcer::updateViewCamera() {
    Ogre::Vector3 move = Ogre::Vector3::ZERO;
    Ogre::Radian yaw(0.0f), pitch(0.0f);
    bool any = false;
    for (TransformStruct& slot : m_transforms) {
        if (slot.isEmpty())
            continue;
        any = true;
        move += slot.m_translation;
        yaw += slot.m_yaw;
        pitch += slot.m_pitch;
        if (slot.m_oneShot)
            slot.clear();
    }
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!any || !controller || !commands)
        return;
    commands->beforeCameraMove(true, true, true);
    controller->updateUserInterfaceAfterCameraMove(translateCamera(move, yaw, pitch, false));
}

// ---- The camera ------------------------------------------------------------------------------------

void CView3DResourcer::resetCameraToDefault() {
    Ogre::SceneNode* node = m_pCamera ? m_pCamera->getParentSceneNode() : nullptr;
    if (!node || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    node->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
    node->setPosition(0.0f, 0.0f, 1.65f);
    node->setOrientation(Ogre::Quaternion::IDENTITY);
    node->lookAt(Ogre::Vector3(50.0f, 50.0f, 1.65f), Ogre::Node::TS_WORLD);
}

bool CView3DResourcer::translateCamera(Ogre::Vector3& move, const Ogre::Radian& yaw, const Ogre::Radian& pitch,
                                       bool fly) {
    CProject* project = getProject();
    Ogre::SceneNode* node = m_pCamera ? m_pCamera->getParentSceneNode() : nullptr;
    if (!project || !node || !isOgreAlive())
        return false;
    // A camera a document left at no real place starts again from the default view.
    if (!isFinite(m_pCamera->getDerivedPosition()) || !isFinite(m_pCamera->getDerivedOrientation()))
        resetCameraToDefault();
    if (!isFinite(move) || !std::isfinite(yaw.valueRadians()) || !std::isfinite(pitch.valueRadians()))
        return false;
    // Model cameras look along +X with +Z up; the engine's along -Z with +Y up.
    static const Ogre::Quaternion toModel(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X,
                                          Ogre::Vector3::UNIT_Y);
    static const Ogre::Quaternion toEngine(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_Z,
                                           Ogre::Vector3::NEGATIVE_UNIT_X);
    Ogre::Radian turn, tilt;
    CoreMath::decomposeOgreCameraToZELKAngles(m_pCamera->getDerivedOrientation(), &turn, &tilt);
    turn += yaw;
    tilt = Ogre::Radian(std::clamp((tilt - pitch).valueRadians(), -Ogre::Math::HALF_PI, Ogre::Math::HALF_PI));
    const Ogre::Quaternion model =
        CoreMath::composeZELKRotation(m_pCamera->getDerivedOrientation() * toModel, turn, tilt);
    CSelection* selection = project->getSelection();
    if (selection->isPredefinedCameraSelected())
        selection->deselectAll();
    CCollisionDetection* detection = project->getCollisionDetection();
    const bool collide = detection && detection->isEnabled() && !detection->isForceSuppressCollision() &&
                         !detection->isSuppressedDueSelectedCamera() && move != Ogre::Vector3::ZERO;
    {
        CXOgreLockGuard lock;
        node->setOrientation(model * toEngine);
        // Walking keeps its height whatever the view looks at; flying follows the view.
        const Ogre::Quaternion level = Ogre::Quaternion(turn, Ogre::Vector3::UNIT_Z) * toEngine;
        bool checked = false;
        if (collide) {
            // The body walks level: its world move loses any vertical part.
            Ogre::Vector3 worldMove = level * move;
            worldMove.z = 0.0f;
            const Ogre::Vector3 eye = m_pCamera->getDerivedPosition();
            const Ogre::Vector3 start(eye.x, eye.y, eye.z - detection->getEyeHeightBelowCentre());
            Ogre::Vector3 end;
            if (detection->doCollisionDetection(start, worldMove, end, false)) {
                node->translate(end - start, Ogre::Node::TS_WORLD);
                checked = true;
            }
        }
        // A body already inside something moves unchecked until it is free.
        if (!checked)
            node->translate((fly ? model * toEngine : level) * move, Ogre::Node::TS_WORLD);
        if (collide) {
            const CSite* site = project->getSite();
            const Ogre::AxisAlignedBox box = site ? site->getWorldAABBWithTerrain() : Ogre::AxisAlignedBox();
            const float floor = (box.isFinite() ? box.getMinimum().z : 0.0f) + kAboveSite;
            const Ogre::Vector3 eye = m_pCamera->getDerivedPosition();
            if (eye.z < floor)
                node->translate(Ogre::Vector3(0.0f, 0.0f, floor - eye.z), Ogre::Node::TS_WORLD);
        }
    }
    return project->getCommands(false)->syncOgreCameraAndSelection(m_pCamera);
}

// ---- Tools -----------------------------------------------------------------------------------------

CInputHandler* CView3DResourcer::createInputHandler(E3DTool tool) {
    if (tool >= E3DT_Preview && tool <= E3DT_ZoomOut)
        CStatisticsCollector::collectToolActivation(tool, true);
    switch (tool) {
    case E3DT_Preview:
        return new CInputHandlerView3DPreview(this);
    case E3DT_LookAround:
    case E3DT_FlyAround:
        return new CInputHandlerView3DLookAndFlyAround(this, tool);
    case E3DT_Walk:
        return new CInputHandlerView3DPointerWalk(this);
    case E3DT_PanHand:
        return new CInputHandlerView3DPanHand(this);
    case E3DT_ZoomIn:
    case E3DT_ZoomOut:
        return new CInputHandlerView3DZoom(this, tool);
    case E3DT_Selection:
        return new CInputHandlerView3DSelection(this);
    case E3DT_PickMaterial:
        return new CInputHandlerView3DPickMaterial(this);
    case E3DT_None:
        break;
    }
    return nullptr;
}

void CView3DResourcer::setCurrent3DTool(E3DTool tool) {
    m_currentTool = tool;
    m_tempTool = false;
    setInputHandler(getProject() ? createInputHandler(tool) : nullptr);
    if (CProject* project = getProject())
        if (UIController* controller = project->getUIController())
            controller->updateDocumentNavigationBar();
    if (m_pHost3D)
        m_pHost3D->after3DToolChanged();
}

void CView3DResourcer::setMaterialPickingMode(bool picking) {
    if (picking != isMaterialPickingMode())
        setCurrent3DTool(picking ? E3DT_PickMaterial : E3DT_Selection);
}

void CView3DResourcer::resetNestedInputHandler() {
    if (CInputHandler* tool = getInputHandlerOverride(); tool && tool->isDone()) {
        m_tempTool = false;
        setInputHandlerOverride(nullptr);
    }
    if (CInputHandler* tool = getInputHandler(); tool && tool->isDone())
        setCurrent3DTool(E3DT_Selection);
}

bool CView3DResourcer::handlesOwnEvents() const { return getProject() && m_currentTool > E3DT_Preview; }

void CView3DResourcer::updateTempPan() {
    if (!handlesOwnEvents())
        return;
    const bool space = CKeyEventArgs::isKeyPressed(EVK_Space);
    if (getInputHandlerOverride()) {
        if (m_tempTool == space)
            return;
        if (!space) {
            m_tempTool = false;
            setInputHandlerOverride(nullptr);
            return;
        }
    } else if (!space) {
        return;
    }
    const int tool = CXSettings::getIntValueForKey("APDefaultTemp3DTool", E3DT_PanHand);
    if (tool == m_currentTool)
        return;
    m_tempTool = true;
    CInputHandler* handler = nullptr;
    if (tool == E3DT_LookAround || tool == E3DT_FlyAround)
        handler = new CInputHandlerView3DLookAndFlyAround(this, E3DTool(tool));
    else
        handler = new CInputHandlerView3DPanHand(this);
    if (CInputHandler* current = getInputHandler())
        current->commitEditing();
    setInputHandlerOverride(handler);
}

// ---- The view's own handling of events -------------------------------------------------------------

void CView3DResourcer::updateFlying() {
    CProject* project = getProject();
    CCollisionDetection* detection = project ? project->getCollisionDetection() : nullptr;
    if (!detection)
        return;
    if (CView3DKeyboardHandler::isMovingUp() || CView3DKeyboardHandler::isMovingDown()) {
        detection->setForceSuppress(true);
        return;
    }
    // Landing after a flight.
    if (detection->isForceSuppressed()) {
        detection->setForceSuppress(false);
        detection->useOnlyGravity(m_pCamera);
    }
}

bool CView3DResourcer::keyDown(const CKeyEventArgs& args) {
    if (CViewResourcer::keyDown(args))
        return true;
    if (!handlesOwnEvents())
        return false;
    if (args.keyCode == EVK_Escape && args.modifiers == EKM_None) {
        if (canExecute("ResetCurrentTool"))
            return execute("ResetCurrentTool");
    } else if (args.keyCode == EVK_Space) {
        if (UIController* controller = getProject()->getUIController()) {
            controller->updateTempPan();
            return true;
        }
    }
    if (CView3DKeyboardHandler::isMovingUp() || CView3DKeyboardHandler::isMovingDown())
        updateFlying();
    return false;
}

bool CView3DResourcer::keyUp(const CKeyEventArgs& args) {
    if (CViewResourcer::keyUp(args))
        return true;
    if (!handlesOwnEvents())
        return false;
    if (args.keyCode == EVK_Space) {
        if (UIController* controller = getProject()->getUIController()) {
            controller->updateTempPan();
            return true;
        }
    }
    updateFlying();
    if (!CView3DKeyboardHandler::isAnyActionKeyPressed())
        setWalkingBit(EWB_Keyboard, false);
    return false;
}

bool CView3DResourcer::keyModifiers(const CKeyEventArgs& args) {
    if (CViewResourcer::keyModifiers(args))
        return true;
    if (handlesOwnEvents())
        updateFlying();
    return false;
}

bool CView3DResourcer::pointerPressed(const CPointerEventArgs& args) {
    CProject* project = getProject();
    if (UIController* controller = project ? project->getUIController() : nullptr)
        controller->setContextMenuVisibility(false, CXPoint(), EPointerDevice(-1));
    const bool touchLike = !CInputHandlerView3DBase::isMouseLike(args.device, args.gestureSource);
    if (touchLike != m_touchLike) {
        m_touchLike = touchLike;
        onTouchModeChanged();
    }
    if (args.primary && m_currentTool != E3DT_Preview && isVisible())
        setKeyboardFocus();
    return CInputHandlerProxy::pointerPressed(args);
}

bool CView3DResourcer::pointerMoved(const CPointerEventArgs& args) {
    if (!getNestedInputHandler())
        return false;
    // Moves wait for the pending frame: a slow scene does not queue them behind its frames.
    if (m_needsRedraw && m_pHost3D && isVisible())
        return true;
    return CInputHandlerProxy::pointerMoved(args);
}

bool CView3DResourcer::manipulationStarted(const CManipulationEventArgs& args) {
    if (CViewResourcer::manipulationStarted(args))
        return true;
    if (!handlesOwnEvents() || isActive() || CInputHandlerView3DBase::isMouseLike(args.device, args.gestureSource))
        return false;
    auto* movement = new CInputHandlerView3DCameraMovement(this);
    setInputHandlerOverride(movement);
    return movement->manipulationStarted(args);
}

} // namespace zelkcore
