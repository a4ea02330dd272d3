/*
 * Sends drag, drop and paste input to a plan view on screen and checks what the controller is told
 * and what the view does by itself with files. The controller is a recording double: it logs the
 * calls it gets and answers enter and over with a flag that the test sets. Imports, help-text
 * calls and focus requests are read back from a recording host window, and interface refreshes
 * from a counting UI controller. The fixture writes the files to drag and builds the project
 * before the view and the view before its scroll area, then takes them down by hand.
 */
#include "UI/Qt/Views/I2DView.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CCursorsQt.h"
#include "Core/View2D/CView2DPlanResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/ViewHostDoubles.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::I2DView;

// A plan controller that answers drags as told and writes down what reaches it.
class DropRecordingPlan : public CView2DPlanResourcer {
public:
    // The window is kept by reference so that a drop can read how many imports it has recorded so
    // far.
    DropRecordingPlan(I2DHostView* host, CProject* project, RecordingHostWindow& window)
        : CView2DPlanResourcer(host, project, nullptr), m_window(window) {}

    // Enter and over both answer with whatever `takes` holds. A drop is logged the same way, but
    // the answer goes nowhere because onDrop returns nothing.
    bool onDragEnter(const CXClipboard& clipboard, CXPoint point) override { return note("enter", clipboard, point); }
    bool onDragOver(const CXClipboard& clipboard, CXPoint point) override { return note("over", clipboard, point); }
    bool onDragLeave(const CXClipboard&) override {
        log.push_back("leave");
        return true;
    }
    void onDrop(const CXClipboard& clipboard, CXPoint point) override {
        note("drop", clipboard, point);
        // Read while the drop is still being handled: 0 here and one import afterwards shows that
        // the controller ran before the view imported.
        importsBeforeDrop = m_window.imports.size();
    }
    ECursorType getCursorForDragging(const CXClipboard&, CXPoint) override { return ECT_DragCopy; }

    // False leaves the decision to the view's own check of the files; true claims the drag for the
    // controller.
    bool takes = false;
    std::vector<std::string> log;
    std::vector<CXPoint> points;
    bool sawFiles = false;
    // Starts at a count the tests don't reach, so a drop that never arrived can't pass for one
    // that saw 0 imports.
    size_t importsBeforeDrop = 99;

private:
    // A leave adds to `log` but not to `points`, so the two match index by index only up to the
    // first leave. `sawFiles` is overwritten on each call and speaks for the latest one alone.
    bool note(const char* what, const CXClipboard& clipboard, CXPoint point) {
        log.push_back(what);
        points.push_back(point);
        sawFiles = clipboard.contains(CXClipboard::StorageItemFormatType());
        return takes;
    }
    RecordingHostWindow& m_window;
};

// The plan view with that controller in place of its own.
class DropView : public I2DView {
public:
    // The controller takes the view as its host, so it is made in the body, once the I2DView base
    // exists. The local shared pointer ends with the constructor; `plan` doesn't keep the
    // controller alive.
    DropView(CProject* project, RecordingHostWindow& window) : I2DView(nullptr, project) {
        auto made = std::make_shared<DropRecordingPlan>(this, project, window);
        plan = made.get();
        setViewResourcer(made);
        plan->setupViewContextAndProject(project->getViewContext(PLAN_VIEW), project);
    }
    // Held by the view until it is destroyed.
    DropRecordingPlan* plan = nullptr;
};

// Keeps each refresh as a (2D, 3D) pair, so a test can check which kinds of view were to be
// updated, or that no refresh came.
class RefreshCounter : public UIController {
public:
    void onUpdateUserInterface(bool update2D, bool update3D) override { refreshes.emplace_back(update2D, update3D); }
    std::vector<std::pair<bool, bool>> refreshes;
};

// A plan view on screen whose controller records the drags, with a model file, a picture and a
// text file to drag.
class PlanDrop : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CCursorsQt::instance();
        ui = new RefreshCounter;
        project = std::make_unique<CProject>(ui);
        auto* made = new DropView(project.get(), host);
        view = made;
        plan = made->plan;
        scroll = std::make_unique<quillo::IPanelComposerExtScrollView>(view);
        view->setWindowController(&host);
        scroll->resize(400, 300);
        scroll->show();
        // The view needs its real size before a test starts, since the expected y of a drag point
        // is worked out from the view's height.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(scroll.get()));
        QApplication::processEvents();
        // All three files get the same OBJ vertex line, so the picture holds no image data. It is
        // still expected to be accepted: its content doesn't decide.
        for (const char* name : {"chair.obj", "photo.png", "notes.txt"})
            std::ofstream(file(name)) << "v 0 0 0\n";
        // A directory with a model's extension tells a check for a real file from one that looks
        // at the name alone.
        std::filesystem::create_directory(file("folder.obj"));
    }
    void TearDown() override {
        // Override cursors form a stack that belongs to the application. One left behind would
        // outlive this test and break a later check that none is set, so the loop pops until the
        // stack is empty.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        // The project goes last, because the view and its controller were built on it.
        view->destroy();
        scroll.reset();
        project.reset();
        ShellTest::TearDown();
    }

    // The names need not exist on disk: "gone.obj" gives a valid URL to a missing file, and no
    // names give an empty URL list.
    std::unique_ptr<QMimeData> files(const std::vector<std::string>& names) const {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const std::string& name : names)
            urls << QUrl::fromLocalFile(QString::fromStdString(file(name)));
        data->setUrls(urls);
        return data;
    }

    // Qt's enter event at a widget point: whether it was accepted, and with what.
    std::pair<bool, Qt::DropAction> enter(const QMimeData& data, QPoint at = QPoint(100, 50)) {
        // The event keeps only a pointer to the data, so the caller's object must live until the
        // call returns.
        QDragEnterEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
        return {event.isAccepted(), event.dropAction()};
    }
    // QWidget makes event() protected, hence the cast to QObject; the call is virtual and still
    // runs the view's own handler.
    bool drop(const QMimeData& data, QPoint at = QPoint(100, 50)) {
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The application delivers a drop only to the target of a drag in progress, which a
        // synthetic drag is not: the view gets it directly.
        static_cast<QObject*>(view)->event(&event);
        return event.isAccepted();
    }

    RecordingHostWindow host;
    // Made with new but owned by the project, so it must not be used after project.reset().
    RefreshCounter* ui = nullptr;
    std::unique_ptr<CProject> project;
    I2DView* view = nullptr;
    DropRecordingPlan* plan = nullptr;
    std::unique_ptr<quillo::IPanelComposerExtScrollView> scroll;
};

TEST_F(PlanDrop, filesTheControllerLeavesAreCopiedWhenTheyCanBeImportedOrShown) {
    EXPECT_TRUE(view->acceptDrops());
    EXPECT_EQ(I2DView::acceptableDragMimeTypes(),
              QStringList({"text/uri-list", "text/plain", "text/rtf", "application/pdf", "image/tiff",
                           "application/x-com.vantrelsoft.quillo.arrayofzippedxmldocuments",
                           "application/x-com.vantrelsoft.quillo.materialInfos"}));
    // One usable file is enough: in "a text file, then a model" notes.txt alone would be refused,
    // and chair.obj makes the whole drag a copy.
    const struct {
        const char* what;
        std::vector<std::string> names;
        bool copy;
    } cases[] = {
        {"a model", {"chair.obj"}, true},
        {"a picture", {"photo.png"}, true},
        {"a text file", {"notes.txt"}, false},
        {"a missing model", {"gone.obj"}, false},
        {"a folder named like a model", {"folder.obj"}, false},
        {"a text file, then a model", {"notes.txt", "chair.obj"}, true},
        {"no file at all", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QMimeData> data = files(c.names);
        const auto [accepted, action] = enter(*data);
        EXPECT_EQ(accepted, c.copy);
        if (c.copy) {
            EXPECT_EQ(action, Qt::CopyAction);
        }
        // The same question asked without an event must give the same answer, and must not touch
        // the help text, or the count below would exceed seven.
        EXPECT_EQ(view->dragOperationForDraggingInfo(data.get()), c.copy ? Qt::CopyAction : Qt::IgnoreAction);
    }
    EXPECT_EQ(host.helpStrings.size(), std::size(cases)) << "every enter clears the help text";
    EXPECT_EQ(plan->log.front(), "enter");
    EXPECT_TRUE(plan->sawFiles) << "the controller reads the drag like a clipboard";
}

TEST_F(PlanDrop, aDragTheControllerTakesShowsItsCursorUntilTheDragLeaves) {
    plan->takes = true;
    QMimeData text;
    text.setText("Living room");
    EXPECT_EQ(enter(text, QPoint(100, 50)), std::make_pair(true, Qt::CopyAction));
    ASSERT_EQ(plan->points.size(), 1u);
    EXPECT_FLOAT_EQ(plan->points[0].x, 100);
    // Qt counts y from the top. In a view 300 high, widget point (100, 50) would reach the
    // controller as (100, 250).
    EXPECT_FLOAT_EQ(plan->points[0].y, float(view->height() - 50)) << "view points have y up";
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragCopyCursor);

    QDragMoveEvent move(QPoint(120, 60), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_TRUE(move.isAccepted());
    // A leave event carries no data, so the clipboard passed to onDragLeave can't come from the
    // event.
    QDragLeaveEvent leave;
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(plan->log, (std::vector<std::string>{"enter", "over", "leave"}));
    EXPECT_EQ(host.helpStrings.size(), 1u) << "only entering clears the help text";
    EXPECT_EQ(host.helpUpdates, 1) << "leaving gives it back";
    // No override cursor was set before this drag, so the one shown was the view's to remove.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // A drag that Qt itself runs shows its own override cursor: the view changes it, and leaves it
    // to Qt to take down.
    QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
    // `takes` is still true, so this drag is claimed too.
    enter(text);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
    QDragLeaveEvent again;
    QApplication::sendEvent(view, &again);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PlanDrop, aDropGoesToTheControllerThenImportsTheModelFilesOnly) {
    // Only chair.obj should be imported: the text is no model, the picture can be dragged in but
    // not imported, gone.obj doesn't exist and folder.obj is a directory.
    const std::unique_ptr<QMimeData> data = files({"notes.txt", "chair.obj", "photo.png", "gone.obj", "folder.obj"});
    EXPECT_TRUE(drop(*data, QPoint(100, 50)));
    EXPECT_EQ(plan->log, std::vector<std::string>{"drop"});
    EXPECT_EQ(plan->importsBeforeDrop, 0u) << "the controller's drop comes first";
    ASSERT_EQ(host.imports.size(), 1u);
    EXPECT_EQ(host.imports[0].path, file("chair.obj"));
    EXPECT_TRUE(host.imports[0].fromSettings);
    EXPECT_FALSE(host.imports[0].showDialog);
    // The controller receives the drop in view coordinates; the same point through its input
    // transform is where the import must land.
    const CXPoint inPlan = plan->getInputTransform().transformPoint(plan->points[0]);
    EXPECT_FLOAT_EQ(host.imports[0].point.x, inPlan.x) << "the import places in plan coordinates";
    EXPECT_FLOAT_EQ(host.imports[0].point.y, inPlan.y);
    EXPECT_EQ(ui->refreshes.back(), std::make_pair(true, true));
    EXPECT_EQ(host.firstResponders, std::vector<QWidget*>{view});
}

TEST_F(PlanDrop, aDropOfNothingAcceptableOrAtNoPointChangesNothing) {
    QMimeData html;
    html.setHtml("<b>x</b>");
    // HTML isn't among the acceptable types but plain text is, so it must not be offered
    // alongside.
    html.removeFormat("text/plain");
    EXPECT_FALSE(drop(html));
    const std::unique_ptr<QMimeData> model = files({"chair.obj"});
    // QPoint holds integers and can't carry NaN, so the handlers are called directly. NaN is tried
    // once in x and once in y, so checking one coordinate isn't enough.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    view->concludeDragOperation(model.get(), QPointF(nan, 10));
    EXPECT_EQ(view->draggingEntered(model.get(), QPointF(10, nan)), Qt::IgnoreAction);
    // An empty log means the controller wasn't even asked.
    EXPECT_TRUE(plan->log.empty());
    EXPECT_TRUE(host.imports.empty());
    EXPECT_TRUE(ui->refreshes.empty());
    EXPECT_TRUE(host.firstResponders.empty());
}

TEST_F(PlanDrop, pastedFileNamesImportTheirModelsAtThePastePoint) {
    // The clipboard takes ownership of the data, hence the release().
    auto* copied = files({"photo.png", "chair.obj", "notes.txt"}).release();
    QGuiApplication::clipboard()->setMimeData(copied);
    // Unlike a drop, a paste point is already in plan coordinates: (2.5, -1) must reach the import
    // unchanged.
    view->pastePasteboardDataToPoint(CXPoint(2.5f, -1));
    ASSERT_EQ(host.imports.size(), 1u);
    EXPECT_EQ(host.imports[0].path, file("chair.obj"));
    EXPECT_FLOAT_EQ(host.imports[0].point.x, 2.5f);
    EXPECT_FLOAT_EQ(host.imports[0].point.y, -1);

    host.imports.clear();
    // The text spells the name of an existing model, but it is no file URL and must not be
    // imported.
    QGuiApplication::clipboard()->setText("chair.obj");
    view->pastePasteboardDataToPoint(CXPoint(0, 0));
    view->pastePasteboardDataToPoint(CXPoint(std::numeric_limits<float>::quiet_NaN(), 0));
    EXPECT_TRUE(host.imports.empty()) << "a text is the controller's business";
    // The clipboard is shared by the whole application and would carry over into later tests.
    QGuiApplication::clipboard()->clear();
}

} // namespace
} // namespace quillotest
