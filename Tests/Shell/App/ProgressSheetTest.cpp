/*
 * Checks progress reporting in the Qt shell at three levels: the pure estimate function, the two
 * modal controllers, and activities queued on a document. The estimate tests pass times in as
 * arguments, and the sheet tests read them from a replaceable clock, so no estimate depends on
 * real time. A report carries a progress value in, updates the bar and the remaining-time text,
 * and brings back whether Cancel was pressed. Both controllers count towards one application-wide
 * "is any window up" state, so each test that begins a window also ends it.
 */
#include "UI/Qt/App/IProgressSheetController.h"

#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/CXProgressCallbackQt.h"
#include "UI/Qt/App/IProgressDialogController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/IProgressWindow.h"
#include "UI/Qt/App/UIControllerQt.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <memory>

namespace quillotest {
namespace {

using quillo::IProgressDialogController;
using quillo::IProgressSheetController;
using quillo::IProgressWindow;
using quillo::ProgressData;

// A sheet on a window of its own, with a clock the test moves.
class ProgressSheet : public ::testing::Test {
protected:
    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
        m_window->show();
        // The clock lambda reads m_now through this on each call, so a test changes the
        // controller's time just by assigning the member.
        m_sheet = std::make_unique<IProgressSheetController>([this] { return m_now; });
    }
    // The controller goes first because its sheet is a child widget of m_window. In the other
    // order Qt would delete the sheet along with its parent while the controller still existed.
    void TearDown() override {
        m_sheet.reset();
        m_window.reset();
        QApplication::processEvents();
    }
    std::string remaining() const { return m_sheet->sheet()->subtitleField()->text().toStdString(); }
    // A report at that time.
    bool reportAt(double time, float progress) {
        // The clock has to move before the report, since the controller asks for the time while it
        // handles the new value.
        m_now = time;
        return m_sheet->shouldCancelWhileSetProgress(progress);
    }

    double m_now = 100.0;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<IProgressSheetController> m_sheet;
};

TEST(ProgressEstimate, theRemainingTimeFollowsTheClockAndIsRebuiltAtMostTwiceASecond) {
    const std::string estimating = CXLocalizedString("estimating...");
    struct Case {
        double at;
        float progress;
        const char* expected; // null: the shown text stays as it is
    };
    // Constant speed: a quarter in the first ten seconds.
    ProgressData data(0.0);
    // The rows share one ProgressData and depend on their order. At 10.0 s a quarter is done, so
    // the whole takes 10 / 0.25 = 40 s and 30 remain. At 10.6 s the result is 40 - 10.6 = 29.4,
    // which still reads as the text for 30. That row also shows that the skipped call at 10.2 does
    // not restart the half-second wait: 10.6 is 0.6 s after the last rebuild but only 0.4 s after
    // the skipped call.
    const Case cases[] = {
        {1.0, 0.025f, "estimating..."},
        {4.9, 0.12f, "estimating..."},
        {10.0, 0.25f, "30"},
        // 0.2 s later: too soon to rebuild.
        {10.2, 0.255f, nullptr},
        {10.6, 0.265f, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        data.progress = c.progress;
        const std::optional<std::string> text = IProgressSheetController::estimatedTimeStringFrom(&data, c.at);
        if (!c.expected) {
            // No value means "leave the label alone", which is different from an empty string,
            // which clears it.
            EXPECT_FALSE(text.has_value());
        } else if (std::string(c.expected) == "estimating...") {
            EXPECT_EQ(text, estimating);
        } else {
            EXPECT_EQ(text, CXLocalizedRemainingTimeString(std::atoi(c.expected)));
        }
    }
    EXPECT_EQ(IProgressSheetController::estimatedTimeStringFrom(nullptr, 1.0), std::nullopt);
}

TEST(ProgressEstimate, theSpeedSampleMovesOnlyAfterAVisibleAdvance) {
    ProgressData data(0.0);
    // Less than a hundredth after two seconds: slow, and not enough to move.
    data.progress = 0.008f;
    // The returned text is ignored here. The call matters for its side effect on the sample stored
    // in data: ancorTime, ancorValue and lastSpeed.
    IProgressSheetController::estimatedTimeStringFrom(&data, 2.0);
    EXPECT_EQ(data.ancorTime, 0.0);
    // Still slow (0.02 in 2.5 s): a slow speed needs more than five hundredths.
    data.progress = 0.02f;
    IProgressSheetController::estimatedTimeStringFrom(&data, 2.5);
    EXPECT_EQ(data.ancorTime, 0.0);
    // Now 0.06 has been covered since the sample at time 0, more than the five hundredths a slow
    // speed needs. The new speed is 0.06 / 3.0 = 0.02 a second, and the sample moves to this
    // point.
    data.progress = 0.06f;
    IProgressSheetController::estimatedTimeStringFrom(&data, 3.0);
    EXPECT_EQ(data.ancorTime, 3.0);
    EXPECT_FLOAT_EQ(data.ancorValue, 0.06f);
    EXPECT_FLOAT_EQ(data.lastSpeed, 0.02f);
    // Within a second of the sample it stays, whatever the advance.
    data.progress = 0.5f;
    IProgressSheetController::estimatedTimeStringFrom(&data, 3.5);
    EXPECT_EQ(data.ancorTime, 3.0);
    // A fast speed moves it after one hundredth.
    data.progress = 0.52f;
    IProgressSheetController::estimatedTimeStringFrom(&data, 4.1);
    EXPECT_EQ(data.ancorTime, 4.1);
}

TEST(ProgressEstimate, noProgressAfterFiveSecondsGivesNoEstimate) {
    // The average would divide by the progress, and the measured speed may be 0 or backwards.
    for (const bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic);
        ProgressData data(0.0);
        data.bRemainingTimeDynamic = dynamic;
        data.progress = 0.0f;
        // The expected result is a present but empty string, not nullopt, so that a caller wipes
        // an estimate that no longer holds.
        EXPECT_EQ(IProgressSheetController::estimatedTimeStringFrom(&data, 6.0), std::string());
    }
    // The measured speed, when asked for: half left at half a unit a second, against the
    // average since the start (five seconds for the first half).
    for (const bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic);
        ProgressData data(0.0);
        data.bRemainingTimeDynamic = dynamic;
        // The sample is only half a second old at 5.0, so the preset lastSpeed is what counts.
        // Dynamic gives 0.5 left / 0.5 a second = 1 s. The average gives 5 s, since the first half
        // took that long. The numbers also show that estimates already start at exactly five
        // seconds.
        data.ancorTime = 4.5;
        data.ancorValue = 0.25f;
        data.lastSpeed = 0.5f;
        data.progress = 0.5f;
        EXPECT_EQ(IProgressSheetController::estimatedTimeStringFrom(&data, 5.0),
                  CXLocalizedRemainingTimeString(dynamic ? 1 : 5));
    }
}

TEST_F(ProgressSheet, reportsShowTheBarAndTheEstimateAndOutOfRangeValuesShowNeither) {
    m_sheet->beginModalProgressSheetForWindow(m_window.get(), "Importing...");
    IProgressWindow* sheet = m_sheet->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), m_window.get());
    EXPECT_EQ(sheet->titleField()->text().toStdString(), "Importing...");
    EXPECT_TRUE(sheet->isIndeterminate());
    EXPECT_TRUE(IProgressWindow::isAnyUp());

    EXPECT_FALSE(reportAt(101.0, 0.1f));
    EXPECT_FALSE(sheet->isIndeterminate());
    EXPECT_EQ(remaining(), CXLocalizedString("estimating..."));
    // NAN needs its own case because each ordered comparison with it is false, so a check for
    // "below 0 or above 1" alone would let it pass as valid.
    for (const float wrong : {1.5f, -0.5f, NAN}) {
        SCOPED_TRACE(wrong);
        // A valid report first makes the bar determinate again, so each wrong value has to cause
        // the switch itself and cannot pass on what the previous one left behind.
        reportAt(102.0, 0.2f);
        reportAt(102.0, wrong);
        EXPECT_TRUE(sheet->isIndeterminate());
        EXPECT_EQ(remaining(), "");
    }
    // The sheet began at 100, so ten seconds have passed for a quarter of the work: 30 s remain,
    // as in the estimate test.
    reportAt(110.0, 0.25f);
    EXPECT_EQ(sheet->progressBar()->value() * 4, sheet->progressBar()->maximum());
    EXPECT_EQ(remaining(), CXLocalizedRemainingTimeString(30));
    // Nothing done after five seconds: the old text goes, no number comes.
    m_sheet->beginModalProgressSheetForWindow(m_window.get(), "Importing...");
    reportAt(111.0, 0.1f);
    reportAt(117.0, 0.0f);
    EXPECT_EQ(remaining(), "");

    m_sheet->endModalProgressSheet();
    // The pointer is still used after the end, so ending must hide the sheet and not destroy it on
    // the spot.
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(IProgressWindow::isAnyUp());
    EXPECT_FALSE(m_sheet->wasCancelled());
    // An end without a sheet does nothing.
    m_sheet->endModalProgressSheet();
    EXPECT_FALSE(m_sheet->isSheetUp());
}

TEST_F(ProgressSheet, aSecondBeginKeepsTheSheetAndStartsAfresh) {
    m_sheet->beginModalProgressSheetForWindow(m_window.get(), "Importing...");
    IProgressWindow* sheet = m_sheet->sheet();
    reportAt(101.0, 0.5f);
    m_sheet->setDynamicRemainingTime(true);
    // There is no end in between. The same window is reused, but progress goes back to -1, which
    // shows as indeterminate, and the dynamic flag is cleared, so a caller that wants it must set
    // it again after each begin.
    m_sheet->beginModalProgressSheetForWindow(m_window.get(), "Exporting...");
    EXPECT_EQ(m_sheet->sheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->titleField()->text().toStdString(), "Exporting...");
    EXPECT_EQ(sheet->windowTitle().toStdString(), "Exporting...");
    EXPECT_TRUE(sheet->isIndeterminate());
    EXPECT_EQ(remaining(), "");
    EXPECT_EQ(m_sheet->data().progress, -1.0f);
    EXPECT_FALSE(m_sheet->data().bRemainingTimeDynamic);
    m_sheet->setTitle("Phase two");
    EXPECT_EQ(sheet->titleField()->text().toStdString(), "Phase two");
    EXPECT_EQ(sheet->windowTitle().toStdString(), "Phase two") << "the window's title follows its text";
    m_sheet->endModalProgressSheet();
}

TEST_F(ProgressSheet, cancelAnswersTheNextReportAndEveryTokenUntilTheNextBegin) {
    m_sheet->beginModalProgressSheetForWindow(m_window.get(), "Importing...");
    // Both tokens are taken before the cancel, to show that separate requests within one run are
    // tied to the same source.
    const pplx::cancellation_token first = m_sheet->getCancellationToken();
    const pplx::cancellation_token second = m_sheet->getCancellationToken();
    EXPECT_FALSE(reportAt(101.0, 0.1f));
    // The click waits in the queue until the next report runs the events.
    QTimer::singleShot(0, m_sheet->sheet()->cancelButton(), [this] { m_sheet->sheet()->cancelButton()->click(); });
    EXPECT_TRUE(reportAt(102.0, 0.2f));
    EXPECT_TRUE(m_sheet->wasCancelled());
    EXPECT_TRUE(first.is_canceled());
    EXPECT_TRUE(second.is_canceled());
    // The core's callback and the percentage adapter answer the same.
    EXPECT_TRUE(m_sheet->getCallback()->shouldCancelWhileSetProgress(0.3f));
    EXPECT_TRUE(m_sheet->getCallback()->wasCancelled());
    // The adapter takes whole percentages and the sheet takes fractions, so 40 is stored as 0.4.
    // The value is recorded even though the run is already cancelled.
    EXPECT_TRUE(quillo::updateProgressController(m_sheet.get(), 40));
    EXPECT_EQ(m_sheet->data().progress, 0.4f);

    // A cancelled pplx token cannot be reset, so a new begin needs a new token source. The old
    // token stays cancelled, and work from the earlier run cannot come back to life.
    m_sheet->beginModalProgressSheetForWindow(m_window.get(), "Importing...");
    EXPECT_FALSE(m_sheet->wasCancelled());
    EXPECT_FALSE(m_sheet->getCancellationToken().is_canceled());
    EXPECT_TRUE(first.is_canceled());
    EXPECT_FALSE(reportAt(103.0, 0.1f));
    // Escape, or the window's close button, is the same Cancel.
    QTest::keyClick(m_sheet->sheet(), Qt::Key_Escape);
    EXPECT_TRUE(m_sheet->wasCancelled());
    // Repeated calls must hand out the same callback object, not a new one each time.
    EXPECT_EQ(m_sheet->getCallback(), m_sheet->getCallback());
    m_sheet->endModalProgressSheet();
    // Ending is not cancelling.
    m_sheet->beginModalProgressSheetForWindow(m_window.get(), "Importing...");
    m_sheet->endModalProgressSheet();
    EXPECT_FALSE(m_sheet->wasCancelled());
}

TEST(ProgressDialog, itRunsApplicationModalOneAtATimeAndPollsItsCancel) {
    IProgressDialogController dialog;
    dialog.setWindowTitle("Backing up");
    dialog.setProgressText("Processed 0 files");
    // beginModal returns at once and does not run a loop of its own. The caller does its work
    // afterwards and has to call pumpEvents for clicks to arrive.
    ASSERT_TRUE(dialog.beginModal());
    IProgressWindow* window = dialog.window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(window->windowTitle().toStdString(), "Backing up");
    EXPECT_EQ(window->subtitleField()->text().toStdString(), "Processed 0 files");
    EXPECT_EQ(IProgressDialogController::running(), &dialog);
    EXPECT_TRUE(IProgressWindow::isAnyUp());
    // This controller takes percentages, unlike the sheet's fractions: 25 fills a quarter of the
    // bar.
    dialog.setProgress(25.0f);
    EXPECT_EQ(window->progressBar()->value() * 4, window->progressBar()->maximum());

    // A second one cannot start inside the first.
    IProgressDialogController nested;
    // A refused begin returns false and leaves the running dialog in place. The same object can
    // begin later, once the first has closed.
    EXPECT_FALSE(nested.beginModal());
    EXPECT_FALSE(nested.window()->isVisible());

    EXPECT_FALSE(dialog.isCancelRequested());
    QTimer::singleShot(0, window, [window] { window->cancelButton()->click(); });
    dialog.pumpEvents();
    EXPECT_TRUE(dialog.isCancelRequested());
    dialog.close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(IProgressDialogController::running(), nullptr);
    EXPECT_FALSE(IProgressWindow::isAnyUp());
    // Closing is not a cancel, and the flag is set back only on request.
    EXPECT_TRUE(dialog.isCancelRequested());
    dialog.setIsCancelRequested(false);
    EXPECT_FALSE(dialog.isCancelRequested());
    EXPECT_TRUE(nested.beginModal());
    nested.close();
}

class ProgressSuspends : public ShellTest {};

TEST_F(ProgressSuspends, queuedActivitiesWaitWhileAProgressWindowIsUp) {
    quillo::MyDocument* document = m_delegate.newDocument();
    IProgressDialogController dialog;
    ASSERT_TRUE(dialog.beginModal());
    bool ran = false;
    document->performActivity([&ran](quillo::MyDocument::ActivityDone done) {
        ran = true;
        done();
    });
    // qWait keeps the event loop running, so the activity has every chance to start. It is the
    // open window that holds it back, not a blocked thread.
    QTest::qWait(300);
    EXPECT_FALSE(ran);
    dialog.close();
    // Closing the window is enough to release the queue. The 15 seconds are only an upper limit,
    // as the wait ends as soon as ran is set.
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 15000));
}

// A queued activity of the core reporting percentages: the window's sheet shows its estimate and
// its Cancel reaches the activity's token.
TEST_F(ProgressSuspends, aQueuedActivityShowsTheWindowModalSheetAndCancelCancelsItsToken) {
    quillo::MyDocument* document = m_delegate.newDocument();
    quillo::IMainWindow* window = document->getMainWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    double now = 0.0;
    window->getProgressController()->setClock([&now] { return now; });
    // static_cast checks nothing at run time, so this relies on the shell having given the project
    // a UIControllerQt.
    auto* bridge = static_cast<quillo::UIControllerQt*>(document->getProject()->getUIController());
    bool ran = false;
    bridge->queueActivity([&] {
        bridge->showProgressDlgAsync();
        IProgressWindow* sheet = bridge->getProgressDialog();
        EXPECT_NE(sheet, nullptr);
        // ASSERT_NE cannot be used in this lambda, because it expands to a plain return and the
        // lambda must return a task. Hence the EXPECT and the separate null check.
        if (sheet) {
            EXPECT_EQ(sheet->titleField()->text().toStdString(), "Importing...");
            EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
            EXPECT_EQ(sheet->parentWidget(), window);
            now = 1.0;
            bridge->setProgressValue(10);
            EXPECT_EQ(sheet->subtitleField()->text().toStdString(), CXLocalizedString("estimating..."));
            now = 10.0;
            // The bridge takes percentages too. With the clock at 0 when the sheet began, 25
            // percent in 10 s leaves 30 s.
            bridge->setProgressValue(25);
            EXPECT_EQ(sheet->subtitleField()->text().toStdString(), CXLocalizedRemainingTimeString(30));
            const pplx::cancellation_token token = bridge->getProgressCancellationToken();
            EXPECT_FALSE(token.is_canceled());
            // click() runs its handlers directly, so the token is already cancelled on the next
            // line, with no event processing in between.
            sheet->cancelButton()->click();
            EXPECT_TRUE(token.is_canceled());
        }
        bridge->closeProgressDlg();
        EXPECT_EQ(bridge->getProgressDialog(), nullptr);
        ran = true;
        return pplx::task_from_result();
    });
    // The lambdas hold references to this function's locals, so the test has to stay here until
    // the activity has run.
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 10000));
    EXPECT_FALSE(IProgressWindow::isAnyUp());
}

} // namespace
} // namespace quillotest
