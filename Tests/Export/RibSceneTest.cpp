// Whole exports of small projects to RIB folders: the scene file's structure, the camera, the
// lights, the products written and left out, and what a failed or cancelled export leaves.
#include "Plugins/Rib/RIBFileExporter.h"

#include "Core/Model/Structure/CSite.h"
#include "Tests/Export/ExportFixture.h"
#include "Tests/Export/RibTokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <limits>
#include <sstream>
#include <set>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// The first corner is also where the camera of RibScene stands. The box around an unmoved triangle
// runs from (0, 0, 0) to (1, 2, 3), with a diagonal of sqrt(14), about 3.74; the terrain test
// counts on this.
const std::vector<Ogre::Vector3> kTriangle = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}};

// A folder that doesn't exist gives an empty set. Subfolders are listed by name but not entered,
// so a set compared with it also shows files left behind.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

// Throws from inside every render of the scene.
struct ThrowingRender : Ogre::SceneManager::Listener {
    // Ogre calls this while a viewport is being rendered, so the exception leaves from the middle
    // of the render and not from its start.
    void preFindVisibleObjects(Ogre::SceneManager*, Ogre::SceneManager::IlluminationRenderStage,
                               Ogre::Viewport*) override {
        OGRE_EXCEPT(Ogre::Exception::ERR_INTERNAL_ERROR, "a render that fails", "ThrowingRender");
    }
};

// How far the last mesh of the scene, the terrain, reaches from the camera at (1, 2) in the plan.
float terrainReach(const std::string& text) {
    // Searches from the back because the terrain's mesh is expected after those of the elements. A
    // text without any mesh gives 0, which fails the lower limit in the test.
    const size_t at = text.rfind("\"P\" [");
    if (at == std::string::npos)
        return 0;
    // The opening with its bracket is 5 characters long; the values run from there to the next "]"
    // and are read in threes. Heights are read but not used: a corner at (41, 2, 0) lies 40 from
    // the camera.
    std::istringstream values(text.substr(at + 5, text.find(']', at) - at - 5));
    float reach = 0, x = 0, y = 0, z = 0;
    while (values >> x >> y >> z)
        reach = std::max(reach, std::hypot(x - 1, y - 2));
    return reach;
}

// Adds a camera at a known place to the export scene. The tests place elements, export them with
// run() into a folder of their own and read the result back with scene().
class RibScene : public ExportScene {
protected:
    void SetUp() override {
        ExportScene::SetUp();
        if (HasFatalFailure())
            return;
        CXOgreLockGuard lock;
        Ogre::SceneManager* scene = project->getOgreSceneManager();
        // Stopping here leaves the camera null, and TearDown then leaves the scene alone.
        ASSERT_NE(scene, nullptr);
        camera = scene->createCamera("RibSceneCamera");
        node = scene->getRootSceneNode()->createChildSceneNode();
        node->attachObject(camera);
        // Looking along the model's +Y with Z up: the camera block needs no rotation then.
        node->setPosition(1, 2, 3);
        // An Ogre camera looks along its own -Z with +Y up. A quarter turn about X takes -Z to +Y
        // and +Y to +Z, which gives the view described above.
        node->setOrientation(Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X));
    }
    void TearDown() override {
        if (camera) {
            CXOgreLockGuard lock;
            // The camera is detached before its node is destroyed, and both go before the base
            // class tears down, while the project can still be asked for its scene manager.
            node->detachAllObjects();
            project->getOgreSceneManager()->destroySceneNode(node);
            project->getOgreSceneManager()->destroyCamera(camera);
        }
        ExportScene::TearDown();
    }
    // The name serves as the folder below the temporary one, and the export names the scene file
    // after it: "first" gives first/first.rib, which is where scene() looks.
    RIBFileExporter::Result run(const std::string& name, const RIBFileExporter::Settings& settings = small(),
                                const RIBFileExporter::Progress& progress = {}) {
        return RIBFileExporter::exportProject(project.get(), (folder.path() / name).string(), camera, settings,
                                              progress);
    }
    // A small picture without terrain, so that each mesh counted in the scene comes from an
    // element the test placed itself.
    static RIBFileExporter::Settings small() {
        RIBFileExporter::Settings settings;
        settings.width = 32;
        settings.height = 24;
        settings.exportTerrain = false;
        return settings;
    }
    std::string scene(const std::string& name) { return readText(folder.path() / name / (name + ".rib")); }

    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* node = nullptr;
};

// Two elements with the same triangle, one at the origin and one moved by 2 along X, show the
// difference between a product written in place and one written with a transform.
TEST_F(RibScene, theSceneHoldsTheWorldOnceAndBothPassesReadIt) {
    auto still = element("rib-still.mesh", {kTriangle});
    auto moved = element("rib-moved.mesh", {kTriangle}, Ogre::Vector3(2, 0, 0));
    const RIBFileExporter::Result result = run("first");
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.sceneFilePath, (folder.path() / "first" / "first.rib").string());
    // For a new folder only the folder itself is named, not the files in it.
    EXPECT_EQ(result.createdPaths, std::vector<std::string>{(folder.path() / "first").string()});
    // The whole set is compared, so a missing file and a leftover working file both fail.
    EXPECT_EQ(namesIn(folder.path() / "first"),
              (std::set<std::string>{"first.rib", "imageF.tif", "imageR.tif", "imageB.tif", "imageL.tif",
                                     "imageU.tif", "imageD.tif", "distant_trans.sl", "pointlight_trans.sl",
                                     "spotlight_trans.sl", "background.sl", "diffuse.sl", "reflected.sl",
                                     "specular.sl", "textured.sl", "texturedreflect.sl", "glass_tx.sl",
                                     "runme.sh.tool"}));
    const std::string text = scene("first");
    const RibReading reading = readRib(text);
    EXPECT_EQ(reading.errors, std::vector<std::string>());
    // Two elements give two meshes although the scene has two passes: the world stands in the text
    // once and ReadArchive brings it in twice.
    EXPECT_EQ(reading.count("PointsPolygons"), 2);
    EXPECT_EQ(reading.count("ReadArchive"), 2);
    EXPECT_EQ(reading.count("FrameBegin"), 1);
    // Only the placed product gets a transform block: the element at the origin has none.
    EXPECT_NE(text.find("TransformBegin\nConcatTransform [1 0 0 0 0 1 0 0 0 0 1 0 2 0 0 1 ]\nAttributeBegin\n"),
              std::string::npos);
    EXPECT_NE(text.find("TransformEnd\nAttributeBegin\nSides 1\n"), std::string::npos) << "the element at the origin";
    size_t placedMeshes = 0;
    // Other transforms may stand in the text as well, so only those whose next line starts with
    // the 14 characters of AttributeBegin are counted as placed meshes.
    for (size_t at = text.find("ConcatTransform"); at != std::string::npos; at = text.find("ConcatTransform", at + 1))
        placedMeshes += text.compare(text.find('\n', at) + 1, 14, "AttributeBegin") == 0;
    EXPECT_EQ(placedMeshes, 1u);
    // No lamp: the ambient light is the brighter one, and the only light named.
    EXPECT_NE(text.find("LightSource \"ambientlight\" \"light1\" \"intensity\" 0.7 \"lightcolor\" ["),
              std::string::npos);
    EXPECT_EQ(reading.count("LightSource"), 2) << "the ambient light and the indirect light";
    // The camera looks along the model's +Y: no rotation, only the move to its place, in both passes.
    EXPECT_EQ(linesStartingWith(text, "Rotate ").size(), 0u);
    // The camera block holds the inverse of the camera's place: (1, 2, 3) becomes -1 -2 -3, once
    // for each pass.
    EXPECT_EQ(linesStartingWith(text, "Translate -1 -2 -3").size(), 2u);
    EXPECT_EQ(linesStartingWith(text, "Projection \"perspective\" \"fov\" [60]").size(), 2u);
    // 768 is 32 times 24, the number of pixels in small(), at quality 1.
    EXPECT_EQ(linesStartingWith(text, "Hider \"photon\" \"integer emit\" 768").size(), 1u);
    EXPECT_EQ(linesStartingWith(text, "Imager \"background\"").size(), 1u);
    EXPECT_EQ(linesStartingWith(text, "Attribute \"irradiance\"").size(), 0u) << "quality 1";
    EXPECT_EQ(text.find("maxdiffusedepth"), std::string::npos);
    EXPECT_NE(text.find("Display \"+first.tif\" \"file\" \"rgba\" \n"), std::string::npos);

    const std::string script = readText(folder.path() / "first" / "runme.sh.tool");
    EXPECT_NE(script.find("last=$(pwd)\n"), std::string::npos) << "the head saves where to return to";
    EXPECT_NE(script.find("shaderdl -O3 \"spotlight_trans.sl\"\n"), std::string::npos);
    EXPECT_NE(script.find("tdlmake -fov 90 -envcube imageL.tif imageR.tif imageU.tif imageD.tif imageF.tif "
                          "imageB.tif environment.tdl\n"),
              std::string::npos);
    // The script has to end with the render and the way back to the saved folder, so the tail is
    // compared at the very end and not just searched for.
    const std::string tail = "renderdl \"first.rib\"\n\ncd \"$last\"\n";
    EXPECT_EQ(script.compare(script.size() - tail.size(), tail.size(), tail), 0) << script;
}

// Three exports of one project: a finer one without background and terrain, one with terrain, and
// one whose site has no bounds.
TEST_F(RibScene, qualityBackgroundAndTerrainChangeTheirLinesOnly) {
    auto still = element("rib-quality.mesh", {kTriangle});
    // The terrain exists before the first export, so the single mesh counted there shows that the
    // setting keeps it out and not that there was none.
    project->getSite()->createTerrain();
    RIBFileExporter::Settings fine;
    fine.width = 64;
    fine.height = 48;
    fine.quality = 2;
    fine.exportBackground = false;
    fine.exportTerrain = false;
    ASSERT_TRUE(run("fine", fine).success);
    const std::string text = scene("fine");
    EXPECT_EQ(readRib(text).errors, std::vector<std::string>());
    // 64 times 48 pixels times quality 2 gives 6144.
    EXPECT_EQ(linesStartingWith(text, "Hider \"photon\" \"integer emit\" 6144").size(), 1u);
    EXPECT_EQ(linesStartingWith(text, "Attribute \"trace\" \"maxdiffusedepth\" [ 10 ]").size(), 1u);
    EXPECT_EQ(linesStartingWith(text, "Attribute \"irradiance\" \"shadingrate\" [2]").size(), 1u);
    EXPECT_EQ(linesStartingWith(text, "Attribute \"irradiance\" \"maxerror\" 0.1").size(), 1u);
    // Without a background the line stays in the scene as a comment. The reader skips it, so it is
    // looked for in the text itself.
    EXPECT_EQ(linesStartingWith(text, "# Imager \"background\"").size(), 1u);
    EXPECT_EQ(readRib(text).count("PointsPolygons"), 1) << "no terrain";

    RIBFileExporter::Settings withTerrain = small();
    withTerrain.exportTerrain = true;
    ASSERT_TRUE(run("ground", withTerrain).success);
    EXPECT_EQ(readRib(scene("ground")).count("PointsPolygons"), 3) << "the element and the terrain's two parts";
    // The terrain reaches ten times the size of the site with the camera in it, about the camera.
    EXPECT_GE(terrainReach(scene("ground")), 10 * std::sqrt(14.0f));
    EXPECT_LT(terrainReach(scene("ground")), 45.0f);

    // A site without bounds keeps the default ground.
    auto endless = element("rib-endless.mesh", {kTriangle});
    {
        // The lock covers only the change to the mesh and its element and is released before the
        // export starts.
        CXOgreLockGuard lock;
        Ogre::MeshManager::getSingleton().getByName("rib-endless.mesh", "General")->_setBounds(
            Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE));
        // The element has to build its representation again, or the new infinite bounds could go
        // unnoticed behind what it already holds.
        endless->invalidateAutoRepresentation(true);
    }
    ASSERT_TRUE(run("endless", withTerrain).success);
    const std::string endlessScene = scene("endless");
    // Infinite bounds that got into the arithmetic would be printed as "inf" in the list of
    // points.
    EXPECT_EQ(endlessScene.find("inf"), std::string::npos);
    EXPECT_NEAR(terrainReach(endlessScene), 1000, 1);
}

// Only one of three elements may reach the scene: one has a broken mesh and one is hidden.
TEST_F(RibScene, meshesThatAreNotNumbersAndHiddenProductsAreLeftOut) {
    auto good = element("rib-good.mesh", {kTriangle});
    // One coordinate that is not a number is enough to leave the whole mesh out; the other two
    // corners are ordinary.
    auto bad = element("rib-bad.mesh", {{{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                       Ogre::Vector3(2, 0, 0));
    auto hidden = element("rib-hidden.mesh", {kTriangle}, Ogre::Vector3(4, 0, 0));
    hidden->setVisible(false);
    // Brings the engine's objects up to date with the hidden state before their visibility is
    // noted.
    project->update(false, true, {});
    ASSERT_NE(hidden->getEntity(0), nullptr);
    // Noted instead of assumed: the test asks only that the export gives the entity back as it
    // found it, whichever value that was.
    const bool hiddenEntityShown = hidden->getEntity(0)->getVisible();
    ASSERT_TRUE(run("left").success);
    const std::string text = scene("left");
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(readRib(text).errors, std::vector<std::string>());
    EXPECT_EQ(readRib(text).count("PointsPolygons"), 1);
    // The pictures of the surroundings hide the engine's objects for a moment: they come back as
    // they were.
    ASSERT_NE(good->getEntity(0), nullptr);
    EXPECT_TRUE(good->getEntity(0)->getVisible());
    EXPECT_EQ(hidden->getEntity(0)->getVisible(), hiddenEntityShown);
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(RibScene, theSelectionAndVisibilityComeBackWhenARenderThrows) {
    auto first = element("rib-first.mesh", {kTriangle});
    auto second = element("rib-second.mesh", {kTriangle}, Ogre::Vector3(2, 0, 0));
    // Selected against the order of creation, so that the second element is the main product. A
    // selection restored in the order of the project would show up below.
    select({second.get(), first.get()});
    ThrowingRender listener;
    project->getOgreSceneManager()->addListener(&listener);
    const RIBFileExporter::Result result = run("thrown");
    // The listener lives on this function's stack, so it is removed before the first check that
    // can leave the test.
    project->getOgreSceneManager()->removeListener(&listener);
    EXPECT_TRUE(first->getEntity(0)->getVisible());
    EXPECT_TRUE(second->getEntity(0)->getVisible());
    EXPECT_EQ(project->getSelection()->getMainProduct(), second.get());
    EXPECT_EQ(project->getSelection()->selectionCount(), 2);
    // Without pictures of the surroundings the scene still stands; only its background is missing.
    ASSERT_TRUE(result.success);
    EXPECT_FALSE(fs::exists(folder.path() / "thrown" / "imageF.tif"));
    EXPECT_EQ(readRib(scene("thrown")).count("PointsPolygons"), 2);
}

// Each case must fail and leave the same two entries beside each other with the old scene
// unchanged; a full export into the same folder then shows what a success replaces.
TEST_F(RibScene, aFailedOrCancelledExportLeavesTheFolderAsItWas) {
    auto big = element("rib-big.mesh", {kTriangle});
    const fs::path target = folder.path() / "house";
    fs::create_directories(target);
    writeText(target / "house.rib", "an older scene\n");
    writeText(target / "notes.txt", "mine\n");
    // A plain file where a folder would be needed: no folder can be created below it.
    writeText(folder.path() / "file", "a file, not a folder\n");
    // The progress callback asks to cancel from cancelAt percent on. 0 cancels at the first call,
    // 100 only when the export reports its end, and 1000 is beyond any percentage, so that case
    // has to fail by itself.
    struct Case {
        const char* name;
        std::string folder;
        int cancelAt;
    };
    const std::vector<Case> cases = {
        {"cancel at once", target.string(), 0},
        {"cancel half way", target.string(), 50},
        {"cancel at the end", target.string(), 100},
        {"cancel into a new folder", (folder.path() / "fresh" / "deeper").string(), 50},
        {"a file in the way", (folder.path() / "file" / "x").string(), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        const RIBFileExporter::Result result = RIBFileExporter::exportProject(
            project.get(), c.folder, camera, small(), [&](unsigned short percent) {
                // Noted before the answer is given. The file in the way has to stop the export
                // before progress is reported at all, hence the comparison with cancelAt below.
                asked = true;
                return percent >= c.cancelAt;
            });
        EXPECT_FALSE(result.success);
        EXPECT_TRUE(result.createdPaths.empty());
        EXPECT_EQ(asked, c.cancelAt <= 100);
        EXPECT_EQ(namesIn(target), (std::set<std::string>{"house.rib", "notes.txt"}));
        EXPECT_EQ(readText(target / "house.rib"), "an older scene\n");
        // Two levels are missing for "fresh/deeper", and both have to be gone again after the
        // cancelled export.
        EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"file", "house"}));
    }
    // A finished export replaces its own files, keeps the others and names only what it added.
    const RIBFileExporter::Result result = run("house");
    ASSERT_TRUE(result.success);
    EXPECT_EQ(namesIn(target).count("notes.txt"), 1u);
    EXPECT_NE(readText(target / "house.rib"), "an older scene\n");
    // The scene file was there before and is replaced, so it is not named; the picture is new in
    // an existing folder and is named by itself, exactly once.
    EXPECT_EQ(std::count(result.createdPaths.begin(), result.createdPaths.end(), (target / "house.rib").string()), 0);
    EXPECT_EQ(std::count(result.createdPaths.begin(), result.createdPaths.end(), (target / "imageF.tif").string()), 1);
}

// The same name goes through two kinds of quoting, that of scene strings and that of the shell.
TEST_F(RibScene, aFolderNameThatIsNoPlainStringIsEscapedInTheSceneAndTheScript) {
    auto still = element("rib-named.mesh", {kTriangle});
    // As a folder name this holds two double quotes, a command substitution and a pair of
    // backticks, all of them allowed on a POSIX file system.
    const std::string name = "say \"$(touch x)\" `y`";
    ASSERT_TRUE(run(name).success);
    const std::string text = readText(folder.path() / name / (name + ".rib"));
    // An unescaped quote would end the string after "+say ", and the rest of the name would be
    // reported as an unknown request.
    EXPECT_EQ(readRib(text).errors, std::vector<std::string>());
    // In the scene only the double quotes need a backslash; the dollar sign and the backticks stay
    // as they are.
    EXPECT_NE(text.find("Display \"+say \\\"$(touch x)\\\" `y`.tif\" \"file\""), std::string::npos);
    const std::string script = readText(folder.path() / name / "runme.sh.tool");
    // Inside the shell's double quotes nothing is expanded.
    EXPECT_NE(script.find("renderdl \"say \\\"\\$(touch x)\\\" \\`y\\`.rib\"\n"), std::string::npos) << script;
}

} // namespace
