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
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {

namespace {

constexpr CVisitor::Behaviour kBuildingWalk = CVisitor::Behaviour(58);
constexpr float kQuarterTurn = 1.5707964f;

Ogre::Matrix4 translation(const Ogre::Vector3& v) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.setTrans(v);
    return m;
}

Ogre::Matrix4 rotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Ogre::Matrix4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

Ogre::Matrix4 rotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return Ogre::Matrix4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

bool isFiniteRect(const CXRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// An outline worth drawing: at least three points and finite bounds.
bool isDrawable(const std::shared_ptr<CXBezierPath>& path) {
    if (!path || path->getElementCount() < 3)
        return false;
    std::vector<CXPoint> points;
    path->collectPoints(points);
    return points.size() >= 3 && isFiniteRect(path->getBounds());
}

} // namespace

bool CElevationDrawingContoursFinderVisitor::compareDistance(const ElevationDrawingStruct& left,
                                                             const ElevationDrawingStruct& right) {
    return left.distance < right.distance;
}

CElevationDrawingContoursFinderVisitor::CElevationDrawingContoursFinderVisitor(CView2DPanelHostResourcer* controller,
                                                                               LayerMode mode)
    : CBasePlaneIntersectionHelper(controller ? controller->getCurrentPanelHost() : nullptr,
                                   controller ? controller->getDrawSpaceMatrix() : Ogre::Matrix4::IDENTITY,
                                   controller ? controller->getCurrentSide() : -1, 0.01f),
      m_controller(controller), m_mode(mode) {
    if (!controller || !m_isValid)
        return;
    const CViewContext* context = controller->getViewContext();
    if (!context)
        return;
    m_inspected = CObjPointer<CProduct>(context->getInspectedProduct());
    m_drawMatrix = context->getDrawMatrix();
    m_side = context->getCurrentSide();
    m_roofFaceIndex = context->getCurrentRoofSideIndex();
    m_viewMode = context->getViewMode();

    const std::vector<CObjPointer<CProduct>>& subScene = controller->getSubSceneDrawingProducts();
    if (!subScene.empty()) {
        if (m_mode == LM_Passive)
            return;
        for (const CObjPointer<CProduct>& product : subScene)
            if (product)
                product->visitHierarchy(this, kBuildingWalk, -1);
        m_result.splice(m_result.end(), m_activePanels);
        m_slice.sort(compareDistance);
        m_result.splice(m_result.end(), m_slice);
        for (const CObjPointer<CProduct>& product : subScene)
            if (product && doesAuxProductBelongToMainProductPlane(product.get(), 7)) {
                ElevationDrawingStruct entry;
                entry.product = product;
                m_result.push_back(entry);
            }
        return;
    }

    CProject* project = m_inspected ? m_inspected->getProject() : nullptr;
    CBuilding* building = project ? project->getCurrentBuilding() : nullptr;
    if (!building)
        return;
    building->visitHierarchy(this, kBuildingWalk, -1);
    if (m_mode == LM_Passive) {
        // std::list::sort is stable: equal distances keep their walking order.
        m_result.sort(compareDistance);
        // Dormer faces join once dormers are built; the list stays empty until then.
        insertPanels();
        if (m_inspected->getClassId() == ECI_Wall && m_inspected->isVisible())
            addWallHostContours(static_cast<CWall*>(m_inspected.get()));
    } else {
        m_result.splice(m_result.end(), m_activePanels);
    }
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

std::shared_ptr<CXBezierPath> CElevationDrawingContoursFinderVisitor::toDrawSpace(const CXBezierPath& path,
                                                                                 const CProduct* product,
                                                                                 const Ogre::Matrix4& frame,
                                                                                 bool xz) const {
    const Ogre::Matrix4 m = m_drawMatrix * CProduct::get3DTransform(product, m_mainProduct.get()) * frame;
    const int second = xz ? 2 : 1;
    const CXAffineTransformStruct transform(m[0][0], m[1][0], m[0][second], m[1][second], m[0][3], m[1][3]);
    std::shared_ptr<CXBezierPath> mapped = path.clone();
    mapped->transformUsingAffineTransform(transform);
    if (!isDrawable(mapped))
        return nullptr;
    mapped->ensureNativeGeometryValid();
    return mapped;
}

float CElevationDrawingContoursFinderVisitor::distanceOf(const CProduct* product, const Ogre::Matrix4& frame,
                                                         const Ogre::Vector3& point) const {
    return m_plane.getDistance(CProduct::get3DTransform(product, m_mainProduct.get()) * frame * point);
}

// ---- Walls ----

void CElevationDrawingContoursFinderVisitor::visit(CWall* wall, Flags) {
    if (m_mode != LM_Passive || !wall->isVisible() || wall == m_inspected.get())
        return;
    bool inPlane = false;
    if (m_viewMode == 0) {
        if (wall->getRoomHint(0) > 0 && wall->getRoomHint(1) > 0)
            return;
    } else if (m_viewMode == 1) {
        if (!doesProductIntersectWithPlane(wall) ||
            !doesProductHasPlaneOrientation(wall, Ogre::Vector3::NEGATIVE_UNIT_Y))
            return;
        inPlane = true;
    }
    std::shared_ptr<CXBezierPath> shapes[2];
    const float t = wall->getThickness();
    if (wall->getSidesShapes(ELEVATION_VIEW, shapes[0], shapes[1]))
        for (int i = 0; i < 2; ++i) {
            if (!shapes[i] || (m_viewMode == 0 && wall->getRoomHint(unsigned(i)) >= 1))
                continue;
            const Ogre::Matrix4 frame = translation(Ogre::Vector3(0.0f, i == 0 ? t / 2 : -t / 2, 0.0f));
            const Ogre::Vector3 normal = i == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y;
            if (!doesProductFaceHasVisibleOrientation(wall, frame, normal))
                continue;
            std::shared_ptr<CXBezierPath> path = toDrawSpace(*shapes[i], wall, frame, true);
            if (!path)
                continue;
            const CXRect b = shapes[i]->getBounds();
            ElevationDrawingStruct entry;
            entry.product = CObjPointer<CProduct>(wall);
            entry.path = path;
            entry.isHostSide = 1;
            entry.distance = distanceOf(wall, frame, Ogre::Vector3(b.origin.x + b.size.width / 2, 0.0f,
                                                                   b.origin.y + b.size.height / 2));
            entry.drawingInfoIndex = i;
            entry.flags = 0x1F;
            m_result.push_back(entry);
        }
    if (inPlane)
        return;
    // The faces at the wall's ends; a cut by roof sides comes with the roof sides.
    const CWall::Plan& plan = wall->getPlan();
    const CXPoint ends[4][2] = {{plan.startRightCorner, plan.startLeftCorner},
                                {plan.endLeftCorner, plan.endRightCorner},
                                {plan.startLeftSidePoint, plan.startLeftCorner},
                                {plan.endRightSidePoint, plan.endRightCorner}};
    for (int i = 0; i < 4; ++i) {
        const CXPoint& p0 = ends[i][0];
        const CXPoint& p1 = ends[i][1];
        const float dx = p1.x - p0.x, dy = p1.y - p0.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (!(length > 1e-5f))
            continue;
        const float height = std::max(plan.startHeight, plan.endHeight);
        const Ogre::Matrix4 frame = translation(Ogre::Vector3(p0.x, p0.y, 0.0f)) * rotationZ(std::atan2(dy, dx)) *
                                    rotationX(kQuarterTurn);
        if (!doesProductFaceHasVisibleOrientation(wall, frame, Ogre::Vector3::NEGATIVE_UNIT_Z))
            continue;
        CXBezierPath face;
        face.appendBezierPathWithRect(CXRect(0.0f, 0.0f, length, height));
        std::shared_ptr<CXBezierPath> path = toDrawSpace(face, wall, frame, false);
        if (!path)
            continue;
        ElevationDrawingStruct entry;
        entry.product = CObjPointer<CProduct>(wall);
        entry.path = path;
        entry.distance = distanceOf(wall, frame, Ogre::Vector3(length / 2, height / 2, 0.0f));
        entry.drawingInfoIndex = i % 2;
        entry.flags = 0x1F;
        m_result.push_back(entry);
    }
}

void CElevationDrawingContoursFinderVisitor::addWallHostContours(CWall* wall) {
    std::shared_ptr<CXBezierPath> shapes[2];
    if (unsigned(m_side) > 1 || !wall->getSidesShapes(ELEVATION_VIEW, shapes[0], shapes[1]))
        return;
    const float t = wall->getThickness();
    std::shared_ptr<CXBezierPath> mapped[2];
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
    add(mapped[s], 0x02);
    add(mapped[other], 0x23);
    add(mapped[s], 0x05);
}

// ---- Openings and wall panels ----

void CElevationDrawingContoursFinderVisitor::visit(COpening* product, Flags) { visitPanel(product); }
void CElevationDrawingContoursFinderVisitor::visit(CWallPanel* product, Flags) { visitPanel(product); }

void CElevationDrawingContoursFinderVisitor::visitPanel(CProduct* product) {
    auto* panel = dynamic_cast<CPanel*>(product);
    const EClassIdentification classId = product->getClassId();
    if (!panel || (classId != ECI_Opening && classId != ECI_WallPanel) || !product->isVisible())
        return;
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(ELEVATION_VIEW);
    if (!shape)
        return;
    bool inPlane = doesProductIntersectWithPlane(product) &&
                   doesProductHasPlaneOrientation(product, Ogre::Vector3::NEGATIVE_UNIT_Y);
    bool active;
    if (product->getCurrentOper() == EOper_NewProducts) {
        active = true;
        inPlane = true;
    } else if (m_viewMode == 1 && !inPlane) {
        return;
    } else if (inPlane && m_inspected && m_inspected->asPanelHost()) {
        active = true;
    } else {
        active = false;
        inPlane = false;
    }
    if (active != (m_mode == LM_Active))
        return;
    Ogre::Matrix4 frame = Ogre::Matrix4::IDENTITY;
    int index = -1;
    if (classId == ECI_WallPanel) {
        if (doesProductFaceHasVisibleOrientation(product, frame, Ogre::Vector3::NEGATIVE_UNIT_Y))
            index = 0;
    } else {
        const float t = panel->getThickness();
        for (int i = 0; i < 2 && index < 0; ++i) {
            const Ogre::Matrix4 f = translation(Ogre::Vector3(0.0f, i == 0 ? t / 2 : -t / 2, 0.0f));
            if (doesProductFaceHasVisibleOrientation(product, f,
                                                     i == 0 ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::NEGATIVE_UNIT_Y)) {
                frame = f;
                index = i;
            }
        }
    }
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

void CElevationDrawingContoursFinderVisitor::insertPanels() {
    while (!m_panels.empty()) {
        ElevationDrawingStruct entry = std::move(m_panels.back());
        m_panels.pop_back();
        const auto* panel = dynamic_cast<const CPanel*>(entry.product.get());
        std::vector<CProduct*> hosts;
        if (panel)
            for (const CObjPointer<CProduct>& host : panel->getPanelHosts())
                if (host && host->isVisible())
                    hosts.push_back(host.get());
        if (!hosts.empty()) {
            // Right after the front-most outline of one of its hosts' sides; dropped without one.
            auto place = m_result.end();
            for (auto it = m_result.begin(); it != m_result.end(); ++it) {
                if (it->isHostSide != 1 || std::find(hosts.begin(), hosts.end(), it->product.get()) == hosts.end())
                    continue;
                const CPanelHost* asHost = it->product->asPanelHost();
                const int segment = asHost ? asHost->getSegmentForPanelWithElevation(panel) : -1;
                if (it->segmentIndex == segment)
                    place = it;
            }
            if (place != m_result.end())
                m_result.insert(std::next(place), std::move(entry));
            continue;
        }
        auto place = m_result.end();
        for (auto it = m_result.begin(); it != m_result.end(); ++it)
            if (it->distance < entry.distance)
                place = it;
        m_result.insert(place == m_result.end() ? m_result.begin() : std::next(place), std::move(entry));
    }
}

// ---- Furniture in the visible slice ----

void CElevationDrawingContoursFinderVisitor::visit(CFurniture* furniture, Flags) {
    if (m_mode != LM_Active || !m_controller || !m_controller->canProductsInSliceBeShown(false) ||
        !furniture->getParent() || !furniture->isVisible())
        return;
    CGroup* root = CGroup::findRootGroup(furniture);
    const CProduct* tested = root ? static_cast<const CProduct*>(root) : furniture;
    if (!doesProductIntersectWithSlice(tested, getVisibleSliceThickness()))
        return;
    const Ogre::AxisAlignedBox box = furniture->getLocalAABB(0);
    if (!box.isFinite())
        return;
    furniture->invalidateAutoRepresentation(true);
    const Ogre::Matrix4 toMain = CProduct::get3DTransform(furniture, m_mainProduct.get());
    float distance = -std::numeric_limits<float>::max();
    for (const Ogre::Vector3& corner : box.getAllCorners())
        distance = std::max(distance, m_plane.getDistance(toMain * corner));
    ElevationDrawingStruct entry;
    entry.product = CObjPointer<CProduct>(furniture);
    entry.distance = distance;
    m_slice.push_back(entry);
}

// Slabs, roof sides and blocks draw their faces once their outlines are taken here; until then the
// elevation leaves them out.
void CElevationDrawingContoursFinderVisitor::visit(CBuildingSlab*, Flags) {}
void CElevationDrawingContoursFinderVisitor::visit(CRoofSide*, Flags) {}
void CElevationDrawingContoursFinderVisitor::visit(CPathBasedBlock*, Flags) {}
void CElevationDrawingContoursFinderVisitor::visit(CColumn*, Flags) {}

} // namespace zelkcore
