// The storey list over the plan and the status bar under the views of a document window: the
// storeys listed top first for each building above the fixed items, a choice that makes a storey
// current (and is saved with the document), the zoom text, the tool's help text and the frame
// rate beside it.
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Views/IZoomView.h"
#include "UI/Qt/App/MyDocument.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

TEST(StoreyTag, packsTheBuildingAndTheLevelAndRefusesWhatWouldAlias) {
    struct Case {
        size_t building;
        int level;
        int tag;
    };
    const Case cases[] = {
        {0, -1, 32767}, {1, 2, 98306}, {0, 0, 32768}, {0, 32767, 65535}, {0, -32768, 0},
        {0, 32768, -1}, {0, -32769, -1}, {32767, 0, (32767 << 16) | 32768}, {32768, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IMainWindow::storeyTag(c.building, c.level), c.tag) << c.building << ", " << c.level;
}

class StatusBarWindow : public ShellTest {
protected:
    void open() {
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        QApplication::processEvents();
        m_project = m_window->getProject();
        m_controller = m_project->getUIController();
    }
    std::vector<std::string> itemTitles() const {
        std::vector<std::string> titles;
        for (int i = 0; i < m_window->storeyList()->count(); ++i)
            titles.push_back(m_window->storeyList()->itemText(i).toStdString());
        return titles;
    }

    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    UIController* m_controller = nullptr;
};

// Two buildings of three storeys each: six storey items, each building's top first, the first
// building's before the second's, then the five fixed items, which no rebuild touches.
TEST_F(StatusBarWindow, listsEveryBuildingsStoreysTopFirstAboveTheFixedItemsAndChoosingOneMakesItCurrent) {
    open();
    CSite* site = m_project->getSite();
    CBuilding* first = site->findBuilding(0);
    ASSERT_NE(first, nullptr);
    CBuildingStorey* ground = first->findStorey(0);
    CBuildingStorey* firstUp = first->createNewStorey(3.0f);
    CBuildingStorey* firstTop = first->createNewStorey(6.0f);
    CObjPointer<CBuilding> second(new CBuilding(site, true));
    site->addProduct(second.get());
    CBuildingStorey* basement = second->createNewStorey(-3.0f);
    CBuildingStorey* secondGround = second->findStorey(0);
    CBuildingStorey* secondUp = second->createNewStorey(3.0f);
    ASSERT_EQ(second->findStorey(-1), basement);
    // The window hears of the new storeys through the project's notification.
    CXEventCenter::postNotification("Building Structure Changed Notification", m_window);
    QComboBox* list = m_window->storeyList();
    ASSERT_EQ(list->count(), 11);

    // The site keeps its buildings in an order of its own: the list follows it.
    struct Row {
        const CBuildingStorey* storey;
        int level;
    };
    const std::vector<Row> firstRows = {{firstTop, 2}, {firstUp, 1}, {ground, 0}};
    const std::vector<Row> secondRows = {{secondUp, 1}, {secondGround, 0}, {basement, -1}};
    const bool firstListedFirst = site->findBuilding(0) == first;
    ASSERT_EQ(site->findBuilding(firstListedFirst ? 1 : 0), second.get());
    std::vector<Row> rows = firstListedFirst ? firstRows : secondRows;
    const std::vector<Row>& after = firstListedFirst ? secondRows : firstRows;
    rows.insert(rows.end(), after.begin(), after.end());
    for (int i = 0; i < 6; ++i) {
        // An unnamed storey shows its default level name.
        EXPECT_EQ(list->itemText(i).toStdString(), CProjectTreeHelper::getTitleName(rows[size_t(i)].storey)) << i;
        EXPECT_FALSE(list->itemText(i).isEmpty()) << i;
        EXPECT_EQ(list->itemData(i).toInt(), ((i < 3 ? 0 : 1) << 16) | (rows[size_t(i)].level + 32768)) << i;
    }
    const std::vector<std::string> titles = itemTitles();
    const std::vector<std::string> fixed(titles.begin() + 6, titles.end());
    EXPECT_EQ(fixed, (std::vector<std::string>{"", "Add Storey Above", "Add Storey Below", "Delete Current Storey",
                                               "Mark as Ground Storey"}));
    EXPECT_EQ(list->currentIndex(), firstListedFirst ? 2 : 5) << "the current storey is chosen";

    // The lowest storey of the building listed second chosen: it is current, in the list and the
    // saved document.
    emit list->activated(5);
    QApplication::processEvents();
    EXPECT_EQ(m_project->getCurrentBuildingStorey(), rows[5].storey);
    EXPECT_EQ(list->currentIndex(), 5);
    EXPECT_EQ(list->count(), 11) << "the rebuilt list has the same items";
    EXPECT_EQ(itemTitles()[7], "Add Storey Above");

    const std::string path = file("storeys.qlzd");
    ASSERT_TRUE(saveAndWait(*m_document, path));
    auto reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    CProject saved(nullptr);
    ASSERT_TRUE(saved.loadDocument(*reader));
    const CBuildingStorey* current = saved.getCurrentBuildingStorey();
    ASSERT_NE(current, nullptr);
    const CBuilding* savedBuilding = current->getMyBuilding();
    ASSERT_NE(savedBuilding, nullptr);
    EXPECT_EQ(savedBuilding->getStoreysCount(), 3);
    EXPECT_EQ(current, savedBuilding->findStorey(rows[5].level)) << "the lowest storey of its building";

    // A fixed item runs its command: one storey more, and the list again shows the current one.
    emit list->activated(list->count() - 4);
    QApplication::processEvents();
    EXPECT_EQ((firstListedFirst ? second.get() : first)->getStoreysCount(), 4);
    EXPECT_EQ(list->count(), 12);
    EXPECT_EQ(list->itemText(list->currentIndex()).toStdString(),
              CProjectTreeHelper::getTitleName(m_project->getCurrentBuildingStorey()));
}

TEST_F(StatusBarWindow, zoomTextRoundsHalvesUpAndIgnoresFactorsThatAreNoNumber) {
    open();
    QToolButton* zoom = m_window->get2DScrollView()->zoomView()->zoomControl();
    m_window->updateZoomView(0.995f);
    EXPECT_EQ(zoom->text().toStdString(), "100%");
    m_window->updateZoomView(0.994f);
    EXPECT_EQ(zoom->text().toStdString(), "99%");
    m_window->updateZoomView(std::numeric_limits<float>::quiet_NaN());
    m_window->updateZoomView(std::numeric_limits<float>::infinity());
    EXPECT_EQ(zoom->text().toStdString(), "99%");
}

// The help field spans the status bar; the frame-rate field, when shown, takes its width and a gap
// of 4 from it; the plan's tool tells its hint.
TEST_F(StatusBarWindow, helpFieldShowsTheToolsHintAndMakesRoomForTheFrameRate) {
    open();
    m_window->setMainWindowViewMode(3, false);
    m_window->setToolUsageHintsVisible(true);
    m_window->updateStatusBarControls();
    QApplication::processEvents();
    QLabel* help = m_window->helpField();
    QLabel* fps = m_window->fpsField();
    ASSERT_FALSE(help->isHidden());
    EXPECT_TRUE(fps->isHidden());
    const int wide = help->width();

    m_window->performAction("view3DShowFPS", m_window->menuAction("view3DShowFPS"));
    QApplication::processEvents();
    EXPECT_TRUE(CSettings::getSingleton()->m_fpsDisplayEnabled);
    EXPECT_FALSE(fps->isHidden());
    EXPECT_EQ(wide - help->width(), fps->width() + 4);
    m_window->updateFPSField();
    EXPECT_EQ(fps->text().left(11).toStdString(), "Triangles: ");
    EXPECT_TRUE(fps->text().contains("FPS: "));

    m_window->performAction("view3DShowFPS", m_window->menuAction("view3DShowFPS"));
    QApplication::processEvents();
    EXPECT_TRUE(fps->isHidden());
    EXPECT_EQ(help->width(), wide);

    // The plan's wall tool, the plan focused: its hint is the help text.
    m_window->get2DView()->setFocus();
    QApplication::processEvents();
    CView2DBaseResourcer* plan = m_window->getPlanController();
    plan->setCurrent2DTool(E2DT_CreateWall, true);
    QApplication::processEvents();
    ASSERT_FALSE(plan->getHelpString().empty());
    EXPECT_EQ(help->text().toStdString(), plan->getHelpString());

    m_window->setToolUsageHintsVisible(false);
    m_window->updateStatusBarControls();
    EXPECT_TRUE(help->isHidden());
}

} // namespace
} // namespace quillotest
