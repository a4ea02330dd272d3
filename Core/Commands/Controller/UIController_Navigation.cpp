/*
 * Points the 3D camera at products, mirrors its pose into the 2D plan, and handles a few actions
 * that depend on what the views show, such as placing an imported object or choosing overlay
 * icons. Jumping to the selection and bringing a product into sight both end in
 * lookAtProductIn3DView, which sets the camera and then reports the move to the user interface. In
 * the other direction, updateMain3DCameraDependent copies the camera pose into the project's view
 * context, and sync2DFrustumWith3DContext reads it back from there to draw the frustum in the
 * plan. Project, view resourcers and camera may be absent, so the methods test them and give up
 * early. Lengths are in metres and angles in radians unless an Ogre::Degree is used.
 */
#include "Core/Commands/Controller/UIController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Engine cameras look along -Z with +Y up, the model's along +X with +Z up.
const Ogre::Quaternion kEngineToModel(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X,
                                      Ogre::Vector3::UNIT_Y);

// Pi / 3, that is 60 degrees. It is the angle set when the camera is aimed at a product, and the
// substitute where no usable one is available.
constexpr float kDefaultFieldOfView = 1.0471976f;
constexpr float kStandingHeight = 1.65f;
// A product's outline locked against editing (option bit 15, property key 81).
constexpr uint64_t kGeometryLockFlag = 0x8000;

// Both ends are excluded because callers divide by tan(fieldOfView / 2): at 0 the divisor is zero,
// and at pi the tangent has no finite value. A NaN fails both comparisons and is refused too.
bool isUsableFieldOfView(float fieldOfView) {
    return fieldOfView > 0.0f && fieldOfView < float(M_PI);
}

} // namespace

// Contour editing and material picking need the tools and the material summary, which the core
// does not have yet: those refuse or do nothing.

bool UIController::jumpToSelection() {
    // Works for exactly one selected product, which must be an element or a spatial structure. A
    // planar terrain is swapped for the project's site, so the camera frames the site instead of
    // the terrain product itself.
    if (!m_pProject)
        return false;
    const CSelection* selection = m_pProject->getSelection();
    CProduct* selected = selection->selectionCount() == 1 ? selection->getMainProduct() : nullptr;
    if (!selected || !(selected->isKindOf(ECI_Element) || selected->isKindOf(ECI_SpatialStructure)))
        return false;
    CProduct* target = selected->isKindOf(ECI_PlanarTerrain) ? static_cast<CProduct*>(m_pProject->getSite()) : selected;
    if (!target || !target->getLocalAABB(1).isFinite())
        return false;
    // The box was tested first, so a product without a finite extent does not switch the user to
    // the 3D view for nothing. The view is shown before lookAtProductIn3DView asks it for a
    // camera.
    performUICommand(EUIC_Show3DView);
    return lookAtProductIn3DView(target);
}

// The result tells whether the camera was moved: false covers a missing target or camera and also
// a product that is already well in sight.
bool UIController::bringProductIntoSightIn3DView(CProduct* target) {
    CView3DResourcer* view = getView3DResourcer();
    const Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    const Ogre::AxisAlignedBox box = target ? target->getGlobalAABB(1) : Ogre::AxisAlignedBox();
    if (!camera || !box.isFinite())
        return false;
    // Near enough to be told apart: within this many times its size, or this many metres.
    constexpr float kSizesAway = 10.0f, kMetresAway = 15.0f;
    // The centre may be taken only now: a null or infinite box, including the default one used for
    // a null target, has been turned away above.
    const Ogre::Vector3 centre = box.getCenter();
    const float distance = camera->getDerivedPosition().distance(centre);
    // A sphere of radius 0 tests just the centre point against the frustum, so a product hidden
    // behind a wall still counts as visible. Twice the half size is the full diagonal: a diagonal
    // of 0.5 m gives 5 m, raised to the 15 m minimum, while one of 4 m allows 40 m.
    if (camera->isVisible(Ogre::Sphere(centre, 0.0f)) &&
        distance <= std::max(kMetresAway, kSizesAway * box.getHalfSize().length() * 2.0f))
        return false;
    return lookAtProductIn3DView(target);
}

// Aims the camera in one of two ways: room slabs are seen from inside the room, everything else
// from outside at a distance that fits its box. The camera returns to the default field of view
// first, whatever the user had set.
bool UIController::lookAtProductIn3DView(CProduct* target) {
    if (!target)
        return false;
    const Ogre::AxisAlignedBox local = target->getLocalAABB(1);
    if (!local.isFinite())
        return false;
    CView3DResourcer* view = getView3DResourcer();
    Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    if (!camera)
        return false;
    AdditionalCameraParameters parameters;
    parameters.m_projectionType = 1;
    parameters.m_fovY = kDefaultFieldOfView;
    parameters.m_orthoNearClip = 0.1f;
    parameters.m_orthoHeight = 10.0f;
    // Resets projection and field of view before the pose is worked out, so that the distance
    // computed below from parameters.m_fovY matches what the camera really uses.
    view->resetCameraTo(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, parameters, true);
    if (target->isKindOf(ECI_RoomSlab)) {
        // Inside the room, at eye height above the storey, looking down at a floor or up at a
        // ceiling.
        const Ogre::Vector3 centre = target->getGlobalAABB(1).getCenter();
        const Ogre::Vector3 eye =
            CProduct::get3DTransform(target->getParent(), nullptr) * Ogre::Vector3(centre.x, centre.y, 1.6f);
        const bool floor = static_cast<const CRoomSlab*>(target)->getSlabType() == ERST_Floor;
        // Positive tilt about Y turns the model's +X look direction downwards. For a floor, -45
        // about Z after +45 about Y gives a look of about (0.5, -0.5, -0.71); for a ceiling the
        // signs flip to (0.5, 0.5, 0.71).
        const Ogre::Degree turn(floor ? -45.0f : 45.0f), tilt(floor ? 45.0f : -45.0f);
        const Ogre::Quaternion look =
            Ogre::Quaternion(turn, Ogre::Vector3::UNIT_Z) * Ogre::Quaternion(tilt, Ogre::Vector3::UNIT_Y);
        view->resetCameraTo(eye, look, parameters, true);
    } else {
        const Ogre::Matrix4 transform = CProduct::get3DTransform(target, nullptr);
        Ogre::AxisAlignedBox world = local;
        world.transform(transform);
        const Ogre::Vector3 centre = world.getCenter();
        const Ogre::Vector3 halfSize = world.getHalfSize();
        // The viewpoint is chosen in the product's own axes, raised and off to one side. Roof
        // sides are viewed from the opposite side in X and Y.
        const Ogre::Vector3 side = target->isKindOf(ECI_RoofSide) ? Ogre::Vector3(-0.75f, 1.0f, 0.5f)
                                                                  : Ogre::Vector3(0.75f, -1.0f, 0.5f);
        // Using the linear part alone turns the viewpoint with the product without adding its
        // position. normalise() returns the former length, so a transform that collapses the
        // vector to nearly zero is noticed and the unturned side is used instead.
        Ogre::Vector3 direction = transform.linear() * side;
        if (direction.normalise() < 1e-6f)
            direction = side.normalisedCopy();
        // Backs off until a sphere around the box fits the vertical angle, plus a tenth for
        // margin. A half diagonal of 2 m at 60 degrees gives 2 / 0.577 * 1.1, about 3.8 m, added
        // to the near clip distance.
        const float distance = camera->getNearClipDistance() +
                               halfSize.length() / std::tan(parameters.m_fovY / 2.0f) * 1.1f;
        Ogre::SceneNode* node = camera->getParentSceneNode();
        if (!node)
            return false;
        node->setPosition(centre + direction * distance);
        node->lookAt(centre, Ogre::Node::TS_WORLD);
    }
    updateUserInterfaceAfterCameraMove(true);
    return true;
}

bool UIController::editContourGeometry() {
    CCommands* commands = m_pProject && !isReadOnly() ? m_pProject->getCommands(true) : nullptr;
    if (!commands)
        return false;
    // The plan wins if both 2D views are visible; the elevation's resourcer is used when the plan
    // is not shown.
    CView2DBaseResourcer* view = is2DPlanViewVisible()        ? getView2DPlanResourcer()
                                 : is2DElevationViewVisible() ? getView2DPanelHostResourcer()
                                                              : nullptr;
    if (!view)
        return false;
    // Stays null in view kinds other than plan and elevation, and when the selection is not a
    // single product. The lines after the check dereference it, so
    // canEditContourGeometryForProduct has to refuse null.
    CObjPointer<CProduct> product;
    const IfcGeometricProjectionEnum kind = view->getViewKind();
    if (kind == PLAN_VIEW || kind == ELEVATION_VIEW)
        product = m_pProject->getSelection()->getSingleSelectedWithClassId(ECI_Product);
    if (!view->canEditContourGeometryForProduct(product.get()))
        return false;
    // Starting a contour edit lifts the outline lock. This goes through the command layer, like
    // other property edits, rather than changing the flag directly on the product.
    if (product->getOptionFlags() & kGeometryLockFlag)
        commands->setValueForKey(product.get(), nullptr, makePropertyKey(81), 0);
    m_pProject->getSelection()->setSelectedProductAsContourProductSelection(product);
    updateUserInterface(true, false);
    return true;
}

void UIController::sync2DFrustumWith3DContext() {
    CView2DBaseResourcer* plan = getView2DPlanResourcer();
    const CViewContext* context = m_pProject ? m_pProject->getViewContext(MODEL_VIEW) : nullptr;
    if (!plan || !context)
        return;
    // The plan draws in the coordinates of its current structure.
    const CObjPointer<CSpatialStructure> structure = plan->getCurrentSpatialStructure();
    // With null as the source and the structure as the destination, this converts world
    // coordinates into those of the structure.
    const Ogre::Matrix4 toPlan = CProduct::get3DTransform(nullptr, structure.get());
    const Ogre::Vector3 position = toPlan * context->getCameraPosition();
    // The context holds orientations in the model's convention, so turning +X by one gives the
    // look direction. Only the linear part of toPlan is applied because a direction must not be
    // shifted.
    const Ogre::Vector3 look = toPlan.linear() * (context->getCameraOrientation() * Ogre::Vector3::UNIT_X);
    CView2DBaseResourcer::DrawingFrustumInfo info;
    info.positionX = position.x;
    info.positionY = position.y;
    info.positionZ = position.z;
    // A camera looking straight up or down has no heading in the plan, so the default of info
    // stays. Otherwise a look along +Y, for example, gives pi / 2.
    if (look.x != 0.0f || look.y != 0.0f)
        info.heading = std::atan2(look.y, look.x);
    info.perspective = context->getCameraProjection() == 1;
    info.orthoOffset = 0.1f;
    info.fieldOfView = kDefaultFieldOfView;
    // Each projection replaces one of the two values set above: perspective takes its own field of
    // view and keeps the 0.1 offset, while orthographic takes its height and keeps the default
    // angle.
    if (info.perspective)
        info.fieldOfView = context->getFieldOfView();
    else
        info.orthoOffset = context->getOrthoHeight();
    plan->setDrawingFrustumInfo(info);
}

void UIController::updateMain3DCameraDependent() {
    CView3DResourcer* view = getView3DResourcer();
    const Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    CViewContext* context = view ? view->getViewContext() : nullptr;
    if (!camera || !context)
        return;
    // The correction is multiplied on the right so that it acts before the camera's rotation: the
    // model's +X becomes the engine's -Z, which the camera then turns to its real look direction.
    // The context must be written before the sync below, which reads the pose from it.
    context->setCameraPositionAndOrientation(camera->getDerivedPosition(),
                                             camera->getDerivedOrientation() * kEngineToModel);
    sync2DFrustumWith3DContext();
}

void UIController::translateCameraAndUpdateUI(const Ogre::Vector3& delta, Ogre::Radian yaw, Ogre::Radian pitch,
                                              bool flag) {
    CView3DResourcer* view = getView3DResourcer();
    if (!view)
        return;
    // A local copy is handed to the view, so the caller's delta stays as it was whatever
    // translateCamera does with its argument.
    Ogre::Vector3 move = delta;
    updateUserInterfaceAfterCameraMove(view->translateCamera(move, yaw, pitch, flag));
}

// Brings the eye to standing height above the current storey. With the storey at 3.0 and the eye
// at 4.0, dz is 3.0 + 1.65 - 4.0 = 0.65, a rise. Nothing happens while a predefined camera is
// selected.
void UIController::adjustCameraElevation() {
    CView3DResourcer* view = getView3DResourcer();
    const Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    if (!camera || !m_pProject)
        return;
    CSelection* selection = m_pProject->getSelection();
    if (selection->isPredefinedCameraSelected())
        return;
    if (selection->selectionCount() == 1)
        if (const auto track = selection->getSingleSelectedWithClassId(ECI_MovieTrack))
            selection->setSelMovieOpt(track.get(), -1);
    const float dz =
        view->getCurrentSpatialStructureWorldElevation() + kStandingHeight - camera->getDerivedPosition().z;
    // Differences up to a millimetre are ignored, which avoids a needless move and refresh. The
    // height is measured along the model's Z but passed as Y, the engine camera's up axis.
    if (std::abs(dz) > 0.001f)
        translateCameraAndUpdateUI(Ogre::Vector3(0.0f, dz, 0.0f), Ogre::Radian(0), Ogre::Radian(0), false);
}

void UIController::moveJustImportedObjectToVisibleArea(const CObjPointer<CProduct>& product) {
    if (!product || !m_pProject || isReadOnly())
        return;
    // The object's footprint is centred on the target, beside the models already there rather
    // than inside them: it moves by what parts its centre from there, wherever an import or the
    // type dialog left its placement.
    const auto placeAt = [&](const Ogre::Vector3& target) {
        // Measured when the object is placed, not when the lambda is made. Without a finite box
        // there is no centre to move from, and the object stays put.
        const Ogre::AxisAlignedBox box = product->getGlobalAABB(0);
        if (!box.isFinite())
            return;
        Ogre::Vector3 place = target;
        // The product's own parent decides which models to avoid; an object without one is tried
        // against the plan's current structure. If neither exists, the target is used as it is.
        const CSpatialStructure* structure = product->getParent();
        if (!structure)
            structure = m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW);
        if (structure)
            place = CBaseImporter::freePlaceFor(*structure, *product, target);
        // The placement point need not be the middle of the object, so the offset between them is
        // kept. With location x 2, centre x 5 and place x 10, the new location x is 7 and the
        // centre lands on 10. The target's z plays no part in the new location.
        const Ogre::Vector3 centre = box.getCenter(), location = product->getLocation();
        product->moveTo(Ogre::Vector3(location.x + place.x - centre.x, location.y + place.y - centre.y,
                                      product->getElevation() - box.getMinimum().z),
                        false);
    };
    CView3DResourcer* view = getView3DResourcer();
    const Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    // The 3D view has priority over the plan, and this branch returns in any case, so the object
    // is not placed twice.
    if (is3DViewVisible() && camera) {
        // The object keeps its own turn, square to the plan unless its file turned it: turning it
        // to the camera's heading set every import askew under a camera looking across the plan.
        const Ogre::Vector3 direction = camera->getDerivedDirection();
        const Ogre::AxisAlignedBox box = product->getGlobalAABB(0);
        if (!box.isFinite())
            return;
        // A field of view a document may carry outside (0, pi) would put the object at infinity.
        float fieldOfView = camera->getFOVy().valueRadians();
        if (!isUsableFieldOfView(fieldOfView))
            fieldOfView = kDefaultFieldOfView;
        // Far enough for the object's bounding sphere to roughly fill the view. The lower bound
        // keeps small objects from landing right at the eye: a half size of 0.2 m at 60 degrees
        // still gives 1.65 / 0.577, about 2.9 m.
        const float distance = std::max(box.getHalfSize().length(), kStandingHeight) / std::tan(fieldOfView / 2.0f);
        placeAt(camera->getDerivedPosition() + direction * distance);
        return;
    }
    if (CView2DBaseResourcer* plan = is2DPlanViewVisible() ? getView2DPlanResourcer() : nullptr) {
        const CXRect visible = plan->getVisibleRect();
        // Without a 3D camera the middle of the visible part of the plan is the target.
        placeAt(Ogre::Vector3(visible.origin.x + visible.size.width / 2.0f,
                              visible.origin.y + visible.size.height / 2.0f, 0.0f));
    }
}

void UIController::pickHoveredOverMaterial(const std::string& material, const CTextureTransform& transform) {
    if (!m_pProject)
        return;
    // The reflection suffix is stripped before the material is applied, so the selection gets the
    // plain id. The refresh follows only if the collector reports that it applied something.
    const std::string id = CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(material);
    if (getInspectorCollector<CMaterialSelectionCollector>().applyMaterialToSelection(m_pProject, id, transform))
        updateUserInterface(true, true);
}

bool UIController::addSelectionToLibrary() {
    CLibraryDataSource objects(false);
    return objects.addSelectionFromProjectToLibrary(m_pProject);
}

// The first icon belongs to the selection, the second to collision, and they are decided
// independently. A locked camera or movie track shows no controls, since it cannot be edited.
std::pair<E3DOverlayAreaIcon, E3DOverlayAreaIcon> UIController::getOverlayIcons() const {
    E3DOverlayAreaIcon primary = E3DOAI_None;
    if (m_pProject) {
        const CSelection* selection = m_pProject->getSelection();
        if (const auto camera = selection->getSingleSelectedWithClassId(ECI_UserCamera); camera && !camera->isLocked())
            primary = E3DOAI_UserCameraControls;
        else if (const auto track = selection->getSingleSelectedWithClassId(ECI_MovieTrack); track && !track->isLocked())
            primary = selection->isMovieNodeSelected() ? E3DOAI_MovieTrackNode : E3DOAI_MovieTrack;
    }
    return {primary, isCollisionSuppressedOrStuck() ? E3DOAI_CollisionIndicator : E3DOAI_None};
}

bool UIController::isCollisionSuppressedOrStuck() const {
    // Disabled collision gives false even if it is also suppressed: the indicator is for a user
    // who expects collision to work and finds that it does not.
    CCollisionDetection* collision = m_pProject ? m_pProject->getCollisionDetection() : nullptr;
    if (!collision || !collision->isEnabled())
        return false;
    if (collision->isForceSuppressCollision() || collision->isSuppressedDueSelectedCamera())
        return true;
    // The eye already inside geometry: walking cannot collide its way out, so the user is told.
    CView3DResourcer* view = getView3DResourcer();
    const Ogre::Camera* camera = view ? view->getViewCamera() : nullptr;
    if (!camera)
        return false;
    Ogre::Vector3 centre = camera->getDerivedPosition();
    // Lowers the test body so that its top sits 0.1 above the eye: with a vertical radius of 0.9
    // its centre is 0.8 below the eye.
    centre.z -= collision->getRadii().z - 0.1f;
    return collision->isCollideInInitialPos(centre);
}

} // namespace zelkcore
