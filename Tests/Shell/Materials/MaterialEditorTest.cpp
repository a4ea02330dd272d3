// The material editor on a user material of the library panel: its tables, each parameter as it
// reaches the preview material, OK as one undoable library edit, the refused rename, read-only
// materials, the engine lock, and the one material sheet across windows.
#include "UI/Qt/Materials/IMaterialEditorController.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/Controls/IColorWell.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IBaseMaterialEditorController;
using quillo::IMaterialEditorController;

// Opens a plan window with its library panel and gives it a category of its own with two copies of
// one material taken from the favorites. Tests edit the copies, `ids[0]` and `ids[1]`, and use the
// original, `shipped`, as the read-only case. The whole category is deleted afterwards.
class MaterialEditor : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        settings = CSettings::getSingleton();
        // The panel's tab and visibility are stored settings that the next lines change, so both
        // are read first and put back in TearDown.
        storedTab = settings->APGetLibraryTab();
        libraryShown = settings->APGetVisibilityLibrary();
        window = openWindow();
        window->setLibraryVisible(true);
        panel = window->getEmbeddedLibraryController();
        ASSERT_TRUE(panel);
        panel->selectTabByTag(1);
        materials = panel->materialsView();
        source = panel->materialsDataSource();
        ASSERT_TRUE(source->createCategoryOnRootLevel("Editor Materials", category));
        materials->openFavoritesCategory();
        ASSERT_GT(materials->numberOfItems(), 0);
        // The model's full id carries more than the guid; the helper takes out the guid, the form
        // getMaterialById is given below.
        shipped = CMaterialObjectGuidHelper(materials->itemsModel()->fullIdAt(0)).m_guid;
        // The order matters: tests take `ids[0]` for "Painted" and `ids[1]` for "Sibling".
        for (const char* name : {"Painted", "Sibling"}) {
            std::string id;
            ASSERT_TRUE(source->createAndSaveMaterial(source->getMaterialById(shipped), category + "/" + name, id));
            ids.push_back(id);
        }
        // Ends the undo group that gathered the set-up, so that Undo in a test takes back the edit
        // alone and not the creation of the materials with it.
        source->getUndoManager()->closeImplicitGroup();
    }
    void TearDown() override {
        // A test may end, or stop at a failed assertion, with the sheet open; rejecting it leaves
        // the process-wide slot free for the next test.
        if (QDialog* open = IBaseMaterialEditorController::openMaterialDialog())
            open->reject();
        // Lets whatever the closing queued run before the category with the edited material is
        // deleted.
        QApplication::processEvents();
        source->deleteCategory(category);
        settings->APSetLibraryTab(storedTab);
        settings->APSetLibraryVisible(libraryShown);
        PlanWindowTest::TearDown();
    }
    // Builds an editor without showing it or going through the panel. `name` only completes the
    // full name; the material is found by `id`, which is how the shipped one can be opened under a
    // name in this category.
    std::unique_ptr<IMaterialEditorController> editorFor(const std::string& id, const std::string& name) {
        return std::make_unique<IMaterialEditorController>(id, category + "/" + name, window->getProject(), false, false,
                                                           window);
    }
    // Walks from the preview material to its pass at each call, so a check never reads a pass that
    // an edit has replaced.
    static Ogre::Pass* previewPass() {
        return IBaseMaterialEditorController::previewMaterial()->getTechnique(0)->getPass(0);
    }
    void selectInPanel(const std::string& id, const std::string& name) {
        // The category was created through the data source, so the view rebuilds its list before
        // it is asked to open that path.
        materials->reinitCategories();
        ASSERT_TRUE(materials->openCategoryWithPath(category));
        source->deselectAll();
        // Library items are keyed by full name and guid together; the bare id would not do.
        // updateSelection then brings the view in line with the source.
        source->selectItem(CMaterialObjectGuidHelper::createMaterialFullNameGuid(category + "/" + name, id));
        materials->updateSelection();
    }

    CSettings* settings = nullptr;
    int storedTab = 1;
    bool libraryShown = true;
    quillo::IMainWindow* window = nullptr;
    quillo::ILibraryController* panel = nullptr;
    quillo::ILibraryView* materials = nullptr;
    std::shared_ptr<CLibraryDataSource> source;
    std::string category, shipped;
    std::vector<std::string> ids;
};

// Calls static functions alone, so it runs without the window fixture.
TEST(MaterialEditorTables, blendMethodsSliderScalesAndDegrees) {
    using F = Ogre::SceneBlendFactor;
    // All three inputs count: one and zero give tag 1 or 2 depending on `doubled`. A pair that
    // fits no method, such as zero and one, gives -1.
    const struct {
        F source, dest;
        bool doubled;
        int tag;
    } blends[] = {{F::SBF_ONE, F::SBF_ZERO, false, 1},
                  {F::SBF_ONE, F::SBF_ONE, false, 1},
                  {F::SBF_ONE, F::SBF_ZERO, true, 2},
                  {F::SBF_DEST_COLOUR, F::SBF_ZERO, true, 1},
                  {F::SBF_DEST_COLOUR, F::SBF_SOURCE_COLOUR, false, 2},
                  {F::SBF_SOURCE_COLOUR, F::SBF_ONE_MINUS_SOURCE_COLOUR, false, 3},
                  {F::SBF_SOURCE_ALPHA, F::SBF_ONE_MINUS_SOURCE_ALPHA, true, 4},
                  {F::SBF_ZERO, F::SBF_ONE, false, -1}};
    for (const auto& b : blends)
        EXPECT_EQ(IMaterialEditorController::blendMethodTag(b.source, b.dest, b.doubled), b.tag)
            << int(b.source) << "/" << int(b.dest);
    // Positions -10, 0 and 10 stand for half, natural and double size. In the way back, a scale
    // that is not a number lands on 0, the neutral position.
    EXPECT_FLOAT_EQ(IMaterialEditorController::scaleForSliderPosition(-10), 0.5f);
    EXPECT_FLOAT_EQ(IMaterialEditorController::scaleForSliderPosition(10), 2.0f);
    EXPECT_FLOAT_EQ(IMaterialEditorController::scaleForSliderPosition(0), 1.0f);
    EXPECT_EQ(IMaterialEditorController::sliderPositionForScale(0.5f), -10);
    EXPECT_EQ(IMaterialEditorController::sliderPositionForScale(2.0f), 10);
    EXPECT_EQ(IMaterialEditorController::sliderPositionForScale(std::nanf("")), 0);
    // Whole turns are added or taken off: 270 - 360 = -90, -270 + 360 = 90, 540 - 360 = 180. The
    // half turn comes out as 180, not -180.
    EXPECT_EQ(IMaterialEditorController::normalisedDegrees(270), -90);
    EXPECT_EQ(IMaterialEditorController::normalisedDegrees(-270), 90);
    EXPECT_EQ(IMaterialEditorController::normalisedDegrees(540), 180);
}

TEST_F(MaterialEditor, coloursBlendingTextureAndTileReachThePreviewMaterial) {
    auto editor = editorFor(ids[0], "Painted");
    ASSERT_TRUE(editor->allowsEditing());
    // Black is lifted to 0.01 in the channels. This is no floor for each channel by itself: the
    // red set in the OK test keeps its green at 0.
    editor->setColor(IMaterialEditorController::kDiffuse, Qt::black);
    EXPECT_FLOAT_EQ(previewPass()->getDiffuse().r, 0.01f);
    EXPECT_FLOAT_EQ(previewPass()->getDiffuse().b, 0.01f);

    // The border between opaque and transparent lies between the alpha values 0.997 and 0.996. On
    // the opaque side the request for method 4 is ignored; on the other side the same call takes
    // effect.
    editor->setColor(IMaterialEditorController::kAmbient, QColor::fromRgbF(1, 1, 1, 0.997f));
    editor->changeBlendMethod(4);
    EXPECT_NE(previewPass()->getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA) << "an opaque material cannot blend";
    editor->setColor(IMaterialEditorController::kAmbient, QColor::fromRgbF(1, 1, 1, 0.996f));
    EXPECT_TRUE(previewPass()->isTransparent());
    editor->changeBlendMethod(4);
    EXPECT_EQ(previewPass()->getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA);
    EXPECT_EQ(editor->blendMethodPopup()->currentData().toInt(), 4);

    // Texture values wait for the texture box.
    editor->hasTextureBox()->setChecked(false);
    EXPECT_FALSE(editor->setTextureRotateWithValue(270));
    editor->hasTextureBox()->setChecked(true);
    // Rotation and scale are kept by a texture unit, so the material needs a texture before the
    // values below have somewhere to go.
    IBaseMaterialEditorController::applyTextureToMaterial(IBaseMaterialEditorController::previewMaterial(), "Wood/x.png");
    ASSERT_TRUE(editor->setTextureRotateWithValue(270));
    EXPECT_NEAR(previewPass()->getTextureUnitState(0)->getTextureRotate().valueRadians(), 3 * M_PI / 2, 1e-5);
    // The same direction as 270, and stored as the same angle: -90 + 360 = 270 degrees, or 3π/2.
    ASSERT_TRUE(editor->setTextureRotateWithValue(-90));
    EXPECT_NEAR(previewPass()->getTextureUnitState(0)->getTextureRotate().valueRadians(), 3 * M_PI / 2, 1e-5);
    editor->textureRotateField()->setText("270");
    // setText does not emit editingFinished, so the test emits it to stand for the user leaving
    // the field. The editor then rewrites the typed 270 as -90.
    emit editor->textureRotateField()->editingFinished();
    EXPECT_EQ(editor->textureRotateField()->text(), "-90");
    EXPECT_EQ(editor->textureRotateSlider()->value(), -90);
    editor->textureScaleSlider()->setValue(-10);
    EXPECT_FLOAT_EQ(previewPass()->getTextureUnitState(0)->getTextureUScale(), 0.5f);

    const Ogre::MaterialPtr preview = IBaseMaterialEditorController::previewMaterial();
    // The lock is off while the 2 by 1 start is set, or the second value would change the first.
    // Once it is on, the ratio 2:1 holds, so width 4 brings height 2.
    editor->setTileAspectLock(false);
    editor->setTileWidthValue(2);
    editor->setTileHeightValue(1);
    editor->setTileAspectLock(true);
    editor->setTileWidthValue(4);
    EXPECT_NEAR(IMaterialEditorController::tileSize(preview).width(), 4, 1e-5);
    EXPECT_NEAR(IMaterialEditorController::tileSize(preview).height(), 2, 1e-5);
    editor->setTileAspectLock(false);
    editor->setTileWidthValue(2);
    editor->setTileHeightValue(1);
    editor->setTileAspectLock(true);
    // The width is cut to 100 before the height follows: 100 / 2 = 50. Deriving the height from
    // 500 would have given 250.
    editor->setTileWidthValue(500);
    EXPECT_NEAR(IMaterialEditorController::tileSize(preview).width(), 100, 1e-4);
    EXPECT_NEAR(IMaterialEditorController::tileSize(preview).height(), 50, 1e-4);
    // The lock is still on, so a bad width could spoil the height through the ratio as well; both
    // must stay finite and no smaller than 0.01. The small allowances absorb float rounding.
    for (float bad : {std::nanf(""), INFINITY, 0.0f}) {
        editor->setTileWidthValue(bad);
        const QSizeF size = IMaterialEditorController::tileSize(preview);
        EXPECT_TRUE(std::isfinite(size.width()) && size.width() >= 0.01 - 1e-6 && size.width() <= 100 + 1e-4) << bad;
        EXPECT_TRUE(std::isfinite(size.height()) && size.height() >= 0.01 - 1e-6) << bad;
    }
}

TEST_F(MaterialEditor, okIsOneUndoableLibraryEditAndCancelChangesNothing) {
    selectInPanel(ids[0], "Painted");
    ASSERT_TRUE(materials->validateAction("editMaterial").enabled);
    // perform returns with the sheet still open, so the test can go on and drive it.
    ASSERT_TRUE(materials->perform("editMaterial"));
    auto* editor = dynamic_cast<IMaterialEditorController*>(IBaseMaterialEditorController::openMaterialDialog());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(materials->validateAction("editMaterial").enabled) << "one material sheet at a time";
    editor->setColor(IMaterialEditorController::kDiffuse, Qt::red);
    int code = -1;
    QObject::connect(editor, &QDialog::finished, [&code](int result) { code = result; });
    ASSERT_TRUE(editor->acceptItemEdit());
    EXPECT_EQ(code, IMaterialEditorController::kOk);
    // The slot is checked only after the events queued by the closing have run.
    QApplication::processEvents();
    EXPECT_EQ(IBaseMaterialEditorController::openMaterialDialog(), nullptr);
    // Asks the library for the material at each call, since a pointer kept across the edit, Undo
    // and Redo could show an outdated one.
    const auto diffuse = [this] {
        return source->getMaterialById(ids[0])->getTechnique(0)->getPass(0)->getDiffuse();
    };
    EXPECT_FLOAT_EQ(diffuse().r, 1.0f);
    EXPECT_FLOAT_EQ(diffuse().g, 0.0f);
    EXPECT_STREQ(source->getUndoManager()->undoActionName(), "Edit Material");
    source->undo();
    // This needs a shipped material whose diffuse green is not 0, as red sets it to 0.
    EXPECT_NE(diffuse().g, 0.0f) << "Undo restores the former script";
    source->redo();
    EXPECT_FLOAT_EQ(diffuse().g, 0.0f);

    // Cancel: the preview material's edits never reach the library.
    std::string before;
    ASSERT_TRUE(source->getMaterialById(ids[1]));
    // The exported script holds the whole material, so comparing the text before and after catches
    // a change in other parameters too, not just the diffuse colour.
    CMaterialOrganizer::getOrganizer()->exportMaterialToString(source->getMaterialById(ids[1]), before);
    auto other = editorFor(ids[1], "Sibling");
    other->setColor(IMaterialEditorController::kDiffuse, Qt::blue);
    code = -1;
    QObject::connect(other.get(), &QDialog::finished, [&code](int result) { code = result; });
    other->declineItemEdit();
    EXPECT_EQ(code, IMaterialEditorController::kCancel);
    std::string after;
    CMaterialOrganizer::getOrganizer()->exportMaterialToString(source->getMaterialById(ids[1]), after);
    EXPECT_EQ(after, before);
}

TEST_F(MaterialEditor, aSiblingsNameIsRefusedWithTheSheetKeptOpen) {
    auto editor = editorFor(ids[0], "Painted");
    // open() returns at once, unlike exec(), so the refused OK can be followed by a second try on
    // the same sheet.
    editor->open();
    IBaseMaterialEditorController::claimMaterialDialog(editor.get());
    editor->nameField()->setText("Sibling");
    m_asked.clear();
    EXPECT_FALSE(editor->acceptItemEdit());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked.front().message, "Material already exists");
    EXPECT_TRUE(editor->isVisible());
    // A refusal leaves the editor usable: another name is enough for OK to go through.
    editor->nameField()->setText("Repainted");
    EXPECT_TRUE(editor->acceptItemEdit());
    EXPECT_EQ(editor->materialNewFullName(), category + "/Repainted");
    // Renaming changes the name part of the key while the id stays that of `ids[0]`.
    EXPECT_EQ(editor->materialNewPrefixGuid(),
              CMaterialObjectGuidHelper::createMaterialFullNameGuid(category + "/Repainted", ids[0]));
}

TEST_F(MaterialEditor, aShippedMaterialOpensWithNothingEditable) {
    auto editor = editorFor(shipped, "Shipped");
    EXPECT_FALSE(editor->allowsEditing());
    EXPECT_FALSE(editor->okButton()->isEnabled());
    EXPECT_TRUE(editor->nameField()->isReadOnly());
    EXPECT_FALSE(editor->colorWell(IMaterialEditorController::kDiffuse)->isEnabled());
    EXPECT_FALSE(editor->reflectionSlider()->isEnabled());
    EXPECT_FALSE(editor->hasTextureBox()->isEnabled());
    EXPECT_FALSE(editor->blendMethodPopup()->isEnabled());
    // The disabled button is not the only guard: a direct call is refused as well.
    EXPECT_FALSE(editor->acceptItemEdit());
    // An id that no material has gives an editor too, and it is just as closed to editing.
    auto missing = editorFor("{no-such-material}", "Missing");
    EXPECT_FALSE(missing->allowsEditing());
}

TEST_F(MaterialEditor, aSetterWaitsWhileAnotherThreadHoldsTheEngineLock) {
    auto editor = editorFor(ids[0], "Painted");
    std::atomic<bool> locked{false}, released{false};
    std::thread holder([&] {
        CXOgreLock::lock();
        locked = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Set before the unlock, so a setter that waited for the lock finds it true. One that did
        // not wait would be back well within the 50 milliseconds and find it false.
        released = true;
        CXOgreLock::unlock();
    });
    // Without this wait the setter could run before the other thread has the lock, and the test
    // would prove nothing.
    while (!locked)
        std::this_thread::yield();
    editor->setShininess(42.0f);
    // This must stay an EXPECT: leaving the test before join() would destroy a running thread
    // object, which ends the process.
    EXPECT_TRUE(released) << "the setter ran while the other thread used the engine";
    holder.join();
    EXPECT_FLOAT_EQ(previewPass()->getShininess(), 42.0f);
}

// The open sheet belongs to the first window, yet the slot counts for the whole process, so the
// commands of the second window's view are checked.
TEST_F(MaterialEditor, withASheetOpenAnotherWindowsMaterialCommandsAreDisabled) {
    selectInPanel(ids[0], "Painted");
    ASSERT_TRUE(materials->perform("editMaterial"));
    ASSERT_TRUE(IBaseMaterialEditorController::openMaterialDialog());
    quillo::IMainWindow* second = openWindow();
    second->setLibraryVisible(true);
    quillo::ILibraryView* otherMaterials = second->getEmbeddedLibraryController()->materialsView();
    second->getEmbeddedLibraryController()->selectTabByTag(1);
    for (const char* action : {"editMaterial", "newMaterialFromSelected", "newMaterial"})
        EXPECT_FALSE(otherMaterials->validateAction(action).enabled) << action;
    // Goes past validateAction, so the refusal has to come from the function itself.
    EXPECT_FALSE(otherMaterials->showEditDialogForSelectedCell(false, false)) << "a direct call is refused too";
}

} // namespace
} // namespace quillotest
