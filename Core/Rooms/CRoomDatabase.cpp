#include "Core/Rooms/CRoomDatabase.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CBodyIntersectionBaseVisitor.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomObject.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View3D/CLightVisibilityDatabase.h"
#include "Core/View3D/CVisibilityCaster.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallAndSide.h"
#include "Core/Walls/CWallConnector.h"

#include <OgreMatrix4.h>
#include <OgrePlane.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace zelkcore {

namespace {

// Flips a flag for the length of a scope, so that a nested call sees the work under way.
struct ScopedFlag {
    bool& flag;
    explicit ScopedFlag(bool& f) : flag(f) { flag = true; }
    ~ScopedFlag() { flag = false; }
};

// The walls of one trace, numbered in storey order, so that the sides are taken in an order that
// does not depend on where the walls happen to live in memory.
using SideKey = std::pair<int, int>;

struct TraceWalls {
    std::vector<CWall*> walls;
    std::map<const CWall*, int> order;
    int orderOf(const CWall* wall) const {
        const auto found = order.find(wall);
        return found == order.end() ? -1 : found->second;
    }
};

CPolyContour contourOfPoints(const std::vector<CXPoint>& points) {
    CPolyContour contour;
    if (points.size() >= 3)
        contour.add_contour(points.data(), static_cast<int>(points.size()), 0);
    return contour;
}

// The net area of a contour set: outer contours count, holes are taken off.
double areaOf(const CPolyContour& contour) {
    double area = 0;
    std::vector<CXPoint> points;
    for (int i = 0; i < contour.getContourCount(); ++i) {
        const int hole = contour.getContourTypeAndPoints(i, points);
        const double ring = std::fabs(CPolyContour::getClockWiseArea(points));
        area += hole == 1 ? -ring : ring;
    }
    return area;
}

CPolyContour contourOfRect(const CXRect& rect) {
    const float x0 = rect.origin.x, y0 = rect.origin.y;
    const float x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    const std::vector<CXPoint> corners{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    return contourOfPoints(corners);
}

// The walk of algorithm "contour sides": counter-clockwise around the wall bodies, taking each
// side out of the unvisited set.
void walkSides(const CWallAndSide& start, const TraceWalls& trace, std::map<SideKey, CWallAndSide>& unvisited,
               std::vector<CWallAndSide>& sides, std::vector<CXPoint>& points) {
    sides.clear();
    points.clear();
    CWallAndSide side = start;
    for (;;) {
        const auto found = unvisited.find(SideKey(trace.orderOf(side.wall.get()), side.side));
        if (found == unvisited.end()) {
            CXLogMessage(0, "Already passed side detected duaring contour construction, contour may be invalid");
            break;
        }
        unvisited.erase(found);
        sides.push_back(side);
        side.collectPointsToCCW(points);
        side = side.nextCCW();
        if (!side.wall || (side.wall == start.wall && side.side == start.side))
            break;
    }
    if (points.size() >= 2) {
        const CXPoint d = points.back() - points.front();
        if (double(d.x) * d.x + double(d.y) * d.y <= 1e-6)
            points.pop_back();
    }
}

// Whether two sets' extremes come within `margin` of each other.
bool extremesMeet(const gpc_ext& a, const gpc_ext& b, double margin) {
    return a.minx <= b.maxx + margin && b.minx <= a.maxx + margin && a.miny <= b.maxy + margin &&
           b.miny <= a.maxy + margin;
}

// The margin within which CPolyContour::intersects clips sets whose extremes lie apart.
constexpr double kIntersectionMargin = 1e-5;

// A union of contours held as parts whose bounds lie apart, so that a contour is clipped only
// against the parts near it. Walls standing in many separate groups otherwise clip each new group
// against the union of all before it, which costs the square of their number. Parts that do not
// overlap read by parity as their union, so the parts near a contour are handed out as one set.
class SeparateParts {
public:
    bool isEmpty() const { return m_parts.empty(); }

    // The parts whose bounds come near those of `contour`, as one set; empty when none do.
    CPolyContour near(const CPolyContour& contour) const {
        CPolyContour set;
        if (contour.isEmpty())
            return set;
        std::vector<size_t> found;
        findNear(boundsOf(contour), found);
        std::sort(found.begin(), found.end());
        for (size_t i : found)
            append(set, m_parts[i].contour);
        return set;
    }

    // The union grows by `contour`: it is united with the parts near it, and with the parts near
    // those, into one part. False, leaving the parts as they were, when the clipper refuses.
    bool unite(const CPolyContour& contour) {
        Part grown = partOf(contour);
        // The first contour is kept as given, as a union with nothing before it would be.
        if (m_parts.empty() || !grown.hasArea) {
            add(std::move(grown));
            return true;
        }
        std::vector<size_t> nearby;
        gpc_ext box = grown.box;
        for (size_t checked = 0;;) {
            std::vector<size_t> found;
            findNear(box, found);
            for (size_t i : found)
                if (std::find(nearby.begin(), nearby.end(), i) == nearby.end()) {
                    nearby.push_back(i);
                    box = enclosing(box, m_parts[i].box);
                }
            if (nearby.size() == checked)
                break;
            checked = nearby.size();
        }
        if (nearby.empty()) {
            // Apart from everything: a union would only add it.
            add(std::move(grown));
            return true;
        }
        std::sort(nearby.begin(), nearby.end());
        CPolyContour subject, united;
        for (size_t i : nearby)
            append(subject, m_parts[i].contour);
        if (!subject.polygon_oper(GPC_UNION, grown.contour, united))
            return false;
        // The united part takes the place of the first part it swallowed.
        for (size_t i : nearby) {
            forget(i);
            m_parts[i].alive = false;
            m_parts[i].contour.clear();
        }
        Part& first = m_parts[nearby.front()];
        first = partOf(united);
        index(nearby.front());
        return true;
    }

    // The whole union as the clipper hands it back; a lone part is given as it is.
    CPolyContour whole() const {
        std::vector<const Part*> alive;
        for (const Part& part : m_parts)
            if (part.alive)
                alive.push_back(&part);
        if (alive.empty())
            return CPolyContour();
        if (alive.size() == 1)
            return alive.front()->contour;
        CPolyContour rest;
        for (size_t i = 1; i < alive.size(); ++i)
            append(rest, alive[i]->contour);
        CPolyContour united;
        if (!alive.front()->contour.polygon_oper(GPC_UNION, rest, united))
            return alive.front()->contour;
        return united;
    }

private:
    struct Part {
        CPolyContour contour;
        gpc_ext box;
        bool hasArea = false;
        bool alive = true;
    };

    // With a margin well above the clipper's grid and the intersection test's own, so that
    // parts apart never share an edge nor a point the clipper could round together.
    static constexpr double kMargin = 1e-4;

    static gpc_ext boundsOf(const CPolyContour& contour) {
        gpc_ext box;
        box.get_min_max(&contour.getPolygon());
        return box;
    }

    static Part partOf(const CPolyContour& contour) {
        Part part;
        part.contour = contour;
        part.hasArea = !contour.isEmpty();
        if (part.hasArea)
            part.box = boundsOf(contour);
        return part;
    }

    static gpc_ext enclosing(const gpc_ext& a, const gpc_ext& b) {
        gpc_ext box;
        box.minx = std::min(a.minx, b.minx);
        box.miny = std::min(a.miny, b.miny);
        box.maxx = std::max(a.maxx, b.maxx);
        box.maxy = std::max(a.maxy, b.maxy);
        return box;
    }

    static void append(CPolyContour& set, const CPolyContour& contour) {
        const gpc_polygon& polygon = contour.getPolygon();
        for (int c = 0; c < polygon.num_contours; ++c)
            set.add_contour(polygon.contour[c].vertex, polygon.contour[c].num_vertices,
                            polygon.hole ? polygon.hole[c] : 0);
    }

    void add(Part part) {
        m_parts.push_back(std::move(part));
        index(m_parts.size() - 1);
    }

    // The parts with an area are found by their least x: a part near a box starts no further
    // west than the widest part reaches.
    void index(size_t i) {
        const Part& part = m_parts[i];
        if (!part.hasArea)
            return;
        m_byMinX.emplace(part.box.minx, i);
        m_widest = std::max(m_widest, part.box.maxx - part.box.minx);
    }

    void forget(size_t i) {
        const Part& part = m_parts[i];
        if (!part.hasArea)
            return;
        const auto range = m_byMinX.equal_range(part.box.minx);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == i) {
                m_byMinX.erase(it);
                return;
            }
    }

    void findNear(const gpc_ext& box, std::vector<size_t>& found) const {
        for (auto it = m_byMinX.lower_bound(box.minx - m_widest - kMargin);
             it != m_byMinX.end() && it->first <= box.maxx + kMargin; ++it)
            if (extremesMeet(m_parts[it->second].box, box, kMargin))
                found.push_back(it->second);
    }

    std::vector<Part> m_parts;
    std::multimap<double, size_t> m_byMinX;
    double m_widest = 0.0;
};

bool isTracedWall(const CProduct* product, EWallType type) {
    return product && product->isKindOf(ECI_Wall) && !product->isJustDuplicated() &&
           static_cast<const CWall*>(product)->getWallType() == type;
}

std::vector<CProduct*> storeyProducts(const CBuildingStorey* storey) {
    std::vector<CProduct*> products;
    for (const auto& product : storey->getProducts())
        if (product)
            products.push_back(product.get());
    return products;
}

// A product's plan point in the frame the wall tracing uses: through every container up to the top.
CXPoint toTopPlan(const CProduct* product, CXPoint p) {
    p = product->getPlacement().LPtoGP(p);
    for (const CSpatialStructure* parent = product->getParent(); parent; parent = parent->getParent())
        p = parent->getPlacement().LPtoGP(p);
    return p;
}

} // namespace

// --- Rooms ---------------------------------------------------------------------------------------

const CPolyContour& CRoomDatabase::CRoom::getContourWithNiches(const CBuildingStorey* storey, int index) {
    if (!m_withNiches.isEmpty() || contour.isEmpty() || !storey)
        return m_withNiches.isEmpty() ? contour : m_withNiches;
    m_withNiches = contour;
    struct Niches : CFallbackVisitor {
        int index = 0;
        CPolyContour* cache = nullptr;
        using CFallbackVisitor::visit;
        void visit(COpening* opening, Flags flags) override { fallbackVisit(opening, flags); }
        void visit(CWallPanel* panel, Flags flags) override { fallbackVisit(panel, flags); }
        void fallbackVisit(CProduct* product, Flags) override {
            if (!isRoomContourContributingNiche(product))
                return;
            const auto* panel = static_cast<const CPanel*>(product);
            if (panel->getRoomHintForSide(1) != index)
                return;
            const float depth = std::fabs(panel->getThickness());
            const float g = product->isKindOf(ECI_Opening) ? -depth / 2 : 0.0f;
            const float width = panel->getWidth();
            if (!std::isfinite(depth) || !std::isfinite(width) || depth <= 0 || width <= 0)
                return;
            const std::vector<CXPoint> corners{toTopPlan(panel, {0, g}), toTopPlan(panel, {0, g + depth}),
                                               toTopPlan(panel, {width, g + depth}), toTopPlan(panel, {width, g})};
            const CPolyContour rect = contourOfPoints(corners);
            // A niche overlapping the room or another niche widens the room; read by parity, a
            // further ring would cut a hole there instead.
            cache->polygon_oper(index > 0 ? GPC_UNION : GPC_DIFF, rect);
        }
    } niches;
    niches.index = index;
    niches.cache = &m_withNiches;
    const_cast<CBuildingStorey*>(storey)->visitHierarchy(&niches, CVisitor::kBeforeChildren, -1);
    return m_withNiches;
}

// --- The database --------------------------------------------------------------------------------

CRoomDatabase::CRoomDatabase(CBuildingStorey* storey) : m_pStorey(storey) {}

CRoomDatabase::~CRoomDatabase() { setKeptFor(nullptr); }

CCommands* CRoomDatabase::undoableCommands() const {
    return m_pStorey ? m_pStorey->getCommands(true) : nullptr;
}

void CRoomDatabase::invalidateWallConnections(int wallType) {
    const bool replaying = isReplaying();
    m_invalidatedByReplay = replaying && (m_wallConnectionsValid || m_invalidatedByReplay);
    m_wallConnectionsValid = false;
    invalidateBuildingSlabs();
    if (wallType == EWT_StoreyWall) {
        invalidateRooms();
    } else {
        m_slabsFromReplay = replaying && (m_autoSlabsValid || m_slabsFromReplay);
        m_autoSlabsValid = false;
    }
}

bool CRoomDatabase::isReplaying() const {
    const CCommands* commands = undoableCommands();
    return commands && commands->isUndoingOrRedoing();
}

void CRoomDatabase::invalidateBuildingSlabs() {
    // The slabs above and below follow the walls.
    if (!m_pStorey)
        return;
    if (CBuildingSlab* above = m_pStorey->getBuildingSlabAboveThis())
        above->invalidateModel();
    if (CBuildingSlab* below = m_pStorey->getBuildingSlabBelowThis())
        below->invalidateModel();
}

void CRoomDatabase::endDeferringRoomDrops() {
    if (m_roomDropsDeferred > 0 && --m_roomDropsDeferred == 0 && m_roomDropDeferred) {
        m_roomDropDeferred = false;
        invalidateRooms();
    }
}

void CRoomDatabase::invalidateRooms() {
    dropWallsBetweenRooms();
    const bool replaying = isReplaying();
    m_slabsFromReplay = replaying && ((m_roomsValid && m_autoSlabsValid) || m_slabsFromReplay);
    if (m_roomDropsDeferred > 0) {
        m_roomDropDeferred = true;
        m_rooms.clear();
        m_roomsValid = false;
        m_roomObjectsRegistered = false;
        return;
    }
    invalidateBuildingSlabs();
    if (m_pStorey) {
        // The rooms' volumes are set aside rather than dropped: once the rooms are rebuilt, the
        // lights whose spread read only rooms that came back the same keep theirs.
        CProject* project = m_pStorey->getProject();
        CLightVisibilityDatabase* visibility = project ? project->getLVDB() : nullptr;
        const bool kept = visibility && (isKeepingVolumesForRebuild() || keepVolumesForRebuild(*visibility));
        if (visibility && !kept)
            visibility->invalidateAllVisibilityVolumes();
        if (CBuilding* building = m_pStorey->getMyBuilding())
            building->invalidateContour();
        // The rooms a slab opening joins lie on this storey and on the one below it. Whoever
        // spread through one read the storeys whole; the settling drops those volumes.
        for (CBuildingStorey* storey : {m_pStorey, m_pStorey->getBuildingStoreyBelowThis()}) {
            if (!storey)
                continue;
            for (const auto& product : storey->getProducts())
                if (product && product->getClassId() == ECI_SlabOpening) {
                    auto* opening = static_cast<CSlabOpening*>(product.get());
                    if (kept)
                        opening->forgetRoomHints();
                    else
                        opening->invalidatePortal();
                }
        }
    }
    m_rooms.clear();
    m_roomsValid = false;
    m_roomObjectsRegistered = false;
}

void CRoomDatabase::invalidateRoomContoursWithNiches() {
    for (CRoom& room : m_rooms)
        room.dropNicheCache();
    m_roomObjectsRegistered = false;
}

void CRoomDatabase::updateIfRequired(bool registerRoomObjects) {
    // The update's own commands read the storey's contours again; they see what is being built.
    if (m_updating)
        return;
    ScopedFlag updating(m_updating);
    updateWallConnectionsIfRequired();
    updateWallExtentionsIfRequired();
    updateRoomsIfRequired();
    // What follows makes, reshapes and labels automatic slabs only, each of which asks for the
    // union of the user's slabs: that union is walked for once.
    if (m_pStorey)
        for (const ERoomSlabType type : {ERST_Floor, ERST_Ceiling})
            m_pStorey->createAllRoomSlabsOfType(type, true, false);
    const CBuildingStorey::UserSlabUnionsHeld held(m_pStorey);
    updateAutoSlabsIfRequired();
    if (registerRoomObjects)
        updateRoomObjectsRegistrationIfRequired();
    else
        updateSlabsCaptionTextIfRequired();
    // The rooms and their slabs are what the lights will find now.
    if (isKeepingVolumesForRebuild() && m_roomsValid && m_pStorey)
        if (CProject* project = m_pStorey->getProject(); project && project->getLVDB())
            project->getLVDB()->settleRoomRebuild(*this);
}

void CRoomDatabase::updateWallConnectionsIfRequired() {
    if (m_wallConnectionsValid || m_rebuilding)
        return;
    CCommands* commands = undoableCommands();
    // Undo and redo restore the joints with their own records; a rebuild then would record over
    // the step being replayed.
    if (!commands || commands->isUndoingOrRedoing())
        return;
    // The rebuild's own splits, merges and removals read the storey again; they must not start
    // another rebuild.
    ScopedFlag guard(m_rebuilding);
    CWallConnector connector{CObjPointer<CBuildingStorey>(m_pStorey)};
    // After an undo or redo the replayed records gave the joints back; the rebuild only draws
    // the walls again from them. Its records would make a step of their own, outside any edit,
    // and take the redo away.
    const bool recorded = !m_invalidatedByReplay;
    m_invalidatedByReplay = false;
    if (!recorded)
        commands->disableUndoRegistration();
    connector.rebuildChangedConnections(commands, m_lastJoints);
    if (!recorded)
        commands->enableUndoRegistration();
    // The rebuild's own edits mark the joints invalid again; they are what the rebuild made.
    m_wallConnectionsValid = true;
}

void CRoomDatabase::updateWallExtentionsIfRequired() {
    CCommands* commands = undoableCommands();
    if (!commands || commands->isUndoingOrRedoing())
        return;
    bool changed = false;
    for (CProduct* product : storeyProducts(m_pStorey)) {
        if (!product->isKindOf(ECI_Wall))
            continue;
        CObjPointer<CWall> wall(static_cast<CWall*>(product));
        bool wallChanged = false;
        for (int end = 0; end < 2; ++end) {
            const float extension = wall->getHandleExtension(end);
            if (extension == 0.0f || wall->getConnection(end != 0).hasNeighbour())
                continue;
            if (std::isfinite(extension))
                commands->setHandleExtension(wall, end ? 2 : 0, 0.0f);
            else
                // There is no end to move back by an extension that is not a number.
                wall->setHandleExtension(end, 0.0f);
            wallChanged = true;
        }
        if (wallChanged) {
            wall->invalidateModel();
            wall->invalidateWallConnections();
            changed = true;
        }
    }
    if (changed)
        updateWallConnectionsIfRequired();
}

void CRoomDatabase::updateRoomsIfRequired() {
    if (m_roomsValid || !m_pStorey)
        return;
    rebuildRooms();
}

void CRoomDatabase::rebuildRooms() {
    m_storeyBottom = m_pStorey->getWorldElevation();
    m_storeyTop = m_storeyBottom + m_pStorey->getHeight();
    const std::vector<CProduct*> products = storeyProducts(m_pStorey);
    for (CProduct* product : products)
        if (product->isKindOf(ECI_Wall) && product->isJustDuplicated()) {
            auto* wall = static_cast<CWall*>(product);
            wall->setRoomHintForWallSide(0, ERH_Unassigned);
            wall->setRoomHintForWallSide(1, ERH_Unassigned);
        }
    std::vector<CPolyContour> contours;
    getRoomContoursForWallType(contours, products, EWT_StoreyWall);
    dropWallsBetweenRooms();
    m_rooms.clear();
    m_rooms.reserve(std::max<size_t>(contours.size(), 1));
    for (const CPolyContour& contour : contours) {
        m_rooms.emplace_back();
        m_rooms.back().contour = contour;
    }
    if (m_rooms.empty())
        m_rooms.emplace_back();
    // The rooms answer the queries of the other walls.
    m_roomsValid = true;
    for (CProduct* product : products)
        if (product->isKindOf(ECI_Wall) && !product->isJustDuplicated() &&
            static_cast<CWall*>(product)->getWallType() != EWT_StoreyWall) {
            auto* wall = static_cast<CWall*>(product);
            const ERoomHint hint = getRoomIdx(wall);
            wall->setRoomHintForWallSide(0, hint);
            wall->setRoomHintForWallSide(1, hint);
        }
    getCombinedWallContourFromRoomContours(m_combinedWallContour, contours);
    m_autoSlabContour = m_combinedWallContour;
    m_autoSlabsValid = false;
}

void CRoomDatabase::updateAutoSlabsIfRequired() {
    if (m_autoSlabsValid || !m_roomsValid || !m_pStorey)
        return;
    // Undo and redo bring the slabs back with the walls; matching them then would record over
    // the step being replayed.
    CCommands* commands = undoableCommands();
    if (!commands || commands->isUndoingOrRedoing())
        return;
    // After an undo or redo the slabs are those of the step replayed. The rooms found again from
    // the walls may start their outlines at other corners; reshaping the slabs to them would
    // change the document and make a step of its own, taking the redo away.
    if (m_slabsFromReplay) {
        m_slabsFromReplay = false;
        m_autoSlabsValid = true;
        return;
    }
    std::vector<CPolyContour> lofts;
    getRoomContoursForWallType(lofts, storeyProducts(m_pStorey), EWT_LoftWall);
    CPolyContour loftArea;
    getCombinedWallContourFromRoomContours(loftArea, lofts);
    m_autoSlabContour = m_combinedWallContour;
    if (!loftArea.isEmpty())
        m_autoSlabContour.polygon_oper(GPC_UNION, loftArea);
    updateAutoSlabs(ERST_Floor, m_autoSlabContour);
    CPolyContour underOutline;
    m_autoSlabContour.polygon_oper(GPC_INT, m_rooms.front().contour, underOutline);
    updateAutoSlabs(ERST_Ceiling, underOutline);
    m_autoSlabsValid = true;
}

namespace {

// An area counts as empty below this share of the region's size.
double emptyAreaThreshold(const CPolyContour& region) {
    const CXRect bounds = region.getBounds();
    return std::clamp(1e-4 * (double(bounds.size.width) + bounds.size.height), 1e-6, 0.01);
}

// With a margin for the single precision of the rectangles.
bool boundsMeetWithMargin(const CXRect& a, const CXRect& b) {
    constexpr float kMargin = 1e-3f;
    return a.origin.x <= b.origin.x + b.size.width + kMargin && b.origin.x <= a.origin.x + a.size.width + kMargin &&
           a.origin.y <= b.origin.y + b.size.height + kMargin && b.origin.y <= a.origin.y + a.size.height + kMargin;
}

bool boundsMeet(const CXRect& a, const CXRect& b) {
    return a.origin.x <= b.origin.x + b.size.width && b.origin.x <= a.origin.x + a.size.width &&
           a.origin.y <= b.origin.y + b.size.height && b.origin.y <= a.origin.y + a.size.height;
}

// Rectangles filed in a grid of cells about their mean size, so that the ones a rectangle may
// meet are found among a few instead of all; which of them it meets is still for the caller.
class RectGrid {
public:
    explicit RectGrid(const std::vector<CXRect>& rects) : m_seen(rects.size(), 0) {
        if (rects.empty())
            return;
        double minX = rects[0].origin.x, minY = rects[0].origin.y, maxX = minX, maxY = minY, size = 0;
        for (const CXRect& r : rects) {
            minX = std::min(minX, double(r.origin.x));
            minY = std::min(minY, double(r.origin.y));
            maxX = std::max(maxX, double(r.origin.x) + r.size.width);
            maxY = std::max(maxY, double(r.origin.y) + r.size.height);
            size += std::max(double(r.size.width), double(r.size.height));
        }
        m_originX = minX;
        m_originY = minY;
        // About the rectangles' size, and no more cells than a few for each rectangle.
        const double w = maxX - minX, h = maxY - minY;
        m_cell = std::max({size / double(rects.size()), std::sqrt(w * h / (4.0 * double(rects.size()))), w / 1024.0,
                           h / 1024.0, 1e-6});
        m_columns = std::max(1, int((maxX - minX) / m_cell) + 1);
        m_rows = std::max(1, int((maxY - minY) / m_cell) + 1);
        m_cells.resize(size_t(m_columns) * size_t(m_rows));
        for (size_t i = 0; i < rects.size(); ++i) {
            int x0, y0, x1, y1;
            if (!span(rects[i], 0, x0, y0, x1, y1)) {
                m_everywhere.push_back(i);
                continue;
            }
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    m_cells[size_t(y) * size_t(m_columns) + size_t(x)].push_back(i);
        }
    }
    // The rectangles filed in the cells the rectangle touches, each once, in ascending order.
    void collect(const CXRect& rect, std::vector<size_t>& found) const {
        found = m_everywhere;
        int x0, y0, x1, y1;
        if (m_cells.empty() || !span(rect, 1, x0, y0, x1, y1)) {
            found.resize(m_seen.size());
            for (size_t i = 0; i < found.size(); ++i)
                found[i] = i;
            return;
        }
        ++m_stamp;
        for (size_t i : found)
            m_seen[i] = m_stamp;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (size_t i : m_cells[size_t(y) * size_t(m_columns) + size_t(x)])
                    if (m_seen[i] != m_stamp) {
                        m_seen[i] = m_stamp;
                        found.push_back(i);
                    }
        std::sort(found.begin(), found.end());
    }

private:
    // The cells a rectangle touches, `margin` more on every side; false for one that is not
    // finite.
    bool span(const CXRect& r, int margin, int& x0, int& y0, int& x1, int& y1) const {
        const double left = (double(r.origin.x) - m_originX) / m_cell, bottom = (double(r.origin.y) - m_originY) / m_cell;
        const double right = left + double(r.size.width) / m_cell, top = bottom + double(r.size.height) / m_cell;
        if (!std::isfinite(left) || !std::isfinite(bottom) || !std::isfinite(right) || !std::isfinite(top))
            return false;
        const auto clampTo = [](double v, int count) { return int(std::clamp(std::floor(v), 0.0, double(count - 1))); };
        x0 = clampTo(left - margin, m_columns);
        y0 = clampTo(bottom - margin, m_rows);
        x1 = clampTo(right + margin, m_columns);
        y1 = clampTo(top + margin, m_rows);
        return true;
    }

    double m_originX = 0, m_originY = 0, m_cell = 1;
    int m_columns = 0, m_rows = 0;
    std::vector<std::vector<size_t>> m_cells;
    std::vector<size_t> m_everywhere;
    mutable std::vector<unsigned> m_seen;
    mutable unsigned m_stamp = 0;
};

} // namespace

void CRoomDatabase::updateAutoSlabs(ERoomSlabType type, const CPolyContour& combined) {
    CCommands* commands = undoableCommands();
    if (!commands || !m_pStorey)
        return;
    std::vector<CObjPointer<CRoomSlab>> slabs;
    for (CProduct* product : storeyProducts(m_pStorey)) {
        if (!product->isKindOf(ECI_RoomSlab))
            continue;
        auto* slab = static_cast<CRoomSlab*>(product);
        if (slab->getSlabType() != type)
            continue;
        slab->setRoomHintForSide(0, ERH_Ambiguous);
        if (slab->isAutomatic() && !slab->isJustDuplicated())
            slabs.emplace_back(slab);
    }
    std::vector<CPolyContour> regions;
    getSubRoomContoursFromCombinedWallContour(regions, combined);

    // The overlap of each slab with the regions its bounds meet; each region's best slab (the
    // first of equals), and each slab's best region among those it is best for (the first of
    // equals). A region is reshaped into its best slab when that slab's best region is it.
    const size_t nA = slabs.size(), nR = regions.size();
    constexpr size_t kNone = size_t(-1);
    std::vector<CXRect> regionBounds(nR);
    for (size_t r = 0; r < nR; ++r)
        regionBounds[r] = regions[r].getBounds();
    const RectGrid grid(regionBounds);
    std::vector<std::vector<std::pair<size_t, double>>> overlaps(nA);
    std::vector<size_t> met;
    for (size_t a = 0; a < nA; ++a) {
        const CPolyContour* contour = slabs[a]->getContour();
        if (!contour || contour->isEmpty())
            continue;
        const CXRect bounds = contour->getBounds();
        grid.collect(bounds, met);
        for (const size_t r : met) {
            if (!boundsMeet(bounds, regionBounds[r]))
                continue;
            CPolyContour common;
            contour->polygon_oper(GPC_INT, regions[r], common);
            const double area = areaOf(common);
            if (area > 0)
                overlaps[a].emplace_back(r, area);
        }
    }
    std::vector<size_t> bestSlab(nR, kNone);
    std::vector<double> bestArea(nR, 0.0);
    for (size_t a = 0; a < nA; ++a)
        for (const auto& [r, area] : overlaps[a])
            if (bestSlab[r] == kNone || area > bestArea[r]) {
                bestSlab[r] = a;
                bestArea[r] = area;
            }
    std::vector<size_t> bestRegion(nA, kNone);
    for (size_t a = 0; a < nA; ++a) {
        double best = 0.0;
        for (const auto& [r, area] : overlaps[a])
            if (bestSlab[r] == a && (bestRegion[a] == kNone || area > best)) {
                bestRegion[a] = r;
                best = area;
            }
    }

    CProject* project = m_pStorey->getProject();
    const float elevation = type == ERST_Floor ? 0.0f : m_pStorey->getHeight();
    const CViewContext* plan = project ? project->getViewContext(PLAN_VIEW) : nullptr;
    const float captionScale = plan ? plan->getTargetScale() : 0.01f;
    const bool autoRepresentation = type == ERST_Floor && project && project->getUseAutoRepresentations() != 0;
    const std::string defaultMaterial =
        project ? (type == ERST_Floor ? project->getDefFloorMaterial() : project->getDefCeilingMaterial()) : std::string();
    const Ogre::Vector3 position(0.0f, 0.0f, elevation);

    std::unique_ptr<CPolyContour> exclusion = m_pStorey->createAllRoomSlabsOfType(type, true, false);
    const CBuildingStorey* openingsStorey = type == ERST_Floor ? m_pStorey->getBuildingStoreyBelowThis() : m_pStorey;
    if (openingsStorey)
        if (std::unique_ptr<CPolyContour> openings = openingsStorey->createAllSlabOpeningsContour()) {
            if (exclusion)
                exclusion->polygon_oper(GPC_UNION, *openings);
            else
                exclusion = std::move(openings);
        }

    for (size_t r = 0; r < nR; ++r) {
        CObjPointer<CRoomSlab> column, reused;
        if (bestSlab[r] != kNone) {
            column = slabs[bestSlab[r]];
            if (bestRegion[bestSlab[r]] == r)
                reused = column;
        }
        double measure, threshold;
        if (exclusion) {
            CPolyContour rest;
            regions[r].polygon_oper(GPC_DIFF, *exclusion, rest);
            measure = std::fabs(areaOf(rest));
            threshold = emptyAreaThreshold(regions[r]);
        } else {
            measure = std::fabs(areaOf(regions[r]));
            threshold = 1e-4;
        }
        std::shared_ptr<CXBezierPath> shape;
        if (measure > threshold)
            shape = createBezierPathFromContour(&regions[r], -1);
        if (shape && !shape->isEmpty()) {
            CObjPointer<CRoomSlab> slab = reused;
            if (!slab) {
                slab = CRoomSlab::createAutoSlabFromShape(m_pStorey, type, captionScale, position, nullptr,
                                                          autoRepresentation);
                const std::string material = column ? column->getMaterialNameAt(0) : defaultMaterial;
                if (!material.empty())
                    slab->setMaterialNameAt(0, material);
                if (column) {
                    slab->setMaterialTransform(0, column->getMaterialTransform(0));
                } else if (const CProject* project = m_pStorey->getProject()) {
                    // The project's tile size for floors and ceilings, unshifted and unturned.
                    const CXSize& size = project->getDefSurfaceMaterialSize();
                    slab->setMaterialTransform(0, CTextureTransform::getDefault());
                    slab->setMaterialSize(0, Ogre::Vector2(size.width, size.height));
                } else {
                    slab->setDefaultMaterialSize(0);
                }
                commands->addProductToSpatialStructure(slab.get(), m_pStorey, false);
            }
            commands->rebuildSlabFromShape(slab, shape, position);
        } else if (reused) {
            commands->removeProductFromSpatialStructure(reused.get(), true);
        }
    }
    for (size_t a = 0; a < nA; ++a)
        if (bestRegion[a] == kNone)
            commands->removeProductFromSpatialStructure(slabs[a].get(), true);
}

void CRoomDatabase::updateSlabsCaptionTextIfRequired() {
    if (!m_pStorey)
        return;
    for (const auto& product : m_pStorey->getProducts()) {
        if (!product || !product->isKindOf(ECI_RoomSlab))
            continue;
        auto* slab = static_cast<CRoomSlab*>(product.get());
        if (slab->getSlabType() == ERST_Floor && slab->getCachedArea() < 0.0f)
            slab->updateCaptionText();
    }
}

void CRoomDatabase::updateRoomObjectsRegistrationIfRequired() {
    if (!m_pStorey || !m_roomsValid)
        return;
    m_storeyBottom = m_pStorey->getWorldElevation();
    m_storeyTop = m_storeyBottom + m_pStorey->getHeight();
    struct Register : CFallbackVisitor {
        CRoomDatabase* database = nullptr;
        bool all = false;
        using CFallbackVisitor::visit;
        void visit(CPathBasedBlock* block, Flags flags) override { fallbackVisit(block, flags); }
        void fallbackVisit(CProduct* product, Flags) override {
            const CRoomObject* object = product->asRoomObject();
            if (!object || (!all && !object->getRoomHints().empty()))
                return;
            database->invalidateOneRoomObjectRegistration(product);
            database->updateRoomHints(product);
        }
    } visitor;
    visitor.database = this;
    visitor.all = !m_roomObjectsRegistered;
    m_pStorey->visitHierarchy(&visitor, CVisitor::kSkipAuxiliaryProducts, -1);
    m_roomObjectsRegistered = true;
}

const CPolyContour* CRoomDatabase::getStoreyWallsExternalContour() const {
    return m_roomsValid && !m_rooms.empty() ? &m_rooms.front().contour : nullptr;
}

const CPolyContour* CRoomDatabase::getRoomContour(int index, bool withNiches) {
    if (index < 0 || index >= getRoomsCount())
        return nullptr;
    CRoom& room = m_rooms[static_cast<size_t>(index)];
    return withNiches ? &room.getContourWithNiches(m_pStorey, index) : &room.contour;
}

ERoomHint CRoomDatabase::getRoomIdx(const CPolyContour& contour, bool withNiches, CRoomObject* object) {
    if (m_rooms.empty())
        return ERH_Ambiguous;
    const CPolyContour& exterior = *getRoomContour(0, withNiches);
    ERoomHint result = ERH_InsideWalls;
    CPolyContour outside;
    if (!contour.intersects(exterior) ||
        (contour.polygon_oper(GPC_DIFF, exterior, outside) && !outside.isEmpty())) {
        result = ERH_Exterior;
        if (object)
            object->addRoomHint(ERH_Exterior);
    }
    for (int i = 1; i < getRoomsCount(); ++i) {
        if (!contour.intersects(*getRoomContour(i, withNiches)))
            continue;
        result = result == ERH_InsideWalls ? i : ERH_Ambiguous;
        if (object)
            object->addRoomHint(i);
        else if (result == ERH_Ambiguous)
            break;
    }
    return result;
}

ERoomHint CRoomDatabase::getRoomIdx(const CXRect& rect, bool withNiches, CRoomObject* object) {
    if (m_rooms.empty())
        return ERH_Ambiguous;
    return getRoomIdx(contourOfRect(rect), withNiches, object);
}

ERoomHint CRoomDatabase::getRoomIdx(const CWall* wall) {
    if (!wall)
        return ERH_Ambiguous;
    if (wall->getWallType() != EWT_FreeWall) {
        const CPolyContour* contour = wall->getContour();
        return contour ? getRoomIdx(*contour, false, nullptr) : ERH_Ambiguous;
    }
    Ogre::AxisAlignedBox box = wall->getWorldAABB(0);
    // A wall no 3D view has shown yet has no mesh to measure: its body gives the box.
    if (box.isNull()) {
        box = CBodyIntersectionBaseVisitor::makeProductLocalAABox(wall, 0.0f, -1);
        if (box.isFinite())
            box.transform(CProduct::get3DTransform(wall, nullptr));
    }
    if (box.isNull() || box.isInfinite())
        return ERH_Ambiguous;
    const Ogre::Vector3 lo = box.getMinimum(), hi = box.getMaximum();
    const ERoomHint hint = getRoomIdx(CXRect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y), true, nullptr);
    const bool beyondStorey = lo.z < m_storeyBottom - 0.01f || hi.z > m_storeyTop + 0.01f;
    return beyondStorey && hint >= 1 ? ERH_Ambiguous : hint;
}

ERoomHint CRoomDatabase::getRoomIdx(const Ogre::AxisAlignedBox& box, CRoomObject* object) {
    if (box.isNull() || box.isInfinite())
        return ERH_Ambiguous;
    const Ogre::Vector3 lo = box.getMinimum(), hi = box.getMaximum();
    const CXRect footprint(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    if (lo.z >= m_storeyBottom - 0.01f && hi.z <= m_storeyTop + 0.01f)
        return getRoomIdx(footprint, true, object);
    CBuilding* building = m_pStorey ? m_pStorey->getMyBuilding() : nullptr;
    if (!building)
        return ERH_Ambiguous;
    const CPolyContour* outline = building->getContour();
    return outline && contourOfRect(footprint).intersects(*outline) ? ERH_Ambiguous : ERH_Unassigned;
}

ERoomHint CRoomDatabase::getRoomIdxAround(const Ogre::Vector3& point) {
    return getRoomIdx(CXRect(point.x - 0.01f, point.y - 0.01f, 0.02f, 0.02f), false, nullptr);
}

ERoomHint CRoomDatabase::getRoomIdx(const Ogre::Vector3& point) {
    const ERoomHint around = getRoomIdxAround(point);
    CPanel* panel = nullptr;
    if (!CLightVisibilityDatabase::isPosInsideConcaveOrConvexPanel(point, m_pStorey, panel) || !panel)
        return around;
    // Inside solid material: no room.
    if (!panel->isKindOf(ECI_SlabOpening) && panel->getThickness() > 0.0f)
        return ERH_Ambiguous;
    if (around >= 0)
        return around;
    // In a hole through the walls or slabs: the room the hole opens to.
    switch (panel->getClassId()) {
    case ECI_RoomSlab:
        return panel->getRoomHintForSide(0);
    case ECI_WallPanel:
        return panel->getRoomHintForSide(1);
    case ECI_Opening: {
        const Ogre::Plane portal = CVisibilityCaster::getPortalPlane(panel);
        return panel->getRoomHintForSide(portal.getSide(point) == Ogre::Plane::POSITIVE_SIDE ? 1 : 0);
    }
    default:
        return around;
    }
}

void CRoomDatabase::invalidateOneRoomObjectRegistration(CProduct* product) {
    if (CRoomObject* object = product ? product->asRoomObject() : nullptr) {
        object->clearRoomHints();
        // Its lights reached the rooms from where it stood.
        invalidateVisibilityVolumesForLightOwner(product->asLightOwner());
    }
}

void CRoomDatabase::updateRoomHints(CProduct* product) {
    CRoomObject* object = product ? product->asRoomObject() : nullptr;
    if (!object)
        return;
    Ogre::AxisAlignedBox box = product->getWorldAABB(0);
    if (box.isNull()) {
        object->clearRoomHints();
        return;
    }
    // The engine pads mesh bounds; a table against a wall must not reach into the next room.
    CRepresentItem3D::removePadFromBounds(box);
    getRoomIdx(box, object);
}

bool CRoomDatabase::isRoomContourContributingNiche(const CProduct* product) {
    if (!product)
        return false;
    if (product->isKindOf(ECI_Opening))
        return true;
    return product->isKindOf(ECI_WallPanel) && product->getThickness() < 0;
}

// --- Tracing -------------------------------------------------------------------------------------

void CRoomDatabase::getRoomContoursForWallType(std::vector<CPolyContour>& contours,
                                               const std::vector<CProduct*>& products, EWallType type) {
    contours.clear();
    TraceWalls trace;
    for (CProduct* product : products)
        if (isTracedWall(product, type)) {
            auto* wall = static_cast<CWall*>(product);
            trace.order.emplace(wall, static_cast<int>(trace.walls.size()));
            trace.walls.push_back(wall);
        }
    std::set<int> remaining;
    for (int i = 0; i < static_cast<int>(trace.walls.size()); ++i)
        remaining.insert(i);
    contours.reserve(trace.walls.size() / 2 + 1);
    // The sides' extents east, found once: the tracing moves no wall.
    std::vector<float> sideMaxX(trace.walls.size() * 2);
    for (size_t i = 0; i < trace.walls.size(); ++i)
        for (int side = 0; side < 2; ++side)
            sideMaxX[i * 2 + size_t(side)] = CWallAndSide(CObjPointer<CWall>(trace.walls[i]), side).getMaxX();
    // The sides farthest east first, in storey order among equals; those of no number never win
    // against another.
    std::vector<size_t> eastOrder;
    eastOrder.reserve(sideMaxX.size());
    for (size_t k = 0; k < sideMaxX.size(); ++k)
        if (!std::isnan(sideMaxX[k]))
            eastOrder.push_back(k);
    std::sort(eastOrder.begin(), eastOrder.end(), [&sideMaxX](size_t a, size_t b) {
        return sideMaxX[a] != sideMaxX[b] ? sideMaxX[a] > sideMaxX[b] : a < b;
    });
    size_t eastNext = 0;
    // The outer outlines of the groups so far; the first one stands in contours.front() until the
    // trace ends.
    SeparateParts outline;
    std::vector<CWallAndSide> sides;
    std::vector<CXPoint> points;
    while (!remaining.empty()) {
        // The easternmost side of what is left lies on the outer outline of its group.
        // The first side of the scan in storey order wins when its extent is not a number (none
        // compares greater); otherwise the farthest east, the first of equals.
        size_t pick = size_t(*remaining.begin()) * 2;
        if (!std::isnan(sideMaxX[pick])) {
            while (!remaining.count(int(eastOrder[eastNext] / 2)))
                ++eastNext;
            pick = eastOrder[eastNext];
        }
        const CWallAndSide eastern(CObjPointer<CWall>(trace.walls[pick / 2]), int(pick % 2));
        // The group: every wall reachable through the joints.
        std::map<SideKey, CWallAndSide> unvisited;
        std::vector<int> pending{trace.orderOf(eastern.wall.get())};
        remaining.erase(pending.front());
        while (!pending.empty()) {
            const int index = pending.back();
            pending.pop_back();
            CWall* wall = trace.walls[size_t(index)];
            for (int side = 0; side < 2; ++side)
                unvisited.emplace(SideKey(index, side), CWallAndSide(CObjPointer<CWall>(wall), side));
            for (bool end : {false, true}) {
                const CWallConnection& joint = wall->getConnection(end);
                for (const CWall* next : {joint.leftWall.get(), joint.rightWall.get()}) {
                    const int n = trace.orderOf(next);
                    if (n >= 0 && remaining.erase(n))
                        pending.push_back(n);
                }
            }
        }
        walkSides(eastern, trace, unvisited, sides, points);
        std::reverse(points.begin(), points.end());
        CX_SOFT_ASSERT(CPolyContour::getClockWiseArea(points) >= 0.0f);
        contours.push_back(contourOfPoints(points));
        ERoomHint exterior = ERH_Exterior;
        if (contours.size() == 1) {
            outline.unite(contours.front());
        } else {
            CPolyContour group = std::move(contours.back());
            contours.pop_back();
            // Only the outlines near the group can hide it.
            CPolyContour beyond;
            if (group.polygon_oper(GPC_DIFF, outline.near(group), beyond) && !beyond.isEmpty()) {
                outline.unite(group);
            } else {
                // The group stands inside a room of an earlier group: an island in it.
                for (size_t i = 1; i < contours.size(); ++i)
                    if (contours[i].intersects(group)) {
                        contours[i].polygon_oper(GPC_DIFF, group);
                        exterior = static_cast<ERoomHint>(i);
                        break;
                    }
            }
        }
        if (type == EWT_StoreyWall)
            for (const CWallAndSide& side : sides)
                side.wall->setRoomHintForWallSide(unsigned(side.side), exterior);
        while (!unvisited.empty()) {
            const CWallAndSide start = unvisited.begin()->second;
            walkSides(start, trace, unvisited, sides, points);
            CX_SOFT_ASSERT(CPolyContour::getClockWiseArea(points) >= 0.0f);
            contours.push_back(contourOfPoints(points));
            if (type == EWT_StoreyWall)
                for (const CWallAndSide& side : sides)
                    side.wall->setRoomHintForWallSide(unsigned(side.side), static_cast<ERoomHint>(contours.size() - 1));
        }
    }
    if (!contours.empty())
        contours.front() = outline.whole();
}

void CRoomDatabase::getCombinedWallContourFromRoomContours(CPolyContour& combined,
                                                           const std::vector<CPolyContour>& contours) {
    combined.clear();
    if (contours.empty())
        return;
    combined = contours.front();
    // Rooms whose bounds lie apart cannot overlap, so all of them are taken away in one clipping,
    // read by parity as one set; each one against the shrinking outline costs the square of
    // their number.
    std::vector<CXRect> bounds;
    bounds.reserve(contours.size());
    bool apart = true;
    for (size_t i = 1; i < contours.size() && apart; ++i) {
        const gpc_polygon& polygon = contours[i].getPolygon();
        gpc_ext extremes;
        if (polygon.num_contours > 0)
            extremes.get_min_max(&polygon);
        const CXRect box(float(extremes.minx), float(extremes.miny), float(extremes.maxx - extremes.minx),
                         float(extremes.maxy - extremes.miny));
        for (const CXRect& other : bounds)
            if (boundsMeetWithMargin(box, other)) {
                apart = false;
                break;
            }
        bounds.push_back(box);
    }
    if (!apart) {
        for (size_t i = 1; i < contours.size(); ++i)
            combined.polygon_oper(GPC_DIFF, contours[i]);
        return;
    }
    CPolyContour rooms;
    for (size_t i = 1; i < contours.size(); ++i) {
        const gpc_polygon& polygon = contours[i].getPolygon();
        for (int c = 0; c < polygon.num_contours; ++c)
            rooms.add_contour(polygon.contour[c].vertex, polygon.contour[c].num_vertices,
                              polygon.hole ? polygon.hole[c] : 0);
    }
    if (!rooms.isEmpty())
        combined.polygon_oper(GPC_DIFF, rooms);
}

void CRoomDatabase::getSubRoomContoursFromCombinedWallContour(std::vector<CPolyContour>& rooms,
                                                              const CPolyContour& combined) {
    rooms.clear();
    std::vector<std::pair<double, int>> rings;
    for (int i = 0; i < combined.getContourCount(); ++i)
        rings.emplace_back(combined.getMaxX(i), i);
    std::sort(rings.begin(), rings.end());
    SeparateParts outlines;
    // Each room's bounds when it was found; taking islands out never widens them, so a room
    // apart from a contour by these is apart from it.
    std::vector<gpc_ext> roomBounds;
    std::vector<CXPoint> points;
    for (auto ring = rings.rbegin(); ring != rings.rend(); ++ring) {
        if (combined.getContourTypeAndPoints(ring->second, points) < 0)
            continue;
        std::reverse(points.begin(), points.end());
        CPolyContour contour = contourOfPoints(points);
        if (contour.isEmpty())
            continue;
        gpc_ext bounds;
        bounds.get_min_max(&contour.getPolygon());
        bool island = false;
        for (size_t k = rooms.size(); k-- > 0;)
            if (extremesMeet(roomBounds[k], bounds, kIntersectionMargin) && rooms[k].intersects(contour)) {
                rooms[k].polygon_oper(GPC_DIFF, contour);
                island = true;
                break;
            }
        if (island)
            continue;
        const CPolyContour nearby = outlines.near(contour);
        if (!nearby.isEmpty() && nearby.intersects(contour)) {
            rooms.push_back(std::move(contour));
            roomBounds.push_back(bounds);
        } else {
            outlines.unite(contour);
        }
    }
}

} // namespace zelkcore
