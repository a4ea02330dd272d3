#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoomObject.h"
#include "Core/View3D/CLightOwner.h"
#include "Tests/Model/Products/ProductDoubles.h"

#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using quillotest::ProjectWithTwoStoreys;
using quillotest::TestProduct;

// A product that stands in a room and carries lights.
class RoomLamp : public TestProduct, public CRoomObject, public CLightOwner {
public:
    explicit RoomLamp(CSpatialStructure* parent) : TestProduct(parent, ECI_Furniture) {}
    CRoomObject* asRoomObject() override { return this; }
    CLightOwner* asLightOwner() override { return this; }
};

TEST(CNotificationVisitors, justDuplicatedWallsAreSelectedButFurnitureIsNot) {
    ProjectWithTwoStoreys f;
    auto wall = f.add(f.ground.get(), ECI_Wall);
    auto selectedWall = f.add(f.ground.get(), ECI_Wall);
    auto chair = f.add(f.ground.get(), ECI_Furniture);
    for (CProduct* p : {wall.get(), selectedWall.get(), chair.get()})
        p->setOptionFlags(p->getOptionFlags() | CProduct::OF_JustDuplicated);
    CSelection* selection = f.project->getSelection();
    selection->selectProduct(selectedWall);
    CSelectJustDuplicatedVisitor visitor(selection);
    f.project->visitAll(&visitor, CVisitor::kAfterChildren, -1);
    EXPECT_TRUE(selection->isSelectedProduct(wall.get()));
    EXPECT_TRUE(selection->isSelectedProduct(selectedWall.get()));
    EXPECT_FALSE(selection->isSelectedProduct(chair.get()));
    EXPECT_EQ(selection->selectionCount(), 2);
}

TEST(CNotificationVisitors, aMovedGroupMarksEverythingInsideItAndTheyForgetTheirRooms) {
    ProjectWithTwoStoreys f;
    CObjPointer<CGroup> outer = CGroup::create(f.ground.get());
    f.ground->addProduct(outer.get());
    CObjPointer<CGroup> inner = CGroup::create(outer.get());
    outer->addProduct(inner.get());
    CObjPointer<RoomLamp> lamp(new RoomLamp(inner.get()));
    inner->addProduct(lamp.get());
    lamp->addRoomHint(1);
    auto beside = f.add(f.ground.get());
    CLoopIterationEndVisitor clear;
    f.project->visitAll(&clear, CVisitor::kAfterChildren, -1);

    outer->setStateFlags(CProduct::SF_PlacementChanged);
    CDownHierarchyInfoPropagatorVisitor propagate;
    f.project->visitAll(&propagate, CVisitor::kBeforeChildren, -1);
    for (const CProduct* p : {static_cast<CProduct*>(inner.get()), static_cast<CProduct*>(lamp.get())}) {
        EXPECT_TRUE(p->hasStateFlags(CProduct::SF_PlacementChanged));
        EXPECT_TRUE(p->hasStateFlags(CProduct::SF_ViewBoundsInvalid));
    }
    EXPECT_TRUE(lamp->getRoomHints().empty());
    EXPECT_FALSE(beside->hasStateFlags(CProduct::SF_PlacementChanged));

    f.project->visitAll(&clear, CVisitor::kAfterChildren, -1);
    EXPECT_EQ(lamp->getStateFlags() & 0x7FFF0000u, 0u);
}

TEST(CNotificationVisitors, hidingAProductHidesItsLightsAndShowingItBringsThemBack) {
    ProjectWithTwoStoreys f;
    CObjPointer<RoomLamp> lamp(new RoomLamp(f.ground.get()));
    f.ground->addProduct(lamp.get());
    CLoopIterationEndVisitor clear;
    f.project->visitAll(&clear, CVisitor::kAfterChildren, -1);
    lamp->clearStateFlags(CProduct::SF_3DRepresentationInvalid);

    lamp->setVisible(false);
    EXPECT_FALSE(lamp->areLightsVisible());
    EXPECT_TRUE(lamp->hasStateFlags(CProduct::SF_3DRepresentationInvalid | CProduct::SF_PlanDrawingChanged));
    lamp->setVisible(true);
    EXPECT_TRUE(lamp->areLightsVisible());
}

TEST(CNotificationVisitors, dimensionsShowTheirLengthsAnewInANewUnitSystem) {
    ProjectWithTwoStoreys f;
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(f.ground.get(), CXPoint(0, 0), 0.01f, ELEVATION_VIEW);
    ASSERT_TRUE(dimension);
    f.ground->addProduct(dimension.get());
    CLoopIterationEndVisitor clear;
    f.project->visitAll(&clear, CVisitor::kAfterChildren, -1);
    dimension->clearStateFlags(CProduct::SF_2DBoundInvalid);

    f.project->setDefaultMetricIndex(CENTIMETERS, false);
    EXPECT_TRUE(dimension->hasStateFlags(CProduct::SF_2DBoundInvalid));
}

TEST(CNotificationVisitors, labelFontsFollowTheSquareRootOfTheScaleChangeDownToSixPoints) {
    struct Case {
        float size, oldScale, newScale, wanted;
    };
    for (const Case c : {Case{12, 0.01f, 0.02f, 17}, Case{7, 0.02f, 0.01f, 6}, Case{12, 0.01f, 0.01f, 12}}) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(CTargetScaleDependedChangerVisitor::scaledFontSize(c.size, c.oldScale, c.newScale), c.wanted);
    }
    ProjectWithTwoStoreys f;
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(f.ground.get(), CXPoint(0, 0), 0.01f, PLAN_VIEW);
    ASSERT_TRUE(dimension && dimension->getText());
    f.ground->addProduct(dimension.get());
    dimension->getText()->editAttributedString().setFontSize(12.0f);
    CTargetScaleDependedChangerVisitor visitor(f.project.get(), 0.01f, 0.02f);
    f.project->visitAll(&visitor, CVisitor::kAfterChildren, -1);
    EXPECT_EQ(dimension->getText()->getAttributedString().getFontSize(0), 17.0f);
    // A scale that is not a positive number leaves the label alone.
    CTargetScaleDependedChangerVisitor broken(f.project.get(), 0.0f, 0.02f);
    f.project->visitAll(&broken, CVisitor::kAfterChildren, -1);
    EXPECT_EQ(dimension->getText()->getAttributedString().getFontSize(0), 17.0f);
}

// A label resized with the scale is one undoable step that gives the label back its size.
TEST(CNotificationVisitors, aLabelResizedWithTheScaleIsUndoneToItsSize) {
    quillotest::WallStorey f;
    f.project.setScaleDependentFontSizes(true);
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(f.storey, CXPoint(0, 0), 0.01f, PLAN_VIEW);
    ASSERT_TRUE(dimension && dimension->getText());
    f.storey->addProduct(dimension.get());
    dimension->getText()->editAttributedString().setFontSize(12.0f);
    CTargetScaleDependedChangerVisitor visitor(&f.project, 0.01f, 0.02f);
    f.project.visitAll(&visitor, CVisitor::kAfterChildren, -1);
    ASSERT_EQ(dimension->getText()->getAttributedString().getFontSize(0), 17.0f);
    ASSERT_EQ(f.undo.count(), 1u);
    f.undo.undoAll();
    EXPECT_EQ(dimension->getText()->getAttributedString().getFontSize(0), 12.0f);
}

} // namespace
