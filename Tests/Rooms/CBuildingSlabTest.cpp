// The building slab's thickness: refused unless a finite positive number, taken as the project's,
// and followed by the floors that reach down into it; its contours, its edges in the elevation
// view and its record.
#include "Core/Rooms/CBuildingSlab.h"

#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Tests/Geometry/MeshInspection.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <OgreMeshManager.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>

namespace quillotest {
namespace {

TEST(CBuildingSlab, aNewThicknessBecomesTheProjectsAndReclampsTheFloorsAbove) {
    RoomsProject p;
    CBuildingSlab* foundation = p.ground->getBuildingSlabBelowThis();
    ASSERT_NE(foundation, nullptr);
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(0, 0, 2, 2));
    CObjPointer<CRoomSlab> floor = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(0, 0, 0), shape);
    p.ground->addProduct(floor.get());

    ASSERT_TRUE(foundation->setThickness(0.3f));
    EXPECT_FLOAT_EQ(p.project->getDefaultSlabThickness(), 0.3f);
    // A slab made later takes it, and the project's floor, wall and ceiling materials.
    CObjPointer<CBuildingSlab> later(new CBuildingSlab(p.ground->getMyBuilding(), true, EBST_Storey, 10.0f));
    EXPECT_FLOAT_EQ(later->getThickness(), 0.3f);
    ASSERT_EQ(later->getMaterialNamesCount(), 4u);
    EXPECT_EQ(later->getMaterialNameAt(0), p.project->getDefFloorMaterial());
    EXPECT_EQ(later->getMaterialNameAt(2), p.project->getDefCeilingMaterial());
    EXPECT_EQ(later->getMaterialNameAt(3), "{91555e03-18f6-0547-a158-02eb21792b28}");
    ASSERT_TRUE(floor->setThickness(-0.3f));
    EXPECT_FLOAT_EQ(floor->getThickness(), -0.3f) << "as deep as the slab it rests on";

    ASSERT_TRUE(foundation->setThickness(0.1f));
    EXPECT_FLOAT_EQ(floor->getThickness(), -0.1f) << "a thinner slab takes the floor up with it";

    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(foundation->setThickness(bad));
        EXPECT_FLOAT_EQ(foundation->getThickness(), 0.1f);
        EXPECT_FLOAT_EQ(p.project->getDefaultSlabThickness(), 0.1f);
    }
}

CObjPointer<CRoomSlab> userSlab(CBuildingStorey* storey, ERoomSlabType type, const CXRect& rect) {
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(rect);
    CObjPointer<CRoomSlab> slab =
        CRoomSlab::createSlabFromShape(storey, type, Ogre::Vector3(0, 0, 0), shape);
    storey->addProduct(slab.get());
    return slab;
}

TEST(CBuildingSlab, theContourFollowsTheWallsBesideItAndFloorsAboveWidenOnlyTheTotalArea) {
    RoomsProject p;
    CBuilding* building = p.ground->getMyBuilding();
    ASSERT_NE(building, nullptr);
    CBuildingStorey* upper = building->createNewStorey(p.ground->getElevation() + p.ground->getHeight() + 0.2f);
    ASSERT_NE(upper, nullptr);
    CBuildingSlab* between = p.ground->getBuildingSlabAboveThis();
    ASSERT_NE(between, nullptr);
    ASSERT_EQ(between->getBuildingStoreyAboveThis(), upper);
    EXPECT_EQ(between->getContour(), nullptr) << "no walls, no floors: no slab";
    EXPECT_EQ(between->getTotalAreaContour(), nullptr);

    p.square(0, 0, 4);
    const CPolyContour* contour = between->getContour();
    ASSERT_NE(contour, nullptr) << "the walls below shape the slab";
    const double walls = areaOf(*contour);
    EXPECT_GT(walls, 16.0);
    EXPECT_LT(walls, 20.0);
    EXPECT_EQ(between->getVisibleBottomContour(), nullptr) << "walls and the automatic ceiling cover the underside";
    ASSERT_NE(between->getVisibleTopContour(), nullptr) << "nothing stands on it yet";

    // A floor above that overhangs the walls widens the total area, not the outline.
    CObjPointer<CRoomSlab> balcony = userSlab(upper, ERST_Floor, CXRect(-3, 0, 7, 4));
    between->invalidateModel();
    ASSERT_NE(between->getContour(), nullptr);
    EXPECT_NEAR(areaOf(*between->getContour()), walls, 1e-6);
    ASSERT_NE(between->getTotalAreaContour(), nullptr);
    EXPECT_GT(areaOf(*between->getTotalAreaContour()), walls + 2.5);

    // Cutters: one wholly inside the slab area stays on the fast path, one across its outline
    // takes the solid kernel.
    CObjPointer<CRoomSlab> inside = userSlab(upper, ERST_Ceiling, CXRect(1, 1, 1, 1));
    CObjPointer<CRoomSlab> across = userSlab(upper, ERST_Ceiling, CXRect(-6, 3, 4, 4));
    EXPECT_FALSE(between->doesMeshHaveToGenerateUsingSgCore({CObjPointer<CProduct>(inside.get())}, -1));
    EXPECT_TRUE(between->doesMeshHaveToGenerateUsingSgCore({CObjPointer<CProduct>(across.get())}, -1));
    EXPECT_FALSE(between->doesMeshHaveToGenerateUsingSgCore({}, -1));
}

// Whether a triangle of the sub-meshes covers the plan point.
bool covers(const std::vector<SubMeshContents>& subs, float x, float y) {
    for (const SubMeshContents& sub : subs)
        for (size_t t = 0; t + 2 < sub.indices.size(); t += 3) {
            const Ogre::Vector3 &a = sub.positions[sub.indices[t]], &b = sub.positions[sub.indices[t + 1]],
                                &c = sub.positions[sub.indices[t + 2]];
            const auto side = [&](const Ogre::Vector3& p, const Ogre::Vector3& q) {
                return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
            };
            const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
                return true;
        }
    return false;
}

// The glass over the top storey, while no storey is above, covers the house's outline: an
// L-shaped house's empty corner gets none of it, though a terrace's ceiling lies there, as rooms
// read from other programs' homes have them.
using TopStoreyGlass = OgreHeadlessTest;

TEST_F(TopStoreyGlass, followsAnLShapedOutlineNotACeilingBesideIt) {
    RoomsProject p;
    CBuildingSlab* top = p.ground->getBuildingSlabAboveThis();
    ASSERT_NE(top, nullptr);
    const CXPoint corners[] = {{0, 0}, {6, 0}, {6, 3}, {3, 3}, {3, 6}, {0, 6}};
    for (int i = 0; i < 6; ++i)
        p.existing(corners[i], corners[(i + 1) % 6]);
    CObjPointer<CRoomSlab> terrace = userSlab(p.ground, ERST_Ceiling, CXRect(3.2f, 3.2f, 2.6f, 2.6f));
    top->invalidateModel();
    ASSERT_TRUE(top->isSemiTransparentSlab());
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("top glass", Ogre::RGN_DEFAULT);
    ASSERT_TRUE(CMeshGenerator::createBuildingSlabMeshFastImpl(mesh.get(), top));
    const std::vector<SubMeshContents> glass = readSubMeshes(*mesh);
    Ogre::MeshManager::getSingleton().remove(mesh);
    EXPECT_TRUE(covers(glass, 1.5f, 1.5f)) << "over the house";
    EXPECT_TRUE(covers(glass, 1.5f, 4.5f));
    EXPECT_FALSE(covers(glass, 4.5f, 4.5f)) << "over the empty corner";
}

// The foundation under a 4 m square of walls, seen in the elevation of the south wall's outer
// side: its edge shows as a band of its thickness along the wall, where the slab lies.
TEST(CBuildingSlab, theElevationShowsTheEdgeTurnedTowardsTheViewer) {
    RoomsProject p;
    const auto walls = p.square(0, 0, 4);
    p.rooms();
    CBuildingSlab* foundation = p.ground->getBuildingSlabBelowThis();
    ASSERT_NE(foundation, nullptr);
    EXPECT_TRUE(foundation->isProductDrawingInEV());
    ASSERT_NE(foundation->getContour(), nullptr);
    const CXRect plan = foundation->getTotalAreaContour()->getBounds();

    CViewContext* context = p.project->getViewContext(ELEVATION_VIEW);
    ASSERT_NE(context, nullptr);
    CView2DPanelHostResourcer view(p.project.get(), context);
    CXRect rect;
    EXPECT_FALSE(foundation->get2DBoundInEV(rect, &view)) << "no host";
    EXPECT_FALSE(foundation->get2DBoundInEV(rect, nullptr));

    const CWall& south = *walls[0];
    const int outer = south.getRoomHint(0) == 0 ? 0 : 1;
    view.setPanelHost(walls[0].get(), outer, -1);
    context->setViewMode(0);
    ASSERT_TRUE(foundation->get2DBoundInEV(rect, &view));
    // Draw space runs along the wall from its start, up from its foot.
    EXPECT_NEAR(rect.size.width, plan.size.width, 1e-3f);
    EXPECT_NEAR(std::min(std::fabs(rect.origin.x - plan.origin.x), std::fabs(rect.origin.x + rect.size.width - plan.origin.x - plan.size.width)), 0.0f, 1e-3f);
    EXPECT_NEAR(rect.size.height, foundation->getThickness(), 1e-4f);
    EXPECT_NEAR(rect.origin.y, foundation->getElevation() - p.ground->getElevation(), 1e-4f);

    context->setViewMode(1);
    EXPECT_FALSE(foundation->get2DBoundInEV(rect, &view)) << "seen from inside a room the slab stays hidden";
    context->setViewMode(0);
    CBuildingSlab* roof = p.ground->getBuildingSlabAboveThis();
    ASSERT_NE(roof, nullptr);
    ASSERT_TRUE(roof->isSemiTransparentSlab());
    EXPECT_FALSE(roof->get2DBoundInEV(rect, &view)) << "a slab drawn as glass";
}

TEST(CBuildingSlab, theRecordKeepsTheThicknessAndOlderDocumentsGetAnElevationRepresentation) {
    RoomsProject p;
    CBuildingSlab* foundation = p.ground->getBuildingSlabBelowThis();
    ASSERT_NE(foundation, nullptr);
    ASSERT_TRUE(foundation->setThickness(0.35f));
    // A new elevation representation hatches the cut in light grey.
    const CRepresentation* elevation = foundation->getRepresentations().getFirstRepresentation(ELEVATION_VIEW);
    ASSERT_NE(elevation, nullptr);
    ASSERT_NE(elevation->getDrawingInfo(0), nullptr);
    EXPECT_TRUE(elevation->getDrawingInfo(0)->m_flags & CDrawingInfo::kHatch);
    EXPECT_EQ(elevation->getDrawingInfo(0)->m_hatchColor, CXColor::lightGrayColor());

    const auto read = [](const std::string& document) {
        auto project = std::make_unique<CProject>(nullptr);
        CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
            CXData::dataWithBytes(document.data(), document.size()), CRootSerializer::SM_Reader);
        EXPECT_TRUE(reader && project->loadDocument(*reader));
        return project;
    };
    const auto foundationOf = [](CProject& project) {
        CBuildingStorey* storey = project.getCurrentBuildingStorey();
        return storey ? storey->getBuildingSlabBelowThis() : nullptr;
    };
    const auto withVersion = [](const std::string& text, const std::string& version) {
        return std::regex_replace(text, std::regex("serializeVersion=\"[0-9]+\""),
                                  "serializeVersion=\"" + version + "\"");
    };

    // Slabs were written without an elevation representation before they had one.
    foundation->getRepresentations().copyFromRepresentations(CProductRepresentation());
    const std::string text = documentOf(*p.project);
    const struct {
        const char* version;
        bool representation;
    } cases[] = {{"244", true}, {"245", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        std::unique_ptr<CProject> read244 = read(withVersion(text, c.version));
        CBuildingSlab* slab = foundationOf(*read244);
        ASSERT_NE(slab, nullptr);
        EXPECT_FLOAT_EQ(slab->getThickness(), 0.35f);
        EXPECT_EQ(slab->getRepresentations().getFirstRepresentation(ELEVATION_VIEW) != nullptr, c.representation);
    }

    const std::string damaged = std::regex_replace(text, std::regex("slabThickness=\"0.35\""), "slabThickness=\"nan\"");
    ASSERT_NE(damaged, text);
    std::unique_ptr<CProject> mended = read(damaged);
    ASSERT_NE(foundationOf(*mended), nullptr);
    const float thickness = foundationOf(*mended)->getThickness();
    EXPECT_TRUE(std::isfinite(thickness) && thickness > 0.0f) << "a thickness that is no number keeps the slab's";
}

// A slab's type is not stored: an opened document's stack is repaired, so its foundation is one
// again and takes its outline and faces from the walls (they showed nowhere before).
TEST(CBuildingSlab, anOpenedDocumentsSlabsAreStackedAndTakeTheirOutlines) {
    RoomsProject p;
    p.square(-2, -2, 4);
    std::unique_ptr<CProject> read = std::make_unique<CProject>(nullptr);
    const std::string document = documentOf(*p.project);
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(document.data(), document.size()), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader && read->loadDocument(*reader));
    read->afterLoadEvent(IfcGeometricProjectionEnum(0));
    CBuildingStorey* ground = read->getCurrentBuildingStorey();
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(ground->getMyBuilding(), nullptr);
    EXPECT_TRUE(ground->getMyBuilding()->isBuildingValid());
    CBuildingSlab* foundation = ground->getBuildingSlabBelowThis();
    CBuildingSlab* top = ground->getBuildingSlabAboveThis();
    ASSERT_TRUE(foundation && top);
    EXPECT_EQ(foundation->getSlabType(), EBST_Foundation);
    EXPECT_EQ(top->getSlabType(), EBST_Storey);
    const CPolyContour* outline = foundation->getContour();
    ASSERT_NE(outline, nullptr);
    EXPECT_NEAR(areaOf(*outline), 4.2 * 4.2, 1e-3);
    ASSERT_NE(foundation->getVisibleBottomContour(), nullptr) << "seen from below";
    EXPECT_NEAR(areaOf(*foundation->getVisibleBottomContour()), 4.2 * 4.2, 1e-3);
    EXPECT_NE(top->getContour(), nullptr);
}

} // namespace
} // namespace quillotest
