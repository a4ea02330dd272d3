/*
 * Drags a wall panel or an opening through the 3D view together with the rest of the selection.
 * Pointer moves and manipulations both become steps in the plane of the face the panel lies on,
 * and movePanel() either slides the panel by that step or snaps it onto another wall or roof face,
 * which then becomes the plane. startOperation() opens an undo group and records the placements,
 * and endOperation() closes it; in between, host links change through the plain commands, without
 * undo. A handler runs one operation and is then done.
 */
#include "Core/View3D/CInputHandlerView3DMovingPanelSelection.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/PointerDescription.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CAllPanelHostsFinderVisitor.h"
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Geometry/CBodyIntersectionVisitor.h"
#include "Core/Geometry/CMeshModeSetterVisitor.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoofFace.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <OgreCamera.h>
#include <OgreRay.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The cosine of 45 degrees: a normal with a larger vertical part belongs to a plane that lies
// rather than stands.
constexpr float kSteep = 0.7071067811865476f;

// Key 50 of the plain commands: the location and orientation, the scale left as it is.
bool placePanel(CCommands& commands, CPanel* panel, const Ogre::Vector3& location, const Ogre::Quaternion& turn) {
    const float record[10] = {location.x, location.y, location.z, turn.w, turn.x, turn.y, turn.z, 0.0f, 0.0f, 0.0f};
    return commands.setDataForKey(panel, kKeyPlacement, record, sizeof(record));
}

} // namespace

CInputHandlerView3DMovingPanelSelection::CInputHandlerView3DMovingPanelSelection(CView3DResourcer* view,
                                                                                 const CObjPointer<CProduct>& product)
    : CInputHandlerView3DBase(view) {
    // The static_cast rests on this class check. With any other product m_panel stays null, and
    // startOperation() then ends the handler at once.
    if (product && (product->getClassId() == ECI_WallPanel || product->getClassId() == ECI_Opening))
        m_panel = CObjPointer<CPanel>(static_cast<CPanel*>(product.get()));
}

CInputHandlerView3DMovingPanelSelection::~CInputHandlerView3DMovingPanelSelection() {
    // Dropped in the middle of a move, the handler still closes its undo group and gives back the
    // hosts of the start.
    if (m_state == ES_Moving)
        discardEditing();
}

// Builds the frame u, v, n from the plane's unit normal, with the plane's point nearest the world
// origin as its origin. For a face at y = 3 with normal (0, -1, 0), d is 3, the origin is (0, 3,
// 0), v is up and u is +X, to the right for a viewer in front. Call it after each change of
// m_hostPlane, or steps are still measured in the old plane.
void CInputHandlerView3DMovingPanelSelection::determineMainPlaneData() {
    const Ogre::Vector3 n = m_hostPlane.normal;
    m_origin = -n * m_hostPlane.d;
    const Ogre::Vector3 up = std::fabs(n.dotProduct(Ogre::Vector3::UNIT_Z)) < kSteep ? Ogre::Vector3::UNIT_Z
                                                                                  : Ogre::Vector3::UNIT_Y;
    // An up axis nearly parallel to n would leave almost nothing to normalise; taking Y for lying
    // planes keeps the remainder long.
    m_v = (up - n * n.dotProduct(up)).normalisedCopy();
    m_u = m_v.crossProduct(n);
    m_planeToWorld = Ogre::Matrix4(m_u.x, m_v.x, n.x, m_origin.x, m_u.y, m_v.y, n.y, m_origin.y, m_u.z, m_v.z, n.z,
                                   m_origin.z, 0, 0, 0, 1);
    m_worldToPlane = m_planeToWorld.inverse();
}

bool CInputHandlerView3DMovingPanelSelection::startOperation() {
    UIController* controller = ui();
    Ogre::Camera* view = camera();
    CCommands* commands = undoableCommands();
    COperationData* data = m_pView ? m_pView->operationData() : nullptr;
    // A missing part or a read-only controller sets ES_Done, so the operation is not tried again
    // on the next move.
    if (!m_panel || !controller || controller->isReadOnly() || !view || !commands || !data || !m_pView->selection()) {
        m_state = ES_Done;
        return false;
    }
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(m_panel.get(), nullptr);
    // Normals go through the inverse transpose, which keeps them square to the face even if the
    // transform scales the axes unequally.
    const auto worldPlane = [&toWorld](const Ogre::Vector3& normal, const Ogre::Vector3& point) {
        const Ogre::Vector3 n = (toWorld.linear().inverse().transpose() * normal).normalisedCopy();
        return Ogre::Plane(n, toWorld * point);
    };
    const float width = m_panel->getWidth();
    if (m_panel->getClassId() == ECI_WallPanel) {
        m_hostPlane = worldPlane(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::ZERO);
        // The middle of the panel's width, in panel coordinates; movePanel() aims its ray at this
        // point.
        m_reference = Ogre::Vector3(0.5f * width, 0.0f, 0.0f);
        m_cameraBehind = m_hostPlane.getSide(view->getDerivedPosition()) != Ogre::Plane::POSITIVE_SIDE;
    } else {
        const float half = 0.5f * m_panel->getThickness();
        const Ogre::Plane middle = worldPlane(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::ZERO);
        // The side is judged from the middle plane, and a camera exactly on it counts as behind.
        // An opening 1 wide and 0.3 thick seen from the front gets the reference (0.5, -0.15, 0).
        m_cameraBehind = middle.getSide(view->getDerivedPosition()) != Ogre::Plane::POSITIVE_SIDE;
        // The face towards the camera.
        if (!m_cameraBehind) {
            m_hostPlane = worldPlane(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3(0, -half, 0));
            m_reference = Ogre::Vector3(0.5f * width, -half, 0.0f);
        } else {
            m_hostPlane = worldPlane(Ogre::Vector3::UNIT_Y, Ogre::Vector3(0, half, 0));
            m_reference = Ogre::Vector3(0.5f * width, half, 0.0f);
        }
    }
    determineMainPlaneData();
    commands->beginUndoGrouping();
    m_groupOpen = true;
    std::vector<CObjPointer<CProduct>> selected;
    m_pView->selection()->getSortedSelectedProducts(selected);
    // The panel keeps its hosts as the operation begins: while it moves the links follow it
    // without undo, and the end puts back these, from which the undo group starts.
    m_startHosts = m_panel->getPanelHosts();
    data->beginOperation(selected, EOper_Move3D, EOB_KeepPanelHosts, false, CObjPointer<CSpatialStructure>());
    // Recorded before the first step, because movePanel() then moves the products with direct
    // calls and plain commands. The thickness is included since snapping an opening changes it.
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts()) {
        commands->createUndoForProductPlacement(product.get(), false);
        commands->createUndoForChangeProductParent(product.get());
    }
    commands->createUndoForProductThickness(m_panel.get());
    // The first step unlinks whatever is listed here, so the list starts with the hosts the panel
    // already has.
    m_linkedHosts = m_startHosts;
    m_invalidationCollection.clear();
    if (CProject* owner = project(); owner && owner->getMeshGenerationMode() == 1) {
        // Elements go to fast meshes for the drag, and endOperation() switches them to solid. The
        // collection is filled after the switch because it takes only elements already in fast
        // mode.
        CMeshModeSetterVisitor fast(CBuildingElement::EMGM_Fast);
        owner->visitAll(&fast, CVisitor::kBeforeChildren, -1);
        addProductsToInvalidationCollection();
    }
    m_pView->setWalking(true, true);
    m_state = ES_Moving;
    return true;
}

// Gathers the walls and slabs that depend on the panel's body. It runs at the start and after each
// step, so elements the panel merely passed are collected too and have their models invalidated at
// the end.
void CInputHandlerView3DMovingPanelSelection::addProductsToInvalidationCollection() {
    CProject* owner = project();
    if (!owner || owner->getMeshGenerationMode() != 1 || !m_panel)
        return;
    const CBodyIntersectionVisitor bodies(m_panel.get(), -1);
    for (const auto& dependent : bodies.getDependentProducts()) {
        auto* element = dynamic_cast<CBuildingElement*>(dependent.product.get());
        if (!element || element->getMeshGenerationMode() != CBuildingElement::EMGM_Fast)
            continue;
        if (element->isKindOf(ECI_Wall) || element->getClassId() == ECI_BuildingSlab || element->isKindOf(ECI_RoomSlab))
            m_invalidationCollection.emplace(element, CObjPointer<CProduct>(element));
    }
}

void CInputHandlerView3DMovingPanelSelection::restoreStartHosts() {
    CCommands* commands = plainCommands();
    if (commands && m_panel)
        for (const CObjPointer<CProduct>& host : m_startHosts)
            if (host && host->asPanelHost() && !host->asPanelHost()->isPanelLinked(m_panel.get()))
                commands->setValueForKey(host.get(), m_panel.get(), kKeyPanelLinked, 1);
}

// Works from m_linkedHosts, not from the panel's own list, and empties it: copy the list first if
// it is needed afterwards.
void CInputHandlerView3DMovingPanelSelection::unlinkCurrentHosts() {
    CCommands* commands = plainCommands();
    if (commands && m_panel)
        for (const CObjPointer<CProduct>& host : m_linkedHosts)
            if (host)
                commands->setValueForKey(host.get(), m_panel.get(), kKeyPanelLinked, 0);
    m_linkedHosts.clear();
}

// Gives the point of the host plane under a view position, in u and v. It fails for a position
// that is not finite, and for a plane that the ray runs along or has behind it.
bool CInputHandlerView3DMovingPanelSelection::transformToCustomManipulationSpace(uint64_t, const CXPoint& position,
                                                                                CXPoint& out) const {
    Ogre::Camera* view = camera();
    if (!view || !std::isfinite(position.x) || !std::isfinite(position.y))
        return false;
    const Ogre::Ray ray = view->getCameraToViewportRay(position.x, 1.0f - position.y);
    const std::pair<bool, Ogre::Real> hit = ray.intersects(m_hostPlane);
    if (!hit.first || !std::isfinite(hit.second) || hit.second < 0.0f)
        return false;
    // A ray almost along the plane can meet it extremely far off, so the distance is capped. The
    // capped point lies off the plane, but the products with u and v drop its part along the
    // normal.
    const Ogre::Vector3 h = ray.getPoint(std::min(hit.second, kRayLimit)) - m_origin;
    out = CXPoint(h.dotProduct(m_u), h.dotProduct(m_v));
    return true;
}

// Takes a step in plane coordinates and returns true when the panel snapped to a new face, which
// tells the caller that plane points taken before are out of date. False covers a plain slide as
// well as a step that was not made.
bool CInputHandlerView3DMovingPanelSelection::movePanel(const CXPoint& translation) {
    CCommands* commands = plainCommands();
    CProject* owner = project();
    Ogre::Camera* view = camera();
    COperationData* data = m_pView ? m_pView->operationData() : nullptr;
    if (!m_panel || !commands || !owner || !view || !data)
        return false;
    // The matrix also adds the origin, so it is taken off again to leave the bare step u * x + v *
    // y.
    const Ogre::Vector3 delta = m_planeToWorld * Ogre::Vector3(translation.x, translation.y, 0.0f) - m_origin;
    if (delta.squaredLength() < 1e-12f)
        return false;
    const std::vector<CObjPointer<CProduct>> previousHosts = m_linkedHosts;
    unlinkCurrentHosts();
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(m_panel.get(), nullptr);
    // The ray aims at where the reference point would go, not at the pointer, so it does not
    // matter where the panel is gripped.
    const Ogre::Vector3 target = toWorld * m_reference + delta;
    const Ogre::Vector3 eye = view->getDerivedPosition();
    bool snapped = false;
    if ((target - eye).squaredLength() > 1e-12f) {
        const Ogre::Ray ray(eye, (target - eye).normalisedCopy());
        float distance = 50.0f;
        int face = -1;
        Ogre::Vector3 point, normal;
        CProduct* host = owner->getFirstPanelHostPickedByRay(view, ray, distance, face, point, &normal);
        // An opening cuts the walls it lies in, so the ray through it passes the hole it made in
        // a wall it has begun to enter: those walls are met by the planes of their sides.
        if (!host || host->getClassId() != ECI_Wall || (face != 0 && face != 1))
            for (const CObjPointer<CProduct>& previous : previousHosts) {
                if (!previous || previous->getClassId() != ECI_Wall)
                    continue;
                const float w = static_cast<const CWall*>(previous.get())->getThickness();
                const Ogre::Matrix4 wallToWorld = CProduct::get3DTransform(previous.get(), nullptr);
                // Side 0 faces +Y and side 1 faces -Y, like the wall faces 0 and 1 below; for a
                // wall 0.3 thick they lie at y = 0.15 and y = -0.15. Sides facing away from the
                // ray are passed over, and distance shrinks with each hit, so the nearest side
                // wins.
                for (int side = 0; side < 2; ++side) {
                    const Ogre::Vector3 n = (wallToWorld.linear().inverse().transpose() *
                                             (side == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y))
                                                .normalisedCopy();
                    const Ogre::Plane plane(n, wallToWorld * Ogre::Vector3(0, side == 0 ? 0.5f * w : -0.5f * w, 0));
                    const std::pair<bool, Ogre::Real> meets = ray.intersects(plane);
                    if (n.dotProduct(ray.getDirection()) >= 0.0f || !meets.first || meets.second >= distance)
                        continue;
                    host = previous.get();
                    face = side;
                    normal = n;
                    distance = meets.second;
                }
            }
        const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
        // The face the pointer is over, in world space, and the thickness an opening takes on it.
        bool onFace = false;
        Ogre::Vector3 n = Ogre::Vector3::ZERO;
        Ogre::Plane facePlane;
        float w = 0.0f;
        if (panelHost && normal.squaredLength() > 0 && host->getClassId() == ECI_Wall && (face == 0 || face == 1)) {
            const auto* wall = static_cast<const CWall*>(host);
            w = wall->getThickness();
            const Ogre::Matrix4 wallToWorld = CProduct::get3DTransform(host, nullptr);
            n = (wallToWorld.linear().inverse().transpose() *
                 (face == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y))
                    .normalisedCopy();
            facePlane = Ogre::Plane(n, wallToWorld * Ogre::Vector3(0, face == 0 ? 0.5f * w : -0.5f * w, 0));
            onFace = true;
        } else if (panelHost && normal.squaredLength() > 0 && host->getClassId() == ECI_RoofSide && face >= 0) {
            // A roof side's parts run five to a segment; the first of each is the outer surface.
            const auto* roofSide = static_cast<const CRoofSide*>(host);
            // Face 12 is part 2 of segment 2.
            const unsigned segment = unsigned(face / 5);
            if (const CRoofFace* roofFace = roofSide->getFace(face % 5, segment)) {
                const Ogre::Matrix4 faceToWorld = CProduct::get3DTransform(host, nullptr) * roofFace->transform;
                n = (faceToWorld.linear().inverse().transpose() *
                     (face % 5 == 0 ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z))
                        .normalisedCopy();
                facePlane = Ogre::Plane(n, faceToWorld * Ogre::Vector3::ZERO);
                const CRoofSide::Attributes& segments = roofSide->getAttributes();
                w = segment < segments.size() ? segments[segment].thickness : 0.15f;
                // A degenerate face transform has no usable inverse and can give a normal that is
                // not finite.
                onFace = std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z);
            }
        }
        if (onFace) {
            const std::pair<bool, Ogre::Real> meets = ray.intersects(facePlane);
            // Snapping needs three things: the normal worked out here agrees with the picked one
            // to within about 0.8 degrees, the face is not in the plane the panel already lies on,
            // where sliding is enough, and the ray meets it.
            if (std::fabs(1.0f - n.dotProduct(normal.normalisedCopy())) <= 1e-4f &&
                !CBasePlaneIntersectionHelper::arePlanesEqual(facePlane, m_hostPlane) && meets.first) {
                CPanelHost::Panel3DSnapInfo info;
                info.parent = CObjPointer<CSpatialStructure>(m_panel->getParent());
                // World to parent: the snap's hit point and normal are given in the space of the
                // panel's parent.
                const Ogre::Matrix4 toParent = CProduct::get3DTransform(nullptr, m_panel->getParent());
                info.hitPoint = toParent * ray.getPoint(distance);
                info.hitNormal = (toParent.linear() * n).normalisedCopy();
                info.cameraSide = m_cameraBehind;
                if (panelHost->snapPanelIntoPanelHostIn3D(m_panel, info)) {
                    placePanel(*commands, m_panel.get(), info.position, info.orientation);
                    if (m_panel->getClassId() == ECI_Opening) {
                        // An opening takes the thickness of the host it snaps into, and the
                        // reference must follow: in a wall 0.3 thick it moves to y = -0.15, or to
                        // 0.15 with the camera behind.
                        m_panel->setThickness(w);
                        const float half = 0.5f * m_panel->getThickness();
                        m_reference = Ogre::Vector3(0.5f * m_panel->getWidth(), m_cameraBehind ? half : -half, 0.0f);
                    }
                    // New plane first, then its frame, then the recognizer's pointers, whose
                    // custom positions were measured in the old frame and would make the next
                    // delta jump.
                    m_hostPlane = facePlane;
                    determineMainPlaneData();
                    m_pView->getRecognizer().recalculateCustomManipulationPointers();
                    snapped = true;
                }
            }
        }
    }
    const Ogre::Matrix4 toParent = CProduct::get3DTransform(nullptr, m_panel->getParent());
    // A step is a direction, so the linear part alone is used; the full matrix would add the
    // parent's offset to it.
    if (!snapped)
        m_panel->moveBy(toParent.linear() * delta);
    CAllPanelHostsFinderVisitor finder(CObjPointer<CProduct>(m_panel.get()));
    // A host is listed only if the link succeeded, so the next unlinkCurrentHosts() takes off just
    // what was set here.
    for (const CObjPointer<CProduct>& host : finder.getFoundHosts())
        if (commands->setValueForKey(host.get(), m_panel.get(), kKeyPanelLinked, 1))
            m_linkedHosts.push_back(host);
    addProductsToInvalidationCollection();
    // The other products follow: after a snap by a placement worked out from the operation data,
    // otherwise by the same world step, turned into the space of each one's parent.
    for (const CObjPointer<CProduct>& product : data->getOperatedProducts()) {
        if (!product || product.get() == m_panel.get())
            continue;
        CPlacement placement;
        if (snapped && data->calculatePlacementForDependentProduct(product, placement))
            commands->changePlacement(product.get(), placement, false);
        else if (!snapped)
            product->moveBy(CProduct::get3DTransform(nullptr, product->getParent()).linear() * delta);
    }
    if (UIController* controller = ui())
        controller->updateUserInterface(true, true);
    return snapped;
}

bool CInputHandlerView3DMovingPanelSelection::pointerMoved(const CPointerEventArgs& args) {
    if (m_state == ES_Done || m_state == ES_Discarding)
        return true;
    // The first move starts the operation and notes where the pointer is, without moving the
    // panel.
    if (m_state == ES_Created) {
        if (!startOperation())
            return false;
        m_lastValid = transformToCustomManipulationSpace(args.pointerId, args.position, m_lastPlane);
        return true;
    }
    CXPoint current;
    bool valid = transformToCustomManipulationSpace(args.pointerId, args.position, current);
    // After a snap the same pointer position is measured again in the new plane, so the next
    // difference does not mix two frames. If either point is invalid the step is skipped, and the
    // first valid one after a gap just sets a new base.
    if (valid && m_lastValid && movePanel(CXPoint(current.x - m_lastPlane.x, current.y - m_lastPlane.y)))
        valid = transformToCustomManipulationSpace(args.pointerId, args.position, current);
    m_lastPlane = current;
    m_lastValid = valid;
    return true;
}

bool CInputHandlerView3DMovingPanelSelection::pointerReleased(const CPointerEventArgs&) {
    if (m_state == ES_Done)
        return false;
    endOperation();
    return true;
}

void CInputHandlerView3DMovingPanelSelection::pointerCanceled(const CPointerEventArgs&) { discardEditing(); }

bool CInputHandlerView3DMovingPanelSelection::manipulationStarted(const CManipulationEventArgs&) {
    if (m_state != ES_Created)
        return m_state != ES_Done;
    return startOperation();
}

bool CInputHandlerView3DMovingPanelSelection::manipulationDelta(const CManipulationEventArgs& args) {
    if (m_state != ES_Moving)
        return false;
    // No transform is needed: the recognizer's pointers carry plane coordinates as custom
    // positions, filled in by pointerPressedWhileManipulation().
    movePanel(CXPoint(args.delta.translation.width, args.delta.translation.height));
    return true;
}

bool CInputHandlerView3DMovingPanelSelection::manipulationCompleted(const CManipulationEventArgs&) {
    if (m_state == ES_Done)
        return false;
    endOperation();
    return true;
}

bool CInputHandlerView3DMovingPanelSelection::pointerPressedWhileManipulation(PointerDescription& pointer) {
    pointer.check.customPositionValid =
        transformToCustomManipulationSpace(pointer.pointerId, pointer.check.position, pointer.check.customPosition);
    pointer.current.customPositionValid =
        transformToCustomManipulationSpace(pointer.pointerId, pointer.current.position, pointer.current.customPosition);
    return true;
}

bool CInputHandlerView3DMovingPanelSelection::pointerReleasedWhileManipulation(PointerDescription& pointer) {
    pointer.check.customPositionValid = false;
    pointer.current.customPositionValid = false;
    return true;
}

void CInputHandlerView3DMovingPanelSelection::discardEditing() {
    if (m_state == ES_Created) {
        m_state = ES_Done;
        return;
    }
    if (m_state != ES_Moving)
        return;
    // This state makes endOperation() end the undo group with keep false, and pointerMoved()
    // ignores moves that arrive meanwhile.
    m_state = ES_Discarding;
    endOperation();
}

bool CInputHandlerView3DMovingPanelSelection::commitEditing() {
    if (m_state == ES_Created)
        m_state = ES_Done;
    if (m_state == ES_Moving)
        endOperation();
    return true;
}

void CInputHandlerView3DMovingPanelSelection::endOperation() {
    if (m_state == ES_Done)
        return;
    const bool keep = m_state == ES_Moving;
    if (m_pView)
        m_pView->setWalking(false, false);
    if (CProject* owner = project(); owner && owner->getMeshGenerationMode() == 1) {
        CMeshModeSetterVisitor precise(CBuildingElement::EMGM_Solid);
        owner->visitAll(&precise, CVisitor::kBeforeChildren, -1);
        // Invalidated after the switch to solid, so that the models are not rebuilt in fast mode.
        for (const auto& [key, product] : m_invalidationCollection)
            if (product)
                product->invalidateModel();
    }
    m_invalidationCollection.clear();
    // The links made without undo go and the links of the start come back, so that the undo
    // group holds the whole change of hosts: a kept move leaves the start hosts the panel no
    // longer lies in and joins the hosts it lies in now through the undoable commands.
    const std::vector<CObjPointer<CProduct>> finalHosts = m_linkedHosts;
    unlinkCurrentHosts();
    restoreStartHosts();
    CCommands* commands = undoableCommands();
    COperationData* data = m_pView ? m_pView->operationData() : nullptr;
    if (keep && commands && m_panel) {
        // With start hosts A and B and final hosts B and C, A is unlinked and C linked with undo,
        // while B is left as restored.
        const auto listed = [](const std::vector<CObjPointer<CProduct>>& hosts, const CObjPointer<CProduct>& host) {
            return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
        };
        for (const CObjPointer<CProduct>& host : m_startHosts)
            if (host && !listed(finalHosts, host))
                commands->setValueForKey(host.get(), m_panel.get(), kKeyPanelLinked, 0);
        // Comes before the loop below, which gives the other products the panel's parent and so
        // needs the final one.
        commands->insertPanelIntoAppropriateBuildingStorey(m_panel);
        for (const CObjPointer<CProduct>& host : finalHosts)
            if (host && !listed(m_startHosts, host))
                commands->setValueForKey(host.get(), m_panel.get(), kKeyPanelLinked, 1);
    }
    if (keep && commands && m_panel && data)
        for (const CObjPointer<CProduct>& product : data->getOperatedProducts())
            if (product && product.get() != m_panel.get() && m_panel->getParent() &&
                product->getParent() != m_panel->getParent())
                commands->changeProductParent(product.get(), CObjPointer<CSpatialStructure>(m_panel->getParent()),
                                              true);
    if (data)
        data->endOperation();
    if (UIController* controller = ui())
        controller->updateUserInterface(true, true);
    // Closed after the host and parent changes above, so that they fall within the group.
    // m_groupOpen covers a handler that ends without having started, where there is no group to
    // close.
    if (m_groupOpen && commands) {
        commands->setActionName("Move");
        commands->endUndoGrouping(keep);
        m_groupOpen = false;
    }
    m_startHosts.clear();
    m_state = ES_Done;
}

} // namespace zelkcore
