/*
 * Keeps the two-sided link between a host product and the panels it carries, and finds the host a
 * panel should belong to. Linking, unlinking and the handling of deleted panels all go through
 * setPanelLinked, which changes the host's list and the panel's own host list together and then
 * marks what must be rebuilt. After loading, the panel side is restored from the stored list. The
 * plan search walks a storey with a visitor that ranks the hosts, while the 3D search casts one
 * short ray and lets the host it meets work out the placement. Neither search links anything; that
 * is left to the caller.
 */
#include "Core/Walls/CPanelHost.h"

#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CPanel.h"

#include <OgrePlane.h>
#include <OgreRay.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

CPanelHost::CPanelHost() = default;
CPanelHost::~CPanelHost() = default;

void CPanelHost::clearPanels() { m_panels.clear(); }

void CPanelHost::afterPanelFlipped(const CPanel*) {}

int CPanelHost::getPanelHostPriority(const CXPoint*, unsigned, float) const { return 0; }

int CPanelHost::getSegmentForPanelWithElevation(const CPanel*) const { return -1; }

bool CPanelHost::getRoomHintsForPanel(const CPanel*, std::vector<int>*) const { return false; }

void CPanelHost::beginOperForPanels(EOper oper, COperationData* data) {
    // Collecting data for a copy does not operate the hosted panels.
    if (!data || oper == EOper_DataCollection)
        return;
    // The loop runs over a copy, so a panel that gets linked or unlinked from inside beginOper
    // cannot invalidate the iteration.
    const std::vector<CObjPointer<CPanel>> panels(m_panels);
    for (const auto& panel : panels)
        if (panel)
            panel->beginOper(oper, data);
}

void CPanelHost::endOperForPanels(COperationData* data) {
    if (!data)
        return;
    // The list is copied afresh, so the panels told are those linked when the operation ends, not
    // those linked when it began.
    const std::vector<CObjPointer<CPanel>> panels(m_panels);
    for (const auto& panel : panels)
        if (panel)
            panel->endOper(data);
}

bool CPanelHost::isPanelLinked(const CPanel* panel) const {
    return panel && std::any_of(m_panels.begin(), m_panels.end(), [panel](const auto& p) { return p.get() == panel; });
}

size_t CPanelHost::getPanelIndex(const CPanel* panel) const {
    // With three panels the second gives 1 and a stranger gives 3, so the result must be compared
    // with the list's size before it is used as an index.
    size_t index = 0;
    while (index < m_panels.size() && m_panels[index].get() != panel)
        ++index;
    return index;
}

bool CPanelHost::setPanelLinked(CPanel* panel, bool link, size_t at) {
    if (!panel)
        return false;
    const EClassIdentification classId = panel->getClassId();
    if (classId != ECI_Opening && classId != ECI_WallPanel)
        return false;
    // Stops both a second link and the unlinking of a stranger. This keeps a panel from being
    // listed twice and the hooks below from running without a change.
    if (link == isPanelLinked(panel))
        return false;
    // The panel is held across the change: dropping it from the list may release the last
    // reference a caller did not keep.
    const CObjPointer<CPanel> holder(panel);
    CProduct* host = asProduct();
    if (link) {
        // The default `at` is the largest size_t, which the minimum turns into an append. With
        // three panels, 1 inserts before the second and 7 appends.
        m_panels.insert(m_panels.begin() + std::ptrdiff_t(std::min(at, m_panels.size())), holder);
        panel->_addPanelHost(host);
        afterPanelLinked(panel);
    } else {
        // The hook runs while both sides still hold the link, so the host can still find the panel
        // in its list. The linking branch mirrors this: its hook comes after both sides are set.
        beforePanelUnlinked(panel);
        panel->_removePanelHost(host);
        m_panels.erase(std::remove(m_panels.begin(), m_panels.end(), holder), m_panels.end());
    }
    // The host is cut by its openings: the walls it now meets or left are rebuilt.
    if (CProject* project = host ? host->getProject() : nullptr; project && classId == ECI_Opening)
        project->invalidateSubtractedProduct(panel, false);
    // The host's own body changes either way.
    if (host)
        host->setStateFlags(CProduct::SF_3DRepresentationInvalid);
    return true;
}

void CPanelHost::afterLoadEvent() {
    // Null entries must go first, because the loop below dereferences each entry without a test.
    m_panels.erase(std::remove_if(m_panels.begin(), m_panels.end(), [](const auto& p) { return !p; }), m_panels.end());
    CProduct* host = asProduct();
    // Only the panel's side is filled in here. The link hooks and the rebuild flags of
    // setPanelLinked are not run for a loaded list.
    for (const auto& panel : m_panels)
        panel->_addPanelHost(host);
}

void CPanelHost::deleteRootEvent(CRoot* root) {
    // Neither the link nor the exact class is tested here: setPanelLinked returns false for a
    // panel that is not listed or not of a hosted kind.
    if (root && root->isKindOf(ECI_Panel))
        setPanelLinked(static_cast<CPanel*>(root), false);
}

void CPanelHost::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    // setPanelLinked erases from m_panels, so the loop needs its own copy.
    const std::vector<CObjPointer<CPanel>> panels(m_panels);
    for (const auto& panel : panels)
        if (panel && roots.count(panel.get()))
            setPanelLinked(panel.get(), false);
}

namespace {

CXPoint apply(const Ogre::Matrix3& m, const CXPoint& p) {
    // The transform works in place, so it is given a copy and the caller's point stays as it was.
    CXPoint out = p;
    CAxis2Placement::transform2D(m, &out, 1);
    return out;
}

// Finds, among the panel hosts of a storey, the one with the highest priority for the test
// points, the most parallel to the panel among equals.
class CNearestPanelHostFinder : public CFallbackVisitor {
public:
    CNearestPanelHostFinder(const CXPoint* points, unsigned count, const Ogre::Vector3& axis, const CProduct* storey)
        : m_count(count), m_axis(axis), m_storey(storey) {
        // `count` must be 1 or 2, as m_points has room for two points.
        std::copy(points, points + count, m_points);
    }

    void fallbackVisit(CProduct* product, Flags) override {
        const CPanelHost* host = product ? product->asPanelHost() : nullptr;
        if (!host || !product->isVisible())
            return;
        const Ogre::Matrix3 toStorey = CProduct::get2DTransform(product, m_storey);
        Ogre::Matrix3 toHost;
        // A host whose plan transform cannot be inverted, such as one scaled to zero, has no local
        // space to test the points in and is passed over.
        if (!toStorey.Inverse(toHost, 1e-6f))
            return;
        CXPoint local[2];
        for (unsigned i = 0; i < m_count; ++i)
            local[i] = apply(toHost, m_points[i]);
        const int priority = host->getPanelHostPriority(local, m_count, m_tolerance);
        // Zero means no claim. A priority equal to the best one goes on to the comparison of
        // angles.
        if (priority == 0 || priority < m_bestPriority)
            return;
        // The squared cross product with the host's X axis measures the angle between panel and
        // host. Without scaling, 30 degrees gives 0.25, 90 degrees gives 1, and both 0 and 180
        // degrees give 0, so a reversed panel counts as parallel.
        const Ogre::Vector3 e = toHost * m_axis;
        const float s = e.crossProduct(Ogre::Vector3::UNIT_X).squaredLength();
        // The best priority starts at 0, so the first host with a claim is taken whatever its
        // angle. On a full tie the strict comparison keeps the host visited first.
        if (priority > m_bestPriority || s < m_bestParallelism) {
            m_best = product;
            m_bestPriority = priority;
            m_bestParallelism = s;
        }
    }

    CObjPointer<CProduct> m_best;

private:
    CXPoint m_points[2];
    unsigned m_count;
    float m_tolerance = 0.001f;
    // A direction, so its homogeneous coordinate is 0 and the host's translation leaves it.
    Ogre::Vector3 m_axis;
    const CProduct* m_storey;
    int m_bestPriority = 0;
    float m_bestParallelism = 1.0f;
};

} // namespace

CObjPointer<CProduct> CPanelHost::findNearestPanelHost(const CPanel* panel, const CXPoint* point) {
    if (!panel || !panel->getParent())
        return nullptr;
    CBuildingStorey* storey = panel->getMyBuildingStorey();
    const Ogre::Matrix3 toStorey = CProduct::get2DTransform(panel, storey);
    CXPoint points[2];
    unsigned count = 0;
    // A given point is used as it stands, so it must already be in the storey's coordinates. Only
    // the ends of the panel's base are transformed.
    if (point) {
        points[count++] = *point;
    } else {
        const float width = panel->getLocal2DBound(PLAN_VIEW).size.width;
        points[count++] = apply(toStorey, CXPoint(0.0f, 0.0f));
        points[count++] = apply(toStorey, CXPoint(width, 0.0f));
    }
    const Ogre::Vector3 axis = toStorey * Ogre::Vector3(1.0f, 0.0f, 0.0f);
    CNearestPanelHostFinder finder(points, count, axis, storey);
    // A panel outside any storey is searched for among the products below its own parent.
    CSpatialStructure* walked = storey ? static_cast<CSpatialStructure*>(storey) : panel->getParent();
    walked->visitHierarchy(&finder,
                           CVisitor::kAfterChildren | CVisitor::kSkipAuxiliaryProducts | CVisitor::kSkipMouldings |
                               CVisitor::kSkipFillings,
                           -1);
    return finder.m_best;
}

CObjPointer<CProduct> CPanelHost::findNearestPanelHostIn3D(const CObjPointer<CPanel>& panel, ETestRayZType type,
                                                           Ogre::Vector3& outPosition,
                                                           Ogre::Quaternion& outOrientation) {
    // Each pointer stays null when the one before it is null, so the single test of `view` covers
    // the panel, its parent and the project too.
    CSpatialStructure* parent = panel ? panel->getParent() : nullptr;
    CProject* project = parent ? panel->getProject() : nullptr;
    const CViewContext* view = project ? project->getViewContext(MODEL_VIEW) : nullptr;
    if (!view)
        return nullptr;
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(panel.get(), nullptr);
    const Ogre::Matrix3 turn = toWorld.linear();
    const float height = panel->getHeight(), thickness = panel->getThickness();
    // The ray runs just inside the panel's bottom, top or its parent's floor level.
    float z = 0.005f;
    if (type == ETRZT_ParentFloor) {
        // Takes a point just above the parent's floor into the panel's space. For an upright,
        // unscaled panel raised 0.9 above the floor, z is 0.005 - 0.9 = -0.895, so the floor
        // misses the panel and the search ends.
        z = (CProduct::get3DTransform(parent, panel.get()) * Ogre::Vector3(0.0f, 0.0f, 0.005f)).z;
        if (z < 0.0f || z > height + 0.005f)
            return nullptr;
    } else if (type == ETRZT_Top) {
        z = height - 0.005f;
    }
    // From 0.05 outside the panel through it: a wall panel along its own +Y, another panel from
    // the side the camera looks from.
    bool cameraSide = false;
    float y = -0.05f;
    Ogre::Vector3 direction = turn * Ogre::Vector3::UNIT_Y;
    if (!panel->isKindOf(ECI_WallPanel)) {
        // The plane faces the panel's -Y side. A camera behind it, or exactly on it, makes the ray
        // start on the +Y side; with a thickness of 0.1 the start is y = 0.1, otherwise y = -0.1.
        const Ogre::Plane face((turn * Ogre::Vector3::NEGATIVE_UNIT_Y).normalisedCopy(), toWorld * Ogre::Vector3::ZERO);
        cameraSide = face.getSide(view->getCameraPosition()) != Ogre::Plane::POSITIVE_SIDE;
        y = cameraSide ? 0.5f * thickness + 0.05f : -0.05f - 0.5f * thickness;
        direction = turn * (cameraSide ? Ogre::Vector3::NEGATIVE_UNIT_Y : Ogre::Vector3::UNIT_Y);
    }
    // Scaling in the transform would stretch the direction. With unit length, the distance limit
    // and the hit point below are both in world units.
    direction.normalise();
    const Ogre::Vector3 origin = toWorld * Ogre::Vector3(0.5f * panel->getWidth(), y, z);
    float distance = 0.0f;
    int part = -1;
    Ogre::Vector3 point, normal = Ogre::Vector3::ZERO;
    CProduct* hit =
        project->getFirstPanelHostPickedByRay(nullptr, Ogre::Ray(origin, direction), distance, part, point, &normal);
    CPanelHost* host = hit ? hit->asPanelHost() : nullptr;
    // The ray may run 0.05 past the far side: a thickness of 0.1 allows 0.2. The negated
    // comparison also rejects a distance that is not a number.
    if (!host || !(distance <= std::fabs(thickness) + 0.1f))
        return nullptr;
    if (normal.length() > 0.0f)
        normal.normalise();
    // The hit is in world space, while the snap record is in the parent's space.
    const Ogre::Matrix4 toParent = CProduct::get3DTransform(nullptr, parent);
    Panel3DSnapInfo info;
    info.parent = CObjPointer<CSpatialStructure>(parent);
    info.hitPoint = toParent * (origin + direction * distance);
    info.hitNormal = toParent.linear() * normal;
    info.zMode = type == ETRZT_ParentFloor ? 1 : type == ETRZT_Bottom || type == ETRZT_Top ? 2 : 0;
    info.cameraSide = cameraSide;
    if (!host->snapPanelIntoPanelHostIn3D(panel, info))
        return nullptr;
    outPosition = info.position;
    outOrientation = info.orientation;
    return CObjPointer<CProduct>(hit);
}

bool CPanelHost::isPanelRevertedToHost(const CProduct* panel, const CProduct* host) {
    // This element is the X part of the panel's X axis as seen by the host. Unscaled, a half turn
    // gives -1 and counts as reverted; an exact right angle gives 0 and does not.
    return CProduct::get2DTransform(panel, host)[0][0] < 0.0f;
}

} // namespace zelkcore
