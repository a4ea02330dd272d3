#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/ECrossType.h"

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace zelkcore {

class CBuildingStorey;
class CCommands;

// The relation of segment p1-p2 to segment p3-p4, the crossing of their lines written to `out`
// unless they are parallel. A contact counts when the crossing lies on both segments within
// `precision` (model units); it touches when it lies within `precision` of an end of either.
ECrossType crossingLinesWithPrec(CXPoint& out, const CXPoint& p1, const CXPoint& p2, const CXPoint& p3,
                                 const CXPoint& p4, float precision);

// Rebuilds every joint of the walls of one storey from their geometry alone: splits walls that
// run into or through others, drops walls lying inside others, joins the ends that meet (L, T and
// X joints and nodes of three or more walls), merges collinear walls that continue each other and
// removes tiny loose walls. Every model change goes through the command object, and each wall end
// whose connection changed gets one undo record. Made for one rebuild.
class CWallConnector : public CVisitor {
public:
    using Change = CWall::CWallConnectChange;
    // The sides of a wall as joints see them: left, right, start cap, end cap.
    enum ESide : int { SideLeft = 0, SideRight = 1, SideStart = 2, SideEnd = 3 };
    using CrossTypes = ECrossType[4][4];
    using CrossPoints = CXPoint[4][4];

    // What a wall's joints are worked out from, and the joints a rebuild gave it.
    struct WallInputs {
        struct End {
            const CWall* left = nullptr;
            const CWall* right = nullptr;
            float leftAngle = 0, rightAngle = 0;
            CXPoint leftPoint, rightPoint;
            bool operator==(const End&) const = default;
        };
        explicit WallInputs(const CWall& wall);
        bool operator==(const WallInputs& other) const;

        CWall::CWallPlacementAndControls placement;
        float thickness;
        int wallType, creationTool;
        uint64_t optionFlags;
        bool inOperation;
        // The custom name (it orders the walls) and the material names (merges compare them).
        size_t namesHash;
        End ends[2];
        // The plan bound the rebuild left (not compared: it follows from the rest).
        CXRect bound;
    };
    // The walls of the storey as the last rebuild left them, by identity (never dereferenced: a
    // wall gone since is only missed). Kept from one rebuild to the next by the storey's rooms.
    struct LastRebuild {
        bool valid = false;
        std::unordered_map<const CWall*, WallInputs> walls;
    };

    explicit CWallConnector(const CObjPointer<CBuildingStorey>& storey);

    void rebuildAllConnections(CCommands* commands);
    // The same joints as rebuildAllConnections, worked out again only around the walls that moved,
    // changed, came or went since `last`: the walls near them are rebuilt in the same pair order,
    // the others keep their joints. Whenever the walls near them would be split, merged or
    // removed, or the walls to rebuild cannot be bounded, every joint is rebuilt. `last` is then
    // brought up to date. True when the rebuild stayed local.
    bool rebuildChangedConnections(CCommands* commands, LastRebuild& last);
    // Every wall of the storey that no operation holds, with its connections cleared.
    void collectWalls();
    using CVisitor::visit;
    void visit(CWall* wall, Flags flags) override;

    // The contact table of side i of `a` against side j of `b` (and the crossings when asked);
    // the number of pairs that meet, 0 for a missing wall or table.
    static int crossWalls(const CWall* a, const CWall* b, CrossTypes* types, CrossPoints* points);

    // Splits the wall at the plan point: it keeps the part from the point to its end and a new wall
    // takes the part from its start. False, changing nothing, when the point is within half the
    // thickness of both ends, when either piece would be shorter than 1 mm or the move is refused.
    bool splitWallAtPoint(CWall* wall, const CXPoint& point, CCommands* commands, CWall* other);
    void insertWallConnection(const Change& change);
    // Merges the collinear neighbour N into W at W's end; N is removed. False, changing nothing,
    // when the walls differ, close a loop or W cannot be lengthened.
    bool joinSameWalls(CWall* wall, CWall* neighbour, bool atEnd, CCommands* commands);
    // Whether joinSameWalls would merge the two, judged before it changes anything.
    bool wouldJoin(CWall* wall, CWall* neighbour, bool atEnd) const;
    // Whether splitWallAtPoint would cut the wall there, judged before it changes anything.
    static bool wouldSplit(const CWall* wall, const CXPoint& point);

    // Joints (from the member tables of the last contact test).
    bool connectCrossedWalls(CWall* a, CWall* b);
    void adjustConnectionsInNode(CWall* wall, bool end);
    CWall* findLastConnectedWallInNode(CWall* previous, bool walkLeft, CWall* current, bool& endOfResult,
                                       std::set<const CWall*>& visited, int depth);
    bool connectWallsInNode(CWall* w, CWall* v, bool endOfW, bool endOfV, bool rightSide);

    const std::vector<Change>& getChanges() const { return m_changes; }

private:
    struct Tables;
    struct JointEnds {
        bool endOfW = false, endOfV = false;
        CXPoint q1, q2;
    };

    // Puts the records in the order the storey lists their walls in.
    void sortRecordsInStoreyOrder();
    void splitCrossedWalls(CCommands* commands);
    // Where pass one cuts a pair that runs into (or through) the other: `cut` is the wall cut, none
    // when both are. False when their guides give no point or the cut would leave a stub.
    static bool cutPoint(CWall* a, CWall* b, bool aCut, bool bCut, int side, bool slanted, CXPoint& p, CWall*& cut);
    bool mergedEnd(CWall* wall, CWall* neighbour, bool atEnd, bool& k) const;
    void skipFullyCoveredByAnotherWalls();
    void connectWalls();
    void removeDisconnectedCoveredWalls();
    // True when a wall was merged into another.
    bool joinTouchedCoveredWalls(CCommands* commands);
    bool finishRebuild(CCommands* commands);

    bool getCroossing_01_by_23_01(const CWall* w, const CWall* v, const Tables& t, JointEnds& out) const;
    bool getCroossing_0_1_by_2_3(const CWall* w, const CWall* v, const Tables& t, JointEnds& out) const;
    Change* recordOf(const CWall* wall);
    void appendRecord(const Change& change);
    // The plan bound of a record's wall, computed once until the wall changes: the passes compare
    // every pair, and a wall's bound is not cached while its joints are rebuilt.
    const CXRect& boundOf(size_t index);
    void invalidateBound(const CWall* wall);
    void invalidateAllBounds();

    // The local rebuild: which walls take part and which of their ends keep their joints.
    using LocalWalls = std::unordered_map<const CWall*, uint8_t>;
    static void takeLastRebuild(const CBuildingStorey& storey, LastRebuild& last);
    bool rebuildLocally(CCommands* commands, const LocalWalls& local);
    // Gives the local rebuild's walls back the joints they had, before the whole rebuild.
    void abandonLocalRebuild();
    void keepUntouchedEnds();
    bool localRebuildStaysLocal() const;
    bool keptEnd(const CWall* wall, bool end) const;

    std::vector<Change> m_changes;
    // Set during a local rebuild: the walls collected, and the ends (bit 1 start, 2 end) that keep
    // the joints they had; a step that would change the storey's walls abandons it.
    const LocalWalls* m_local = nullptr;
    const LastRebuild* m_last = nullptr;
    bool m_abandoned = false;
    std::map<const CWall*, size_t> m_index;
    std::vector<CXRect> m_bounds;
    std::vector<bool> m_boundValid;
    CObjPointer<CBuildingStorey> m_storey;
    CrossTypes m_crossTypes;
    CrossPoints m_crossPoints;
};

} // namespace zelkcore
