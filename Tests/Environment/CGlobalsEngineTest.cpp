// The environment with its engine, under the X server. `CGlobals::init` makes the engine root, and a
// process holds one root at a time: each suite starts and ends its own.
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Linux/CInstanceLock.h"
#include "Core/Materials/CHatchPatternManager.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CFreeImageCodec.h"
#include "Core/View3D/CSceneManager.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "Tests/Support/MemoryBoundChild.h"
#include "Tests/Support/PngClaiming.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <Ogre.h>
#include <OgreImageCodec.h>
#include <OgreOverlaySystem.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using zelkcore::CGlobals;
using zelkcore::CProject;
namespace fs = std::filesystem;

// Nothing is cached: the settings are asked at each call, so a suite has to put its own defaults
// in place before it first uses a path.
const fs::path dataFolder() { return zelkcore::CXSettings::getApplicationDataPath(); }

// Makes the missing parent folders first, since opening a stream does not create them. The
// temporary stream closes at the end of the statement, so the text is on disk on return.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A picture of the given size with a gradient, so that resizing and encoding have real content.
void makePicture(Ogre::Image& image, uint32_t width, uint32_t height, Ogre::PixelFormat format) {
    image.create(format, width, height);
    const size_t bytes = Ogre::PixelUtil::getNumElemBytes(format);
    // Rows are filled without padding, 3 bytes a pixel for RGB and 4 for RGBA. The value wraps at
    // 256: byte 1 of the pixel at x = 2, y = 1 is 2 + 3 + 50 = 55. The alpha byte varies in the
    // same way, so a picture with alpha is not simply opaque.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (size_t b = 0; b < bytes; ++b)
                image.getData()[(size_t(y) * width + x) * bytes + b] = uint8_t((x + y * 3 + b * 50) & 0xFF);
}

// A PNG file written without the engine, for resources that must be in place before start-up.
void writePng(const fs::path& path, uint32_t size) {
    Ogre::Image image;
    makePicture(image, size, size, Ogre::PF_BYTE_RGB);
    // The stream below carries bare pixels, so the encoder learns the size and format from this
    // description.
    auto description = std::make_shared<Ogre::ImageCodec::ImageData>();
    description->width = size;
    description->height = size;
    description->size = image.getSize();
    description->format = image.getFormat();
    // The stream reads the image's own memory and does not free it, so the image must outlive the
    // stream.
    Ogre::MemoryDataStreamPtr pixels(new Ogre::MemoryDataStream(image.getData(), image.getSize(), false, true));
    const auto png = zelkcore::CFreeImageCodec::encodeToData(pixels, description, 13);
    // A failed assertion returns from this function alone. A caller that depends on the file has
    // to check for the fatal failure itself.
    ASSERT_TRUE(png);
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(png->writeToFile(path.c_str(), false));
}

// Counts the files directly in the folder and does not go into subfolders. The iterator throws if
// the folder does not exist.
size_t filesIn(const fs::path& folder) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.is_regular_file();
    return count;
}

// Records what was still there when the interface was told to let go of the engine.
class RecordingUIController : public zelkcore::UIController {
public:
    // Kept by the test and not by the controller, because it is read after the controller has been
    // deleted.
    struct Record {
        int calls = 0;
        bool engineAlive = false;
        bool organizersAlive = false;
        bool sceneManagerAlive = false;
        bool deleted = false;
    };
    // The project is taken as a reference to the test's pointer. The controller is made before its
    // project exists, so the pointer is still null here and is read only when the engine parts are
    // let go.
    RecordingUIController(Record& record, CProject*& project) : m_record(record), m_project(project) {}
    ~RecordingUIController() override { m_record.deleted = true; }
    void destroyOgreDependentResources() override {
        ++m_record.calls;
        m_record.engineAlive = zelkcore::isOgreAlive();
        m_record.organizersAlive = zelkcore::CMaterialOrganizer::getOrganizer() && zelkcore::CLibraryOrganizer::getOrganizer();
        // The null checks come first, so the engine root is reached only if the project still has
        // a scene manager. The name is then looked up in the root, which shows that the engine
        // still knows the scene and not merely that the project holds a pointer.
        m_record.sceneManagerAlive = m_project && m_project->getSceneManager() &&
                                     Ogre::Root::getSingleton().hasSceneManager(m_project->getSceneManager()->getName());
    }

private:
    Record& m_record;
    CProject*& m_project;
};

// One engine serves all tests of the suite, so what a test leaves in the managers or folders is
// seen by the tests after it. This is why several of them remove their resources, and why none may
// rely on an exact scene number.
class CGlobalsEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Comes before the first use of the data folder, whose path is read from the settings.
        s_defaults = new quillotest::FreshUserDefaults;
        const fs::path data = dataFolder();
        // What an earlier run left: a temporary file, the preview of a temporary material, an old
        // user material script and a texture.
        write(data / "Temp" / "Meshes" / "stale.mesh", "x");
        write(data / "Temp" / "Materials" / "scripts" / "t.zelk_material", "material Temp/Stone\n");
        write(data / "Materials Previews" / "Temp" / "Stone.png", "p");
        write(data / "Materials Previews" / "Kept.png", "p");
        // Has to be in place before `init`, which is what moves old scripts aside and loads them.
        write(data / "Materials" / "scripts" / "Chairs.material", "material Chairs/Red\n{\n}\n");
        writePng(data / "Materials" / "textures" / "wood.png", 8);

        s_globals = new CGlobals;
        // The capture surrounds `init` alone, and its text is kept for the test that expects it to
        // be empty.
        testing::internal::CaptureStdout();
        // Only stored here. `SetUp` asserts it before each test, and a fatal failure there keeps
        // the test body from running on an engine that did not start.
        s_initResult = s_globals->init(false);
        s_stdout = testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite() {
        // The engine goes down while the suite's own defaults still stand; they are deleted last.
        s_globals->destroy();
        delete s_globals;
        s_globals = nullptr;
        delete s_defaults;
        s_defaults = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_initResult) << "see " << (dataFolder() / "QuilloOgre.log"); }

    static CGlobals* globals() { return s_globals; }
    static const std::string& capturedStdout() { return s_stdout; }

private:
    // Static because the suite's set-up and tear-down are static functions that run without a test
    // object.
    static inline quillotest::FreshUserDefaults* s_defaults = nullptr;
    static inline CGlobals* s_globals = nullptr;
    static inline bool s_initResult = false;
    static inline std::string s_stdout;
};

TEST_F(CGlobalsEngine, initStartsTheEngineWithSceneZeroInAHiddenWindowAndWritesNothingToStandardOutput) {
    ASSERT_NE(globals()->getOgreSceneManager(), nullptr);
    EXPECT_EQ(globals()->getOgreSceneManager()->getName(), "Scene_0");
    EXPECT_EQ(globals()->getOgreSceneManager()->getTypeName(), "CSceneManager");
    // The same object answers as the globals and as the settings.
    EXPECT_EQ(CGlobals::getSingleton(), globals());
    EXPECT_EQ(zelkcore::CSettings::getSingleton(), globals());
    EXPECT_TRUE(zelkcore::isOgreAlive());
    EXPECT_TRUE(globals()->isOgreConfigured());

    Ogre::RenderTarget* window = globals()->getOgreRoot()->getRenderTarget("OGRE Render Window");
    // Must precede the cast, since a lookup by a wrong name would leave nothing to ask whether it
    // is hidden.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(static_cast<Ogre::RenderWindow*>(window)->isHidden());
    EXPECT_EQ(capturedStdout(), "");
    EXPECT_TRUE(fs::is_regular_file(dataFolder() / "QuilloOgre.log"));

    EXPECT_EQ(zelkcore::CMaterialOrganizer::getOrganizer(), globals()->getMaterialOrganizer());
    EXPECT_NE(zelkcore::CLibraryOrganizer::getOrganizer(), nullptr);
    ASSERT_NE(globals()->getHatchPatternManager(), nullptr);
    EXPECT_EQ(zelkcore::CHatchPatternManager::getManager(), globals()->getHatchPatternManager());
    EXPECT_NE(globals()->getLodGenerator(), nullptr);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const char* group : {"Content", "Walls", "RoofSides", "MREs"})
        EXPECT_TRUE(groups.resourceGroupExists(group)) << group;
    EXPECT_TRUE(groups.resourceLocationExists((dataFolder() / "Materials" / "scripts").string(), "Content"));
}

TEST_F(CGlobalsEngine, startUpLaysTheFolderTreeOutAndErasesWhatTheTemporaryFolderHeld) {
    const fs::path data = dataFolder();
    for (const char* folder : {"Content", "Library/Items", "Library/Previews", "Library/Products", "Meshes",
                               "Materials/scripts", "Materials/textures", "Images", "Temp/Library/Items",
                               "Temp/Meshes", "Temp/Materials/scripts", "Temp/Materials/textures", "Temp/Images"})
        EXPECT_TRUE(fs::is_directory(data / folder)) << folder;
    // Start-up empties the temporary folder and also drops the previews of temporary materials,
    // while a preview outside "Temp" stays.
    EXPECT_FALSE(fs::exists(data / "Temp" / "Meshes" / "stale.mesh"));
    EXPECT_FALSE(fs::exists(data / "Materials Previews" / "Temp" / "Stone.png"));
    EXPECT_TRUE(fs::exists(data / "Materials Previews" / "Kept.png"));

    // This process now counts as a running instance for any other.
    zelkcore::CInstanceLock other((data / "Instance.lock").string());
    // A second lock object on the same file sees the running environment as another holder,
    // although both are in one process. The environment does not count its own hold, as the next
    // check shows.
    EXPECT_TRUE(other.isHeldByOthers());
    EXPECT_FALSE(globals()->areOtherAppInstancesRunning());
}

TEST_F(CGlobalsEngine, oldUserMaterialsAreLoadedFromOldAndRetiredOnceTheyAreWrittenAgain) {
    const fs::path old = dataFolder() / "Materials" / "scripts" / "old";
    EXPECT_FALSE(fs::exists(dataFolder() / "Materials" / "scripts" / "Chairs.material"));
    // The location stays registered with the engine even though the folder itself has gone, as the
    // last check shows.
    EXPECT_TRUE(Ogre::ResourceGroupManager::getSingleton().resourceLocationExists(old.string(), "Content"));
    // The catalog wrote the old material under its new id, so the old folder has gone.
    const Ogre::MaterialPtr chairs = globals()->getMaterialOrganizer()->getMaterialByLegacyName("Chairs/Red");
    ASSERT_TRUE(chairs);
    EXPECT_TRUE(fs::exists(dataFolder() / "Materials" / "scripts" / (chairs->getName() + ".zelk_material")));
    EXPECT_FALSE(fs::exists(old));
}

TEST_F(CGlobalsEngine, sceneManagersAreNumberedInCreationOrderAndNumbersAreNeverReused) {
    zelkcore::CSceneManager* first = globals()->createNewSceneManager();
    zelkcore::CSceneManager* second = globals()->createNewSceneManager();
    ASSERT_TRUE(first && second);
    // "Scene_" is six characters long, so the number starts at index 6. It is read and not
    // assumed, because projects made by other tests of the suite take numbers too.
    const int firstNumber = std::stoi(first->getName().substr(6));
    EXPECT_EQ(first->getName().substr(0, 6), "Scene_");
    // Number 0 went to the scene made by `init`.
    EXPECT_GT(firstNumber, 0);
    EXPECT_EQ(second->getName(), "Scene_" + std::to_string(firstNumber + 1));
    EXPECT_EQ(second->getShadowIndexBufferSize(), size_t(globals()->APGetShadowIndexBufferSize()));

    // With first 1 and second 2, destroying the second does not free its number: the next scene is
    // 3.
    globals()->destroySceneManager(second);
    EXPECT_FALSE(globals()->getOgreRoot()->hasSceneManager("Scene_" + std::to_string(firstNumber + 1)));
    zelkcore::CSceneManager* third = globals()->createNewSceneManager();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->getName(), "Scene_" + std::to_string(firstNumber + 2));
    globals()->destroySceneManager(first);
    globals()->destroySceneManager(third);
    // A null scene manager has to be accepted.
    globals()->destroySceneManager(nullptr);
}

TEST_F(CGlobalsEngine, theRegistryLetsEachInterfaceGoBeforeItsProjectsEngineParts) {
    RecordingUIController::Record record;
    CProject* raw = nullptr;
    // The controller gets a reference to `raw` while it is still null, and the assignment fills it
    // once the project is built. The object pointer keeps the project alive after the registry has
    // been cleared.
    zelkcore::CObjPointer<CProject> project(raw = new CProject(new RecordingUIController(record, raw)));
    ASSERT_NE(project->getSceneManager(), nullptr);
    // Copied now, because the scene manager is gone by the time the name is looked up.
    const std::string sceneName = project->getSceneManager()->getName();
    EXPECT_TRUE(globals()->isProjectRegistered(raw));

    // The interface is told first, while the scene still exists. Then the project loses its scene
    // manager but stays a live object, since the test still holds it.
    globals()->clearProjectsReg();
    EXPECT_EQ(record.calls, 1);
    EXPECT_TRUE(record.sceneManagerAlive);
    EXPECT_FALSE(globals()->isProjectRegistered(raw));
    EXPECT_EQ(project->getSceneManager(), nullptr);
    EXPECT_FALSE(globals()->getOgreRoot()->hasSceneManager(sceneName));

    // Dropping the last holder ends the project, and its controller with it.
    project = nullptr;
    EXPECT_TRUE(record.deleted);
}

TEST_F(CGlobalsEngine, unloadingUnreferencedMaterialsAndTexturesLeavesMeshesAndProtectedTextures) {
    // Engine work outside the lock has no GL context.
    zelkcore::CXOgreLock::lock();
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createPlane(
        "QuilloTestPlane", "Content", Ogre::Plane(Ogre::Vector3::UNIT_Z, 0), 1, 1);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("QuilloTestMaterial", "Content");
    material->load();
    Ogre::TexturePtr texture = globals()->loadTexture("wood.png", Ogre::TEX_TYPE_2D, -1, 1.0f, false, Ogre::PF_UNKNOWN, "");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getWidth(), 8u);
    ASSERT_TRUE(mesh->isLoaded() && material->isLoaded() && texture->isLoaded());
    // Plain pointers allow a look at the resources without counting as references. They stay valid
    // because the engine's managers keep the resource objects, and unloading frees the content and
    // not the object.
    Ogre::Resource* meshResource = mesh.get();
    Ogre::Resource* materialResource = material.get();
    Ogre::Resource* textureResource = texture.get();
    // From here on nothing in the test refers to the three, which is what makes them candidates
    // for unloading.
    mesh.reset();
    material.reset();
    texture.reset();

    // The argument selects the kinds: 2 takes materials and textures and spares the mesh, and 1
    // below takes the mesh.
    globals()->unloadUnreferencedResources(2);
    EXPECT_TRUE(meshResource->isLoaded());
    EXPECT_FALSE(materialResource->isLoaded());
    EXPECT_FALSE(textureResource->isLoaded());
    globals()->unloadUnreferencedResources(1);
    EXPECT_FALSE(meshResource->isLoaded());

    texture = globals()->loadTexture("wood.png", Ogre::TEX_TYPE_2D, -1, 1.0f, false, Ogre::PF_UNKNOWN, "");
    ASSERT_TRUE(texture && texture->isLoaded());
    texture.reset();
    // The same texture was unloaded above when it was unreferenced, so its survival of the widest
    // call below is due to the protection.
    globals()->protectTexture("wood.png");
    EXPECT_TRUE(globals()->isTextureProtected("wood.png"));
    globals()->unloadUnreferencedResources(255);
    EXPECT_TRUE(textureResource->isLoaded());

    // An empty name and an unknown one both give a null texture and do not throw.
    EXPECT_FALSE(globals()->loadTexture("", Ogre::TEX_TYPE_2D, -1, 1.0f, false, Ogre::PF_UNKNOWN, ""));
    EXPECT_FALSE(globals()->loadTexture("missing.png", Ogre::TEX_TYPE_2D, -1, 1.0f, false, Ogre::PF_UNKNOWN, ""));
    // The engine is shared by the suite, so these names must not stay behind in its managers.
    Ogre::MeshManager::getSingleton().remove("QuilloTestPlane", "Content");
    Ogre::MaterialManager::getSingleton().remove("QuilloTestMaterial", "Content");
    zelkcore::CXOgreLock::unlock();
}

TEST_F(CGlobalsEngine, importedPicturesAreLimitedInSizeStoredOnceAndNamedByTheRule) {
    const fs::path imported = dataFolder() / "Temp" / "Materials" / "textures" / "Imported";
    Ogre::Image large;
    makePicture(large, 4000, 3000, Ogre::PF_BYTE_RGB);
    std::string name;
    ASSERT_TRUE(globals()->importTexture(large, "my photo.JPG", name));
    // The space becomes an X and the extension is written in lower case. "Imported/" has 9
    // characters, so `substr(9)` gives the file's name within that folder.
    EXPECT_EQ(name.substr(0, 18), "Imported/myXphoto_");
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
    ASSERT_TRUE(fs::exists(imported / name.substr(9)));
    Ogre::Image stored;
    ASSERT_TRUE(CGlobals::loadTextureWithDialogIfNeeded(stored, (imported / name.substr(9)).string(), "x"));
    // The longer side is brought to 1024 and the other follows: 3000 * 1024 / 4000 = 768.
    EXPECT_EQ(stored.getWidth(), 1024u);
    EXPECT_EQ(stored.getHeight(), 768u);

    // The same bytes again: the first file's name, and no second file.
    const size_t before = filesIn(imported);
    // Made anew by the same formula, so its bytes equal those of the first picture before that was
    // imported.
    Ogre::Image again;
    makePicture(again, 4000, 3000, Ogre::PF_BYTE_RGB);
    std::string secondName;
    ASSERT_TRUE(globals()->importTexture(again, "my photo.JPG", secondName));
    EXPECT_EQ(secondName, name);
    EXPECT_EQ(filesIn(imported), before);

    // A picture with alpha stored as JPEG loses the channel JPEG cannot hold; other types are PNG.
    Ogre::Image withAlpha;
    makePicture(withAlpha, 16, 16, Ogre::PF_BYTE_RGBA);
    ASSERT_TRUE(globals()->importTexture(withAlpha, "alpha.jpeg", name));
    EXPECT_EQ(name.substr(name.size() - 5), ".jpeg");
    ASSERT_TRUE(globals()->importTexture(withAlpha, "alpha.tga", name));
    EXPECT_EQ(name.substr(name.size() - 4), ".png");
    ASSERT_TRUE(CGlobals::loadTextureWithDialogIfNeeded(stored, (imported / name.substr(9)).string(), "x"));
    EXPECT_TRUE(Ogre::PixelUtil::hasAlpha(stored.getFormat()));

    // A picture without pixels is refused, and the name then holds the one passed in, not the name
    // left by the import before.
    Ogre::Image empty;
    EXPECT_FALSE(globals()->importTexture(empty, "nothing.png", name));
    EXPECT_EQ(name, "nothing.png");
}

TEST_F(CGlobalsEngine, pictureFilesLargerThanTheLimitAreImportedScaledToItKeepingProportionsAndAlpha) {
    quillotest::TemporaryFolder folder;
    const fs::path imported = dataFolder() / "Temp" / "Materials" / "textures" / "Imported";
    // The longer side decides: 1000 * 1024 / 3000 = 341.3, stored as 341. The small picture is
    // below the limit and must not be enlarged.
    const struct {
        const char* file;
        uint32_t width, height;
        Ogre::PixelFormat format;
        uint32_t storedWidth, storedHeight;
    } cases[] = {
        {"wide.png", 3000, 1500, Ogre::PF_BYTE_RGBA, 1024, 512},
        {"tall.jpg", 1000, 3000, Ogre::PF_BYTE_RGB, 341, 1024},
        {"small.png", 300, 200, Ogre::PF_BYTE_RGBA, 300, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Ogre::Image picture;
        makePicture(picture, c.width, c.height, c.format);
        picture.save((folder.path() / c.file).string());
        std::string name;
        // This form reads the file itself; the name is only an output.
        ASSERT_TRUE(globals()->importTexture((folder.path() / c.file).string(), name));
        Ogre::Image stored;
        ASSERT_TRUE(CGlobals::loadTextureWithDialogIfNeeded(stored, (imported / name.substr(9)).string(), "x"));
        EXPECT_EQ(stored.getWidth(), c.storedWidth);
        EXPECT_EQ(stored.getHeight(), c.storedHeight);
        EXPECT_EQ(Ogre::PixelUtil::hasAlpha(stored.getFormat()), Ogre::PixelUtil::hasAlpha(c.format));
    }
}

// A PNG texture of 8192 pixels a side, whose pixels alone take 256 MB, is imported scaled within
// a bound far below that: it is reduced as its rows are decoded, never held whole.
TEST_F(CGlobalsEngine, aLargePngTextureIsImportedWithoutHoldingItsFullPixels) {
    quillotest::TemporaryFolder folder;
    const fs::path file = folder.path() / "large.png";
    std::ofstream(file, std::ios::binary) << quillotest::pngOfOneColour(8192, 8192, 0x336699FFu);
    // 8192 * 8192 pixels of 4 bytes are 256 MB, against the 160 MB allowed here. The work reports
    // through its return value, so each failed step answers false instead of using a test
    // assertion.
    const auto outcome = quillotest::runWithinAddedMemory(size_t(160) << 20, [&] {
        std::string name;
        if (!globals()->importTexture(file.string(), name))
            return false;
        Ogre::Image stored;
        const fs::path imported = dataFolder() / "Temp" / "Materials" / "textures" / "Imported";
        if (!CGlobals::loadTextureWithDialogIfNeeded(stored, (imported / name.substr(9)).string(), "x"))
            return false;
        // Taken from the middle of the picture. 0x33 is 51 / 255 = 0.2 and 0x99 is 153 / 255 =
        // 0.6, and the tolerance leaves room for rounding.
        const Ogre::ColourValue colour = stored.getColourAt(stored.getWidth() / 2, stored.getHeight() / 2, 0);
        return stored.getWidth() == 1024 && stored.getHeight() == 1024 && std::abs(colour.r - 0.2f) < 0.01f &&
               std::abs(colour.b - 0.6f) < 0.01f;
    });
    EXPECT_EQ(outcome, quillotest::ChildOutcome::True);
}

// A document's textures are copied into the temporary textures' folder after the engine indexed
// it: they load by name once the user's folders are indexed again.
TEST_F(CGlobalsEngine, aTextureWrittenIntoTheTemporaryFolderLoadsOnceTheFoldersAreIndexedAgain) {
    const std::string name = "Imported/late_{0d0c5e1a-0000-4000-8000-000000000001}.png";
    const fs::path file = dataFolder() / "Temp" / "Materials" / "textures" / name;
    // The assertions inside the helper end only the helper, so this wrapper stops the test if the
    // file was not written.
    ASSERT_NO_FATAL_FAILURE(writePng(file, 4));
    const auto load = [&] {
        return globals()->loadTexture(name, Ogre::TEX_TYPE_2D, -1, 1.0f, false, Ogre::PF_UNKNOWN, "");
    };
    EXPECT_FALSE(load()) << "not yet in the engine's index";
    // Clears whatever entry the failed attempt left under this name, so that the second load
    // starts afresh.
    Ogre::TextureManager::getSingleton().remove(name, "Content");
    globals()->reindexUserTextureFolders();
    const Ogre::TexturePtr texture = load();
    ASSERT_TRUE(texture && texture->isLoaded());
    EXPECT_EQ(texture->getWidth(), 4u);
    // Removes the texture and its file, since the engine and the folders are shared with the other
    // tests.
    Ogre::TextureManager::getSingleton().remove(name, "Content");
    fs::remove(file);
}

TEST_F(CGlobalsEngine, aMissingPictureIsAskedForAndACancelledPanelFails) {
    const fs::path missing = dataFolder() / "Images" / "gone" / "brick.png";
    std::vector<CGlobals::TextureOpenPanel> asked;
    std::string answer;
    // Records each request and replies with `answer`, read at the time of the call: empty cancels
    // the panel, and a path chooses that file. It holds references to locals of this test, so it
    // has to be taken out before the test ends.
    CGlobals::setTextureOpenPanelHandler([&](const CGlobals::TextureOpenPanel& panel, std::string& chosen) {
        asked.push_back(panel);
        chosen = answer;
        return !answer.empty();
    });
    std::string name;
    EXPECT_FALSE(globals()->importTexture(missing.string(), name));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].chooseFolder);
    EXPECT_EQ(asked[0].title, "Import texture: brick.png");
    // The panel is pointed at the missing file's folder, even though that folder does not exist
    // either.
    EXPECT_EQ(asked[0].directory, missing.parent_path().string());

    answer = (dataFolder() / "Materials" / "textures" / "wood.png").string();
    EXPECT_TRUE(globals()->importTexture(missing.string(), name));
    EXPECT_EQ(asked.size(), 2u);
    // The stored name follows the picture that was asked for, "brick", and not the file chosen in
    // its place, "wood.png".
    EXPECT_EQ(name.substr(0, 16), "Imported/brick_{");
    CGlobals::setTextureOpenPanelHandler(nullptr);

    Ogre::Image image;
    // With no handler set, a missing file simply fails, and so does an empty path.
    EXPECT_FALSE(CGlobals::loadTextureWithDialogIfNeeded(image, missing.string(), "brick.png"));
    EXPECT_FALSE(CGlobals::loadTextureWithDialogIfNeeded(image, "", "brick.png"));
    // A file that is no picture fails without asking.
    write(dataFolder() / "Images" / "notes.png", "not a picture");
    EXPECT_FALSE(CGlobals::loadTextureWithDialogIfNeeded(image, (dataFolder() / "Images" / "notes.png").string(), "x"));
}

// Runs apart from the suite above because it ends the engine itself. The project is still held by
// the test when the environment goes down, so the records show what was alive when its interface
// was told.
TEST(CGlobalsShutdown, destroyLetsProjectsGoFirstAndLeavesNoEngineBehind) {
    quillotest::FreshUserDefaults defaults;
    auto* globals = new CGlobals;
    ASSERT_TRUE(globals->init(false)) << "see " << (dataFolder() / "QuilloOgre.log");
    // Written after `init`, which would have erased it, so that its absence later is the work of
    // `destroy`.
    write(dataFolder() / "Temp" / "Images" / "left.png", "x");

    RecordingUIController::Record record;
    CProject* raw = nullptr;
    zelkcore::CObjPointer<CProject> project(raw = new CProject(new RecordingUIController(record, raw)));
    ASSERT_NE(project->getSceneManager(), nullptr);

    // The order matters: projects let go while the engine, both organizers and their scenes still
    // exist, and only then do those go.
    globals->destroy();
    EXPECT_EQ(record.calls, 1);
    EXPECT_TRUE(record.engineAlive);
    EXPECT_TRUE(record.organizersAlive) << "projects are released before the organizers";
    EXPECT_TRUE(record.sceneManagerAlive);

    EXPECT_EQ(CGlobals::getSingleton(), nullptr);
    EXPECT_FALSE(zelkcore::isOgreAlive());
    EXPECT_EQ(Ogre::OverlaySystem::getSingletonPtr(), nullptr);
    EXPECT_EQ(Ogre::LogManager::getSingletonPtr(), nullptr);
    // The object itself outlives its engine, and its getters answer null from now on.
    EXPECT_EQ(globals->getOgreSceneManager(), nullptr);
    EXPECT_EQ(globals->getMaterialOrganizer(), nullptr);
    EXPECT_EQ(project->getSceneManager(), nullptr);
    EXPECT_FALSE(fs::exists(dataFolder() / "Temp" / "Images" / "left.png"));
    // The hold on the lock ends with `destroy`, so another instance no longer sees a running one.
    EXPECT_FALSE(zelkcore::CInstanceLock((dataFolder() / "Instance.lock").string()).isHeldByOthers());

    // A second teardown and the project's own end after the engine are harmless.
    globals->destroy();
    project = nullptr;
    EXPECT_TRUE(record.deleted);
    // The interface was told once, by the first teardown; neither the second one nor the end of
    // the project tells it again.
    EXPECT_EQ(record.calls, 1);
    delete globals;
}

} // namespace

// Without a display the engine cannot start, and says so: the start answers false, the program
// goes on and can shut down, instead of dying on an exception from a plugin that is gone.
TEST(CGlobalsWithoutDisplay, startingAnswersFalseAndShutsDownCleanly) {
    // The block runs in a child process, so removing the display variable does not reach the other
    // tests. `std::exit` does not destroy local objects, which is why `destroy` is called before
    // it. A crash ends the child by a signal and not with code 0, so it fails the test just as a
    // successful start with code 1 does.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            quillotest::FreshUserDefaults defaults;
            CGlobals globals;
            const bool started = globals.init(false);
            globals.destroy();
            std::exit(started ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
