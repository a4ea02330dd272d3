// Dormers cut into their roofs by the roof builder: what fits and what is dropped, reuse without
// records, their record, the clones of a template dormer's windows, and moves that hand a dormer to
// another roof or to the storey.
#include "Core/Rooms/CRoofDormer.h"

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofBuilder.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/COpening.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/PanelDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace quillotest {
namespace {

// Gives the roof's own dormers in product order. The class id is compared before the static_cast,
// so no other kind of product is cast, and null entries are skipped. The pointers are borrowed:
// they last only as long as something still holds the dormers.
std::vector<CRoofDormer*> dormersOf(const CRoof& roof) {
    std::vector<CRoofDormer*> dormers;
    for (const auto& product : roof.getProducts())
        if (product && product->getClassId() == ECI_RoofDormer)
            dormers.push_back(static_cast<CRoofDormer*>(product.get()));
    return dormers;
}

// Face kinds 2 and 4 both count as outer. The tests use this as proof that the builder really gave
// a dormer side its geometry, since a side object can exist without any face.
bool hasOuterFace(const CRoofSide& side) {
    for (const CRoofFace& face : side.getFaces())
        if (face.kind == 2 || face.kind == 4)
            return true;
    return false;
}

// Custom hipped roofs over 10 by 6 rectangles round their origins: 45 degrees, the north side's
// base line along y = 3 running east, so at 1 m the wavefront's north edge lies along y = 2.
struct DormerProject : RoomsProject {
    // The contour is given round the roof's own origin, so a roof made at x = 20 covers 15 to 25
    // in the storey. It comes back already built, because its sides are looked up right after.
    CObjPointer<CRoof> roofAt(const Ogre::Vector3& at) {
        CObjPointer<CRoof> roof = CRoof::createCustomRoof(ground, at);
        roof->setCustomContour(rectOutline(-5, -3, 10, 6));
        roof->invalidateModel();
        ground->addProduct(roof.get());
        rebuild();
        return roof;
    }
    // Half a turn about the vertical points the dormer's X axis along (-1, 0), against the north
    // base line. The roof is only marked as changed here, not rebuilt, so a test can still alter
    // the dormer's front before the builder judges it.
    CObjPointer<CRoofDormer> dormer(CRoof& roof, const Ogre::Vector3& at, float width) {
        CObjPointer<CRoofDormer> d = CRoofDormer::createRoofDormer(&roof, at, 3.1415927f, width, 0.0f, 0.0f);
        roof.addProduct(d.get());
        roof.invalidateModel();
        return d;
    }
    // A roof has to be invalidated first for this to build it anew. Tests that look at the undo
    // stack afterwards count on settle() leaving nothing to undo.
    void rebuild() {
        commands->rebuildAllRoofs();
        settle();
    }
    CRoofSide* sideAlong(const CRoof& roof, float dx, float dy) const {
        // A dot product above 0.99 allows about 8 degrees between unit vectors. The base lines of
        // a rectangular hipped roof are 90 degrees apart, so at most one side matches. Null comes
        // back when none does.
        for (const auto& product : roof.getProducts())
            if (auto* side = dynamic_cast<CRoofSide*>(product.get()))
                if (side->getBaseDirection().dotProduct(Ogre::Vector2(dx, dy)) > 0.99f)
                    return side;
        return nullptr;
    }
};

TEST(RoofDormer, aDormerThatFitsAndIsSteeperIsCutIntoTheSideUnderIt) {
    DormerProject p;
    CObjPointer<CRoof> roof = p.roofAt(Ogre::Vector3::ZERO);
    CRoofSide* north = p.sideAlong(*roof, 1, 0);
    ASSERT_NE(north, nullptr);
    // Counted before the dormer exists, as the measure for the faces its cut adds later.
    const size_t plainFaces = north->getFaces().size();
    // Put off the slope a little: the rebuild sets it onto the wavefront's edge, facing down.
    CObjPointer<CRoofDormer> dormer = p.dormer(*roof, Ogre::Vector3(0.3f, 2.2f, 1.0f), 2.0f);
    p.rebuild();
    ASSERT_EQ(dormersOf(*roof).size(), 1u);
    EXPECT_EQ(dormersOf(*roof).front(), dormer.get());
    // Only y is corrected: x = 0.3 and the height of 1 stay as given, while y goes from 2.2 to 3 -
    // 1 = 2, where a 45 degree slope starting at y = 3 has risen by 1.
    EXPECT_NEAR(dormer->getLocation().x, 0.3f, 1e-4f);
    EXPECT_NEAR(dormer->getLocation().y, 2.0f, 1e-4f);
    EXPECT_NEAR(dormer->getLocation().z, 1.0f, 1e-4f);
    const Ogre::Vector3 front = dormer->getDirection() * Ogre::Vector3::UNIT_X;
    EXPECT_NEAR(front.x, -1.0f, 1e-4f) << "its X axis runs against the host's base line";
    // Index 1 is the front, 0 and 2 are the cheeks. The null check has to come first, as
    // hasOuterFace takes a reference.
    for (unsigned i = 0; i < 3; ++i) {
        CRoofSide* side = dormer->getRoofSide(i);
        ASSERT_NE(side, nullptr) << i;
        EXPECT_TRUE(hasOuterFace(*side)) << "dormer side " << i;
    }
    // No attributes were set on the front, so this also fixes the default: a dormer starts with a
    // gable front.
    EXPECT_EQ(dormer->getRoofSide(1)->getAttributes().front().type, EST_Gable);
    EXPECT_GT(north->getFaces().size(), plainFaces) << "the host's slope is cut round the dormer";
    EXPECT_EQ(dormer->getDormerHost(), north);
    // Its sides stand in the dormer's frame: the front's base runs from the right end to the left.
    const CRoofSide* frontSide = dormer->getRoofSide(1);
    // The base length is the dormer's width of 2, and the base starts at half of it, x = 1,
    // because the dormer's origin lies in the middle of its front.
    EXPECT_NEAR(frontSide->getBaseLength(), 2.0f, 1e-4f);
    EXPECT_NEAR(frontSide->getBasePoint().x, 1.0f, 1e-4f);
    EXPECT_NEAR(frontSide->getBasePoint().y, 0.0f, 1e-4f);

    // Rebuilt again, the dormer and its sides are reused and nothing is recorded.
    const std::string before = documentOf(*p.project);
    // Without this the roof would have no reason to be rebuilt, and the checks below would pass
    // without the reuse of the dormer having been tried.
    roof->invalidateModel();
    p.commands->rebuildAllRoofs();
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo()) << "an unchanged dormer records nothing";
    // The whole document is compared, so a changed GUID or a moved side would show even if it had
    // left no undo step.
    EXPECT_TRUE(documentOf(*p.project) == before);
    EXPECT_EQ(dormersOf(*roof).front(), dormer.get());
}

TEST(RoofDormer, dormersThatDoNotFitOrAreNotSteeperAreDropped) {
    struct Case {
        const char* name;
        float width;
        float frontSlope; // 0: a gable front
        bool kept;
    };
    // A slope value is run over rise, so smaller is steeper: 1.5 is about 34 degrees, 1.0 is the
    // roof's own 45 and 0.5 about 63. Equal steepness is refused too. For the width, the edge at 1
    // m runs from x = -4 to 4, so 2 fits in its 8 m and 9 does not.
    const Case cases[] = {
        {"fits", 2.0f, 0.0f, true},
        {"wider than the edge at its height", 9.0f, 0.0f, false},
        {"a front flatter than the side", 2.0f, 1.5f, false},
        {"a front as steep as the side", 2.0f, 1.0f, false},
        {"a steeper sloped front", 2.0f, 0.5f, true},
    };
    for (const Case& c : cases) {
        // A new project for each case, so a dormer dropped in one cannot change the roof the next
        // is tried on.
        DormerProject p;
        CObjPointer<CRoof> roof = p.roofAt(Ogre::Vector3::ZERO);
        CObjPointer<CRoofDormer> dormer = p.dormer(*roof, Ogre::Vector3(0.0f, 2.0f, 1.0f), c.width);
        // Zero leaves the gable front alone. Otherwise the front's attributes are replaced by one
        // sloped entry, which must happen before the rebuild, since that is when the builder
        // decides whether to keep the dormer.
        if (c.frontSlope > 0.0f) {
            CRoofSideAttributes slope;
            slope.slope = c.frontSlope;
            dormer->getRoofSide(1)->setAttributes({slope});
        }
        p.rebuild();
        // Dropped means taken out of the roof's products, not merely left without faces.
        EXPECT_EQ(dormersOf(*roof).size(), c.kept ? 1u : 0u) << c.name;
    }
}

TEST(RoofDormer, twoDormersAtOneHeightAreBothCutIn) {
    DormerProject p;
    CObjPointer<CRoof> roof = p.roofAt(Ogre::Vector3::ZERO);
    // Both stand on the edge from x = -4 to 4 at 1 m: this one covers -2.75 to -1.25, the other
    // 1.25 to 2.75. The 2.5 m between them means that neither is dropped for the other's sake.
    CObjPointer<CRoofDormer> a = p.dormer(*roof, Ogre::Vector3(-2.0f, 2.0f, 1.0f), 1.5f);
    CObjPointer<CRoofDormer> b = p.dormer(*roof, Ogre::Vector3(2.0f, 2.0f, 1.0f), 1.5f);
    p.rebuild();
    ASSERT_EQ(dormersOf(*roof).size(), 2u);
    for (CRoofDormer* d : {a.get(), b.get()})
        for (unsigned i = 0; i < 3; ++i)
            EXPECT_TRUE(hasOuterFace(*d->getRoofSide(i))) << i;
    // The places are checked as well, so that two dormers at one height are not pushed along the
    // edge or exchanged.
    EXPECT_NEAR(a->getLocation().x, -2.0f, 1e-4f);
    EXPECT_NEAR(b->getLocation().x, 2.0f, 1e-4f);
}

TEST(RoofDormer, widthAndTiltsFollowTheRulesAndTheRecordMendsBadValues) {
    DormerProject p;
    CObjPointer<CRoof> roof = p.roofAt(Ogre::Vector3::ZERO);
    CObjPointer<CRoofDormer> dormer = p.dormer(*roof, Ogre::Vector3(0.0f, 2.0f, 1.0f), 2.0f);
    // Two different repairs: a width that is too small is raised to 0.001, while one that is not a
    // number becomes 1, since it cannot be compared with a limit.
    dormer->_setWidth(0.0f);
    EXPECT_FLOAT_EQ(dormer->getWidth(), 0.001f);
    dormer->_setWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(dormer->getWidth(), 1.0f);
    // An upright cheek has tilt 0 and an angle of 90. A positive tilt opens the angle and a
    // negative one closes it, by 45 degrees at a tilt of 1, with the same sign for left and right.
    const std::pair<float, float> tilts[] = {{0.0f, 90.0f}, {1.0f, 135.0f}, {-1.0f, 45.0f}};
    for (const auto& [tilt, angle] : tilts) {
        dormer->setTilts(tilt, tilt);
        EXPECT_NEAR(dormer->getLeftSideAngle(), angle, 1e-4f) << tilt;
        EXPECT_NEAR(dormer->getRightSideAngle(), angle, 1e-4f) << tilt;
    }

    // Written and read back; then damaged values from a document.
    dormer->_setWidth(1.5f);
    dormer->setTilts(0.25f, -0.5f);
    MemorySerializer writer(0);
    dormer->serialize(writer);
    using Values = std::map<std::string, std::string>;
    const Values values = writer.values();
    // Width, left tilt and right tilt share this one entry, in that order. The damaged records
    // below depend on it, as they replace the entry as a whole.
    ASSERT_EQ(values.count("dormerParamsWLR"), 1u);
    // Made without a roof: reading the parameters must not need a parent.
    CObjPointer<CRoofDormer> read(new CRoofDormer(nullptr, false));
    MemorySerializer reader(CRootSerializer::SM_Reader, values);
    read->serialize(reader);
    EXPECT_FLOAT_EQ(read->getWidth(), 1.5f);
    EXPECT_FLOAT_EQ(read->getLeftTilt(), 0.25f);
    EXPECT_FLOAT_EQ(read->getRightTilt(), -0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float width, left, right;
        float expectedWidth, expectedLeft, expectedRight;
    } damaged[] = {
        {0.0f, 0.0f, 0.0f, 0.001f, 0.0f, 0.0f},
        {-3.0f, 0.5f, 0.5f, 0.001f, 0.5f, 0.5f},
        {nan, nan, INFINITY, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& d : damaged) {
        // A scratch serializer writes the bad numbers, so they have the text form a real record
        // has. Just this entry is then exchanged in a copy of the good record, which leaves the
        // other entries readable.
        MemorySerializer text(0);
        text.storeValue("dormerParamsWLR", d.width, d.left, d.right);
        Values bad = values;
        bad["dormerParamsWLR"] = text.values().at("dormerParamsWLR");
        MemorySerializer badReader(CRootSerializer::SM_Reader, bad);
        CObjPointer<CRoofDormer> mended(new CRoofDormer(nullptr, false));
        mended->serialize(badReader);
        EXPECT_FLOAT_EQ(mended->getWidth(), d.expectedWidth) << bad["dormerParamsWLR"];
        EXPECT_FLOAT_EQ(mended->getLeftTilt(), d.expectedLeft);
        EXPECT_FLOAT_EQ(mended->getRightTilt(), d.expectedRight);
    }
}

TEST(RoofDormer, aDormerAndItsSidesAreReadBackFromTheDocument) {
    DormerProject p;
    CObjPointer<CRoof> roof = p.roofAt(Ogre::Vector3::ZERO);
    CObjPointer<CRoofDormer> dormer = p.dormer(*roof, Ogre::Vector3(0.0f, 2.0f, 1.0f), 2.0f);
    p.rebuild();
    // Taken after the rebuild, so the text holds the dormer as the builder placed it, together
    // with its sides.
    const std::string text = documentOf(*p.project);
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    std::unique_ptr<CProject> read = std::make_unique<CProject>(nullptr);
    ASSERT_TRUE(read->loadDocument(*reader));
    // Loading is followed by this event before anything is looked up, as the dormer's links to its
    // three sides are checked on the finished project.
    read->afterLoadEvent(IfcGeometricProjectionEnum(0));
    CBuildingStorey* storey = read->getSite()->findBuilding(0)->findStorey(0);
    CRoof* readRoof = nullptr;
    for (const auto& product : storey->getProducts())
        if (product && product->getClassId() == ECI_Roof)
            readRoof = static_cast<CRoof*>(product.get());
    ASSERT_NE(readRoof, nullptr);
    ASSERT_EQ(dormersOf(*readRoof).size(), 1u);
    const CRoofDormer* back = dormersOf(*readRoof).front();
    // The dormer read back is another object, so it is known by its GUID and not by its address.
    EXPECT_EQ(back->getGUIDstring(), dormer->getGUIDstring());
    EXPECT_FLOAT_EQ(back->getWidth(), 2.0f);
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NE(back->getRoofSide(i), nullptr) << i;
}

TEST(RoofDormer, aRoofMadeFromATemplateGetsNewDormersWithClonesOfTheirWindows) {
    DormerProject p;
    CObjPointer<CRoof> model = p.roofAt(Ogre::Vector3::ZERO);
    CObjPointer<CRoofDormer> dormer = p.dormer(*model, Ogre::Vector3(0.0f, 2.0f, 1.0f), 2.0f);
    p.rebuild();
    // A window in the dormer's front.
    CRoofSide* front = dormer->getRoofSide(1);
    // The dormer is the window's parent, so the place is in the dormer's frame: in the middle of
    // its width, on the front's base line, 1.2 up.
    CObjPointer<COpening> window = addOpening(dormer.get(), Ogre::Vector3(0.0f, 0.0f, 1.2f), 0.15f);
    setElevationRect(*window, 0.6f, 0.5f);
    ASSERT_TRUE(p.commands->insertPanelIntoHost(CObjPointer<CPanel>(window.get()), CObjPointer<CProduct>(front)));
    p.settle();

    // Twice as long and twice as deep as the template and, at x = 30, clear of it: it covers 20 to
    // 40 where the template ends at 5.
    CObjPointer<CRoof> target = CRoof::createCustomRoof(p.ground, Ogre::Vector3(30.0f, 0.0f, 0.0f));
    target->setCustomContour(rectOutline(-10, -6, 20, 12));
    target->invalidateModel();
    p.ground->addProduct(target.get());
    // The command is handed a pointer to this local contour and not to the roof's own polygon.
    CPolyContour contour = target->getCustomPolygon();
    const Ogre::Quaternion turn = Ogre::Quaternion::IDENTITY;
    ASSERT_TRUE(
        p.commands->rebuildRoofInBuildingStoreyFromContour(p.ground, target, &contour, model.get(), &turn, nullptr));
    ASSERT_EQ(dormersOf(*target).size(), 1u);
    CRoofDormer* made = dormersOf(*target).front();
    EXPECT_NE(made, dormer.get());
    EXPECT_NE(made->getGUIDstring(), dormer->getGUIDstring());
    EXPECT_FLOAT_EQ(made->getWidth(), 2.0f);
    // Carried onto the wider outline it stands higher, on the north slope's wavefront at its height.
    EXPECT_GT(made->getLocation().z, 1.2f);
    // The north eave lies at y = 6, half of 12, and a 45 degree slope goes in as far as it goes
    // up. So y + z = 6 holds anywhere on it, and the exact height need not be known.
    EXPECT_NEAR(made->getLocation().y + made->getLocation().z, 6.0f, 1e-3f);
    COpening* clone = nullptr;
    // Here isKindOf is asked instead of comparing the class id, so kinds derived from an opening
    // are found too.
    for (const auto& product : made->getProducts())
        if (product && product->isKindOf(ECI_Opening))
            clone = static_cast<COpening*>(product.get());
    ASSERT_NE(clone, nullptr) << "the template's window is cloned";
    EXPECT_NE(clone, window.get());
    // The clone must hang on the new dormer's front, index 1 as in the template. A clone that was
    // merely a child of the dormer would not be cut into a side.
    EXPECT_TRUE(made->getRoofSide(1)->isPanelLinked(clone)) << "on the corresponding side";
    EXPECT_TRUE(front->isPanelLinked(window.get())) << "the template keeps its own";
}

TEST(RoofDormer, aMovedDormerGoesToTheRoofUnderItOrToTheStorey) {
    DormerProject p;
    CObjPointer<CRoof> a = p.roofAt(Ogre::Vector3::ZERO);
    CObjPointer<CRoof> b = p.roofAt(Ogre::Vector3(20.0f, 0.0f, 0.0f));
    CObjPointer<CRoofDormer> dormer = p.dormer(*a, Ogre::Vector3(0.0f, 2.0f, 1.0f), 2.0f);
    p.rebuild();
    ASSERT_EQ(dormersOf(*a).size(), 1u);

    // Dragged over the other roof's north slope.
    TestOperation operation(p.project.get());
    // The list holds a counted pointer, so the dormer stays alive while it passes from one parent
    // to another. It serves for the second drag too.
    const std::vector<CObjPointer<CProduct>> moved{CObjPointer<CProduct>(dormer.get())};
    p.commands->beginUndoGrouping();
    ASSERT_TRUE(operation.beginOperation(moved, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>()));
    // The place is in the space of the dormer's present parent. Roof a stands at the origin, so
    // here that is the same as the storey's: 21 is 1 m right of roof b's origin.
    dormer->moveTo(Ogre::Vector3(21.0f, 2.2f, 1.0f), false);
    dormer->gluingSnapToElement(0.0f, false, nullptr);
    operation.endOperation();
    p.commands->setActionName("Move");
    p.commands->endUndoGrouping(true);
    EXPECT_EQ(dormer->getParent(), b.get());
    EXPECT_NEAR(dormer->getLocation().x, 1.0f, 1e-3f) << "in the other roof's plan";
    // Still the 2.2 it was dragged to: handing it over does not set it onto the wavefront's edge,
    // which is the rebuild's work.
    EXPECT_NEAR(dormer->getLocation().y, 2.2f, 1e-3f);
    // A loose bound on purpose: at y = 2.2 the slope is 3 - 2.2 = 0.8 high.
    EXPECT_GT(dormer->getLocation().z, 0.5f);
    EXPECT_NEAR((dormer->getDirection() * Ogre::Vector3::UNIT_X).x, -1.0f, 1e-3f) << "facing down the slope";
    // The old roof may have let go of the dormer already or may still wait for its rebuild. Either
    // will do here; after the rebuild below it must be gone.
    EXPECT_TRUE(a->needsRebuild() || dormersOf(*a).empty());
    p.commands->rebuildAllRoofs();
    p.endPass();
    EXPECT_TRUE(dormersOf(*a).empty());
    ASSERT_EQ(dormersOf(*b).size(), 1u);
    EXPECT_TRUE(hasOuterFace(*dormer->getRoofSide(1))) << "cut into its new roof";
    // Empties the history between the two drags.
    p.stack().removeAllActions();

    // Dragged off every roof: it keeps its place and turn in the storey.
    const Ogre::Vector3 far(15.0f, 40.0f, 1.0f);
    ASSERT_TRUE(operation.beginOperation(moved, EOper_PlanMove, 0, false, CObjPointer<CSpatialStructure>()));
    dormer->moveTo(far, false);
    operation.endOperation();
    EXPECT_EQ(dormer->getParent(), p.ground);
    EXPECT_NEAR(dormer->getLocation().x, 35.0f, 1e-3f);
    EXPECT_NEAR(dormer->getLocation().y, 40.0f, 1e-3f);
    // The turn is checked as well as the place, because a change of parent has to carry over both.
    EXPECT_NEAR((dormer->getDirection() * Ogre::Vector3::UNIT_X).x, -1.0f, 1e-3f);
    p.commands->rebuildAllRoofs();
    p.endPass();
    EXPECT_TRUE(dormersOf(*b).empty());
    EXPECT_EQ(dormer->getParent(), p.ground) << "a dormer on no roof is left alone";
}

// A dormer dragged from one roof onto another and both roofs rebuilt in the same pass make one
// step: undone, the document is the one saved before the drag, redone the one after, and the
// rebuild that follows each records nothing that would cost the redo.
TEST(RoofDormer, aDormerMoveAndTheRebuildsItCausesAreOneUndoableStep) {
    DormerProject p;
    CObjPointer<CRoof> a = p.roofAt(Ogre::Vector3::ZERO);
    CObjPointer<CRoof> b = p.roofAt(Ogre::Vector3(20.0f, 0.0f, 0.0f));
    CObjPointer<CRoofDormer> dormer = p.dormer(*a, Ogre::Vector3(0.0f, 2.0f, 1.0f), 2.0f);
    p.rebuild();
    ASSERT_EQ(dormersOf(*a).size(), 1u);
    TestOperation operation(p.project.get());
    const std::vector<CObjPointer<CProduct>> moved{CObjPointer<CProduct>(dormer.get())};
    expectOneUndoStep(
        *p.project, p.stack(),
        [&] {
            // As the 3D moving tool does: the operated products' places are recorded at the start.
            if (!operation.beginOperation(moved, EOper_Move3D, 0, false, CObjPointer<CSpatialStructure>()))
                return false;
            // This must come before moveTo: recorded afterwards, the undo would hold the place the
            // dormer was dragged to and not the one it came from.
            for (const CObjPointer<CProduct>& product : operation.getOperatedProducts())
                p.commands->createUndoForProductPlacement(product.get(), false);
            dormer->moveTo(Ogre::Vector3(21.0f, 2.2f, 1.0f), false);
            dormer->gluingSnapToElement(0.0f, false, nullptr);
            operation.endOperation();
            p.commands->setActionName("Move");
            return true;
        },
        "Move",
        [&] {
            EXPECT_EQ(dormer->getParent(), b.get());
            EXPECT_TRUE(dormersOf(*a).empty());
            ASSERT_EQ(dormersOf(*b).size(), 1u);
            EXPECT_TRUE(hasOuterFace(*dormer->getRoofSide(1))) << "cut into its new roof";
        },
        [&] { p.commands->rebuildAllRoofs(); },
        [](const std::string& x, const std::string& y) { return x == y ? std::string() : firstDifference(x, y); });
    // Undone once more, the dormer stands cut into the first roof again.
    p.stack().undo();
    // The rebuild after the undo must leave the stack alone, as a newly recorded action would drop
    // the redo checked at the end.
    p.commands->rebuildAllRoofs();
    p.endPass();
    EXPECT_EQ(dormer->getParent(), a.get());
    ASSERT_EQ(dormersOf(*a).size(), 1u);
    EXPECT_TRUE(hasOuterFace(*dormer->getRoofSide(1)));
    EXPECT_TRUE(p.stack().canRedo());
}

// The roof page's eave and dormer rows through the controller, as the page sends them: each edit
// and the rebuild it causes are one step, undone to the document before and redone to the one
// after; linked angles move both cheeks.
TEST(RoofDormer, eaveAndDormerValuesEditAsOneStepEach) {
    // The value is kept as a float for all rows and turned into an int for key 108. The last five
    // fields are the full state expected after the edit, so a row also shows that its edit left
    // the other values alone.
    struct Case {
        const char* what;
        bool onDormer;
        unsigned key;
        float value;
        bool linked;
        const char* title;
        float width, left, right;  // the dormer after the edit; the roof's edits keep 2, 90, 90
        int soffit;
        float fascia;
    };
    // Keys 112 and 113 set the left and right angle. Unlinked, 100 on the left gives 100 and 90;
    // linked, 95 on the left gives 95 and 95.
    const Case cases[] = {
        {"soffit type", false, 108, 3.0f, false, "Change Soffit Type", 2.0f, 90.0f, 90.0f, EST_SoffitBasic, 0.25f},
        {"fascia height", false, 109, 0.4f, false, "Set Fascia Height", 2.0f, 90.0f, 90.0f, EST_SoffitSimple, 0.4f},
        {"dormer width", true, 111, 1.5f, false, "Set Dormer Width", 1.5f, 90.0f, 90.0f, EST_SoffitSimple, 0.25f},
        {"left angle", true, 112, 100.0f, false, "Set Dormer Side Angle", 2.0f, 100.0f, 90.0f, EST_SoffitSimple,
         0.25f},
        {"right angle", true, 113, 80.0f, false, "Set Dormer Side Angle", 2.0f, 90.0f, 80.0f, EST_SoffitSimple, 0.25f},
        {"linked angles", true, 112, 95.0f, true, "Set Dormer Side Angle", 2.0f, 95.0f, 95.0f, EST_SoffitSimple,
         0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DormerProject p;
        CObjPointer<CRoof> roof = p.roofAt(Ogre::Vector3::ZERO);
        CObjPointer<CRoofDormer> dormer = p.dormer(*roof, Ogre::Vector3(0.0f, 2.0f, 1.0f), 2.0f);
        p.rebuild();
        ASSERT_EQ(dormersOf(*roof).size(), 1u);
        CSelection* selection = p.project->getSelection();
        // The roof's values reach it through a selected side, as a click on the roof gives.
        selection->selectProduct(c.onDormer ? CObjPointer<CProduct>(dormer.get())
                                            : CObjPointer<CProduct>(p.sideAlong(*roof, 1, 0)));
        // The controller links the cheeks until told otherwise.
        p.controller->setValueForPropertyKey(EMI_ReferencedRoofs, 115, c.linked ? 1 : 0);
        p.stack().removeAllActions();
        expectOneUndoStep(
            *p.project, p.stack(),
            [&] {
                // The type of the argument picks the overload: the soffit type goes in as an int,
                // the other keys as a float.
                return c.key == 108 ? p.controller->setValueForPropertyKey(EMI_ReferencedRoofs, c.key, int(c.value))
                                    : p.controller->setValueForPropertyKey(EMI_ReferencedRoofs, c.key, c.value);
            },
            c.title,
            [&] {
                const CRoofAttributes& eave = roof->getRoofAttributes();
                EXPECT_EQ(eave.soffitType, ESoffitType(c.soffit));
                EXPECT_FLOAT_EQ(eave.fasciaHeight, c.fascia);
                EXPECT_FLOAT_EQ(dormer->getWidth(), c.width);
                EXPECT_NEAR(dormer->getLeftSideAngle(), c.left, 1e-3f);
                EXPECT_NEAR(dormer->getRightSideAngle(), c.right, 1e-3f);
                // If the edit made the dormer too wide or too flat for its side, the rebuild would
                // drop it and the step would contain far more than the value.
                ASSERT_EQ(dormersOf(*roof).size(), 1u) << "the dormer still fits";
            },
            [&] { p.commands->rebuildAllRoofs(); },
            [](const std::string& x, const std::string& y) { return x == y ? std::string() : firstDifference(x, y); });
    }
}

// Values a roof or dormer cannot take, a locked dormer and values it has already are refused and
// leave no step.
TEST(RoofDormer, refusedEaveAndDormerValuesLeaveNoStep) {
    DormerProject p;
    CObjPointer<CRoof> roof = p.roofAt(Ogre::Vector3::ZERO);
    CObjPointer<CRoofDormer> dormer = p.dormer(*roof, Ogre::Vector3(0.0f, 2.0f, 1.0f), 2.0f);
    p.rebuild();
    const std::string before = documentOf(*p.project);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One below the lowest type, one above the highest, and the type the roof has already.
    for (const int soffit : {-1, 4, int(EST_SoffitSimple)})
        EXPECT_FALSE(p.commands->setValueForKey(roof.get(), nullptr, 108, soffit)) << soffit;
    // Not a number, negative, above the upper limit, and the height it has already. The first
    // needs its own test in the command, because every ordered comparison with it is false.
    for (const float fascia : {nan, -0.1f, 100.5f, 0.25f})
        EXPECT_FALSE(p.commands->setValueForKey(roof.get(), 109, fascia)) << fascia;
    // The command is stricter than _setWidth: 0.001, which the setter itself produces as its
    // smallest width, is refused here. The last value is the present width.
    for (const float width : {nan, 0.001f, 101.0f, 2.0f})
        EXPECT_FALSE(p.commands->setValueForKey(dormer.get(), 111, width)) << width;
    // 2.9 and 177.5 lie just outside the range allowed for a cheek, and 90 is what both cheeks
    // have. Key 114 has to refuse the same values.
    for (const unsigned key : {112u, 113u, 114u})
        for (const float angle : {nan, 2.9f, 177.5f, 90.0f})
            EXPECT_FALSE(p.commands->setValueForKey(dormer.get(), key, angle)) << key << " " << angle;
    EXPECT_FALSE(p.commands->setValueForKey(roof.get(), 111, 1.0f)) << "a roof has no dormer width";
    // The edit test above has 1.5 and 100 accepted on the same dormer, so here it is the lock that
    // refuses them.
    dormer->setLocked(true);
    EXPECT_FALSE(p.commands->setValueForKey(dormer.get(), 111, 1.5f));
    EXPECT_FALSE(p.commands->setValueForKey(dormer.get(), 112, 100.0f));
    // Unlocked again before the documents are compared, so the lock does not show up as a
    // difference.
    dormer->setLocked(false);
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
}

} // namespace
} // namespace quillotest
