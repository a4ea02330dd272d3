/*
 * Builds the ordered list of outlines and self-drawn products for an elevation, farthest behind
 * the drawing plane first where entries are sorted by distance. The constructor does the whole
 * job: it copies the view state, walks the sub-scene or the current building so that the visit
 * methods fill the working lists, then merges those lists into m_result. A passive run gathers the
 * surroundings and the outlines of the inspected host. An active run gathers in-plane panels,
 * products in the visible slice and annotations. The visit methods rely on the view state and the
 * base plane, so both must be set before the walk starts.
 */
#include "Core/Elevation/CElevationDrawingContoursFinderVisitor.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoomObject.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWall3DModeller.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace zelkcore {

namespace {

constexpr CVisitor::Behaviour kBuildingWalk = CVisitor::Behaviour(58);
constexpr float kQuarterTurn = 1.5707964f;

Ogre::Matrix4 translation(const Ogre::Vector3& v) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.setTrans(v);
    return m;
}

// Ogre matrices act on column vectors, so a positive angle turns +X towards +Y: a quarter turn
// takes (1, 0, 0) to (0, 1, 0).
Ogre::Matrix4 rotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Ogre::Matrix4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// A quarter turn takes +Y to +Z and +Z to -Y. Face frames use it to stand a flat outline upright:
// its y becomes height, and the frame's -Z ends up horizontal.
Ogre::Matrix4 rotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Ogre::Matrix4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

// Any NaN or infinity in the rectangle fails the test, so a bad transform cannot put an unbounded
// outline in the lists.
bool isFiniteRect(const CXRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// An outline worth drawing: at least three points and finite bounds.
bool isDrawable(const std::shared_ptr<CXBezierPath>& path) {
    // A close command counts as an element too, so three elements do not prove three points; the
    // collected points are counted separately below.
    if (!path || path->getElementCount() < 3)
        return false;
    std::vector<CXPoint> points;
    path->collectPoints(points);
    return points.size() >= 3 && isFiniteRect(path->getBounds());
}

} // namespace

// Distances are signed along the plane normal, which points to the viewer's side, so ascending
// order is back to front: -3, -1, 0.5 stay in that order. The comparison must stay strict, because
// list sorting needs equal items to compare false both ways.
bool CElevationDrawingContoursFinderVisitor::compareDistance(const ElevationDrawingStruct& left,
                                                             const ElevationDrawingStruct& right) {
    return left.distance < right.distance;
}

// The base is built before the body can test the controller, which is why each base argument
// carries its own null check. Virtual calls made during the walk reach the visit overrides of this
// class, not those of a class derived from it.
CElevationDrawingContoursFinderVisitor::CElevationDrawingContoursFinderVisitor(CView2DPanelHostResourcer* controller,
                                                                               LayerMode mode)
    : CBasePlaneIntersectionHelper(controller ? controller->getCurrentPanelHost() : nullptr,
                                   controller ? controller->getDrawSpaceMatrix() : Ogre::Matrix4::IDENTITY,
                                   controller ? controller->getCurrentSide() : -1, 0.01f),
      m_controller(controller), m_mode(mode) {
    // Without a valid plane no distance or visibility can be worked out, so the result list stays
    // empty.
    if (!controller || !m_isValid)
        return;
    const CViewContext* context = controller->getViewContext();
    if (!context)
        return;
    // These members steer the visit methods and must be filled before visitHierarchy runs below.
    m_inspected = CObjPointer<CProduct>(context->getInspectedProduct());
    m_drawMatrix = context->getDrawMatrix();
    m_side = context->getCurrentSide();
    m_roofFaceIndex = context->getCurrentRoofSideIndex();
    m_viewMode = context->getViewMode();

    // A non-empty sub-scene replaces the building: just its products are walked, and the passive
    // run yields nothing.
    const std::vector<CObjPointer<CProduct>>& subScene = controller->getSubSceneDrawingProducts();
    if (!subScene.empty()) {
        if (m_mode == LM_Passive)
            return;
        for (const CObjPointer<CProduct>& product : subScene)
            if (product)
                product->visitHierarchy(this, kBuildingWalk, -1);
        // Active panels keep their walking order and go under the slice products, which are sorted
        // back to front before they are appended.
        m_result.splice(m_result.end(), m_activePanels);
        m_slice.sort(compareDistance);
        m_result.splice(m_result.end(), m_slice);
        for (const CObjPointer<CProduct>& product : subScene)
            if (product && doesAuxProductBelongToMainProductPlane(product.get(), 7)) {
                // An annotation entry carries its product without an outline, and being appended
                // last it comes after the panels and slice products.
                ElevationDrawingStruct entry;
                entry.product = product;
                m_result.push_back(entry);
            }
        return;
    }

    // A missing inspected product leads to a null project and a null building, so the return below
    // also protects the later uses of m_inspected and project.
    CProject* project = m_inspected ? m_inspected->getProject() : nullptr;
    CBuilding* building = project ? project->getCurrentBuilding() : nullptr;
    if (!building)
        return;
    building->visitHierarchy(this, kBuildingWalk, -1);
    if (m_mode == LM_Passive) {
        // std::list::sort is stable: equal distances keep their walking order.
        m_result.sort(compareDistance);
        // The order matters here. Dormers and panels are placed relative to entries already
        // sorted, and dormers go first because a dormer's own roof face may be the host side that
        // a panel must follow.
        if (m_viewMode == 0)
            insertDormers();
        insertPanels();
        // The inspected host was skipped in the walk and is appended now, after the surroundings,
        // so it is drawn over them whatever its distance. A hidden host adds nothing.
        if (m_inspected->getClassId() == ECI_Wall && m_inspected->isVisible())
            addWallHostContours(static_cast<CWall*>(m_inspected.get()));
        else if (m_inspected->getClassId() == ECI_RoofSide && m_inspected->isVisible())
            addRoofSideHostContours(static_cast<CRoofSide*>(m_inspected.get()));
    } else {
        m_result.splice(m_result.end(), m_activePanels);
    }
    // Slice products are collected in active mode alone, so for a passive run m_slice is empty and
    // these two steps change nothing.
    m_slice.sort(compareDistance);
    m_result.splice(m_result.end(), m_slice);
    if (m_mode == LM_Active)
        if (CSite* site = project->getSite())
            for (const auto& aux : site->getAuxiliaryProducts())
                if (aux && aux->isVisible() && doesAuxProductBelongToMainProductPlane(aux.get(), 7)) {
                    ElevationDrawingStruct entry;
                    entry.product = CObjPointer<CProduct>(aux.get());
                    m_result.push_back(entry);
                }
}

// Maps a face outline to the drawing by chaining face frame, product, main product and draw space,
// then keeping the x and y rows, a projection straight along the view. With xz set, the outline's
// second coordinate runs along the frame's z instead of its y. For example, if the chain sends z
// to draw y and shifts x by 1, outline point (2, 3) lands at (3, 3). The result is null when
// nothing drawable is left, so callers must check it.
std::shared_ptr<CXBezierPath> CElevationDrawingContoursFinderVisitor::toDrawSpace(const CXBezierPath& path,
                                                                                 const CProduct* product,
                                                                                 const Ogre::Matrix4& frame,
                                                                                 bool xz) const {
    const Ogre::Matrix4 m = m_drawMatrix * toMain(product) * frame;
    const int second = xz ? 2 : 1;
    const CXAffineTransformStruct transform(m[0][0], m[1][0], m[0][second], m[1][second], m[0][3], m[1][3]);
    // The work is done on a clone, because the path passed in may be the product's own shape.
    std::shared_ptr<CXBezierPath> mapped = path.clone();
    mapped->transformUsingAffineTransform(transform);
    if (!isDrawable(mapped))
        return nullptr;
    mapped->ensureNativeGeometryValid();
    return mapped;
}

// The point is given in the face frame. The result is signed: positive on the viewer's side of the
// plane, negative behind it.
float CElevationDrawingContoursFinderVisitor::distanceOf(const CProduct* product, const Ogre::Matrix4& frame,
                                                         const Ogre::Vector3& point) const {
    return m_plane.getDistance(toMain(product) * frame * point);
}

// This is a cache of one product. The returned reference points at m_carried, which the next call
// for a different product overwrites, so use or copy it before asking about another product.
const Ogre::Matrix4& CElevationDrawingContoursFinderVisitor::toMain(const CProduct* product) const {
    // Products stay where they are while the lists are built: each is carried once.
    if (product != m_carriedProduct) {
        m_carried = CProduct::get3DTransform(product, m_mainProduct.get());
        m_carriedProduct = product;
    }
    return m_carried;
}

// The normal is given in the face frame, so frame and normal must describe the same face. A face
// seen edge-on counts as not visible.
bool CElevationDrawingContoursFinderVisitor::faceVisible(const CProduct* product, const Ogre::Matrix4& frame,
                                                         const Ogre::Vector3& normal) const {
    return product && faceHasVisibleOrientation(toMain(product) * frame, normal);
}

// ---- Walls ----

void CElevationDrawingContoursFinderVisitor::visit(CWall* wall, Flags) {
    // The inspected wall is left out because addWallHostContours adds it later with its own flags
    // and order.
    if (m_mode != LM_Passive || !wall->isVisible() || wall == m_inspected.get())
        return;
    bool inPlane = false;
    if (m_viewMode == 0) {
        // With a positive room hint on both sides the wall lies between rooms, so it has no side
        // to show in this view.
        if (wall->getRoomHint(0) > 0 && wall->getRoomHint(1) > 0)
            return;
    } else if (m_viewMode == 1) {
        // In this view mode a wall must be parallel to the plane and also cross it; a wall in the
        // next room is parallel but does not cross.
        if (!hasPlaneOrientation(toMain(wall), Ogre::Vector3::NEGATIVE_UNIT_Y) ||
            !doesProductIntersectWithPlane(wall))
            return;
        inPlane = true;
    }
    std::shared_ptr<CXBezierPath> shapes[2];
    const float t = wall->getThickness();
    if (wall->getSidesShapes(ELEVATION_VIEW, shapes[0], shapes[1]))
        for (int i = 0; i < 2; ++i) {
            // A wall with a room on one side still shows its other side, so the hint is tested
            // again for each side.
            if (!shapes[i] || (m_viewMode == 0 && wall->getRoomHint(unsigned(i)) >= 1))
                continue;
            // The side shapes are flat outlines, so the frame moves them to the wall's surface: a
            // thickness of 0.2 puts side 0 at y = 0.1 and side 1 at y = -0.1.
            const Ogre::Matrix4 frame = translation(Ogre::Vector3(0.0f, i == 0 ? t / 2 : -t / 2, 0.0f));
            const Ogre::Vector3 normal = i == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y;
            if (!faceVisible(wall, frame, normal))
                continue;
            std::shared_ptr<CXBezierPath> path = toDrawSpace(*shapes[i], wall, frame, true);
            if (!path)
                continue;
            // The bounds come from the untransformed shape, since distanceOf applies the frame
            // itself. The outline's y goes into the z slot of the point, matching the xz mapping
            // used for the path.
            const CXRect b = shapes[i]->getBounds();
            ElevationDrawingStruct entry;
            entry.product = CObjPointer<CProduct>(wall);
            entry.path = path;
            // This mark lets insertPanels find the outline as a place for the wall's openings and
            // panels.
            entry.isHostSide = 1;
            entry.distance = distanceOf(wall, frame, Ogre::Vector3(b.origin.x + b.size.width / 2, 0.0f,
                                                                   b.origin.y + b.size.height / 2));
            entry.drawingInfoIndex = i;
            entry.flags = 0x1F;
            m_result.push_back(entry);
        }
    // A wall lying in the plane shows just its sides; its end faces are left out.
    if (inPlane)
        return;
    // End faces are outlined in the x and y of their frame, unlike the sides, so the path is
    // mapped with xz off and the centre has z = 0.
    const auto addEndFace = [&](const CXBezierPath& face, const Ogre::Matrix4& frame, const Ogre::Vector3& normal,
                                int index) {
        if (!faceVisible(wall, frame, normal))
            return;
        std::shared_ptr<CXBezierPath> path = toDrawSpace(face, wall, frame, false);
        if (!path)
            return;
        const CXRect b = face.getBounds();
        ElevationDrawingStruct entry;
        entry.product = CObjPointer<CProduct>(wall);
        entry.path = path;
        entry.distance = distanceOf(wall, frame, Ogre::Vector3(b.origin.x + b.size.width / 2,
                                                               b.origin.y + b.size.height / 2, 0.0f));
        // The four faces share two drawing infos: indices 0 and 2 give 0, while 1 and 3 give 1.
        entry.drawingInfoIndex = index % 2;
        entry.flags = 0x1F;
        m_result.push_back(entry);
    };
    if (wall->getWallType() == EWT_LoftWall) {
        // A wall reaching up to the roof has its end and joint faces shaped under the roof sides:
        // the two ends face +Z of their frames, the two joints -Z.
        const CWall3DModeller* modeller = wall->getWall3DModeller();
        if (!modeller)
            return;
        using Query = bool (CWall3DModeller::*)(std::vector<CXPoint>&, Ogre::Matrix4&, float&) const;
        // Each query fills the points and the frame of one face; the flag beside it picks which
        // way that face looks.
        const std::pair<Query, bool> faces[4] = {{&CWall3DModeller::getContourPoints000, false},
                                                 {&CWall3DModeller::getContourPoints001, false},
                                                 {&CWall3DModeller::getContourPoints00, true},
                                                 {&CWall3DModeller::getContourPoints01, true}};
        for (int i = 0; i < 4; ++i) {
            std::vector<CXPoint> points;
            Ogre::Matrix4 frame;
            float offset = 0.0f;
            // A query that reports no face, or fewer than three points, is skipped without
            // stopping the others.
            if (!(modeller->*faces[i].first)(points, frame, offset) || points.size() < 3)
                continue;
            CXBezierPath face;
            face.appendBezierPathWithPoints(points.data(), int(points.size()));
            face.closePath();
            addEndFace(face, frame, faces[i].second ? Ogre::Vector3::NEGATIVE_UNIT_Z : Ogre::Vector3::UNIT_Z, i);
        }
        return;
    }
    // The faces at the wall's ends.
    const CWall::Plan& plan = wall->getPlan();
    // The order within a pair sets the way the face looks: its normal is the direction from the
    // first to the second point turned a quarter left. For a wall along +X with its left side at
    // +Y, startRightCorner to startLeftCorner runs along +Y and gives the normal -X, out of the
    // start; the end pair runs the other way and gives +X.
    const CXPoint ends[4][2] = {{plan.startRightCorner, plan.startLeftCorner},
                                {plan.endLeftCorner, plan.endRightCorner},
                                {plan.startLeftSidePoint, plan.startLeftCorner},
                                {plan.endRightSidePoint, plan.endRightCorner}};
    for (int i = 0; i < 4; ++i) {
        const CXPoint& p0 = ends[i][0];
        const CXPoint& p1 = ends[i][1];
        const float dx = p1.x - p0.x, dy = p1.y - p0.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Coincident points would leave no direction for the frame. Written as a negated test, it
        // also rejects a NaN length.
        if (!(length > 1e-5f))
            continue;
        const float height = std::max(plan.startHeight, plan.endHeight);
        // Read from right to left: stand the rectangle upright, turn it along the edge, then move
        // it to the first point. Changing the order would move or tilt the face.
        const Ogre::Matrix4 frame = translation(Ogre::Vector3(p0.x, p0.y, 0.0f)) * rotationZ(std::atan2(dy, dx)) *
                                    rotationX(kQuarterTurn);
        CXBezierPath face;
        face.appendBezierPathWithRect(CXRect(0.0f, 0.0f, length, height));
        addEndFace(face, frame, Ogre::Vector3::NEGATIVE_UNIT_Z, i);
    }
}

// Adds the inspected wall itself. Distances are not set here, so these entries must be appended
// after the list has been sorted.
void CElevationDrawingContoursFinderVisitor::addWallHostContours(CWall* wall) {
    std::shared_ptr<CXBezierPath> shapes[2];
    // The unsigned cast makes one test reject both negative sides and sides above 1; m_side
    // indexes a two-element array below.
    if (unsigned(m_side) > 1 || !wall->getSidesShapes(ELEVATION_VIEW, shapes[0], shapes[1]))
        return;
    const float t = wall->getThickness();
    std::shared_ptr<CXBezierPath> mapped[2];
    // Both sides are mapped without a visibility test, because the far side is wanted too.
    for (int i = 0; i < 2; ++i)
        if (shapes[i])
            mapped[i] = toDrawSpace(*shapes[i], wall, translation(Ogre::Vector3(0.0f, i == 0 ? t / 2 : -t / 2, 0.0f)),
                                    true);
    const int s = m_side, other = 1 - m_side;
    const auto add = [&](const std::shared_ptr<CXBezierPath>& path, uint16_t flags) {
        if (!path)
            return;
        ElevationDrawingStruct entry;
        entry.product = CObjPointer<CProduct>(wall);
        entry.path = path;
        entry.isHostSide = 1;
        entry.drawingInfoIndex = s;
        entry.flags = flags;
        m_result.push_back(entry);
    };
    // The shown side is added twice, around the opposite one, so that its second set of flags
    // applies over the far side's outline. Swapping these calls changes what covers what. A side
    // without a path is skipped.
    add(mapped[s], 0x02);
    add(mapped[other], 0x23);
    add(mapped[s], 0x05);
}

// ---- Openings and wall panels ----

void CElevationDrawingContoursFinderVisitor::visit(COpening* product, Flags) { visitPanel(product); }
void CElevationDrawingContoursFinderVisitor::visit(CWallPanel* product, Flags) { visitPanel(product); }

// Openings and wall panels share this route. The active and passive runs apply the same test and
// keep opposite answers, so a panel appears in one of the two lists, not in both.
void CElevationDrawingContoursFinderVisitor::visitPanel(CProduct* product) {
    auto* panel = dynamic_cast<CPanel*>(product);
    const EClassIdentification classId = product->getClassId();
    if (!panel || (classId != ECI_Opening && classId != ECI_WallPanel) || !product->isVisible())
        return;
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(ELEVATION_VIEW);
    if (!shape)
        return;
    // In plane means parallel to the drawing plane and crossed by it; either alone is not enough.
    bool inPlane = hasPlaneOrientation(toMain(product), Ogre::Vector3::NEGATIVE_UNIT_Y) &&
                   doesProductIntersectWithPlane(product);
    bool active;
    // A product still being placed counts as active and in plane wherever it stands, ahead of the
    // view mode test that could drop it.
    if (product->getCurrentOper() == EOper_NewProducts) {
        active = true;
        inPlane = true;
    } else if (m_viewMode == 1 && !inPlane) {
        return;
    } else if (inPlane && m_inspected && m_inspected->asPanelHost()) {
        active = true;
    } else {
        active = false;
        // Clearing inPlane sends the panel to the passive branch below, where a real distance is
        // measured, even if it does touch the plane.
        inPlane = false;
    }
    if (active != (m_mode == LM_Active))
        return;
    Ogre::Matrix4 frame = Ogre::Matrix4::IDENTITY;
    int index = -1;
    // A wall panel has one face to show, looking along its local -Y. An opening is tried at half
    // its thickness on either side, and the first side that faces the viewer wins.
    if (classId == ECI_WallPanel) {
        if (faceVisible(product, frame, Ogre::Vector3::NEGATIVE_UNIT_Y))
            index = 0;
    } else {
        const float t = panel->getThickness();
        for (int i = 0; i < 2 && index < 0; ++i) {
            const Ogre::Matrix4 f = translation(Ogre::Vector3(0.0f, i == 0 ? t / 2 : -t / 2, 0.0f));
            if (faceVisible(product, f,
                                                     i == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y)) {
                frame = f;
                index = i;
            }
        }
    }
    // No side faces the viewer, for example when the panel is seen edge-on, so there is nothing to
    // draw.
    if (index < 0)
        return;
    std::shared_ptr<CXBezierPath> path = toDrawSpace(*shape, product, frame, true);
    if (!path)
        return;
    ElevationDrawingStruct entry;
    entry.product = CObjPointer<CProduct>(product);
    entry.path = path;
    entry.drawingInfoIndex = index;
    if (inPlane) {
        // Active panels are never sorted, so a plain zero is enough; they keep their walking
        // order.
        entry.distance = 0.0f;
        entry.flags = 0x07;
        m_activePanels.push_back(entry);
    } else {
        const CXRect b = shape->getBounds();
        entry.distance =
            distanceOf(product, frame, Ogre::Vector3(b.origin.x + b.size.width / 2, 0.0f, b.origin.y + b.size.height / 2));
        entry.flags = 0x1F;
        m_panels.push_back(entry);
    }
}

// Places passive panels after the sorted outlines are in the list. A panel cannot simply be sorted
// in by distance, since its host might then be painted over it.
void CElevationDrawingContoursFinderVisitor::insertPanels() {
    if (m_panels.empty())
        return;
    // The front-most outline of each host side (product and segment), with its place in the
    // result; panels are never host sides, so inserting them leaves this index true.
    struct HostSide {
        int segment;
        // The position is stored next to the iterator because list iterators cannot be compared
        // for order.
        size_t order;
        // Inserting into a std::list leaves existing iterators valid, so this one stays usable as
        // panels are added.
        List::iterator at;
    };
    std::unordered_map<const CProduct*, std::vector<HostSide>> hostSides;
    size_t order = 0;
    for (auto it = m_result.begin(); it != m_result.end(); ++it, ++order) {
        if (it->isHostSide != 1 || !it->product)
            continue;
        std::vector<HostSide>& sides = hostSides[it->product.get()];
        const auto same = std::find_if(sides.begin(), sides.end(),
                                       [&](const HostSide& h) { return h.segment == it->segmentIndex; });
        // The list runs back to front, so a later outline of the same segment is nearer and
        // replaces the earlier one.
        if (same != sides.end()) {
            same->order = order;
            same->at = it;
        } else {
            sides.push_back({it->segmentIndex, order, it});
        }
    }
    while (!m_panels.empty()) {
        // Taking panels from the back keeps the walking order for those sharing a place. With A
        // and B on one host, B is inserted first, then A directly after the host, which gives
        // host, A, B.
        ElevationDrawingStruct entry = std::move(m_panels.back());
        m_panels.pop_back();
        const auto* panel = dynamic_cast<const CPanel*>(entry.product.get());
        bool hosted = false;
        const HostSide* place = nullptr;
        if (panel)
            for (const CObjPointer<CProduct>& host : panel->getPanelHosts()) {
                // A hidden host does not count: a panel whose hosts are all hidden is placed by
                // distance, not dropped.
                if (!host || !host->isVisible())
                    continue;
                hosted = true;
                const CPanelHost* asHost = host->asPanelHost();
                // The segment must equal the segmentIndex of the host's entry, so a panel on one
                // roof segment does not follow the outline of another.
                const int segment = asHost ? asHost->getSegmentForPanelWithElevation(panel) : -1;
                const auto sides = hostSides.find(host.get());
                if (sides != hostSides.end())
                    for (const HostSide& side : sides->second)
                        if (side.segment == segment && (!place || side.order > place->order))
                            place = &side;
            }
        if (hosted) {
            // Right after the front-most outline of one of its hosts' sides; dropped without one.
            if (place)
                m_result.insert(std::next(place->at), std::move(entry));
            continue;
        }
        // A panel without a visible host goes after the last entry with a smaller distance: among
        // -5, -2 and 1, a panel at -1 follows -2. If no entry is smaller it goes to the front; the
        // test for end() keeps std::next from stepping past it.
        auto after = m_result.end();
        for (auto it = m_result.begin(); it != m_result.end(); ++it)
            if (it->distance < entry.distance)
                after = it;
        m_result.insert(after == m_result.end() ? m_result.begin() : std::next(after), std::move(entry));
    }
}

// ---- Furniture in the visible slice ----

void CElevationDrawingContoursFinderVisitor::visit(CFurniture* furniture, Flags) {
    if (m_mode != LM_Active || !m_controller || !m_controller->canProductsInSliceBeShown(false) ||
        !furniture->getParent() || !furniture->isVisible())
        return;
    // Grouped furniture is tested by its root group, so the pieces of a group pass or fail the
    // slice test together, even if one of them lies outside the slice.
    CGroup* root = CGroup::findRootGroup(furniture);
    const CProduct* tested = root ? static_cast<const CProduct*>(root) : furniture;
    if (!doesProductIntersectWithSlice(tested, getVisibleSliceThickness()))
        return;
    const Ogre::AxisAlignedBox box = furniture->getLocalAABB(0);
    // A null or infinite box has no usable corners, so the furniture is left out.
    if (!box.isFinite())
        return;
    furniture->invalidateAutoRepresentation(true);
    // This local matrix hides the method of the same name, so the one-product cache is neither
    // read nor changed here.
    const Ogre::Matrix4 toMain = CProduct::get3DTransform(furniture, m_mainProduct.get());
    float distance = -std::numeric_limits<float>::max();
    // The largest signed distance belongs to the corner nearest the viewer, and the piece is
    // sorted by that corner.
    for (const Ogre::Vector3& corner : box.getAllCorners())
        distance = std::max(distance, m_plane.getDistance(toMain * corner));
    ElevationDrawingStruct entry;
    entry.product = CObjPointer<CProduct>(furniture);
    entry.distance = distance;
    m_slice.push_back(entry);
}

// ---- Roof sides ----

namespace {

// Face kinds whose outline can carry panels: the surfaces of slopes and gables.
bool isMainFaceKind(unsigned kind) { return kind >= 2 && kind <= 5; }

// Plain cuts and strips are never drawn; an outside view skips the inner surfaces, an inside view
// the outer ones.
bool skipsFaceKind(unsigned kind, int mode) {
    // The mode is the view mode when surrounding roof sides are visited, but the shown side when
    // the inspected roof side is added. A mode other than 0 or 1 skips just kinds 1 and 14.
    if (kind == 1 || kind == 14)
        return true;
    if (mode == 0)
        return kind == 3 || kind == 5;
    if (mode == 1)
        return kind == 2 || kind == 4;
    return false;
}

// The result is in face space and has to be carried through the face's transform before it is
// compared with the plane.
Ogre::Vector3 faceNormalOf(unsigned kind) {
    return kind == 3 || kind == 5 || kind == 10 || kind == 12 ? Ogre::Vector3::NEGATIVE_UNIT_Z : Ogre::Vector3::UNIT_Z;
}

// Each outer contour of a face with three points or more, as a closed outline in the face's plane.
std::vector<CXBezierPath> outerContoursOf(const CRoofFace& face, bool mirrored) {
    std::vector<CXBezierPath> paths;
    std::vector<CXPoint> points;
    for (int i = 0; i < face.contour.getContourCount(); ++i) {
        // Type 0 marks an outer contour; holes and degenerate contours are passed over.
        if (face.contour.getContourTypeAndPoints(i, points) != 0 || points.size() < 3)
            continue;
        // Mirroring negates x, so (3, 1) becomes (-3, 1), which also reverses the winding of the
        // contour.
        if (mirrored)
            for (CXPoint& point : points)
                point.x = -point.x;
        CXBezierPath path;
        path.appendBezierPathWithPoints(points.data(), int(points.size()));
        path.closePath();
        paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace

// Uses the nearest of the four corners of the bounds. A sloping roof face spans a range of
// distances, and its centre would rank it farther back than its nearest edge.
float CElevationDrawingContoursFinderVisitor::cornerDistance(const CProduct* product, const Ogre::Matrix4& frame,
                                                             const CXRect& bounds) const {
    float distance = -std::numeric_limits<float>::max();
    const float xs[2] = {bounds.origin.x, bounds.getMaxX()}, ys[2] = {bounds.origin.y, bounds.getMaxY()};
    for (float x : xs)
        for (float y : ys)
            distance = std::max(distance, distanceOf(product, frame, Ogre::Vector3(x, y, 0.0f)));
    return distance;
}

void CElevationDrawingContoursFinderVisitor::visit(CRoofSide* roofSide, Flags) {
    // The inspected roof side is added by addRoofSideHostContours instead.
    if (m_mode != LM_Passive || !roofSide->isVisible() || roofSide == m_inspected.get())
        return;
    // A roof side is tested along its local +Y, and like a wall it must also cross the plane in
    // this view mode.
    if (m_viewMode == 1 && (!hasPlaneOrientation(toMain(roofSide), Ogre::Vector3::UNIT_Y) ||
                            !doesProductIntersectWithPlane(roofSide)))
        return;
    // A dormer's faces are kept apart and slotted in after the face of the roof side under it, so
    // the host's hatch never paints over them.
    CRoofSide* dormerHost = nullptr;
    // Filled by getDormerHost with the host's segment; insertDormers uses it to find the matching
    // face.
    int dormerSegment = -1;
    if (m_viewMode == 0)
        if (CSpatialStructure* parent = roofSide->getParent(); parent && parent->getClassId() == ECI_RoofDormer)
            dormerHost = static_cast<const CRoofDormer*>(parent)->getDormerHost(&dormerSegment);
    for (const CRoofFace& face : roofSide->getFaces()) {
        if (skipsFaceKind(face.kind, m_viewMode))
            continue;
        const Ogre::Vector3 normal = faceNormalOf(face.kind);
        // The two view modes ask different questions: here a face need only turn towards the
        // viewer, whereas mode 1 below wants its normal to point the same way as the plane's.
        if (m_viewMode == 0 && !faceVisible(roofSide, face.transform, normal))
            continue;
        if (m_viewMode == 1 && !faceHasPlaneDirection(toMain(roofSide) * face.transform, normal))
            continue;
        if (!dormerHost) {
            addRoofFaceEntries(roofSide, face, m_viewMode, m_result);
            continue;
        }
        // The entries are gathered in a local list first so that the host and its segment can be
        // stamped on them before they join m_dormers.
        List entries;
        addRoofFaceEntries(roofSide, face, m_viewMode, entries);
        for (ElevationDrawingStruct& entry : entries) {
            entry.relatedProduct = CObjPointer<CProduct>(dormerHost);
            entry.relatedIndex = dormerSegment;
        }
        m_dormers.splice(m_dormers.end(), entries);
    }
}

// Adds one entry for each outer contour of the face, so a face in several parts gives several
// outlines with the same segment. The target list is a parameter because dormers and the inspected
// side are ordered apart from the rest.
void CElevationDrawingContoursFinderVisitor::addRoofFaceEntries(CRoofSide* roofSide, const CRoofFace& face,
                                                                 int drawingInfoIndex, List& into) {
    const bool main = isMainFaceKind(face.kind);
    for (const CXBezierPath& outline : outerContoursOf(face, false)) {
        std::shared_ptr<CXBezierPath> path = toDrawSpace(outline, roofSide, face.transform, false);
        if (!path)
            continue;
        ElevationDrawingStruct entry;
        entry.product = CObjPointer<CProduct>(roofSide);
        entry.path = path;
        // Just the main surfaces, kinds 2 to 5, can carry panels, so other faces are not offered
        // to insertPanels as a place.
        entry.isHostSide = main ? 1 : 0;
        entry.distance = cornerDistance(roofSide, face.transform, outline.getBounds());
        entry.drawingInfoIndex = drawingInfoIndex;
        entry.segmentIndex = int(face.segment);
        if (main)
            entry.hostSide = face.kind == 3 || face.kind == 5 ? 1 : 0;
        entry.flags = main ? 0x1F : 0x13;
        into.push_back(entry);
    }
}

// Must run on a sorted m_result, since both the search for the host face and the fallback rely on
// back-to-front order.
void CElevationDrawingContoursFinderVisitor::insertDormers() {
    m_dormers.sort(compareDistance);
    // Nearest first: each later, farther face goes before the nearer ones already placed after
    // the same host face, so the dormer's own faces stay back to front.
    while (!m_dormers.empty()) {
        ElevationDrawingStruct entry = std::move(m_dormers.back());
        m_dormers.pop_back();
        auto place = m_result.end();
        // Searching from the end finds the front-most hatched outline of the host segment. With
        // host H and dormer faces at -3 and -1, the face at -1 is placed first and the one at -3
        // then goes between, giving H, -3, -1.
        for (auto it = m_result.end(); it != m_result.begin();) {
            --it;
            if (it->product == entry.relatedProduct && it->segmentIndex == entry.relatedIndex &&
                (it->flags & ElevationDrawingStruct::kHatch)) {
                place = it;
                break;
            }
        }
        // If the host face is not in the list, for instance because it looks away from the viewer,
        // the dormer face is placed by distance alone.
        if (place == m_result.end())
            for (auto it = m_result.begin(); it != m_result.end(); ++it)
                if (it->distance < entry.distance)
                    place = it;
        m_result.insert(place == m_result.end() ? m_result.begin() : std::next(place), std::move(entry));
    }
}

void CElevationDrawingContoursFinderVisitor::addRoofSideHostContours(CRoofSide* roofSide) {
    // The face index is checked for a negative value before it is cast to unsigned below.
    if (unsigned(m_side) > 1 || m_roofFaceIndex < 0)
        return;
    const CRoofFace* current = roofSide->getFace(m_side, unsigned(m_roofFaceIndex));
    const CRoofFace* opposite = roofSide->getFace(1 - m_side, unsigned(m_roofFaceIndex));
    // Both faces of the segment are needed: the shown one and the one behind it. If either is
    // missing, nothing is added for this roof side.
    if (!current || !opposite)
        return;
    // The other faces of the side as the shown face sees them, farthest first.
    List others;
    for (const CRoofFace& face : roofSide->getFaces()) {
        // The shown and opposite faces are recognised by address and left out, because they are
        // added separately at the end.
        if (&face == current || &face == opposite || skipsFaceKind(face.kind, m_side))
            continue;
        if (!faceVisible(roofSide, face.transform, faceNormalOf(face.kind)))
            continue;
        addRoofFaceEntries(roofSide, face, m_side, others);
    }
    // Sorted among themselves and appended before the shown face, so that face is drawn over them.
    others.sort(compareDistance);
    m_result.splice(m_result.end(), others);
    // The shown face lies in draw space as its own outline turned half about y: x mirrored.
    const auto outlineOf = [](const CRoofFace& face) -> std::shared_ptr<CXBezierPath> {
        // Unlike addRoofFaceEntries, this joins the face's outer contours into one path and does
        // not call toDrawSpace: the mirrored points are already draw-space coordinates.
        auto path = std::make_shared<CXBezierPath>();
        for (const CXBezierPath& outline : outerContoursOf(face, true))
            path->appendBezierPath(&outline);
        if (!isDrawable(path))
            return nullptr;
        path->ensureNativeGeometryValid();
        return path;
    };
    const std::shared_ptr<CXBezierPath> shown = outlineOf(*current);
    // The opposite face is mirrored in the same way, so the two outlines overlay each other in the
    // drawing.
    const std::shared_ptr<CXBezierPath> behind = outlineOf(*opposite);
    const auto add = [&](const std::shared_ptr<CXBezierPath>& path, uint16_t flags, int side) {
        if (!path)
            return;
        ElevationDrawingStruct entry;
        entry.product = CObjPointer<CProduct>(roofSide);
        entry.path = path;
        entry.isHostSide = 1;
        entry.drawingInfoIndex = m_side;
        entry.segmentIndex = m_roofFaceIndex;
        entry.hostSide = side;
        entry.flags = flags;
        m_result.push_back(entry);
    };
    // As for a wall host, the shown face goes in on both sides of the opposite one, and the order
    // of the three calls decides what covers what. Each entry records the side its outline belongs
    // to.
    add(shown, 0x02, m_side);
    add(behind, 0x33, 1 - m_side);
    add(shown, 0x05, m_side);
}

// ---- Building slabs ----

void CElevationDrawingContoursFinderVisitor::visit(CBuildingSlab* slab, Flags) {
    // Slabs belong to the surroundings and are left out in view mode 1. What follows builds their
    // edge faces; top and bottom are not outlined.
    if (m_mode != LM_Passive || m_viewMode == 1 || !slab->isVisible() || slab == m_inspected.get() ||
        slab->isSemiTransparentSlab())
        return;
    const CPolyContour* plan = slab->getContour();
    if (!plan)
        return;
    // The contour is copied before it is changed, so the slab's own plan stays as it was. The
    // inverse placement brings the copy into slab space, which toDrawSpace and distanceOf expect.
    CPolyContour local(*plan);
    local.apply_transform(slab->getPlacement().getAffineInverseTransform());
    const float thickness = slab->getThickness();
    std::vector<CXPoint> points;
    for (int c = 0; c < local.getContourCount(); ++c) {
        if (local.getContourTypeAndPoints(c, points) != 0 || points.size() < 3)
            continue;
        for (size_t j = 0; j < points.size(); ++j) {
            const CXPoint& p0 = points[j];
            // The index wraps round so that the last point joins the first: with four points, the
            // edge from point 3 ends at point 0.
            const CXPoint& p1 = points[(j + 1) % points.size()];
            const float dx = p1.x - p0.x, dy = p1.y - p0.y;
            const float length = std::sqrt(dx * dx + dy * dy);
            if (!(length > 1e-5f))
                continue;
            // The edge face stands on the edge; its frame's -Z is the edge's normal (-dy, dx).
            const Ogre::Matrix4 frame = translation(Ogre::Vector3(p0.x, p0.y, 0.0f)) *
                                        rotationZ(std::atan2(dy, dx)) * rotationX(kQuarterTurn);
            if (!faceVisible(slab, frame, Ogre::Vector3::NEGATIVE_UNIT_Z))
                continue;
            CXBezierPath face;
            face.appendBezierPathWithRect(CXRect(0.0f, 0.0f, length, thickness));
            std::shared_ptr<CXBezierPath> path = toDrawSpace(face, slab, frame, false);
            if (!path)
                continue;
            ElevationDrawingStruct entry;
            entry.product = CObjPointer<CProduct>(slab);
            entry.path = path;
            // Measured 0.01 outside the edge along its normal. An edge flush with a wall face and
            // looking straight at the viewer therefore sorts just in front of it: -1.99 against
            // -2.
            entry.distance = distanceOf(slab, frame, Ogre::Vector3(length / 2, thickness / 2, -0.01f));
            entry.drawingInfoIndex = 0;
            entry.flags = 0x1F;
            m_result.push_back(entry);
        }
    }
}

// ---- Columns and blocks ----

bool CElevationDrawingContoursFinderVisitor::takeFreeProduct(CProduct* product, bool isColumn, List*& into) {
    // Decides whether a column or block is shown and which list it joins. On success into points
    // to m_slice or m_result; on failure it is null, so callers must test the return value before
    // using it.
    into = nullptr;
    if (!product->getParent() || !product->isVisible() || !m_controller)
        return false;
    const bool panelHost = m_inspected && m_inspected->asPanelHost();
    // A grouped product is judged by its root group alone; the rules below for panel hosts and
    // rooms do not apply to it.
    if (const CGroup* root = CGroup::findRootGroup(product)) {
        if (m_mode != LM_Active || !m_controller->canProductsInSliceBeShown(false) ||
            !doesProductIntersectWithSlice(root, getVisibleSliceThickness()))
            return false;
        into = &m_slice;
        return true;
    }
    // Beside an inspected host that is not vertical, such as a sloping roof, ungrouped columns and
    // blocks are left out.
    if (panelHost && !m_controller->isPanelHostVertical())
        return false;
    // Without a panel host, a column needs a vertical drawing plane, while a block does not.
    if (isColumn && !panelHost && !isPlaneVertical())
        return false;
    const bool roomCase = m_viewMode == 0 && !panelHost;
    if (roomCase) {
        if (isColumn) {
            // A column standing in one room is that room's content, not the building's outside.
            const CRoomObject* roomObject = product->asRoomObject();
            // A column with no room hint, or with hints for several rooms, is kept.
            if (roomObject && roomObject->getRoomHints().size() == 1 && int(roomObject->getRoomHints()[0]) > 0)
                return false;
        }
        if (m_mode != LM_Passive)
            return false;
        // These products join m_result during the walk, before it is sorted, so they take their
        // place among walls and roofs by distance.
        into = &m_result;
        return true;
    }
    // The remaining cases belong to the active run and must lie in the visible slice.
    if (m_mode != LM_Active || !doesProductIntersectWithSlice(product, getVisibleSliceThickness()))
        return false;
    into = &m_slice;
    return true;
}

void CElevationDrawingContoursFinderVisitor::visit(CColumn* column, Flags) {
    List* into = nullptr;
    if (!takeFreeProduct(column, true, into))
        return;
    addSelfDrawn(column, *into);
}

// The entry has a distance but no outline. It goes into whichever list takeFreeProduct chose, and
// the nearest corner of the box sets its place.
void CElevationDrawingContoursFinderVisitor::addSelfDrawn(CProduct* product, List& into) {
    // localBoxOf falls back to the body when no mesh has been built, so a fresh product can still
    // be placed.
    const Ogre::AxisAlignedBox box = localBoxOf(product);
    if (!box.isFinite())
        return;
    product->invalidateAutoRepresentation(true);
    const Ogre::Matrix4 toMain = CProduct::get3DTransform(product, m_mainProduct.get());
    float distance = -std::numeric_limits<float>::max();
    for (const Ogre::Vector3& corner : box.getAllCorners())
        distance = std::max(distance, m_plane.getDistance(toMain * corner));
    ElevationDrawingStruct entry;
    entry.product = CObjPointer<CProduct>(product);
    entry.distance = distance;
    into.push_back(entry);
}

void CElevationDrawingContoursFinderVisitor::visit(CPathBasedBlock* block, Flags) {
    List* into = nullptr;
    if (!takeFreeProduct(block, false, into))
        return;
    const std::shared_ptr<CXBezierPath> shape = block->getShape(PLAN_VIEW);
    if (!shape)
        return;
    // The outline with its arcs made into short lines, one point list per closed part.
    const std::shared_ptr<CXBezierPath> flat = shape->getFlattenedPath(0.005f, 0.0872665f);
    if (!flat)
        return;
    // The parts are kept separately for building the sides, while all holds every point together
    // for the winding test.
    std::vector<std::vector<CXPoint>> subpaths;
    std::vector<CXPoint> all;
    for (int i = 0; i < flat->getElementCount(); ++i) {
        CXPoint pts[3];
        const CXBezierPathElement code = flat->elementAtIndex(i, pts);
        // Closing repeats the part's first point, so the side walk below meets the closing edge as
        // an ordinary pair. Parts of two points or fewer are not closed, since that would only run
        // back over the same line.
        if (code == CXBezierMoveTo)
            subpaths.push_back({pts[0]});
        else if (code == CXBezierLineTo && !subpaths.empty())
            subpaths.back().push_back(pts[0]);
        else if (code == CXBezierClosePath && !subpaths.empty() && subpaths.back().size() > 2)
            subpaths.back().push_back(subpaths.back().front());
        if (code == CXBezierMoveTo || code == CXBezierLineTo)
            all.push_back(pts[0]);
    }
    if (all.size() < 2)
        return;
    const float height = block->getThickness();
    // Counter-clockwise outlines have their outside on the right of each side.
    const bool counterClockwise = all.size() > 2 && CPolyContour::getClockWiseArea(all) < 0.0;
    const uint16_t flags = m_inspected && m_inspected->asPanelHost() ? 0x07 : 0x1F;
    // Stored by value, so it does not depend on what the one-product cache holds later.
    const Ogre::Matrix4 toDraw = m_drawMatrix * toMain(block);
    const auto add = [&](const std::shared_ptr<CXBezierPath>& path, float distance) {
        if (!path)
            return;
        ElevationDrawingStruct entry;
        entry.product = CObjPointer<CProduct>(block);
        entry.path = path;
        entry.distance = distance;
        entry.drawingInfoIndex = 0;
        entry.flags = flags;
        into->push_back(entry);
    };
    // Top and bottom, seen from above or below.
    for (int top = 0; top < 2; ++top) {
        // The bottom lies at z = 0 and the top at the block's height, looking down and up. In a
        // vertical drawing plane both are seen edge-on and drop out.
        const Ogre::Matrix4 frame = translation(Ogre::Vector3(0.0f, 0.0f, top ? height : 0.0f));
        if (!faceVisible(block, frame, top ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z))
            continue;
        const CXRect b = shape->getBounds();
        add(toDrawSpace(*shape, block, frame, false),
            distanceOf(block, frame, Ogre::Vector3(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2, 0.0f)));
    }
    // The sides: each run of visible pieces that turn gently (a straight side, or the visible part
    // of a curved one) drawn as one outline from the bottom to the top.
    const auto flush = [&](std::vector<CXPoint>& run) {
        // A run of p0 and p1 becomes p0 and p1 at the bottom, then p1 and p0 at the top, closed.
        // The run is emptied even when it is too short or not drawable, ready for the next piece.
        if (run.size() >= 2) {
            auto path = std::make_shared<CXBezierPath>();
            const auto at = [&](const CXPoint& p, float z) {
                const Ogre::Vector3 v = toDraw * Ogre::Vector3(p.x, p.y, z);
                return CXPoint(v.x, v.y);
            };
            path->moveToPoint(at(run.front(), 0.0f));
            for (size_t k = 1; k < run.size(); ++k)
                path->lineToPoint(at(run[k], 0.0f));
            // The test happens before the decrement takes effect, so the unsigned index visits 2,
            // 1, 0 for three points and stops without wrapping.
            for (size_t k = run.size(); k-- > 0;)
                path->lineToPoint(at(run[k], height));
            path->closePath();
            if (isDrawable(path)) {
                path->ensureNativeGeometryValid();
                // The distance is taken at the run's middle point and half height: five points use
                // index 2, and a straight side of two points uses its second point.
                const CXPoint& mid = run[run.size() / 2];
                add(path, distanceOf(block, Ogre::Matrix4::IDENTITY, Ogre::Vector3(mid.x, mid.y, height / 2)));
            }
        }
        run.clear();
    };
    for (const std::vector<CXPoint>& points : subpaths) {
        std::vector<CXPoint> run;
        float lastAngle = 0.0f;
        // Written as k + 1 < size so that an empty part does not underflow the unsigned size.
        for (size_t k = 0; k + 1 < points.size(); ++k) {
            const CXPoint& p0 = points[k];
            const CXPoint& p1 = points[k + 1];
            const float dx = p1.x - p0.x, dy = p1.y - p0.y;
            // Pieces of almost no length have no dependable direction; they are skipped without
            // touching lastAngle.
            if (!(dx * dx + dy * dy > 1e-10f))
                continue;
            const float angle = std::atan2(dy, dx);
            const Ogre::Matrix4 frame =
                translation(Ogre::Vector3(p0.x, p0.y, 0.0f)) * rotationZ(angle) * rotationX(kQuarterTurn);
            // For a side running along +X the frame's +Z looks along -Y, to its right, which is
            // outside for a counter-clockwise outline. Otherwise the opposite normal is used.
            const bool visible = faceVisible(
                block, frame, counterClockwise ? Ogre::Vector3::UNIT_Z : Ogre::Vector3::NEGATIVE_UNIT_Z);
            float turn = std::fabs(angle - lastAngle);
            // Angles jump at half a turn, so the shorter way round is taken: 3.1 and -3.1 differ
            // by 6.2 but turn by only about 0.08.
            turn = std::min(turn, float(2 * M_PI) - turn);
            // A hidden piece or a sharp corner ends the run before the current piece is added. A
            // square corner turns about 1.57 and splits the outline; short pieces of an arc stay
            // together.
            if (!visible || (!run.empty() && turn > 0.35f))
                flush(run);
            if (visible) {
                // The first piece gives both its ends; later ones add just the far end, as their
                // start is already the last point of the run.
                if (run.empty())
                    run.push_back(p0);
                run.push_back(p1);
            }
            lastAngle = angle;
        }
        // Outputs the run still open at the end of the part. A visible curve that passes through
        // the part's starting point comes out as two outlines.
        flush(run);
    }
}

} // namespace zelkcore
