#include "Core/Walls/CWallConnector.h"

#include "Core/Walls/CWallAndSide.h"
#include "Tests/Walls/WallNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

using namespace zelkcore;
using namespace quillotest;

void expectNear(const CXPoint& actual, const CXPoint& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// The two corners of a joined end as a set, whichever is left.
void expectCorners(const std::pair<CXPoint, CXPoint>& corners, CXPoint a, CXPoint b) {
    const bool straight = distance(corners.first, a) < distance(corners.first, b);
    expectNear(corners.first, straight ? a : b);
    expectNear(corners.second, straight ? b : a);
}

TEST(crossingLinesWithPrec, tellsParallelCollinearTouchingCrossingAndOutside) {
    struct Case {
        const char* name;
        CXPoint p1, p2, p3, p4;
        ECrossType type;
    };
    const Case cases[] = {
        {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, ECT_Parallel},
        {"collinear", {0, 0}, {4, 0}, {2, 0}, {6, 0}, ECT_Collinear},
        {"crossing inside both", {0, 0}, {4, 0}, {2, -1}, {2, 1}, ECT_Cross},
        {"touching at an end", {0, 0}, {4, 0}, {2, 0}, {2, 1}, ECT_Touch},
        {"end to end", {0, 0}, {4, 0}, {4, 0}, {4, 3}, ECT_Touch},
        {"lines crossing outside", {0, 0}, {4, 0}, {6, 1}, {6, 3}, ECT_Outside},
        {"short of the line by more than the precision", {0, 0}, {4, 0}, {2, 0.001f}, {2, 1}, ECT_Outside},
        // A wall drawn up to a face whose end misses the face line by a rounding error.
        {"short of the line within the precision", {0, 0.1f}, {4, 0.1f}, {2, 3}, {2, 0.10005f}, ECT_Touch},
        {"past the line within the precision", {0, 0.1f}, {4, 0.1f}, {2, 3}, {2, 0.09995f}, ECT_Touch},
        {"beyond both ends within the precision", {0, 0}, {4, 0}, {4.00005f, 0}, {4.00005f, 3}, ECT_Touch},
    };
    for (const Case& c : cases) {
        CXPoint out(-7, -7);
        EXPECT_EQ(crossingLinesWithPrec(out, c.p1, c.p2, c.p3, c.p4, 1e-4f), c.type) << c.name;
        if (c.type == ECT_Parallel || c.type == ECT_Collinear) {
            EXPECT_EQ(out, CXPoint(-7, -7)) << c.name;
        }
    }
}

// Two walls meeting at a right angle, each drawn either way: whichever ends meet, the joined ends
// get the inner corner and the outer corner.
TEST(CWallConnector, lJointsOfEveryPairOfEndsGetTheInnerAndOuterCorner) {
    struct Case {
        CXPoint a0, a1, b0, b1;
    };
    const Case cases[] = {{{0, 0}, {4, 0}, {4, 0}, {4, 3}},
                          {{4, 0}, {0, 0}, {4, 0}, {4, 3}},
                          {{0, 0}, {4, 0}, {4, 3}, {4, 0}},
                          {{4, 0}, {0, 0}, {4, 3}, {4, 0}}};
    for (const Case& c : cases) {
        WallStorey fixture;
        CObjPointer<CWall> a = fixture.add(c.a0, c.a1);
        CObjPointer<CWall> b = fixture.add(c.b0, c.b1);
        rebuild(fixture);
        ASSERT_EQ(fixture.walls().size(), 2u);
        const bool aEnd = c.a1 == CXPoint(4, 0), bEnd = c.b1 == CXPoint(4, 0);
        EXPECT_EQ(a->getConnection(aEnd).leftWall, b);
        EXPECT_EQ(a->getConnection(aEnd).rightWall, b);
        EXPECT_FALSE(a->getConnection(!aEnd).hasNeighbour());
        EXPECT_EQ(b->getConnection(bEnd).leftWall, a);
        EXPECT_TRUE(a->isConnected() && b->isConnected());
        expectCorners(endCorners(*a, aEnd), {3.9f, 0.1f}, {4.1f, -0.1f});
        expectCorners(endCorners(*b, bEnd), {3.9f, 0.1f}, {4.1f, -0.1f});
        // The angles the joint was made with are those a document's walls recompute.
        const CWallConnection joined = a->getConnection(aEnd);
        a->recalcWallConnectAngles();
        EXPECT_NEAR(a->getConnection(aEnd).leftAngle, joined.leftAngle, 1e-4f);
        EXPECT_NEAR(a->getConnection(aEnd).rightAngle, joined.rightAngle, 1e-4f);
        EXPECT_GE(joined.rightAngle, 3.1415926f);
    }
}

// The room tracing walks a wall's side, round a free end onto the other side, and stops at a
// one-sided joint.
TEST(CWallAndSide, walksRoundFreeEndsAndStopsAtOneSidedJoints) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> other = fixture.add({4, 0}, {4, 3});
    const CWallAndSide side1(wall, 1);
    std::vector<CXPoint> points;
    side1.collectPointsToCCW(points);
    const CXPoint storey(fixture.storey->getLocation().x, fixture.storey->getLocation().y);
    ASSERT_EQ(points.size(), 3u) << "the side and the free end's cap";
    expectNear(points[0] - storey, {0, -0.1f});
    expectNear(points[2] - storey, {4, 0.1f});
    EXPECT_NEAR(side1.getMaxX() - storey.x, 4.0f, 1e-4f);
    const CWallAndSide round = side1.nextCCW();
    EXPECT_EQ(round.wall, wall);
    EXPECT_EQ(round.side, 0);

    CWallConnection oneSided;
    oneSided.leftWall = oneSided.rightWall = other;
    wall->changeConnection(true, oneSided, false);
    EXPECT_FALSE(side1.nextCCW().wall);
    rebuild(fixture);
    const CWallAndSide next = side1.nextCCW();
    EXPECT_EQ(next.wall, other);
    EXPECT_EQ(next.side, 1) << "the joint is at the other wall's start";
}

// A wall lying along another's start cap touches it with both of its caps: a contact pattern that
// is no joint.
TEST(CWallConnector, aWallWhoseCapsBothTouchACapIsNotJoined) {
    WallStorey fixture;
    CObjPointer<CWall> a = fixture.add({0, 0}, {4, 0}, 0.2f);
    CObjPointer<CWall> b = fixture.add({0, -0.1f}, {0, 0.1f}, 0.1f);
    CWallConnector::CrossTypes types;
    EXPECT_GE(CWallConnector::crossWalls(a.get(), b.get(), &types, nullptr), 2);
    EXPECT_TRUE((types[2][2] & ECT_Meets) && (types[2][3] & ECT_Meets));
    rebuild(fixture);
    ASSERT_EQ(fixture.walls().size(), 2u);
    for (const CObjPointer<CWall>& wall : fixture.walls())
        EXPECT_FALSE(wall->getConnection(false).hasNeighbour() || wall->getConnection(true).hasNeighbour());
    EXPECT_EQ(CWallConnector::crossWalls(nullptr, b.get(), &types, nullptr), 0);
}

TEST(CWallConnector, aWallEndingOnAnothersSideSplitsItIntoAThreeWallNode) {
    WallStorey fixture;
    CObjPointer<CWall> through = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> stem = fixture.add({2, 3}, {2, 0.1f});
    rebuild(fixture);
    ASSERT_EQ(fixture.walls().size(), 3u);
    // The through wall keeps the part beyond the contact; a new wall holds the part before it.
    EXPECT_NEAR(through->getXYHandleLocation(0).x, 2.0f, 1e-4f);
    EXPECT_NEAR(through->getXYHandleLocation(2).x, 4.0f, 1e-4f);
    CObjPointer<CWall> piece;
    for (const CObjPointer<CWall>& wall : fixture.walls())
        if (wall != through && wall != stem)
            piece = wall;
    ASSERT_TRUE(piece);
    EXPECT_NEAR(piece->getXYHandleLocation(0).x, 0.0f, 1e-4f);
    for (const CObjPointer<CWall>& wall : fixture.walls())
        EXPECT_TRUE(wall->isConnected());
    expectCorners(endCorners(*stem, true), {2.1f, 0.1f}, {1.9f, 0.1f});
    expectCorners(endCorners(*piece, true), {1.9f, 0.1f}, {2.0f, -0.1f});
    expectCorners(endCorners(*through, false), {2.1f, 0.1f}, {2.0f, -0.1f});
}

// A wall drawn up to a face joins it whether its end stops a rounding error short of the face or
// runs a rounding error into it.
TEST(CWallConnector, aWallEndingWithinThePrecisionOfAFaceJoinsIt) {
    for (float endY : {0.10005f, 0.1f, 0.09995f}) {
        SCOPED_TRACE(endY);
        WallStorey fixture;
        fixture.add({0, 0}, {4, 0});
        CObjPointer<CWall> stem = fixture.add({2, 3}, {2, endY});
        rebuild(fixture);
        ASSERT_EQ(fixture.walls().size(), 3u);
        for (const CObjPointer<CWall>& wall : fixture.walls())
            EXPECT_TRUE(wall->isConnected());
        const auto [left, right] = endCorners(*stem, true);
        EXPECT_NEAR(left.y, 0.1f, 1e-4f);
        EXPECT_NEAR(right.y, 0.1f, 1e-4f);
    }
}

TEST(CWallConnector, twoCrossingWallsBecomeFourJoinedAtTheCrossing) {
    WallStorey fixture;
    fixture.add({0, 0}, {4, 0});
    fixture.add({2, -2}, {2, 2});
    fixture.undo.clear();
    rebuild(fixture);
    const std::vector<CObjPointer<CWall>> walls = fixture.walls();
    ASSERT_EQ(walls.size(), 4u);
    int atCrossing = 0;
    for (const CObjPointer<CWall>& wall : walls) {
        EXPECT_TRUE(wall->isConnected());
        for (int handle : {0, 2})
            if (distance(wall->getXYHandleLocation(handle), {2, 0}) < 1e-4f) {
                ++atCrossing;
                const bool end = handle == 2;
                EXPECT_NE(wall->getConnection(end).leftWall, wall->getConnection(end).rightWall) << "a node of four";
                const CXPoint centre = wall->getPlacement().LPtoGP(wall->getConnectionCentralPoint(end));
                expectNear(centre, {2, 0});
            }
    }
    EXPECT_EQ(atCrossing, 4);
    // Two pieces made by the splits, two moved starts, and one record per end joined at the node.
    EXPECT_EQ(connectionRecords(fixture.undo.records()), 4u);

    // Undone, the two walls are whole again and free.
    fixture.undo.undoAll();
    const std::vector<CObjPointer<CWall>> restored = fixture.walls();
    ASSERT_EQ(restored.size(), 2u);
    for (const CObjPointer<CWall>& wall : restored) {
        EXPECT_NEAR(wall->getLength(), 4.0f, 1e-4f);
        EXPECT_FALSE(wall->getConnection(false).hasNeighbour() || wall->getConnection(true).hasNeighbour());
    }
}

// Three walls ending at one point: each end has two different neighbours, the corners between
// neighbours are shared, and the joint's central point is the mean of the three right corners.
TEST(CWallConnector, threeWallsEndingAtOnePointFormANodeWithACentralPoint) {
    WallStorey fixture;
    const CXPoint node(2, 2);
    for (float degrees : {90.0f, 210.0f, 330.0f}) {
        const float a = degrees * 3.14159265f / 180.0f;
        fixture.add({node.x + 2 * std::cos(a), node.y + 2 * std::sin(a)}, node);
    }
    rebuild(fixture);
    const std::vector<CObjPointer<CWall>> walls = fixture.walls();
    ASSERT_EQ(walls.size(), 3u);
    std::vector<CXPoint> corners;
    for (const CObjPointer<CWall>& wall : walls) {
        const CWallConnection& end = wall->getConnection(true);
        ASSERT_TRUE(end.leftWall && end.rightWall);
        EXPECT_NE(end.leftWall, end.rightWall);
        EXPECT_TRUE(wall->isConnected());
        expectNear(wall->getPlacement().LPtoGP(wall->getPlan().endCentralPoint), node, 1e-3f);
        EXPECT_NE(wall->getPlan().endCentralPoint, wall->getPlan().endRightCorner);
        const auto [left, right] = endCorners(*wall, true);
        corners.push_back(left);
        corners.push_back(right);
    }
    // Every inner corner is shared by the two walls on either side of it.
    for (const CXPoint& corner : corners)
        EXPECT_EQ(std::count_if(corners.begin(), corners.end(), [&](const CXPoint& p) { return distance(p, corner) < 1e-4f; }), 2);
}

TEST(CWallConnector, collinearWallsMergeIntoOneThatTakesTheFarJoint) {
    WallStorey fixture;
    CObjPointer<CWall> first = fixture.add({0, 0}, {2, 0});
    CObjPointer<CWall> second = fixture.add({2, 0}, {4, 0});
    CObjPointer<CWall> corner = fixture.add({4, 0}, {4, 3});
    first->setCustomName("a");
    second->setCustomName("b");
    fixture.undo.clear();
    rebuild(fixture);
    const std::vector<CObjPointer<CWall>> walls = fixture.walls();
    ASSERT_EQ(walls.size(), 2u);
    CObjPointer<CWall> merged = walls[0] == corner ? walls[1] : walls[0];
    EXPECT_TRUE(merged == first || merged == second);
    const float x0 = merged->getXYHandleLocation(0).x, x2 = merged->getXYHandleLocation(2).x;
    EXPECT_NEAR(std::min(x0, x2), 0.0f, 1e-4f);
    EXPECT_NEAR(std::max(x0, x2), 4.0f, 1e-4f);
    const bool endAtCorner = x2 > x0;
    EXPECT_EQ(merged->getConnection(endAtCorner).leftWall, corner);
    EXPECT_EQ(corner->getConnection(false).leftWall, merged);
    // The merged wall's far end and the corner wall's start changed; nothing else.
    EXPECT_EQ(connectionRecords(fixture.undo.records()), 2u);

    fixture.undo.undoAll();
    EXPECT_EQ(fixture.walls().size(), 3u);
    EXPECT_NEAR(first->getXYHandleLocation(2).x, 2.0f, 1e-4f);
    EXPECT_NEAR(second->getXYHandleLocation(0).x, 2.0f, 1e-4f);
    EXPECT_FALSE(corner->getConnection(false).hasNeighbour());
}

TEST(CWallConnector, aRefusedSplitOrMergeChangesNothing) {
    WallStorey fixture;
    CObjPointer<CWall> wall = fixture.add({0, 0}, {4, 0});
    CWallConnector connector{CObjPointer<CBuildingStorey>(fixture.storey)};
    connector.collectWalls();
    // Beyond the wall's end, and within half the thickness of both ends of a short wall.
    EXPECT_FALSE(connector.splitWallAtPoint(wall.get(), {5, 0}, fixture.commands(), nullptr));
    CObjPointer<CWall> stub = fixture.add({10, 0}, {10.15f, 0});
    EXPECT_FALSE(connector.splitWallAtPoint(stub.get(), {10.07f, 0}, fixture.commands(), nullptr));
    EXPECT_EQ(fixture.walls().size(), 2u);
    EXPECT_TRUE(connector.splitWallAtPoint(wall.get(), {1, 0}, fixture.commands(), nullptr));
    EXPECT_EQ(fixture.walls().size(), 3u);

    // A neighbour lying back over the wall up to its start would leave the wall without length:
    // the move is refused, so the merge is too and the neighbour stays.
    WallStorey second;
    CObjPointer<CWall> w = second.add({0, 0}, {2, 0});
    CObjPointer<CWall> n = second.add({2, 0}, {0, 0});
    CWallConnection joint;
    joint.leftWall = joint.rightWall = n;
    w->changeConnection(true, joint, false);
    joint.leftWall = joint.rightWall = w;
    n->changeConnection(false, joint, false);
    CWallConnector merger{CObjPointer<CBuildingStorey>(second.storey)};
    EXPECT_FALSE(merger.joinSameWalls(w.get(), n.get(), true, second.commands()));
    EXPECT_EQ(second.walls().size(), 2u);
    EXPECT_NEAR(w->getXYHandleLocation(2).x, 2.0f, 1e-5f);
}

TEST(CWallConnector, coveredAndTinyLooseWallsAreRemoved) {
    WallStorey fixture;
    fixture.add({0, 0}, {4, 0}, 0.3f);
    fixture.add({1, 0}, {3, 0}, 0.2f);  // inside the thicker wall
    fixture.add({6, 0}, {6.03f, 0});    // shorter than a quarter of its thickness
    CObjPointer<CWall> other = fixture.add({1, 2}, {3, 2}, 0.2f);
    other->setWallType(EWT_FreeWall);
    fixture.add({1, 2}, {3, 2}, 0.1f)->setWallType(EWT_StoreyWall);  // inside a wall of another type
    rebuild(fixture);
    EXPECT_EQ(fixture.walls().size(), 3u);
}

// A wall marked to be kept inside others stays inside a thicker wall, where an unmarked one goes; of
// two walls lying exactly on each other the earlier still goes.
TEST(CWallConnector, aWallKeptInsideOthersStaysUnlessAWallIsDrawnExactlyOverIt) {
    const auto keep = [](const CObjPointer<CWall>& wall) {
        wall->setOptionFlags(wall->getOptionFlags() | CWall::OF_KeptInsideOthers);
        return wall;
    };
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "unmarked");
        WallStorey inThick;
        inThick.add({0, 0}, {4, 0}, 0.3f);
        CObjPointer<CWall> thin = inThick.add({1, 0.05f}, {3, -0.02f}, 0.075f);
        if (marked)
            keep(thin);
        rebuild(inThick);
        EXPECT_EQ(inThick.walls().size(), marked ? 2u : 1u) << "inside a thicker wall";
    }
    WallStorey exact;
    keep(exact.add({0, 0}, {4, 0}));
    const CObjPointer<CWall> later = exact.add({0, 0}, {4, 0});
    rebuild(exact);
    ASSERT_EQ(exact.walls().size(), 1u);
    EXPECT_EQ(exact.walls().front(), later);
}

// Of two walls lying exactly on each other the one made later stays, drawn either way: the order
// the storey lists them in follows their random identifiers, so each case is made afresh many
// times to meet both orders.
TEST(CWallConnector, ofTwoWallsOnEachOtherTheOneMadeLaterStays) {
    for (const bool reversed : {false, true})
        for (int attempt = 0; attempt < 16; ++attempt) {
            SCOPED_TRACE(reversed ? "drawn back over it" : "drawn along it");
            WallStorey fixture;
            fixture.add({0, 0}, {4, 0});
            rebuild(fixture);
            const CObjPointer<CWall> later = reversed ? fixture.add({4, 0}, {0, 0}) : fixture.add({0, 0}, {4, 0});
            rebuild(fixture);
            const std::vector<CObjPointer<CWall>> walls = fixture.walls();
            ASSERT_EQ(walls.size(), 1u);
            EXPECT_EQ(walls.front(), later);
        }
}

} // namespace

// --- Rebuilding around the walls that changed ------------------------------------------------------

// Every wall's joints and plan outline, by wall.
struct Joints {
    struct Wall {
        CWallConnector::WallInputs::End ends[2];
        std::vector<std::pair<float, float>> outline;
        bool operator==(const Wall&) const = default;
    };
    std::map<const CWall*, Wall> walls;
    bool operator==(const Joints&) const = default;
};

Joints jointsOf(const WallStorey& fixture) {
    Joints joints;
    for (const CObjPointer<CWall>& wall : fixture.walls()) {
        Joints::Wall& w = joints.walls[wall.get()];
        for (bool end : {false, true}) {
            const CWallConnection& c = wall->getConnection(end);
            w.ends[end] = {c.leftWall.get(), c.rightWall.get(), c.leftAngle, c.rightAngle, c.leftPoint, c.rightPoint};
        }
        std::vector<CXPoint> points;
        wall->getPlan().appendOutline(points);
        for (const CXPoint& p : points) {
            const CXPoint g = wall->getPlacement().LPtoGP(p);
            w.outline.emplace_back(g.x, g.y);
        }
    }
    return joints;
}

std::string describe(const Joints& joints) {
    std::string text;
    for (const auto& [wall, w] : joints.walls) {
        const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
        text += "(" + std::to_string(a.x) + "," + std::to_string(a.y) + ")-(" + std::to_string(b.x) + "," +
                std::to_string(b.y) + "):";
        for (const auto& end : w.ends)
            text += " [" + std::to_string(end.leftPoint.x) + "," + std::to_string(end.leftPoint.y) + " " +
                    std::to_string(end.rightPoint.x) + "," + std::to_string(end.rightPoint.y) + "]";
        text += "\n";
    }
    return text;
}

struct LocalEdit {
    const char* name;
    // Changes the storey of `storeyWithStems`.
    std::function<void(WallStorey&, std::vector<CObjPointer<CWall>>&)> edit;
    bool staysLocal;
};

// A 4 x 4 grid of nodes 3 m apart, joined at L, T and X nodes, with a stem ending on the side of a
// grid wall, a free-standing wall and three walls meeting at slants in a node at (30, 10), its
// arms ending there; the returned walls are the grid's, row walls first, then the arms.
std::vector<CObjPointer<CWall>> storeyWithStems(WallStorey& fixture) {
    std::vector<CObjPointer<CWall>> grid;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
            grid.push_back(fixture.add({i * 3.0f, j * 3.0f}, {(i + 1) * 3.0f, j * 3.0f}));
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
            grid.push_back(fixture.add({j * 3.0f, i * 3.0f}, {j * 3.0f, (i + 1) * 3.0f}));
    fixture.add({4.0f, 5.0f}, {4.0f, 6.1f});
    fixture.add({20.0f, 0.0f}, {24.0f, 0.0f});
    for (float degrees : {90.0f, 200.0f, 330.0f}) {
        const float a = degrees * 3.14159265f / 180.0f;
        grid.push_back(fixture.add({30.0f + 2 * std::cos(a), 10.0f + 2 * std::sin(a)}, {30.0f, 10.0f}));
    }
    return grid;
}

TEST(CWallConnector, rebuildingAroundTheChangedWallsGivesTheJointsOfTheWholeRebuild) {
    const std::vector<LocalEdit> edits = {
        {"move the free end of a stem",
         [](WallStorey& f, std::vector<CObjPointer<CWall>>&) {
             for (const CObjPointer<CWall>& wall : f.walls())
                 if (std::fabs(wall->getXYHandleLocation(0).y - 5.0f) < 1e-4f)
                     wall->moveXYControlTo(0, {4.0f, 4.5f}, false);
         },
         true},
        {"move an end of a grid wall at an L", [](WallStorey&, std::vector<CObjPointer<CWall>>& g) {
             g[0]->moveXYControlTo(0, {0.0f, 0.5f}, false);
         }, false},
        {"thicken a wall between two X nodes", [](WallStorey&, std::vector<CObjPointer<CWall>>& g) {
             g[4]->setThickness(0.3f);
         }, true},
        {"thicken a wall at an L", [](WallStorey&, std::vector<CObjPointer<CWall>>& g) { g[0]->setThickness(0.35f); },
         true},
        {"delete a wall between two X nodes",
         [](WallStorey& f, std::vector<CObjPointer<CWall>>& g) { f.storey->removeProduct(g[4].get()); }, true},
        {"add a wall at a T", [](WallStorey& f, std::vector<CObjPointer<CWall>>&) { f.add({7.5f, 1.0f}, {7.5f, 2.9f}); },
         false},
        {"add a wall at an L, on the free end of the loose wall",
         [](WallStorey& f, std::vector<CObjPointer<CWall>>&) { f.add({24.0f, 0.0f}, {24.0f, 3.0f}); }, true},
        {"add a wall crossing another like an X",
         [](WallStorey& f, std::vector<CObjPointer<CWall>>&) { f.add({1.5f, 2.0f}, {1.5f, 4.0f}); }, false},
        {"add a wall crossing two others",
         [](WallStorey& f, std::vector<CObjPointer<CWall>>&) { f.add({1.5f, 2.0f}, {1.5f, 7.0f}); }, false},
        {"thicken an arm of a slanted node",
         [](WallStorey&, std::vector<CObjPointer<CWall>>& g) { g[25]->setThickness(0.3f); }, true},
        {"turn an arm of a slanted node about the node",
         [](WallStorey&, std::vector<CObjPointer<CWall>>& g) { g[26]->moveXYControlTo(0, {31.0f, 8.0f}, false); },
         true},
        {"add a fourth arm to a slanted node",
         [](WallStorey& f, std::vector<CObjPointer<CWall>>&) { f.add({30.0f, 10.0f}, {32.0f, 10.5f}); }, true},
        {"add a wall far away", [](WallStorey& f, std::vector<CObjPointer<CWall>>&) { f.add({40, 40}, {43, 40}); },
         true},
    };
    for (const LocalEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        WallStorey fixture;
        std::vector<CObjPointer<CWall>> grid = storeyWithStems(fixture);
        CWallConnector::LastRebuild last;
        EXPECT_FALSE(CWallConnector(CObjPointer<CBuildingStorey>(fixture.storey))
                         .rebuildChangedConnections(fixture.commands(), last));
        const size_t walls = fixture.walls().size();
        edit.edit(fixture, grid);
        const bool local = CWallConnector(CObjPointer<CBuildingStorey>(fixture.storey))
                               .rebuildChangedConnections(fixture.commands(), last);
        EXPECT_EQ(local, edit.staysLocal);
        const Joints rebuiltLocally = jointsOf(fixture);
        CWallConnector(CObjPointer<CBuildingStorey>(fixture.storey)).rebuildAllConnections(fixture.commands());
        const Joints rebuiltWhole = jointsOf(fixture);
        EXPECT_TRUE(rebuiltLocally == rebuiltWhole) << "local:\n"
                                                    << describe(rebuiltLocally) << "whole:\n"
                                                    << describe(rebuiltWhole);
        if (local) {
            EXPECT_LE(fixture.walls().size(), walls + 1);
        }
    }
}
