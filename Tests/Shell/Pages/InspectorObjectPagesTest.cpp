// The inspector's pages for openings, columns and furniture in a document window: what they show
// for the selection, what each control sends, and that an edit through a page is one undo step
// that the saved document follows.
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Walls/COpenFilling.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Library/MeshOutlineFixtures.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Support/XPointer.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightSourceEditorUtils.h"
#include "UI/Qt/Controls/IClickLabel.h"
#include "UI/Qt/Inspector/ILampComposer.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Pages/IPColumnController.h"
#include "UI/Qt/Pages/IPFurnitureController.h"
#include "UI/Qt/Pages/IPOpeningController.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IObjectPageKit;
using quillo::IPColumnController;
using quillo::IPFurnitureController;
using quillo::IPOpeningController;

constexpr int kFurnitureTag = 0, kOpeningTag = 3, kColumnTag = 7;

CMultiValue<bool> flagOf(int state) {
    CMultiValue<bool> flag;
    if (state == 1 || state == 3)
        flag.addValue(true);
    if (state == 2 || state == 3)
        flag.addValue(false);
    return flag;
}

// The rule every page disables its controls by: nothing collected or all set blocks; the flip
// buttons only work on a lock that is clear somewhere.
TEST(ObjectPageRules, blockingRuleAndItsInverseForm) {
    struct Case {
        int state; // 0 none, 1 set, 2 clear, 3 mixed
        bool blocks, flips;
    };
    for (const Case& c : {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}, Case{3, false, true}}) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(IObjectPageKit::blocks(flagOf(c.state)), c.blocks);
        EXPECT_EQ(IObjectPageKit::flipEnabled(flagOf(c.state)), c.flips);
        EXPECT_EQ(IObjectPageKit::blocks(flagOf(2), flagOf(c.state)), c.blocks) << "either blocks";
    }
    EXPECT_EQ(IObjectPageKit::glueKey(0), makePropertyKey(82, 1));
    EXPECT_EQ(IObjectPageKit::glueKey(5), makePropertyKey(82, 6));
}

class InspectorObjectPages : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        m_wall = addWall({0, 0}, {8, 0});
        m_door = addOpening(m_wall, 1.0f, ECI_Door);
        m_window2 = addOpening(m_wall, 4.0f, ECI_Window, 1.2f);
        m_chair = addChair(Ogre::Vector3(2, 2, 0));
        m_project->getUIController()->updateUserInterface(true, true);
        settle();
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
    }
    CObjPointer<CWall> m_wall;
    CObjPointer<COpening> m_door, m_window2;
    CObjPointer<CFurniture> m_chair;
};

// A door's width typed with Return widens it in one undo step; undo and redo give the saved
// documents back.
TEST_F(InspectorObjectPages, aTypedDoorWidthIsOneStep) {
    select({m_door.get()});
    auto* page = dynamic_cast<IPOpeningController*>(m_inspector->productController()->selectedSubview());
    ASSERT_NE(page, nullptr) << "a door shows the openings page";
    EXPECT_EQ(m_inspector->productController()->propertiesPopup()->currentText().toStdString(),
              "Doors, Windows & Openings");
    auto* width = child<QLineEdit>(page, "OpeningWidth");
    ASSERT_TRUE(width->isEnabled());
    EXPECT_EQ(width->text(), lengthText(1.0));
    expectOneStep([&] { typeInto(width, lengthText(0.9)); },
                  [&] {
                      EXPECT_NEAR(m_door->getWidth(), 0.9f, 1e-4f);
                      EXPECT_EQ(width->text(), lengthText(0.9));
                  });
}

// Waits for the window system's events for a while, as the user waits for the window.
void pumpFor(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Through the X server, as the user does it: a click on the door in the plan shows the openings
// page; a click into its width field, 0.9 typed and Return widen the door in the plan and in
// its 3D model, in one step that undo and redo take back and give again.
TEST_F(InspectorObjectPages, aClickedDoorIsWidenedByItsTypedWidth) {
    m_window->raise();
    m_window->activateWindow();
    pumpFor(300);
    const QPoint door = m_window->get2DView()->mapToGlobal(at(*m_window, CXPoint(1.5f, 0.0f)).toPoint());
    ASSERT_TRUE(clickXPointer(door.x(), door.y()));
    pumpFor(600);
    auto* page = dynamic_cast<IPOpeningController*>(m_inspector->productController()->selectedSubview());
    ASSERT_NE(page, nullptr) << "the door was selected";
    EXPECT_EQ(m_inspector->productController()->propertiesPopup()->currentText().toStdString(),
              "Doors, Windows & Openings");
    auto* width = child<QLineEdit>(page, "OpeningWidth");
    ASSERT_TRUE(width->isVisible() && width->isEnabled());
    const float planBefore = m_door->getLocal2DBound(PLAN_VIEW).size.width;
    // The title as the window system shows it, without the modified marker's placeholder.
    const std::string title = m_window->windowTitle().remove("[*]").toStdString();
    ASSERT_FALSE(title.empty());
    const QString typed = lengthText(0.9);
    expectOneStep(
        [&] {
            const QPoint field = width->mapToGlobal(width->rect().center());
            ASSERT_TRUE(clickXPointer(field.x(), field.y()));
            pumpFor(300);
            std::vector<InputStep> steps{{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30},
                                         {"Control_L", false, 60}};
            for (const QChar c : typed) {
                const std::string key = c == '.' ? "period" : c == ',' ? "comma" : c == ' ' ? "space"
                                                                                            : std::string(1, c.toLatin1());
                steps.push_back({key, true, 20});
                steps.push_back({key, false, 20});
            }
            steps.push_back({"Return", true, 20});
            steps.push_back({"Return", false, 60});
            ASSERT_TRUE(playInWindow(title, steps, 5000));
            pumpFor(800);
        },
        [&] {
            EXPECT_NEAR(m_door->getWidth(), 0.9f, 1e-4f);
            EXPECT_LT(m_door->getLocal2DBound(PLAN_VIEW).size.width, planBefore - 0.05f) << "the plan";
            const Ogre::AxisAlignedBox model = m_door->getLocalAABB(0);
            EXPECT_NEAR(model.getSize().x, 0.9f, 0.02f) << "the 3D model";
        });
}

// What the opening page's controls send: the size lock keeps the depth locked when cleared, the
// frame goes to the fillings, the side flip to panels and openings.
TEST_F(InspectorObjectPages, openingControlsSendTheirGroupsAndKeys) {
    auto* page = installRecording<IPOpeningController>(kOpeningTag);
    select({m_door.get()});
    ASSERT_EQ(m_inspector->productController()->selectedSubview(), page);
    auto* sizeLock = child<QCheckBox>(page, "OpeningSizeLock");
    const bool wasLocked = sizeLock->checkState() == Qt::Checked;
    click(sizeLock);
    click(sizeLock);
    ASSERT_GE(page->sent.size(), 2u);
    const SentValue locked{11, 78, 7, {}}, cleared{11, 78, 2, {}};
    EXPECT_EQ(page->sent[0], wasLocked ? cleared : locked);
    EXPECT_EQ(page->sent[1], wasLocked ? locked : cleared);
    page->sent.clear();
    typeInto(child<QLineEdit>(page, "OpeningFrameThickness"), lengthText(0.07));
    click(child<QPushButton>(page, "OpeningFlipSides"));
    click(child<QCheckBox>(page, "OpeningOpenOrTransparent"));
    ASSERT_EQ(page->sent.size(), 3u);
    EXPECT_EQ(page->sent[0], (SentValue{1003, 88, 0.07, {}}));
    EXPECT_EQ(page->sent[1], (SentValue{1017, 147, 1, {}}));
    EXPECT_EQ(page->sent[2].group, 1003);
    EXPECT_EQ(page->sent[2].key, 57u);
    EXPECT_NEAR(m_door->getFillings().front()->getThickness(), 0.07f, 1e-4f) << "the door took its frame";
}

// A door alone shows the door picture with the frame labels; a door and a window the plain
// opening's with its formula.
TEST_F(InspectorObjectPages, openingPicturesAndTheirLabels) {
    select({m_door.get()});
    auto* page = dynamic_cast<IPOpeningController*>(m_inspector->productController()->selectedSubview());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->illustration()->property("quilloPicture").toString(), "inspector_door_pict");
    EXPECT_EQ(child<QLabel>(page, "OpeningLabelW")->pos(), QPoint(103, 132));
    EXPECT_FALSE(child<QLabel>(page, "OpeningLabelF")->isHidden());
    EXPECT_TRUE(child<QLabel>(page, "OpeningLabelFormula")->isHidden());

    select({m_door.get(), m_window2.get()});
    EXPECT_EQ(page->pictureIndex(), 0);
    EXPECT_EQ(page->illustration()->property("quilloPicture").toString(), "inspector_opening_pict");
    EXPECT_EQ(child<QLabel>(page, "OpeningLabelW")->pos(), QPoint(135, 4));
    EXPECT_EQ(child<QLabel>(page, "OpeningLabelH")->pos(), QPoint(186, 83));
    EXPECT_TRUE(child<QLabel>(page, "OpeningLabelF")->isHidden());
    EXPECT_TRUE(child<QLabel>(page, "OpeningLabelR")->isHidden());
    EXPECT_FALSE(child<QLabel>(page, "OpeningLabelFormula")->isHidden());
    EXPECT_EQ(child<QLineEdit>(page, "OpeningWidth")->text(), lengthText(1.0)) << "widths of 1 agree";
}

// Furniture: checking the glue top box sends the side's index (tag + 1) and clears the bottom
// box, one step.
TEST_F(InspectorObjectPages, theChairsGlueTopClearsGlueBottom) {
    auto* page = installRecording<IPFurnitureController>(kFurnitureTag);
    select({m_chair.get()});
    ASSERT_EQ(m_inspector->productController()->selectedSubview(), page);
    auto* glue = child<QCheckBox>(page, "FurnitureGlueEnabled");
    auto* top = child<QCheckBox>(page, "FurnitureGlueTop");
    auto* bottom = child<QCheckBox>(page, "FurnitureGlueBottom");
    if (glue->checkState() != Qt::Checked)
        click(glue);
    ASSERT_TRUE(bottom->isEnabled());
    if (bottom->checkState() != Qt::Checked)
        click(bottom);
    ASSERT_EQ(bottom->checkState(), Qt::Checked);
    page->sent.clear();
    expectOneStep([&] { click(top); },
                  [&] {
                      EXPECT_EQ(top->checkState(), Qt::Checked);
                      EXPECT_EQ(bottom->checkState(), Qt::Unchecked) << "top and bottom exclude each other";
                  });
    ASSERT_FALSE(page->sent.empty());
    EXPECT_EQ(page->sent[0], (SentValue{1002, makePropertyKey(82, 1), 1, {}}));
}

// Furniture: a click on a size's label puts its field into editing, and the label shows it, bold
// and without moving the fields, until the field is left.
TEST_F(InspectorObjectPages, aSizesLabelPutsItsFieldIntoEditingUntilTheFieldIsLeft) {
    auto* page = installRecording<IPFurnitureController>(kFurnitureTag);
    select({m_chair.get()});
    auto* width = child<QLineEdit>(page, "FurnitureWidth");
    auto* depth = child<QLineEdit>(page, "FurnitureDepth");
    ASSERT_TRUE(width && depth);
    quillo::IClickLabel* label = nullptr;
    for (QLabel* each : page->findChildren<QLabel*>())
        if (auto* clickLabel = dynamic_cast<quillo::IClickLabel*>(each); clickLabel && clickLabel->linkedTextEdit() == width)
            label = clickLabel;
    ASSERT_NE(label, nullptr) << "the width's label does not edit it";
    const int plainWidth = label->width();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, label->height() / 2));
    settle();
    EXPECT_TRUE(width->hasFocus());
    EXPECT_TRUE(label->isActive());
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->width(), plainWidth) << "the bold label moves the fields";
    depth->setFocus();
    settle();
    EXPECT_FALSE(label->isActive()) << "the field was left";
}

// Furniture with a group keeps its sizes editable; a group alone does not; the lock sends 7 or 0.
TEST_F(InspectorObjectPages, furnitureSizesFollowWhatIsResizable) {
    CObjPointer<CFurniture> table = addChair(Ogre::Vector3(5, 3, 0));
    CObjPointer<CFurniture> stool = addChair(Ogre::Vector3(7, 3, 0));
    select({table.get(), stool.get()});
    ASSERT_TRUE(m_project->getCommands(true)->groupSelection());
    m_project->getUIController()->updateUserInterface(true, true);
    settle();
    CSelection* selection = m_project->getSelection();
    ASSERT_EQ(selection->selectionCount(), 1);
    CProduct* group = selection->getFirstInspectingProduct().get();
    ASSERT_TRUE(group && group->isKindOf(ECI_Group));
    auto* page = installRecording<IPFurnitureController>(kFurnitureTag);
    select({group});
    EXPECT_FALSE(child<QLineEdit>(page, "FurnitureWidth")->isEnabled()) << "a group alone";
    EXPECT_TRUE(child<QLineEdit>(page, "FurnitureElevation")->isEnabled());
    select({group, m_chair.get()});
    EXPECT_TRUE(child<QLineEdit>(page, "FurnitureWidth")->isEnabled()) << "the chair is resizable";
    auto* lock = child<QCheckBox>(page, "FurnitureSizeLock");
    page->sent.clear();
    click(lock);
    click(lock);
    ASSERT_EQ(page->sent.size(), 2u);
    EXPECT_EQ(page->sent[0].key, 78u);
    EXPECT_EQ(page->sent[0].group, 1002);
    EXPECT_EQ(page->sent[0].value + page->sent[1].value, 7.0) << "7 once set, 0 once cleared";
}

// "Edit Light Sources" opens the lamp editor on the one unlocked lamp; a second product or the
// lock disables it.
TEST_F(InspectorObjectPages, editLightSourcesOpensTheLampEditorOnOneUnlockedLamp) {
    CObjPointer<CLight> light(new CLight);
    light->setType(CLight::ELT_Point);
    m_chair->addLight(light.get());
    CObjPointer<CFurniture> stool = addChair(Ogre::Vector3(7, 3, 0));
    auto* page = installRecording<IPFurnitureController>(kFurnitureTag);
    auto* button = child<QPushButton>(page, "FurnitureEditLights");
    select({m_chair.get(), stool.get()});
    EXPECT_FALSE(button->isEnabled()) << "two products";
    m_chair->setLocked(true);
    select({m_chair.get()});
    EXPECT_FALSE(button->isEnabled()) << "a locked lamp";
    m_chair->setLocked(false);
    select({m_chair.get()});
    ASSERT_EQ(m_window->openLampComposer(), nullptr);
    click(button);
    quillo::ILampComposer* composer = m_window->openLampComposer();
    ASSERT_NE(composer, nullptr) << "the button opens the lamp editor";
    EXPECT_EQ(composer->editor()->getSourceProduct(), m_chair.get());
    composer->done(0);
    settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_window->openLampComposer(), nullptr);
    EXPECT_FALSE(stack()->canUndo()) << "cancelled, nothing recorded";
}

class InspectorColumnPage : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        writeMeshFile("object-pages-shaft.mesh", boxData({-0.25f, -0.25f, 0}, {0.25f, 0.25f, 1}), true);
        m_column = CColumn::create(m_storey, "object-pages-shaft.mesh", std::string(), std::string(), std::string(),
                                   std::string(), std::string(), 0.01f);
        ASSERT_TRUE(m_column);
        m_column->moveTo(Ogre::Vector3(2, 2, 0), false);
        m_storey->addProduct(m_column.get());
        m_project->getUIController()->updateUserInterface(true, true);
        settle();
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
    }
    CObjPointer<CColumn> m_column;
};

// The column's size lock sends 3 (width and depth) or 0; the shadowed picture shows only while it
// casts shadows; a typed height is one step.
TEST_F(InspectorColumnPage, locksPictureAndHeight) {
    auto* page = installRecording<IPColumnController>(kColumnTag);
    select({m_column.get()});
    ASSERT_EQ(m_inspector->productController()->selectedSubview(), page);
    auto* lock = child<QCheckBox>(page, "ColumnSizeLock");
    click(lock);
    click(lock);
    ASSERT_EQ(page->sent.size(), 2u);
    EXPECT_EQ(page->sent[0].group, 18);
    EXPECT_EQ(page->sent[0].value + page->sent[1].value, 3.0);
    auto* shadows = child<QCheckBox>(page, "ColumnCastShadows");
    for (int i = 0; i < 2; ++i) {
        const bool on = shadows->checkState() == Qt::Checked;
        EXPECT_EQ(page->illustration()->property("quilloPicture").toString(),
                  on ? "inspector_column_shadowed_pict" : "inspector_column_pict");
        click(shadows);
    }
    page->sent.clear();
    expectOneStep([&] { typeInto(child<QLineEdit>(page, "ColumnTotalHeight"), lengthText(2.2)); },
                  [&] { EXPECT_NEAR(m_column->getHeight(), 2.2f, 1e-3f); });
    ASSERT_FALSE(page->sent.empty());
    EXPECT_EQ(page->sent[0], (SentValue{18, 86, 2.2, {}}));
}

} // namespace
} // namespace quillotest
