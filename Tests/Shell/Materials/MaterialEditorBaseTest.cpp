// What every material dialog stands on: the texture categories it lists and makes and deletes,
// how a texture goes onto the preview material, the thumbnail sizes, and the one material dialog
// of the process.
#include "UI/Qt/Materials/IBaseMaterialEditorController.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Materials/ITextureCatalog.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IBaseMaterialEditorController;
namespace fs = std::filesystem;

// The base laid out alone, as the dialogs lay it out beside their own controls.
class BareMaterialDialog : public IBaseMaterialEditorController {
public:
    // The base builds its controls in makePreviewColumn; awakeFromNib comes last, when they exist
    // and are in the layout.
    BareMaterialDialog() {
        auto* layout = new QHBoxLayout(this);
        layout->addWidget(makePreviewColumn());
        awakeFromNib();
    }
};

// Works on real folders under two roots, the user's textures and their temporary mirror. Each path
// a test creates, or causes to be created, must be in `made`, because TearDown removes exactly
// those.
class MaterialEditorBase : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The name "." yields the root folder itself, to which makeFolder appends a category name.
        userRoot = CResourceLocator::constructUserPath(CResourceLocator::Textures, ".");
        tempRoot = CResourceLocator::constructTempUserPath(CResourceLocator::Textures, ".");
    }
    void TearDown() override {
        // A folder that a test has already moved away is no problem here: remove_all on a missing
        // path removes nothing.
        for (const std::string& path : made)
            fs::remove_all(path);
        ShellTest::TearDown();
    }
    std::string makeFolder(const std::string& root, const std::string& name) {
        const std::string path = root + "/" + name;
        fs::create_directories(path);
        made.push_back(path);
        return path;
    }

    std::string userRoot, tempRoot;
    std::vector<std::string> made;
};

TEST_F(MaterialEditorBase, listsEachUsableCategoryOnce) {
    makeFolder(userRoot, "fx");
    makeFolder(userRoot, "With space");
    makeFolder(userRoot, "Wood");
    makeFolder(userRoot, "EditorBaseOwn");
    makeFolder(tempRoot, "EditorBaseTempOnly");
    const std::vector<std::string> names = IBaseMaterialEditorController::listTextureCategories();
    // Counting instead of finding lets one check cover both an omitted name (0) and a doubled one
    // (2).
    const auto count = [&names](const char* name) { return std::count(names.begin(), names.end(), name); };
    EXPECT_EQ(count("Wood"), 1) << "a name under two roots is listed once";
    EXPECT_EQ(count("EditorBaseOwn"), 1);
    EXPECT_EQ(count("fx"), 0);
    EXPECT_EQ(count("With space"), 0);
    EXPECT_EQ(count("EditorBaseTempOnly"), 0) << "the temporary mirror lists nothing";
    // std::find gives the end for a missing name, so this comparison alone would pass without
    // "EditorBaseOwn"; the count above rules that out.
    EXPECT_LT(std::find(names.begin(), names.end(), "Wood"), std::find(names.begin(), names.end(), "EditorBaseOwn"))
        << "the content bundle's categories come before the user's";
}

TEST_F(MaterialEditorBase, newCategoriesAreOneFolderWithUnderscoresForInnerBlanks) {
    // Outer blanks are dropped and each inner one becomes its own underscore: the tab in the first
    // case gives one, the two spaces give two. Names that are blank, hold a slash or are ".." come
    // back empty, as they cannot name a single new folder under the root.
    const struct {
        const char* typed;
        const char* made;
    } cases[] = {{"  Old\tstone  wall \n", "Old_stone__wall"}, {" \t\n ", ""}, {"a/b", ""}, {"..", ""}, {"Tiles2", "Tiles2"}};
    for (const auto& c : cases)
        EXPECT_EQ(IBaseMaterialEditorController::cleanCategoryName(c.typed), c.made) << c.typed;

    BareMaterialDialog dialog;
    // The dialog makes this folder, not makeFolder, so it is recorded by hand, and before the
    // assertion so that it is removed even when the test stops there.
    made.push_back(userRoot + "/Old_stone__wall");
    ASSERT_TRUE(dialog.addTexCategory("Old stone  wall"));
    EXPECT_TRUE(fs::is_directory(userRoot + "/Old_stone__wall"));
    EXPECT_EQ(dialog.currentTextureCategory(), "Old_stone__wall");
    EXPECT_EQ(dialog.textureCategoryPopup()->text().toStdString(), "Old_stone__wall");
    EXPECT_FALSE(dialog.addTexCategory("   "));
    // Cleared so that the count below covers just the question raised by the repeated name.
    m_asked.clear();
    EXPECT_FALSE(dialog.addTexCategory("Old stone  wall")) << "it exists";
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked.front().message, "Incorrect category name");
}

TEST_F(MaterialEditorBase, aDeletedCategoryGoesIntoItsMirrorEntryByEntryAndStaysWhenAMoveFails) {
    const std::string folder = makeFolder(userRoot, "EditorBaseDeleted");
    const std::string mirror = makeFolder(tempRoot, "EditorBaseDeleted");
    for (const char* name : {"a.png", "b.png", "c.png"})
        std::ofstream(folder + "/" + name) << name;
    // The mirror already holds a file, so the folder cannot simply take the mirror's place; its
    // entries have to be moved in beside old.png.
    std::ofstream(mirror + "/old.png") << "kept";

    // The second move fails: nothing may be lost and the category stays.
    int moves = 0;
    // Stands in for the real move: the second call reports failure without touching the file, the
    // others rename for real. The error_code form turns a failed rename into a false result
    // instead of an exception.
    const auto failSecond = [&moves](const std::string& from, const std::string& to) {
        if (++moves == 2)
            return false;
        std::error_code error;
        fs::rename(from, to, error);
        return !error;
    };
    EXPECT_FALSE(IBaseMaterialEditorController::moveCategoryIntoMirror(folder, mirror, failSecond));
    EXPECT_TRUE(fs::is_directory(folder));
    // The test does not fix which texture gets the failing second call, so it looks for each name
    // in both folders and adds up the hits.
    size_t kept = 0;
    for (const char* name : {"a.png", "b.png", "c.png"})
        kept += fs::exists(folder + "/" + name) + fs::exists(mirror + "/" + name);
    EXPECT_EQ(kept, 3u) << "every texture is somewhere";

    // The same move again, now with the default mover, starts from the half-moved state and
    // finishes it: the source folder disappears and the mirror's old.png survives.
    EXPECT_TRUE(IBaseMaterialEditorController::moveCategoryIntoMirror(folder, mirror));
    EXPECT_FALSE(fs::exists(folder));
    for (const char* name : {"a.png", "b.png", "c.png", "old.png"})
        EXPECT_TRUE(fs::exists(mirror + "/" + name)) << name;

    const std::string whole = makeFolder(userRoot, "EditorBaseWhole");
    // Here the mirror entry is only recorded for removal, not created: the move has to work
    // without an existing target folder too.
    made.push_back(tempRoot + "/EditorBaseWhole");
    std::ofstream(whole + "/x.png") << "x";
    EXPECT_TRUE(IBaseMaterialEditorController::moveCategoryIntoMirror(whole, tempRoot + "/EditorBaseWhole"));
    EXPECT_TRUE(fs::exists(tempRoot + "/EditorBaseWhole/x.png"));
}

TEST_F(MaterialEditorBase, aReflectionOnlyPassGetsTheTextureBeforeItsReflection) {
    // The test handles Ogre objects directly, so it holds the engine lock from the creation of the
    // material to its removal.
    CXOgreLockGuard lock;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(
        "editorBase/reflectionOnly", CGlobals::getContentGroupName());
    // A material fresh from the manager already has one technique with one pass, copied from
    // Ogre's default settings.
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    Ogre::TextureUnitState* reflection = pass->createTextureUnitState("Reflection.png");
    reflection->setName("Reflection");
    // The manual blend factor 0.3 is a mark: finding it again on unit 1 shows that the reflection
    // kept its blending when the texture was put before it.
    reflection->setColourOperationEx(Ogre::LBX_BLEND_MANUAL, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT, Ogre::ColourValue::White,
                                     Ogre::ColourValue::White, 0.3f);
    IBaseMaterialEditorController::applyTextureToMaterial(material, "Wood/board.png");
    // Fetched anew, so that the checks do not rest on a pass pointer from before the change.
    pass = material->getTechnique(0)->getPass(0);
    ASSERT_EQ(pass->getNumTextureUnitStates(), 2u);
    EXPECT_EQ(pass->getTextureUnitState(0)->getTextureName(), "Wood/board.png");
    EXPECT_EQ(pass->getTextureUnitState(1)->getName(), "Reflection");
    EXPECT_FLOAT_EQ(pass->getTextureUnitState(1)->getColourBlendMode().factor, 0.3f);

    // A second texture replaces the first in unit 0; the count staying at 2 shows that units do
    // not pile up with each choice.
    IBaseMaterialEditorController::applyTextureToMaterial(material, "Wood/other.png");
    EXPECT_EQ(material->getTechnique(0)->getPass(0)->getTextureUnitState(0)->getTextureName(), "Wood/other.png");
    EXPECT_EQ(material->getTechnique(0)->getPass(0)->getNumTextureUnitStates(), 2u);
    // Ogre refuses to create a second material of the same name in a group, so a leftover would
    // break a repeated run in this process.
    Ogre::MaterialManager::getSingleton().remove(material);
}

TEST_F(MaterialEditorBase, thumbnailSizesFollowTheSliderAndTheTable) {
    // The values 1 to 5 have their own sizes; those outside, here 0 and 7, fall to 128, the size
    // of value 5.
    const struct {
        int value, thumb;
    } table[] = {{1, 24}, {2, 32}, {3, 48}, {4, 64}, {5, 128}, {7, 128}, {0, 128}};
    for (const auto& t : table)
        EXPECT_EQ(IBaseMaterialEditorController::thumbForTextureCellSize(t.value), t.thumb) << t.value;
    CSettings* settings = CSettings::getSingleton();
    // setMaterialCellSize writes to the shared settings, as the check for 100 shows, so the former
    // value is read first and put back at the end.
    const int stored = settings->APGetMaterialPreviewSize();
    BareMaterialDialog dialog;
    dialog.setMaterialCellSize(0, true);
    EXPECT_EQ(dialog.textureCatalog()->getThumbSize(), quillo::ITextureCatalog::kThumbMinLimit);
    // 250 lies beyond the slider and is cut to 100, which is also what gets stored, and 100 stands
    // for the largest thumbnail.
    dialog.setMaterialCellSize(250, true);
    EXPECT_EQ(dialog.textureCatalog()->getThumbSize(), quillo::ITextureCatalog::kThumbMaxLimit);
    EXPECT_EQ(dialog.scaleSlider()->value(), 100);
    EXPECT_EQ(settings->APGetMaterialPreviewSize(), 100);
    settings->APSetMaterialPreviewSize(stored);
}

TEST_F(MaterialEditorBase, aTextureChosenWithTheBoxOffLeavesThePreviewMaterial) {
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    std::vector<CBaseOrganizer::BasicItemInfo> categories, items;
    ASSERT_TRUE(organizer->collectCategories("", categories, CBaseOrganizer::CollectingOption(1)));
    ASSERT_FALSE(categories.empty());
    ASSERT_TRUE(organizer->getItemsInfoForCategory(categories.front().m_path, items));
    ASSERT_FALSE(items.empty());
    BareMaterialDialog dialog;
    // The preview material is reached through static calls and does not belong to this dialog
    // object, so the test gives it a known material before reading the texture name.
    IBaseMaterialEditorController::initPreviewMaterialWithMaterialId(items.front().m_id);
    const std::string before = IBaseMaterialEditorController::getTextureName(IBaseMaterialEditorController::previewMaterial());
    dialog.hasTextureBox()->setChecked(false);
    dialog.textureCatalogDidSelectTexture("Wood/none.png");
    EXPECT_EQ(IBaseMaterialEditorController::getTextureName(IBaseMaterialEditorController::previewMaterial()), before);
    // The same choice with the box on does change the material, which proves that the unchanged
    // name above came from the box and not from a texture that could not be applied.
    dialog.hasTextureBox()->setChecked(true);
    dialog.textureCatalogDidSelectTexture("Wood/none.png");
    EXPECT_EQ(IBaseMaterialEditorController::getTextureName(IBaseMaterialEditorController::previewMaterial()), "Wood/none.png");
}

// The sample stands in a box whose material the shipped scripts define: an undefined one would be
// drawn in the engine's plain white fallback.
TEST_F(MaterialEditorBase, theSampleStandsInABackdropOfADefinedMaterial) {
    BareMaterialDialog dialog;
    EXPECT_TRUE(dialog.hasBackBox());
    CXOgreLockGuard lock;
    // Autodetection searches the resource groups for the name, so the test need not know which
    // group the script was loaded into.
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName(
        "fx/PreviewBackground", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME));
}

TEST_F(MaterialEditorBase, onlyOneMaterialDialogIsOpenInTheProcess) {
    BareMaterialDialog first;
    BareMaterialDialog second;
    // Showing the dialog is enough to take the single slot; the test makes no claim for `first`.
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    EXPECT_EQ(IBaseMaterialEditorController::openMaterialDialog(), &first);
    EXPECT_FALSE(IBaseMaterialEditorController::claimMaterialDialog(&second));
    // Closing frees the slot, after which the dialog refused a moment ago can have it.
    first.reject();
    EXPECT_EQ(IBaseMaterialEditorController::openMaterialDialog(), nullptr);
    EXPECT_TRUE(IBaseMaterialEditorController::claimMaterialDialog(&second));
    // `second` holds the slot without ever having been shown, so there is no closing to free it
    // and the test does so itself.
    IBaseMaterialEditorController::releaseMaterialDialog(&second);
}

} // namespace
} // namespace quillotest
