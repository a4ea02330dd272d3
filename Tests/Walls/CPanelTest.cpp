/*
 * Checks how a panel reacts to handle drags, contour edits, reading of stored records, room hints,
 * dimension points and 3D moves. Handles 0 to 7 resize the bounds, while 10 and up address contour
 * vertices, so handle 10 + i is vertex i; 8 and 9 move nothing. Edits run through the panel in
 * storey coordinates, and the outline is then shifted back so that its local bounds start at the
 * origin, with the location taking up the difference. The tests therefore check location and local
 * bounds together. Records pass through an in-memory map of strings, so a test can state both the
 * version and the raw text being read.
 */
#include "Core/Walls/CPanel.h"

#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Tests/Support/MemorySerializer.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Tests/Support/View2DDoubles.h"
#include "Tests/Walls/PanelDoubles.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

// Feeds a panel hand-written key and value strings as if they came from a document of the given
// version, which selects the conversions done while reading.
class VersionedReader : public MemorySerializer {
public:
    VersionedReader(uint32_t version, std::map<std::string, std::string> values)
        : MemorySerializer(zelkcore::CRootSerializer::SM_Reader, std::move(values)) {
        // The version is a member of the base class, so it can only be set in the body, after the
        // base has been built.
        m_serializeVersion = version;
    }
};

TEST(CPanel, aResizeHandleMovesTheOppositeSideNotAndKeepsTheOutlineAtTheOrigin) {
    ProjectWithStorey f;
    auto panel = f.add<TestPanel>(2.0f, 1.0f);
    // Proportions are released first, because the test expects the depth to stay 1 while the width
    // changes.
    panel->setOptionFlags(panel->getOptionFlags() & ~uint64_t(CProduct::OF_KeepProportions));
    // The panel now spans x 10 to 12 and y 5 to 6. Dragging the right side to 13 gives a width of
    // 13 - 10 = 3; dragging the left side to 9 then gives 13 - 9 = 4.
    panel->moveTo(Ogre::Vector3(10.0f, 5.0f, 0.0f), false);
    // Handle 5 is the middle of the right side: only the width changes.
    EXPECT_EQ(panel->moveXYControlTo(5, CXPoint(13.0f, 5.5f), nullptr), 5);
    EXPECT_NEAR(panel->getWidth(), 3.0f, 1e-5f);
    EXPECT_NEAR(panel->getDepth(), 1.0f, 1e-5f);
    EXPECT_NEAR(panel->getLocation().x, 10.0f, 1e-5f);
    EXPECT_NEAR(panel->getLocation().y, 5.0f, 1e-5f);
    // Handle 7, the middle of the left side, moves the location with the left side.
    EXPECT_EQ(panel->moveXYControlTo(7, CXPoint(9.0f, 5.5f), nullptr), 7);
    EXPECT_NEAR(panel->getWidth(), 4.0f, 1e-5f);
    EXPECT_NEAR(panel->getLocation().x, 9.0f, 1e-5f);
    // The left side moved by -1, yet the local outline must still start at 0: the shift belongs in
    // the location, not in the shape.
    const CXRect bounds = panel->getLocal2DBound(PLAN_VIEW);
    EXPECT_NEAR(bounds.origin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(bounds.origin.y, 0.0f, 1e-6f);
}

// A refused drag returns -1 and leaves the location untouched. A lock on one dimension refuses all
// eight handles, including those that would change only the other one.
TEST(CPanel, resizeHandlesAreRefusedForFlatOutlinesAndSizeLocks) {
    const struct {
        const char* name;
        float width, depth;
        unsigned sizeLock;
    } cases[] = {{"zero width", 0.0f, 1.0f, 0},
                 {"zero depth", 2.0f, 0.0f, 0},
                 {"below the epsilon", 2.0f, 1e-7f, 0},
                 {"width locked", 2.0f, 1.0f, EAC_Width},
                 {"depth locked", 2.0f, 1.0f, EAC_Depth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectWithStorey f;
        auto panel = f.add<TestPanel>(c.width, c.depth);
        panel->setSizeLock(c.sizeLock);
        const Ogre::Vector3 before = panel->getLocation();
        for (int handle = 0; handle < 8; ++handle)
            EXPECT_EQ(panel->moveXYControlTo(handle, CXPoint(3.0f, 3.0f), nullptr), -1) << handle;
        EXPECT_EQ(panel->getLocation(), before);
        // A scale worked out from a zero width or depth would be infinite or not a number, and
        // this catches it reaching the location.
        EXPECT_TRUE(std::isfinite(panel->getLocation().x) && std::isfinite(panel->getLocation().y));
    }
}

TEST(CPanel, aContourHandleMovesItsVertexAndTheOriginFollowsTheBounds) {
    ProjectWithStorey f;
    // A slab opening's outline is edited in the plan.
    auto panel = f.add<TestPanel>(2.0f, 1.0f, ECI_SlabOpening);
    panel->moveTo(Ogre::Vector3(10.0f, 5.0f, 0.0f), false);
    // The numbers between the resize handles and the first vertex handle are refused even on a
    // panel whose contour can be edited.
    EXPECT_EQ(panel->moveXYControlTo(8, CXPoint(0.0f, 0.0f), nullptr), -1);
    EXPECT_EQ(panel->moveXYControlTo(9, CXPoint(0.0f, 0.0f), nullptr), -1);
    // Vertex 0 is the corner at the origin; dragging it below and left grows the bounds there.
    panel->createContourEditorHelper(10);
    // Vertex 0 goes from (10, 5) to (9, 4) while the opposite corner stays at (12, 6), so the
    // bounds become 12 - 9 = 3 wide and 6 - 4 = 2 high.
    EXPECT_EQ(panel->moveXYControlTo(10, CXPoint(9.0f, 4.0f), nullptr), 10);
    panel->destroyContourEditorHelper();
    // The dragged handle stays the active one after the editor helper is gone.
    EXPECT_EQ(panel->getActiveControlIndex(), 10);
    EXPECT_NEAR(panel->getLocation().x, 9.0f, 1e-5f);
    EXPECT_NEAR(panel->getLocation().y, 4.0f, 1e-5f);
    const CXRect bounds = panel->getLocal2DBound(PLAN_VIEW);
    EXPECT_NEAR(bounds.origin.x, 0.0f, 1e-6f);
    EXPECT_NEAR(bounds.size.width, 3.0f, 1e-5f);
    EXPECT_NEAR(bounds.size.height, 2.0f, 1e-5f);

    // Bit 0x8000 locks the geometry. Having an editor helper for the handle does not get round the
    // lock.
    panel->setOptionFlags(panel->getOptionFlags() | 0x8000);
    panel->createContourEditorHelper(11);
    EXPECT_EQ(panel->moveXYControlTo(11, CXPoint(20.0f, 20.0f), nullptr), -1) << "geometry-locked";
}

TEST(CPanel, contourPointsAreInsertedOnASegmentAndRemovedDownToATriangle) {
    ProjectWithStorey f;
    auto panel = f.add<TestPanel>(2.0f, 1.0f, ECI_SlabOpening);
    // The outline is read afresh on each call, since inserting and removing points changes the
    // shape.
    auto vertices = [&] {
        std::vector<CXPoint> points;
        panel->getShape(PLAN_VIEW)->collectPoints(points);
        return points;
    };
    const size_t before = vertices().size();
    // Handle 10 is the vertex where the path starts, so no segment leads up to it that could be
    // split.
    EXPECT_EQ(panel->insertXYControlTo(10, CXPoint(1.0f, -1.0f)), -1) << "the start cannot be split off";
    // Handle 11 splits the segment that ends at vertex 1.
    EXPECT_EQ(panel->insertXYControlTo(11, CXPoint(1.0f, -1.0f)), 11);
    std::vector<CXPoint> points = vertices();
    ASSERT_EQ(points.size(), before + 1);
    // The panel stands at the origin, so the new point at y = -1 lowers the bounds by 1 and the
    // location follows.
    EXPECT_EQ(panel->getLocation().y, -1.0f) << "the outline grew below the origin";
    // More removals are asked for than there are spare vertices. Those that would leave fewer than
    // three must have no effect, as two points enclose no area.
    for (int i = 0; i < 8; ++i)
        panel->removeXYControl(11);
    EXPECT_EQ(vertices().size(), 3u);
}

TEST(CPanel, thicknessAndFlatnessKeepTheirRanges) {
    ProjectWithStorey f;
    auto panel = f.add<TestPanel>(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(panel->getContourFlatnessKoef(), 0.5f) << "the project's default";
    // The heights in these tests fit 0.001 + 0.009 * coefficient: 0.5 gives 0.0055 here, and 1
    // gives 0.01.
    EXPECT_NEAR(panel->getContourFlatnessHeight(), 0.0055f, 1e-7f);
    EXPECT_NEAR(panel->getContourFlatnessAngle() * 180.0f / float(M_PI), 11.5f, 1e-4f);
    // The coefficient is held within 0 to 1: the setter clamps a value outside to the nearer end
    // instead of ignoring it.
    panel->setContourFlatnessKoef(-1.0f);
    EXPECT_EQ(panel->getContourFlatnessKoef(), 0.0f);
    panel->setContourFlatnessKoef(2.0f);
    EXPECT_EQ(panel->getContourFlatnessKoef(), 1.0f);
    // A thickness this close to zero becomes exactly zero, whichever its sign.
    for (float t : {0.0009f, -0.0009f}) {
        panel->setThickness(t);
        EXPECT_EQ(panel->getThickness(), 0.0f) << t;
    }
    // A negative thickness is a legal value and must not be clamped or lose its sign.
    panel->setThickness(-0.3f);
    EXPECT_EQ(panel->getThickness(), -0.3f) << "a niche";
}

TEST(CPanel, itsRecordReadsBackAndAFlatnessOutsideItsRangeIsClamped) {
    ProjectWithStorey f;
    auto written = f.add<TestPanel>(1.0f, 1.0f);
    written->setThickness(0.25f);
    written->setContourFlatnessKoef(0.3f);
    MemorySerializer writer(0);
    written->serialize(writer);
    // The values just written are read into a fresh panel, whose own flatness would be the default
    // 0.5, so a result of 0.3 can only come from the record.
    VersionedReader reader(280, writer.values());
    auto read = f.add<TestPanel>(1.0f, 1.0f);
    read->serialize(reader);
    EXPECT_FLOAT_EQ(read->getThickness(), 0.25f);
    EXPECT_FLOAT_EQ(read->getContourFlatnessKoef(), 0.3f);

    // Version 279 stores the coefficient itself, version 278 a height that has to be converted:
    // (0.0055 - 0.001) / 0.009 = 0.5, and a height of 1 gives 111, which is clamped to 1. Clamping
    // cannot repair a value that is not a number, so that one falls back to the default 0.5.
    const struct {
        uint32_t version;
        const char* stored;
        float koef;
    } cases[] = {
        {279, "0.75", 0.75f},  {279, "-5", 0.0f},     {279, "7", 1.0f},
        {279, "nan", 0.5f},    {278, "0.0055", 0.5f}, {278, "0.01", 1.0f},
        // A stored height of -0.0001 is a coefficient of -0.122: flattening would never end.
        {278, "-0.0001", 0.0f}, {278, "1", 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.stored);
        // The tiny thickness rides along in each record to show that reading applies the same snap
        // to zero as the setter.
        VersionedReader damaged(c.version, {{key_contourFlatness, c.stored}, {key_thickness, "0.0004"}});
        auto panel = f.add<TestPanel>(1.0f, 1.0f);
        panel->serialize(damaged);
        EXPECT_NEAR(panel->getContourFlatnessKoef(), c.koef, 1e-5f);
        EXPECT_EQ(panel->getThickness(), 0.0f);
    }
}

// Reading clears the flip flag and expresses the flip in the geometry instead: the thickness
// changes sign, the location moves by half of it, 0.2 / 2 = 0.1, and the first two materials swap
// places. Of the four names, three remain.
TEST(CPanel, documentsUpToVersion209TurnAFlippedPanelOverToTheOtherFace) {
    ProjectWithStorey f;
    auto panel = f.add<TestPanel>(1.0f, 1.0f);
    panel->setOptionFlags(panel->getOptionFlags() | 0x10000);
    for (const char* name : {"a", "b", "c", "d"})
        panel->addMaterialName(name);
    // The record holds nothing but the thickness, so the flag and the names set above must survive
    // the reading for the conversion to work on them.
    VersionedReader reader(209, {{key_thickness, "0.2"}});
    panel->serialize(reader);
    EXPECT_EQ(panel->getOptionFlags() & 0x10000, 0u);
    EXPECT_FLOAT_EQ(panel->getThickness(), -0.2f);
    EXPECT_NEAR(panel->getLocation().y, -0.1f, 1e-6f);
    ASSERT_EQ(panel->getMaterialNamesCount(), 3u);
    EXPECT_EQ(panel->getMaterialNameAt(0), "b");
    EXPECT_EQ(panel->getMaterialNameAt(1), "a");
    EXPECT_EQ(panel->getMaterialNameAt(2), "c");
}

TEST(CPanel, aSlabOpeningOnTheTopStoreyFacesTheExteriorAbove) {
    ProjectWithStorey f;
    auto opening = f.add<TestPanel>(1.0f, 1.0f, ECI_SlabOpening);
    // Side 1 looks up and side 0 down. With no storey above, the answer is 0 for the exterior
    // rather than unknown.
    EXPECT_EQ(opening->getRoomHintForSide(1), 0) << "no storey above";
    EXPECT_EQ(opening->getRoomHintForSide(0), CPanel::kRoomHintUnknown);
    auto panel = f.add<TestPanel>(1.0f, 1.0f);
    EXPECT_EQ(panel->getRoomHintForSide(1), CPanel::kRoomHintUnknown) << "only slab panels look rooms up";
    // A hint set by hand is returned as it is.
    panel->setRoomHintForSide(1, 4);
    EXPECT_EQ(panel->getRoomHintForSide(1), 4);
}

// With n path elements, points 0 to n - 2 are the vertices and n - 1 to n + 1 are the bottom left,
// top left and top right corners of the bounds. For a rectangle with n = 5 that makes 4 + 3 = 7
// points, or n + 2.
TEST(CPanel, planDimensionPointsAreTheVerticesThenThreeCornersOfTheBounds) {
    ProjectWithStorey f;
    auto panel = f.add<TestPanel>(2.0f, 1.0f);
    const int n = panel->getShape(PLAN_VIEW)->getElementCount();
    EXPECT_EQ(panel->getMeasurementPointsCount(), n + 2);
    EXPECT_EQ(panel->getLastBindingIndex(PLAN_VIEW), n - 2);
    // Only the plan offers vertices to bind to; for the elevation the first index is -1.
    EXPECT_EQ(panel->getFirstBindingIndex(ELEVATION_VIEW), -1);
    EXPECT_EQ(panel->getMeasurementPointAt(n - 1), Ogre::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(panel->getMeasurementPointAt(n), Ogre::Vector3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(panel->getMeasurementPointAt(n + 1), Ogre::Vector3(2.0f, 1.0f, 0.0f));
    // Index n + 2 is one past the last point and yields zero instead of reading beyond the list.
    EXPECT_EQ(panel->getMeasurementPointAt(n + 2), Ogre::Vector3::ZERO);
    EXPECT_NEAR(panel->calculateArea(), 2.0f, 1e-5f);
}

TEST(CPanel, planDragsShowLiveDimensionsOfTheEdgesBesideTheHandle) {
    WallStorey f;
    CObjPointer<TestPanel> panel(new TestPanel(f.storey, 2.0f, 1.0f, ECI_SlabOpening));
    f.storey->addProduct(panel.get());
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(&f.project, context.get());
    using Bindings = std::vector<std::pair<int, int>>;
    // Four vertices (points 0 to 3), then the bottom left, top left and top right corners.
    const struct {
        int handle;
        // Pairs of point indices in the order the dimensions are made. A vertex handle gives the
        // edge to the previous vertex, then the one to the next, wrapping round the outline:
        // vertex 0 pairs with 3 and 1, vertex 3 with 2 and 0. Handle 14 would be vertex 4, which a
        // rectangle lacks, so nothing is shown.
        Bindings wanted;
    } cases[] = {
        {2, {{4, 5}, {5, 6}}}, {10, {{0, 3}, {0, 1}}}, {13, {{3, 2}, {3, 0}}}, {14, {}}, {8, {}},
    };
    for (const auto& c : cases) {
        // Dimensions pile up in the view, so those of the previous handle must go before the next
        // is tried.
        view.removeAllOperMeasurements();
        panel->addOperMeasurements(&view, c.handle);
        Bindings bindings;
        for (const CObjPointer<CMeasurement>& m : view.getOperMeasurements()) {
            EXPECT_EQ(m->getLimit(0)->getProduct().get(), panel.get());
            bindings.emplace_back(m->getLimit(0)->getBindingIndex(), m->getLimit(1)->getBindingIndex());
        }
        EXPECT_EQ(bindings, c.wanted) << "handle " << c.handle;
    }
    view.removeAllOperMeasurements();
    panel->addOperMeasurements(&view, 2);
    ASSERT_EQ(view.getOperMeasurements().size(), 2u);
    EXPECT_NEAR(view.getOperMeasurements()[0]->getSizeValue(), 1.0f, 1e-4f) << "the left edge";
    EXPECT_NEAR(view.getOperMeasurements()[1]->getSizeValue(), 2.0f, 1e-4f) << "the top edge";
}

TEST(CPanel, dragsSnapFromTheNeighbouringVerticesOrTheBoundsCorners) {
    WallStorey f;
    CObjPointer<TestPanel> panel(new TestPanel(f.storey, 2.0f, 1.0f, ECI_SlabOpening));
    f.storey->addProduct(panel.get());
    panel->moveTo(Ogre::Vector3(10.0f, 5.0f, 0.0f), false);
    CObjPointer<CViewContext> context = planContext();
    TestViewResourcer view(&f.project, context.get());
    std::vector<CXPoint> points;
    // Vertex 1 is at (12, 5) in the plan. Its neighbours are vertex 0 at (10, 5) and vertex 2 at
    // (12, 6), given in storey coordinates, not the panel's own.
    ASSERT_TRUE(panel->collectStartPointsForSnapingToBaseMetric(11, &view, points));
    ASSERT_EQ(points.size(), 2u) << "vertex 1's neighbours";
    EXPECT_NEAR(points[0].x, 10.0f, 1e-5f);
    EXPECT_NEAR(points[1].x, 12.0f, 1e-5f);
    EXPECT_NEAR(points[1].y, 6.0f, 1e-5f);
    points.clear();
    ASSERT_TRUE(panel->collectStartPointsForSnapingToBaseMetric(2, &view, points));
    EXPECT_EQ(points.size(), 4u) << "the bounds' corners";
    points.clear();
    // A handle without a vertex or a missing view is refused, and the list must stay empty.
    EXPECT_FALSE(panel->collectStartPointsForSnapingToBaseMetric(14, &view, points));
    EXPECT_FALSE(panel->collectStartPointsForSnapingToBaseMetric(11, nullptr, points));
    EXPECT_TRUE(points.empty());
}

TEST(CPanel, aHostedWallPanelMovesIn3DOnlyWithinItsHostsFace) {
    ProjectWithStorey f;
    auto panel = f.add<TestPanel>(1.0f, 1.0f);
    auto host = f.add<TestPanelHost>();
    // The quarter turn about z brings the panel's x axis onto the world's y axis, so its face
    // spans y and z and world x points across it.
    panel->orientTo(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    const Ogre::Vector3 delta(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(panel->getAdjusted3DMoveDelta(delta), delta) << "a free panel moves anywhere";
    ASSERT_TRUE(host->setPanelLinked(panel.get(), true));
    // Its face runs along y: the move across it is dropped.
    EXPECT_TRUE(panel->getAdjusted3DMoveDelta(delta).positionEquals(Ogre::Vector3(0.0f, 2.0f, 3.0f), 1e-5f));
    // Locking the elevation also drops the z part, which leaves only the slide along the face.
    panel->setOptionFlags(panel->getOptionFlags() | CProduct::OF_ElevationLocked);
    EXPECT_TRUE(panel->getAdjusted3DMoveDelta(delta).positionEquals(Ogre::Vector3(0.0f, 2.0f, 0.0f), 1e-5f));
    auto slabOpening = f.add<TestPanel>(1.0f, 1.0f, ECI_SlabOpening);
    EXPECT_EQ(slabOpening->getAdjusted3DMoveDelta(delta), delta) << "only panels on faces are held";
    // The link is undone while panel and host both still exist, so neither is destroyed with the
    // other attached.
    host->setPanelLinked(panel.get(), false);
}

} // namespace
} // namespace quillotest
