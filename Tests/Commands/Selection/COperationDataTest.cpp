/*
 * Runs COperationData against a real project with one storey and checks which products join an
 * operation, how their placements follow a change and what state is left at the end. The tests add
 * products through the fixture, begin an operation on a list of them, pass in the whole change
 * since the start, read the placements back and then end the operation. The operation's list, the
 * current oper kept by the products and the project's in-progress state have to agree, so the
 * tests look at them from several sides. Small subclasses at the top steer or record just what the
 * tests need.
 */
#include "Core/Commands/Selection/COperationData.h"

#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <OgreMath.h>
#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// A plain product of any class that may be told to turn.
class Movable : public CProduct {
public:
    explicit Movable(CSpatialStructure* parent, EClassIdentification classId = ECI_Product)
        : CProduct(parent, true), m_classId(classId) {}
    // Answers yes to its given id and to whatever CProduct accepts, so one class can pass for a
    // compass or a layout guide and still count as a product.
    bool isKindOf(EClassIdentification id) const override { return id == m_classId || CProduct::isKindOf(id); }
    EClassIdentification getClassId() const override { return m_classId; }
    bool canRotate() const override { return m_canRotate; }

    EClassIdentification m_classId;
    // A test may clear this after construction; a product that may not turn then takes just the
    // translation part of a plan drag.
    bool m_canRotate = true;
};

// An element that can carry glued products and be glued itself.
class GlueableElement : public CElement {
public:
    explicit GlueableElement(CSpatialStructure* parent) : CElement(parent, true) {}
    bool canBeGlued() const override { return true; }
    bool canRotate() const override { return true; }
};

// Counts the moves begun on the group itself, so a test can tell which level of nested groups an
// operation reaches.
class CountingGroup : public CGroup {
public:
    explicit CountingGroup(CSpatialStructure* parent) : CGroup(parent, true) {}
    void beginOper(int oper, COperationData* data) override {
        // Oper 4 is the kind the drag tests pass; other kinds go on to CGroup without being
        // counted.
        if (oper == 4)
            ++m_movesBegun;
        // The base has to run as well, since the current oper that the tests read back is not kept
        // by this class.
        CGroup::beginOper(oper, data);
    }
    int m_movesBegun = 0;
};

// A plan view that records which products it was asked to redraw.
class RecordingView : public CView2DBaseResourcer {
public:
    explicit RecordingView(CProject* project) : CView2DBaseResourcer(project, nullptr) {}
    // The base is not called: a request is just recorded, in order of arrival, so a test can
    // compare the pairs of product and content type one by one.
    void invalidateRect(const CProduct* product, bool, EDrawingContentType type) override {
        m_invalidated.emplace_back(product, type);
    }
    std::vector<std::pair<const CProduct*, EDrawingContentType>> m_invalidated;
};

// Gives the operation its project and, where a test sets one, the view that hears of products
// joining and leaving. It owns neither. With m_view left null the operation runs without a view.
class Operation : public COperationData {
public:
    explicit Operation(CProject* project) : m_project(project) {}
    CProject* getProject() const override { return m_project; }
    CView2DBaseResourcer* getOperatedViewResourcer() const override { return m_view; }
    CProject* m_project;
    CView2DBaseResourcer* m_view = nullptr;
};

// A full matrix, so it can be multiplied with a turn. Ogre applies the right-hand factor first:
// translation * turn turns a point about the origin and then shifts it.
Ogre::Matrix4 translation(float x, float y, float z) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.makeTrans(x, y, z);
    return m;
}

// Positive angles run from X towards Y: HALF_PI takes the point (1, 0, 0) to (0, 1, 0).
Ogre::Matrix4 turnAboutZ(float angle) {
    return Ogre::Matrix4(Ogre::Quaternion(Ogre::Radian(angle), Ogre::Vector3::UNIT_Z));
}

// Hands over a complete placement. A call without a direction therefore sets identity instead of
// keeping the present turn, and the scale becomes one on each axis.
void placeAt(CProduct& product, const Ogre::Vector3& location,
             const Ogre::Quaternion& direction = Ogre::Quaternion::IDENTITY) {
    product.setPlacementData(CPlacement(location, direction, Ogre::Vector3::UNIT_SCALE));
}

// Compares axis by axis with a tolerance, because turns leave float error: the cosine of HALF_PI
// comes out near -4e-8, not zero.
void expectNear(const Ogre::Vector3& actual, const Ogre::Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// GoogleTest builds a new fixture for each test, so no product or operation carries over from one
// test to the next.
class OperationFixture : public ::testing::Test {
protected:
    OperationFixture() : project(new CProject(nullptr)), operation(project.get()) {
        storey = new CBuildingStorey(project->getSite(), true, 0.0f);
        project->getSite()->addProduct(storey.get());
    }

    // Builds a T under the parent and then lists it there, since both directions of the link are
    // needed. Further arguments go to T's constructor after the parent.
    template <class T, class... Args>
    CObjPointer<T> add(CSpatialStructure* parent, Args&&... args) {
        CObjPointer<T> product(new T(parent, std::forward<Args>(args)...));
        parent->addProduct(product.get());
        return product;
    }

    // A host element at (1, 0, 0) with a lamp glued under it at (1, 0, 2).
    std::pair<CObjPointer<GlueableElement>, CObjPointer<GlueableElement>> hostWithLamp() {
        auto host = add<GlueableElement>(storey.get());
        auto lamp = add<GlueableElement>(storey.get());
        // The host stands free; elements are born standing on the floor.
        host->setGluedBy(EGBT_AllSides, false);
        // Both placements are set before the gluing, so the lamp is joined where it stands, two
        // units above the host.
        placeAt(*host, Ogre::Vector3(1, 0, 0));
        placeAt(*lamp, Ogre::Vector3(1, 0, 2));
        EXPECT_TRUE(host->glueObjectToElement(lamp.get(), EGBT_Top));
        return {host, lamp};
    }

    // Declared first and so destroyed last: the storey pointer and the operation, which holds a
    // raw pointer to the project, go before it.
    std::unique_ptr<CProject> project;
    CObjPointer<CBuildingStorey> storey;
    Operation operation;
};

// Keeps the order in which the products are written, which the tests on begin order and on a lamp
// listed ahead of its host depend on.
std::vector<CObjPointer<CProduct>> list(std::initializer_list<CProduct*> products) {
    std::vector<CObjPointer<CProduct>> result;
    for (CProduct* product : products)
        result.emplace_back(product);
    return result;
}

// One locked product is tried three ways: oper 4 is refused, oper 8 is accepted as it stands, and
// oper 4 is accepted once EOB_IncludeLocked is passed.
TEST_F(OperationFixture, lockedProductsAreCopiedButMovedOnlyWhenAsked) {
    auto locked = add<Movable>(storey.get());
    locked->setLocked(true);
    ASSERT_TRUE(locked->isLocked());

    // A refused begin must leave the product's oper at none, because no endOperation follows here
    // to reset it.
    EXPECT_FALSE(operation.beginOperation(list({locked.get()}), EOper(4), EOB_None, false, {}));
    EXPECT_EQ(locked->getCurrentOper(), EOper_None);

    EXPECT_TRUE(operation.beginOperation(list({locked.get()}), EOper(8), EOB_None, false, {}));
    operation.endOperation();
    EXPECT_TRUE(operation.beginOperation(list({locked.get()}), EOper(4), EOB_IncludeLocked, false, {}));
    EXPECT_EQ(locked->getCurrentOper(), 4);
    operation.endOperation();
    EXPECT_EQ(locked->getCurrentOper(), EOper_None);
    EXPECT_FALSE(project->isOperationInProgress());
}

TEST_F(OperationFixture, copiesLeaveCompassesAndLayoutGuidesOut) {
    auto compass = add<Movable>(storey.get(), ECI_Compass);
    auto guide = add<Movable>(storey.get(), ECI_LayoutGuide);
    auto chair = add<Movable>(storey.get());
    ASSERT_TRUE(operation.beginOperation(list({compass.get(), guide.get(), chair.get()}), EOper(8), EOB_None, false, {}));
    // Asserted rather than expected, because the next line reads element 0 and must not run on an
    // empty list. The begin succeeds although two of the three products were dropped.
    ASSERT_EQ(operation.getOperatedProducts().size(), 1u);
    EXPECT_EQ(operation.getOperatedProducts()[0].get(), chair.get());
    operation.endOperation();
}

// With the storey as the structure, member drops out for standing in an inner group and away for
// standing in another storey, which leaves loose.
TEST_F(OperationFixture, aStructureTakesOnlyProductsInsideItAndNotThoseOfItsInnerGroups) {
    auto group = add<CGroup>(storey.get(), true);
    auto member = add<Movable>(group.get());
    auto loose = add<Movable>(storey.get());
    CObjPointer<CBuildingStorey> elsewhere(new CBuildingStorey(project->getSite(), true, 3.0f));
    project->getSite()->addProduct(elsewhere.get());
    auto away = add<Movable>(elsewhere.get());

    const CObjPointer<CSpatialStructure> inStorey(storey.get());
    EXPECT_TRUE(operation.beginOperation(list({member.get(), loose.get(), away.get()}), EOper(4), EOB_None, false, inStorey));
    ASSERT_EQ(operation.getOperatedProducts().size(), 1u);
    EXPECT_EQ(operation.getOperatedProducts()[0].get(), loose.get());
    operation.endOperation();

    // The same member that the storey left out is taken when its own group is the structure, so
    // what counts is the direct structure and not the product itself.
    const CObjPointer<CSpatialStructure> inGroup(group.get());
    EXPECT_TRUE(operation.beginOperation(list({member.get()}), EOper(4), EOB_None, false, inGroup));
    ASSERT_EQ(operation.getOperatedProducts().size(), 1u);
    EXPECT_EQ(operation.getStartRecords()[0].flags, 0u) << "the member stands in the operation's structure";
    operation.endOperation();
}

// Listed as glued, plain, free and expected as plain, free, glued: the two without a glued side
// keep their order and the glued one goes last. Since free has the same class as glued, the sides
// decide and not the class.
TEST_F(OperationFixture, productsGluedToOthersAreBegunAfterTheRest) {
    auto glued = add<GlueableElement>(storey.get());
    glued->setGluedBy(EGBT_Left, true);
    auto plain = add<Movable>(storey.get());
    auto free = add<GlueableElement>(storey.get());
    // Clears the floor side too. With that side left on, free would count as glued and would no
    // longer differ from the first element.
    free->setGluedBy(EGBT_AllSides, false);
    ASSERT_TRUE(operation.beginOperation(list({glued.get(), plain.get(), free.get()}), EOper(5), EOB_None, false, {}));
    const auto& operated = operation.getOperatedProducts();
    ASSERT_EQ(operated.size(), 3u);
    EXPECT_EQ(operated[0].get(), plain.get());
    EXPECT_EQ(operated[1].get(), free.get());
    EXPECT_EQ(operated[2].get(), glued.get());
    operation.endOperation();
}

TEST_F(OperationFixture, aDragMovesAHostAndItsGluedProductFromTheirStartPlacements) {
    auto [host, lamp] = hostWithLamp();
    // The lamp is listed too: it must not be begun on its own and unglued from its host.
    ASSERT_TRUE(operation.beginOperation(list({lamp.get(), host.get()}), EOper(4), EOB_None, false, {}));
    // Both take part, but in different roles: the host has the requested oper, while the lamp is
    // marked dependent and takes its placement from the host.
    ASSERT_EQ(operation.getOperatedProducts().size(), 2u);
    EXPECT_EQ(host->getCurrentOper(), 4);
    EXPECT_EQ(lamp->getCurrentOper(), EOper_Dependent);
    EXPECT_TRUE(project->isOperationInProgress());

    // Each step is the whole change since the start, so repeating it changes nothing.
    for (int step = 0; step < 2; ++step) {
        // The host goes from x = 1 to x = 3 in both passes. If the change were added to the
        // current placement, the second pass would give 5.
        operation.changePlacementForOperatedProducts(translation(2, 0, 0), translation(2, 0, 0), PLAN_VIEW);
        expectNear(host->getLocation(), Ogre::Vector3(3, 0, 0));
        expectNear(lamp->getLocation(), Ogre::Vector3(3, 0, 2));
    }
    // A turn about the origin carries the lamp around with its host and turns both.
    const Ogre::Matrix4 turn = turnAboutZ(Ogre::Math::HALF_PI);
    // The turn replaces the translation applied before it. The start (1, 0, 0) turns to (0, 1, 0),
    // whereas turning the moved (3, 0, 0) would give (0, 3, 0). The second argument is identity
    // because this change holds no translation.
    operation.changePlacementForOperatedProducts(turn, Ogre::Matrix4::IDENTITY, PLAN_VIEW);
    expectNear(host->getLocation(), Ogre::Vector3(0, 1, 0));
    expectNear(lamp->getLocation(), Ogre::Vector3(0, 1, 2));
    const Ogre::Quaternion expected(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Z);
    EXPECT_TRUE(host->getDirection().equals(expected, Ogre::Radian(1e-3f))) << host->getDirection();
    EXPECT_TRUE(lamp->getDirection().equals(expected, Ogre::Radian(1e-3f))) << lamp->getDirection();

    operation.endOperation();
    EXPECT_EQ(host->getCurrentOper(), EOper_None);
    EXPECT_EQ(lamp->getCurrentOper(), EOper_None);
    EXPECT_TRUE(operation.getOperatedProducts().empty());
    EXPECT_TRUE(operation.getStartRecords().empty());
    EXPECT_FALSE(project->isOperationInProgress());
    EXPECT_EQ(host->getGluedProducts().size(), 1u) << "the lamp stays glued to its host";
}

TEST_F(OperationFixture, aNewOperationEndsTheProductsOfAnUnfinishedOne) {
    auto [host, lamp] = hostWithLamp();
    ASSERT_TRUE(operation.beginOperation(list({host.get()}), EOper(4), EOB_None, false, {}));
    ASSERT_EQ(lamp->getCurrentOper(), EOper_Dependent);

    // The first operation is never ended; the lamp alone is dragged next.
    ASSERT_TRUE(operation.beginOperation(list({lamp.get()}), EOper(4), EOB_None, false, {}));
    // The second begin has to clean up after the first: the host falls back to none and the lamp
    // changes from dependent to the requested kind.
    EXPECT_EQ(host->getCurrentOper(), EOper_None);
    EXPECT_EQ(lamp->getCurrentOper(), 4) << "a stale dependent kind would keep it from moving";
    ASSERT_EQ(operation.getOperatedProducts().size(), 1u);
    // The lamp goes from (1, 0, 2) to (1, 3, 2). The host is no longer part of the operation and
    // stays put, though the two are still glued.
    operation.changePlacementForOperatedProducts(translation(0, 3, 0), translation(0, 3, 0), PLAN_VIEW);
    expectNear(lamp->getLocation(), Ogre::Vector3(1, 3, 2));
    expectNear(host->getLocation(), Ogre::Vector3(1, 0, 0));
    operation.endOperation();
    EXPECT_EQ(lamp->getCurrentOper(), EOper_None);
}

TEST_F(OperationFixture, aProductThatChangesStoreyDuringADragKeepsMovingFromItsStartInTheWorld) {
    CObjPointer<CBuildingStorey> upper(new CBuildingStorey(project->getSite(), true, 3.0f));
    project->getSite()->addProduct(upper.get());
    auto product = add<Movable>(storey.get());
    placeAt(*product, Ogre::Vector3(1, 0, 0));
    ASSERT_TRUE(operation.beginOperation(list({product.get()}), EOper(4), EOB_None, false, {}));
    // The product changes its parent while the operation runs. The test's own pointer bridges the
    // moment in which no storey lists it.
    storey->removeProduct(product.get());
    upper->addProduct(product.get());
    ASSERT_EQ(product->getParent(), upper.get());

    operation.changePlacementForOperatedProducts(translation(2, 0, 0), translation(2, 0, 0), PLAN_VIEW);
    // A location is relative to the parent, so it is taken through the upper storey's transform
    // before comparing. The start at x = 1 plus 2 has to be x = 3 in the world, whatever the local
    // numbers are under the new parent.
    const Ogre::Vector3 world = CProduct::get3DTransform(upper.get(), nullptr) * product->getLocation();
    expectNear(world, Ogre::Vector3(3, 0, 0));
    operation.endOperation();
}

TEST_F(OperationFixture, aDependentInAnotherStoreyFollowsItsMasterThroughTheWorld) {
    CObjPointer<CBuildingStorey> upper(new CBuildingStorey(project->getSite(), true, 3.0f));
    project->getSite()->addProduct(upper.get());
    auto host = add<GlueableElement>(storey.get());
    host->setGluedBy(EGBT_AllSides, false);
    auto lamp = add<GlueableElement>(upper.get());
    placeAt(*host, Ogre::Vector3(1, 0, 0));
    // Local to the upper storey, while the host's location is local to the lower one, so the two
    // cannot be compared or combined directly.
    placeAt(*lamp, Ogre::Vector3(1, 0, -0.5f));
    ASSERT_TRUE(host->glueObjectToElement(lamp.get(), EGBT_Top));
    ASSERT_TRUE(operation.beginOperation(list({host.get()}), EOper(5), EOB_None, false, {}));
    // A half turn about the origin takes x = 1 to x = -1 and leaves heights alone, so the lamp's
    // local z must still be -0.5 after the way through the world and back.
    operation.changePlacementForOperatedProducts(turnAboutZ(Ogre::Math::PI), Ogre::Matrix4::IDENTITY, PLAN_VIEW);
    expectNear(host->getLocation(), Ogre::Vector3(-1, 0, 0));
    expectNear(lamp->getLocation(), Ogre::Vector3(-1, 0, -0.5f));
    operation.endOperation();
}

TEST_F(OperationFixture, aTiltedProductIsOnlyTranslatedByAPlanDrag) {
    auto upright = add<Movable>(storey.get());
    auto tilted = add<Movable>(storey.get());
    auto fixed = add<Movable>(storey.get());
    fixed->m_canRotate = false;
    // About six degrees about X, enough to take the product's up axis off the vertical and so to
    // deny it the turn.
    const Ogre::Quaternion tilt(Ogre::Radian(0.1f), Ogre::Vector3::UNIT_X);
    placeAt(*upright, Ogre::Vector3(1, 0, 0));
    placeAt(*tilted, Ogre::Vector3(1, 0, 0), tilt);
    placeAt(*fixed, Ogre::Vector3(1, 0, 0));
    ASSERT_TRUE(operation.beginOperation(list({upright.get(), tilted.get(), fixed.get()}), EOper(4), EOB_None,
                                         false, {}));
    // The change turns by a quarter and then lifts by one; the second argument carries the lift
    // alone. The upright product takes it all, from (1, 0, 0) to (0, 1, 1), while the tilted and
    // the fixed one take the lift and end at (1, 0, 1).
    const Ogre::Matrix4 change = translation(0, 0, 1) * turnAboutZ(Ogre::Math::HALF_PI);
    operation.changePlacementForOperatedProducts(change, translation(0, 0, 1), PLAN_VIEW);
    expectNear(upright->getLocation(), Ogre::Vector3(0, 1, 1));
    expectNear(tilted->getLocation(), Ogre::Vector3(1, 0, 1));
    EXPECT_TRUE(tilted->getDirection().equals(tilt, Ogre::Radian(1e-5f)));
    expectNear(fixed->getLocation(), Ogre::Vector3(1, 0, 1));
    operation.endOperation();
}

TEST_F(OperationFixture, anElevationLockedProductKeepsItsStartHeight) {
    auto product = add<Movable>(storey.get());
    // Added to the present flags, so the product's other options stay as they are.
    product->setOptionFlags(product->getOptionFlags() | CProduct::OF_ElevationLocked);
    placeAt(*product, Ogre::Vector3(0, 0, 0.5f));
    ASSERT_TRUE(operation.beginOperation(list({product.get()}), EOper(5), EOB_None, false, {}));
    // Of the change (1, 2, 4) x and y apply and z is dropped: (0, 0, 0.5) becomes (1, 2, 0.5) and
    // not (1, 2, 4.5).
    operation.changePlacementForOperatedProducts(translation(1, 2, 4), translation(1, 2, 4), PLAN_VIEW);
    expectNear(product->getLocation(), Ogre::Vector3(1, 2, 0.5f));
    operation.endOperation();
}

TEST_F(OperationFixture, aProductGluedToASideSlidesOnThatSideAndKeepsItsOrientation) {
    auto picture = add<GlueableElement>(storey.get());
    // The order matters: first all sides are cleared, then the back is set, which leaves the back
    // as the one glued side. The other way round the clearing would remove it again.
    picture->setGluedBy(EGBT_AllSides, false);
    picture->setGluedBy(EGBT_Back, true);
    placeAt(*picture, Ogre::Vector3(2, 0, 1));
    // A 3D move keeps the glued-by sides while it lasts.
    ASSERT_TRUE(operation.beginOperation(list({picture.get()}), EOper(5), EOB_None, false, {}));
    // Half a radian of turn and one unit on each axis are asked for. The glued back takes away the
    // turn and the move along y; x and z are free and not checked here.
    operation.changePlacementForOperatedProducts(translation(1, 1, 1) * turnAboutZ(0.5f), translation(1, 1, 1),
                                                 PLAN_VIEW);
    EXPECT_TRUE(picture->getDirection().equals(Ogre::Quaternion::IDENTITY, Ogre::Radian(1e-6f)));
    EXPECT_NEAR(picture->getLocation().y, 0.0f, 1e-5f) << "no move away from the face it is glued to";
    operation.endOperation();

    CPlacement placement(Ogre::Vector3(5, 5, 5), Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO);
    // A plain product has no glued side to respect, so the answer is false and the placement
    // passed in must come back as it was.
    EXPECT_FALSE(COperationData::adjustPlacementForGluedProduct(CObjPointer<CProduct>(add<Movable>(storey.get()).get()),
                                                               CPlacement::IDENTITY, placement));
    expectNear(placement.m_location, Ogre::Vector3(5, 5, 5));
}

TEST_F(OperationFixture, endingAMoveOfGroupedProductsBeginsTheOutermostGroupOnce) {
    auto outer = add<CountingGroup>(storey.get());
    auto inner = add<CountingGroup>(outer.get());
    auto first = add<Movable>(inner.get());
    auto second = add<Movable>(inner.get());
    ASSERT_TRUE(operation.beginOperation(list({first.get(), second.get()}), EOper(4), EOB_None, false, {}));
    // While the members are dragged, their direct group has just a kind of its own that marks it
    // as the group of a moving member.
    EXPECT_EQ(inner->getCurrentOper(), EOper_GroupOfMember);
    operation.endOperation();
    // Two moved members of one inner group led to a single begun move, and that on outer, not on
    // inner. One begin for each member or level would give higher counts.
    EXPECT_EQ(outer->m_movesBegun, 1);
    EXPECT_EQ(inner->m_movesBegun, 0);
    // The move begun on outer has to be closed again too, so that neither group is left with an
    // oper.
    EXPECT_EQ(outer->getCurrentOper(), EOper_None);
    EXPECT_EQ(inner->getCurrentOper(), EOper_None);
    EXPECT_TRUE(operation.getOperatedProducts().empty());
}

TEST_F(OperationFixture, theOperatedViewRedrawsProductsAsTheyJoinAndLeave) {
    RecordingView view(project.get());
    operation.m_view = &view;
    auto product = add<Movable>(storey.get());
    ASSERT_TRUE(operation.beginOperation(list({product.get()}), EOper(4), EOB_None, false, {}));
    // Takes one product out while the operation itself is still open; endOperation closes it
    // afterwards.
    operation.endOperateWithProduct(CObjPointer<CProduct>(product.get()));
    EXPECT_TRUE(operation.getOperatedProducts().empty());
    ASSERT_EQ(view.m_invalidated.size(), 2u);
    // Joining asks for a redraw with EDCT_None and leaving with EDCT_All, in that order. With one
    // product these two entries are the whole record.
    EXPECT_EQ(view.m_invalidated[0], std::make_pair(static_cast<const CProduct*>(product.get()), EDCT_None));
    EXPECT_EQ(view.m_invalidated[1], std::make_pair(static_cast<const CProduct*>(product.get()), EDCT_All));
    operation.endOperation();
}

TEST_F(OperationFixture, dependentPlacementsNeedAMovingMaster) {
    auto [host, lamp] = hostWithLamp();
    CPlacement placement;
    // No operation has begun, so the host has no change from which the lamp's placement could
    // follow.
    EXPECT_FALSE(operation.calculatePlacementForDependentProduct(CObjPointer<CProduct>(lamp.get()), placement));
    // A copy collects the lamp as the host's dependent, but nothing moves in a copy.
    ASSERT_TRUE(operation.beginOperation(list({host.get()}), EOper(8), EOB_None, false, {}));
    EXPECT_EQ(operation.getOperatedProducts().size(), 1u) << "a copy does not take glued products along";
    operation.endOperation();

    // A null result must leave nothing behind: the host is without an oper and the list is empty,
    // although no endOperation is called.
    EXPECT_EQ(operation.dataForOperatedProducts(list({host.get()}), EOper(8), EOB_None), nullptr);
    EXPECT_EQ(host->getCurrentOper(), EOper_None);
    EXPECT_TRUE(operation.getOperatedProducts().empty());
}

} // namespace
} // namespace quillotest
