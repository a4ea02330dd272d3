#include "Tests/Model/Products/ProductDoubles.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Products/CProductRepresentation.h"

#include <gtest/gtest.h>

namespace quillotest {
namespace {

TEST(CProduct, isBornDetachedWithItsStateAndOptionBits) {
    CObjPointer<CProduct> product(new CProduct(nullptr, true));
    EXPECT_EQ(product->getStateFlags(), 0x801D0000u);
    EXPECT_EQ(product->getOptionFlags(), 0x1E0u);
    EXPECT_EQ(product->getCurrentOper(), 0);
    EXPECT_EQ(product->getCustomName(), "");
    EXPECT_EQ(product->getImage2DOpacity(), 1.0f);
    EXPECT_EQ(product->getSortHeight(), 0.0f);
    EXPECT_EQ(product->getCachedViewBound(0), CXRect::ZERO);
    EXPECT_EQ(product->getCachedViewBound(1), CXRect::ZERO);
    EXPECT_EQ(product->getLocation(), Ogre::Vector3::ZERO);
    EXPECT_EQ(product->getDirection(), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(product->getScale(), Ogre::Vector3::UNIT_SCALE);
    EXPECT_EQ(product->getPlacement().getScaleMode(), 0);
    EXPECT_EQ(product->getSizeLock(), 0u);
    EXPECT_TRUE(product->isVisible());
    EXPECT_FALSE(product->isLocked());
    EXPECT_EQ(product->getClassId(), ECI_Product);
    for (unsigned id = 0; id <= ECI_Last; ++id)
        EXPECT_EQ(product->isKindOf(static_cast<EClassIdentification>(id)), id == ECI_Root || id == ECI_Product) << id;

    EXPECT_FALSE(product->getGUID() == ZelkNullGuid);
    CObjPointer<CProduct> unnamed(new CProduct(nullptr, false));
    EXPECT_TRUE(unnamed->getGUID() == ZelkNullGuid);
}

TEST(CProduct, defaultsRefuseWhatAProductCannotDo) {
    CObjPointer<CProduct> product(new CProduct(nullptr, true));
    EXPECT_FALSE(product->canRotate());
    EXPECT_FALSE(product->flipX());
    EXPECT_EQ(product->moveXYControlTo(0, CXPoint(1, 1), nullptr), -1);
    EXPECT_EQ(product->getLabelMode(), -1);
    EXPECT_FALSE(product->_setWidth(2.0f));
    EXPECT_EQ(product->getHeight(), 0.0f);
    EXPECT_TRUE(product->getLocalAABB(0).isNull());
    EXPECT_EQ(product->getMinResizedRectSize(), 0.0095f);
    EXPECT_EQ(product->getMaxResizedRectSize(), 100.0f);
    EXPECT_TRUE(product->canUseAutoRepresentation(PLAN_VIEW, 0));
    EXPECT_FALSE(product->canUseAutoRepresentation(PLAN_VIEW, 1));
    EXPECT_EQ(product->getOperationRoot(), product.get());
    CProduct::PickingParameterStruct params;
    params.handle = 3;
    product->pickXYHandle(params);
    EXPECT_EQ(params.handle, -1);
    CXPoint point;
    EXPECT_FALSE(product->getRotateHandlePointPosition(0.5f, point));
}

TEST(CProduct, onlyCompassesCamerasAndCameraPathsAreSiteOnly) {
    EXPECT_FALSE(CObjPointer<CProduct>(new CProduct(nullptr, true))->isSiteOnly());
    for (EClassIdentification id : {ECI_Compass, ECI_Camera, ECI_MovieTrack})
        EXPECT_TRUE(CObjPointer<CProduct>(new TestProduct(nullptr, id))->isSiteOnly()) << id;
    for (EClassIdentification id : {ECI_Furniture, ECI_Group, ECI_Image})
        EXPECT_FALSE(CObjPointer<CProduct>(new TestProduct(nullptr, id))->isSiteOnly()) << id;
}

TEST(CProduct, reachesItsProjectOnlyThroughTheSite) {
    CObjPointer<CProduct> loose(new CProduct(nullptr, true));
    EXPECT_EQ(loose->getProject(), nullptr);
    EXPECT_EQ(loose->getSite(), nullptr);
    EXPECT_EQ(loose->getProjectSelection(), nullptr);
    EXPECT_EQ(loose->getCommands(true), nullptr);
    EXPECT_EQ(loose->getMyStoreyHeight(), 3.0f);
    loose->setProjectChangedFlags(0x4); // nothing to change, nothing breaks

    ProjectWithTwoStoreys fixture;
    CSite* site = fixture.project->getSite();
    EXPECT_EQ(site->getSite(), site);
    EXPECT_EQ(site->getProject(), fixture.project.get());
    auto chair = fixture.add(fixture.ground.get(), ECI_Furniture);
    EXPECT_EQ(chair->getProject(), fixture.project.get());
    EXPECT_EQ(chair->getSite(), site);
    EXPECT_EQ(chair->getMyBuildingStorey(), fixture.ground.get());
    EXPECT_EQ(chair->getProjectSelection(), fixture.project->getSelection());
    // Without an undo manager both slots are the one plain command object.
    EXPECT_NE(chair->getCommands(false), nullptr);
    EXPECT_EQ(chair->getCommands(true), chair->getCommands(false));
    fixture.project->setChangedFlags(0);
    chair->setProjectChangedFlags(0x40);
    EXPECT_EQ(fixture.project->getChangedFlags(), 0x40u);
}

TEST(CProduct, aMemberOfNestedGroupsIsLockedThroughTheOutermostGroup) {
    ProjectWithTwoStoreys fixture;
    CObjPointer<CGroup> outer = CGroup::create(fixture.ground.get());
    fixture.ground->addProduct(outer.get());
    CObjPointer<CGroup> inner = CGroup::create(outer.get());
    outer->addProduct(inner.get());
    auto member = fixture.add(inner.get());
    auto neighbour = fixture.add(fixture.ground.get());

    member->setLocked(true);
    EXPECT_TRUE(outer->getOptionFlags() & CProduct::OF_Locked);
    EXPECT_FALSE(inner->getOptionFlags() & CProduct::OF_Locked);
    EXPECT_FALSE(member->getOptionFlags() & CProduct::OF_Locked);
    EXPECT_TRUE(member->isLocked());
    EXPECT_TRUE(inner->isLocked());
    EXPECT_FALSE(neighbour->isLocked());
    // The plan fades locked products, so the member is redrawn.
    EXPECT_TRUE(member->hasStateFlags(CProduct::SF_PlanDrawingChanged));

    // Its own lock bit does not count while the outermost group is unlocked.
    member->setOptionFlags(member->getOptionFlags() | CProduct::OF_Locked);
    member->setLocked(false);
    EXPECT_FALSE(member->isLocked());
    // A locked storey locks everything in it.
    fixture.ground->setLocked(true);
    EXPECT_TRUE(member->isLocked());
    EXPECT_TRUE(neighbour->isLocked());
}

TEST(CProduct, hidingWalksTheHierarchyOnceAndInheritsDownward) {
    ProjectWithTwoStoreys fixture;
    CObjPointer<CGroup> group = CGroup::create(fixture.ground.get());
    fixture.ground->addProduct(group.get());
    auto member = fixture.add(group.get());
    CObjPointer<TestProduct> lamp = fixture.add(fixture.ground.get());

    member->clearStateFlags(CProduct::SF_3DRepresentationInvalid | CProduct::SF_PlanDrawingChanged);
    fixture.project->setChangedFlags(0);
    group->setVisible(false);
    EXPECT_FALSE(group->isVisible());
    EXPECT_FALSE(member->isVisible());
    EXPECT_FALSE(member->getOptionFlags() & CProduct::OF_Hidden);
    EXPECT_TRUE(member->hasStateFlags(CProduct::SF_3DRepresentationInvalid));
    EXPECT_TRUE(member->hasStateFlags(CProduct::SF_PlanDrawingChanged));
    // The elevation view rebuilds both of its contour lists as well.
    EXPECT_EQ(fixture.project->getChangedFlags(), 0x4u | 0x20000u | 0x40000u);
    EXPECT_TRUE(lamp->isVisible());

    lamp->setVisible(false);
    lamp->setVisible(false);
    EXPECT_EQ(lamp->m_dependentInvalidations, 1);
    lamp->setVisible(true);
    EXPECT_EQ(lamp->m_dependentInvalidations, 2);

    fixture.ground->setVisible(false);
    EXPECT_FALSE(lamp->isVisible());
}

TEST(CProduct, setWidthFollowsKeepProportionsByClass) {
    struct Case {
        EClassIdentification classId;
        bool keepProportions;
        float oldWidth, newWidth;
        float depth, height; // expected after the change, from 2 and 3
    };
    const Case cases[] = {
        {ECI_Furniture, true, 1.0f, 2.0f, 4.0f, 6.0f},
        {ECI_PathBasedBlock, true, 1.0f, 2.0f, 4.0f, 6.0f},
        {ECI_RoomSlab, true, 1.0f, 2.0f, 4.0f, 3.0f},
        {ECI_Column, true, 1.0f, 0.5f, 1.0f, 3.0f},
        {ECI_Opening, true, 1.0f, 2.0f, 2.0f, 6.0f},
        {ECI_WallPanel, true, 2.0f, 1.0f, 2.0f, 1.5f},
        {ECI_Element, true, 1.0f, 2.0f, 2.0f, 3.0f},
        {ECI_Furniture, false, 1.0f, 2.0f, 2.0f, 3.0f},
        // From a width of 0 the ratio is 1: the other sizes stay.
        {ECI_Furniture, true, 0.0f, 2.0f, 2.0f, 3.0f},
    };
    for (const Case& c : cases) {
        CObjPointer<TestProduct> product(new TestProduct(nullptr, c.classId));
        product->m_width = c.oldWidth;
        product->m_depth = 2.0f;
        product->m_height = 3.0f;
        if (!c.keepProportions)
            product->setOptionFlags(product->getOptionFlags() & ~uint64_t(CProduct::OF_KeepProportions));
        product->setOptionFlags(product->getOptionFlags() | CProduct::OF_LastSizeChangeNotWidth);
        EXPECT_TRUE(product->setWidth(c.newWidth)) << c.classId;
        EXPECT_FLOAT_EQ(product->m_width, c.newWidth) << c.classId;
        EXPECT_FLOAT_EQ(product->m_depth, c.depth) << c.classId;
        EXPECT_FLOAT_EQ(product->m_height, c.height) << c.classId;
        EXPECT_FALSE(product->getOptionFlags() & CProduct::OF_LastSizeChangeNotWidth) << c.classId;
    }
}

TEST(CProduct, sizeChangesAreRefusedByLocksAndIgnoredWithinTolerance) {
    ProjectWithTwoStoreys fixture;
    CObjPointer<CGroup> group = CGroup::create(fixture.ground.get());
    fixture.ground->addProduct(group.get());
    auto chair = fixture.add(group.get(), ECI_Furniture);

    EXPECT_TRUE(chair->setWidth(1.00005f));
    EXPECT_EQ(chair->m_width, 1.0f);

    group->setLocked(true);
    EXPECT_FALSE(chair->setWidth(2.0f));
    EXPECT_EQ(chair->m_width, 1.0f);
    group->setLocked(false);

    // A size lock on depth stops a proportional width change, which would move the depth too.
    chair->setSizeLock(EAC_Depth);
    EXPECT_EQ(chair->getSizeLock(), unsigned(EAC_Depth));
    EXPECT_FALSE(chair->setWidth(2.0f));
    chair->setOptionFlags(chair->getOptionFlags() & ~uint64_t(CProduct::OF_KeepProportions));
    EXPECT_TRUE(chair->setWidth(2.0f));
    EXPECT_FALSE(chair->setDepth(3.0f));

    // A product that cannot take the size answers false; a non-number is refused outright.
    chair->m_resizable = false;
    EXPECT_FALSE(chair->setHeight(5.0f));
    chair->m_resizable = true;
    EXPECT_FALSE(chair->setHeight(std::nanf("")));
    EXPECT_TRUE(chair->setHeight(5.0f));
    EXPECT_TRUE(chair->getOptionFlags() & CProduct::OF_LastSizeChangeNotWidth);

    chair->setSizeLock(EAC_None);
    chair->setOptionFlags(chair->getOptionFlags() | CProduct::OF_KeepProportions);
    EXPECT_TRUE(chair->scaleWithRatio(0.5f, EAC_Height));
    EXPECT_FLOAT_EQ(chair->m_width, 1.0f);
    EXPECT_FLOAT_EQ(chair->m_height, 2.5f);
}

TEST(CProduct, selectionMarksTheProductAndItsEnclosingGroups) {
    ProjectWithTwoStoreys fixture;
    CObjPointer<CGroup> outer = CGroup::create(fixture.ground.get());
    fixture.ground->addProduct(outer.get());
    CObjPointer<CGroup> inner = CGroup::create(outer.get());
    outer->addProduct(inner.get());
    auto member = fixture.add(inner.get());
    for (CProduct* p : {static_cast<CProduct*>(member.get()), static_cast<CProduct*>(inner.get()),
                        static_cast<CProduct*>(outer.get()), static_cast<CProduct*>(fixture.ground.get())})
        p->clearStateFlags(CProduct::SF_PerUpdateMask);
    member->setStateFlags(CProduct::SF_ClearedBySelectionChange);

    fixture.project->getSelection()->selectProduct(CObjPointer<CProduct>(member.get()));
    EXPECT_TRUE(member->hasStateFlags(CProduct::SF_Selected));
    EXPECT_TRUE(member->hasStateFlags(CProduct::SF_ChangedForUpdate | CProduct::SF_ViewBoundsInvalid));
    EXPECT_FALSE(member->hasStateFlags(CProduct::SF_ClearedBySelectionChange));
    EXPECT_TRUE(inner->hasStateFlags(CProduct::SF_ChangedForUpdate));
    EXPECT_TRUE(outer->hasStateFlags(CProduct::SF_ChangedForUpdate));
    EXPECT_FALSE(fixture.ground->hasStateFlags(CProduct::SF_ChangedForUpdate));

    fixture.project->getSelection()->deselectAll();
    EXPECT_FALSE(member->hasStateFlags(CProduct::SF_Selected));
    EXPECT_TRUE(member->hasStateFlags(CProduct::SF_ViewBoundsInvalid));
}

TEST(CProduct, onlyWallsAndRoomSlabsTakeTheDuplicateMark) {
    ProjectWithTwoStoreys fixture;
    auto wall = fixture.add(fixture.ground.get(), ECI_Wall);
    auto chair = fixture.add(fixture.ground.get(), ECI_Furniture);
    chair->setJustDuplicated(true);
    EXPECT_FALSE(chair->isJustDuplicated());
    EXPECT_EQ(chair->m_dependentInvalidations, 0);
    wall->setJustDuplicated(true);
    wall->setJustDuplicated(true);
    EXPECT_TRUE(wall->isJustDuplicated());
    EXPECT_EQ(wall->m_dependentInvalidations, 1);

    // Deselecting a just-duplicated wall asks the update to clear the marks, unless a drag runs.
    CSelection* selection = fixture.project->getSelection();
    selection->selectProduct(CObjPointer<CProduct>(wall.get()));
    fixture.project->setChangedFlags(0);
    fixture.project->setOperationInProgress(true);
    selection->deselectAll();
    EXPECT_FALSE(fixture.project->getChangedFlags() & 0x100);
    selection->selectProduct(CObjPointer<CProduct>(wall.get()));
    fixture.project->setOperationInProgress(false);
    selection->deselectAll();
    EXPECT_TRUE(fixture.project->getChangedFlags() & 0x100);

    wall->setJustDuplicated(false);
    EXPECT_FALSE(wall->isJustDuplicated());
    EXPECT_EQ(wall->m_dependentInvalidations, 2);
}

TEST(CProduct, aDependentOperationStaysUntilItEndsAndGroupsFollowTheirMembers) {
    ProjectWithTwoStoreys fixture;
    CObjPointer<CGroup> group = CGroup::create(fixture.ground.get());
    fixture.ground->addProduct(group.get());
    auto member = fixture.add(group.get());
    TestOperationData data(fixture.project.get());

    member->beginOper(EOper_Dependent, &data);
    member->beginOper(3, nullptr);
    EXPECT_EQ(member->getCurrentOper(), EOper_Dependent);
    EXPECT_TRUE(member->hasStateFlags(CProduct::SF_OperationStateChanged));
    EXPECT_EQ(group->getCurrentOper(), EOper_GroupOfMember);
    ASSERT_EQ(data.getOperatedProducts().size(), 1u);
    EXPECT_EQ(data.getOperatedProducts()[0].get(), member.get());
    EXPECT_TRUE(fixture.project->isOperationInProgress());
    // The member's parent is not the operation's structure (the world), so the record carries
    // the transforms between them.
    EXPECT_TRUE(data.getStartRecords()[0].flags & COperationData::AdditionalInfo::kHasTransforms);

    member->clearStateFlags(CProduct::SF_PlanDrawingChanged);
    member->endOper(&data);
    EXPECT_EQ(member->getCurrentOper(), EOper_None);
    EXPECT_EQ(group->getCurrentOper(), EOper_None);
    EXPECT_TRUE(member->hasStateFlags(CProduct::SF_PlanDrawingChanged));

    // Beginning a dependent operation again moves the product to the end of the operated list.
    auto other = fixture.add(fixture.ground.get());
    member->beginOper(4, &data);
    other->beginOper(4, &data);
    member->endOper(nullptr);
    member->beginOper(EOper_Dependent, &data);
    ASSERT_EQ(data.getOperatedProducts().size(), 2u);
    EXPECT_EQ(data.getOperatedProducts()[1].get(), member.get());
}

TEST(CProduct, renamingResortsTheProductInItsParent) {
    ProjectWithTwoStoreys fixture;
    auto first = fixture.add(fixture.ground.get());
    auto second = fixture.add(fixture.ground.get());
    first->setCustomName("b");
    second->setCustomName("a");
    const auto& products = fixture.ground->getProducts();
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].get(), second.get());
    EXPECT_EQ(products[1].get(), first.get());
    EXPECT_TRUE(fixture.ground->hasProduct(CObjPointer<CProduct>(first.get())));
    EXPECT_EQ(first->getTitleName(), "b");

    // A product nothing holds yet is renamed without being deleted by the re-sorting.
    auto* detached = new TestProduct(fixture.ground.get());
    detached->setCustomName("c");
    EXPECT_EQ(detached->getCustomName(), "c");
    CObjPointer<TestProduct> owner(detached);
}

TEST(CProduct, copiesTakeOptionsNameAndPlacement) {
    ProjectWithTwoStoreys fixture;
    auto original = fixture.add(fixture.ground.get());
    original->setCustomName("table");
    original->setLocked(true);
    original->setImage2DOpacity(0.5f);
    place(*original, Ogre::Vector3(1, 2, 0.5f), 0.3f, Ogre::Vector3(2, 2, 2));
    givePlanItem(*original, CXRect(0, 0, 1, 1));
    original->getRepresentations().getFirstRepresentation(PLAN_VIEW)->setFlags(CRepresentation::kLocked | 0x8);

    CObjPointer<CProduct> copy = original->clone();
    EXPECT_EQ(copy->getParent(), fixture.ground.get());
    EXPECT_FALSE(copy->getGUID() == original->getGUID());
    EXPECT_EQ(copy->getCustomName(), "table");
    EXPECT_EQ(copy->getOptionFlags(), original->getOptionFlags());
    EXPECT_EQ(copy->getImage2DOpacity(), 0.5f);
    EXPECT_EQ(copy->getLocation(), original->getLocation());
    EXPECT_EQ(copy->getScale(), original->getScale());
    const CRepresentation* plan = copy->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->getFlags(), CRepresentation::kLocked | 0x8u);

    CObjPointer<CProduct> other(new CProduct(nullptr, true));
    other->makeSameAs(original.get(), false);
    EXPECT_EQ(other->getCustomName(), "table");
    EXPECT_EQ(other->getLocation(), Ogre::Vector3::ZERO);
}

TEST(CProduct, trianglesAreCountedOverTheModelViewsOfTheHierarchy) {
    ProjectWithTwoStoreys fixture;
    CObjPointer<CGroup> group = CGroup::create(fixture.ground.get());
    fixture.ground->addProduct(group.get());
    auto a = fixture.add(group.get());
    auto b = fixture.add(group.get());
    a->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new TestItem(CXRect::ZERO, 12)), 0);
    CRepresentation* model = b->createRepresentation(MODEL_VIEW, 1.0f);
    model->insertItemAt(CObjPointer<CRepresentItem>(new TestItem(CXRect::ZERO, 5)), 0);
    model->insertItemAt(CObjPointer<CRepresentItem>(new TestItem(CXRect::ZERO, 1)), 9);
    b->createRepresentation(PLAN_VIEW, 0.01f)->insertItemAt(CObjPointer<CRepresentItem>(new TestItem(CXRect::ZERO, 100)), 0);
    EXPECT_EQ(group->getTrianglesCount(), 18u);
    EXPECT_EQ(a->getTrianglesCount(), 12u);
}

TEST(CProductRepresentation, aRepresentationIsMadeOnlyForTheKindAsked) {
    CProductRepresentation list;
    EXPECT_EQ(list.getFirstRepresentation(PLAN_VIEW), nullptr);
    CRepresentation* plan = list.createRepresentation(PLAN_VIEW, 0.02f);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(list.createRepresentation(PLAN_VIEW, 0.5f), plan);
    EXPECT_EQ(plan->getScale(), 0.02f);
    EXPECT_EQ(plan->getDrawingInfosCount(), 1u);
    // A kind no representation can have gives nothing, instead of a plan representation that the
    // next request would not find again.
    EXPECT_EQ(list.createRepresentation(SECTION_VIEW, 1.0f), nullptr);
    EXPECT_EQ(list.createRepresentation(SECTION_VIEW, 1.0f), nullptr);
    EXPECT_EQ(list.getRepresentations().size(), 1u);
}

} // namespace
} // namespace quillotest
