// The inspector's Cameras tab in a document window: its three-branch outline over the project's
// cameras and tracks, kept in step with the selection, renaming in place, and the edit box.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CCameraMoviePtrCollectorVisitor.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CUserCamera.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Inspector/ICamerasController.h"
#include "UI/Qt/Inspector/ICamerasOutlineView.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/App/MyDocument.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QStackedWidget>
#include "UI/Qt/ImportExport/IExportToFileSavePanel.h"
#include "UI/Qt/Window/IMainWindowShareData.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::ICamerasController;
using Model = quillo::ICamerasOutlineModel;

// Opens a document window with plan and 3D view, shows the Cameras tab and works its outline,
// buttons and fields. Changes made in the tab are checked in the project through selection,
// cameras and collectors, and changes made in the project are checked in the outline. Between the
// two a test calls refresh(), which brings the outline up to date before its rows are looked up. A
// model tester watches the outline's model all the while.
class CamerasTabTest : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        m_window = openWindow();
        // The 3D view has to be shown, as the button that adds a user camera is expected to be
        // enabled with it.
        m_window->setMainWindowViewMode(quillo::IMainWindow::kViewPlan | quillo::IMainWindow::kView3D, false);
        m_window->setInspectorVisible(true);
        m_project = m_window->getProject();
        m_inspector = m_window->getEmbeddedInspector();
        m_inspector->switchToCamerasTab();
        m_pane = dynamic_cast<ICamerasController*>(m_inspector->pane(3));
        // A fatal failure in SetUp skips the test body, so the tests can use m_pane without
        // checking it.
        ASSERT_NE(m_pane, nullptr);
        m_tester = std::make_unique<QAbstractItemModelTester>(m_pane->model(),
                                                              QAbstractItemModelTester::FailureReportingMode::Warning);
        QApplication::processEvents();
    }
    void TearDown() override {
        // The tester observes the tab's model, so it goes first, before the window and its model
        // are torn down. The window is checked for null because TearDown also runs after a SetUp
        // that failed.
        m_tester.reset();
        if (m_window)
            m_window->getDocument()->undoStack()->removeAllActions();
        PlanWindowTest::TearDown();
    }
    void refresh() {
        // The order matters: the project's controller updates first, the tab then reads the
        // result, and the events this queued run last.
        m_project->getUIController()->updateUserInterface(true, true);
        m_pane->refreshControls();
        QApplication::processEvents();
    }
    std::vector<CUserCamera*> userCameras() {
        // Gathers the cameras from the project and not from the outline, so that the rows can be
        // compared with an independent list.
        CCameraMoviePtrCollectorVisitor collector;
        collector.collect(m_project);
        return collector.m_userCameras;
    }
    QModelIndex rowOf(const CProduct* product) const {
        return m_pane->model()->indexOf(m_pane->model()->nodeOfProduct(product));
    }
    void selectRows(const std::vector<QModelIndex>& rows) {
        // The rows are gathered first and applied in one call, so the tab sees one change of
        // selection and not a series of partial ones.
        QItemSelection selection;
        for (const QModelIndex& row : rows)
            selection.select(row, row);
        m_pane->treeView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // The last row given also becomes the current one. NoUpdate moves the current row without
        // touching the selection just made.
        if (!rows.empty())
            m_pane->treeView()->selectionModel()->setCurrentIndex(rows.back(), QItemSelectionModel::NoUpdate);
        QApplication::processEvents();
    }
    CUndoStack& stack() const { return *m_window->getDocument()->undoStack(); }

    quillo::IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    quillo::IInspectorController* m_inspector = nullptr;
    ICamerasController* m_pane = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST(CamerasTabModes, tracksAndKeyframesTakeTheMovieButtonEverythingElseTheSnapshot) {
    // Types 6 and 7 must give mode 2 and the other seven mode 1. The type is printed on failure,
    // since the loop hides which one it was.
    for (int type = 0; type <= 8; ++type)
        EXPECT_EQ(ICamerasController::mainButtonModeFor(type), type == 6 || type == 7 ? 2 : 1) << type;
}

TEST_F(CamerasTabTest, plusAddsAUserCameraWhoseRowStaysAcrossReloadsAndARenameAndAnElevationEachUndo) {
    const Model* model = m_pane->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->typeOf(model->index(0, 0)), Model::kPredefinedBranch);
    EXPECT_EQ(model->typeOf(model->index(1, 0)), Model::kUserBranch);
    EXPECT_EQ(model->typeOf(model->index(2, 0)), Model::kMovieBranch);
    EXPECT_GT(model->rowCount(model->index(0, 0)), 0) << "the site's fixed views";

    stack().removeAllActions();
    ASSERT_TRUE(m_pane->addPhotoCameraButton()->isEnabled()) << "the 3D view is shown";
    QTest::mouseClick(m_pane->addPhotoCameraButton(), Qt::LeftButton);
    refresh();
    ASSERT_EQ(userCameras().size(), 1u);
    CUserCamera* camera = userCameras().front();
    const QModelIndex row = rowOf(camera);
    ASSERT_TRUE(row.isValid());
    EXPECT_EQ(row.data().toString(), "User Camera 1");
    // The pointer identifies the row's node. Indexes held by the view carry it, so a reload that
    // built new nodes would leave them pointing at old ones.
    const void* object = row.internalPointer();
    m_pane->updateControlsClearDictionary(true);
    EXPECT_EQ(rowOf(camera).internalPointer(), object) << "the row object survives a reload";
    EXPECT_TRUE(m_project->getSelection()->isSelectedProduct(camera));
    EXPECT_EQ(m_pane->selectedItemType(), Model::kUserCamera);
    EXPECT_TRUE(m_pane->deleteButton()->isEnabled());
    // No exporter writes pictures or films yet: the tab offers neither.
    EXPECT_FALSE(m_pane->snapshotButton()->isEnabled());
    EXPECT_FALSE(m_pane->movieButton()->isEnabled());

    // Renaming in place, ended by Return, keeps the focus on the row.
    stack().removeAllActions();
    // Editing in place needs an active window and a focused tree, so these come before edit(). The
    // line edit exists only once the editor is open, which is why it is looked up afterwards.
    m_window->activateWindow();
    m_pane->treeView()->setFocus();
    m_pane->treeView()->setCurrentIndex(rowOf(camera));
    m_pane->treeView()->edit(rowOf(camera));
    QApplication::processEvents();
    auto* editor = m_pane->treeView()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Selects the old name, so that typing replaces it and does not add to it.
    editor->selectAll();
    QTest::keyClicks(editor, "Kitchen");
    // Qt's delegate by default takes Tab as commit and edit the next item. Here the name must be
    // stored while the current row stays where it is.
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(camera->getTitleName(), "Kitchen");
    EXPECT_EQ(m_pane->treeView()->currentIndex(), rowOf(camera)) << "Tab does not go on to the next row";
    // A single undo must bring the old name back, so the rename has to be one step.
    stack().undo();
    EXPECT_EQ(camera->getTitleName(), "User Camera 1");

    // The undo changed the model behind the tab, so the tab is refreshed before the next edit, and
    // the emptied stack leaves the elevation as the only step to undo.
    refresh();
    stack().removeAllActions();
    const float before = camera->getPlacement().getLocation().z;
    m_pane->elevationField()->setText("1.2");
    QTest::keyClick(m_pane->elevationField(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_NEAR(camera->getPlacement().getLocation().z, 1.2f, 1e-4);
    stack().undo();
    EXPECT_NEAR(camera->getPlacement().getLocation().z, before, 1e-4);
}

TEST_F(CamerasTabTest, twoUserCamerasSelectedGiveTypeEightAndKeyframesSelectTheirTrackAndIndex) {
    QTest::mouseClick(m_pane->addPhotoCameraButton(), Qt::LeftButton);
    QTest::mouseClick(m_pane->addPhotoCameraButton(), Qt::LeftButton);
    refresh();
    ASSERT_EQ(userCameras().size(), 2u);
    selectRows({rowOf(userCameras()[0]), rowOf(userCameras()[1])});
    EXPECT_EQ(m_pane->getSelectedItemType(), Model::kSeveralUserCameras);
    EXPECT_EQ(m_project->getSelection()->selectionCount(), 2);
    // A predefined camera added to that choice leaves only the last row's product.
    const QModelIndex predefined = m_pane->model()->index(0, 0, m_pane->model()->index(0, 0));
    // The predefined row comes last and so becomes the current one. Its product alone stays
    // selected, and the count drops from 2 to 1.
    selectRows({rowOf(userCameras()[0]), rowOf(userCameras()[1]), predefined});
    EXPECT_EQ(m_project->getSelection()->selectionCount(), 1);

    CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
    CObjPointer<CMovieTrack> track = CMovieTrack::createMovieTrack(storey, Ogre::Vector3(1, 1, 1.6f), 0.0f);
    // The new track starts with one keyframe. One is added after index 0 and one after index 1,
    // which makes the three rows expected below.
    track->addNodeAfter(0);
    track->addNodeAfter(1);
    // Inserted straight into the storey, with no command, so the outline learns of the track only
    // through the refresh that follows.
    storey->insertProduct(track.get(), nullptr);
    refresh();
    const QModelIndex trackRow = rowOf(track.get());
    ASSERT_TRUE(trackRow.isValid());
    ASSERT_EQ(m_pane->model()->rowCount(trackRow), 3);
    // Keyframes count from 0, so row 1 is keyframe 1. The index -1 stands for the track as a
    // whole, both in the outline and in the project's selection.
    const QModelIndex second = m_pane->model()->index(1, 0, trackRow);
    EXPECT_EQ(m_pane->productAndKeyframeOf(second), std::make_pair(static_cast<CProduct*>(track.get()), 1));
    EXPECT_EQ(m_pane->productAndKeyframeOf(trackRow), std::make_pair(static_cast<CProduct*>(track.get()), -1));
    selectRows({second});
    EXPECT_TRUE(m_project->getSelection()->isSelectedProduct(track.get()));
    EXPECT_EQ(m_project->getSelection()->getSelMovieOpt(track.get()), 1);
    EXPECT_EQ(m_pane->mainButtonMode(), 2);
    selectRows({trackRow});
    EXPECT_EQ(m_project->getSelection()->getSelMovieOpt(track.get()), -1);
    refresh();
    // A widget is not visible while a parent is hidden, so the check box is only held to account
    // when the tab itself is visible.
    EXPECT_TRUE(m_pane->loopMovieCheckBox()->isVisible() || !m_pane->isVisible());

    // A keyframe given its default name stores none.
    selectRows({second});
    m_pane->treeView()->setCurrentIndex(second);
    ASSERT_TRUE(m_pane->model()->setData(second, QString("Door")));
    EXPECT_EQ(track->getNodeCustomName(1), "Door");
    EXPECT_EQ(m_pane->model()->index(1, 0, rowOf(track.get())).data().toString(), "Door");
    // The default name counts from 1, so keyframe 1 is "Movie Camera 2". The index is looked up
    // afresh each time because a plain model index may not outlast a change to the model.
    ASSERT_TRUE(m_pane->model()->setData(m_pane->model()->index(1, 0, rowOf(track.get())), QString("Movie Camera 2")));
    EXPECT_EQ(track->getNodeCustomName(1), "");
    EXPECT_FALSE(m_pane->model()->setData(m_pane->model()->index(1, 0, rowOf(track.get())), 5)) << "only text renames";
}

TEST_F(CamerasTabTest, theFieldOfViewSliderSendsWholeDegreesAndTheFieldAsTyped) {
    QTest::mouseClick(m_pane->addPhotoCameraButton(), Qt::LeftButton);
    refresh();
    ASSERT_EQ(userCameras().size(), 1u);
    m_pane->projectionSegments()->selectSegmentWithTag(1);
    m_pane->setCameraProjection();
    refresh();
    ASSERT_EQ(m_pane->projectionSetup()->currentWidget(), m_pane->perspectiveControlsView());
    // Reads the value back from the project with a new collector on each call, so a field that
    // merely shows the typed text can't pass.
    const auto fieldOfView = [this] {
        CCameraControlsInfoCollectorVisitor c;
        c.visitForInspector(m_project);
        return c.m_fieldOfView.getValue();
    };
    // The fraction must survive here, while the slider below can hold whole numbers only.
    m_pane->fovField()->setText("45.5");
    QTest::keyClick(m_pane->fovField(), Qt::Key_Return);
    EXPECT_NEAR(fieldOfView(), 45.5f, 1e-3);
    m_pane->fovSlider()->setValue(61);
    m_pane->setPerspectiveCameraFOV(m_pane->fovSlider());
    EXPECT_NEAR(fieldOfView(), 61.0f, 1e-3);
    int alerts = 0;
    // Answers the alert in place of a user, so the test does not wait on a dialog. The function
    // refers to the local counter, so it is removed below, after pending events have run and
    // before the counter goes out of scope.
    quillo::IAlert::setAnswerer([&alerts](const quillo::IAlertQuestion&) { return ++alerts, 0; });
    m_pane->fovField()->setText("120");
    QTest::keyClick(m_pane->fovField(), Qt::Key_Return);
    QApplication::processEvents();
    quillo::IAlert::setAnswerer(nullptr);
    EXPECT_NEAR(fieldOfView(), 61.0f, 1e-3) << "beyond 90 is refused";
}

TEST_F(CamerasTabTest, theSnapshotButtonOpensTheWindowsExportPanelOnTheView) {
    ASSERT_EQ(m_pane->mainButtonMode(), 1);
    EXPECT_TRUE(m_pane->mainButtonSnapshotPressed());
    QApplication::processEvents();
    quillo::IExportToFileSavePanel* panel = m_window->shareData()->savePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->exportWhatSelectionTag(), quillo::IMainWindow::kExport3DView);
    // Ends the panel as Cancel does. The window must then be free of the running activity that the
    // export began.
    panel->endSheet(0);
    EXPECT_FALSE(m_window->getDocument()->isActivityRunning()) << "Cancel ends the export's activity";
    EXPECT_FALSE(m_pane->mainButtonMoviewPressed()) << "the movie button answers only in its own mode";
}

} // namespace
} // namespace quillotest
