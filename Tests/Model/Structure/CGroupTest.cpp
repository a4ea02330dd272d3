#include "Core/Model/Elements/CFurniture.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Model/Structure/StructureFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillotest {
namespace {

// A storey holding a group of a chair and a table, and a second group nested in the first.
struct StoreyWithGroup : ProjectWithTwoStoreys {
    StoreyWithGroup() {
        group = CGroup::create(ground.get());
        ground->addProduct(group.get());
        place(*group, Ogre::Vector3(10, 0, 0));
        chair = new PickableProduct(group.get(), CXRect(0, 0, 1, 1));
        table = new PickableProduct(group.get(), CXRect(3, 0, 2, 1));
        group->addProduct(chair.get());
        group->addProduct(table.get());
        inner = CGroup::create(group.get());
        group->addProduct(inner.get());
        lamp = new PickableProduct(inner.get(), CXRect(0, 5, 1, 1));
        inner->addProduct(lamp.get());
    }

    CObjPointer<CGroup> group;
    CObjPointer<PickableProduct> chair;
    CObjPointer<PickableProduct> table;
    CObjPointer<CGroup> inner;
    CObjPointer<PickableProduct> lamp;
};

TEST(CGroup, aClickPicksTheGroupAndASecondClickTheProductInside) {
    StoreyWithGroup f;
    CObjPointer<CProduct> result;
    ASSERT_TRUE(f.ground->pickXYProduct(CXPoint(10.5f, 0.5f), 0.01f, result, nullptr, nullptr, false));
    EXPECT_EQ(result.get(), f.group.get());
    // With the group picked last, the click reaches inside it.
    ASSERT_TRUE(f.group->pickXYProduct(CXPoint(10.5f, 0.5f), 0.01f, result, nullptr, f.group.get(), false));
    EXPECT_EQ(result.get(), f.chair.get());
    // The nested group answers for its lamp in the outer group.
    ASSERT_TRUE(f.group->pickXYProduct(CXPoint(10.5f, 5.5f), 0.01f, result, nullptr, f.group.get(), false));
    EXPECT_EQ(result.get(), f.inner.get());

    // The innermost group holding what is under the point.
    CView2DBaseResourcer plan(f.project.get(), f.project->getViewContext(PLAN_VIEW));
    CObjPointer<CProduct> parent;
    ASSERT_TRUE(f.group->findParentOfPickedProduct(CXPoint(10.5f, 5.5f), 0.01f, parent, &plan));
    EXPECT_EQ(parent.get(), f.inner.get());
    ASSERT_TRUE(f.group->findParentOfPickedProduct(CXPoint(13.5f, 0.5f), 0.01f, parent, &plan));
    EXPECT_EQ(parent.get(), f.group.get());
    EXPECT_FALSE(f.group->findParentOfPickedProduct(CXPoint(12, 3), 0.01f, parent, &plan));
    EXPECT_EQ(CGroup::findRootGroup(f.lamp.get()), f.group.get());
    EXPECT_EQ(CGroup::findRootGroup(f.group.get()), nullptr);
    EXPECT_TRUE(CGroup::isGroupAContentsGroupB(f.group.get(), f.lamp.get(), nullptr));
    EXPECT_FALSE(CGroup::isGroupAContentsGroupB(f.group.get(), f.lamp.get(), f.inner.get()));

    // Locked or hidden, the group is not picked.
    f.group->setLocked(true);
    EXPECT_FALSE(f.group->pickXYProduct(CXPoint(10.5f, 0.5f), 0.01f, result, nullptr, nullptr, false));
    EXPECT_TRUE(f.group->pickXYProduct(CXPoint(10.5f, 0.5f), 0.01f, result, nullptr, nullptr, true));
    f.group->setLocked(false);
    f.group->setVisible(false);
    EXPECT_FALSE(f.group->pickXYProduct(CXPoint(10.5f, 0.5f), 0.01f, result, nullptr, nullptr, false));
}

TEST(CGroup, movingTheOriginLeavesEveryProductWhereItStands) {
    StoreyWithGroup f;
    f.chair->m_box = Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1);
    f.table->m_box = Ogre::AxisAlignedBox(0, 0, 0, 2, 1, 0.8f);
    f.lamp->m_box = Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 2);
    place(*f.table, Ogre::Vector3(3, 0, 0));
    place(*f.inner, Ogre::Vector3(0, 5, 0));
    place(*f.group, Ogre::Vector3(10, 0, 0), 0.5f);
    const auto world = [](const CProduct& p) { return CProduct::get3DTransform(&p, nullptr).getTrans(); };
    const Ogre::Vector3 chair = world(*f.chair), table = world(*f.table), lamp = world(*f.lamp);

    // The centre of the bottom face: x and y in the middle, z at the minimum.
    f.group->adjustOriginToType(1 + 3 * 1);
    EXPECT_TRUE(world(*f.chair).positionEquals(chair, 1e-4f));
    EXPECT_TRUE(world(*f.table).positionEquals(table, 1e-4f));
    EXPECT_TRUE(world(*f.lamp).positionEquals(lamp, 1e-4f));
    EXPECT_FALSE(f.group->getLocation().positionEquals(Ogre::Vector3(10, 0, 0), 1e-3f));
}

TEST(CGroup, membersTakePartInTheGroupsMovesAndEndWithIt) {
    StoreyWithGroup f;
    f.group->beginOper(2, nullptr);
    for (const CProduct* member : {static_cast<CProduct*>(f.chair.get()), static_cast<CProduct*>(f.inner.get()),
                                   static_cast<CProduct*>(f.lamp.get())})
        EXPECT_EQ(member->getCurrentOper(), 12);
    f.group->endOper(nullptr);
    for (const CProduct* member : {static_cast<CProduct*>(f.group.get()), static_cast<CProduct*>(f.chair.get()),
                                   static_cast<CProduct*>(f.inner.get()), static_cast<CProduct*>(f.lamp.get())})
        EXPECT_EQ(member->getCurrentOper(), 0);
    // Operations that do not carry the members leave them alone.
    f.group->beginOper(1, nullptr);
    EXPECT_EQ(f.chair->getCurrentOper(), 0);
    f.group->endOper(nullptr);
}

TEST(CGroup, offersDimensionPointsOnlyWhileRotated) {
    StoreyWithGroup f;
    f.chair->m_box = Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(f.group->getMeasurementPointsCount(), 0);
    EXPECT_EQ(f.group->getFirstBindingIndex(ELEVATION_VIEW), -1);
    EXPECT_EQ(f.group->getMeasurementPointAt(0), Ogre::Vector3::ZERO);
    f.group->beginOper(4, nullptr);
    EXPECT_EQ(f.group->getMeasurementPointsCount(), 8);
    EXPECT_EQ(f.group->getFirstBindingIndex(ELEVATION_VIEW), 0);
    EXPECT_EQ(f.group->getLastBindingIndex(ELEVATION_VIEW), 7);
    EXPECT_EQ(f.group->getFirstBindingIndex(PLAN_VIEW), -1);
    EXPECT_EQ(f.group->getMeasurementPointAt(8), Ogre::Vector3::ZERO);
    f.group->endOper(nullptr);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(CGroup, furnitureWithDifferentDetailsAddressesIsNotEqual) {
    ProjectWithTwoStoreys f;
    CObjPointer<CGroup> group = CGroup::create(f.ground.get());
    f.ground->addProduct(group.get());
    CObjPointer<CGroup> inner = CGroup::create(group.get());
    group->addProduct(inner.get());
    CObjPointer<CFurniture> chair(new CFurniture(group.get(), true));
    CObjPointer<CFurniture> lamp(new CFurniture(inner.get(), true));
    group->addProduct(chair.get());
    inner->addProduct(lamp.get());

    group->setDetailsURL("https://example.org/a");
    std::string url;
    bool found = false;
    EXPECT_TRUE(group->isDetailsURLEqual(url, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(url, "https://example.org/a");
    lamp->setDetailsURL("https://example.org/b");
    found = false;
    EXPECT_FALSE(group->isDetailsURLEqual(url, found));
}

TEST(CGroup, aCopyHasCopiesOfTheMembersAndTheGlueOptions) {
    StoreyWithGroup f;
    f.group->setGlueOptions(EGBT_Bottom);
    CObjPointer<CProduct> copy = f.group->clone();
    ASSERT_TRUE(copy && copy->isKindOf(ECI_Group));
    ASSERT_NE(copy->asGlueableObject(), nullptr);
    EXPECT_EQ(copy->asGlueableObject()->getGlueOptions(), EGBT_Bottom);
    // The test products copy as plain products, which go to the auxiliary list.
    const auto* group = static_cast<CGroup*>(copy.get());
    std::vector<CObjPointer<CProduct>> members(group->getProducts());
    members.insert(members.end(), group->getAuxiliaryProducts().begin(), group->getAuxiliaryProducts().end());
    ASSERT_EQ(members.size(), f.group->getProducts().size());
    for (const auto& member : members) {
        EXPECT_EQ(member->getParent(), copy.get());
        EXPECT_FALSE(f.group->hasProduct(member));
    }
    EXPECT_NE(copy->getGUIDstring(), f.group->getGUIDstring());
}

TEST(CGroup, onlyTheRotateHandlePicksAndNotWhenLocked) {
    StoreyWithGroup f;
    CXPoint rotate;
    ASSERT_TRUE(f.group->getRotateHandlePointPosition(1.0f, rotate));
    CProduct::PickingParameterStruct params;
    params.point = rotate;
    params.radius = 0.1f;
    params.rotatingDotLineLength = 1.0f;
    f.group->pickXYHandle(params);
    EXPECT_NE(params.handle, -1);
    params.point = CXPoint(rotate.x + 1.0f, rotate.y);
    f.group->pickXYHandle(params);
    EXPECT_EQ(params.handle, -1);
    params.point = rotate;
    f.group->setLocked(true);
    f.group->pickXYHandle(params);
    EXPECT_EQ(params.handle, -1);
}

// What the elevation view shows of a group: its visible furniture and nested groups, each nested
// group followed by its own; a rectangle selects nothing of it outside the elevation view.
TEST(CGroup, collectsTheMembersTheElevationShows) {
    StoreyWithGroup f;
    CObjPointer<PickableProduct> hidden(new PickableProduct(f.group.get(), CXRect(6, 0, 1, 1)));
    f.group->addProduct(hidden.get());
    hidden->setVisible(false);
    CObjPointer<PickableProduct> note(new PickableProduct(f.group.get(), CXRect(8, 0, 1, 1), ECI_Element));
    f.group->addProduct(note.get());
    std::vector<CObjPointer<CProduct>> shown;
    f.group->collectEVProducts(shown);
    ASSERT_EQ(shown.size(), 4u);
    const auto at = [&](const CProduct* product) {
        return std::find_if(shown.begin(), shown.end(), [product](const auto& p) { return p.get() == product; }) -
               shown.begin();
    };
    for (const CProduct* member : {static_cast<const CProduct*>(f.chair.get()), static_cast<const CProduct*>(f.table.get())})
        EXPECT_LT(at(member), 4) << "furniture";
    EXPECT_EQ(at(f.lamp.get()), at(f.inner.get()) + 1) << "a nested group, then its own";

    CView2DBaseResourcer plan(f.project.get(), f.project->getViewContext(PLAN_VIEW));
    EXPECT_FALSE(f.group->selectByBoundsInElevationView(CXRect(-100, -100, 200, 200), CXPoint(), &plan));
}

} // namespace
} // namespace quillotest
