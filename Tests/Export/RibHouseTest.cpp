// The small house document exported to a RIB folder: the scene against its golden text and our RIB
// reader, the TIFF pictures read back by tiffinfo, and the project as it was before.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Plugins/Rib/RIBFileExporter.h"
#include "Tests/Export/ExportFixture.h"
#include "Tests/Export/RibTokenizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace {

using namespace quillotest;
using namespace zelkcore;
namespace fs = std::filesystem;

// The scene with each list of mesh values replaced by its size: the golden text keeps the
// structure, the requests and every value but the meshes' many numbers.
std::string withoutMeshValues(const std::string& text) {
    // Works line by line, so it relies on a list beginning at the start of its line. Lines with
    // another beginning pass through as they are.
    std::istringstream in(text);
    std::string result;
    for (std::string line; std::getline(in, line);) {
        // The prefix is 16 characters long, so the first list starts there. Each triangle takes
        // one digit and one space in it, so half its length is the triangle count: "3 3 " has 4
        // characters and gives 2.
        if (line.rfind("PointsPolygons [", 0) == 0) {
            const size_t corners = line.find("] [ ");
            const std::string sides = line.substr(16, corners - 16);
            line = "PointsPolygons triangles " + std::to_string(sides.size() / 2);
        } else if (line.rfind("\"P\" [", 0) == 0 || line.rfind("\"N\" [", 0) == 0 || line.rfind("\"st\" [", 0) == 0) {
            // The count stops at a "]" that stands alone between spaces, and the rest of the line
            // goes with the values. A "P" list of 0 0 0 1 0 0 becomes "P" values 6, so a changed
            // number of points still shows.
            const size_t open = line.find('[');
            std::istringstream values(line.substr(open + 1));
            size_t count = 0;
            for (std::string value; values >> value && value != "]";)
                ++count;
            line = line.substr(0, open) + "values " + std::to_string(count);
        }
        result += line;
        result += '\n';
    }
    return result;
}

// Gives the picture's size as "64x48", or else whatever the tool printed. A comparison with an
// expected size then fails and shows the tool's own message.
std::string tiffSize(const fs::path& path) {
    const std::string command = "tiffinfo '" + path.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "no tiffinfo";
    std::string output;
    char buffer[4096];
    // The pipe is read to its end before pclose, so the tool is not cut off while writing and its
    // exit status can be relied on.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    if (pclose(pipe) != 0)
        return output;
    std::smatch match;
    if (!std::regex_search(output, match, std::regex("Image Width: ([0-9]+) Image Length: ([0-9]+)")))
        return output;
    return match[1].str() + "x" + match[2].str();
}

// Opens the house, selects its two chairs and puts a camera into the project's scene. The
// selection is there so that the test can tell whether the export gives it back.
class RibHouse : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it has to be
        // asked for here before the project is used.
        if (HasFatalFailure())
            return;
        CBuildingStorey* storey = nullptr;
        ASSERT_NO_FATAL_FAILURE(openExportHouse(project, storey));
        chairs = houseChairs(*storey);
        ASSERT_EQ(chairs.size(), 2u);
        project->getSelection()->setSelectedProducts(chairs);
        CXOgreLockGuard lock;
        Ogre::SceneManager* scene = project->getOgreSceneManager();
        camera = scene->createCamera("RibHouseCamera");
        node = scene->getRootSceneNode()->createChildSceneNode();
        node->attachObject(camera);
        // The position comes first: lookAt works out the direction from where the node stands at
        // that moment.
        node->setPosition(-3, -4, 1.6f);
        node->lookAt(Ogre::Vector3(2, 2, 1), Ogre::Node::TS_WORLD);
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that stopped early; the camera is then still null and
        // there is nothing to take out of the scene.
        if (camera) {
            CXOgreLockGuard lock;
            node->detachAllObjects();
            project->getOgreSceneManager()->destroySceneNode(node);
            project->getOgreSceneManager()->destroyCamera(camera);
        }
        // The project goes last, since the scene manager that removes the node and the camera is
        // reached through it.
        project.reset();
    }

    CObjPointer<CProject> project;
    std::vector<CObjPointer<CProduct>> chairs;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* node = nullptr;
    TemporaryFolder folder;
};

TEST_F(RibHouse, theHouseIsWrittenAsItsGoldenSceneWithItsPicturesAndTheProjectIsAsItWas) {
    // What the 3D view shows of each element: the pictures of the surroundings hide it for a moment.
    const auto shown = [&] {
        // One entry for each entity slot, in the order of the storey's products. A missing entity
        // counts as not visible, so a lost entity or a changed number of them also makes the lists
        // differ.
        std::vector<bool> entities;
        for (const auto& product : project->getCurrentBuildingStorey()->getProducts())
            if (auto* element = dynamic_cast<CElement*>(product.get()))
                for (int i = 0; i < element->getEntitiesCount(); ++i)
                    entities.push_back(element->getEntity(i) && element->getEntity(i)->getVisible());
        return entities;
    };
    const std::vector<bool> before = shown();
    // An empty list would make the comparison at the end pass without checking anything.
    ASSERT_FALSE(before.empty());
    RIBFileExporter::Settings settings;
    // Width and height differ, so the square 64x64 pictures of the surroundings can't be confused
    // with the format of the main picture.
    settings.width = 64;
    settings.height = 48;
    const fs::path target = folder.path() / "house";
    const RIBFileExporter::Result result =
        RIBFileExporter::exportProject(project.get(), target.string(), camera, settings);
    ASSERT_TRUE(result.success);

    const std::string text = readText(target / "house.rib");
    const RibReading reading = readRib(text);
    // Compared with an empty list instead of asking empty(), so that a failure prints the errors
    // themselves.
    EXPECT_EQ(reading.errors, std::vector<std::string>());
    const std::string skeleton = withoutMeshValues(text);
    const fs::path golden = fs::path(QUILLO_SOURCE_DIR) / "Tests/Data/Export/house.rib.golden";
    // The golden text is written before it is compared, so with the variable set the comparison
    // below only reads back what was just written.
    if (std::getenv("QUILLO_UPDATE_GOLDEN"))
        writeText(golden, skeleton);
    EXPECT_EQ(skeleton, readText(golden)) << "set QUILLO_UPDATE_GOLDEN=1 to write the new text after a review";
    // The lamp's spot light follows the ambient light.
    EXPECT_NE(text.find("LightSource \"spotlight_trans\" \"light2\" "), std::string::npos);
    EXPECT_NE(text.find("Illuminate \"light2\" 1 \n"), std::string::npos);
    EXPECT_NE(text.find("\"intensity\" 0.6 "), std::string::npos) << "a lamp dims the ambient light";

    for (const char* face : {"imageF.tif", "imageR.tif", "imageB.tif", "imageL.tif", "imageU.tif", "imageD.tif"})
        EXPECT_EQ(tiffSize(target / face), "64x64") << face;
    // Every converted texture has its command and reads back at the size of its picture.
    const std::string script = readText(target / "runme.sh.tool");
    // The longer prefix keeps the command for the environment cube out, which starts with "tdlmake
    // -fov".
    const std::vector<std::string> commands = linesStartingWith(script, "tdlmake -forcecolor ");
    EXPECT_FALSE(commands.empty()) << "the floor's tiles";
    std::set<std::string> converted;
    // regex_match needs the whole name to fit: img0.tif counts, imageF.tif does not.
    for (const auto& entry : fs::directory_iterator(target))
        if (std::regex_match(entry.path().filename().string(), std::regex("img[0-9]+\\.tif")))
            converted.insert(entry.path().filename().string());
    EXPECT_EQ(converted.size(), commands.size());
    // A size must start with a digit other than zero on both sides, so an error text from tiffSize
    // or an empty picture fails here.
    for (const std::string& name : converted)
        EXPECT_TRUE(std::regex_match(tiffSize(target / name), std::regex("[1-9][0-9]*x[1-9][0-9]*"))) << name;
    EXPECT_EQ(tiffSize(target / "img0.tif"), "512x512") << "the floor's tiles";

    EXPECT_EQ(shown(), before);
    std::vector<CObjPointer<CProduct>> selected;
    project->getSelection()->getSortedSelectedProducts(selected);
    // The order counts as well: the chairs come back as SetUp selected them, with the first one as
    // the main product.
    EXPECT_EQ(selected, chairs);
    EXPECT_EQ(project->getSelection()->getMainProduct(), chairs[0].get());
}

} // namespace
