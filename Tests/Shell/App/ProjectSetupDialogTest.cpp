// The project settings dialog: OK as one undo step over every value (the preview included), the
// scale left alone when plan and elevation differ, storey heights at and beyond their bounds,
// precision carried across units, and "Save as Default" that refuses what OK refuses.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Units/CMetrics.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/IProjectSetupController.h"
#include "UI/Qt/App/MyDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IProjectSetupController;

// Each test drives the settings dialog of a document through its widgets and reads the outcome
// from the project, the undo stack, the settings or the messages gathered in m_asked. SetUp builds
// a new document per test, open() puts a dialog over it, and choose() and click() act for the user
// before okButton() or saveAsDefault() is called. Where a test undoes what OK did, it closes the
// implicit group first, so that the dialog's changes form one finished step.
class ProjectSetupDialog : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Tests read ETM_Plan back after an undo, so the starting mode is fixed before the
        // document is built. The settings are a singleton and may still hold what an earlier test
        // stored.
        CSettings::getSingleton()->APSetThumbnailMode(CProject::ETM_Plan);
        m_document = std::make_unique<quillo::MyDocument>();
        // This renderer hands back no picture, so a thumbnail image that a test finds in the
        // project was put there through the dialog.
        m_document->setThumbnailRenderer([](CProject&, int, const CXSize&) { return nullptr; });
    }
    void TearDown() override {
        // Reset by hand, because the member would otherwise live until the fixture's destructor,
        // after ShellTest has already torn down what SetUp prepared before the document was made.
        m_document.reset();
        ShellTest::TearDown();
    }
    CProject& project() { return *m_document->getProject(); }
    CUndoStack& stack() { return *m_document->undoStack(); }
    std::unique_ptr<IProjectSetupController> open(int tab = 0) {
        // Ends whatever group the test's own preparation left open, so that those changes do not
        // join the step made by the dialog.
        stack().closeImplicitGroup();
        // The caller owns the dialog, which gets a plain pointer to the document. A dialog held in
        // a local of the test body is gone before TearDown resets m_document.
        return std::make_unique<IProjectSetupController>(m_document.get(), tab);
    }
    static void choose(QComboBox* popup, int data) {
        // findData gives -1 for a value the popup does not list, and index -1 clears the selection
        // instead of failing here.
        popup->setCurrentIndex(popup->findData(data));
        // Qt emits activated when a user picks an entry, not when code sets the index, so it is
        // sent by hand for the dialog's handlers to run.
        emit popup->activated(popup->currentIndex());
    }
    static void click(QButtonGroup* group, int id) {
        // click() raises the signals of a real press, which setChecked would not all do, and it
        // does nothing on a disabled button. The id must exist in the group, as button() returns
        // null otherwise.
        group->button(id)->click();
    }
    float scaleOf(IfcGeometricProjectionEnum kind) { return project().getViewContext(kind)->getTargetScale(); }

    std::unique_ptr<quillo::MyDocument> m_document;
};

TEST_F(ProjectSetupDialog, okChangesEveryValueInOneStepThatUndoGivesBackWhole) {
    // A default storey height apart from the storey's own: the new unit rounds the storey's.
    project().setDefaultStoreyHeight(2.5f);
    // A first change of the modelling builds the slabs' models, which every later document holds.
    auto dialog = open();
    // The check is set to the opposite of the project's present mode, so OK has a real change to
    // make whatever the default is.
    dialog->solidKernelCheck()->setChecked(project().getMeshGenerationMode() != 1);
    dialog->okButton();
    stack().closeImplicitGroup();
    stack().undo();
    // The snapshot waits until the first change is undone: the models built by it remain, and
    // would show as a difference against the XML compared at the end.
    const std::string before = xmlOf(project());
    dialog = open();
    dialog->authorField()->setText("Ada");
    dialog->copyrightField()->setText("(c) Ada");
    dialog->descriptionField()->setPlainText("A small house");
    // The unit is chosen before the height is typed, because a change of unit rewrites the height
    // field and would replace the "9'".
    choose(dialog->metricPopup(), FEET_INCHES_FRACTIONAL);
    dialog->suppressCheck()->setChecked(!project().getSuppressUnits());
    choose(dialog->areaLabelPopup(), 3);
    dialog->adjustFontSizesCheck()->setChecked(!project().getScaleDependentFontSizes());
    click(dialog->scaleMatrix(), 0);
    // Entry 5 is the scale 0.1, or 1:10, and OK writes it to both plan and elevation, as the
    // checks below expect.
    dialog->predefinedScalePopup()->setCurrentIndex(5);
    click(dialog->thumbnailModeMatrix(), CProject::ETM_3DView);
    dialog->storeyHeightField()->setText("9'");
    choose(dialog->storeyNamesPopup(), 2);
    // Any value but 1 counts as 0 here, and the check after OK folds the project's value in the
    // same way.
    click(dialog->representationTypeMatrix(), project().getUseAutoRepresentations() == 1 ? 0 : 1);
    dialog->copyContentCheck()->setChecked(!project().getCopyContentToBundle());
    dialog->solidKernelCheck()->setChecked(project().getMeshGenerationMode() != 1);
    const int storeyNames = 2, symbols = dialog->representationTypeMatrix()->checkedId();
    const bool copy = dialog->copyContentCheck()->isChecked(), solids = dialog->solidKernelCheck()->isChecked();

    dialog->okButton();
    stack().closeImplicitGroup();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(project().getAuthor(), "Ada");
    EXPECT_EQ(project().getCopyright(), "(c) Ada");
    EXPECT_EQ(project().getDescription(), "A small house");
    EXPECT_EQ(project().getDefaultMetricIndex(), FEET_INCHES_FRACTIONAL);
    EXPECT_EQ(project().getDefaultAreaLabelType(), 3);
    EXPECT_FLOAT_EQ(scaleOf(PLAN_VIEW), 0.1f);
    EXPECT_FLOAT_EQ(scaleOf(ELEVATION_VIEW), 0.1f);
    EXPECT_EQ(project().getThumbnailMode(), CProject::ETM_3DView);
    // The height is kept in metres: 9 feet are 9 * 0.3048 = 2.7432.
    EXPECT_NEAR(project().getDefaultStoreyHeight(), 9 * 0.3048f, 1e-5);
    EXPECT_EQ(project().getDefaultStoreyNames(), storeyNames);
    EXPECT_EQ(project().getUseAutoRepresentations() == 1 ? 1 : 0, symbols);
    EXPECT_EQ(project().getCopyContentToBundle(), copy);
    EXPECT_EQ(project().getMeshGenerationMode() == 1, solids);
    EXPECT_STREQ(stack().undoActionName(), "Set Project Info");
    const std::string after = xmlOf(project());

    stack().undo();
    EXPECT_EQ(xmlOf(project()), before) << "one step gives back every value, the preview mode included";
    EXPECT_EQ(project().getThumbnailMode(), CProject::ETM_Plan);
    // The first dialog's step was undone earlier, so an entry left here would mean that OK had
    // split its work over several steps.
    EXPECT_FALSE(stack().canUndo());
    stack().redo();
    EXPECT_EQ(xmlOf(project()), after);
}

TEST_F(ProjectSetupDialog, theCustomPictureGoesInAndOutWithTheStep) {
    const std::string path = file("picture.png");
    // Width and height differ, so a loader that swapped them would fail the size check.
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    auto dialog = open(IProjectSetupController::kTabPreview);
    EXPECT_EQ(dialog->tabView()->currentIndex(), IProjectSetupController::kTabPreview);
    EXPECT_FALSE(dialog->browsePreviewButton()->isEnabled());
    click(dialog->thumbnailModeMatrix(), IProjectSetupController::kCustomPreview);
    EXPECT_TRUE(dialog->browsePreviewButton()->isEnabled());
    // A failed load returns false and leaves the dialog without a custom picture, so OK would have
    // none to store.
    EXPECT_FALSE(dialog->loadCustomImage(file("missing.png")));
    EXPECT_FALSE(dialog->customImage());
    ASSERT_TRUE(dialog->loadCustomImage(path));
    dialog->okButton();
    stack().closeImplicitGroup();
    ASSERT_TRUE(project().getThumbnailImage());
    EXPECT_EQ(project().getThumbnailImage()->getSize(), CXSize(64, 32));
    EXPECT_EQ(project().getThumbnailMode(), IProjectSetupController::kCustomPreview);
    stack().undo();
    EXPECT_FALSE(project().getThumbnailImage());
    EXPECT_EQ(project().getThumbnailMode(), CProject::ETM_Plan);
}

TEST_F(ProjectSetupDialog, differingPlanAndElevationScalesAreLeftAloneAndAnEqualPresetOnlyClearsTheCustomFlag) {
    project().getViewContext(PLAN_VIEW)->setTargetScale(0.04f);
    project().getViewContext(ELEVATION_VIEW)->setTargetScale(0.02f);
    auto dialog = open(IProjectSetupController::kTabMeasurements);
    EXPECT_EQ(dialog->predefinedScalePopup()->currentIndex(), 0) << "no scale of both to show";
    // The popup moves without a click on the scale matrix. Plan stands at 1:25 and elevation at
    // 1:50, and entry 3 is 1:50 too, so an unwanted write would show on the plan.
    dialog->predefinedScalePopup()->setCurrentIndex(3);
    dialog->okButton();
    EXPECT_FLOAT_EQ(scaleOf(PLAN_VIEW), 0.04f);
    EXPECT_FLOAT_EQ(scaleOf(ELEVATION_VIEW), 0.02f);

    // A custom 1:50 is the preset 1:50 exactly: choosing the preset changes only the flag.
    project().getViewContext(PLAN_VIEW)->setTargetScale(0.02f);
    project().getCommands(true)->useProjectCustomScale(true);
    project().getCommands(true)->setProjectCustomScale("1", "50");
    ASSERT_TRUE(project().isCustomScaleSet());
    // The comparison is exact: if 1/50 differed from the preset in its last bit, the OK below
    // would change the scale as well as the flag.
    ASSERT_EQ(scaleOf(PLAN_VIEW), CMetrics::m_sArrPredefinedScale[3].scale);
    dialog = open(IProjectSetupController::kTabMeasurements);
    EXPECT_EQ(dialog->customNominator()->text(), "1");
    EXPECT_FALSE(dialog->predefinedScalePopup()->isEnabled());
    click(dialog->scaleMatrix(), 0);
    dialog->predefinedScalePopup()->setCurrentIndex(3);
    dialog->okButton();
    EXPECT_FALSE(project().isCustomScaleSet());
    EXPECT_EQ(scaleOf(PLAN_VIEW), CMetrics::m_sArrPredefinedScale[3].scale);

    // An empty custom side takes both from the preset shown; a side that is not positive is refused.
    dialog = open(IProjectSetupController::kTabMeasurements);
    dialog->customNominator()->clear();
    dialog->predefinedScalePopup()->setCurrentIndex(1);
    // Both sides are refilled although one was cleared. Entry 1 is 1:100, hence "1" and "100".
    click(dialog->scaleMatrix(), 1);
    EXPECT_EQ(dialog->customNominator()->text(), "1");
    EXPECT_EQ(dialog->customDenominator()->text(), "100");
    dialog->customDenominator()->setText("-3");
    dialog->okButton();
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // Stops the test when no message came, since back() on an empty container is undefined.
    ASSERT_FALSE(m_asked.empty());
    EXPECT_EQ(m_asked.back().message, "Incorrect scale values");
    EXPECT_FALSE(project().isCustomScaleSet());
}

TEST_F(ProjectSetupDialog, storeyHeightsAreTakenWithinTheirBoundsAndRefusedBeyond) {
    // The rows place the lower bound above 9 mm and at most at 9.5 mm, and the upper one from 100
    // m to below 100.5 m. "nan" has a row because number parsers can accept it and its comparisons
    // with both bounds are false. The null texts of accepted rows are not read.
    const struct {
        const char* text;
        bool accepted;
        const char* informative;
    } cases[] = {
        {"9.5 mm", true, nullptr},
        {"9 mm", false, "Storey height value you entered is too small."},
        {"100.5 m", false, "Storey height value you entered is too large."},
        {"100 m", true, nullptr},
        {"tall", false, "Incorrect storey height value"},
        {"nan", false, "Incorrect storey height value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An accepted row leaves its own height in the project, so each round starts again from
        // 2.5, the value a refusal must preserve.
        project().setDefaultStoreyHeight(2.5f);
        m_asked.clear();
        auto dialog = open(IProjectSetupController::kTabMiscellaneous);
        choose(dialog->metricPopup(), METERS);
        dialog->storeyHeightField()->setText(c.text);
        dialog->okButton();
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(m_asked.empty());
        } else {
            ASSERT_EQ(m_asked.size(), 1u);
            EXPECT_EQ(m_asked[0].informative, c.informative);
            EXPECT_TRUE(m_asked[0].critical);
            EXPECT_FLOAT_EQ(project().getDefaultStoreyHeight(), 2.5f) << "nothing applied";
        }
    }
    // Leaving the tab with a refused height keeps the tab.
    auto dialog = open(IProjectSetupController::kTabMiscellaneous);
    // Zero is too small in whichever unit the dialog shows, so none is chosen first.
    dialog->storeyHeightField()->setText("0");
    dialog->tabView()->setCurrentIndex(IProjectSetupController::kTabInfo);
    EXPECT_EQ(dialog->tabView()->currentIndex(), IProjectSetupController::kTabMiscellaneous);
}

TEST_F(ProjectSetupDialog, thePrecisionKeepsItsDistanceFromTheUnitsOwnAcrossUnits) {
    project().getCommands(true)->setProjectMetricIndex(MILLIMETERS);
    project().setDefaultStoreyHeight(3.0f);
    auto dialog = open(IProjectSetupController::kTabMeasurements);
    // The expected 5 rests on these defaults: precision 2 lies one above the 1 of millimetres, and
    // one above the 4 of fractional inches is 5.
    ASSERT_EQ(CMetrics::m_sArrMetric[MILLIMETERS].defaultPrecision, 1);
    ASSERT_EQ(CMetrics::m_sArrMetric[INCHES_FRACTIONAL].defaultPrecision, 4);
    choose(dialog->precisionPopup(), 2);
    choose(dialog->metricPopup(), INCHES_FRACTIONAL);
    EXPECT_EQ(dialog->activeMetric(), INCHES_FRACTIONAL);
    EXPECT_EQ(dialog->precisionPopup()->currentData().toInt(), 5);
    float height = 0.0f;
    EXPECT_TRUE(CMetrics::metricStrToNativeUnits(dialog->storeyHeightField()->text().toStdString(), INCHES_FRACTIONAL,
                                                 &height));
    // 3 m is about 118.11 inches, which the fractional text has to round, so the height read back
    // may be off by up to a millimetre.
    EXPECT_NEAR(height, 3.0f, 0.001f) << "the height is rewritten in the new unit";
}

TEST_F(ProjectSetupDialog, saveAsDefaultStoresForNewProjectsAndRefusesWhatOkRefuses) {
    CSettings& settings = *CSettings::getSingleton();
    settings.APSetDefaultStoreyHeight(3.0f);
    // Set after SetUp built the document, so settings and project hold different modes and the
    // check below can tell which one was kept.
    settings.APSetThumbnailMode(CProject::ETM_3DView);
    const std::string before = xmlOf(project());
    auto dialog = open(IProjectSetupController::kTabInfo);
    // The height field is filled while the Info tab is shown, so the refusal must not depend on
    // the tab in front.
    dialog->storeyHeightField()->setText("tall");
    dialog->saveAsDefault();
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_FLOAT_EQ(settings.APGetDefaultStoreyHeight(), 3.0f) << "a height that does not parse is not stored as 0";

    choose(dialog->metricPopup(), METERS);
    dialog->storeyHeightField()->setText("2.75 m");
    dialog->copyrightField()->setText("(c) Quillo");
    click(dialog->thumbnailModeMatrix(), IProjectSetupController::kCustomPreview);
    dialog->saveAsDefault();
    EXPECT_FLOAT_EQ(settings.APGetDefaultStoreyHeight(), 2.75f);
    EXPECT_EQ(settings.APGetMeasurementUnits(), METERS);
    EXPECT_EQ(settings.APGetPreviewMethod(), CProject::ETM_3DView) << "a custom picture is never a default";
    dialog->cancelButton();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(xmlOf(project()), before) << "the project is not touched";
}

TEST_F(ProjectSetupDialog, keysGoFromTheChecksToTheUnitAndCtrlTabTurnsTheTabs) {
    project().getCommands(true)->setProjectMetricIndex(METERS);
    auto dialog = open(IProjectSetupController::kTabMeasurements);
    dialog->show();
    // Key events need a focus widget, and focusWidget() is null while no window of the application
    // is active, so the test stops here if the window does not come up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    dialog->suppressCheck()->setFocus();
    // The focus widget is asked for again at each key, because the key before has moved the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog->metricPopup());
    // The start at METERS was fixed above, so one step down has a known result, the next unit in
    // the popup.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(dialog->activeMetric(), FEET_INCHES_FRACTIONAL);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog->tabView()->currentIndex(), IProjectSetupController::kTabMiscellaneous);
}

} // namespace
} // namespace quillotest
