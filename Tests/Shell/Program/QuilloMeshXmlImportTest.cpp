// File > Import from File... with an engine mesh XML file in the running program, worked with the
// real pointer and keyboard through the X server. A chair's "chair.mesh.xml" beside its
// "chair.material" and "wood.jpg" shows textured in the type dialog; OK puts one furniture at the
// plan's centre, its mesh stored under the file's name, its script appended to the imported
// scripts and its texture copied once; importing it again writes nothing new; Ctrl+Z and
// Ctrl+Shift+Z give back the saved documents. Without the script the program asks for it, and
// Cancel there tells that the file could not be loaded.
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <OgreImage.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

// Names the document file, whose stem it is, and finds the program's window, so the two uses must
// stay the same. It also starts the name of the folder whose path is typed key by key, which is
// why it is all lower case.
constexpr const char* kTitle = "quillomeshxml";

// A red-textured box 0.8 x 0.8 x 1, centred on the origin in x and y, standing on z = 0.
void writeChair(const fs::path& folder, bool withScript) {
    std::vector<uint8_t> pixels(8 * 8 * 3, 0);
    // Steps from pixel to pixel over the three bytes of each, setting just the first, so the
    // picture is (230, 0, 0) throughout; reddish() counts such pixels: 230 > 120 and 230 > 2 * 0 +
    // 20.
    for (size_t i = 0; i < pixels.size(); i += 3)
        pixels[i] = 230;
    // The last argument, false, leaves the pixel buffer to the vector; with true Ogre would free
    // memory that the vector frees as well.
    Ogre::Image(Ogre::PF_BYTE_RGB, 8, 8, 1, pixels.data(), false).save((folder / "wood.jpg").string());
    std::string xml = "<mesh><sharedgeometry vertexcount=\"8\"><vertexbuffer positions=\"true\" normals=\"true\" "
                      "texture_coords=\"1\">";
    // The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary 101)
    // lies at (0.4, -0.4, 1) with texture coordinates u = 1, v = 0.
    for (int i = 0; i < 8; ++i) {
        const float x = i & 1 ? 0.4f : -0.4f, y = i & 2 ? 0.4f : -0.4f, z = i & 4 ? 1.0f : 0.0f;
        xml += "<vertex><position x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" +
               std::to_string(z) + "\"/><normal x=\"0\" y=\"0\" z=\"1\"/><texcoord u=\"" + std::to_string(i & 1) +
               "\" v=\"" + std::to_string((i >> 1) & 1) + "\"/></vertex>";
    }
    xml += "</vertexbuffer></sharedgeometry><submeshes><submesh material=\"wood\"><faces>";
    // Two triangles for each side of the box, as indices into the eight corners above; the first
    // pair is the bottom, corners 0 to 3.
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces)
        xml += "<face v1=\"" + std::to_string(f[0]) + "\" v2=\"" + std::to_string(f[1]) + "\" v3=\"" +
               std::to_string(f[2]) + "\"/>";
    xml += "</faces></submesh></submeshes></mesh>";
    std::ofstream(folder / "chair.mesh.xml") << xml;
    // The script's material must bear the name the submesh refers to, "wood". Lighting is off, so
    // the preview's red does not depend on the normals, which all point up.
    if (withScript)
        std::ofstream(folder / "chair.material")
            << "// the chair's wood\nmaterial wood\n{\n technique\n {\n  pass\n  {\n   lighting off\n"
               "   texture_unit\n   {\n    texture wood.jpg\n   }\n  }\n }\n}\n";
    else
        fs::remove(folder / "chair.material");
}

// What one saved document holds, as far as the tests compare it. The defaults stand for a document
// that could not be read: no furniture and an empty project text.
struct Saved {
    size_t furniture = 0;
    std::vector<std::string> meshes;
    std::vector<Ogre::Vector3> locations;
    CXPoint planCentre;
    std::string project;
};

// Has the running program save, then reads the file into a project of the test's own, so the
// checks see what reached the disk and not the program's memory. Only the current storey's
// furniture is counted.
Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (auto* furniture = dynamic_cast<CFurniture*>(product.get())) {
            ++saved.furniture;
            saved.locations.push_back(furniture->getLocation());
            // Takes the names of the 3D items in the first model view representation. A piece with
            // several such items adds several names, so meshes need not run parallel to locations.
            if (const CRepresentation* model = furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW))
                for (const auto& item : model->getItems())
                    if (item && item->is3D())
                        saved.meshes.push_back(item->getName());
        }
    if (const CViewContext* plan = project.getViewContext(PLAN_VIEW))
        saved.planCentre = plan->getLocation();
    saved.project = documentWithoutSession(project);
    return saved;
}

// The files below the home whose names match, with their contents.
std::map<std::string, std::string> filesBelow(const fs::path& home, const std::regex& name) {
    // Keyed by full path with the contents as value, so comparing two of these maps reveals a file
    // added, removed, renamed or rewritten.
    std::map<std::string, std::string> files;
    // With the error code a home that cannot be opened gives an empty map instead of an exception.
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(home, ignored))
        if (entry.is_regular_file() && std::regex_match(entry.path().filename().string(), name))
            files[entry.path().string()] = contentsOf(entry.path().string());
    return files;
}

// Presses and releases each key in turn, so no two are held together; chords need steps of their
// own. The list must not be empty, as the last step is changed after the loop.
void typeKeys(const std::vector<std::string>& keys, const char* title) {
    std::vector<InputStep> steps;
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 40});
    }
    // The last release waits 600 ms instead of 40, giving the program time to act on the whole
    // text.
    steps.back().waitMs = 600;
    ASSERT_TRUE(playInWindow(title, steps, 10000));
}

// Looks at every second pixel in both directions, about a quarter of the area. Red must clearly
// outweigh both other channels: (200, 100, 0) does not count, since 200 is not above 2 * 100 + 20.
int reddish(const QImage& shot, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 2)
        for (int x = rect.left(); x <= rect.right(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            count += c.red() > 120 && c.red() > 2 * c.green() + 20 && c.red() > 2 * c.blue() + 20;
        }
    return count;
}

// Members are destroyed in reverse order, so the process, which QProcess kills if it still runs,
// ends before its home and document folder go. The models folder is a plain path that each test
// removes at its end.
struct Session {
    TemporaryFolder folder;
    TemporaryFolder home;
    fs::path models;
    std::string path;
    QRect fileMenu;
    QProcess process;
    XWindowFrame window;
};

// Runs the program twice: the first run quits by itself and prints where the menu title lies, the
// second stays open for the test. The session is filled through the reference because gtest's
// ASSERT macros need a void function; callers wrap the call to stop on its failure.
void start(Session& s) {
    // The folder is typed into the panel: its path has no capitals.
    s.models = fs::temp_directory_path() / ("quillomeshxml" + std::to_string(getpid()));
    fs::create_directories(s.models);
    s.path = (s.folder.path() / (std::string(kTitle) + ".qlzd")).string();
    {
        CProject project(nullptr);
        showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
        ASSERT_FALSE(writeZippedDocument(project, s.path).empty());
    }
    int status = -1;
    const QString shot = QString::fromStdString((s.folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(s.path)}, s.home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    s.fileMenu = frameOf(output, "menubar_File");
    ASSERT_FALSE(s.fileMenu.isEmpty()) << output.toStdString();
    ASSERT_NO_FATAL_FAILURE(startProgram(s.process, s.home, s.path, {"--print-dialogs"}));
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, s.window));
}

// File > Import from File... with the chair's mesh file typed into the panel.
void importChair(Session& s, Printed& printed) {
    // Marking before the click limits the lookup to what is printed from here on; otherwise a
    // second import could find the menu item of the first.
    printed.mark();
    // The menu title's frame is relative to the window, so the window's position is added. The
    // item and panel frames printed later are used as screen positions directly.
    ASSERT_TRUE(clickXPointer(s.window.x + s.fileMenu.center().x(), s.window.y + s.fileMenu.center().y()));
    const QRect item = printed.rect("menuitem import3DObject");
    ASSERT_FALSE(item.isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
    const QRect name = printed.rect("ImportPanel/fileNameEdit");
    ASSERT_FALSE(name.isEmpty()) << printed.all().toStdString();
    XWindowFrame panel;
    ASSERT_TRUE(findXWindow("Import 3D Object", 10000, panel));
    // The click puts the keyboard focus in the name field, and Ctrl+A then selects what it holds,
    // so the typed path replaces it.
    ASSERT_TRUE(clickXPointer(name.center().x(), name.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(playInWindow("Import 3D Object",
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    std::vector<std::string> keys;
    // Keys go by their X names: "/tmp" becomes slash, t, m, p. Slash and period are the only signs
    // translated; a temporary path with another one, such as a hyphen, would need its name added
    // here.
    for (const char c : (s.models / "chair.mesh.xml").string())
        keys.push_back(c == '/' ? "slash" : c == '.' ? "period" : std::string(1, c));
    keys.push_back("Return");
    // Marked before typing, because the closing Return may already bring up the type dialog, whose
    // frames acceptTypeDialog() looks up.
    printed.mark();
    ASSERT_NO_FATAL_FAILURE(typeKeys(keys, "Import 3D Object"));
}

// The type dialog shows the chair textured; OK inserts it.
void acceptTypeDialog(Printed& printed) {
    const QRect preview = printed.rect("TypeAndRepresentation/TnRModelView", 30000);
    const QRect ok = printed.rect("TypeAndRepresentation/TnROK");
    ASSERT_FALSE(preview.isEmpty() || ok.isEmpty()) << printed.all().toStdString();
    // Polls the screen, since the preview may be drawn some time after the dialog's frames are
    // printed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reddish(screenShot(), preview) > 20; }, 15000))
        << "no textured chair in the type dialog's preview";
    ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
    XWindowFrame dialog;
    // Waits until the dialog is gone, so that the save that follows reaches the document window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findXWindow("Type & Representation", 0, dialog); }, 10000));
}

TEST(QuilloMeshXmlImport, aMeshFileWithItsScriptBecomesOneTexturedFurnitureAndAgainWritesNothingNew) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(start(s));
    writeChair(s.models, true);
    Printed printed(s.process);
    const Saved before = saveAndRead(s.path);
    EXPECT_EQ(before.furniture, 0u);

    ASSERT_NO_FATAL_FAILURE(importChair(s, printed));
    ASSERT_NO_FATAL_FAILURE(acceptTypeDialog(printed));
    const Saved first = saveAndRead(s.path);
    ASSERT_EQ(first.furniture, 1u);
    ASSERT_EQ(first.meshes.size(), 1u);
    // The stored name is the file's name without ".xml", then a 36-character identifier in braces,
    // then ".mesh".
    EXPECT_TRUE(std::regex_match(first.meshes[0], std::regex(R"(chair\.mesh_\{[0-9a-f-]{36}\}\.mesh)")))
        << first.meshes[0];
    // At the plan's centre, standing on the floor.
    EXPECT_NEAR(first.locations[0].x, float(first.planCentre.x), 1e-4f);
    EXPECT_NEAR(first.locations[0].y, float(first.planCentre.y), 1e-4f);
    EXPECT_NEAR(first.locations[0].z, 0.0f, 1e-4f);
    const auto scripts = filesBelow(s.home.path(), std::regex(R"(Imported\.zelk_material)"));
    ASSERT_EQ(scripts.size(), 1u);
    // In this regex dialect [^]* also runs across line ends, where a dot would stop, so the
    // texture line may stand well below the material line.
    EXPECT_TRUE(std::regex_search(scripts.begin()->second, std::regex(R"(material "?Imported/wood"?\n[^]*texture "?Imported/wood_[0-9A-Za-z_$]{22}\.jpg)")))
        << scripts.begin()->second;
    const auto textures = filesBelow(s.home.path(), std::regex(R"(wood_[0-9A-Za-z_$]{22}\.jpg)"));
    EXPECT_EQ(textures.size(), 1u);
    const auto meshes = filesBelow(s.home.path(), std::regex(R"(chair\.mesh_.*\.mesh)"));

    // The same file again: a second furniture of the same mesh, material and texture.
    ASSERT_NO_FATAL_FAILURE(importChair(s, printed));
    ASSERT_NO_FATAL_FAILURE(acceptTypeDialog(printed));
    const Saved second = saveAndRead(s.path);
    ASSERT_EQ(second.furniture, 2u);
    // Equal names mean that the second furniture refers to the mesh already stored, not to a copy
    // under a new identifier.
    EXPECT_EQ(second.meshes[0], second.meshes[1]);
    EXPECT_EQ(filesBelow(s.home.path(), std::regex(R"(Imported\.zelk_material)")), scripts) << "a script was written";
    // The pattern is wider than the one for the first import, so a copy named in another way would
    // show as well.
    EXPECT_EQ(filesBelow(s.home.path(), std::regex(R"(wood_.*\.jpg)")), textures) << "the texture was copied again";
    EXPECT_EQ(filesBelow(s.home.path(), std::regex(R"(chair\.mesh_.*\.mesh)")).size(), meshes.size());

    // Each import was one step.
    pressShortcutInWindow(kTitle, "z", false);
    // One undo must take back the whole second import: the count drops from 2 to 1 and the
    // document equals the one saved after the first.
    const Saved undone = saveAndRead(s.path);
    EXPECT_EQ(undone.furniture, 1u);
    EXPECT_EQ(firstDifference(undone.project, first.project), "") << "undone";
    pressShortcutInWindow(kTitle, "z", true);
    const Saved redone = saveAndRead(s.path);
    EXPECT_EQ(firstDifference(redone.project, second.project), "") << "redone";
    ASSERT_NO_FATAL_FAILURE(quitProgram(s.process, kTitle));
    fs::remove_all(s.models);
}

TEST(QuilloMeshXmlImport, withoutItsScriptTheProgramAsksAndCancelTellsTheFileCouldNotBeLoaded) {
    Session s;
    ASSERT_NO_FATAL_FAILURE(start(s));
    writeChair(s.models, false);
    Printed printed(s.process);
    // Saved by the program itself before the import, so the later comparison is between two saves
    // of the same program and not with the file the test wrote.
    const Saved before = saveAndRead(s.path);

    ASSERT_NO_FATAL_FAILURE(importChair(s, printed));
    XWindowFrame question;
    ASSERT_TRUE(findXWindow("Import materials script file", 20000, question)) << printed.all().toStdString();
    ASSERT_TRUE(playInWindow("Import materials script file", {{"Escape", true, 30}, {"Escape", false, 300}}, 10000));
    XWindowFrame alert;
    ASSERT_TRUE(findXWindow("Ogre XML file could not be loaded", 20000, alert)) << printed.all().toStdString();
    ASSERT_TRUE(playInWindow("Ogre XML file could not be loaded", {{"Return", true, 30}, {"Return", false, 300}}, 10000));
    // The alert must be gone before the document is saved through its window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findXWindow("Ogre XML file could not be loaded", 0, alert); }, 10000));
    const Saved after = saveAndRead(s.path);
    EXPECT_EQ(after.furniture, 0u);
    EXPECT_EQ(firstDifference(after.project, before.project), "");
    // The import stopped before anything was stored: no mesh file lies below the home, just as no
    // furniture is in the document.
    EXPECT_TRUE(filesBelow(s.home.path(), std::regex(R"(chair\.mesh_.*\.mesh)")).empty());
    ASSERT_NO_FATAL_FAILURE(quitProgram(s.process, kTitle));
    fs::remove_all(s.models);
}

} // namespace
} // namespace quillotest
