// The new-material sheet: the proposed name, name cleaning, the paint templates, a see-through
// texture on an opaque paint, the stored choices, and the panel's New Material flow.
#include "UI/Qt/Materials/INewMaterialEditorController.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Materials/IMaterialCatalog.h"
#include "UI/Qt/Materials/IMaterialEditorController.h"
#include "UI/Qt/Materials/ITextureCatalog.h"

#include <OgrePass.h>
#include <OgreTechnique.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IBaseMaterialEditorController;
using quillo::INewMaterialEditorController;
namespace fs = std::filesystem;

// Drives the new-material dialog, both built directly and as opened by the library panel, against
// the library's real materials data source. SetUp opens a main window with the library panel and
// adds a root category, whose identifier the tests hand to the dialog as the place for the new
// material. The preview material is reached through static functions of the base controller, so a
// test can change it behind the dialog's back. Settings, textures folder and library outlive a
// test, so SetUp notes the stored choices before anything changes them and TearDown puts them
// back.
class NewMaterialEditor : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        settings = CSettings::getSingleton();
        storedTab = settings->APGetLibraryTab();
        libraryShown = settings->APGetVisibilityLibrary();
        storedTemplate = settings->APGetMaterialComposerTemplate();
        storedTexture = settings->APGetMaterialComposerTexture();
        window = openWindow();
        window->setLibraryVisible(true);
        panel = window->getEmbeddedLibraryController();
        panel->selectTabByTag(1);
        source = panel->materialsDataSource();
        ASSERT_TRUE(source->createCategoryOnRootLevel("Composer Materials", category));
        // Closes the undo group that holds the new category; otherwise a later undo in a test
        // could take the category away together with the test's own change.
        source->getUndoManager()->closeImplicitGroup();
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave the panel's dialog open. It is
        // rejected, and its pending events delivered, while the category it refers to still
        // exists.
        if (QDialog* open = IBaseMaterialEditorController::openMaterialDialog())
            open->reject();
        QApplication::processEvents();
        source->deleteCategory(category);
        fs::remove_all(CResourceLocator::constructUserPath(CResourceLocator::Textures, "ComposerTests"));
        settings->APSetMaterialComposerTemplate(storedTemplate);
        settings->APSetMaterialComposerTexture(storedTexture);
        settings->APSetLibraryTab(storedTab);
        settings->APSetLibraryVisible(libraryShown);
        PlanWindowTest::TearDown();
    }
    // Looks the pass up anew on each call, so that no test holds a pointer to it across a reload
    // of the preview material.
    static Ogre::Pass* previewPass() {
        return IBaseMaterialEditorController::previewMaterial()->getTechnique(0)->getPass(0);
    }

    CSettings* settings = nullptr;
    int storedTab = 1;
    bool libraryShown = true;
    std::string storedTemplate, storedTexture;
    quillo::IMainWindow* window = nullptr;
    quillo::ILibraryController* panel = nullptr;
    std::shared_ptr<CLibraryDataSource> source;
    std::string category;
};

TEST_F(NewMaterialEditor, proposesTheFirstFreeNameAndCleansWhatIsTyped) {
    const Ogre::MaterialPtr white = CMaterialOrganizer::getOrganizer()->getMaterialByName("Colors/White");
    ASSERT_TRUE(white);
    // With 1 and 2 taken, counting up from 1 reaches 3 as the first free number. Both materials
    // must exist before the dialog is built, since the name is read right after construction.
    for (const char* name : {"NewMaterial1", "NewMaterial2"}) {
        std::string id;
        ASSERT_TRUE(source->createAndSaveMaterial(white, category + "/" + name, id));
    }
    INewMaterialEditorController composer(category, window);
    EXPECT_EQ(composer.nameField()->text(), "NewMaterial3");
    EXPECT_TRUE(composer.okButton()->isEnabled());
    // A slash becomes an underscore and a colon a hyphen, while tabs and line breaks are dropped
    // without a blank in their place, so "two\nlines" closes up to "twolines". Blanks at both ends
    // go, and a name of nothing else ends up empty.
    const struct {
        const char* typed;
        const char* kept;
    } names[] = {{"Wall/paint: blue\t", "Wall_paint- blue"}, {"  two\nlines ", "twolines"}, {" \t ", ""}};
    for (const auto& n : names)
        EXPECT_EQ(INewMaterialEditorController::cleanedMaterialName(n.typed), n.kept) << n.typed;
    composer.nameField()->setText("   ");
    // The handler is called by hand, so the buttons' state does not depend on which signal of the
    // field the dialog listens to. Three blanks clean to an empty name, which turns off both
    // buttons that would go on with it.
    composer.controlTextDidChange();
    EXPECT_FALSE(composer.okButton()->isEnabled());
    EXPECT_FALSE(composer.detailsButton()->isEnabled());
    composer.nameField()->setText("NewMaterial2");
    composer.controlTextDidChange();
    // Cleared so that the count below covers only the alert raised by okClick.
    m_asked.clear();
    EXPECT_FALSE(composer.okClick()) << "a taken name never ends the sheet";
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked.front().message, "Material already exists");
}

TEST_F(NewMaterialEditor, thePreviewStandsBeforeACheckeredBackdrop) {
    INewMaterialEditorController composer(category, window);
    composer.show();
    quillo::ILibrary3DPreview* view = composer.materialView();
    // Above the preview object only the backdrop shows: along a row there, neighbouring squares
    // of the checker meet in steps of brightness.
    const auto checkerSteps = [](const QImage& shown) {
        int steps = 0;
        // The row lies at a sixteenth of the height, for example row 10 of 160. Only direct
        // neighbours are compared: greys of 100, 100, 140, 140, 100 give two steps, while a smooth
        // gradient gives none however far it runs.
        const int y = shown.height() / 16;
        for (int x = 1; x < shown.width(); ++x)
            steps += std::abs(qGray(shown.pixel(x, y)) - qGray(shown.pixel(x - 1, y))) > 25;
        return steps;
    };
    // The widget's first picture of a new scene can come without the backdrop's squares; the test
    // looks at the next one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->getRenderCount() > 0; }, 10000));
    view->requestRender();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->getRenderCount() > 1; }, 10000));
    // Two steps are the two edges of one square, the least that tells a checker from a single
    // border between two areas.
    EXPECT_GE(checkerSteps(view->getShownImage()), 2) << "no checker behind the preview";
    const QImage shown = view->getShownImage();
    const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(qGray(centre), 200) << "the white sphere stands in the middle, in front of the backdrop";
    composer.cancelClick();
}

TEST_F(NewMaterialEditor, offersEightPaintsOfEachKind) {
    INewMaterialEditorController composer(category, window);
    composer.changeMaterialCategory(0);
    // The count is read straight after the switch, so the catalog has to be filled by then. It
    // must also be emptied first: paints added to those of the first kind would make 16 in the
    // second check.
    EXPECT_EQ(composer.templateCatalog()->filledCount(), 8);
    composer.changeMaterialCategory(1);
    EXPECT_EQ(composer.templateCatalog()->filledCount(), 8);
    EXPECT_EQ(composer.templateCatalog()->materialsCategory(), "Glossy paint");
}

TEST_F(NewMaterialEditor, aSeeThroughTextureMakesAnOpaquePaintBlend) {
    const std::string folder = CResourceLocator::constructUserPath(CResourceLocator::Textures, "ComposerTests");
    // The folder's name serves as the texture category, and its single file gives the count of 1
    // asserted below.
    fs::create_directories(folder);
    QImage holes(16, 16, QImage::Format_ARGB32);
    holes.fill(Qt::transparent);
    ASSERT_TRUE(holes.save(QString::fromStdString(folder + "/holes.png")));
    INewMaterialEditorController composer(category, window);
    composer.hasTextureBox()->setChecked(true);
    composer.textureCatalog()->changeByCategory("ComposerTests");
    ASSERT_EQ(composer.textureCatalog()->textureCount(), 1);

    // Choosing a texture edits the current preview material, so the test first loads a paint known
    // to be opaque. The alpha of the ambient colour carries the opacity: the choice lowers it from
    // about 1 to 0.9 and makes the pass transparent.
    IBaseMaterialEditorController::initPreviewMaterialWithMaterialId("Matte paint/White");
    ASSERT_GE(previewPass()->getAmbient().a, 0.996f);
    composer.textureCatalogDidSelectTexture("ComposerTests/holes.png");
    EXPECT_FLOAT_EQ(previewPass()->getAmbient().a, 0.9f);
    EXPECT_TRUE(previewPass()->isTransparent());

    // Loaded again because the first choice left the alpha at 0.9. Starting from 0.5, the result
    // must stay 0.5, neither raised to 0.9 nor multiplied down to 0.45.
    IBaseMaterialEditorController::initPreviewMaterialWithMaterialId("Matte paint/White");
    previewPass()->setAmbient(Ogre::ColourValue(1, 1, 1, 0.5f));
    composer.textureCatalogDidSelectTexture("ComposerTests/holes.png");
    EXPECT_FLOAT_EQ(previewPass()->getAmbient().a, 0.5f) << "a paint that blends already keeps its alpha";
}

TEST_F(NewMaterialEditor, okStoresTheChoicesAndDetailsLeavesThem) {
    {
        INewMaterialEditorController composer(category, window);
        composer.hasTextureBox()->setChecked(false);
        // setChecked emits toggled but not clicked, so the test also tells the dialog directly
        // that the texture is off.
        composer.setHasTexture(false);
        int code = -1;
        // The result is caught from the finished signal, which has to arrive within okClick: no
        // events are processed between the click and the check.
        QObject::connect(&composer, &QDialog::finished, [&code](int result) { code = result; });
        ASSERT_TRUE(composer.okClick());
        EXPECT_EQ(code, INewMaterialEditorController::kOk);
        EXPECT_EQ(settings->APGetMaterialComposerTexture(), "");
    }
    {
        INewMaterialEditorController composer(category, window);
        EXPECT_FALSE(composer.hasTextureBox()->isChecked()) << "the box stays as it was left";
        // Stored after the dialog was built, so this path differs from the dialog's own state. Had
        // Details written the dialog's choices, the path would be replaced.
        settings->APSetMaterialComposerTexture("Wood/kept.png");
        int code = -1;
        QObject::connect(&composer, &QDialog::finished, [&code](int result) { code = result; });
        ASSERT_TRUE(composer.detailsClick());
        EXPECT_EQ(code, INewMaterialEditorController::kDetails);
        EXPECT_EQ(settings->APGetMaterialComposerTexture(), "Wood/kept.png") << "Details saves no choice";
    }
}

TEST_F(NewMaterialEditor, thePanelsNewMaterialAddsTheComposedMaterialAsOneStep) {
    quillo::ILibraryView* materials = panel->materialsView();
    // SetUp added the category through the data source and not through this view, so the view
    // reads its categories again before it is asked to open one.
    materials->reinitCategories();
    ASSERT_TRUE(materials->openCategoryWithPath(category));
    ASSERT_TRUE(materials->validateAction("newMaterial").enabled);
    ASSERT_TRUE(materials->perform("newMaterial"));
    // perform returns while the dialog is still open, which lets the test work on it from here.
    // The cast checks that the open dialog is the new-material one and not another material
    // dialog.
    auto* composer = dynamic_cast<INewMaterialEditorController*>(IBaseMaterialEditorController::openMaterialDialog());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->nameField()->text(), "NewMaterial1");
    composer->changeMaterialCategory(1);
    ASSERT_GT(composer->templateCatalog()->filledCount(), 0);
    ASSERT_TRUE(composer->okClick());
    // Gives anything queued by the dialog's end its turn before the open dialog and the item list
    // are checked.
    QApplication::processEvents();
    EXPECT_EQ(IBaseMaterialEditorController::openMaterialDialog(), nullptr);
    ASSERT_EQ(materials->numberOfItems(), 1);
    EXPECT_EQ(CMaterialObjectGuidHelper(materials->itemsModel()->fullIdAt(0)).m_name, "NewMaterial1");
    // Ends the group so that the addition is a finished step. A single undo must then empty the
    // category; if adding took two steps, the item could still be there.
    source->getUndoManager()->closeImplicitGroup();
    ASSERT_TRUE(materials->perform("undoOperation"));
    EXPECT_EQ(materials->numberOfItems(), 0);
}

} // namespace
} // namespace quillotest
