// The inspector's Lights tab in a document window: the time and date pickers against the
// project's wall-clock count, the outline of lights by storey, the switches and the lamp table.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CLight.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/Views/I3DController.h"
#include "UI/Qt/Inspector/IClockController.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Inspector/IInspectorScrollView.h"
#include "UI/Qt/Inspector/ILampsTableModel.h"
#include "UI/Qt/Inspector/ILightsOutlineModel.h"
#include "UI/Qt/Inspector/ITreeItemWithLightInfo.h"
#include "UI/Qt/App/MyDocument.h"

#include <QDateEdit>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::I3DController;

// Both constants count microseconds, the unit of CXDateTime::microseconds() and of
// I3DController::kDay, so they can be added to either without conversion.
constexpr int64_t kHour = 3'600'000'000LL;
constexpr int64_t kMinute = 60'000'000LL;

// Each test gets its own window with the Lights tab already showing. Tests change the project
// directly or through the pane, then call refresh() where the pane has to catch up with the
// project.
class LightsTabTest : public PlanWindowTest {
protected:
    // The tab is switched before pane(4) is cast, and the events run last so that the shown pane
    // settles. A fatal check here leaves SetUp at once; the test body is then skipped, but
    // TearDown still runs.
    void SetUp() override {
        PlanWindowTest::SetUp();
        m_window = openWindow();
        m_window->setInspectorVisible(true);
        m_project = m_window->getProject();
        m_inspector = m_window->getEmbeddedInspector();
        ASSERT_NE(m_inspector, nullptr);
        m_inspector->switchToLightTab();
        m_pane = dynamic_cast<I3DController*>(m_inspector->pane(4));
        ASSERT_NE(m_pane, nullptr);
        QApplication::processEvents();
    }
    // The undo steps are dropped while the window and its document still exist, so this must come
    // before the base teardown. m_window is null until SetUp has opened the window.
    void TearDown() override {
        if (m_window)
            m_window->getDocument()->undoStack()->removeAllActions();
        PlanWindowTest::TearDown();
    }

    CUndoStack& stack() const { return *m_window->getDocument()->undoStack(); }
    // The order matters: the project's own update runs first, then the pane rereads its controls
    // from the result, then pending events are delivered. A test that changes the project and
    // skips this still sees the pane's old rows.
    void refresh() {
        m_project->getUIController()->updateUserInterface(true, true);
        m_pane->refreshControls();
        QApplication::processEvents();
    }
    // A lamp of `lights` point lights, the second and later ones off when `firstOnly`.
    CObjPointer<CFurniture> addLamp(CBuildingStorey* storey, const char* name, int lights, bool firstOnly = false) {
        // The lights are attached before the lamp enters the storey, and the later ones are
        // switched off only after that, through the light owner. With lights = 2 and firstOnly,
        // light 0 stays on and light 1 goes off.
        CObjPointer<CFurniture> lamp =
            CFurniture::create(storey, "lightsTabLamp.mesh", "shared_circle.svg", 0.01f, true);
        lamp->setCustomName(name);
        for (int i = 0; i < lights; ++i) {
            CObjPointer<CLight> light(new CLight);
            light->setType(CLight::ELT_Point);
            // The lights are spaced out along z: light 0 sits at 0.2 and light 1 at 0.4.
            light->setPosition(Ogre::Vector3(0, 0, 0.2f * float(i + 1)));
            lamp->addLight(light.get());
        }
        storey->insertProduct(lamp.get(), nullptr);
        if (firstOnly)
            for (int i = 1; i < lights; ++i)
                lamp->asLightOwner()->setLightVisibility(size_t(i), false, true);
        return lamp;
    }
    // Replaces the whole selection instead of adding to it; the refresh then lets the outline and
    // the lamp table follow.
    void select(const std::vector<CProduct*>& products) {
        std::vector<CObjPointer<CProduct>> list(products.begin(), products.end());
        m_project->getSelection()->setSelectedProducts(list);
        refresh();
    }
    // Lists direct children only, in row order, so for the root it gives the sun and the storeys
    // but no lamps. Every child has to be an ITreeItemWithTitle.
    std::vector<std::string> titlesOf(const quillo::ITreeItem* item) const {
        std::vector<std::string> titles;
        for (size_t i = 0; i < item->numberOfChildren(); ++i)
            titles.push_back(dynamic_cast<const quillo::ITreeItemWithTitle*>(item->childAtIndex(i))->getTitle());
        return titles;
    }
    // Both calls are needed: in a preset mode the hour of the custom date is not the one in
    // effect, so a moment set alone would not show in the time picker.
    void setCustom(int64_t t) {
        m_project->setDaytimeMode(CProject::EDM_Custom);
        m_project->setCustomDateTime(CXDateTime(t));
        refresh();
    }
    // Builds the expected count from wall-clock parts with zero seconds, so that tests compare
    // exact microseconds.
    static int64_t at(int year, int month, int day, int hour, int minute) {
        return CXDateTime::fromGregorianDate(year, month, day, hour, minute, 0.0f).microseconds();
    }

    quillo::IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    quillo::IInspectorController* m_inspector = nullptr;
    I3DController* m_pane = nullptr;
};

// Negative counts have to round down, not towards zero: -1 divided by a day truncates to day 0,
// which would be 1970-01-01. In the same way -kMinute is 23:59 of the day before. 1969-07-20 lies
// 165 days before 1970-01-01: 12 to reach August 1 and 153 for August to December.
TEST(LightsTabDates, daysAreFlooredTowardsTheirOwnStartAndYearsOutsideOneTo9999AreRefused) {
    EXPECT_EQ(I3DController::dayStartOf(-1), -I3DController::kDay) << "a moment before 1970 is on 1969-12-31";
    EXPECT_EQ(I3DController::dateOf(-1), QDate(1969, 12, 31));
    EXPECT_EQ(I3DController::timeOf(-kMinute), QTime(23, 59));
    EXPECT_EQ(I3DController::dateOf(I3DController::kDay * 3 + kHour), QDate(1970, 1, 4));
    EXPECT_EQ(I3DController::microsecondsOfDate(QDate(1969, 7, 20)), -165 * I3DController::kDay);
    // A null date and the years on either side of the range give no value, while the last day of
    // 9999 still does. QDate has no year 0, so QDate(0, 12, 31) is itself an invalid date.
    EXPECT_FALSE(I3DController::microsecondsOfDate(QDate()));
    EXPECT_FALSE(I3DController::microsecondsOfDate(QDate(10000, 1, 1)));
    EXPECT_FALSE(I3DController::microsecondsOfDate(QDate(0, 12, 31)));
    EXPECT_TRUE(I3DController::microsecondsOfDate(QDate(9999, 12, 31)));
}

TEST_F(LightsTabTest, aTimeKeepsTheDateADateKeepsTheTimeAndBothSwitchToUserDefined) {
    m_project->setDaytimeMode(CProject::EDM_Day);
    // The stored hour, 10:00, differs from the day preset's 13:00 on purpose, so the next checks
    // show which of the two the pane displays. The clock takes the time as a fraction of a day,
    // here 13/24.
    m_project->setCustomDateTime(CXDateTime(at(2026, 6, 15, 10, 0)));
    refresh();
    EXPECT_EQ(m_pane->timePicker()->time(), QTime(13, 0)) << "the day's preset hour";
    EXPECT_NEAR(m_pane->userClock()->getDaytime(), 13.0 / 24.0, 1e-9);
    m_pane->timePicker()->setTime(QTime(18, 30));
    EXPECT_EQ(m_project->getDaytimeMode(), CProject::EDM_Custom);
    EXPECT_EQ(m_project->getEffectiveDateTime().microseconds(), at(2026, 6, 15, 18, 30));
    refresh();
    EXPECT_TRUE(m_pane->clockCloudnessCollapseButton()->isChecked()) << "user-defined opens the clock box";
    m_pane->datePicker()->setDate(QDate(2026, 12, 24));
    EXPECT_EQ(m_project->getEffectiveDateTime().microseconds(), at(2026, 12, 24, 18, 30));

    // The stored custom time is 18:30 by now, but the result below is 18:50: a date picked in a
    // preset mode keeps the time that preset shows, not the one stored earlier.
    m_project->setDaytimeMode(CProject::EDM_Evening);
    refresh();
    m_pane->datePicker()->setDate(QDate(1969, 7, 20));
    EXPECT_EQ(m_project->getDaytimeMode(), CProject::EDM_Custom);
    EXPECT_EQ(m_project->getEffectiveDateTime().microseconds(), at(1969, 7, 20, 18, 50))
        << "a date before 1970 keeps its own day";
}

// The count must never pass through local time. Read as UTC and converted, 23:30 on March 10 would
// become March 11 in Tokyo, and 00:30 would become March 9 in New York.
TEST_F(LightsTabTest, timesNearMidnightShowAndStoreOneDateInEveryZone) {
    const char* saved = std::getenv("TZ");
    // The value is copied because setenv may invalidate the pointer getenv returned; afterwards
    // that pointer only tells whether TZ was set at all.
    const std::string before = saved ? saved : "";
    for (const char* zone : {"UTC", "America/New_York", "Asia/Tokyo"}) {
        setenv("TZ", zone, 1);
        // The C library takes up the changed variable only when tzset is called.
        tzset();
        // For hour 23 the steps are: 23:30 on March 10 is shown, typing 00:30 stays on March 10,
        // and picking March 11 keeps 00:30. Hour 0 runs the same path from the other end of the
        // day.
        for (const int hour : {0, 23}) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(hour));
            const int64_t t = at(2026, 3, 10, hour, 30);
            setCustom(t);
            EXPECT_EQ(m_pane->datePicker()->date(), QDate(2026, 3, 10));
            EXPECT_EQ(m_pane->timePicker()->time(), QTime(hour, 30));
            // Typing the other end of the day stays on the same date.
            m_pane->timePicker()->setTime(QTime(23 - hour, 30));
            EXPECT_EQ(m_project->getEffectiveDateTime().microseconds(), at(2026, 3, 10, 23 - hour, 30));
            m_pane->datePicker()->setDate(QDate(2026, 3, 11));
            EXPECT_EQ(m_project->getEffectiveDateTime().microseconds(), at(2026, 3, 11, 23 - hour, 30));
        }
    }
    // The environment belongs to the whole process, so later tests would inherit the last zone.
    // The loop uses only EXPECT checks, which do not return, so this restore is reached even after
    // a failed one. A TZ that was not set is removed, which brings back the system's default zone.
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(LightsTabTest, theOutlineListsTheSunThenStoreysAndTheirLampsAndMergesByTitle) {
    CBuildingStorey* ground = m_project->getCurrentBuildingStorey();
    ground->setCustomName("Ground");
    CBuildingStorey* upper = ground->getMyBuilding()->createNewStorey(ground->getHeight() + 0.2f);
    upper->setCustomName("Upper");
    addLamp(ground, "Lamp A", 1);
    addLamp(ground, "Lamp B", 1);
    addLamp(upper, "Lamp C", 1);
    refresh();
    // This pointer is kept across the later refreshes, which works only because a refresh merges
    // into the existing tree instead of replacing its root.
    const quillo::ITreeItem* root = m_pane->lightsModel()->root().get();
    const std::vector<std::string> top = titlesOf(root);
    // Fatal, because the lines below index rows 1 and 2.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0], m_pane->getCurrentSunMoonTitle());
    EXPECT_EQ(top[0], "Sun");
    // Headings and owners stand in the reverse of the walk's order.
    const size_t groundRow = top[1] == "Ground" ? 1 : 2, upperRow = 3 - groundRow;
    // Rows 1 and 2 hold the two storeys in either order, so the upper one is found as 3 minus the
    // ground's row.
    EXPECT_EQ(top[upperRow], "Upper");
    EXPECT_EQ(titlesOf(root->childAtIndex(groundRow)), (std::vector<std::string>{"Lamp B", "Lamp A"}));
    EXPECT_EQ(titlesOf(root->childAtIndex(upperRow)), (std::vector<std::string>{"Lamp C"}));

    // A new lamp keeps the groups' objects and what the user collapsed stays collapsed.
    const quillo::ITreeItem* groundItem = root->childAtIndex(groundRow);
    // One group is left collapsed and the other expanded, so a refresh that collapsed or expanded
    // everything would fail one of the two checks below.
    QTreeView* outline = m_pane->lightsOutlineView();
    outline->expandAll();
    outline->collapse(m_pane->lightsModel()->indexOf(root->childAtIndex(upperRow)));
    addLamp(ground, "Lamp D", 1);
    refresh();
    // Fatal, because root and groundItem are used again below and would be stale if the tree had
    // been rebuilt.
    ASSERT_EQ(m_pane->lightsModel()->root().get(), root);
    EXPECT_EQ(root->childAtIndex(groundRow), groundItem);
    EXPECT_EQ(groundItem->numberOfChildren(), 3u);
    EXPECT_FALSE(outline->isExpanded(m_pane->lightsModel()->indexOf(root->childAtIndex(upperRow))));
    EXPECT_TRUE(outline->isExpanded(m_pane->lightsModel()->indexOf(groundItem)));

    // Night makes the first row the moon.
    m_project->setDaytimeMode(CProject::EDM_Night);
    // The pane is told through environmentChanged() instead of refresh(), so the title must change
    // without the test asking for refreshControls().
    m_project->getUIController()->updateUserInterface(true, true);
    m_pane->environmentChanged();
    EXPECT_EQ(titlesOf(root)[0], "Moon");
}

TEST_F(LightsTabTest, anOwnersToggleSwitchesAllItsLightsAsOneStepAndTheSunsLeavesNoStep) {
    CBuildingStorey* ground = m_project->getCurrentBuildingStorey();
    CObjPointer<CFurniture> lamp = addLamp(ground, "Twin", 2, true);
    select({lamp.get()});
    // Building the lamp may have left steps; clearing them makes the two undos below answer to the
    // two toggles alone.
    stack().removeAllActions();
    QTreeView* outline = m_pane->lightsOutlineView();
    ASSERT_EQ(outline->selectionModel()->selectedRows().size(), 1) << "the outline follows the project";
    // Only one of two is on: the owner counts as on, so its toggle switches both off.
    const QModelIndex row = outline->selectionModel()->selectedRows(1).value(0);
    EXPECT_TRUE(m_pane->lightsModel()->data(row, quillo::ILightsOutlineModel::kToggleStateRole).toBool());
    // The pair of lights goes from on/off to off/off, then to on/on. The first undo gives off/off
    // and the second on/off, so a step must restore each light's own earlier state and not one
    // common value.
    m_pane->lightVisibilityChange(false);
    EXPECT_FALSE(lamp->asLightOwner()->isLightVisible(0));
    EXPECT_FALSE(lamp->asLightOwner()->isLightVisible(1));
    m_pane->lightVisibilityChange(true);
    EXPECT_TRUE(lamp->asLightOwner()->isLightVisible(1));
    stack().undo();
    EXPECT_FALSE(lamp->asLightOwner()->isLightVisible(0)) << "one step back: both off";
    EXPECT_FALSE(lamp->asLightOwner()->isLightVisible(1));
    stack().undo();
    EXPECT_TRUE(lamp->asLightOwner()->isLightVisible(0));
    EXPECT_FALSE(lamp->asLightOwner()->isLightVisible(1));

    // The sun's row alone clears the product selection; its switch is no document edit.
    refresh();
    stack().removeAllActions();
    const QModelIndex sun = m_pane->lightsModel()->index(0, 0);
    outline->selectionModel()->select(sun, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(m_project->getSelection()->isSelectionEmpty());
    EXPECT_TRUE(m_pane->isMainLightSelected());
    // The sky light's state is read, not assumed, and is put back directly at the end since no
    // undo step exists for it.
    const bool skyWas = m_project->isSkyLightEnabled();
    m_pane->lightVisibilityChange(!skyWas);
    EXPECT_EQ(m_project->isSkyLightEnabled(), !skyWas);
    EXPECT_TRUE(lamp->asLightOwner()->isLightVisible(0)) << "nothing else switched";
    EXPECT_FALSE(stack().canUndo());
    m_project->setSkyLightEnabled(skyWas);
}

TEST_F(LightsTabTest, theLampTableSetsTheSelectedRowsLuminosityOnTheLogScaleAndRefusesOutOfRange) {
    CObjPointer<CFurniture> lamp = addLamp(m_project->getCurrentBuildingStorey(), "Twin", 2);
    select({lamp.get()});
    ASSERT_EQ(m_pane->lampsModel()->rowCount(), 2);
    m_pane->lampsTable()->selectAll();
    stack().removeAllActions();
    // The control works on the natural logarithm: 0.5 is stored in the light as exp(0.5), about
    // 1.649, and the table's record turns it back into 0.5.
    m_pane->lampLuminosityChange(0.5f);
    EXPECT_NEAR(lamp->asLightOwner()->getLightLuminosity(0), std::exp(0.5f), 1e-5);
    EXPECT_NEAR(lamp->asLightOwner()->getLightLuminosity(1), std::exp(0.5f), 1e-5);
    EXPECT_NEAR(m_pane->lampsModel()->recordAt(1)->luminosity, 0.5f, 1e-5) << "the row shows the log again";
    EXPECT_EQ(m_pane->lampsTable()->selectionModel()->selectedRows().size(), 2) << "the selection stays";
    // The first two values lie just past the 1.75 limit on either side. NaN needs its own case
    // because it compares false with both bounds, so a test for "too small or too large" would let
    // it through.
    for (const float bad : {1.76f, -1.76f, std::nanf("")})
        m_pane->lampLuminosityChange(bad);
    EXPECT_NEAR(lamp->asLightOwner()->getLightLuminosity(0), std::exp(0.5f), 1e-5);
    m_pane->lampLuminosityChange(1.75f);
    EXPECT_NEAR(lamp->asLightOwner()->getLightLuminosity(0), std::exp(1.75f), 1e-4) << "the limit itself";
    stack().undo();
    EXPECT_NEAR(lamp->asLightOwner()->getLightLuminosity(1), std::exp(0.5f), 1e-5) << "one step for both rows";

    // With only the second row selected, the visibility and colour edits must reach light 1 and
    // leave light 0 as it was.
    m_pane->lampsTable()->selectRow(1);
    m_pane->lampVisibilityChange(false);
    EXPECT_TRUE(lamp->asLightOwner()->isLightVisible(0));
    EXPECT_FALSE(lamp->asLightOwner()->isLightVisible(1));
    m_pane->lightColorChanged(QColor::fromRgbF(1.0f, 0.5f, 0.25f));
    // QColor keeps 16 bits per channel, so 0.5 comes back as 32768/65535, about 0.5000076; the
    // tolerance allows for that.
    EXPECT_NEAR(lamp->asLightOwner()->getLightDiffuseColor(1).getGreen(), 0.5f, 1e-5);
    EXPECT_NEAR(lamp->asLightOwner()->getLightDiffuseColor(0).getGreen(), 1.0f, 1e-5);
}

TEST_F(LightsTabTest, aRowOfADeletedLampActsOnNothing) {
    CObjPointer<CFurniture> lamp = addLamp(m_project->getCurrentBuildingStorey(), "Gone", 1);
    select({lamp.get()});
    m_pane->lampsTable()->selectAll();
    QTreeView* outline = m_pane->lightsOutlineView();
    ASSERT_EQ(outline->selectionModel()->selectedRows().size(), 1);
    // The deletion reaches the pane only on its next refresh; the rows still hold the lamp.
    ASSERT_TRUE(m_project->getCommands(true)->deleteProducts({CObjPointer<CProduct>(lamp.get())}));
    // Taken after the deletion, so any difference later comes from the three pane calls. Clearing
    // the stack and resetting lamp then drop the references held there, and no refresh may come
    // before those calls, or the rows under test would be gone.
    const std::string before = saved(*m_window);
    stack().removeAllActions();
    lamp.reset();
    m_pane->lampVisibilityChange(false);
    m_pane->lampLuminosityChange(1.0f);
    m_pane->lightVisibilityChange(false);
    EXPECT_FALSE(stack().canUndo());
    EXPECT_EQ(saved(*m_window), before);
    refresh();
    EXPECT_EQ(m_pane->lampsModel()->rowCount(), 0);
}

TEST_F(LightsTabTest, theBoxesCollapseToTheirHeightsAndTheScrollMinimumFollows) {
    // The scroll view is two parents up from the pane.
    auto* scroll = dynamic_cast<quillo::IInspectorScrollView*>(m_pane->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    m_pane->setClockCloudnessCollapse(false, false);
    m_pane->setGeoCollapse(false, false);
    // The baseline is taken with both boxes open and without animation. Collapsing the clock box
    // takes off 262 - 105 = 157 and the geo box 249 - 95 = 154, so with both collapsed the minimum
    // is 311 lower.
    const int minimum = scroll->getMinContentSize().height();
    m_pane->setClockCloudnessCollapse(true, false);
    EXPECT_EQ(m_pane->clockCloudnessBox()->maximumHeight(), 105);
    EXPECT_EQ(scroll->getMinContentSize().height(), minimum - (262 - 105));
    EXPECT_FALSE(m_pane->clockCloudnessCollapseButton()->isChecked());
    m_pane->setGeoCollapse(true, false);
    EXPECT_EQ(m_pane->geoBox()->maximumHeight(), 95);
    EXPECT_EQ(scroll->getMinContentSize().height(), minimum - (262 - 105) - (249 - 95));
    // Repeating a collapse must not take the 154 off a second time.
    m_pane->setGeoCollapse(true, false);
    EXPECT_EQ(scroll->getMinContentSize().height(), minimum - (262 - 105) - (249 - 95)) << "already collapsed";
    // With animation the height limits and the scroll minimum already have their final values when
    // the call returns, before any event runs. The box's actual height is checked only after the
    // wait, which keeps the event loop going while the animation plays.
    m_pane->setClockCloudnessCollapse(false, true);
    m_pane->setGeoCollapse(false, true);
    EXPECT_EQ(m_pane->clockCloudnessBox()->maximumHeight(), 262);
    EXPECT_EQ(m_pane->geoBox()->maximumHeight(), 249);
    EXPECT_EQ(scroll->getMinContentSize().height(), minimum);
    QTest::qWait(300);
    EXPECT_EQ(m_pane->clockCloudnessBox()->height(), 262) << "the animation ends at the height";
}

} // namespace
} // namespace quillotest
