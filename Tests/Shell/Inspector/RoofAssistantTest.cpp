// The roof assistant opened from the Building tab in a document window: what it preselects, the
// templates and soffits it offers, the roof it builds, and the undo group it takes over, which
// every way out of the sheet closes exactly once.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofAssistant.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "UI/Qt/Inspector/IBuildingController.h"
#include "UI/Qt/Library/ILibraryBaseCatalog.h"
#include "UI/Qt/Inspector/IRoofAssistantController.h"
#include "UI/Qt/Inspector/IRoofAssistantPreview.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Inspector/IRoofAssistantLibraryPreview.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>

#include <cmath>
#include <limits>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IBuildingController;
using quillo::IMainWindow;
using quillo::IRoofAssistantController;
using quillo::IRoofAssistantPreview;

// A preview with a 3D view controller of its own and no picture, noting the flight.
class TestPreview : public IRoofAssistantPreview {
public:
    // Without a controller getView3DResourcer() returns null, which is the case the sheet must
    // open and close with.
    explicit TestPreview(bool withController) {
        if (withController)
            m_view = std::make_unique<CView3DResourcer>();
    }
    // There is no widget to show, so the sheet has to manage with a null one.
    QWidget* widget() override { return nullptr; }
    CView3DResourcer* getView3DResourcer() override { return m_view.get(); }
    void previewCameraCloser() override {}
    void previewCameraFarther() override {}
    // Counts camera steps, which lets a test see whether the flight's timer is still running.
    void updateCamera() override { ++updates; }
    void setWalking(bool walking) override { m_walking = walking; }
    void resetWalking() override { m_walking = false; }
    bool isWalking() const override { return m_walking; }
    int updates = 0;

private:
    std::unique_ptr<CView3DResourcer> m_view;
    bool m_walking = false;
};

// Prepares a document with one storey and four walls, and opens the roof assistant on it. Tests
// open the sheet with openForNewRoof(), or with changeRoofType() on a selected roof, pick a
// template with choose() and leave by one of the exits. expectGroupClosed() then checks the undo
// group, and comparing saved() texts shows whether the document changed.
class RoofAssistantWindow : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        // The maker reads m_withController when a sheet opens, so a test can change the flag after
        // SetUp. It holds this fixture, so TearDown replaces it with an empty one.
        IMainWindow::setRoofAssistantPreviewMaker(
            [this](IMainWindow&) { return std::make_unique<TestPreview>(m_withController); });
        // The corners form a rectangle of 6 by 4. Each wall runs to the next corner, and the
        // modulo joins the fourth back to the first.
        const CXPoint corners[] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
        for (int i = 0; i < 4; ++i)
            addWall(corners[i], corners[(i + 1) % 4]);
        // As an opened document is: its joints and rooms made, with no step of the user's.
        m_project->getUIController()->updateUserInterface(true, true);
        settle();
        saved(*m_window);
        // The open implicit group is closed before the history is emptied, so that undo in a test
        // meets only that test's steps.
        undo()->closeImplicitGroup();
        undo()->removeAllActions();
        m_inspector->switchToBuildingTab();
        m_pane = dynamic_cast<IBuildingController*>(m_inspector->view()->findChild<QWidget*>("InspectorPane6"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use m_pane
        // without checking it.
        ASSERT_NE(m_pane, nullptr);
        m_pane->refreshControls();
        // OK writes the size factor to the shared settings, so the stored value is kept here and
        // put back in TearDown.
        if (CSettings* settings = CSettings::getSingleton())
            m_storedFactor = settings->APGetRoofAssistantImgSizeKoef();
    }
    void TearDown() override {
        // A sheet still open is cancelled while its window exists. The window is null after the
        // test that closes the document.
        if (m_window && m_window->roofAssistant())
            m_window->roofAssistant()->onCancel();
        IMainWindow::setRoofAssistantPreviewMaker({});
        if (CSettings* settings = CSettings::getSingleton())
            settings->APSetRoofAssistantImgSizeKoef(m_storedFactor);
        ObjectPagesTest::TearDown();
    }
    quillo::MyDocument* document() const { return m_window->getDocument(); }
    CUndoStack* undo() const { return document()->undoStack(); }
    int storeys() const { return m_project->getCurrentBuilding()->getStoreysCount(); }
    // The pane is refreshed first so that the button's state fits the document as it is now.
    // Returns null if the click opened no sheet.
    IRoofAssistantController* openForNewRoof() {
        m_pane->refreshControls();
        QTest::mouseClick(m_pane->findChild<QPushButton*>("BuildingAddRoofAbove"), Qt::LeftButton);
        QApplication::processEvents();
        return m_window->roofAssistant();
    }
    // Finds the row by the name stored under kNameRole and makes it current, which is enough for
    // the sheet to take the template. An unknown name is recorded as a failure and the choice
    // stays as it was.
    void choose(IRoofAssistantController& dialog, const QString& name) {
        QStandardItemModel* model = dialog.templateModel();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->item(row)->data(IRoofAssistantController::kNameRole).toString() == name) {
                dialog.templateView()->setCurrentIndex(model->index(row, 0));
                return;
            }
        ADD_FAILURE() << "no template " << name.toStdString();
    }
    // The group is closed and nothing is left open for the next step.
    void expectGroupClosed() {
        // The implicit group is closed first so that it does not count; a level above 0 then means
        // that the sheet's own group was not ended.
        undo()->closeImplicitGroup();
        EXPECT_EQ(undo()->groupingLevel(), 0u);
        EXPECT_EQ(m_window->roofAssistant(), nullptr);
    }
    // A missing storey gives a null roof, so a failed lookup ends in a failed check and not in a
    // crash.
    CRoof* roofOf(const CBuildingStorey* storey) const { return storey ? storey->getRoof() : nullptr; }

    IBuildingController* m_pane = nullptr;
    bool m_withController = true;
    float m_storedFactor = 0.68f;
};

TEST_F(RoofAssistantWindow, aNewRoofStartsOnHipAndOkKeepsTheGableAndItsLoftAsOneStep) {
    // The saved text is the measure for the whole test: undo must bring back exactly this one, and
    // redo the one taken after OK.
    const std::string before = saved(*m_window);
    IRoofAssistantController* dialog = openForNewRoof();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->roofAssistant(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->selectedTemplateName(), "Hip");
    const int templates = dialog->templateModel()->rowCount();
    EXPECT_GE(templates, 2);
    // Three templates stand in a row and a part row counts as whole: 3 templates need 1 row, 4
    // need 2.
    EXPECT_EQ(dialog->templateRows(), (templates + 2) / 3);
    EXPECT_EQ(dialog->soffitModel()->rowCount(), 4);
    EXPECT_EQ(storeys(), 2) << "the loft storey is there while the sheet is open";

    choose(*dialog, "Gable");
    // The text differs while the sheet is still open, because the proposed roof is already in the
    // document. Cancel therefore has something to take back.
    const std::string gable = saved(*m_window);
    EXPECT_NE(gable, before);
    QTest::mouseClick(dialog->findChild<QPushButton*>("RoofOK"), Qt::LeftButton);
    QApplication::processEvents();
    expectGroupClosed();
    const std::string after = saved(*m_window);
    ASSERT_EQ(storeys(), 2);
    CBuildingStorey* loft = m_project->getCurrentBuilding()->findTopmostStorey();
    // The storey made for the roof has to remain after OK and count as a loft, with the roof on
    // it.
    EXPECT_TRUE(UIController::isStoreyLoft(loft));
    EXPECT_NE(roofOf(loft), nullptr);

    ASSERT_TRUE(undo()->canUndo());
    undo()->undo();
    QApplication::processEvents();
    EXPECT_EQ(storeys(), 1) << "one undo takes roof and storey";
    EXPECT_EQ(saved(*m_window), before);

    undo()->redo();
    QApplication::processEvents();
    EXPECT_EQ(saved(*m_window), after);
}

TEST_F(RoofAssistantWindow, everyWayOutButOkLeavesTheDocumentAsItWasAndUndoWorking) {
    // An earlier step, to see that undo still reaches it afterwards.
    const float height = m_project->getCurrentBuildingStorey()->getHeight();
    // This step changes the storey height to 2.75. Closing the implicit group after it keeps it
    // apart from whatever the sheet records.
    ASSERT_TRUE(m_project->getUIController()->setValueForPropertyKey(EMI_CurrentStorey, makePropertyKey(86), 2.75f));
    undo()->closeImplicitGroup();
    const std::string before = saved(*m_window);
    struct Way {
        const char* name;
        std::function<void(IRoofAssistantController&)> leave;
    };
    const Way ways[] = {
        {"Cancel", [](IRoofAssistantController& d) { QTest::mouseClick(d.findChild<QPushButton*>("RoofCancel"), Qt::LeftButton); }},
        {"Escape", [](IRoofAssistantController& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close", [](IRoofAssistantController& d) { d.close(); }},
    };
    // All three ways use the same window in turn, so a group or storey left behind by one would
    // also upset the next.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        IRoofAssistantController* dialog = openForNewRoof();
        ASSERT_NE(dialog, nullptr);
        choose(*dialog, "Gable");
        way.leave(*dialog);
        QApplication::processEvents();
        expectGroupClosed();
        EXPECT_EQ(saved(*m_window), before);
        EXPECT_EQ(storeys(), 1);
    }
    // The cancelled sheets left no step of their own, so a single undo reaches the height change
    // and restores the first value.
    ASSERT_TRUE(undo()->canUndo());
    undo()->undo();
    EXPECT_NEAR(m_project->getCurrentBuildingStorey()->getHeight(), height, 1e-5);
}

TEST_F(RoofAssistantWindow, aCustomRoofMovedAboveTheTopStoreyAndCancelledLeavesNoNewStorey) {
    // The roof is drawn on the only storey there is, with a contour that covers the same 6 by 4
    // rectangle as the walls.
    CObjPointer<CRoof> roof = CRoof::createCustomRoof(m_storey, Ogre::Vector3::ZERO);
    auto contour = std::make_shared<CXBezierPath>();
    contour->appendBezierPathWithRect(CXRect(0, 0, 6, 4));
    roof->setCustomContour(contour);
    roof->invalidateModel();
    m_storey->addProduct(roof.get());
    settle();
    const std::string before = saved(*m_window);
    // changeRoofType() is told of no roof, so the selection must hold this one and nothing else.
    m_project->getSelection()->deselectAll();
    m_project->getSelection()->selectProduct(CObjPointer<CProduct>(roof.get()));
    ASSERT_TRUE(m_project->getUIController()->changeRoofType());
    IRoofAssistantController* dialog = m_window->roofAssistant();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->moveRoofBox()->isHidden());
    ASSERT_TRUE(dialog->moveRoofUpButton()->isEnabled());
    // There is no storey above to receive the roof, so the move makes one and the count goes from
    // 1 to 2. From there it can go no higher, and the button is disabled.
    dialog->moveRoofUp();
    EXPECT_EQ(storeys(), 2) << "above the top storey a new one is made";
    EXPECT_FALSE(dialog->moveRoofUpButton()->isEnabled());
    dialog->onCancel();
    QApplication::processEvents();
    expectGroupClosed();
    // Cancel has to undo the move as well as any change to the roof, including the storey that was
    // made for it.
    EXPECT_EQ(storeys(), 1);
    EXPECT_EQ(saved(*m_window), before);
}

TEST_F(RoofAssistantWindow, theLibraryPreviewShowsTheProposedRoofAndAnotherTemplateRepaintsIt) {
    // With an empty maker the window builds its own library preview, which the cast below relies
    // on.
    IMainWindow::setRoofAssistantPreviewMaker({});
    IRoofAssistantController* dialog = openForNewRoof();
    ASSERT_NE(dialog, nullptr);
    auto* preview = dynamic_cast<quillo::IRoofAssistantLibraryPreview*>(dialog->preview());
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(dialog->roofAssistant(), nullptr);
    quillo::ILibrary3DPreview* widget = preview->preview();
    // The picture is drawn some time after the sheet opens, so the test waits for the first render
    // before it reads the image.
    ASSERT_TRUE(QTest::qWaitFor([&] { return widget->getRenderCount() > 0; }, 10000));
    const QImage shown = widget->getShownImage();
    ASSERT_FALSE(shown.isNull());
    // Samples every fourth pixel in both directions against the top left one. A blank picture
    // would give 0.
    int differing = 0;
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4)
            differing += shown.pixel(x, y) != shown.pixel(0, 0);
    EXPECT_GT(differing, 50) << "the preview is not one colour";
    // The count is taken before the choice, so a rise in it means a picture drawn afterwards.
    const int renders = widget->getRenderCount();
    choose(*dialog, "Gable");
    // The choice asks for the picture itself: it comes at the next pass, not with a later refresh.
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget->getRenderCount() > renders; }, 15000));
    EXPECT_NE(widget->getShownImage(), shown);
    dialog->onCancel();
    QApplication::processEvents();
    expectGroupClosed();
}

TEST_F(RoofAssistantWindow, editingARoofStartsOnCurrentWithItsSoffit) {
    IRoofAssistantController* dialog = openForNewRoof();
    ASSERT_NE(dialog, nullptr);
    choose(*dialog, "Gable");
    dialog->onOK();
    QApplication::processEvents();
    // The document with the confirmed gable is the state that cancelling the second sheet must
    // return to.
    const std::string after = saved(*m_window);
    CBuildingStorey* loft = m_project->getCurrentBuilding()->findTopmostStorey();
    CRoof* roof = roofOf(loft);
    ASSERT_NE(roof, nullptr);
    m_project->getSelection()->deselectAll();
    m_project->getSelection()->selectProduct(CObjPointer<CProduct>(roof));
    ASSERT_TRUE(m_project->getUIController()->changeRoofType());
    // The first sheet has been closed by OK, so the pointer is fetched again before use.
    dialog = m_window->roofAssistant();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->selectedTemplateName(), "Current");
    // The soffit list has to start on the roof's own type, as the assistant reports it.
    EXPECT_EQ(dialog->selectedSoffitType(), int(dialog->roofAssistant()->getSoffitType()));
    dialog->onCancel();
    QApplication::processEvents();
    expectGroupClosed();
    EXPECT_EQ(saved(*m_window), after);
}

TEST_F(RoofAssistantWindow, theSizeFactorIsKeptOnOkOnlyAndABadStoredOneCountsAsOne) {
    CSettings* settings = CSettings::getSingleton();
    ASSERT_NE(settings, nullptr);
    settings->APSetRoofAssistantImgSizeKoef(0.5f);
    IRoofAssistantController* dialog = openForNewRoof();
    ASSERT_NE(dialog, nullptr);
    // The slider works in hundredths: a factor of 0.5 stands at 50, and 80 gives 0.8.
    EXPECT_EQ(dialog->imageSizeSlider()->value(), 50);
    dialog->imageSizeSlider()->setValue(80);
    EXPECT_FLOAT_EQ(dialog->imageSizeFactor(), 0.8f);
    dialog->onCancel();
    QApplication::processEvents();
    // The sheet already used 0.8, but Cancel leaves the stored 0.5 alone; the second round writes
    // 0.8 through OK.
    EXPECT_FLOAT_EQ(settings->APGetRoofAssistantImgSizeKoef(), 0.5f);
    dialog = openForNewRoof();
    ASSERT_NE(dialog, nullptr);
    dialog->imageSizeSlider()->setValue(80);
    dialog->onOK();
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(settings->APGetRoofAssistantImgSizeKoef(), 0.8f);
    // Not a number, infinity, zero, a value that is too large and a negative one all fall back to
    // 1, while 0.3 passes unchanged.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f,
                            5.0f, -1.0f})
        EXPECT_FLOAT_EQ(IRoofAssistantController::validImageSizeFactor(bad), 1.0f) << bad;
    EXPECT_FLOAT_EQ(IRoofAssistantController::validImageSizeFactor(0.3f), 0.3f);
}

TEST_F(RoofAssistantWindow, theFlightToggledTwiceLeavesNoTimerAndNoWalking) {
    IRoofAssistantController* dialog = openForNewRoof();
    ASSERT_NE(dialog, nullptr);
    // The fixture's maker is still in place here, so the preview is known to be a TestPreview.
    auto* preview = static_cast<TestPreview*>(dialog->preview());
    dialog->toggleCameraFly();
    EXPECT_TRUE(dialog->isCameraFlying());
    EXPECT_TRUE(preview->isWalking());
    // Two updates show that the timer repeats and did not fire just once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->updates >= 2; }, 15000));
    dialog->toggleCameraFly();
    EXPECT_FALSE(dialog->isCameraFlying());
    EXPECT_FALSE(preview->isWalking());
    const int updates = preview->updates;
    // A timer still running would raise the count during this wait.
    QTest::qWait(250);
    EXPECT_EQ(preview->updates, updates);
    dialog->onCancel();
}

TEST_F(RoofAssistantWindow, withoutAPreviewControllerTheTemplatesStayEmptyAndTheSoffitsAreFilled) {
    // The flag must be cleared before the sheet opens, since the maker reads it at that moment.
    m_withController = false;
    const std::string before = saved(*m_window);
    IRoofAssistantController* dialog = openForNewRoof();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->roofAssistant(), nullptr);
    EXPECT_EQ(dialog->templateModel()->rowCount(), 0);
    // The soffit list does not depend on the assistant, so it has its four entries even though
    // there are no templates.
    EXPECT_EQ(dialog->soffitModel()->rowCount(), 4);
    EXPECT_TRUE(dialog->moveRoofBox()->isHidden());
    // Every action does nothing.
    dialog->moveRoofUp();
    dialog->turnRoofCW();
    dialog->chooseTemplate();
    dialog->chooseSoffit();
    dialog->onCancel();
    QApplication::processEvents();
    // Even without an assistant, Cancel has to leave the undo group closed and the document
    // unchanged.
    expectGroupClosed();
    EXPECT_EQ(saved(*m_window), before);
}

TEST_F(RoofAssistantWindow, closingTheDocumentUnderTheSheetEndsItsGroupOnce) {
    IRoofAssistantController* dialog = openForNewRoof();
    ASSERT_NE(dialog, nullptr);
    int ended = 0;
    // Counts the destruction of the sheet, which must happen exactly once although the window
    // closes underneath it.
    QObject::connect(dialog, &QObject::destroyed, [&] { ++ended; });
    m_window->windowWillClose();
    EXPECT_EQ(m_window->roofAssistant(), nullptr);
    undo()->closeImplicitGroup();
    EXPECT_EQ(undo()->groupingLevel(), 0u);
    EXPECT_EQ(storeys(), 1) << "ended as a cancel";
    // The sheet is deleted later and not at once, so the waiting deletion is delivered here before
    // the count is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ended, 1);
    // The window has been closed, so the pointer is cleared and TearDown does not ask it for a
    // sheet.
    m_window = nullptr;
}

} // namespace
} // namespace quillotest
