#include "Core/Walls/CWallConnector.h"

#include "Core/Model/Structure/CBuildingStorey.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

namespace zelkcore {

namespace {

// How far past a changed wall's footprint the joints it takes part in can reach: the thickest
// wall of the storey, plus a margin for corners and rounding.
constexpr float kReachMargin = 0.01f;
// A local rebuild takes up to a third of the storey's walls, and never fewer than this.
constexpr size_t kMinLocalLimit = 32;
constexpr int kMaxTouchRounds = 16;

bool overlap(const CXRect& a, const CXRect& b) {
    return a.origin.x <= b.getMaxX() && b.origin.x <= a.getMaxX() && a.origin.y <= b.getMaxY() &&
           b.origin.y <= a.getMaxY();
}

CXRect grown(const CXRect& r, float by) {
    return CXRect(r.origin.x - by, r.origin.y - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

CXRect around(const CXPoint& p, float half) { return CXRect(p.x - half, p.y - half, 2 * half, 2 * half); }

bool finite(const CXRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.getMaxX()) &&
           std::isfinite(r.getMaxY());
}

std::vector<CWall*> storeyWalls(const CBuildingStorey& storey) {
    std::vector<CWall*> walls;
    for (const auto& product : storey.getProducts())
        if (product && product->isKindOf(ECI_Wall))
            walls.push_back(static_cast<CWall*>(product.get()));
    return walls;
}

CWallConnector::WallInputs::End endOf(const CWall& wall, bool end) {
    const CWallConnection& c = wall.getConnection(end);
    return {c.leftWall.get(), c.rightWall.get(), c.leftAngle, c.rightAngle, c.leftPoint, c.rightPoint};
}

const CWallConnector::WallInputs* inputsOf(const CWallConnector::LastRebuild* last, const CWall* wall) {
    if (!last)
        return nullptr;
    const auto found = last->walls.find(wall);
    return found == last->walls.end() ? nullptr : &found->second;
}

bool references(const CWall& wall, const CWall* other) {
    for (bool end : {false, true}) {
        const CWallConnection& c = wall.getConnection(end);
        if (c.leftWall == other || c.rightWall == other)
            return true;
    }
    return false;
}

// The walls to rebuild around the walls that changed since `last`, each with the ends (bit 1 the
// start, 2 the end) that keep their joints; false when they cannot be bounded.
//
// A joint is worked out from the walls meeting at its node alone. The nodes touched are those that
// a changed wall's old or new footprint reaches, and, spreading node by node, those that an end of
// a touched node reaches; every wall with an end there is rebuilt, and every wall whose footprint
// reaches one takes part (should it need a cut, the whole rebuild takes over). The other ends of
// those walls lie at nodes no change reaches: they keep the joints they had.
bool localWalls(const CBuildingStorey& storey, const CWallConnector::LastRebuild& last,
                std::unordered_map<const CWall*, uint8_t>& out) {
    const std::vector<CWall*> walls = storeyWalls(storey);
    if (walls.size() < 2)
        return false;
    float thickest = 0.0f;
    for (const CWall* wall : walls)
        thickest = std::max(thickest, wall->getThickness());
    std::vector<CXRect> touched;
    std::vector<char> changed(walls.size(), 0);
    std::unordered_set<const CWall*> present;
    const auto addFootprint = [&](const CXRect& r, float thickness) {
        touched.push_back(grown(r, std::max(thickest, thickness) + kReachMargin));
    };
    for (size_t i = 0; i < walls.size(); ++i) {
        const CWall* wall = walls[i];
        present.insert(wall);
        const auto found = last.walls.find(wall);
        if (found != last.walls.end() && found->second == CWallConnector::WallInputs(*wall))
            continue;
        changed[i] = 1;
        if (found != last.walls.end())
            addFootprint(found->second.bound, found->second.thickness);
        // The bound may still carry the old joints; the wall's own line is where it now lies.
        CXRect now = wall->get2DBound();
        for (int handle : {0, 2})
            now = now.unionRect(around(wall->getXYHandleLocation(handle), wall->getThickness()), true);
        addFootprint(now, wall->getThickness());
    }
    for (const auto& [wall, inputs] : last.walls)
        if (!present.count(wall))
            addFootprint(inputs.bound, inputs.thickness);
    if (touched.empty()) {
        out.clear();
        return true;
    }
    // Past this the whole rebuild is the cheaper one.
    const size_t limit = std::max(kMinLocalLimit, walls.size() / 3);
    if (touched.size() > limit)
        return false;
    for (const CXRect& r : touched)
        if (!finite(r))
            return false;
    // Ends reached, node by node.
    std::vector<uint8_t> ends(walls.size(), 0);
    std::vector<CXRect> endRegions(2 * walls.size());
    for (size_t i = 0; i < walls.size(); ++i)
        for (bool end : {false, true})
            endRegions[2 * i + end] = around(walls[i]->getXYHandleLocation(end ? 2 : 0),
                                             walls[i]->getThickness() + thickest + kReachMargin);
    for (size_t i = 0; i < walls.size(); ++i)
        if (changed[i])
            ends[i] = 3;
    bool spread = true;
    for (int round = 0; spread; ++round) {
        if (round == kMaxTouchRounds)
            return false;
        spread = false;
        const size_t regions = touched.size();
        for (size_t i = 0; i < walls.size(); ++i)
            for (bool end : {false, true}) {
                const uint8_t bit = end ? 2 : 1;
                if (ends[i] & bit)
                    continue;
                const CXRect& region = endRegions[2 * i + end];
                for (size_t k = 0; k < regions; ++k)
                    if (overlap(region, touched[k])) {
                        ends[i] |= bit;
                        touched.push_back(region);
                        spread = true;
                        break;
                    }
            }
        if (touched.size() > 4 * limit)
            return false;
    }
    out.clear();
    for (size_t i = 0; i < walls.size(); ++i) {
        CWall* wall = walls[i];
        if (wall->getCurrentOper() != EOper_None)
            continue;
        bool takesPart = ends[i] != 0;
        if (!takesPart) {
            // An unchanged wall's outline is the one the last rebuild left.
            const CWallConnector::WallInputs* kept = inputsOf(&last, wall);
            const CXRect bound = grown(kept ? kept->bound : wall->get2DBound(), 0.001f);
            takesPart = !finite(bound) || std::any_of(touched.begin(), touched.end(),
                                                      [&](const CXRect& r) { return overlap(bound, r); });
        }
        if (takesPart)
            out.emplace(wall, uint8_t(3 & ~ends[i]));
        if (out.size() > limit)
            return false;
    }
    return true;
}

} // namespace

CWallConnector::WallInputs::WallInputs(const CWall& wall)
    : thickness(wall.getThickness()), wallType(int(wall.getWallType())), creationTool(wall.getCreationTool()),
      optionFlags(wall.getOptionFlags() & (uint64_t(CProduct::OF_JustDuplicated) | uint64_t(CWall::OF_KeptInsideOthers))),
      inOperation(wall.getCurrentOper() != EOper_None), ends{endOf(wall, false), endOf(wall, true)} {
    wall.getWallPlacementAndControls(placement);
    size_t hash = std::hash<std::string>()(wall.getCustomName());
    for (unsigned i = 0; i < wall.getMaterialNamesCount(); ++i)
        hash = hash * 1000003u ^ std::hash<std::string>()(wall.getMaterialNameAt(i));
    namesHash = hash;
}

bool CWallConnector::WallInputs::operator==(const WallInputs& o) const {
    for (int i = 0; i < 3; ++i)
        if (placement.controls[i] != o.placement.controls[i])
            return false;
    return placement.location == o.placement.location && placement.orientation == o.placement.orientation &&
           placement.scale == o.placement.scale && thickness == o.thickness && wallType == o.wallType &&
           creationTool == o.creationTool && optionFlags == o.optionFlags && inOperation == o.inOperation &&
           namesHash == o.namesHash && ends[0] == o.ends[0] && ends[1] == o.ends[1];
}

void CWallConnector::takeLastRebuild(const CBuildingStorey& storey, LastRebuild& last) {
    last.walls.clear();
    for (const CWall* wall : storeyWalls(storey))
        last.walls.emplace(wall, WallInputs(*wall)).first->second.bound = wall->get2DBound();
    last.valid = true;
}

bool CWallConnector::rebuildChangedConnections(CCommands* commands, LastRebuild& last) {
    if (!m_storey)
        return false;
    LocalWalls local;
    m_last = &last;
    const bool stayed = last.valid && localWalls(*m_storey, last, local) && rebuildLocally(commands, local);
    m_last = nullptr;
    if (!stayed) {
        rebuildAllConnections(commands);
        takeLastRebuild(*m_storey, last);
        return false;
    }
    // Only the walls rebuilt changed; the walls gone are forgotten.
    std::unordered_set<const CWall*> present;
    for (const CWall* wall : storeyWalls(*m_storey)) {
        present.insert(wall);
        if (local.count(wall))
            last.walls.insert_or_assign(wall, WallInputs(*wall)).first->second.bound = wall->get2DBound();
    }
    std::erase_if(last.walls, [&](const auto& entry) { return !present.count(entry.first); });
    return true;
}

bool CWallConnector::keptEnd(const CWall* wall, bool end) const {
    if (!m_local)
        return false;
    const auto found = m_local->find(wall);
    return found != m_local->end() && (found->second & (end ? 2 : 1));
}

void CWallConnector::keepUntouchedEnds() {
    for (const Change& change : m_changes)
        for (bool end : {false, true})
            if (keptEnd(change.wall.get(), end))
                change.wall->getConnection(end) = end ? change.endConnection : change.startConnection;
}

bool CWallConnector::rebuildLocally(CCommands* commands, const LocalWalls& local) {
    if (local.empty())
        return true;
    m_local = &local;
    m_abandoned = false;
    collectWalls();
    splitCrossedWalls(commands);
    if (!m_abandoned) {
        sortRecordsInStoreyOrder();
        skipFullyCoveredByAnotherWalls();
        connectWalls();
        removeDisconnectedCoveredWalls();
        if (localRebuildStaysLocal())
            joinTouchedCoveredWalls(commands);
        else
            m_abandoned = true;
    }
    if (m_abandoned) {
        abandonLocalRebuild();
        return false;
    }
    if (finishRebuild(commands))
        m_storey->invalidateModel();
    m_local = nullptr;
    return true;
}

bool CWallConnector::localRebuildStaysLocal() const {
    std::vector<CXRect> bounds;
    CXRect all;
    for (const Change& change : m_changes) {
        const CWall* wall = change.wall.get();
        // A removal, or a short wall left loose (removed at the end), changes the storey's walls.
        if (change.changeFlags & Change::CF_Remove)
            return false;
        if (!(change.changeFlags & Change::CF_Skip) && !wall->getConnection(false).hasNeighbour() &&
            !wall->getConnection(true).hasNeighbour() &&
            0.25 * double(wall->getThickness()) > std::fabs(double(wall->getControlVertex(2).x) - wall->getControlVertex(0).x))
            return false;
        // A wall gone must not be named by any wall that stays.
        for (bool end : {false, true}) {
            const CWallConnection& c = wall->getConnection(end);
            for (const CWall* neighbour : {c.leftWall.get(), c.rightWall.get()})
                if (neighbour && neighbour->getParent() != m_storey.get())
                    return false;
        }
        bounds.push_back(change.changeFlags & Change::CF_Skip ? CXRect() : wall->get2DBound());
        all = all.unionRect(bounds.back(), true);
    }
    for (const CWall* other : storeyWalls(*m_storey)) {
        if (m_local->count(other) || other->getCurrentOper() != EOper_None)
            continue;
        // A wall left as it was must still be named back by the neighbours it names.
        for (bool end : {false, true}) {
            const CWallConnection& c = other->getConnection(end);
            for (const CWall* neighbour : {c.leftWall.get(), c.rightWall.get()})
                if (neighbour && m_local->count(neighbour) && !references(*neighbour, other))
                    return false;
        }
        // A loose wall lying on a rebuilt one, or a rebuilt loose one lying on another, may now be
        // covered: only the whole rebuild tells. The outline of a wall left as it was is the one
        // the last rebuild left.
        const WallInputs* kept = inputsOf(m_last, other);
        const CXRect bound = kept ? kept->bound : other->get2DBound();
        if (!overlap(bound, all))
            continue;
        const bool otherConnected = other->isConnected();
        for (size_t i = 0; i < m_changes.size(); ++i) {
            if ((m_changes[i].changeFlags & Change::CF_Skip) || !overlap(bound, bounds[i]))
                continue;
            if (!otherConnected || !m_changes[i].wall->isConnected())
                return false;
        }
    }
    return true;
}

void CWallConnector::abandonLocalRebuild() {
    for (const Change& change : m_changes) {
        change.wall->getConnection(false) = change.startConnection;
        change.wall->getConnection(true) = change.endConnection;
        change.wall->updateWallPlan(true, false);
        change.wall->invalidate2DBoundBox();
    }
    m_changes.clear();
    m_index.clear();
    m_bounds.clear();
    m_boundValid.clear();
    m_local = nullptr;
    m_abandoned = false;
}

} // namespace zelkcore
