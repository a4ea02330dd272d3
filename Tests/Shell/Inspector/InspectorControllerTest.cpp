// The inspector of a document window: which windows it binds to, what reaches its panes, the tab
// switcher, the Object tab's choice of sub-page, and the pane base's refresh, ranges and checks.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/E3DTool.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Pages/IPProductController.h"
#include "UI/Qt/Controls/IShadowedImageCell.h"
#include "UI/Qt/Inspector/ITabGroupSegmentedCtrl.h"
#include "UI/Qt/Controls/IVAlignedTextFieldCell.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IInspectorController;
using quillo::IInspectorSubview;
using quillo::IPProductController;

// A pane with one field of a chosen meaning that counts its refreshes.
class FieldPane : public IInspectorSubview {
public:
    explicit FieldPane(int semantic) : m_semantic(semantic), field(new QLineEdit(this)) {}
    void updateControls() override { ++refreshes; }
    int controlSemantic(const QWidget* control) const override { return control == field ? m_semantic : 0; }

    int m_semantic;
    QLineEdit* field;
    int refreshes = 0;
};

class Inspector : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        m_window = openWindow();
        m_window->setInspectorVisible(true);
        m_project = m_window->getProject();
        m_inspector = m_window->getEmbeddedInspector();
        ASSERT_NE(m_inspector, nullptr);
        QApplication::processEvents();
    }
    CWall* addWall(CXPoint from, CXPoint to, CProject* project = nullptr) {
        CBuildingStorey* storey = (project ? project : m_project)->getCurrentBuildingStorey();
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        return wall.get();
    }
    // A pane in the inspector's view, as the tab panes are.
    FieldPane* paneInInspector(int semantic) {
        auto* pane = new FieldPane(semantic);
        pane->setInspectorController(m_inspector);
        pane->setParent(m_inspector->view());
        pane->show();
        return pane;
    }
    quillo::IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    IInspectorController* m_inspector = nullptr;
};

// Only a document main window without a sheet binds the inspector; anything else unbinds it.
TEST_F(Inspector, bindsOnlyToAMainWindowWithoutASheet) {
    QWidget other;
    QDialog sheet(m_window);
    sheet.setWindowModality(Qt::WindowModal);
    const struct {
        const char* what;
        std::function<QWidget*()> window;
        bool bound;
    } cases[] = {
        {"the main window", [&] { return static_cast<QWidget*>(m_window); }, true},
        {"no window", [] { return static_cast<QWidget*>(nullptr); }, false},
        {"another kind of window", [&] { return &other; }, false},
        {"the main window showing a sheet", [&] {
             sheet.show();
             QApplication::processEvents();
             return static_cast<QWidget*>(m_window);
         }, false},
    };
    for (const auto& c : cases) {
        m_inspector->setMainWindow(c.window());
        EXPECT_EQ(m_inspector->getInspectorMainWindow() != nullptr, c.bound) << c.what;
        EXPECT_EQ(m_inspector->getInspectorDocument() != nullptr, c.bound) << c.what;
        EXPECT_EQ(m_inspector->getInspectorProject() == m_project, c.bound) << c.what;
    }
    sheet.hide();
    m_inspector->setMainWindow(m_window);
    EXPECT_EQ(m_inspector->getInspectorProject(), m_project);
}

// The switcher, the menu's switch operations and a choice by code agree on the tab shown; the
// pane of a newly shown tab is prepared from the bound document.
TEST_F(Inspector, theSwitcherAndTheSwitchOperationsShowTheirTabs) {
    m_inspector->selectTabByIndex(2);
    EXPECT_EQ(m_inspector->getSelectedTabIndex(), 2);
    EXPECT_EQ(m_inspector->tabView()->currentIndex(), 2);
    m_inspector->switchToCamerasTab();
    EXPECT_EQ(m_inspector->tabView()->currentIndex(), 3);
    m_inspector->tabSwitcher()->clickSegment(1);
    EXPECT_EQ(m_inspector->getSelectedTabIndex(), 1);
    EXPECT_EQ(m_inspector->tabView()->currentIndex(), 1);
    EXPECT_TRUE(m_inspector->isMaterialTabSelected());
    EXPECT_EQ(m_inspector->selectedSubview(), m_inspector->materialController());
    m_inspector->selectTabByIndex(7);
    EXPECT_EQ(m_inspector->getSelectedTabIndex(), 1) << "no such tab";
    m_inspector->switchToPropertiesTab();
    EXPECT_EQ(m_inspector->selectedSubview(), m_inspector->productController());
    // A pane shown in the bound inspector sees the document; one of another tab does not.
    EXPECT_EQ(m_inspector->productController()->inspectingProject(), m_project);
    EXPECT_EQ(m_inspector->pane(5)->inspectingProject(), nullptr);
}

// The Object tab follows the selection's notices of its own window only, and a user's choice of
// sub-page lasts until the next one.
TEST_F(Inspector, theObjectTabFollowsOnlyItsOwnWindowsNotices) {
    m_inspector->switchToPropertiesTab();
    IPProductController* object = m_inspector->productController();
    QApplication::processEvents();
    EXPECT_EQ(object->subPageView()->currentIndex(), 1) << "nothing selected shows the wall page";
    object->selectItemAtIndex(5);
    EXPECT_EQ(object->subPageView()->currentIndex(), 8) << "the sixth row is Roofs, tag 8";
    int other = 0;
    CXEventCenter::postNotification("Selection Changed Notification", &other);
    EXPECT_EQ(object->subPageView()->currentIndex(), 8) << "another window's notice changes nothing";
    CXEventCenter::postNotification("Selection Changed Notification", static_cast<const void*>(m_window));
    EXPECT_EQ(object->subPageView()->currentIndex(), 1);
    // Unbound, even the window's own notices reach nothing.
    object->selectItemAtIndex(5);
    m_inspector->setMainWindow(nullptr);
    CXEventCenter::postNotification("Selection Changed Notification", static_cast<const void*>(m_window));
    EXPECT_EQ(object->subPageView()->currentIndex(), 8);
    m_inspector->setMainWindow(m_window);
}

TEST(InspectorObjectPage, identifiersNameTheirSubPages) {
    const std::pair<const char*, int> table[] = {
        {"InspectorWall", 1},       {"InspectorWallPanel", 2},     {"InspectorOpening", 3},
        {"InspectorRoomSlab", 4},   {"InspectorSlabOpening", 5},   {"InspectorBuildingBlock", 6},
        {"InspectorColumn", 7},     {"InspectorRoof", 8},          {"InspectorImage", 9},
        {"InspectorImage3D", 10},   {"InspectorDimension", 11},    {"InspectorFurniture", 0},
        {"Inspector", -1},          {"", -1},
    };
    for (const auto& [identifier, tag] : table)
        EXPECT_EQ(IPProductController::tagForIdentifier(identifier), tag) << identifier;
    // Every row's tag is a sub-page of its own.
    std::vector<int> tags;
    for (const IPProductController::Row& row : IPProductController::rows())
        tags.push_back(row.tag);
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(Inspector, requestsInOnePassMakeOneRefresh) {
    FieldPane* pane = paneInInspector(1);
    pane->delayedUpdateControls();
    pane->delayedUpdateControls();
    pane->delayedUpdateControls();
    EXPECT_EQ(pane->refreshes, 0);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(pane->refreshes, 1);
    delete pane;
}

TEST(InspectorPaneBase, semanticTable) {
    IInspectorSubview::Semantic s{};
    const struct {
        int semantic;
        float minimum, maximum;
        IInspectorSubview::Unit unit;
    } table[] = {
        {1, 0.0095f, 100, IInspectorSubview::Unit::ProjectLength},
        {4, -FLT_MAX, FLT_MAX, IInspectorSubview::Unit::Degrees},
        {5, 0.0095f, 1000, IInspectorSubview::Unit::ProjectLength},
        {9, 0.01f, 1, IInspectorSubview::Unit::ProjectLength},
        {12, 0, 1, IInspectorSubview::Unit::Ratio},
        {13, 0, 100, IInspectorSubview::Unit::Percent},
        {14, 1, 1638, IInspectorSubview::Unit::Point},
        {16, 30, 90, IInspectorSubview::Unit::Degrees},
    };
    for (const auto& row : table) {
        ASSERT_TRUE(IInspectorSubview::semanticRange(row.semantic, s)) << row.semantic;
        EXPECT_EQ(s.minimum, row.minimum) << row.semantic;
        EXPECT_EQ(s.maximum, row.maximum) << row.semantic;
        EXPECT_EQ(s.unit, row.unit) << row.semantic;
    }
    EXPECT_FALSE(IInspectorSubview::semanticRange(0, s));
    EXPECT_FALSE(IInspectorSubview::semanticRange(17, s));
}

// Text that is no angle in a rotation field tells -180 .. 180 and empties the field; 720 is
// taken; a rotation beyond single precision is refused.
TEST_F(Inspector, rotationFieldsTakeAnyFiniteAngle) {
    FieldPane* pane = paneInInspector(4);
    pane->field->setText("abc");
    EXPECT_FALSE(pane->isValidObject(pane->field));
    EXPECT_TRUE(pane->field->text().isEmpty());
    const std::string refusal = pane->lastRefusal().toStdString();
    EXPECT_NE(refusal.find("-180"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(" and 180"), std::string::npos) << refusal;
    pane->field->setText("720");
    EXPECT_TRUE(pane->isValidObject(pane->field));
    pane->field->setText("1e39");
    EXPECT_FALSE(pane->isValidObject(pane->field));
    QApplication::processEvents();
    EXPECT_EQ(m_asked.size(), 1u) << "one alert at a time";
    delete pane;
}

// Two selected products take any elevation of -100 .. 100 m; a thickness of 0 tells the range in
// the project's own unit.
TEST_F(Inspector, rangesFollowTheSelectionAndTheProjectsUnit) {
    FieldPane* elevation = paneInInspector(8);
    CSelection* selection = m_project->getSelection();
    selection->selectProduct(CObjPointer<CProduct>(addWall({0, 0}, {4, 0})));
    selection->selectProduct(CObjPointer<CProduct>(addWall({0, 3}, {4, 3})));
    float minimum = 0, maximum = 0;
    ASSERT_TRUE(elevation->getLimitsForControl(elevation->field, &minimum, &maximum));
    EXPECT_EQ(minimum, -100.0f);
    EXPECT_EQ(maximum, 100.0f);

    m_project->setDefaultMetricIndex(CENTIMETERS, false);
    FieldPane* size = paneInInspector(1);
    size->field->setText("0");
    EXPECT_FALSE(size->isValidObject(size->field));
    const std::string refusal = size->lastRefusal().toStdString();
    EXPECT_NE(refusal.find("cm and"), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find(" m "), std::string::npos) << refusal;
    size->field->setText("0.95");
    EXPECT_TRUE(size->isValidObject(size->field)) << "0.95 cm is the smallest size";
    delete elevation;
    delete size;
}

// Material picking in the 3D view and the plan ends when the user changes the tab with the
// switcher; a change by code, or a click on the tab already shown, leaves it on in both.
TEST_F(Inspector, onlyTheUsersTabChangeEndsMaterialPicking) {
    CView3DResourcer* view = m_window->get3DView() ? m_window->get3DView()->getView3DResourcer() : nullptr;
    CView2DBaseResourcer* plan = m_window->get2DView() ? m_window->get2DView()->getView2DResourcer() : nullptr;
    ASSERT_NE(view, nullptr);
    ASSERT_NE(plan, nullptr);
    const struct {
        const char* what;
        std::function<void()> change;
        bool ends;
    } cases[] = {
        {"the switcher", [&] { m_inspector->tabSwitcher()->clickSegment((m_inspector->getSelectedTabIndex() + 1) % 6); },
         true},
        {"the switcher on the tab shown",
         [&] { m_inspector->tabSwitcher()->clickSegment(m_inspector->getSelectedTabIndex()); }, false},
        {"a choice by code", [&] { m_inspector->selectTabByIndex((m_inspector->getSelectedTabIndex() + 1) % 6); },
         false},
        {"a switch operation", [&] { m_inspector->switchToBuildingTab(); }, false},
    };
    for (const auto& c : cases) {
        view->setMaterialPickingMode(true);
        plan->setMaterialPickingMode(true);
        ASSERT_TRUE(view->isMaterialPickingMode()) << c.what;
        ASSERT_TRUE(plan->isMaterialPickingMode()) << c.what;
        c.change();
        EXPECT_EQ(view->isMaterialPickingMode(), !c.ends) << c.what;
        EXPECT_EQ(view->getCurrent3DTool(), c.ends ? E3DT_Selection : E3DT_PickMaterial) << c.what;
        EXPECT_EQ(plan->isMaterialPickingMode(), !c.ends) << c.what;
        EXPECT_EQ(plan->getCurrent2DTool(), c.ends ? E2DT_Selection : E2DT_PickMaterial) << c.what;
    }
    view->setMaterialPickingMode(false);
    plan->setMaterialPickingMode(false);
    EXPECT_EQ(plan->getCurrent2DTool(), E2DT_Selection);
}

// A sub-page that counts what reaches it.
class CountingPage : public IInspectorSubview {
public:
    void prepare(quillo::IInspectorController*) override { ++prepares; }
    void inspectingViewDidChangeSelection() override { ++selections; }
    int prepares = 0;
    int selections = 0;
};

// Each selection change reaches one sub-page once: the one shown when the page stays, as a
// selection notice; the newly chosen one when it switches, as a preparation.
TEST_F(Inspector, eachSelectionChangeReachesOneSubPageOnce) {
    m_inspector->switchToPropertiesTab();
    IPProductController* object = m_inspector->productController();
    auto* walls = new CountingPage;
    auto* roofs = new CountingPage;
    object->replaceSubPage(1, walls);
    object->replaceSubPage(8, roofs);
    object->selectItemAtIndex(5);
    ASSERT_EQ(object->subPageView()->currentIndex(), 8);
    ASSERT_EQ(roofs->prepares, 1) << "the user's choice prepares the page it shows";
    const void* window = static_cast<const void*>(m_window);

    // Nothing selected shows the wall page: the switch prepares it, the roof page hears nothing.
    CXEventCenter::postNotification("Selection Changed Notification", window);
    EXPECT_EQ(object->subPageView()->currentIndex(), 1);
    EXPECT_EQ(walls->prepares, 1);
    EXPECT_EQ(walls->selections, 0);
    EXPECT_EQ(roofs->prepares, 1);
    EXPECT_EQ(roofs->selections, 0);

    // A wall selected keeps the wall page: one notice, no preparation.
    m_project->getSelection()->selectProduct(CObjPointer<CProduct>(addWall({0, 0}, {4, 0})));
    CXEventCenter::postNotification("Selection Changed Notification", window);
    EXPECT_EQ(walls->prepares, 1);
    EXPECT_EQ(walls->selections, 1);
    EXPECT_EQ(roofs->selections, 0);
    EXPECT_EQ(object->wallSubview(), nullptr) << "the wall page was replaced";
}

// The floating inspector follows the main window: the second document's window coming to the
// front binds it and hands over that document's undo manager, so that Undo there acts on that
// document only; a panel or a window's own dialog keeps the binding; a window that shows a sheet
// when it comes to the front leaves it unbound. The embedded inspector stays with its window.
TEST_F(Inspector, theFloatingInstanceFollowsTheMainWindowAndItsUndoManager) {
    quillo::IMainWindow* second = openWindow();
    CProject* secondProject = second->getProject();
    CWall* mine = addWall({0, 0}, {4, 0});
    CWall* theirs = addWall({0, 0}, {4, 0}, secondProject);
    for (auto [project, wall] : {std::pair{m_project, mine}, std::pair{secondProject, theirs}}) {
        project->getSelection()->selectProduct(CObjPointer<CProduct>(wall));
        ASSERT_TRUE(project->getCommands(true)->setSelectedWallsThickness(0.3f));
    }
    QWidget panel(nullptr, Qt::Tool);
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.show();
    QDialog sheet(m_window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setAttribute(Qt::WA_ShowWithoutActivating);

    IInspectorController floating;
    std::vector<CUndoManager*> handed;
    floating.setFloatingFlag(true);
    floating.setUndoManagerReceiver([&](CUndoManager* manager) { handed.push_back(manager); });
    auto undoOf = [](CProject* project) { return project->getUIController()->getUndoManager(); };

    QApplication::setActiveWindow(second);
    EXPECT_EQ(floating.getInspectorProject(), secondProject);
    ASSERT_FALSE(handed.empty());
    EXPECT_EQ(handed.back(), undoOf(secondProject));
    EXPECT_EQ(m_inspector->getInspectorProject(), m_project) << "the embedded one keeps its window";
    handed.back()->undo();
    EXPECT_FLOAT_EQ(theirs->getThickness(), 0.2f);
    EXPECT_FLOAT_EQ(mine->getThickness(), 0.3f) << "the other document is untouched";

    QApplication::setActiveWindow(&panel);
    EXPECT_EQ(floating.getInspectorProject(), secondProject) << "a panel never becomes main";
    QApplication::setActiveWindow(m_window);
    EXPECT_EQ(floating.getInspectorProject(), m_project);
    EXPECT_EQ(handed.back(), undoOf(m_project));

    QApplication::setActiveWindow(second);
    sheet.show();
    QApplication::setActiveWindow(m_window);
    EXPECT_EQ(floating.getInspectorMainWindow(), nullptr) << "a window showing a sheet binds nothing";
    EXPECT_EQ(handed.back(), nullptr);
    sheet.hide();
    QApplication::setActiveWindow(second);
    EXPECT_EQ(floating.getInspectorProject(), secondProject);
    // A window that closes stops being main.
    second->hide();
    EXPECT_EQ(floating.getInspectorMainWindow(), nullptr);
    floating.setFloatingFlag(false);
}

// Two panes get the same outline cell and the same shadowed image cell; a row's cell is the
// column's when there is one, else the outline cell for a top-level group only.
TEST_F(Inspector, panesShareTheOutlineAndImageCells) {
    FieldPane* a = paneInInspector(0);
    FieldPane* b = paneInInspector(0);
    ASSERT_NE(a->getCommonOutlineCell(), nullptr);
    EXPECT_EQ(a->getCommonOutlineCell(), b->getCommonOutlineCell());
    EXPECT_EQ(a->getCommonShadowedImageCell(), b->getCommonShadowedImageCell());
    EXPECT_EQ(a->getCommonOutlineCell()->elideMode(), Qt::ElideMiddle);
    EXPECT_FALSE(a->getCommonOutlineCell()->drawsBackground());
    ASSERT_TRUE(a->getCommonShadowedImageCell()->getShadow().has_value());
    EXPECT_EQ(a->getCommonShadowedImageCell()->getShadow()->offset, QPointF(0, 2)) << "below the picture";
    quillo::IShadowedImageCell column;
    EXPECT_EQ(a->dataCellForRow(&column, true, 0), &column);
    EXPECT_EQ(a->dataCellForRow(nullptr, true, 0), a->getCommonOutlineCell());
    EXPECT_EQ(a->dataCellForRow(nullptr, true, 1), nullptr);
    EXPECT_EQ(a->dataCellForRow(nullptr, false, 0), nullptr);
    delete a;
    delete b;
}

// The open panel starts in the folder of the last picture import and the chosen file's folder
// becomes that folder; Cancel changes nothing. A picture file or an image becomes a material of
// its own; nothing, or a file that is no picture, makes none.
TEST_F(Inspector, picturesFromTheUserBecomeMaterials) {
    CSettings* settings = CSettings::getSingleton();
    ASSERT_NE(settings, nullptr);
    const std::string before = settings->APGetLastImageImportDir();
    const QString picture = QString::fromStdString(file("red.png"));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    settings->APSetLastImageImportDir("/nowhere/start");
    QString asked;
    IInspectorSubview::setImageChooser([&](const QString& folder, const QString& filter) {
        asked = folder;
        EXPECT_TRUE(filter.contains("*.png")) << filter.toStdString();
        return QString();
    });
    EXPECT_TRUE(IInspectorSubview::getImagePathFromUser(nullptr).isEmpty());
    EXPECT_EQ(asked.toStdString(), "/nowhere/start");
    EXPECT_EQ(settings->APGetLastImageImportDir(), "/nowhere/start") << "Cancel keeps the folder";
    IInspectorSubview::setImageChooser([&](const QString&, const QString&) { return picture; });
    EXPECT_EQ(IInspectorSubview::getImagePathFromUser(nullptr), picture);
    EXPECT_EQ(settings->APGetLastImageImportDir(), QFileInfo(picture).absolutePath().toStdString());
    IInspectorSubview::setImageChooser({});
    settings->APSetLastImageImportDir(before);

    const Ogre::MaterialPtr fromFile = IInspectorSubview::createMaterialByImage(picture, nullptr);
    ASSERT_TRUE(fromFile);
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    const Ogre::MaterialPtr fromImage = IInspectorSubview::createMaterialByImage(QString(), &blue, "/pasted/blue.png");
    ASSERT_TRUE(fromImage);
    EXPECT_NE(fromFile->getName(), fromImage->getName());
    EXPECT_FALSE(IInspectorSubview::createMaterialByImage(QString(), nullptr));
    const QImage empty;
    EXPECT_FALSE(IInspectorSubview::createMaterialByImage(QString(), &empty));
    const std::string text = file("not-a-picture.png");
    std::ofstream(text) << "no picture here";
    EXPECT_FALSE(IInspectorSubview::createMaterialByImage(QString::fromStdString(text), nullptr));
}

} // namespace
} // namespace quillotest
