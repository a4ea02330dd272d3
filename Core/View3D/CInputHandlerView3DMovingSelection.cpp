/*
 * Drags the selected products in 3D across one plane, with a single pointer or a multi-touch
 * gesture. The plane follows from the faces by which the operated product is glued. A camera ray
 * turns a screen point into 2D coordinates on that plane, and a 2D step is turned back into a
 * world matrix that joins the running totals. The first pointer move or manipulation start opens
 * the undo group and the operation, and endOperation closes them. The totals belong to one
 * operation, so a new plane or a changed selection resets them and begins the operation again
 * inside the same undo group.
 */
#include "Core/View3D/CInputHandlerView3DMovingSelection.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/PointerDescription.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Geometry/CMeshModeSetterVisitor.h"
#include "Core/Materials/CInitMaterialContourSubsetsSetter.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>
#include <OgreRay.h>

#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// One bit per face of the product's local box, so a mask can name several faces at once: bottom
// and minus X together give 4 + 8 = 12.
constexpr uint16_t kTop = 2, kBottom = 4, kMinusX = 8, kPlusX = 16, kPlusY = 32, kMinusY = 64;
// The cosine of 45 degrees: a plane whose normal has a smaller vertical part than this counts as
// steep.
constexpr float kSteep = 0.7071067811865476f;

std::vector<CObjPointer<CProduct>> selectedProducts(CSelection* selection) {
    std::vector<CObjPointer<CProduct>> products;
    if (selection)
        selection->getSortedSelectedProducts(products);
    return products;
}

// The plane data of a plane: its point nearest the world origin and its in-plane axes, v up the
// slope of a steep plane and along world y on a flat one.
void planeAxes(const Ogre::Plane& plane, Ogre::Vector3& origin, Ogre::Vector3& u, Ogre::Vector3& v,
               Ogre::Matrix4& planeToWorld, Ogre::Matrix4& worldToPlane) {
    const Ogre::Vector3 n = plane.normal;
    origin = -n * plane.d;
    // Switching the reference axis at 45 degrees keeps it well away from the normal, so the
    // projection below has a length of at least about 0.7 and can be normalised.
    const Ogre::Vector3 up = std::fabs(n.dotProduct(Ogre::Vector3::UNIT_Z)) < kSteep ? Ogre::Vector3::UNIT_Z
                                                                                  : Ogre::Vector3::UNIT_Y;
    v = (up - n * n.dotProduct(up)).normalisedCopy();
    // This order makes u, v and n a right-handed set. A floor with n = (0,0,1) gives v = (0,1,0)
    // and u = (1,0,0); a wall with n = (1,0,0) gives v = (0,0,1) and u = (0,1,0).
    u = v.crossProduct(n);
    planeToWorld = Ogre::Matrix4(u.x, v.x, n.x, origin.x, u.y, v.y, n.y, origin.y, u.z, v.z, n.z, origin.z, 0, 0, 0, 1);
    worldToPlane = planeToWorld.inverse();
}

} // namespace

CInputHandlerView3DMovingSelection::CInputHandlerView3DMovingSelection(CView3DResourcer* view,
                                                                       const CObjPointer<CProduct>& product)
    : CInputHandlerView3DBase(view), m_operatedProduct(product) {}

// A handler destroyed in mid-drag counts as discarded, so that the undo group and the view's
// walking state are not left open.
CInputHandlerView3DMovingSelection::~CInputHandlerView3DMovingSelection() {
    if (m_state != ES_Done && m_state != ES_Created)
        discardEditing();
}

// Picks the drag plane from the glued faces, grouped by local axis. One group gives its face; two
// groups give the face the camera looks at most directly, plus a line to slide along; three groups
// leave no freedom, so the result is false. Without a usable face the plane is the flat local one
// through the box's lowest corner. On false the previous plane and totals stay as they were.
bool CInputHandlerView3DMovingSelection::determineMainPlane(bool option) {
    CProduct* product = m_operatedProduct.get();
    Ogre::Camera* view = camera();
    if (!product)
        return false;
    const Ogre::AxisAlignedBox box = product->getLocalAABB(0);
    if (!box.isFinite())
        return false;
    // A product that cannot be glued is treated as standing on its bottom face.
    uint16_t mask = kBottom;
    if (const auto* glueable = dynamic_cast<const CGlueableObject*>(product))
        mask = glueable->getGluedBy();
    // The "glued by nothing" mark sets every bit; it names no face.
    if (mask == EGBT_None)
        mask = 0;
    // Option replaces the glued faces by one X and one Y face. Whichever of them wins, the line
    // where they cross runs along the product's local Z, so the drag becomes a lift.
    if (option)
        mask = kMinusX | kPlusY;
    const bool xs = (mask & (kMinusX | kPlusX)) != 0, ys = (mask & (kPlusY | kMinusY)) != 0,
               zs = (mask & (kTop | kBottom)) != 0;
    if (xs && ys && zs)
        return false;
    // The face of each group, or 0 when the group has none or both.
    const auto faceOf = [mask](uint16_t a, uint16_t b) -> uint16_t {
        const bool hasA = (mask & a) != 0, hasB = (mask & b) != 0;
        // Two opposite faces cancel out: with both minus X and plus X set the result is 0, and the
        // flat plane is used.
        return hasA == hasB ? 0 : (hasA ? a : b);
    };
    uint16_t face = 0;
    bool line = false;
    Ogre::Vector3 lineAxis = Ogre::Vector3::ZERO;
    const int groups = int(xs) + int(ys) + int(zs);
    if (groups == 1) {
        face = xs ? faceOf(kMinusX, kPlusX) : ys ? faceOf(kPlusY, kMinusY) : faceOf(kTop, kBottom);
    } else if (groups == 2) {
        const Ogre::Matrix4 toWorld = CProduct::get3DTransform(product, nullptr);
        Ogre::Vector3 look = view ? view->getDerivedDirection() : Ogre::Vector3::NEGATIVE_UNIT_Z;
        // The view direction is brought into the product's own axes, because the faces are named
        // in those axes and the product may be turned.
        look = toWorld.inverse().linear() * look;
        int winner = -1;
        float best = -1.0f;
        const Ogre::Vector3 axes[3] = {Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Z};
        const bool present[3] = {xs, ys, zs};
        for (int i = 0; i < 3; ++i)
            if (present[i] && std::fabs(look[i]) > best) {
                best = std::fabs(look[i]);
                winner = i;
            }
        face = winner == 0 ? faceOf(kMinusX, kPlusX) : winner == 1 ? faceOf(kPlusY, kMinusY) : faceOf(kTop, kBottom);
        int other = -1;
        for (int i = 0; i < 3; ++i)
            if (present[i] && i != winner)
                other = i;
        if (face) {
            line = true;
            // The cross product of both face normals is the edge the two faces share. Its sign
            // does not matter, since motion is projected onto it in both directions.
            lineAxis = axes[winner].crossProduct(axes[other]);
        }
    }
    // The minimum corner lies on the bottom, minus X and minus Y faces at once and the maximum
    // corner on the other three, so one of these two points fixes any face. The normals point into
    // the box.
    Ogre::Vector3 normal = Ogre::Vector3::UNIT_Z, point = box.getMinimum();
    switch (face) {
    // The floor's face is the default plane, and it keeps the sliding line of a corner.
    case kBottom: break;
    case kTop: normal = Ogre::Vector3::NEGATIVE_UNIT_Z; point = box.getMaximum(); break;
    case kMinusX: normal = Ogre::Vector3::UNIT_X; break;
    case kPlusX: normal = Ogre::Vector3::NEGATIVE_UNIT_X; point = box.getMaximum(); break;
    case kPlusY: normal = Ogre::Vector3::NEGATIVE_UNIT_Y; point = box.getMaximum(); break;
    case kMinusY: normal = Ogre::Vector3::UNIT_Y; break;
    default: line = false; break;
    }
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(product, nullptr);
    // The inverse transpose keeps the normal perpendicular to the face even when the transform
    // scales the axes unevenly.
    const Ogre::Vector3 worldNormal = (toWorld.linear().inverse().transpose() * normal).normalisedCopy();
    m_mainPlane = Ogre::Plane(worldNormal, toWorld * point);
    planeAxes(m_mainPlane, m_origin, m_u, m_v, m_planeToWorld, m_worldToPlane);
    m_axisLock = 0;
    if (line) {
        // The motion is projected onto the sliding line itself, which need not follow an axis
        // of the plane when the product is turned.
        const Ogre::Vector3 worldLine = (toWorld.linear() * lineAxis).normalisedCopy();
        // The line in plane coordinates. On a wall with n = (1,0,0) and a vertical line this gives
        // (0,1).
        m_line = CXPoint(worldLine.dotProduct(m_u), worldLine.dotProduct(m_v));
        const float length = std::sqrt(m_line.x * m_line.x + m_line.y * m_line.y);
        // Without a measurable direction the lock stays 0 and the motion is free in the plane.
        if (length > 1e-6f) {
            m_line = CXPoint(m_line.x / length, m_line.y / length);
            // The value is 2 when the line runs along u and 1 otherwise; the projection in
            // transformToCustomManipulationSpace asks only whether it is non-zero.
            m_axisLock = std::fabs(worldLine.crossProduct(m_u).squaredLength()) < 1e-6f ? 2 : 1;
        }
    }
    // True for any plane tilted more than about 0.06 degrees off the horizontal, not just for
    // upright ones. manipulationDelta then ignores the rotation of the gesture.
    m_verticalPlane = worldNormal.crossProduct(Ogre::Vector3::UNIT_Z).squaredLength() > 1e-6f;
    // The totals count from the start of an operation and are expressed for this plane, so they
    // begin again at identity.
    m_moveTransform = Ogre::Matrix4::IDENTITY;
    m_translationTransform = Ogre::Matrix4::IDENTITY;
    return true;
}

// Opens an operation on the current selection and records the undo of each placement before
// anything moves. The operation data and the commands must exist, which startOperation checks
// before the first call.
bool CInputHandlerView3DMovingSelection::beginOperationOnSelection() {
    COperationData* data = m_pView->operationData();
    CCommands* commands = undoableCommands();
    if (!data->beginOperation(selectedProducts(m_pView->selection()), EOper_Move3D, EOB_None, false,
                              CObjPointer<CSpatialStructure>()))
        return false;
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts())
        commands->createUndoForProductPlacement(product.get(), false);
    return true;
}

// Checks all it needs before it changes anything, so the early failures just set the state to
// done. Once the undo group is open, a failure has to go through endOperation instead.
bool CInputHandlerView3DMovingSelection::startOperation() {
    CProject* owner = project();
    UIController* controller = ui();
    CCommands* commands = undoableCommands();
    if (!owner || !controller || controller->isReadOnly() || !m_pView->operationData() || !camera() || !commands ||
        !m_pView->selection()) {
        m_state = ES_Done;
        return false;
    }
    m_option = (CKeyEventArgs::getKeyModifiers() & EKM_Option) != 0;
    if (!determineMainPlane(m_option)) {
        m_state = ES_Done;
        return false;
    }
    // Remembered so that secondaryTapped can tell whether the selection has grown or shrunk during
    // the drag.
    m_selectionCount = m_pView->selection()->selectionCount();
    m_pView->setWalking(true, true);
    commands->beginUndoGrouping();
    m_groupOpen = true;
    if (!beginOperationOnSelection()) {
        // Set before endOperation, which then closes the open group without keeping it.
        m_state = ES_Discarding;
        endOperation();
        return false;
    }
    for (const CObjPointer<CProduct>& product : m_pView->operationData()->getOperatedProducts())
        if (product->isKindOf(ECI_RoomSlab) || product->getClassId() == ECI_SlabOpening)
            m_meshModeSwitched = true;
    // Slabs and slab openings switch the project to fast meshes while they move; endOperation sets
    // the solid ones again under the same mode check.
    if (m_meshModeSwitched && owner->getMeshGenerationMode() == 1) {
        CMeshModeSetterVisitor fast(CBuildingElement::EMGM_Fast);
        owner->visitAll(&fast, CVisitor::kBeforeChildren, -1);
    }
    CInitMaterialContourSubsetsSetter subsets(true);
    owner->visitAll(&subsets, CVisitor::kBeforeChildren, -1);
    m_state = ES_Moving;
    return true;
}

// Rebuilds the plane from the keys held now. If no plane can be found, the drag ends here, and
// since the state is still ES_PlaneToReset the motion made so far is kept.
bool CInputHandlerView3DMovingSelection::resetPlane() {
    if (!determineMainPlane((CKeyEventArgs::getKeyModifiers() & EKM_Option) != 0)) {
        endOperation();
        return false;
    }
    // A new operation from where the products are now, so that the drag continues on the new plane.
    m_pView->operationData()->endOperation();
    beginOperationOnSelection();
    // The entries hold planes parallel to the old main plane, and the last point is in old
    // coordinates. Both must go, or the next step would mix two coordinate systems; the caller
    // makes a new entry straight away.
    m_pointers.clear();
    m_lastValid = false;
    m_state = ES_Moving;
    return true;
}

// Gives a pointer its drag plane and takes its position as the base of the next step. An entry
// that exists keeps its plane, so the grip does not change during the drag.
bool CInputHandlerView3DMovingSelection::makePointerEntry(uint64_t pointerId, const CXPoint& position) {
    Ogre::Camera* view = camera();
    CProject* owner = project();
    if (!view || !owner)
        return false;
    if (!m_pointers.count(pointerId)) {
        PointerData entry;
        entry.plane = m_mainPlane;
        // Positions count y upwards while the viewport counts it downwards, so y = 0.25 becomes
        // 0.75.
        const Ogre::Ray ray = view->getCameraToViewportRay(position.x, 1.0f - position.y);
        PickedProductInfo picked;
        if (owner->getFirstProductPickedByRay(view, ray, picked, false) && picked.m_product &&
            m_pView->selection()->isSelectedProduct(picked.m_product.get())) {
            // A pointer on a selected product drags on a parallel plane through the point it hit,
            // so that point stays under the pointer. On the main plane itself, perspective would
            // make the product run ahead or lag behind.
            entry.plane = Ogre::Plane(m_mainPlane.normal, ray.getPoint(picked.m_distance));
            entry.onSelectedProduct = true;
        }
        m_pointers[pointerId] = entry;
    }
    m_lastValid = transformToCustomManipulationSpace(pointerId, position, m_lastPlane);
    m_lastRaw = position;
    return m_lastValid;
}

// Casts a ray through the screen point and returns the hit in u and v coordinates. It fails for a
// pointer without an entry, a position that is not finite, and a ray that misses the plane, so
// makePointerEntry must come first.
bool CInputHandlerView3DMovingSelection::transformToCustomManipulationSpace(uint64_t pointerId, const CXPoint& position,
                                                                          CXPoint& out) const {
    const auto found = m_pointers.find(pointerId);
    Ogre::Camera* view = camera();
    if (found == m_pointers.end() || !view || !std::isfinite(position.x) || !std::isfinite(position.y))
        return false;
    const Ogre::Ray ray = view->getCameraToViewportRay(position.x, 1.0f - position.y);
    const std::pair<bool, Ogre::Real> hit = ray.intersects(found->second.plane);
    if (!hit.first || !std::isfinite(hit.second) || hit.second < 0.0f)
        return false;
    // Near the horizon the hit runs off towards infinity, so the distance is capped. Any offset
    // along the normal, from the cap or from a parallel plane, drops out in the dot products
    // below, which is why all pointers share one coordinate system.
    const Ogre::Vector3 h = ray.getPoint(std::min(hit.second, kRayLimit)) - m_origin;
    out = CXPoint(h.dotProduct(m_u), h.dotProduct(m_v));
    if (m_axisLock != 0) {
        // Keeps just the part along the line: with a line of (0,1) the point (3,5) becomes (0,5).
        const float along = out.x * m_line.x + out.y * m_line.y;
        out = CXPoint(along * m_line.x, along * m_line.y);
    }
    return true;
}

// Turns a 2D transform in the plane into a world matrix: into plane coordinates, apply, and back.
// The distance from the plane is untouched; on a floor with u along world x, tx = 2 is a world
// shift of (2,0,0).
Ogre::Matrix4 CInputHandlerView3DMovingSelection::planeMatrix(const CXAffineTransformStruct& t) const {
    const Ogre::Matrix4 inPlane(t.a, t.c, 0, t.tx, t.b, t.d, 0, t.ty, 0, 0, 1, 0, 0, 0, 0, 1);
    return m_planeToWorld * inPlane * m_worldToPlane;
}

void CInputHandlerView3DMovingSelection::moveProduct(const CXAffineTransformStruct& move,
                                                     const CXAffineTransformStruct& translation) {
    COperationData* data = m_pView->operationData();
    if (!data)
        return;
    // The new step goes on the left, so it acts after the earlier ones, and the operated products
    // receive the whole motion since the operation began. The second total leaves out any turn.
    m_moveTransform = planeMatrix(move) * m_moveTransform;
    m_translationTransform = planeMatrix(translation) * m_translationTransform;
    data->changePlacementForOperatedProducts(m_moveTransform, m_translationTransform, MODEL_VIEW);
    if (CCommands* commands = undoableCommands())
        for (const CObjPointer<CProduct>& product : data->getOperatedProducts())
            if (product->isKindOf(ECI_Measurement) && product->getParent())
                commands->bindMeasurement(product, 0.16f, -1);
    if (UIController* controller = ui())
        controller->updateUserInterface(true, true);
}

// The first move, and the first one after an Option change, just sets up the plane and the base
// point; the products follow from the next move on.
bool CInputHandlerView3DMovingSelection::pointerMoved(const CPointerEventArgs& args) {
    if (m_state == ES_Discarding || m_state == ES_Done)
        return true;
    if (m_state == ES_Created) {
        if (!startOperation())
            return false;
        makePointerEntry(args.pointerId, args.position);
        return true;
    }
    if (m_state == ES_PlaneToReset) {
        if (!resetPlane())
            return true;
        makePointerEntry(args.pointerId, args.position);
        return true;
    }
    CXPoint current;
    const bool valid = transformToCustomManipulationSpace(args.pointerId, args.position, current);
    // A sample that misses the plane leaves the base point alone, so the next hit makes up the gap
    // in one step: from (1,1) past a miss to (4,1) moves by 3.
    if (valid && m_lastValid) {
        const CXAffineTransformStruct step(1, 0, 0, 1, current.x - m_lastPlane.x, current.y - m_lastPlane.y);
        moveProduct(step, step);
    }
    if (valid) {
        m_lastPlane = current;
        m_lastValid = true;
        m_lastRaw = args.position;
    }
    return true;
}

bool CInputHandlerView3DMovingSelection::pointerReleased(const CPointerEventArgs&) {
    if (m_state == ES_Done)
        return false;
    endOperation();
    return true;
}

void CInputHandlerView3DMovingSelection::pointerCanceled(const CPointerEventArgs&) { discardEditing(); }

// Marks the plane for a reset when Option is pressed, released or held during another key change;
// the work waits for the next pointer move. Further key changes are refused until then, but
// resetPlane reads the keys itself.
bool CInputHandlerView3DMovingSelection::keyModifiers(const CKeyEventArgs& args) {
    if (m_state != ES_Moving)
        return false;
    const bool option = (args.modifiers & EKM_Option) != 0;
    if (option || m_option)
        m_state = ES_PlaneToReset;
    m_option = option;
    return true;
}

// Takes in a selection that changed in size during the drag. The old operation ends where the
// products are, and the new one starts with totals at identity, so that earlier motion is not
// applied again. The plane and the undo group stay the same.
bool CInputHandlerView3DMovingSelection::secondaryTapped(const CTappingEventArgs&) {
    CSelection* selection = m_pView ? m_pView->selection() : nullptr;
    if ((m_state != ES_Moving && m_state != ES_PlaneToReset) || !selection ||
        selection->selectionCount() == m_selectionCount)
        return false;
    m_pView->operationData()->endOperation();
    m_moveTransform = Ogre::Matrix4::IDENTITY;
    m_translationTransform = Ogre::Matrix4::IDENTITY;
    beginOperationOnSelection();
    m_selectionCount = selection->selectionCount();
    return true;
}

bool CInputHandlerView3DMovingSelection::manipulationStarted(const CManipulationEventArgs&) {
    if (m_state != ES_Created)
        return m_state != ES_Done;
    return startOperation();
}

bool CInputHandlerView3DMovingSelection::manipulationDelta(const CManipulationEventArgs& args) {
    // A gesture drops a pending plane change and goes on with the current plane.
    if (m_state == ES_PlaneToReset)
        m_state = ES_Moving;
    if (m_state != ES_Moving)
        return false;
    const CXAffineTransformStruct shift(1, 0, 0, 1, args.delta.translation.width, args.delta.translation.height);
    // On a tilted or upright plane a turn about the normal would tip the products over, so they
    // are only shifted.
    if (m_verticalPlane) {
        moveProduct(shift, shift);
        return true;
    }
    // The products turn about the fingers' centre.
    const float c = std::cos(args.delta.rotation), s = std::sin(args.delta.rotation);
    const CXPoint& centre = args.position;
    // The offset that carries the centre to itself plus the translation. A quarter turn about
    // (2,0) with no translation gives tx = 2 and ty = -2: (2,0) stays in place and (3,0) goes to
    // (2,1).
    const float tx = centre.x + args.delta.translation.width - (c * centre.x - s * centre.y);
    const float ty = centre.y + args.delta.translation.height - (s * centre.x + c * centre.y);
    moveProduct(CXAffineTransformStruct(c, s, -s, c, tx, ty), shift);
    return true;
}

bool CInputHandlerView3DMovingSelection::manipulationCompleted(const CManipulationEventArgs&) {
    if (m_state == ES_Done)
        return false;
    endOperation();
    return true;
}

bool CInputHandlerView3DMovingSelection::pointerPressedWhileManipulation(PointerDescription& pointer) {
    if (m_state != ES_Moving && m_state != ES_PlaneToReset)
        return false;
    // The entry has to exist before the two conversions below, which look up the pointer's plane
    // by its id.
    makePointerEntry(pointer.pointerId, pointer.current.position);
    pointer.check.customPositionValid =
        transformToCustomManipulationSpace(pointer.pointerId, pointer.check.position, pointer.check.customPosition);
    pointer.current.customPositionValid =
        transformToCustomManipulationSpace(pointer.pointerId, pointer.current.position, pointer.current.customPosition);
    adjustCalculationBehaviour();
    return true;
}

bool CInputHandlerView3DMovingSelection::pointerReleasedWhileManipulation(PointerDescription& pointer) {
    m_pointers.erase(pointer.pointerId);
    adjustCalculationBehaviour();
    return true;
}

// Shares the gesture out among the pointers. With one finger on a selected product and one beside
// it, the first gives translation and rotation and the second rotation only, so the product stays
// under the first. With none on a selected product, all of them just translate.
void CInputHandlerView3DMovingSelection::adjustCalculationBehaviour() {
    if (!m_pView)
        return;
    CManipulationRecognizer& recognizer = m_pView->getRecognizer();
    bool anyOnSelected = false;
    for (const auto& [id, entry] : m_pointers)
        anyOnSelected = anyOnSelected || entry.onSelectedProduct;
    for (const auto& [id, entry] : m_pointers) {
        // The bits are cleared first, because a pointer's role can change when another one comes
        // or goes.
        recognizer.modifyCalculationBehaviour(id, 0xffff, false);
        uint16_t bits = PointerDescription::CB_Translation;
        if (anyOnSelected)
            bits = entry.onSelectedProduct ? (PointerDescription::CB_Translation | PointerDescription::CB_Rotation)
                                           : PointerDescription::CB_Rotation;
        recognizer.modifyCalculationBehaviour(id, bits, true);
    }
}

void CInputHandlerView3DMovingSelection::discardEditing() {
    if (m_state == ES_Done)
        return;
    // Nothing has been opened yet, so there is nothing to take back.
    if (m_state == ES_Created) {
        m_state = ES_Done;
        return;
    }
    // This state is what tells endOperation not to keep the undo group.
    m_state = ES_Discarding;
    endOperation();
}

bool CInputHandlerView3DMovingSelection::commitEditing() {
    if (m_state == ES_Created)
        m_state = ES_Done;
    if (m_state != ES_Done)
        endOperation();
    return true;
}

// The common end of kept and dropped drags, reversing what startOperation set up. A second call
// does nothing, so a release followed by the destructor ends the drag once.
void CInputHandlerView3DMovingSelection::endOperation() {
    if (m_state == ES_Done)
        return;
    // Read before the state is overwritten below. A drag that waits for a new plane is kept as
    // well, since its motion so far is valid.
    const bool keep = m_state == ES_Moving || m_state == ES_PlaneToReset;
    CProject* owner = project();
    if (m_pView)
        m_pView->setWalking(false, false);
    if (owner && m_meshModeSwitched && owner->getMeshGenerationMode() == 1) {
        CMeshModeSetterVisitor precise(CBuildingElement::EMGM_Solid);
        owner->visitAll(&precise, CVisitor::kBeforeChildren, -1);
    }
    if (owner) {
        CInitMaterialContourSubsetsSetter subsets(false);
        owner->visitAll(&subsets, CVisitor::kBeforeChildren, -1);
    }
    if (COperationData* data = m_pView ? m_pView->operationData() : nullptr)
        data->endOperation();
    if (UIController* controller = ui())
        controller->updateUserInterface(true, true);
    if (m_groupOpen) {
        if (CCommands* commands = undoableCommands()) {
            commands->setActionName("Move");
            // Closed after the operation data has ended, and only if startOperation opened it, so
            // that begin and end stay paired; every restart during the drag thus falls into one
            // "Move" step.
            commands->endUndoGrouping(keep);
        }
        m_groupOpen = false;
    }
    m_state = ES_Done;
}

} // namespace zelkcore
