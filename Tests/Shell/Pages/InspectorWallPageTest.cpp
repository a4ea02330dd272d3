// The inspector's wall page in a document window: what it shows for the selected walls and what
// its controls change, one undo step each, with refused values changing nothing.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "Core/Walls/CalculateArcWall.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Walls/CMasterWallInfo.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Pages/IMasterWallInfoButton.h"
#include "UI/Qt/Pages/IMasterWallsOutlineView.h"
#include "UI/Qt/Pages/IMasterWallsPopoverController.h"
#include "UI/Qt/Controls/IShadowedImageCell.h"
#include "UI/Qt/Controls/IVAlignedTextFieldCell.h"
#include "UI/Qt/Pages/IPProductController.h"
#include "UI/Qt/Pages/IPWallController.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Pages/IWallPreviewImageView.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QComboBox>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IInspectorController;
using quillo::IPWallController;

// The page's command calls, in order, before they run.
struct RecordedCall {
    int flags;
    unsigned key;
    bool hasValue;
    float value;
};

class RecordingWallPage : public IPWallController {
public:
    std::vector<RecordedCall> calls;
    std::vector<std::pair<unsigned, float>> mouldings;

protected:
    bool continuousCommand(int flags, EPropertyKey key, float* value) override {
        calls.push_back({flags, key, value != nullptr, value ? *value : 0.0f});
        return IPWallController::continuousCommand(flags, key, value);
    }
    bool applyMoulding(int value, EPropertyKey key) override {
        mouldings.emplace_back(key, float(value));
        return IPWallController::applyMoulding(value, key);
    }
    bool applyMoulding(float value, EPropertyKey key) override {
        mouldings.emplace_back(key, value);
        return IPWallController::applyMoulding(value, key);
    }
};

class InspectorWallPage : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        m_window = openWindow();
        // Tab moves the focus only in the active window.
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
        m_window->setInspectorVisible(true);
        m_project = m_window->getProject();
        CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
        m_a = addWall(storey, {0, 0}, {6, 0});
        m_b = addWall(storey, {6, 0}, {6, 4});
        CWallConnector(CObjPointer<CBuildingStorey>(storey)).rebuildAllConnections(m_project->getCommands(false));
        m_project->getUIController()->updateUserInterface(true, true);
        QApplication::processEvents();
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
        m_inspector = m_window->getEmbeddedInspector();
        ASSERT_NE(m_inspector, nullptr);
        m_inspector->switchToPropertiesTab();
        m_page = m_inspector->productController()->wallSubview();
        settle();
    }

    static CObjPointer<CWall> addWall(CBuildingStorey* storey, CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        wall->createRepresentation(PLAN_VIEW, 0.02f);
        wall->updatePlanViewRepresentation();
        return wall;
    }
    CUndoStack* stack() { return m_window->getDocument()->undoStack(); }
    void settle() {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    void select(const std::vector<CWall*>& walls) {
        CSelection* selection = m_project->getSelection();
        selection->deselectAll();
        for (CWall* wall : walls)
            selection->selectProduct(CObjPointer<CProduct>(wall));
        m_project->getUIController()->updateUserInterface(true, false);
        settle();
    }
    // Types into a field and presses Return, as the user does.
    void typeInto(QLineEdit* field, const QString& text) {
        field->setFocus();
        settle();
        field->selectAll();
        // The test library types printable keys only; other characters arrive as pasted.
        if (text.contains(QChar(0)))
            field->insert(text);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
        stack()->closeImplicitGroup();
    }
    int undoCount() {
        int count = 0;
        CUndoStack* undo = stack();
        while (undo->canUndo()) {
            undo->undo();
            ++count;
        }
        while (undo->canRedo())
            undo->redo();
        return count;
    }

    quillo::IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    CObjPointer<CWall> m_a, m_b;
    IInspectorController* m_inspector = nullptr;
    IPWallController* m_page = nullptr;
};

// The selected wall's thickness shows in the project's unit; typing another with Return thickens
// it in one step that undo takes back and redo gives again; the saved model follows each state.
TEST_F(InspectorWallPage, aTypedThicknessIsOneUndoableStepAndTheFieldShowsTheWallsValue) {
    select({m_a.get()});
    EXPECT_EQ(m_page->thicknessField()->text().toStdString(), "0.20");
    EXPECT_TRUE(m_page->thicknessField()->isEnabled());
    EXPECT_TRUE(m_page->thicknessStepper()->isEnabled());
    const std::string before = saved(*m_window);
    typeInto(m_page->thicknessField(), "0.3");
    EXPECT_NEAR(m_a->getThickness(), 0.3f, 1e-5f);
    EXPECT_NEAR(m_b->getThickness(), 0.2f, 1e-5f);
    EXPECT_EQ(m_page->thicknessField()->text().toStdString(), "0.30");
    EXPECT_EQ(undoCount(), 1);
    const std::string after = saved(*m_window);
    stack()->undo();
    EXPECT_EQ(saved(*m_window), before);
    stack()->redo();
    EXPECT_EQ(saved(*m_window), after);
    // Leaving the field unchanged afterwards applies nothing more.
    m_page->thicknessField()->clearFocus();
    settle();
    stack()->closeImplicitGroup();
    EXPECT_EQ(undoCount(), 1);
}

// Typed text that is no value in range is refused with one alert that tells the range in the
// project's unit; the walls keep their thickness, the field shows it again and no step is left.
TEST_F(InspectorWallPage, refusedThicknessesShowTheRangeAndChangeNothing) {
    select({m_a.get()});
    const std::string before = saved(*m_window);
    const QString nul = QString("0.3") + QChar(0) + "5";
    for (const QString& text : {QString("0"), QString("nan"), QString("inf"), QString("1e400"), QString("abc"), nul,
                                QString("-0.2"), QString("101")}) {
        SCOPED_TRACE(text.toStdString());
        m_asked.clear();
        typeInto(m_page->thicknessField(), text);
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_EQ(m_asked[0].message, "Incorrect value");
        EXPECT_EQ(m_asked[0].informative, "The value should be between 0.01 m and 100.00 m");
        EXPECT_NEAR(m_a->getThickness(), 0.2f, 1e-6f);
        EXPECT_EQ(m_page->thicknessField()->text().toStdString(), "0.20");
    }
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(saved(*m_window), before);
    // Emptied and left, the field changes nothing and asks nothing.
    m_asked.clear();
    m_page->thicknessField()->setFocus();
    m_page->thicknessField()->clear();
    QTest::keyClick(m_page->thicknessField(), Qt::Key_Tab);
    settle();
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(undoCount(), 0);
}

// Leaving a changed field with Tab applies it once, as Return does.
TEST_F(InspectorWallPage, tabAppliesAChangedFieldOnce) {
    select({m_a.get()});
    m_page->thicknessField()->setFocus();
    settle();
    m_page->thicknessField()->selectAll();
    QTest::keyClicks(m_page->thicknessField(), "0.25");
    QTest::keyClick(m_page->thicknessField(), Qt::Key_Tab);
    settle();
    stack()->closeImplicitGroup();
    EXPECT_NEAR(m_a->getThickness(), 0.25f, 1e-5f);
    EXPECT_EQ(undoCount(), 1);
}

// With no wall selected the page edits the next wall's defaults; two walls that are not parallel
// leave the length field disabled; a mixed thickness shows empty with its stepper disabled.
TEST_F(InspectorWallPage, showsDefaultsParallelismAndMixedValues) {
    select({});
    EXPECT_TRUE(m_page->thicknessField()->isEnabled());
    EXPECT_FALSE(m_page->thicknessField()->text().isEmpty());
    EXPECT_FALSE(m_page->lengthField()->isEnabled());
    EXPECT_TRUE(m_page->lengthField()->text().isEmpty());
    select({m_a.get(), m_b.get()});
    EXPECT_FALSE(m_page->lengthField()->isEnabled());
    m_project->getCommands(false)->setValueForKey(m_b.get(), 88, 0.3f);
    select({m_a.get(), m_b.get()});
    EXPECT_TRUE(m_page->thicknessField()->text().isEmpty());
    EXPECT_TRUE(m_page->thicknessField()->isEnabled());
    EXPECT_FALSE(m_page->thicknessStepper()->isEnabled());
}

// A curvature drag of one straight wall sends 194 on the press and 195 while moving, ends with
// 2, and leaves an arc of several walls selected as one named undo step.
TEST_F(InspectorWallPage, aCurvatureDragMakesAnArcWallInOneStep) {
    auto* recording = new RecordingWallPage;
    recording->setInspectorController(m_inspector);
    // The recording page lies in the inspector as its pages do.
    recording->setParent(m_inspector->view());
    recording->show();
    select({m_a.get()});
    recording->refreshControls();
    // The slider's own signals, as a press, two moves and the release give them.
    QSlider* slider = recording->curvatureSlider();
    slider->setSliderDown(true);
    slider->setSliderPosition(30);
    slider->setSliderPosition(40);
    slider->setSliderDown(false);
    EXPECT_EQ(recording->calls.size(), 3u) << "the end waits for the release's event to finish";
    settle();
    stack()->closeImplicitGroup();
    ASSERT_EQ(recording->calls.size(), 4u);
    EXPECT_EQ(recording->calls[0].flags, 1);
    EXPECT_EQ(recording->calls[0].key, 194u) << "a straight wall becomes an arc wall";
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(recording->calls[i].flags, 0);
        EXPECT_EQ(recording->calls[i].key, 195u);
    }
    EXPECT_NEAR(recording->calls[2].value, 40 * M_PI / 180, 1e-5);
    EXPECT_EQ(recording->calls[3].flags, 2);
    EXPECT_EQ(recording->calls[3].key, 195u);
    EXPECT_FALSE(recording->calls[3].hasValue);
    size_t walls = 0;
    for (const auto& product : m_project->getCurrentBuildingStorey()->getProducts())
        walls += product && product->isKindOf(ECI_Wall);
    EXPECT_GT(walls, 3u);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_STREQ(stack()->undoActionName(), "Make Arc Wall");
    delete recording;
}


class InspectorWallPageRecorded : public InspectorWallPage {
protected:
    void SetUp() override {
        InspectorWallPage::SetUp();
        m_recording = new RecordingWallPage;
        m_recording->setInspectorController(m_inspector);
        // The recording page lies in the inspector as its pages do.
        m_recording->setParent(m_inspector->view());
        m_recording->show();
    }
    void TearDown() override {
        delete m_recording;
        InspectorWallPage::TearDown();
    }
    size_t wallCount() const {
        size_t walls = 0;
        for (const auto& product : m_project->getCurrentBuildingStorey()->getProducts())
            walls += product && product->isKindOf(ECI_Wall);
        return walls;
    }
    RecordingWallPage* m_recording = nullptr;
};

// Every negative row of a moulding pop-up, "Conflict" among them when reached by keyboard, is
// never applied; "None" and the shapes are, at the corner's key.
TEST_F(InspectorWallPageRecorded, mouldingShapesApplyOnlyRealRows) {
    select({m_a.get()});
    m_recording->refreshControls();
    QComboBox* popup = m_recording->plinthPopup(1);
    const int conflict = quillo::UIUtils::popUpRowWithTag(popup, -2);
    ASSERT_GT(conflict, 1);
    popup->setCurrentIndex(conflict);
    m_recording->setPlinth(1);
    EXPECT_TRUE(m_recording->mouldings.empty());
    popup->setCurrentIndex(2);
    m_recording->setPlinth(1);
    ASSERT_EQ(m_recording->mouldings.size(), 1u);
    EXPECT_EQ(m_recording->mouldings[0].first, (1u << 16) | 130u);
    EXPECT_EQ(m_recording->mouldings[0].second, 2.0f);
    EXPECT_EQ(m_a->getMoulding(EMouldingSlot(1)) != nullptr, true) << "the corner has its moulding";
    stack()->closeImplicitGroup();
    EXPECT_EQ(undoCount(), 1);
}

// A moulding stepper sends its value rounded to its increment; a field never less than 0.0051 m.
TEST_F(InspectorWallPageRecorded, mouldingSizesAreRoundedAndFloored) {
    select({m_a.get()});
    m_recording->refreshControls();
    quillo::IStepper* stepper = m_recording->plinthWidthStepper(2);
    stepper->setIncrement(0.005);
    stepper->setValue(0.0123);
    m_recording->setPlinthWidth(2, stepper);
    QLineEdit* field = m_recording->plinthWidthField(3);
    field->setText("0.004");
    m_recording->setPlinthHeight(3, field);
    ASSERT_EQ(m_recording->mouldings.size(), 2u);
    EXPECT_EQ(m_recording->mouldings[0].first, (2u << 16) | 132u);
    EXPECT_NEAR(m_recording->mouldings[0].second, 0.01f, 1e-6f);
    EXPECT_EQ(m_recording->mouldings[1].first, (3u << 16) | 133u);
    EXPECT_NEAR(m_recording->mouldings[1].second, 0.0051f, 1e-6f);
}

// The segmentation slider at a quarter sends three quarters (fine at its right end).
TEST_F(InspectorWallPageRecorded, segmentationSendsTheInvertedFraction) {
    select({m_a.get()});
    QSlider* slider = m_recording->segmentationSlider();
    slider->setSliderDown(true);
    slider->setSliderPosition(slider->maximum() / 4);
    slider->setSliderDown(false);
    settle();
    ASSERT_GE(m_recording->calls.size(), 2u);
    EXPECT_EQ(m_recording->calls[0].key, 196u);
    EXPECT_NEAR(m_recording->calls[1].value, 0.75f, 1e-6f);
}

// Both selected walls become arcs and stay selected together, in one named step; the arc of
// the first becomes one straight wall again in another.
TEST_F(InspectorWallPageRecorded, arcsFromEverySelectedWallAndBack) {
    select({m_a.get(), m_b.get()});
    settle();
    stack()->closeImplicitGroup();
    const std::string before = saved(*m_window);
    m_recording->makeArcWallsFromSelectedWalls(true);
    settle();
    stack()->closeImplicitGroup();
    const size_t made = wallCount();
    EXPECT_GE(made, 4u) << "each wall is an arc of several";
    CSelection* selection = m_project->getSelection();
    EXPECT_EQ(size_t(selection->selectionCount()), made) << "the arcs of both walls are selected";
    EXPECT_STREQ(stack()->undoActionName(), "Create Arc Wall");
    EXPECT_EQ(undoCount(), 1);

    std::vector<CObjPointer<CProduct>> first;
    // Undo and redo leave the selection to the commands: one arc is chosen again.
    CObjPointer<CProduct> one;
    for (const auto& product : m_project->getCurrentBuildingStorey()->getProducts())
        if (!one && product && product->isKindOf(ECI_Wall))
            one = product;
    ASSERT_TRUE(CalculateArcWall::findArcWalls(CObjPointer<CWall>(static_cast<CWall*>(one.get())), first, true, nullptr));
    selection->setSelectedProductsAsArcWallSelection(first);
    m_recording->makeLineWallFromSelectedArcWalls();
    settle();
    stack()->closeImplicitGroup();
    EXPECT_EQ(wallCount(), made - first.size() + 1);
    EXPECT_STREQ(stack()->undoActionName(), "Remove Arc From Wall");
    EXPECT_EQ(undoCount(), 2);
    stack()->undo();
    stack()->undo();
    EXPECT_EQ(wallCount(), 2u);
    settle();
    EXPECT_EQ(saved(*m_window), before) << "two undos";
}

// A material without a stored preview gives the placeholder at once, at the size asked, and
// queues one generation; the shared placeholder keeps its own size.
TEST_F(InspectorWallPage, materialPreviewsAreCopiesOfTheirOwnSize) {
    CMaterialOrganizer* organizer = CGlobals::getSingleton()->getMaterialOrganizer();
    ASSERT_NE(organizer, nullptr);
    const std::string material = m_project->getDefWallMaterialName(0);
    ASSERT_FALSE(material.empty());
    const QPixmap shared = quillo::UIUtils::namedPixmap("prev_gen");
    ASSERT_FALSE(shared.isNull());
    const QSizeF sharedSize = shared.deviceIndependentSize();
    const size_t queued = organizer->getPreviewQueueSize();
    const QPixmap small = quillo::MyDocument::materialPreviewWithSize(QSize(20, 20), material);
    const QPixmap large = quillo::MyDocument::materialPreviewWithSize(QSize(48, 32), material);
    EXPECT_EQ(small.deviceIndependentSize(), QSizeF(20, 20));
    EXPECT_EQ(large.deviceIndependentSize(), QSizeF(48, 32));
    EXPECT_LE(organizer->getPreviewQueueSize(), queued + 1) << "two requests, one generation";
    EXPECT_EQ(quillo::UIUtils::namedPixmap("prev_gen").deviceIndependentSize(), sharedSize);
}

// A click on a half of the section picks that side of the selected wall for the material page.
TEST_F(InspectorWallPage, theSectionPicksTheSideOfTheSelectedWall) {
    select({m_a.get()});
    quillo::IWallPreviewImageView* preview = m_page->wallPreview();
    ASSERT_TRUE(preview->isEnabled());
    const QRectF strip = quillo::IWallPreviewImageView::wallRectForBoundRect(QRectF(preview->rect()));
    preview->pickSideAt(QPointF(strip.left() + 3, strip.center().y()));
    EXPECT_EQ(m_project->getSelection()->getSelProductSide(m_a.get()), 0);
    preview->pickSideAt(QPointF(strip.right() - 3, strip.center().y()));
    EXPECT_EQ(m_project->getSelection()->getSelProductSide(m_a.get()), 1);
    settle();
    EXPECT_EQ(preview->getSelectedSide(), 1) << "the refresh shows the side chosen";
}
// A template's record: the two materials, the sizes split at the comma (a size without one is
// 0, 0) and the thickness; a dictionary without materials or sizes is no template.
TEST(WallTemplates, recordsFromDictionaries) {
    const QVariantMap full{{"customName", "A"},
                           {"materials", QVariantMap{{"0", "ext"}, {"1", "int"}, {"count", 2}}},
                           {"materialSizes", QVariantMap{{"0", "256, 128"}, {"1", "1.0"}}},
                           {"thickness", 0.3}};
    CMasterWallInfo info;
    ASSERT_TRUE(quillo::extractMasterWallInfoFromDictionary(&info, full));
    EXPECT_EQ(info.firstMaterial, "ext");
    EXPECT_EQ(info.secondMaterial, "int");
    EXPECT_EQ(info.firstTextureSize, Ogre::Vector2(256, 128));
    EXPECT_EQ(info.secondTextureSize, Ogre::Vector2::ZERO) << "no comma counts as 0, 0";
    EXPECT_FLOAT_EQ(info.thickness, 0.3f);
    QVariantMap noSizes = full;
    noSizes.remove("materialSizes");
    EXPECT_FALSE(quillo::extractMasterWallInfoFromDictionary(&info, noSizes));
    EXPECT_FALSE(quillo::extractMasterWallInfoFromDictionary(nullptr, full));
    EXPECT_EQ(quillo::masterWallChildCount(QVariantMap()), 0);
    EXPECT_EQ(quillo::masterWallChildCount(QVariantMap{{"0", QVariantMap()}, {"count", 1}}), 1);
    EXPECT_FALSE(quillo::isDefaultMasterWall(full, nullptr));
    // A damaged file gives no tree.
    QTemporaryDir folder;
    const QString damaged = folder.filePath("damaged.xml");
    std::ofstream(damaged.toStdString()) << "<plist><dict><key>0</key>";
    EXPECT_TRUE(quillo::readMasterWallsFile(damaged).isEmpty());
    EXPECT_TRUE(quillo::readMasterWallsFile(folder.filePath("missing.xml")).isEmpty());
}

// A template whose thickness or texture sizes a wall cannot take is refused; the edges of the
// range are taken.
TEST(WallTemplates, templatesOutOfRangeAreRefused) {
    struct Case {
        QVariant thickness;
        const char* size;
        bool taken;
    };
    const Case cases[] = {
        {0.0095, "1,1", true},   {100.0, "0,0", true},        {0.009, "1,1", false},
        {100.5, "1,1", false},   {QString("nan"), "1,1", false}, {QString("inf"), "1,1", false},
        {0.2, "-1,2", false},    {0.2, "nan,1", false},       {0.2, "1,inf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickness.toString().toStdString() + " " + c.size);
        const QVariantMap dictionary{{"customName", "T"},
                                     {"materials", QVariantMap{{"0", "ext"}, {"1", "int"}, {"count", 2}}},
                                     {"materialSizes", QVariantMap{{"0", c.size}, {"1", "64,64"}}},
                                     {"thickness", c.thickness}};
        CMasterWallInfo info;
        EXPECT_EQ(quillo::extractMasterWallInfoFromDictionary(&info, dictionary), c.taken);
    }
}

// The templates follow the project's kind of unit; the button names the template that is the
// project's default wall, none when no template is; a content pack's file replaces the entries of
// the application's own file that it repeats.
TEST_F(InspectorWallPage, templatesFollowTheUnitsAndContentPacks) {
    m_project->setDefaultMetricIndex(CENTIMETERS, false);
    m_page->refreshControls();
    ASSERT_TRUE(m_page->areMasterWallsLoaded());
    EXPECT_TRUE(m_page->areMasterWallsMetric());
    EXPECT_EQ(m_page->masterWallButton()->infoTitle().toStdString(), "Plaster and Render 25 cm");
    EXPECT_EQ(m_page->outlineMaterials().count(m_project->getDefWallMaterialName(0)), 1u);
    m_project->setDefaultMetricIndex(FEET_INCHES_FRACTIONAL, false);
    m_page->refreshControls();
    EXPECT_FALSE(m_page->areMasterWallsMetric());
    EXPECT_TRUE(m_page->masterWallButton()->infoTitle().isEmpty()) << "no imperial template is 0.25 m thick";

    const std::string pack = CXSettings::getApplicationDataPath() + "/MasterWallsMetric.xml";
    {
        std::ofstream out(pack);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
               "<key>0</key><dict><key>categoryName</key><string>Pack</string><key>items</key>"
               "<dict><key>count</key><integer>0</integer></dict></dict>"
               "<key>count</key><integer>1</integer></dict></plist>";
    }
    m_project->setDefaultMetricIndex(METERS, false);
    m_page->refreshControls();
    QFile::remove(QString::fromStdString(pack));
    const QVariantMap& tree = m_page->getMasterWalls();
    EXPECT_EQ(quillo::masterWallChild(tree, 0).value("categoryName").toString().toStdString(), "Pack");
    EXPECT_EQ(quillo::masterWallChild(tree, 1).value("categoryName").toString().toStdString(), "Partitions");
    EXPECT_TRUE(m_page->masterWallButton()->infoTitle().isEmpty()) << "the pack took the default's category";
}

// The template button draws each preview with a copy of the inspector's image cell, in its
// place, and tells each preview by its own tool tip.
TEST_F(InspectorWallPage, theTemplateButtonDrawsBothPreviewsWithTheirOwnTips) {
    m_page->refreshControls();
    quillo::IMasterWallInfoButton* button = m_page->masterWallButton();
    const quillo::IShadowedImageCell* shared = m_page->getCommonShadowedImageCell();
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(button->inImageCell()->getShadow().has_value());
    EXPECT_NE(button->inImageCell(), shared) << "a copy, not the shared cell";
    EXPECT_NE(button->inImageCell(), button->outImageCell());
    EXPECT_EQ(button->outImageCell()->getShadow()->offset, shared->getShadow()->offset);
    EXPECT_FALSE(button->inImage().isNull()) << "the default's interior preview, a placeholder at worst";
    EXPECT_FALSE(button->outImage().isNull());

    const struct {
        int x;
        const char* tip;
    } tips[] = {{100, ""}, {156, "Default Internal Material"}, {179, "Default Internal Material"}, {182, ""},
                {184, "Default External Material"}, {207, "Default External Material"}, {220, ""}};
    for (const auto& t : tips)
        EXPECT_EQ(button->toolTipAt(QPoint(t.x, 10)).toStdString(), t.tip) << t.x;

    QPixmap red(20, 20), blue(20, 20);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    button->setupInfo("A template", red, blue);
    button->resize(232, 30);
    QImage drawn(button->size(), QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    button->render(&drawn);
    // Each 20-point preview centred in its 24 x 26 place, 2 points down in a button 30 high.
    EXPECT_EQ(QColor(drawn.pixel(159, 6)), QColor(Qt::red));
    EXPECT_EQ(QColor(drawn.pixel(177, 24)), QColor(Qt::red));
    EXPECT_EQ(QColor(drawn.pixel(187, 6)), QColor(Qt::blue));
    EXPECT_NE(QColor(drawn.pixel(182, 15)), QColor(Qt::red)) << "nothing between the two";
}

// A new preview of one of the default's materials redraws that preview on the template button
// and leaves the other alone; a material nothing uses changes nothing; a new kind of preview
// redraws both.
TEST_F(InspectorWallPage, previewNoticesRedrawOnlyWhatShowsTheMaterial) {
    m_project->setDefaultMetricIndex(CENTIMETERS, false);
    m_page->refreshControls();
    quillo::IMasterWallInfoButton* button = m_page->masterWallButton();
    const qint64 inside = button->inImage().cacheKey(), outside = button->outImage().cacheKey();
    const void* anyone = nullptr;
    CXEventCenter::postNotification("Material Preview Generated", anyone, {{"MaterialId", "{unused}"}});
    EXPECT_EQ(button->inImage().cacheKey(), inside);
    EXPECT_EQ(button->outImage().cacheKey(), outside);
    CXEventCenter::postNotification("Material Preview Generated", anyone, {{"MaterialId", m_project->getDefWallMaterialName(0)}});
    EXPECT_EQ(button->inImage().cacheKey(), inside) << "the interior material has no new preview";
    const qint64 newOutside = button->outImage().cacheKey();
    EXPECT_NE(newOutside, outside);
    CXEventCenter::postNotification("Material Preview Changed", anyone);
    EXPECT_NE(button->inImage().cacheKey(), inside);
    EXPECT_NE(button->outImage().cacheKey(), newOutside);
}

// A template that names its two materials without the further entry shows no previews in the
// popover; one with all three entries shows both.
TEST_F(InspectorWallPage, onlyCompleteTemplatesShowTheirPreviews) {
    const std::string pack = CXSettings::getApplicationDataPath() + "/MasterWallsMetric.xml";
    {
        std::ofstream out(pack);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
               "<key>2</key><dict><key>categoryName</key><string>Short</string><key>items</key><dict>"
               "<key>0</key><dict><key>customName</key><string>Two entries</string>"
               "<key>materials</key><dict><key>0</key><string>a</string><key>1</key><string>b</string></dict>"
               "<key>materialSizes</key><dict><key>0</key><string>1,1</string><key>1</key><string>1,1</string></dict>"
               "<key>thickness</key><real>0.1</real></dict>"
               "<key>1</key><dict><key>customName</key><string>Too thick</string>"
               "<key>materials</key><dict><key>0</key><string>a</string><key>1</key><string>b</string>"
               "<key>count</key><integer>2</integer></dict>"
               "<key>materialSizes</key><dict><key>0</key><string>1,1</string><key>1</key><string>1,1</string></dict>"
               "<key>thickness</key><real>500</real></dict>"
               "<key>2</key><string>not a template</string>"
               "<key>count</key><integer>3</integer></dict></dict>"
               "<key>count</key><integer>3</integer></dict></plist>";
    }
    m_project->setDefaultMetricIndex(METERS, false);
    m_page->loadMasterWalls();
    QFile::remove(QString::fromStdString(pack));
    m_page->masterWallShowHide();
    settle();
    ASSERT_TRUE(m_page->isMasterWallsPopoverShown());
    QStandardItemModel* model = m_page->getMasterWallsPopover()->model();
    ASSERT_EQ(model->rowCount(), 3);
    const QModelIndex shortOne = model->index(0, 0, model->index(2, 0));
    ASSERT_EQ(shortOne.data().toString().toStdString(), "Two entries");
    EXPECT_EQ(model->rowCount(model->index(2, 0)), 1) << "the wall 500 m thick and the text are left out";
    using Popover = quillo::IMasterWallsPopoverController;
    EXPECT_FALSE(shortOne.siblingAtColumn(Popover::MaterialIntColumn).data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(shortOne.siblingAtColumn(Popover::MaterialExtColumn).data(Qt::DecorationRole).isValid());
    const QModelIndex complete = model->index(0, 0, model->index(0, 0));
    EXPECT_TRUE(complete.siblingAtColumn(Popover::MaterialIntColumn).data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(complete.siblingAtColumn(Popover::MaterialExtColumn).data(Qt::DecorationRole).isValid());
    // However the popover closes, the page knows.
    m_page->getMasterWallsPopover()->close();
    EXPECT_FALSE(m_page->isMasterWallsPopoverShown());
}

// The popover opens with the default template selected and categories not selectable; choosing
// a template changes the selected walls and the project's default in one step and closes it;
// hiding the inspector closes it too.
TEST_F(InspectorWallPage, choosingATemplateChangesTheSelectedWallsAndTheDefault) {
    m_project->setDefaultMetricIndex(CENTIMETERS, false);
    // A door in wall A, selected with the walls: the template leaves it alone.
    CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(
        m_project->getCurrentBuildingStorey(), ECI_Door, "missing.mesh", CPlacement(), std::string(), 1.0f, true);
    ASSERT_TRUE(made);
    CObjPointer<COpening> door(static_cast<COpening*>(made.get()));
    door->moveTo(Ogre::Vector3(1, 0, 0), false);
    m_project->getCurrentBuildingStorey()->addProduct(door.get());
    m_a->setPanelLinked(door.get(), true);
    // The opening follows its wall; the door in it keeps its own frame.
    ASSERT_FALSE(door->getFillings().empty());
    const float doorThickness = door->getFillings().front()->getThickness();
    select({m_a.get(), m_b.get()});
    m_project->getSelection()->selectProduct(CObjPointer<CProduct>(door.get()));
    m_project->getUIController()->updateUserInterface(true, false);
    settle();
    stack()->closeImplicitGroup();
    stack()->removeAllActions();
    m_inspector->productController()->switchSubViewTo(1);
    settle();
    m_page->refreshControls();
    m_page->masterWallShowHide();
    settle();
    ASSERT_TRUE(m_page->isMasterWallsPopoverShown());
    quillo::IMasterWallsPopoverController* popover = m_page->getMasterWallsPopover();
    QTreeView* outline = popover->getMasterWallsView();
    const QModelIndexList chosen = outline->selectionModel()->selectedRows();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.front().data().toString().toStdString(), "Plaster and Render 25 cm");
    QStandardItemModel* model = popover->model();
    const QModelIndex category = model->index(0, 0);
    EXPECT_FALSE(model->itemFromIndex(category)->isSelectable());
    // Categories draw with the inspector's shared outline cell, previews with its image cell.
    EXPECT_EQ(outline->itemDelegateForIndex(category), m_page->getCommonOutlineCell());
    const QModelIndex thicker = model->index(1, 0, category);
    EXPECT_EQ(outline->itemDelegateForIndex(thicker.siblingAtColumn(1)), m_page->getCommonShadowedImageCell());
    EXPECT_EQ(thicker.data().toString().toStdString(), "Plaster and Render 30 cm");

    outline->selectionModel()->select(thicker, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    settle();
    stack()->closeImplicitGroup();
    EXPECT_FALSE(m_page->isMasterWallsPopoverShown());
    EXPECT_FALSE(popover->isVisible());
    EXPECT_FLOAT_EQ(m_a->getThickness(), 0.3f);
    EXPECT_FLOAT_EQ(m_b->getThickness(), 0.3f);
    EXPECT_FLOAT_EQ(m_project->getDefaultWallThickness(), 0.3f);
    EXPECT_FLOAT_EQ(door->getFillings().front()->getThickness(), doorThickness) << "the door is no wall";
    EXPECT_EQ(m_page->masterWallButton()->infoTitle().toStdString(), "Plaster and Render 30 cm");
    EXPECT_EQ(undoCount(), 1);
    stack()->undo();
    EXPECT_FLOAT_EQ(m_a->getThickness(), 0.2f);
    EXPECT_FLOAT_EQ(m_project->getDefaultWallThickness(), 0.25f);

    m_page->masterWallShowHide();
    settle();
    ASSERT_TRUE(m_page->isMasterWallsPopoverShown());
    m_inspector->visibilityWillChangeTo(false);
    EXPECT_FALSE(m_page->isMasterWallsPopoverShown());
    EXPECT_FALSE(popover->isVisible());
}

} // namespace
} // namespace quillotest
