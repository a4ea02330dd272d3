#include "Core/Walls/CWallConnector.h"

#include "Core/Walls/CPanel.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/gpc_ext.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace zelkcore {

namespace {

enum : int { L = 0, R = 1, S = 2, E = 3 };

bool isShort(const CWall* wall) {
    const double length = std::fabs(double(wall->getControlVertex(2).x) - wall->getControlVertex(0).x);
    return 0.25 * double(wall->getThickness()) > length;
}

bool joinable(const CWall* a, const CWall* b) { return a->isJustDuplicated() == b->isJustDuplicated(); }

// Bounds grown by 1 mm on every side overlap; boxes that only touch overlap too.
bool boundsOverlap(const CXRect& a, const CXRect& b, float margin) {
    return a.origin.x - margin <= b.getMaxX() + margin && b.origin.x - margin <= a.getMaxX() + margin &&
           a.origin.y - margin <= b.getMaxY() + margin && b.origin.y - margin <= a.getMaxY() + margin;
}

bool keptInsideOthers(const CWall* wall) { return (wall->getOptionFlags() & CWall::OF_KeptInsideOthers) != 0; }

bool hasAnyNeighbour(const CWall* wall) {
    return wall->getConnection(false).hasNeighbour() || wall->getConnection(true).hasNeighbour();
}

double areaOf(const CPolyContour& contour) { return std::fabs(gpc_ext::get_area(&contour.getPolygon())); }

bool meets(const CWallConnector::CrossTypes& t, int i, int j) { return (t[i][j] & ECT_Meets) != 0; }

// The end of the second wall enters the first through the first wall's side `side`: a cap and a
// long side of the second wall meet that side, its other long side meets neither side of the first
// wall, and the footprint of both its long side lines lies on that side. A through wall is then cut
// there, as for a wall at right angles, instead of joining one of its ends at the contact.
bool endEntersSide(const CWall* through, const CWallConnector::CrossTypes& t, const CWallConnector::CrossPoints& p,
                   int side, bool transposed) {
    const auto T = [&](int i, int j) { return transposed ? t[j][i] : t[i][j]; };
    const auto m = [&](int i, int j) { return (T(i, j) & ECT_Meets) != 0; };
    const auto P = [&](int i, int j) { return transposed ? p[j][i] : p[i][j]; };
    const int other = side == L ? R : L;
    if (!(m(side, S) || m(side, E)) || (m(side, S) && m(side, E)) || !(m(side, L) || m(side, R)))
        return false;
    if (m(other, L) || m(other, R))
        return false;
    const float x0 = through->getControlVertex(0).x, x2 = through->getControlVertex(2).x;
    for (int j : {L, R}) {
        if (T(side, j) < ECT_Touch)
            return false;
        const float x = through->getPlacement().GPtoLP(P(side, j)).x;
        if (x < x0 || x > x2)
            return false;
    }
    return true;
}

// Whether cutting the wall at the plan point leaves two pieces longer than the length.
bool leavesLongPieces(const CWall* wall, const CXPoint& point, float length) {
    const float x = wall->getPlacement().GPtoLP(point).x;
    const float x0 = wall->getControlVertex(0).x, x2 = wall->getControlVertex(2).x;
    return std::min(x - x0, x2 - x) > length;
}

// The records' bounds filed in square cells, so that a pass compares a wall only with the walls
// near it instead of with every wall of the storey. A cell lists every record whose bound it
// meets; a bound that shrinks stays listed where it was, which only costs a comparison.
class BoundGrid {
public:
    static constexpr float kCell = 1.5f;

    void insert(size_t index, const CXRect& bound) {
        if (!forCells(bound, 0.0f, [&](int64_t key) { m_cells[key].push_back(index); }))
            m_everywhere.push_back(index);
        m_count = std::max(m_count, index + 1);
    }
    // The records after `index` whose cells meet the bound grown by the margin, in record order.
    void candidatesAfter(size_t index, const CXRect& bound, float margin, std::vector<size_t>& out) const {
        out.clear();
        const bool filed = forCells(bound, margin, [&](int64_t key) {
            const auto found = m_cells.find(key);
            if (found != m_cells.end())
                for (size_t j : found->second)
                    if (j > index)
                        out.push_back(j);
        });
        if (!filed)
            for (size_t j = index + 1; j < m_count; ++j)
                out.push_back(j);
        for (size_t j : m_everywhere)
            if (j > index)
                out.push_back(j);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

private:
    // False for a bound that is not finite or spans too many cells: it is met everywhere.
    template <class F> static bool forCells(const CXRect& bound, float margin, F&& f) {
        if (!std::isfinite(bound.origin.x) || !std::isfinite(bound.origin.y) || !std::isfinite(bound.getMaxX()) ||
            !std::isfinite(bound.getMaxY()))
            return false;
        const auto cell = [](float v) { return int64_t(std::floor(double(v) / kCell)); };
        const int64_t x0 = cell(bound.origin.x - margin), x1 = cell(bound.getMaxX() + margin);
        const int64_t y0 = cell(bound.origin.y - margin), y1 = cell(bound.getMaxY() + margin);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096)
            return false;
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                f(int64_t(uint64_t(y) << 32) ^ (x & 0xFFFFFFFF));
        return true;
    }

    std::unordered_map<int64_t, std::vector<size_t>> m_cells;
    std::vector<size_t> m_everywhere;
    size_t m_count = 0;
};

} // namespace

CWallConnector::CWallConnector(const CObjPointer<CBuildingStorey>& storey) : m_storey(storey) {
    for (auto& row : m_crossTypes)
        for (auto& type : row)
            type = ECT_Unrelated;
}

CWall::CWallConnectChange* CWallConnector::recordOf(const CWall* wall) {
    const auto found = m_index.find(wall);
    return found == m_index.end() ? nullptr : &m_changes[found->second];
}

void CWallConnector::appendRecord(const Change& change) {
    m_index[change.wall.get()] = m_changes.size();
    m_changes.push_back(change);
}

const CXRect& CWallConnector::boundOf(size_t index) {
    if (m_bounds.size() < m_changes.size()) {
        m_bounds.resize(m_changes.size());
        m_boundValid.resize(m_changes.size(), false);
    }
    if (!m_boundValid[index]) {
        m_bounds[index] = m_changes[index].wall->get2DBound();
        m_boundValid[index] = true;
    }
    return m_bounds[index];
}

void CWallConnector::invalidateBound(const CWall* wall) {
    const auto found = m_index.find(wall);
    if (found != m_index.end() && found->second < m_boundValid.size())
        m_boundValid[found->second] = false;
}

void CWallConnector::invalidateAllBounds() { std::fill(m_boundValid.begin(), m_boundValid.end(), false); }

void CWallConnector::insertWallConnection(const Change& change) {
    if (Change* record = recordOf(change.wall.get())) {
        record->changeFlags |= change.changeFlags & (Change::CF_Skip | Change::CF_Remove | Change::CF_CreatedBySplit |
                                                     Change::CF_CrossedByOtherType);
        return;
    }
    appendRecord(change);
}

void CWallConnector::collectWalls() {
    m_changes.clear();
    if (!m_storey)
        return;
    m_changes.reserve(2 * m_storey->getProducts().size());
    m_storey->visitHierarchy(this, kSkipAuxiliaryProducts, 1);
    sortRecordsInStoreyOrder();
}

void CWallConnector::sortRecordsInStoreyOrder() {
    // The joints are worked out pair by pair in the records' order, and their corners and angles
    // come out a last float digit apart in another order. Pieces split off in this rebuild come
    // last, where the next rebuild meets them among the others in the storey's order: the records
    // are kept in that order (wall type, height, name, then GUID), so that the same walls always
    // give the same joints.
    std::stable_sort(m_changes.begin(), m_changes.end(), [](const Change& a, const Change& b) {
        return CSpatialStructure::deepProductFunc(CObjPointer<CProduct>(a.wall.get()), CObjPointer<CProduct>(b.wall.get()));
    });
    for (size_t i = 0; i < m_changes.size(); ++i)
        m_index[m_changes[i].wall.get()] = i;
    invalidateAllBounds();
}

void CWallConnector::visit(CWall* wall, Flags) {
    if (!wall || wall->getCurrentOper() != EOper_None || (m_local && !m_local->count(wall)))
        return;
    appendRecord(Change(CObjPointer<CWall>(wall)));
    wall->getConnection(false).disconnectAll();
    wall->getConnection(true).disconnectAll();
    wall->updateWallPlan(true, false);
    wall->invalidate2DBoundBox();
}

namespace {

// Each merge takes a wall away, so the rounds end; the bound only guards against a storey whose
// walls keep merging.
constexpr int kMaxJoinRounds = 16;

} // namespace

void CWallConnector::rebuildAllConnections(CCommands* commands) {
    if (!m_storey)
        return;
    collectWalls();
    if (m_changes.size() >= 2) {
        splitCrossedWalls(commands);
        sortRecordsInStoreyOrder();
        // A merged wall takes over the joint of the wall it took in, carried into its own frame a
        // float step off what the joint worked out from the walls as they now lie gives: after a
        // merge the joints are worked out again, as the next rebuild would work them out.
        for (int round = 0; round < kMaxJoinRounds; ++round) {
            skipFullyCoveredByAnotherWalls();
            connectWalls();
            removeDisconnectedCoveredWalls();
            if (!joinTouchedCoveredWalls(commands))
                break;
            for (const Change& change : m_changes)
                if (change.wall && !(change.changeFlags & Change::CF_Skip)) {
                    change.wall->getConnection(false).disconnectAll();
                    change.wall->getConnection(true).disconnectAll();
                    change.wall->updateWallPlan(true, false);
                    change.wall->invalidate2DBoundBox();
                }
            invalidateAllBounds();
        }
    }
    if (finishRebuild(commands))
        m_storey->invalidateModel();
}

bool CWallConnector::finishRebuild(CCommands* commands) {
    bool anyChanged = false;
    for (size_t i = 0; i < m_changes.size(); ++i) {
        const CObjPointer<CWall> wall = m_changes[i].wall;
        if (!wall)
            continue;
        if (!hasAnyNeighbour(wall.get()) && isShort(wall.get()))
            m_changes[i].changeFlags |= Change::CF_Remove;
        bool changed = false;
        for (bool end : {false, true}) {
            // A free end keeps no angles: a piece split off another wall may carry its angles,
            // which removing and putting the piece back by undo and redo would not give back.
            if (!wall->getConnection(end).hasNeighbour())
                wall->getConnection(end).disconnectAll();
            const CWallConnection& before = end ? m_changes[i].endConnection : m_changes[i].startConnection;
            if (!wall->getConnection(end).differsFrom(before))
                continue;
            changed = true;
            if (commands)
                commands->createUndoForWallConnection(wall.get(), before, end);
        }
        anyChanged = anyChanged || changed;
        if (m_changes[i].changeFlags & Change::CF_Remove) {
            if (wall->getParent() && commands) {
                // The panels of a removed wall are offered to the hosts that remain.
                const std::vector<CObjPointer<CPanel>> panels(wall->getPanels());
                commands->removeAllPanelsFromPanelHost(CObjPointer<CProduct>(wall.get()));
                commands->removeProductFromSpatialStructure(wall.get(), true);
                for (const CObjPointer<CPanel>& panel : panels)
                    commands->snapAndInsertPanelIntoHost(panel, false);
            }
        } else {
            wall->updateWallPlan(true, changed);
        }
    }
    return anyChanged;
}

void CWallConnector::splitCrossedWalls(CCommands* commands) {
    // Every split adds a wall; a bound on them keeps geometry that keeps splitting from running on.
    const size_t limit = 8 * m_changes.size() + 64;
    BoundGrid grid;
    for (size_t k = 0; k < m_changes.size(); ++k)
        grid.insert(k, boundOf(k));
    std::vector<size_t> candidates;
    for (size_t i = 0; i < m_changes.size(); ++i) {
        CWall* a = m_changes[i].wall.get();
        if ((m_changes[i].changeFlags & Change::CF_Skip) || isShort(a))
            continue;
        grid.candidatesAfter(i, boundOf(i), 0.001f, candidates);
        for (size_t c = 0; c < candidates.size(); ++c) {
            const size_t j = candidates[c];
            CWall* b = m_changes[j].wall.get();
            if ((m_changes[j].changeFlags & Change::CF_Skip) || isShort(b) || !joinable(a, b) ||
                !boundsOverlap(boundOf(i), boundOf(j), 0.001f))
                continue;
            if (crossWalls(a, b, &m_crossTypes, &m_crossPoints) < 2)
                continue;
            const auto m = [&](int x, int y) { return meets(m_crossTypes, x, y); };
            if (m(S, S) || m(S, E) || m(E, S) || m(E, E))
                continue;
            bool aCut = (m(L, L) && m(L, R)) || (m(R, L) && m(R, R));
            int aSide = m(L, L) && m(L, R) ? L : R;
            bool bCut = (m(L, L) && m(R, L)) || (m(L, R) && m(R, R));
            int bSide = m(L, L) && m(R, L) ? L : R;
            // An end that enters a side at a slant cuts the wall only well inside it; see below.
            bool slanted = false;
            if (!aCut && !bCut) {
                for (int side : {L, R})
                    if (!aCut && endEntersSide(a, m_crossTypes, m_crossPoints, side, false))
                        aCut = true, aSide = side;
                for (int side : {L, R})
                    if (!aCut && !bCut && endEntersSide(b, m_crossTypes, m_crossPoints, side, true))
                        bCut = true, bSide = side;
                slanted = aCut || bCut;
            }
            if (!aCut && !bCut)
                continue;
            bool splitA = false;
            if (m_changes.size() >= limit)
                return;
            CXPoint p;
            CWall* cut = nullptr;
            if (!cutPoint(a, b, aCut, bCut, aCut ? aSide : bSide, slanted, p, cut))
                continue;
            if (m_local) {
                if (cut ? wouldSplit(cut, p) : wouldSplit(a, p) || wouldSplit(b, p)) {
                    m_abandoned = true;
                    return;
                }
                continue;
            }
            const size_t before = m_changes.size();
            if (!cut) {
                splitA = splitWallAtPoint(a, p, commands, b);
                splitWallAtPoint(b, p, commands, a);
            } else {
                const bool split = splitWallAtPoint(cut, p, commands, cut == a ? b : a);
                splitA = aCut && split;
            }
            // Pieces made by the splits come last in the list, so they are examined last.
            for (size_t k = before; k < m_changes.size(); ++k) {
                grid.insert(k, boundOf(k));
                candidates.push_back(k);
            }
            if (splitA) {
                // The shortened wall is examined again from the start of its row.
                --i;
                break;
            }
        }
    }
}

bool CWallConnector::cutPoint(CWall* a, CWall* b, bool aCut, bool bCut, int side, bool slanted, CXPoint& p,
                              CWall*& cut) {
    if (aCut && bCut) {
        cut = nullptr;
        return a->getCentralGuide().getIntersectionWithGuide(b->getCentralGuide(), p);
    }
    cut = aCut ? a : b;
    CWall* into = aCut ? b : a;
    CGuide side0, side1;
    cut->getSideGuides(side0, side1);
    if (!into->getCentralGuide().getIntersectionWithGuide(side == L ? side0 : side1, p))
        return false;
    p = cut->getCentralGuide().getPointOrthoProjection(p);
    // Near an end of the wall, a slanted stem would leave a stub no longer than the stem is
    // thick: the pair's joint table joins the two there instead.
    return !slanted || leavesLongPieces(cut, p, into->getThickness());
}

bool CWallConnector::splitWallAtPoint(CWall* wall, const CXPoint& point, CCommands* commands, CWall* other) {
    CSpatialStructure* parent = wall ? wall->getParent() : nullptr;
    if (!parent || !commands || !wouldSplit(wall, point))
        return false;
    const CObjPointer<CWall> piece = CWall::createWallFromMaster(CObjPointer<CWall>(wall), parent, wall->getLocation());
    if (!piece)
        return false;
    piece->moveXYControlTo(2, point, false);
    const CXPoint pieceEnd = piece->getXYHandleLocation(2);
    if (std::hypot(pieceEnd.x - point.x, pieceEnd.y - point.y) > 0.001f)
        return false;
    const std::vector<CObjPointer<CProduct>> glued = wall->getGluedProducts();
    // The hosted panels leave the wall while it is cut and go to the piece that holds them.
    const std::vector<CObjPointer<CPanel>> panels(wall->getPanels());
    commands->removeAllPanelsFromPanelHost(CObjPointer<CProduct>(wall));
    // A refused move must not add the piece: the wall would be split again and again.
    if (!commands->moveHandle(wall, point, 0, false)) {
        for (const CObjPointer<CPanel>& panel : panels)
            commands->insertPanelIntoHost(panel, CObjPointer<CProduct>(wall));
        return false;
    }
    invalidateBound(wall);
    commands->addProductToSpatialStructure(piece.get(), parent, true);
    piece->updateWallPlan(true, true);
    for (const CObjPointer<CPanel>& panel : panels)
        commands->snapAndInsertPanelIntoHost(panel, false);
    for (const CObjPointer<CProduct>& product : glued)
        if (CGlueableObject* glueable = product ? product->asGlueableObject() : nullptr)
            glueable->glueToElement(0.1f);
    const bool sameType = other && joinable(wall, other) && wall->getWallType() == other->getWallType();
    Change created{piece};
    created.changeFlags = Change::CF_CreatedBySplit | (sameType ? 0 : Change::CF_CrossedByOtherType);
    appendRecord(created);
    Change snapshot{CObjPointer<CWall>(wall)};
    snapshot.changeFlags = sameType ? 0 : Change::CF_CrossedByOtherType;
    insertWallConnection(snapshot);
    piece->setHandleExtension(0, wall->getHandleExtension(0));
    wall->setHandleExtension(0, 0.0f);
    return true;
}

bool CWallConnector::wouldSplit(const CWall* wall, const CXPoint& point) {
    if (!wall || !wall->getParent())
        return false;
    const float half = 0.5f * wall->getThickness();
    const float x = wall->getPlacement().GPtoLP(point).x;
    const float x0 = wall->getControlVertex(0).x, x2 = wall->getControlVertex(2).x;
    if (std::fabs(x - x0) < half && std::fabs(x - x2) < half)
        return false;
    // A piece under 1 mm could not be placed; the wall stays whole.
    return x - x0 >= 0.001f && x2 - x >= 0.001f;
}

void CWallConnector::skipFullyCoveredByAnotherWalls() {
    const size_t count = m_changes.size();
    BoundGrid grid;
    for (size_t k = 0; k < count; ++k)
        grid.insert(k, boundOf(k));
    std::vector<size_t> candidates;
    // The contours' own areas: a wall can only be covered by another when its area beyond the
    // overlap of the two bounds is below the limit, so most pairs need no boolean.
    std::vector<double> areas(count, -1.0);
    std::vector<CXRect> extents(count);
    const auto measure = [&](size_t k) {
        if (areas[k] < 0.0) {
            const CPolyContour* contour = m_changes[k].wall->getContour();
            areas[k] = contour ? areaOf(*contour) : 0.0;
            extents[k] = contour ? contour->getBounds() : CXRect();
        }
    };
    for (size_t i = 0; i < count; ++i) {
        grid.candidatesAfter(i, boundOf(i), 0.001f, candidates);
        for (size_t j : candidates) {
            if (m_changes[i].changeFlags & Change::CF_Skip)
                break;
            CWall* a = m_changes[i].wall.get();
            CWall* b = m_changes[j].wall.get();
            if ((m_changes[j].changeFlags & Change::CF_Skip) || isShort(a) || isShort(b) || !joinable(a, b) ||
                a->getWallType() != b->getWallType() || !boundsOverlap(boundOf(i), boundOf(j), 0.001f))
                continue;
            const CPolyContour* ca = a->getContour();
            const CPolyContour* cb = b->getContour();
            if (!ca || !cb)
                continue;
            measure(i);
            measure(j);
            CXRect common;
            const double overlap =
                extents[i].intersection(extents[j], common) ? double(common.size.width) * common.size.height : 0.0;
            if (areas[i] - overlap >= 0.0002 && areas[j] - overlap >= 0.0002)
                continue;
            CPolyContour rest;
            ca->polygon_oper(GPC_DIFF, *cb, rest);
            const double dA = areaOf(rest);
            cb->polygon_oper(GPC_DIFF, *ca, rest);
            const double dB = areaOf(rest);
            // Two walls lying exactly on each other sit in the list in the order of their
            // random identifiers; the one made earlier goes, so a wall just drawn or added over
            // another is the one kept, whatever identifiers the two drew.
            const bool dropA = dA < 0.0002 && dB < 0.0002 ? a->getCreationOrder() < b->getCreationOrder()
                                                          : dB >= dA && dA < 0.0002;
            const bool identical = dA < 0.0002 && dB < 0.0002;
            if (dropA) {
                if (identical || !keptInsideOthers(a))
                    m_changes[i].changeFlags |= Change::CF_Skip | Change::CF_Remove;
            } else if (dB < 0.0002 && (identical || !keptInsideOthers(b))) {
                m_changes[j].changeFlags |= Change::CF_Skip | Change::CF_Remove;
            }
        }
    }
}

void CWallConnector::connectWalls() {
    const size_t count = m_changes.size();
    BoundGrid grid;
    for (size_t k = 0; k < count; ++k)
        grid.insert(k, boundOf(k));
    std::vector<size_t> candidates;
    for (size_t i = 0; i < count; ++i) {
        if (m_changes[i].changeFlags & Change::CF_Skip)
            continue;
        CWall* a = m_changes[i].wall.get();
        if (isShort(a))
            continue;
        grid.candidatesAfter(i, boundOf(i), 0.001f, candidates);
        for (size_t j : candidates) {
            CWall* b = m_changes[j].wall.get();
            if ((m_changes[j].changeFlags & Change::CF_Skip) || isShort(b) || !joinable(a, b) ||
                !boundsOverlap(boundOf(i), boundOf(j), 0.001f))
                continue;
            if (crossWalls(a, b, &m_crossTypes, &m_crossPoints) < 2)
                continue;
            if (a->getWallType() == b->getWallType()) {
                connectCrossedWalls(a, b);
            } else {
                m_changes[i].changeFlags |= Change::CF_CrossedByOtherType;
                m_changes[j].changeFlags |= Change::CF_CrossedByOtherType;
            }
        }
    }
    if (m_local)
        keepUntouchedEnds();
    for (size_t i = 0; i < count; ++i) {
        if (m_changes[i].changeFlags & Change::CF_Skip)
            continue;
        for (bool end : {false, true})
            if (!keptEnd(m_changes[i].wall.get(), end))
                adjustConnectionsInNode(m_changes[i].wall.get(), end);
    }
}

void CWallConnector::removeDisconnectedCoveredWalls() {
    for (Change& change : m_changes)
        if (!(change.changeFlags & Change::CF_Skip)) {
            change.wall->updateWallPlan(true, false);
            change.wall->invalidate2DBoundBox();
        }
    invalidateAllBounds();
    const auto active = [](const Change& c) { return !(c.changeFlags & Change::CF_Skip); };
    std::vector<char> connected(m_changes.size());
    for (size_t i = 0; i < m_changes.size(); ++i)
        connected[i] = active(m_changes[i]) && m_changes[i].wall->isConnected();
    // Only the connected walls are looked through for each other one: a home of many walls none
    // of which touches another has none, and looking through all walls for each was their square.
    std::vector<size_t> covering;
    for (size_t c = 0; c < m_changes.size(); ++c)
        if (connected[c] && !m_changes[c].wall->isJustDuplicated())
            covering.push_back(c);
    bool anyPair = false;
    for (size_t d = 0; d < m_changes.size() && !anyPair && !covering.empty(); ++d) {
        if (!active(m_changes[d]) || connected[d])
            continue;
        for (size_t k = 0; k < covering.size() && !anyPair; ++k)
            anyPair = boundsOverlap(boundOf(d), boundOf(covering[k]), 0.0f);
    }
    if (!anyPair)
        return;
    CPolyContour covered;
    CXRect bounds;
    for (size_t c = 0; c < m_changes.size(); ++c) {
        if (!connected[c])
            continue;
        if (const CPolyContour* contour = m_changes[c].wall->getContour())
            covered.polygon_oper(GPC_UNION, *contour);
        bounds = bounds.unionRect(boundOf(c), true);
    }
    if (!(bounds.size.width > 0.0f) || !(bounds.size.height > 0.0f))
        return;
    for (size_t i = 0; i < m_changes.size(); ++i) {
        Change& d = m_changes[i];
        if (!active(d) || connected[i] || keptInsideOthers(d.wall.get()) || !boundsOverlap(boundOf(i), bounds, 0.0f))
            continue;
        const CPolyContour* contour = d.wall->getContour();
        if (!contour)
            continue;
        CPolyContour rest;
        contour->polygon_oper(GPC_DIFF, covered, rest);
        if (areaOf(rest) < 0.0001)
            d.changeFlags |= Change::CF_Skip | Change::CF_Remove;
    }
}

bool CWallConnector::joinTouchedCoveredWalls(CCommands* commands) {
    bool merged = false;
    for (size_t i = 0; i < m_changes.size(); ++i) {
        for (bool end : {false, true}) {
            if (m_changes[i].changeFlags & Change::CF_Skip)
                break;
            CWall* wall = m_changes[i].wall.get();
            if (!wall->isConnected())
                break;
            const CWallConnection& connection = wall->getConnection(end);
            CWall* neighbour = connection.leftWall.get();
            if (!neighbour || connection.rightWall != neighbour || !neighbour->isConnected())
                continue;
            if (m_local) {
                if (wouldJoin(wall, neighbour, end)) {
                    m_abandoned = true;
                    return false;
                }
                continue;
            }
            merged = joinSameWalls(wall, neighbour, end, commands) || merged;
        }
    }
    return merged;
}

bool CWallConnector::wouldJoin(CWall* wall, CWall* neighbour, bool atEnd) const {
    bool k = false;
    return mergedEnd(wall, neighbour, atEnd, k);
}

bool CWallConnector::mergedEnd(CWall* wall, CWall* neighbour, bool atEnd, bool& k) const {
    if (!wall || !neighbour)
        return false;
    const auto recordFlags = [&](const CWall* of) {
        const auto found = m_index.find(of);
        return found == m_index.end() ? -1 : int(m_changes[found->second].changeFlags);
    };
    const int wallFlags = recordFlags(wall), neighbourFlags = recordFlags(neighbour);
    if (wallFlags >= 0 && neighbourFlags >= 0 && (wallFlags & Change::CF_CrossedByOtherType) &&
        (neighbourFlags & Change::CF_CrossedByOtherType))
        return false;
    bool reversed = false;
    if (!wall->isWallSimilarTo(CObjPointer<CWall>(neighbour), reversed))
        return false;
    const bool g = reversed ? atEnd : !atEnd;
    if (neighbour->getConnection(!g).leftWall == wall)
        k = !g;
    else if (neighbour->getConnection(g).leftWall == wall)
        k = g;
    else
        return false;
    const CWallConnection& far = neighbour->getConnection(!k);
    return far.leftWall != wall && far.rightWall != wall && wall->getParent();
}

bool CWallConnector::joinSameWalls(CWall* wall, CWall* neighbour, bool atEnd, CCommands* commands) {
    bool k = false;
    if (!commands || !mergedEnd(wall, neighbour, atEnd, k))
        return false;
    const Change* neighbourRecord = recordOf(neighbour);
    const CWallConnection far = neighbour->getConnection(!k);
    const CXPoint farHandle = neighbour->getXYHandleLocation(k ? 0 : 2);
    const std::vector<CObjPointer<CProduct>> glued = neighbour->getGluedProducts();
    // The neighbour's panels go over to the wall that takes its place.
    const std::vector<CObjPointer<CPanel>> panels(neighbour->getPanels());
    commands->removeAllPanelsFromPanelHost(CObjPointer<CProduct>(neighbour));
    const float oldLength = wall->getControlVertex(2).x - wall->getControlVertex(0).x;
    // The neighbour goes only once the wall really covers it.
    if (!commands->moveHandle(wall, farHandle, atEnd ? 2 : 0, false)) {
        for (const CObjPointer<CPanel>& panel : panels)
            commands->insertPanelIntoHost(panel, CObjPointer<CProduct>(neighbour));
        return false;
    }
    invalidateBound(wall);
    if (neighbourRecord && (neighbourRecord->changeFlags & Change::CF_CrossedByOtherType))
        if (Change* record = recordOf(wall))
            record->changeFlags |= Change::CF_CrossedByOtherType;
    CWallConnection taken = far;
    for (CXPoint* point : {&taken.leftPoint, &taken.rightPoint})
        *point = wall->getPlacement().GPtoLP(neighbour->getPlacement().LPtoGP(*point));
    wall->changeConnection(atEnd, taken, false);
    if (!atEnd) {
        const float shift = (wall->getControlVertex(2).x - wall->getControlVertex(0).x) - oldLength;
        CWallConnection shifted = wall->getConnection(true);
        shifted.leftPoint.x += shift;
        shifted.rightPoint.x += shift;
        wall->changeConnection(true, shifted, false);
    }
    for (Change& change : m_changes) {
        CWall* other = change.wall.get();
        if (!other || other == neighbour)
            continue;
        for (bool end : {false, true}) {
            CWallConnection connection = other->getConnection(end);
            bool replaced = false;
            if (connection.leftWall == neighbour)
                connection.leftWall = wall, replaced = true;
            if (connection.rightWall == neighbour)
                connection.rightWall = wall, replaced = true;
            if (replaced)
                other->changeConnection(end, connection, false);
        }
    }
    if (Change* record = recordOf(neighbour)) {
        record->changeFlags = uint8_t((record->changeFlags | Change::CF_Skip) & ~Change::CF_Remove);
    } else {
        Change added{CObjPointer<CWall>(neighbour)};
        added.changeFlags = Change::CF_Skip;
        appendRecord(added);
    }
    const CObjPointer<CWall> holder(neighbour);
    neighbour->disconnectWithAllWalls(nullptr);
    commands->removeProductFromSpatialStructure(neighbour, true);
    for (const CObjPointer<CPanel>& panel : panels)
        commands->insertPanelIntoHosts(panel, CObjPointer<CProduct>(wall));
    for (const CObjPointer<CProduct>& product : glued)
        if (CGlueableObject* glueable = product ? product->asGlueableObject() : nullptr)
            glueable->glueToElement(0.1f);
    return true;
}

} // namespace zelkcore
