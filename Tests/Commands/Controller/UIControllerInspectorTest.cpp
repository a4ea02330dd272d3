/*
 * Drives inspector edits through a controller, addressed by a group and a property key, and reads
 * the result back from the model and from the undo stack. A typical test builds a project, selects
 * products, sends a value, calls endPass to close the undo step and then undoes it. The update
 * counter and the stack are shared by the edits of one project, so the order of calls decides what
 * the checks see. Edits of drawing attributes also need an active 2D view, which InspectedProject
 * supplies. The last test lets a project go while its stack still holds records.
 */
#include "Core/Commands/Controller/UIController.h"

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXDateTime.h"
#include "Core/Foundation/System/CXSupportedTimeZone.h"
#include "Core/Foundation/Text/CXFontDescriptor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/View2DDoubles.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <numbers>

namespace quillotest {
namespace {

// Groups and class ids share one number space here: a class id is cast to a group, while
// project-wide groups have their own EMI_ names.
constexpr auto kFurniture = EMultiIdentification(ECI_Furniture);
// Microseconds in a day: 24 * 3600 * 1,000,000.
constexpr int64_t kDay = 86'400'000'000;

class PlanView : public CView2DBaseResourcer {
public:
    using CView2DBaseResourcer::CView2DBaseResourcer;
};

// A project with a plan view the inspector's 2D edits address.
struct InspectedProject : CommandsTestProject {
    // The view is given raw pointers to the project and the context, so both have to exist before
    // it and outlast it.
    InspectedProject() : context(new CViewContext(PLAN_VIEW, 0.01f)), view(project.get(), context.get()) {
        controller->m_view = &view;
    }
    // The smart pointer returned by addFurniture is gone at the end of the statement, so the raw
    // pointer is good for as long as the project holds the product.
    CProduct* drawnFurniture() {
        CProduct* f = addFurniture().get();
        f->addEmptyRepresentation(PLAN_VIEW)->addDrawingInfo();
        return f;
    }
    // Needs a product with a plan representation holding at least one drawing info, as
    // drawnFurniture makes it. The lookups are dereferenced unchecked.
    CDrawingInfo& drawing(CProduct* product) {
        return *product->getRepresentations().getFirstRepresentation(PLAN_VIEW)->getDrawingInfo(0);
    }
    // The members of this struct are destroyed before the base with its controller, which would
    // otherwise be left pointing at a dead view during its own teardown.
    ~InspectedProject() { controller->m_view = nullptr; }

    // Declared before the view so that it is built first and destroyed last; swapping the two
    // would hand the view's constructor an unset pointer.
    CObjPointer<CViewContext> context;
    PlanView view;
};

// The key alone does not settle a range. Key 85 ends at 1000 for ECI_Image but at 100 for
// ECI_Furniture, and key 88 may go negative for ECI_RoomSlab but not for ECI_Wall.
TEST(UIControllerInspector, rangesByKeyAndGroup) {
    CommandsTestProject p;
    struct Case {
        unsigned group;
        EPropertyKey key;
        double minimum, maximum;
        bool continuous;
    };
    // The limits are compared exactly, and 0.0095f widened to double is not the double 0.0095, so
    // the expected value takes the same path through float.
    const double minSize = double(0.0095f);
    const Case cases[] = {
        {0, 93, -double(FLT_MAX), double(FLT_MAX), true},
        {0, 94, -90, 90, true},
        {0, 191, 1, 1638, true},
        {ECI_Image, 85, minSize, 1000, true},
        {ECI_Furniture, 85, minSize, 100, true},
        {ECI_RoomSlab, 88, -100, 100, true},
        {ECI_Sprite, 88, minSize, 1000, true},
        {ECI_Wall, 88, minSize, 100, true},
        {0, 91, -100, 100, true},
        {0, 112, 3, 177, true},
        {0, 172, 30, 90, true},
        {0, 195, -180, 180, false},
        {0, 203, 0, 1, false},
        // The index bits do not choose the range.
        {0, makePropertyKey(132, 3), 0.01, 1, true},
        {0, 5, 0, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto range = p.controller->getRangeControlDescriptionForPropertyKey(EMultiIdentification(c.group), c.key);
        EXPECT_EQ(range.minimum, c.minimum);
        EXPECT_EQ(range.maximum, c.maximum);
        EXPECT_EQ(range.continuous, c.continuous);
        // The size of the step is left open; it must merely be positive, since a zero step could
        // not move a control.
        EXPECT_GT(range.step, 0.0);
    }
}

// Out-of-range input is accepted and brought to the nearest limit, not refused, which is why the
// call must return true even for 250 or NaN.
TEST(UIControllerInspector, numbersAreClampedAndConvertedToModelUnits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        const char* name;
        unsigned group;
        EPropertyKey key;
        float value;
        // Takes both the project and the product, so one table can hold product properties and
        // project properties alike.
        std::function<float(CommandsTestProject&, CProduct*)> read;
        float expected;
    };
    const auto elevation = [](CommandsTestProject&, CProduct* f) { return f->getElevation(); };
    // Worked values: 50 percent becomes 0.5, latitude 45 / 90 gives 0.5, longitude -90 / 180 gives
    // -0.5, and north at 90 degrees is stored with its sign turned, as -pi / 2. NaN ends at the
    // lower limit, -100, so it never reaches the model.
    const Case cases[] = {
        {"elevation above the range", ECI_Furniture, 91, 250, elevation, 100},
        {"elevation below the range", ECI_Furniture, 91, -150, elevation, -100},
        {"elevation NaN", ECI_Furniture, 91, nan, elevation, -100},
        {"smallest size", ECI_Furniture, 86, -5, [](auto&, auto* f) { return f->getHeight(); }, 0.0095f},
        {"opacity in percent", ECI_Furniture, 96, 50, [](auto&, auto* f) { return f->getImage2DOpacity(); }, 0.5f},
        {"cloudiness in percent", EMI_Project, 9, 70, [](auto& p, auto*) { return p.project->getCloudiness(); }, 0.7f},
        {"north in degrees", EMI_Project, 11, 90, [](auto& p, auto*) { return p.project->getWorldOrientationAngle(); },
         -pi / 2},
        {"latitude in degrees", EMI_Project, 13, 45, [](auto& p, auto*) { return p.project->getLatitudeKoef(); }, 0.5f},
        {"longitude in degrees", EMI_Project, 15, -90, [](auto& p, auto*) { return p.project->getLongitudeKoef(); },
         -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each row keeps the update counter at its start, so the count of 1
        // below belongs to this edit alone.
        CommandsTestProject p;
        CProduct* f = p.addFurniture().get();
        p.select({f});
        ASSERT_TRUE(p.controller->setValueForPropertyKey(EMultiIdentification(c.group), c.key, c.value));
        EXPECT_NEAR(c.read(p, f), c.expected, 1e-5f);
        EXPECT_EQ(p.controller->m_updates, 1);
        // Closes the step that the edit opened, before the stack is asked about it.
        p.endPass();
        EXPECT_TRUE(p.stack().canUndo());
    }
}

// Covers three grounds for refusal: a group with no selected product, a key that does not take the
// given type, and a read-only document. In each case the call returns false and leaves neither a
// refresh nor an undo step.
TEST(UIControllerInspector, refusedEditsDoNotRefresh) {
    CommandsTestProject p;
    CProduct* f = p.addFurniture().get();
    p.select({f});
    // Nothing of the group is selected.
    EXPECT_FALSE(p.controller->setValueForPropertyKey(EMultiIdentification(ECI_Measurement), 186, 1.0f));
    // Only group 1008 key 70 is a text face.
    EXPECT_FALSE(p.controller->setValueForPropertyKey(kFurniture, 70, CXFontDescriptor()));
    p.controller->m_readOnly = true;
    // The five calls in read-only mode use a float, an integer, a string, a colour and a date, so
    // each value type is shown to honour the flag.
    EXPECT_FALSE(p.controller->setValueForPropertyKey(kFurniture, 85, 2.0f));
    EXPECT_FALSE(p.controller->setValueForPropertyKey(kFurniture, 53, 0));
    EXPECT_FALSE(p.controller->setValueForPropertyKey(kFurniture, 49, std::string("x")));
    EXPECT_FALSE(p.controller->setValueForPropertyKey(kFurniture, 62, CXColor(1, 0, 0, 1)));
    EXPECT_FALSE(p.controller->setValueForPropertyKey(EMI_Project, 8, CXDateTime(0)));
    // The counter was never reset, so zero here speaks for the seven refused calls together.
    EXPECT_EQ(p.controller->m_updates, 0);
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
}

// An accepted index stores the zone's IANA name in the project, not the index itself.
TEST(UIControllerInspector, timeZonesByIndexAndUnknownIndexesRefused) {
    CommandsTestProject p;
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_Project, 16, 3));
    EXPECT_EQ(p.project->getTimeZoneName(), CXSupportedTimeZone::fromIndex(3)->ianaName);
    p.endPass();
    // One index just below the first and one, 1,048,576, far past the end of the table.
    for (int index : {-1, 1 << 20}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(p.controller->setValueForPropertyKey(EMI_Project, 16, index));
        EXPECT_EQ(p.project->getTimeZoneName(), CXSupportedTimeZone::fromIndex(3)->ianaName);
    }
    // The refused indexes must not have added a step: a single undo goes from zone 3 back to the
    // empty name, and then the stack has nothing left.
    p.endPass();
    p.stack().undo();
    EXPECT_TRUE(p.project->getTimeZoneName().empty());
    EXPECT_FALSE(p.stack().canUndo());
}

TEST(UIControllerInspector, timeOfDayKeepsTheDateAndTheDateKeepsTheTimeOfDay) {
    CommandsTestProject p;
    const int64_t hour = 3'600'000'000;
    // Day 20,000 since 1970 at 09:00, in microseconds. The undo at the end has to come back to
    // exactly this value.
    const int64_t start = 20'000 * kDay + 9 * hour;
    p.project->setDaytimeMode(CProject::EDM_Custom);
    p.project->setCustomDateTime(CXDateTime(start));
    // 15:00 of another day: only the time of day is taken.
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_Project, 8, CXDateTime(3 * kDay + 15 * hour)));
    EXPECT_EQ(p.project->getCustomDateTime().microseconds(), 20'000 * kDay + 15 * hour);
    // A date at 02:00: only the date is taken.
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_Project, 7, CXDateTime(21'000 * kDay + 2 * hour)));
    // The 15:00 comes from the edit before; the 02:00 sent along with the date is dropped.
    EXPECT_EQ(p.project->getCustomDateTime().microseconds(), 21'000 * kDay + 15 * hour);
    // Minus one day is midnight.
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_Project, 8, CXDateTime(-kDay)));
    EXPECT_EQ(p.project->getCustomDateTime().microseconds(), 21'000 * kDay);
    // Before 1970 the time of day still counts forward from midnight.
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_Project, 8, CXDateTime(-kDay + 6 * hour)));
    // The value sent is -18 hours. The % operator of C++ would leave it negative, so the remainder
    // has to be brought into the range from 0 up to a day, which gives 6 hours.
    EXPECT_EQ(p.project->getCustomDateTime().microseconds(), 21'000 * kDay + 6 * hour);
    // The four edits were made in one pass, so they form one step and a single undo takes them
    // back together.
    p.endPass();
    p.stack().undo();
    EXPECT_EQ(p.project->getCustomDateTime().microseconds(), start);
}

TEST(UIControllerInspector, aTimeOfDaySwitchesTheDaytimeModeToTheProjectsOwnTime) {
    CommandsTestProject p;
    p.project->setDaytimeMode(CProject::EDM_Morning);
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_Project, 8, CXDateTime(10 * 3'600'000'000LL)));
    EXPECT_EQ(p.project->getDaytimeMode(), CProject::EDM_Custom);
    p.endPass();
    // The change of mode belongs to the same step as the time, so one undo restores both the
    // preset and what the edit replaced.
    p.stack().undo();
    EXPECT_EQ(p.project->getDaytimeMode(), CProject::EDM_Morning);
}

TEST(UIControllerInspector, mouldingSlotAndDefaultMouldingEdits) {
    CommandsTestProject p;
    CDefaultMoulding rightBase;
    // Puts the default moulding in the slot that EMS_RightBase looks up, so the edits below find
    // one to change.
    rightBase.m_base = 1;
    p.project->setDefMoulding(rightBase);
    // Key 135 picks the slot that later moulding edits address. It is clamped to 0 to 3: 7 becomes
    // 3 and -2 becomes 0.
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_ReferencedMouldings, 135, 7));
    EXPECT_EQ(p.controller->getInspectorMouldingSlot(), 3);
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_ReferencedMouldings, 135, -2));
    EXPECT_EQ(p.controller->getInspectorMouldingSlot(), 0);
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_ReferencedMouldings, 135, 3));
    // With no moulding selected the edit changes the default of the slot, and counts as an edit.
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_ReferencedMouldings, 137, 0.2f));
    EXPECT_FLOAT_EQ(p.project->getDefMoulding(EMS_RightBase)->m_size.width, 0.2f);
    // Separates the width edit from the type edit, so that each gets its own undo.
    p.endPass();
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_ReferencedMouldings, 136, 5));
    EXPECT_EQ(p.project->getDefMoulding(EMS_RightBase)->m_type, 5);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Apply Default Moulding");
    p.stack().undo();
    EXPECT_EQ(p.project->getDefMoulding(EMS_RightBase)->m_type, 0);
    p.stack().undo();
    // The second undo reaches the width, which goes from 0.2 back to the -1 it had before the
    // edit.
    EXPECT_FLOAT_EQ(p.project->getDefMoulding(EMS_RightBase)->m_size.width, -1.0f);
}

TEST(UIControllerInspector, drawingAttributesOfTheSelectionInTheActive2DView) {
    InspectedProject p;
    CProduct* a = p.drawnFurniture();
    CProduct* b = p.drawnFurniture();
    // Gets no drawing info from this test. Its place in the selection must not make the edit fail
    // for the other two.
    CProduct* bare = p.addFurniture().get();
    p.select({a, b, bare});
    const CXColor clear(0.5f, 0.5f, 0.5f, 0.0f);
    // A colour with no alpha turns the stroke off and still sets its colour.
    ASSERT_TRUE(p.commands->setDrawing2DParams(60, &clear, sizeof(clear)));
    p.endPass();
    // Leaves out the bare product, for which drawing() has no entry to return.
    for (CProduct* product : {a, b}) {
        EXPECT_FALSE(p.drawing(product).m_flags & CDrawingInfo::kStroke);
        EXPECT_EQ(p.drawing(product).m_strokeColor, clear);
    }
    // The project's default wall drawing is left alone without walls in the selection.
    EXPECT_TRUE(p.project->getDefWallDrawingInfo().m_flags & CDrawingInfo::kStroke);
    // Nothing left to change: no step.
    EXPECT_FALSE(p.commands->setDrawing2DParams(60, &clear, sizeof(clear)));
    p.endPass();
    ASSERT_TRUE(p.stack().canUndo());
    // One undo empties the stack, which shows that the repeated edit above left no step even
    // though a pass was closed after it.
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo());
    for (CProduct* product : {a, b})
        EXPECT_TRUE(p.drawing(product).m_flags & CDrawingInfo::kStroke);
    p.stack().redo();
    EXPECT_FALSE(p.drawing(a).m_flags & CDrawingInfo::kStroke);
    // Through the inspector group, as an integer flag.
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_ShapeOwner, 61, 1));
    EXPECT_TRUE(p.drawing(b).m_flags & CDrawingInfo::kFill);
    // A null pointer is refused whatever size comes with it.
    EXPECT_FALSE(p.commands->setDrawing2DParams(60, nullptr, 16));
    // Without an active 2D view there is no drawing to address, so even valid data is refused.
    p.controller->m_view = nullptr;
    EXPECT_FALSE(p.commands->setDrawing2DParams(61, &clear, sizeof(clear)));
}

TEST(UIControllerInspector, hatchPatternsByIndexAndUnknownIndexesRefused) {
    InspectedProject p;
    // Installs two patterns, so the valid indexes are 0 and 1 and the loop below tries the first
    // value on either side of them.
    ScopedHatchPatterns patterns({horizontalLines("DASH", 0.1f), horizontalLines("LINES", 0.2f)});
    CProduct* f = p.drawnFurniture();
    p.select({f});
    ASSERT_TRUE(p.controller->setValueForPropertyKey(EMI_ShapeOwner, 67, 1));
    EXPECT_EQ(p.drawing(f).m_hatchPattern, "LINES");
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(p.controller->setValueForPropertyKey(EMI_ShapeOwner, 67, index));
        EXPECT_EQ(p.drawing(f).m_hatchPattern, "LINES");
    }
    p.endPass();
    p.stack().undo();
    // Says merely that the name is no longer the edited one, so the test does not depend on the
    // default pattern.
    EXPECT_NE(p.drawing(f).m_hatchPattern, "LINES");
    EXPECT_FALSE(p.stack().canUndo());
}

TEST(UIControllerInspector, inspectorPageFollowsTheFirstSelectedProduct) {
    CommandsTestProject p;
    // With nothing selected the wall page is the answer.
    EXPECT_EQ(p.controller->getInspectorSubViewIdentifier(), "InspectorWall");
    CObjPointer<CMeasurement> d = CMeasurement::createEmptyMeasurement(p.ground, CXPoint(0, 0), 0.01f, PLAN_VIEW);
    p.ground->insertProduct(d.get(), nullptr);
    CProduct* f = p.addFurniture().get();
    // The order matters: the measurement comes first and decides the page, although furniture is
    // selected too.
    p.select({d.get(), f});
    EXPECT_EQ(p.controller->getInspectorSubViewIdentifier(), "InspectorDimension");
    p.project->getSelection()->deselectAll();
    p.select({f});
    EXPECT_EQ(p.controller->getInspectorSubViewIdentifier(), "InspectorFurniture");
}

// The values a replay compares: a few of each kind, on the project and on two products.
std::vector<float> snapshot(CommandsTestProject& p, CProduct* a, CProduct* b) {
    // Flags are stored as 0 or 1, and the time zone by the length of its name, which is enough to
    // tell a set zone from the empty name at the start.
    std::vector<float> values = {a->getWidth(),
                                 a->getDepth(),
                                 a->getElevation(),
                                 a->getImage2DOpacity(),
                                 b->getWidth(),
                                 b->getLocation().x,
                                 float(b->isVisible()),
                                 float(b->isLocked()),
                                 p.project->getCloudiness(),
                                 p.project->getLatitudeKoef(),
                                 p.project->getContourFlatness(),
                                 float(p.project->getTimeZoneName().size())};
    // Appending the letters makes the vector longer with the name, so a changed name shows up in
    // the size as well.
    for (char c : a->getCustomName())
        values.push_back(float(c));
    return values;
}

// The snapshots are compared exactly, so undo and redo have to bring back the very same floats and
// not values recomputed with rounding.
TEST(UIControllerInspector, replayedEditsUndoToTheStartAndRedoToTheEnd) {
    CommandsTestProject p;
    CProduct* a = p.addFurniture().get();
    CProduct* b = p.addFurniture().get();
    const std::vector<float> start = snapshot(p, a, b);
    // The order of the edits is part of the test: the first selects both products and the third
    // drops b, so the later inspector edits of furniture reach a alone. The edits of b after that
    // go through the commands, which name their product.
    const std::function<bool()> edits[] = {
        [&] {
            p.select({a, b});
            return p.controller->setValueForPropertyKey(kFurniture, 85, 1.25f);
        },
        [&] { return p.controller->setValueForPropertyKey(kFurniture, 96, 40.0f); },
        [&] {
            p.project->getSelection()->deselectProduct(b);
            return p.controller->setValueForPropertyKey(kFurniture, 87, 0.6f);
        },
        [&] { return p.controller->setValueForPropertyKey(kFurniture, 91, 0.3f); },
        [&] { return p.controller->setValueForPropertyKey(kFurniture, 49, std::string("Desk")); },
        [&] { return p.commands->moveProduct(b, Ogre::Vector3(4, 0, 0)); },
        [&] { return p.commands->setValueForKey(b, nullptr, 53, 0); },
        [&] { return p.commands->setValueForKey(b, nullptr, 54, 1); },
        [&] { return p.controller->setValueForPropertyKey(EMI_Project, 9, 80.0f); },
        [&] { return p.controller->setValueForPropertyKey(EMI_Project, 13, 30.0f); },
        [&] { return p.controller->setValueForPropertyKey(EMI_Project, 16, 5); },
        [&] { return p.commands->setValueForKey(nullptr, 47, 0.9f); },
    };
    int steps = 0;
    for (const auto& edit : edits) {
        // Every edit must take effect and is closed as a pass of its own, so the number of edits
        // equals the number of undo steps expected below.
        ASSERT_TRUE(edit());
        p.endPass();
        ++steps;
    }
    const std::vector<float> end = snapshot(p, a, b);
    // Without this check, edits that changed nothing would let both comparisons pass.
    ASSERT_NE(end, start);
    for (int i = 0; i < steps; ++i) {
        ASSERT_TRUE(p.stack().canUndo());
        p.stack().undo();
    }
    // No step may be left after as many undos as edits, so no edit was recorded as two.
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(snapshot(p, a, b), start);
    for (int i = 0; i < steps; ++i) {
        ASSERT_TRUE(p.stack().canRedo());
        p.stack().redo();
    }
    EXPECT_EQ(snapshot(p, a, b), end);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

TEST(CCommandsUndoRecords, aProjectClosesWithRecordsOfItsProductsOnItsStack) {
    CXSimpleRunLoop loop;
    // Handed to the project and never deleted by the test, which also does not touch it once the
    // scope below has ended.
    auto* controller = new StackController(loop);
    {
        CProject project(controller, CProject::SKY_None);
        // Declared after the project, so the local pointers let go first, and the project closes
        // with its products held by the storey and the records.
        CObjPointer<CFurniture> chair(new CFurniture(project.getCurrentBuildingStorey(), true));
        project.getCurrentBuildingStorey()->addProduct(chair.get());
        // The size of 6 counts the five letters and the terminating zero.
        ASSERT_TRUE(project.getCommands(true)->setDataForKey(chair.get(), 49, "Chair", 6));
        CObjPointer<CFurniture> removed(new CFurniture(project.getCurrentBuildingStorey(), true));
        project.getCurrentBuildingStorey()->addProduct(removed.get());
        ASSERT_TRUE(project.getCommands(true)->setValueForKey(project.getCurrentBuildingStorey(), removed.get(), 210, 0));
        // Closes the open group, so that the records are a finished step on the stack when the
        // project goes.
        controller->m_stack.closeImplicitGroup();
        ASSERT_TRUE(controller->m_stack.canUndo());
    }
    // Getting here is the actual check: the project was destroyed at the end of the scope above
    // with its records still in place.
    SUCCEED();
}

} // namespace
} // namespace quillotest
