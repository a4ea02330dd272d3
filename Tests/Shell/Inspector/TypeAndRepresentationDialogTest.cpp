// The type and representation dialog over a chair of a document window: exclusive glue pairs,
// stairs, sizes with their range (a flat direction refused, one alert text for all three), the
// focused field alone checked by OK, the level-of-detail warning, and OK and Cancel on the
// document.
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Library/MeshOutlineFixtures.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "UI/Qt/Library/I2DRepresentationCatalog.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Inspector/ITypeAndRepresentationController.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>
#include <fstream>
#include <iterator>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::ITypeAndRepresentationController;
using Dialog = ITypeAndRepresentationController;

class TypeAndRepresentationDialog : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        m_chair = addChair(Ogre::Vector3(2, 2, 0));
        m_project->getUIController()->updateUserInterface(true, true);
        settle();
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
        Dialog::setAlertPresenter([this](const QString& message, const QString& informative) {
            alerts.push_back({message.toStdString(), informative.toStdString()});
        });
    }
    void TearDown() override {
        Dialog::setAlertPresenter({});
        ObjectPagesTest::TearDown();
    }
    std::unique_ptr<Dialog> open(CProduct* product) {
        auto dialog = std::make_unique<Dialog>(m_project, CObjPointer<CProduct>(product), false, nullptr, m_window);
        return dialog;
    }
    static void typeSize(Dialog& dialog, Dialog::Dimension d, const QString& text) {
        dialog.sizeField(d)->setText(text);
    }

    CObjPointer<CFurniture> m_chair;
    std::vector<std::pair<std::string, std::string>> alerts;
};

// Checking a box clears its partner (top and bottom, left and right, front and back); stairs
// glue by the top alone and disable the five other boxes.
TEST_F(TypeAndRepresentationDialog, gluePairsAreExclusiveAndStairsGlueByTheTopOnly) {
    auto dialog = open(m_chair.get());
    ASSERT_TRUE(dialog->model().m_enable3DControls) << "a chair has every 3D control";
    for (const auto& [tag, partner] : {std::pair{0, 1}, {3, 2}, {4, 5}}) {
        dialog->glueBox(partner)->setChecked(true);
        dialog->setGlueOption(dialog->glueBox(partner));
        dialog->glueBox(tag)->setChecked(true);
        dialog->setGlueOption(dialog->glueBox(tag));
        EXPECT_TRUE(dialog->glueBox(tag)->isChecked()) << tag;
        EXPECT_FALSE(dialog->glueBox(partner)->isChecked()) << "the partner of " << tag;
    }
    dialog->glueBox(0)->setChecked(false);
    dialog->setGlueOption(dialog->glueBox(0));
    EXPECT_FALSE(dialog->glueBox(0)->isChecked());
    EXPECT_FALSE(dialog->glueBox(1)->isChecked());

    dialog->typePopup()->setCurrentIndex(3);
    dialog->setObjectType();
    EXPECT_EQ(dialog->model().m_glueMask, 32) << "top only";
    EXPECT_TRUE(dialog->glueBox(0)->isEnabled());
    for (int tag = 1; tag < 6; ++tag)
        EXPECT_FALSE(dialog->glueBox(tag)->isEnabled()) << tag;
}

// A base width of 20,000 accepts a typed 15,000 but cannot apply it; a flat direction is
// disabled and refuses what is typed, leaving every scale finite; the three alerts share one
// informative text filled with the bounds.
TEST_F(TypeAndRepresentationDialog, sizesKeepToTheirRangeAndAFlatDirectionIsRefused) {
    auto dialog = open(m_chair.get());
    CTypeAndRepresentation& model = dialog->model();
    model.m_meshSize = Ogre::Vector3(20000.0f, 1.0f, 0.0f);
    model.m_scaleFactors = Ogre::Vector3::UNIT_SCALE;
    dialog->updateControlsEnability();
    dialog->updateSizeControls();
    typeSize(*dialog, Dialog::Width, lengthText(15000.0));
    EXPECT_TRUE(dialog->validateDimensionByMask(Dialog::Width)) << "inside the range";
    EXPECT_FLOAT_EQ(model.m_scaleFactors.x, 1.0f) << "but not applied above 10,000";
    EXPECT_TRUE(alerts.empty());

    EXPECT_FALSE(dialog->sizeField(Dialog::Height)->isEnabled()) << "a flat direction";
    EXPECT_FALSE(dialog->sizeStepper(Dialog::Height)->isEnabled());
    typeSize(*dialog, Dialog::Height, lengthText(2.0));
    EXPECT_FALSE(dialog->validateDimensionByMask(Dialog::Height));
    dialog->sizeStepper(Dialog::Height)->setValue(2.0);
    dialog->stepperDimension(Dialog::Height);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_TRUE(std::isfinite(model.m_scaleFactors[axis])) << axis;
    EXPECT_FLOAT_EQ(model.m_scaleFactors.x, 1.0f);

    typeSize(*dialog, Dialog::Width, "garbage");
    EXPECT_FALSE(dialog->validateDimensionByMask(Dialog::Width));
    typeSize(*dialog, Dialog::Depth, "-3");
    EXPECT_FALSE(dialog->validateDimensionByMask(Dialog::Depth));
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].first, "Incorrect Height value");
    EXPECT_EQ(alerts[1].first, "Incorrect Width value");
    EXPECT_EQ(alerts[2].first, "Incorrect Depth value");
    for (const auto& [message, informative] : alerts) {
        EXPECT_EQ(informative.rfind("The value should be between ", 0), 0u) << informative;
        EXPECT_EQ(informative.find('%'), std::string::npos) << "every placeholder filled: " << informative;
        EXPECT_EQ(informative.find("{}"), std::string::npos) << informative;
    }
    EXPECT_EQ(dialog->sizeField(Dialog::Width)->text(), lengthText(20000.0)) << "the field shows the model again";
}

// A stepper value outside 0.001 to 10,000 is ignored; one inside scales all three axes alike.
TEST_F(TypeAndRepresentationDialog, steppersScaleUniformlyWithinTheirRange) {
    auto dialog = open(m_chair.get());
    CTypeAndRepresentation& model = dialog->model();
    const Ogre::Vector3 base = model.m_meshSize;
    ASSERT_GT(base.x, 0.0f);
    for (const double ignored : {0.0, 0.0009, 20000.0, std::nan(""), HUGE_VAL}) {
        dialog->stepperValueChanged(Dialog::Width, ignored);
        EXPECT_FLOAT_EQ(model.m_scaleFactors.x, 1.0f) << ignored;
    }
    dialog->sizeStepper(Dialog::Width)->setValue(2.0 * base.x);
    dialog->stepperDimension(Dialog::Width);
    EXPECT_FLOAT_EQ(model.m_scaleFactors.x, 2.0f);
    EXPECT_FLOAT_EQ(model.m_scaleFactors.y, 2.0f);
    EXPECT_FLOAT_EQ(model.m_scaleFactors.z, 2.0f);
}

// A mesh of 40,000 vertices in default mode shows automatic on, the slider disabled and the
// warning mark on the title.
TEST_F(TypeAndRepresentationDialog, aComplexMeshWarnsAndTakesTheAutomaticReduction) {
    auto dialog = open(m_chair.get());
    CTypeAndRepresentation& model = dialog->model();
    model.m_currentLod0 = {ELM_None, -1.0f};
    model.m_usedVertexCount = model.m_fullVertexCount = 40000;
    dialog->updateLodControls();
    EXPECT_TRUE(dialog->lodAuto()->isChecked());
    EXPECT_FALSE(dialog->lodSlider()->isEnabled());
    EXPECT_TRUE(dialog->lodTitle()->text().contains(QString::fromUtf8("\u26a0")));
    EXPECT_FALSE(dialog->lodTitle()->toolTip().isEmpty());
    model.m_usedVertexCount = model.m_fullVertexCount = 300;
    dialog->updateLodControls();
    EXPECT_FALSE(dialog->lodTitle()->text().contains(QString::fromUtf8("\u26a0")));
    EXPECT_TRUE(dialog->lodTitle()->toolTip().isEmpty());
}

// Over a real mesh of 40,000 vertices the automatic reduction is on and the slider disabled;
// with automatic turned off the slider asks for a reduction, which the statistics show once the
// engine has made it, and Cancel leaves the mesh file and the document as they were.
TEST_F(TypeAndRepresentationDialog, theLevelOfDetailSliderReducesARealMeshAndCancelKeepsItsFile) {
    writeMeshFile("tnr-lod-sheet.mesh", sheetData(200, 200), true);
    const std::string file = userMeshPath("tnr-lod-sheet.mesh");
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string written = bytesOf(file);
    CObjPointer<CFurniture> sheet =
        CFurniture::create(m_storey, "tnr-lod-sheet.mesh", CPlacement(), "shared_square.svg", 0.01f, true);
    ASSERT_TRUE(sheet);
    m_storey->addProduct(sheet.get());
    select({sheet.get()});
    stack()->removeAllActions();
    const std::string before = saved(*m_window);
    {
        auto dialog = open(sheet.get());
        dialog->show();
        settle();
        CTypeAndRepresentation& model = dialog->model();
        ASSERT_EQ(model.m_fullVertexCount, 40000u);
        EXPECT_TRUE(dialog->lodAuto()->isChecked()) << "too complex for the full mesh";
        EXPECT_FALSE(dialog->lodSlider()->isEnabled());
        EXPECT_TRUE(dialog->lodTitle()->text().contains(QString::fromUtf8("\u26a0")));

        dialog->lodAuto()->setChecked(false);
        dialog->lod0ValueAuto();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->lodSlider()->isEnabled(); }, 20000))
            << "manual once the request is done";
        auto* statistic = dialog->findChild<QLabel*>("TnRLodStatistic");
        ASSERT_NE(statistic, nullptr);
        dialog->lodSlider()->setValue(20);
        dialog->lod0ValueSlider();
        // What the user sees: the statistics name the reduced count out of the whole.
        ASSERT_TRUE(QTest::qWaitFor([&] { return statistic->text().contains(" / 40000"); }, 30000))
            << statistic->text().toStdString();
        EXPECT_EQ(model.m_lodPending, 0);
        EXPECT_GT(model.m_usedVertexCount, 0u);
        EXPECT_LT(model.m_usedVertexCount, 20000u);
        EXPECT_NEAR(dialog->lodSlider()->value(), 20, 5) << "the slider shows what the reduction reached";
        dialog->cancel();
        settle();
    }
    EXPECT_EQ(bytesOf(file), written) << "the mesh file is untouched";
    EXPECT_EQ(saved(*m_window), before);
    EXPECT_FALSE(stack()->canUndo());
    std::filesystem::remove(file);
}

// A 3D picture disables the 3D controls and the 2D flips; its catalog stays usable.
TEST_F(TypeAndRepresentationDialog, aThreeDPictureKeepsOnlyItsCatalog) {
    CObjPointer<CSprite> sprite = CSprite::create(m_storey, "missing.png", "Picture", 1.0f);
    ASSERT_TRUE(sprite);
    m_storey->addProduct(sprite.get());
    auto dialog = open(sprite.get());
    EXPECT_FALSE(dialog->typePopup()->isEnabled());
    EXPECT_EQ(dialog->typePopup()->currentData().toInt(), int(CTypeAndRepresentation::PT_Sprite));
    for (int tag = 0; tag < 6; ++tag)
        EXPECT_FALSE(dialog->glueBox(tag)->isEnabled());
    for (const Dialog::Dimension d : {Dialog::Width, Dialog::Depth, Dialog::Height})
        EXPECT_FALSE(dialog->sizeField(d)->isEnabled());
    EXPECT_FALSE(dialog->flip3DButton(0)->isEnabled());
    EXPECT_FALSE(dialog->flip2DButton(0)->isEnabled());
    EXPECT_TRUE(dialog->catalog()->isEnabled());
    dialog->cancel();
}

// Cancel leaves the document as it was and no undo step; OK with a valid width in the focused
// field applies it though the height holds garbage, and with the chair turned 90 degrees, in one
// step that undo takes back.
TEST_F(TypeAndRepresentationDialog, cancelChangesNothingAndOkChecksOnlyTheFocusedField) {
    writeMeshFile("tnr-dialog-chair.mesh", boxData({0, 0, 0}, {0.5f, 0.4f, 0.9f}), true);
    CObjPointer<CFurniture> chair =
        CFurniture::create(m_storey, "tnr-dialog-chair.mesh", CPlacement(), "shared_square.svg", 1.0f, true);
    ASSERT_TRUE(chair);
    m_storey->addProduct(chair.get());
    chair->moveTo(Ogre::Vector3(3.0f, 2.0f, 0.0f), false);
    select({chair.get()});
    stack()->removeAllActions();
    {
        auto dialog = open(chair.get());
        const std::string before = saved(*m_window);
        typeSize(*dialog, Dialog::Width, lengthText(2.0));
        dialog->validateDimensionByMask(Dialog::Width);
        dialog->cancel();
        EXPECT_EQ(dialog->result(), 0);
        settle();
        EXPECT_EQ(saved(*m_window), before);
        EXPECT_FALSE(stack()->canUndo());
    }
    auto dialog = open(chair.get());
    dialog->show();
    settle();
    const float base = dialog->model().m_meshSize.x;
    ASSERT_GT(base, 0.4f);
    dialog->angleField(1)->setText("90");
    dialog->setAngle(1);
    typeSize(*dialog, Dialog::Height, "garbage");
    typeSize(*dialog, Dialog::Width, lengthText(2.0 * base));
    // The field has the focus once its window is active.
    ASSERT_TRUE(activateAndFocus(*dialog, dialog->sizeField(Dialog::Width)));
    settle();
    const std::string before = saved(*m_window);
    dialog->ok();
    settle();
    EXPECT_TRUE(alerts.empty()) << "the height was not checked";
    EXPECT_EQ(dialog->result(), 1);
    stack()->closeImplicitGroup();
    const std::string after = saved(*m_window);
    EXPECT_NE(after, before);
    ASSERT_TRUE(stack()->canUndo());
    stack()->undo();
    settle();
    EXPECT_EQ(saved(*m_window), before);
    stack()->redo();
    settle();
    EXPECT_EQ(saved(*m_window), after);
    dialog.reset();
    std::filesystem::remove(userMeshPath("tnr-dialog-chair.mesh"));
}

// An angle typed into its field is taken once the field is left, for OK as for any other control,
// without Return; a field the focus only passes through keeps the model's angle, which need not be
// a whole degree.
TEST_F(TypeAndRepresentationDialog, anAngleTypedIsTakenWhenItsFieldIsLeftAndOnePassedThroughIsKept) {
    writeMeshFile("tnr-angle-chair.mesh", boxData({0, 0, 0}, {0.5f, 0.4f, 0.9f}), true);
    CObjPointer<CFurniture> chair =
        CFurniture::create(m_storey, "tnr-angle-chair.mesh", CPlacement(), "shared_square.svg", 1.0f, true);
    ASSERT_TRUE(chair);
    m_storey->addProduct(chair.get());
    CRepresentation* model3D = chair->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    ASSERT_TRUE(model3D && !model3D->getItems().empty() && model3D->getItems()[0]->is3D());
    auto* item = static_cast<CRepresentItem3D*>(model3D->getItems()[0].get());
    const float turned = 33.3f * float(M_PI) / 180.0f;
    item->setPlacement(item->getPosition(), Ogre::Quaternion(Ogre::Radian(turned), Ogre::Vector3::UNIT_Z),
                       item->getScale());
    auto dialog = open(chair.get());
    dialog->show();
    // Leaving a field is heard only in the active window.
    ASSERT_TRUE(activateAndFocus(*dialog));
    settle();
    const CTypeAndRepresentation& model = dialog->model();
    ASSERT_NEAR(model.m_rotator.m_angleZ, turned, 1e-4f);
    QLineEdit* yaw = dialog->angleField(1);
    yaw->setFocus();
    settle();
    dialog->angleField(0)->setFocus();
    settle();
    EXPECT_NEAR(model.m_rotator.m_angleZ, turned, 1e-4f) << "not rounded to 33 degrees";
    EXPECT_FALSE(model.m_rotationEdited);

    yaw->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return yaw->hasFocus(); }, 15000));
    yaw->selectAll();
    QTest::keyClicks(yaw, "90");
    auto* ok = dialog->findChild<QPushButton*>("TnROK");
    ASSERT_NE(ok, nullptr);
    ok->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->hasFocus(); }, 15000));
    settle();
    EXPECT_NEAR(model.m_rotator.m_angleZ, float(M_PI) / 2.0f, 1e-4f);
    EXPECT_TRUE(model.m_rotationEdited);
    dialog->cancel();
    dialog.reset();
    std::filesystem::remove(userMeshPath("tnr-angle-chair.mesh"));
}

// A rotation slider near a quarter turn snaps to it, a stepper takes whole degrees, and each
// shows the other's angle; the camera buttons float over the preview on the 3D tab alone.
TEST_F(TypeAndRepresentationDialog, rotationSlidersSnapSteppersRoundAndTheZoomPanelShowsOnThe3DTab) {
    writeMeshFile("tnr-slider-chair.mesh", boxData({0, 0, 0}, {0.5f, 0.4f, 0.9f}), true);
    CObjPointer<CFurniture> chair =
        CFurniture::create(m_storey, "tnr-slider-chair.mesh", CPlacement(), "shared_square.svg", 1.0f, true);
    ASSERT_TRUE(chair);
    m_storey->addProduct(chair.get());
    auto dialog = open(chair.get());
    dialog->show();
    // Leaving a field is heard only in the active window.
    ASSERT_TRUE(activateAndFocus(*dialog));
    settle();
    const CTypeAndRepresentation& model = dialog->model();
    QSlider* yaw = dialog->angleSlider(1);
    EXPECT_EQ(yaw->value(), Dialog::kSliderSteps / 2) << "no turn stands in the middle";

    // A quarter of the way along, a little past: +90 degrees, snapped.
    yaw->setValue(Dialog::kSliderSteps / 4 + 5);
    EXPECT_FLOAT_EQ(model.m_rotator.m_angleZ, float(M_PI) / 2.0f);
    EXPECT_TRUE(model.m_rotationEdited);
    EXPECT_EQ(dialog->angleField(1)->text(), "90");
    EXPECT_EQ(dialog->angleStepper(1)->value(), 90.0);
    EXPECT_EQ(yaw->value(), Dialog::kSliderSteps / 4) << "the slider shows the snapped angle";

    dialog->angleStepper(0)->setValue(33.6);
    dialog->stepperAngle(0);
    EXPECT_NEAR(model.m_rotator.m_angleX, 34.0f * float(M_PI) / 180.0f, 1e-5f);
    EXPECT_EQ(dialog->angleField(0)->text(), "34");
    EXPECT_NEAR(dialog->angleSlider(0)->value(), (180.0 - 34.0) / 360.0 * Dialog::kSliderSteps, 0.5);

    dialog->selectTab(0);
    settle();
    EXPECT_FALSE(dialog->zoomPanel()->isVisible());
    dialog->selectTab(1);
    settle();
    ASSERT_TRUE(dialog->zoomPanel()->isVisible());
    auto* preview = dialog->findChild<QWidget*>("TnRModelView");
    ASSERT_NE(preview, nullptr);
    const QRect over(preview->mapTo(dialog.get(), QPoint(0, 0)), preview->size());
    EXPECT_TRUE(over.contains(dialog->zoomPanel()->geometry()));
    EXPECT_EQ(dialog->zoomPanel()->geometry().bottom(), over.bottom() - 10);
    dialog->cancel();
}

// The command the plan's context menu runs opens the dialog as a window-modal sheet of the
// window, one at a time; a chair turned 90 degrees there is saved turned, and undo restores it.
TEST_F(TypeAndRepresentationDialog, theContextMenusCommandOpensTheDialogAndOkTurnsTheChair) {
    writeMeshFile("tnr-menu-chair.mesh", boxData({0, 0, 0}, {0.6f, 0.4f, 0.9f}), true);
    CObjPointer<CFurniture> chair =
        CFurniture::create(m_storey, "tnr-menu-chair.mesh", CPlacement(), "shared_square.svg", 1.0f, true);
    ASSERT_TRUE(chair);
    m_storey->addProduct(chair.get());
    select({chair.get()});
    stack()->removeAllActions();
    UIController* controller = m_project->getUIController();
    ASSERT_TRUE(controller->canExecute("TypeAndRepresentation"));
    const std::string before = saved(*m_window);
    // The plan's context menu holds the command while the selection can take it.
    quillo::I2DView* plan = m_window->get2DView();
    ASSERT_NE(plan, nullptr);
    QMenu* menu = plan->CustomizeCustomMenu(plan->viewMenu(), true);
    ASSERT_NE(menu, nullptr);
    QAction* item = nullptr;
    for (QAction* entry : menu->actions())
        if (entry->objectName() == "editBehaviorRepresent")
            item = entry;
    ASSERT_NE(item, nullptr) << "no Type & Representation item in the plan's context menu";
    EXPECT_TRUE(item->isVisible());
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    settle();
    auto* dialog = m_window->findChild<Dialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(m_window->editBehaviorRepresent()) << "one dialog at a time";
    dialog->angleField(1)->setText("90");
    dialog->setAngle(1);
    dialog->ok();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_EQ(m_window->findChild<Dialog*>(), nullptr) << "the dialog is gone";
    stack()->closeImplicitGroup();
    const std::string after = saved(*m_window);
    EXPECT_NE(after, before);
    // The object standing in the chair's place is turned a quarter about the vertical: its
    // width and depth have traded places.
    std::string sizes;
    bool turned = false;
    const std::function<void(CProduct*)> look = [&](CProduct* product) {
        if (auto* furniture = dynamic_cast<CFurniture*>(product)) {
            sizes += std::to_string(furniture->getWidth()) + " x " + std::to_string(furniture->getDepth()) + "; ";
            turned |= std::abs(furniture->getWidth() - 0.4f) < 0.01f && std::abs(furniture->getDepth() - 0.6f) < 0.01f;
        }
    };
    for (const auto& product : m_storey->getProducts())
        look(product.get());
    EXPECT_TRUE(turned) << sizes;
    ASSERT_TRUE(stack()->canUndo());
    stack()->undo();
    settle();
    EXPECT_EQ(saved(*m_window), before);
    stack()->redo();
    settle();
    EXPECT_EQ(saved(*m_window), after);
    std::filesystem::remove(userMeshPath("tnr-menu-chair.mesh"));
}

} // namespace
} // namespace quillotest
