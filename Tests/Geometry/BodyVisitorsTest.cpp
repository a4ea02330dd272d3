// The walks that find what meets an element's body, mark what a change touches and switch the
// solid path off during moves, over a storey of joined walls and its building's slabs.
#include "Core/Geometry/CBodyIntersectionVisitor.h"
#include "Core/Geometry/CBodyInvalidationVisitor.h"
#include "Core/Geometry/CMeshModeSetterVisitor.h"

#include "Core/Model/Products/EOper.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CWallPanel.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallNetwork.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;
using V = Ogre::Vector3;

constexpr uint32_t kInvalid = CProduct::SF_3DRepresentationInvalid;

// Two walls joined in an L, a third standing apart, and the building's slab.
struct Storey {
    WallStorey fixture;
    CObjPointer<CWall> a = fixture.add({0, 0}, {4, 0});
    CObjPointer<CWall> b = fixture.add({4, 0}, {4, 3});
    CObjPointer<CWall> apart = fixture.add({10, 0}, {14, 0});
    CObjPointer<CBuildingSlab> slab;

    Storey()
    {
        rebuild(fixture);
        if (CProduct* current = fixture.project.getCurrentBuildingSlab())
            slab = CObjPointer<CBuildingSlab>(dynamic_cast<CBuildingSlab*>(current));
        for (CProduct* p : products())
            p->clearStateFlags(kInvalid);
    }
    std::vector<CProduct*> products()
    {
        std::vector<CProduct*> all = {a.get(), b.get(), apart.get()};
        if (slab)
            all.push_back(slab.get());
        return all;
    }
};

TEST(BodyBoxes, aWallsBoxIsItsOutlineUpToItsHeightInWorldSpace)
{
    WallStorey fixture;
    struct Case {
        CXPoint from, to;
        V min, max;
    };
    const Case cases[] = {
        {{1, 2}, {5, 2}, V(1, 1.9f, 0), V(5, 2.1f, 0)},
        {{0, 0}, {0, 4}, V(-0.1f, 0, 0), V(0.1f, 4, 0)},
    };
    for (const Case& c : cases) {
        CObjPointer<CWall> wall = fixture.add(c.from, c.to);
        const float base = (CProduct::get3DTransform(wall.get(), nullptr) * V::ZERO).z;
        const float h = wall->getStartHeight();
        const Ogre::AxisAlignedBox box = CBodyIntersectionBaseVisitor::makeProductAABox(wall.get(), -1);
        ASSERT_TRUE(box.isFinite());
        const V margin(0.001f);
        EXPECT_LT(box.getMinimum().distance(V(c.min.x, c.min.y, base) - margin), 1e-4f);
        EXPECT_LT(box.getMaximum().distance(V(c.max.x, c.max.y, base + h) + margin), 1e-4f);
    }
    // No kind without a body has a box, nor a slab that has no outline yet.
    CObjPointer<CBuildingSlab> slab(new CBuildingSlab(nullptr, true, EBST_Storey, 0.0f));
    EXPECT_TRUE(CBodyIntersectionBaseVisitor::makeProductAABox(slab.get(), -1).isNull());
    EXPECT_TRUE(CBodyIntersectionBaseVisitor::makeProductAABox(nullptr, -1).isNull());
}

TEST(BodyIntersection, aWallMeetsNoOtherWallNorSlab)
{
    Storey storey;
    CBodyIntersectionVisitor visitor(storey.a.get(), -1);
    EXPECT_TRUE(visitor.getMainBox().isFinite());
    EXPECT_TRUE(visitor.getDependentProducts().empty());
    EXPECT_TRUE(visitor.isProductParallelToMain(storey.apart.get()));
    EXPECT_FALSE(visitor.isProductParallelToMain(storey.b.get()));

    // Outside a project nothing is walked.
    CObjPointer<CWall> loose = CWall::createEmptyWall(nullptr, V::ZERO, 2.5f, 0.2f);
    CBodyIntersectionVisitor outside(loose.get(), -1);
    EXPECT_TRUE(outside.getMainBox().isNull());
}

TEST(BodyInvalidation, aChangedWallRebuildsItselfOnly)
{
    for (auto mode : {CBodyInvalidationVisitor::WM_ModelBox, CBodyInvalidationVisitor::WM_SceneBox,
                      CBodyInvalidationVisitor::WM_SceneAndModelBox}) {
        for (bool notInOperation : {false, true}) {
            Storey storey;
            CBodyInvalidationVisitor visitor(storey.a.get(), mode, notInOperation);
            if (mode != CBodyInvalidationVisitor::WM_SceneBox) {
                EXPECT_TRUE(storey.a->hasStateFlags(kInvalid));
            }
            // Walls and slabs are rebuilt for the openings and panels that cut them, never for a
            // neighbouring wall.
            for (CProduct* other : {static_cast<CProduct*>(storey.b.get()), static_cast<CProduct*>(storey.apart.get())})
                EXPECT_FALSE(other->hasStateFlags(kInvalid));
            if (storey.slab) {
                EXPECT_FALSE(storey.slab->hasStateFlags(kInvalid));
            }
        }
    }
}

TEST(BodyInvalidation, oneWalkOfBothBoxesMarksWhatTheTwoWalksMark)
{
    // An opening whose scene still shows it in wall a while its model has gone into the wall
    // apart: the old place and the new one are both rebuilt, by one walk as by two.
    std::vector<uint32_t> marked[2];
    for (int merged = 0; merged < 2; ++merged) {
        Storey storey;
        CObjPointer<COpening> opening = addOpening(storey.fixture.storey, V(1, 0, 0.5f), 0.2f);
        storey.a->setPanelLinked(opening.get(), true);
        opening->updateSceneNodePlacement();
        opening->moveTo(V(11, 0, 0.5f), false);
        const Ogre::AxisAlignedBox scene = opening->_getWorldAABB(0);
        const Ogre::AxisAlignedBox model = CBodyIntersectionBaseVisitor::makeProductAABox(opening.get(), -1);
        ASSERT_TRUE(model.isFinite());
        const bool sceneLags = scene.isFinite() && !scene.intersects(model);
        for (CProduct* p : storey.products())
            p->clearStateFlags(kInvalid);
        if (merged) {
            CBodyInvalidationVisitor both(opening.get(), CBodyInvalidationVisitor::WM_SceneAndModelBox, true);
        } else {
            CBodyInvalidationVisitor where(opening.get(), CBodyInvalidationVisitor::WM_SceneBox, true);
            CBodyInvalidationVisitor now(opening.get(), CBodyInvalidationVisitor::WM_ModelBox, true);
        }
        EXPECT_TRUE(opening->hasStateFlags(kInvalid));
        EXPECT_TRUE(storey.apart->hasStateFlags(kInvalid)) << "where it is now";
        EXPECT_EQ(storey.a->hasStateFlags(kInvalid), sceneLags) << "where the scene still shows it";
        EXPECT_FALSE(storey.b->hasStateFlags(kInvalid)) << "across, not along";
        for (CProduct* p : storey.products())
            marked[merged].push_back(p->getStateFlags() & kInvalid);
    }
    EXPECT_EQ(marked[0], marked[1]);
}

TEST(BodyInvalidation, aSlabWithoutOutlineOrAProductOutsideAProjectMarksNothing)
{
    // Without walls beside it the building slab has no outline.
    WallStorey empty;
    rebuild(empty);
    auto* slab = dynamic_cast<CBuildingSlab*>(empty.project.getCurrentBuildingSlab());
    ASSERT_TRUE(slab);
    ASSERT_EQ(slab->getContour(), nullptr);
    slab->clearStateFlags(kInvalid);
    CBodyInvalidationVisitor slabChanged(slab, CBodyInvalidationVisitor::WM_ModelBox, true);
    EXPECT_FALSE(slab->hasStateFlags(kInvalid));

    CObjPointer<CWall> loose = CWall::createEmptyWall(nullptr, V::ZERO, 2.5f, 0.2f);
    loose->moveXYControlTo(2, CXPoint(4, 0), false);
    loose->clearStateFlags(kInvalid);
    CBodyInvalidationVisitor outside(loose.get(), CBodyInvalidationVisitor::WM_ModelBox, true);
    EXPECT_FALSE(loose->hasStateFlags(kInvalid));
}

TEST(MeshModeSetter, movesSwitchTheWallsToTheFastPathAndBack)
{
    Storey storey;
    for (auto mode : {CBuildingElement::EMGM_Fast, CBuildingElement::EMGM_Solid}) {
        CMeshModeSetterVisitor visitor(mode);
        storey.fixture.project.visitAll(&visitor, CVisitor::kAfterChildren, -1);
        for (CWall* wall : {storey.a.get(), storey.b.get(), storey.apart.get()})
            EXPECT_EQ(wall->getMeshGenerationMode(), mode);
    }
}

// Every kind the moves switch, in each state that decides it: what switches goes to the fast path
// and back, what does not keeps its mode.
TEST(MeshModeSetter, switchesEachKindInTheStatesThatUseTheSolidPath)
{
    struct Case {
        const char* name;
        std::function<CBuildingElement*(WallStorey&)> make;
        bool switched;
    };
    const auto roomSlab = [](WallStorey& f, float thickness) {
        CObjPointer<CRoomSlab> slab(new CRoomSlab(f.storey, ERST_Floor, true));
        f.storey->addProduct(slab.get());
        slab->setThickness(thickness);
        return slab.get();
    };
    const auto moving = [](CBuildingElement* element, bool moved) {
        if (moved)
            element->beginOper(EOper_Move3D, nullptr);
        return element;
    };
    // The building's slabs, bottom up: the foundation under the ground storey, the slab over it.
    const auto buildingSlab = [](WallStorey& f, size_t index) {
        const auto& products = f.storey->getParent()->getProducts();
        return index < products.size() ? dynamic_cast<CBuildingSlab*>(products[index].get()) : nullptr;
    };
    const Case cases[] = {
        {"wall", [](WallStorey& f) { return f.add({0, 0}, {4, 0}).get(); }, true},
        {"foundation slab", [&](WallStorey& f) { return buildingSlab(f, 0); }, true},
        {"semi-transparent slab over the top storey", [&](WallStorey& f) { return buildingSlab(f, 2); }, false},
        {"roof side",
         [](WallStorey& f) {
             CObjPointer<CRoofSide> side(new CRoofSide(f.storey, true));
             f.storey->addProduct(side.get());
             return side.get();
         },
         true},
        {"sunk room slab", [&](WallStorey& f) { return roomSlab(f, -0.2f); }, true},
        {"room slab on its floor", [&](WallStorey& f) { return roomSlab(f, 0.2f); }, false},
        {"moved opening", [&](WallStorey& f) { return moving(addOpening(f.storey, V(1, 0, 0)).get(), true); }, true},
        {"opening at rest", [&](WallStorey& f) { return moving(addOpening(f.storey, V(1, 0, 0)).get(), false); }, false},
        {"moved slab opening",
         [&](WallStorey& f) { return moving(addSlabOpening(f.storey, V(1, 1, 0), 1, 1).get(), true); }, true},
        {"slab opening at rest",
         [&](WallStorey& f) { return moving(addSlabOpening(f.storey, V(1, 1, 0), 1, 1).get(), false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WallStorey fixture;
        CBuildingElement* element = c.make(fixture);
        ASSERT_TRUE(element);
        if (auto* slab = dynamic_cast<CBuildingSlab*>(element)) {
            ASSERT_EQ(slab->isSemiTransparentSlab(), !c.switched);
        }
        element->setMeshGenerationMode(CBuildingElement::EMGM_Solid);
        for (auto mode : {CBuildingElement::EMGM_Fast, CBuildingElement::EMGM_Solid}) {
            CMeshModeSetterVisitor visitor(mode);
            fixture.project.visitAll(&visitor, CVisitor::kAfterChildren, -1);
            EXPECT_EQ(element->getMeshGenerationMode(), c.switched ? mode : CBuildingElement::EMGM_Solid);
        }
    }
}

// A roof side standing at the storey's origin with one gable segment (a triangle 4 wide and 2 high
// in its x-z plane, 0.15 thick towards +y) and one slope segment above it.
CObjPointer<CRoofSide> addGableSide(WallStorey& fixture)
{
    CObjPointer<CRoofSide> side(new CRoofSide(fixture.storey, true));
    fixture.storey->addProduct(side.get());
    CRoofSideAttributes gable, slope;
    gable.type = EST_Gable;
    slope.type = EST_Slope;
    side->setAttributes({gable, slope});
    // The face plane's x along the side, its y up, its z out of the side towards -y.
    Ogre::Matrix4 upright = Ogre::Matrix4::IDENTITY;
    upright.makeTransform(V::ZERO, V::UNIT_SCALE, Ogre::Quaternion(V::UNIT_X, V::UNIT_Z, V::NEGATIVE_UNIT_Y));
    const CXPoint triangle[] = {{0, 0}, {4, 0}, {2, 2}};
    CRoofSide::Faces faces(3);
    for (CRoofFace& face : faces)
        face.contour.add_contour(triangle, 3, 0);
    faces[0].kind = 4;
    faces[0].transform = upright;
    faces[1].kind = 5;
    faces[1].transform = upright;
    faces[1].transform.setTrans(V(0, 0.15f, 0));
    faces[2].kind = 2;
    faces[2].segment = 1;
    faces[2].transform = upright;
    faces[2].transform.setTrans(V(0, 0, 2));
    side->setFaces(faces);
    return side;
}

bool collects(const CBodyIntersectionVisitor& visitor, const CProduct* product, int32_t segment)
{
    for (const auto& dependent : visitor.getDependentProducts())
        if (dependent.product.get() == product && dependent.segment == segment)
            return true;
    return false;
}

TEST(BodyIntersection, aRoofSidesGableBoundsItsBodyAndMeetsTheOpeningsAndFlatPanelsInItsPlane)
{
    WallStorey fixture;
    CObjPointer<CRoofSide> side = addGableSide(fixture);
    const Ogre::AxisAlignedBox box = CBodyIntersectionBaseVisitor::makeProductLocalAABox(side.get(), 0.0f, 0);
    ASSERT_TRUE(box.isFinite());
    EXPECT_TRUE(box.getMinimum().positionEquals(V(0, 0, 0), 1e-5f));
    EXPECT_TRUE(box.getMaximum().positionEquals(V(4, 0.15f, 2), 1e-5f));
    EXPECT_TRUE(CBodyIntersectionBaseVisitor::makeProductLocalAABox(side.get(), 0.0f, 1).isNull()) << "a slope";
    EXPECT_TRUE(CBodyIntersectionBaseVisitor::makeProductLocalAABox(side.get(), 0.0f, 2).isNull()) << "no segment";

    // One opening in the gable's plane, one turned across it.
    CObjPointer<COpening> inPlane = addOpening(fixture.storey, V(1, 0.075f, 0.2f), 0.15f);
    CObjPointer<COpening> across = addOpening(fixture.storey, V(2.5f, -0.4f, 0.2f), 0.15f);
    across->orientTo(Ogre::Quaternion(Ogre::Degree(90), V::UNIT_Z));
    // A flat panel on the gable's face cuts it; one laid on it 3 mm thick does not.
    const auto addPanel = [&](const V& at, float thickness) {
        CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(fixture.storey, 1.0f, at, thickness);
        setElevationRect(*panel, 1.0f, 0.5f);
        fixture.storey->addProduct(panel.get());
        return panel;
    };
    CObjPointer<CWallPanel> flat = addPanel(V(2.5f, 0, 0.3f), 0.0f);
    CObjPointer<CWallPanel> laid = addPanel(V(2.5f, 0, 1.0f), 0.003f);
    const struct {
        const char* name;
        CProduct* main;
        int32_t segment;
        const CProduct* dependent;
        int32_t dependentSegment;
        bool met;
    } cases[] = {
        {"gable and the opening in its plane", side.get(), 0, inPlane.get(), -1, true},
        {"gable and the opening across it", side.get(), 0, across.get(), -1, false},
        {"slope and the opening in the gable's plane", side.get(), 1, inPlane.get(), -1, false},
        {"gable and a flat panel on it", side.get(), 0, flat.get(), -1, true},
        {"gable and a panel laid on it", side.get(), 0, laid.get(), -1, false},
        {"opening and the gable it lies in", inPlane.get(), -1, side.get(), 0, true},
        {"opening and the slope above it", inPlane.get(), -1, side.get(), 1, false},
        {"opening across the gable", across.get(), -1, side.get(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBodyIntersectionVisitor visitor(c.main, c.segment);
        EXPECT_EQ(collects(visitor, c.dependent, c.dependentSegment), c.met);
    }
    EXPECT_TRUE(CBodyIntersectionVisitor(side.get(), 0).getInnerGableNormal().positionEquals(V::UNIT_Y, 1e-5f));
    EXPECT_EQ(CBodyIntersectionVisitor(side.get(), 1).getInnerGableNormal(), V::ZERO);
}

// A slab opening meets the openings that reach into its depth, not one whose top only touches it.
TEST(BodyIntersection, aSlabOpeningMeetsOnlyTheOpeningsReachingIntoItsDepth)
{
    WallStorey fixture;
    CObjPointer<CSlabOpening> hole = addSlabOpening(fixture.storey, V(-1, -1, 2.5f), 3, 3);
    ASSERT_TRUE(hole);
    const float depth = std::fabs(hole->getSignedThicknessFromTopSlab());
    ASSERT_GT(depth, 0.01f);
    const Ogre::AxisAlignedBox box = CBodyIntersectionBaseVisitor::makeProductAABox(hole.get(), -1);
    ASSERT_TRUE(box.isFinite());
    const float bottom = box.getMinimum().z + 0.001f;
    // Openings 2 high, in the storey at its own level.
    CObjPointer<COpening> touching = addOpening(fixture.storey, V(0, 0, bottom - 2));
    CObjPointer<COpening> reaching = addOpening(fixture.storey, V(1, 0, bottom - 2 + depth / 2));
    CBodyIntersectionVisitor visitor(hole.get(), -1);
    EXPECT_TRUE(collects(visitor, reaching.get(), -1));
    EXPECT_FALSE(collects(visitor, touching.get(), -1));
}


// The products each main product collects, as found through the index of bodies or by the walk.
std::vector<std::pair<const CProduct*, int32_t>> dependentsOf(CProduct* main, CBodyIntersectionVisitor::Lookup lookup)
{
    std::vector<std::pair<const CProduct*, int32_t>> found;
    const CBodyIntersectionVisitor visitor(main, -1, lookup);
    for (const auto& dependent : visitor.getDependentProducts())
        found.emplace_back(dependent.product.get(), dependent.segment);
    return found;
}

// A floor over the L of walls, and openings and flat panels on it, across its edge and outside
// it, reaching through its thickness; a slab opening in the building slab.
struct CutFloor {
    Storey storey;
    CObjPointer<CRoomSlab> floor;
    CObjPointer<COpening> on, across, outside;
    CObjPointer<CWallPanel> panelOn, panelOutside;
    CObjPointer<CSlabOpening> hole;

    CutFloor()
    {
        CBuildingStorey* level = storey.fixture.storey;
        auto shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(CXRect(0, 0, 4, 3));
        floor = CRoomSlab::createSlabFromShape(level, ERST_Floor, V::ZERO, shape);
        level->addProduct(floor.get());
        floor->setThickness(0.2f);
        on = addOpening(level, V(1, 1.5f, -1));
        across = addOpening(level, V(3.5f, 1.5f, -1));
        outside = addOpening(level, V(10, 1.5f, -1));
        const auto addPanel = [&](const V& at) {
            CObjPointer<CWallPanel> panel = CWallPanel::createEmptyWallPanel(level, 1.0f, at, 0.0f);
            setElevationRect(*panel, 1.0f, 2.0f);
            level->addProduct(panel.get());
            return panel;
        };
        panelOn = addPanel(V(2, 2.5f, -1));
        panelOutside = addPanel(V(-6, 1, -1));
        hole = addSlabOpening(level, V(-1, -1, 2.5f), 3, 3);
    }
    std::vector<CProduct*> mains()
    {
        std::vector<CProduct*> all = storey.products();
        for (CProduct* p : std::initializer_list<CProduct*>{floor.get(), on.get(), across.get(), outside.get(),
                                                            panelOn.get(), hole.get()})
            all.push_back(p);
        return all;
    }
};

TEST(BodyIntersection, theIndexOfBodiesOffersWhatTheWalkOfTheProjectOffers)
{
    using Lookup = CBodyIntersectionVisitor::Lookup;
    CutFloor fixture;
    const auto sameForEveryMain = [&](const char* when) {
        SCOPED_TRACE(when);
        for (CProduct* main : fixture.mains()) {
            SCOPED_TRACE(main->getClassId());
            EXPECT_EQ(dependentsOf(main, Lookup::Indexed), dependentsOf(main, Lookup::FullWalk));
        }
    };
    sameForEveryMain("as built");
    // The floor meets what stands on it or across its edge, not what stands outside.
    const auto meets = [&](const CProduct* product) {
        for (const auto& [found, segment] : dependentsOf(fixture.floor.get(), Lookup::Indexed))
            if (found == product)
                return true;
        return false;
    };
    EXPECT_TRUE(meets(fixture.on.get()));
    EXPECT_TRUE(meets(fixture.across.get()));
    EXPECT_TRUE(meets(fixture.panelOn.get()));
    EXPECT_FALSE(meets(fixture.outside.get()));
    EXPECT_FALSE(meets(fixture.panelOutside.get()));

    // A body moved onto the floor is found at its new place, one moved away no more; and a body
    // that comes or goes is found or not as the walk finds it.
    fixture.outside->moveTo(V(2, 0.5f, -1), false);
    fixture.on->moveTo(V(20, 1.5f, -1), false);
    EXPECT_TRUE(meets(fixture.outside.get()));
    EXPECT_FALSE(meets(fixture.on.get()));
    sameForEveryMain("after two moves");
    setElevationRect(*fixture.panelOutside, 8.0f, 2.0f);
    EXPECT_TRUE(meets(fixture.panelOutside.get())) << "a panel widened onto the floor";
    fixture.storey.fixture.storey->removeProduct(fixture.across.get());
    EXPECT_FALSE(meets(fixture.across.get()));
    CObjPointer<COpening> added = addOpening(fixture.storey.fixture.storey, V(0.5f, 2, -1));
    EXPECT_TRUE(meets(added.get()));
    sameForEveryMain("after a reshape, a removal and an addition");
}

} // namespace
