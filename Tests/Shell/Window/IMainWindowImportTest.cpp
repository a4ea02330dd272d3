/*
 * Drives the main window's import of models through its three ways in: a direct call with a path,
 * a drop on the plan, and the import panel, where a chooser callback plays the user's part and
 * returns the chosen path. Outcomes are read from the products in the spatial structure, the undo
 * stack, saved documents and the alerts collected in m_asked. One furniture coming through the
 * panel waits in the type dialog until ok() is called, while drops, direct calls and groups are
 * inserted at once. CSettings is a single object shared by the tests, so a stored option left
 * changed would reach the tests that follow.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Import/OgreXMLWriter.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Platform/FbxSdk/FbxSdk.h"
#include "Plugins/ImportPlugins.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/PngClaiming.h"
#include "UI/Qt/App/IImport3DObjectAccessoryController.h"
#include "UI/Qt/Inspector/ITypeAndRepresentationController.h"
#include "UI/Qt/Views/I2DView.h"

#include <OgreCamera.h>
#include <OgreImage.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace quillotest {
namespace {

using quillo::IMainWindow;
using zelkcore::CBaseImporter;
using zelkcore::CSettings;
using zelkcore::CXPoint;

// Adds two helpers to the shell fixture, whose m_asked, m_delegate, m_folder, file() and
// saveAndWait() the tests use throughout.
class WindowImport : public ShellTest {
protected:
    // The window is given a fixed size and awaited until it is exposed, then pending events are
    // run, so that a test starts with a window already laid out. Each call makes a new document,
    // hence an empty plan.
    IMainWindow* openWindow() {
        IMainWindow* window = m_delegate.newDocument()->getMainWindowController();
        window->resize(1000, 700);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        return window;
    }
    // The content is one vertex and no face, whatever the name says. An import of it reaches the
    // reader and is refused with one alert, which lets a test see that the import ran without
    // anything being placed. The stream is a temporary, so the file is closed before the path is
    // returned.
    std::string makeFile(const std::string& name) {
        std::ofstream(file(name)) << "v 0 0 0\n";
        return file(name);
    }
};

// Every refusal names its reason above the general advice, whichever reader refused: what the
// bytes show (an empty file, UTF-16 text) before what the reader found.
TEST_F(WindowImport, aRefusedFileIsToldInACriticalAlertWithItsReason) {
    quillo::registerImportPlugins();
    IMainWindow* window = openWindow();
    const std::string utf8Box = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // These two bytes are the byte order mark of big-endian UTF-16. The loop then puts a zero byte
    // before each ASCII character, so 'v' (0x76) becomes 00 76. The zero is built with a count
    // because a "\0" literal would append nothing.
    std::string utf16Box = "\xfe\xff";
    for (const char c : utf8Box)
        utf16Box += std::string(1, '\0') + c;
    // Each row pairs a file with the message and the reason expected for it. The cut zip header is
    // built with an explicit length of 8: from a plain literal the string would end at the first
    // zero byte, after 5 bytes. The upper-case ending in chair.OBJ checks that the case of an
    // ending does not matter.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
        const char* reason;
    } cases[] = {
        {"chair.OBJ", "v 0 0 0\n", "Wavefront OBJ object could not be loaded",
         "The file holds no faces: points and lines alone make no model."},
        {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\np 1 2 3\n", "Wavefront OBJ object could not be loaded",
         "The file holds no faces: points and lines alone make no model."},
        {"empty.obj", "", "Wavefront OBJ object could not be loaded", "The file is empty."},
        {"box.obj", utf16Box, "Wavefront OBJ object could not be loaded",
         "The file's text is in UTF-16, an encoding the program cannot read: save it as UTF-8 text."},
        {"empty.3ds", "", "3D Studio object could not be loaded", "The file is empty."},
        {"empty.dae", "", "Collada\u2122 object could not be loaded", "The file is empty."},
        {"house.sh3d", "v 0 0 0\n", "Sweet Home 3D SH3D object could not be loaded",
         "The file is a damaged zip archive."},
        {"cut.sh3d", std::string("PK\x03\x04\x14\0\0\0", 8), "Sweet Home 3D SH3D object could not be loaded",
         "The file is a damaged zip archive."},
        {"empty.sh3d", "", "Sweet Home 3D SH3D object could not be loaded", "The file is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts pile up in m_asked, so without this the count of one expected below would fail
        // from the second case on.
        m_asked.clear();
        // Binary mode keeps the bytes exactly as listed, which matters for the UTF-16 and zip
        // rows. The temporary stream closes the file at the end of the statement, before the
        // import opens it.
        std::ofstream(file(c.name), std::ios::binary) << c.bytes;
        EXPECT_FALSE(window->importObjectFromFile(file(c.name), CXPoint(1, 2),
                                                  CBaseImporter::ImportSettings(*CSettings::getSingleton()), false));
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_EQ(m_asked[0].message, c.message);
        // The whole text is compared, not a part of it, so a second reason or a missing blank line
        // fails as well.
        EXPECT_EQ(m_asked[0].informative,
                  std::string(c.reason) + "\n\nPlease ensure it has proper format and is not broken");
        EXPECT_TRUE(m_asked[0].critical);
    }
}

// Two kinds of options go through the same import: one built from the stored settings, which must
// not be written back, and one made by default, as a dialog makes it, which must be. Both imports
// use a file without faces, so only the settings change and nothing is placed.
TEST_F(WindowImport, optionsFromTheDialogBecomeTheDefaultsAndStoredOnesAreNotWrittenBack) {
    IMainWindow* window = openWindow();
    CSettings& settings = *CSettings::getSingleton();
    const CBaseImporter::ImportSettings before(settings);

    CBaseImporter::ImportSettings stored(settings);
    // The up axis is moved off the stored value on purpose. Were these options written back, the
    // setting would read one higher than before and the check below would fail.
    stored.upAxis = before.upAxis + 1;
    window->doImportFromFile(makeFile("chair.obj"), CXPoint(), stored, true);
    EXPECT_EQ(settings.APGetImportUpAxis(), before.upAxis) << "read from the settings: not stored again";

    CBaseImporter::ImportSettings chosen;
    // Picks a value that differs from the stored one, so that the check cannot pass on an
    // unchanged setting: a stored 1 gives 2, and a stored 0 or 2 gives 1. The next two fields are
    // changed relative to the old values for the same reason.
    chosen.splitToInstances = before.splitToInstances == 1 ? 2 : 1;
    chosen.importBackFaces = !before.importBackFaces;
    chosen.upAxis = before.upAxis + 1;
    chosen.modelUnits = "mm";
    // The import fails for lack of faces, yet the options are expected in the settings afterwards:
    // keeping them does not depend on the import's success.
    EXPECT_FALSE(window->doImportFromFile(makeFile("chair.obj"), CXPoint(), chosen, true));
    EXPECT_EQ(settings.APGetSplitToInstances(), chosen.splitToInstances);
    EXPECT_EQ(settings.APGetGoogleImportBackFaces(), chosen.importBackFaces);
    EXPECT_EQ(settings.APGetImportUpAxis(), chosen.upAxis);
    EXPECT_EQ(settings.APGetImportModelUnitsStr(), "mm");

    // Six options are put back though only four were chosen here, because the default values of
    // the other two (merging submeshes, importing lines) travelled in the same options.
    settings.APSetSplitToInstances(int(before.splitToInstances));
    settings.APSetGoogleImportBackFaces(before.importBackFaces);
    settings.APSetMergeSubmeshesWithSameMaterials(before.mergeSubmeshesWithSameMaterials);
    settings.APSetImportLines(before.importLines);
    settings.APSetImportUpAxis(before.upAxis);
    settings.APSetImportModelUnits(before.modelUnits);
}

TEST_F(WindowImport, aModelDroppedOnThePlanReachesTheWindowsImport) {
    IMainWindow* window = openWindow();
    QMimeData data;
    // Two files are dropped together, and both hold the same vertex line. Only the ending differs,
    // so a single alert below shows that the .txt file was passed over and not handed to a reader.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(makeFile("chair.obj"))),
                  QUrl::fromLocalFile(QString::fromStdString(makeFile("notes.txt")))});
    // The event keeps only a pointer to the mime data, so data has to outlive the delivery.
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivered directly: the application gives drops only to the target of a real drag.
    static_cast<QObject*>(window->get2DView())->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(m_asked.size(), 1u) << "one model, which holds no face";
    EXPECT_EQ(m_asked[0].message, "Wavefront OBJ object could not be loaded");
}

// Reads a whole file in binary, so that two saved documents can be compared byte by byte. A file
// that cannot be opened gives an empty string, and two such files would compare equal; that is why
// the callers assert that each save succeeded first.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A chair of one object with a textured material, as a modeller writes it: OBJ, MTL and PNG.
std::string writeChair(const std::string& folder) {
    // An 8 by 8 picture of four bytes a pixel, 256 bytes in all. The loop steps from pixel to
    // pixel and sets only red (220) and alpha (255), so the wood is an opaque plain red; without
    // the alpha byte the texture would be fully transparent.
    std::vector<uint8_t> pixels(8 * 8 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = 220, pixels[i + 3] = 255;
    // The last argument tells the image not to free the buffer, which still belongs to the vector.
    Ogre::Image(Ogre::PF_BYTE_RGBA, 8, 8, 1, pixels.data(), false).save(folder + "/chair_wood.png");
    // The files refer to each other by bare name, the OBJ to the MTL and the MTL to the PNG, so
    // all three must lie in the same folder for the texture to be found.
    std::ofstream(folder + "/chair.mtl") << "newmtl wood\nKd 1 1 1\nmap_Kd chair_wood.png\n";
    // 400 x 400 x 800 millimetres, y up.
    std::ofstream(folder + "/chair.obj") << "mtllib chair.mtl\no chair\n"
                                            "v 0 0 0\nv 400 0 0\nv 400 0 400\nv 0 0 400\nv 0 800 0\nv 400 800 0\n"
                                            "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                            "usemtl wood\nf 1/1 2/2 3/3 4/4\nf 1/1 2/2 6/3 5/4\n";
    // Only the OBJ's path goes back to the caller; the material and the picture are reached
    // through it.
    return folder + "/chair.obj";
}

// Looks at the structure's direct products only: furniture inside a group is not returned. The
// pointers are borrowed from the structure, so tests call this again after an undo or redo and do
// not reuse an earlier result.
std::vector<zelkcore::CFurniture*> furnitureIn(zelkcore::CSpatialStructure& structure) {
    std::vector<zelkcore::CFurniture*> found;
    for (const auto& product : structure.getProducts())
        if (product && product->isKindOf(zelkcore::ECI_Furniture))
            found.push_back(static_cast<zelkcore::CFurniture*>(product.get()));
    return found;
}

// Follows one import through the panel: choose, confirm the type dialog, check the size, then undo
// and redo with a save of the document at each stage.
TEST_F(WindowImport, importFromFileGivesOneFurnitureThroughTheTypeDialogAndOneUndoStep) {
    quillo::registerImportPlugins();
    IMainWindow* window = openWindow();
    quillo::MyDocument* document = window->getDocument();
    zelkcore::CProject* project = window->getProject();
    zelkcore::CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    CSettings& settings = *CSettings::getSingleton();
    const CBaseImporter::ImportSettings before(settings);
    zelkcore::CUndoStack* stack = document->undoStack();
    // Any open implicit group is closed before the stack is emptied. From here on the import is
    // the only thing that can be undone, which gives the "one step" check further down its
    // meaning.
    stack->closeImplicitGroup();
    stack->removeAllActions();
    const std::string chair = writeChair(m_folder.path().string());
    const std::string empty = file("empty.qlzd");
    ASSERT_TRUE(saveAndWait(*document, empty));

    // The callback runs in place of the user's work in the panel: it sets the options on the
    // controller and returns the path to import. It captures by reference, so chair and the
    // fixture have to be alive when import3DObject() is called.
    window->setImportFileChooser([&](QFileDialog& panel, quillo::IImport3DObjectAccessoryController& options) {
        EXPECT_EQ(panel.windowTitle().toStdString(), "Import 3D Object");
        EXPECT_TRUE(panel.testOption(QFileDialog::DontUseNativeDialog));
        options.setModelUnitsTag(zelkcore::MILLIMETERS);
        // The entry is looked up by its data, not by its position, so the order of entries in the
        // popup may change. The value 1 stands for y up, the way the chair was written.
        options.upAxisPopup()->setCurrentIndex(options.upAxisPopup()->findData(1));
        return chair;
    });
    // True means here that the file was read, not that anything was placed: the furniture is held
    // back until the type dialog is accepted.
    ASSERT_TRUE(window->import3DObject());
    auto* dialog = window->typeAndRepresentationDialog();
    ASSERT_TRUE(dialog) << "the type dialog follows the import of one furniture";
    EXPECT_TRUE(furnitureIn(*structure).empty()) << "nothing is inserted before the dialog's OK";
    // The unit and the folder are already stored while the dialog is still open, so they are kept
    // at the import itself and do not wait for its OK.
    EXPECT_EQ(settings.APGetImportModelUnitsStr(), "1 mm");
    EXPECT_EQ(settings.APGetLastImportDir(), m_folder.path().string());
    dialog->ok();
    // Lets anything queued by the dialog's OK finish before the structure is examined.
    QApplication::processEvents();

    const std::vector<zelkcore::CFurniture*> placed = furnitureIn(*structure);
    ASSERT_EQ(placed.size(), 1u);
    // Millimetres with y up: 0.8 m high.
    EXPECT_NEAR(placed[0]->getHeight(), 0.8f, 1e-3f);
    // The chair is 400 units wide, and in millimetres 400 x 0.001 gives 0.4 m. Had the axes been
    // mixed up, 0.8 would show up here in place of the height.
    EXPECT_NEAR(placed[0]->getWidth(), 0.4f, 1e-3f);

    const std::string imported = file("imported.qlzd"), undone = file("undone.qlzd"), redone = file("redone.qlzd");
    // Saving after the import, after the undo and after the redo turns each state into bytes. The
    // comparison below holds only if a redo brings back everything the import wrote and if saving
    // the same state twice gives the same file.
    ASSERT_TRUE(saveAndWait(*document, imported));
    ASSERT_TRUE(stack->canUndo());
    stack->undo();
    EXPECT_TRUE(furnitureIn(*structure).empty());
    // One undo took the furniture away, and nothing else may be left: a second entry would mean
    // that the user had to undo the same import twice.
    EXPECT_FALSE(stack->canUndo()) << "the import is one step";
    ASSERT_TRUE(saveAndWait(*document, undone));
    stack->redo();
    ASSERT_TRUE(saveAndWait(*document, redone));
    EXPECT_EQ(bytesOf(redone), bytesOf(imported));
    EXPECT_EQ(furnitureIn(*structure).size(), 1u);

    // The next panel starts from the options used.
    window->setImportFileChooser([&](QFileDialog&, quillo::IImport3DObjectAccessoryController& options) {
        EXPECT_EQ(options.modelUnitsTag(), int(zelkcore::MILLIMETERS));
        EXPECT_EQ(options.modelUnitsField()->text().toStdString(), "1 mm");
        EXPECT_EQ(options.upAxisPopup()->currentData().toInt(), 1);
        // An empty path is how the callback says that the panel was cancelled, and
        // import3DObject() then returns false.
        return std::string();
    });
    EXPECT_FALSE(window->import3DObject());

    settings.APSetImportModelUnits(before.modelUnits);
    settings.APSetImportUpAxis(before.upAxis);
}

// The library meshes of a furniture's model.
std::vector<std::string> meshNamesOf(zelkcore::CFurniture& furniture) {
    // Walks only the first representation for the model view and keeps its 3D mesh items. A
    // furniture without such a representation gives an empty list.
    std::vector<std::string> names;
    if (zelkcore::CRepresentation* model = furniture.getRepresentations().getFirstRepresentation(zelkcore::MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == zelkcore::ERIT_Mesh3D)
                names.push_back(item->getName());
    return names;
}

// The file holds two meshes, and with splitting turned off they must arrive as one furniture with
// one merged mesh. The document's bytes are compared after undo as well as after redo.
TEST_F(WindowImport, anFbxOfTwoMeshesDroppedOnThePlanBecomesOneMergedFurnitureInOneStep) {
    quillo::registerImportPlugins();
    IMainWindow* window = openWindow();
    quillo::MyDocument* document = window->getDocument();
    zelkcore::CSpatialStructure* structure = window->getProject()->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    zelkcore::CUndoStack* stack = document->undoStack();
    stack->closeImplicitGroup();
    stack->removeAllActions();
    // Saved ahead of the drop, this is the state which the undo must restore byte for byte.
    const std::string before = file("before.qlzd");
    ASSERT_TRUE(saveAndWait(*document, before));

    // A drop imports with the stored options; these keep a model as one object (the stored
    // default separates its objects into a group).
    CSettings& settings = *CSettings::getSingleton();
    const int64_t split = settings.APGetSplitToInstances();
    settings.APSetSplitToInstances(0);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(std::string(QUILLO_TEST_MODELS_DIR) + "/two_meshes.fbx"))});
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // QWidget declares event() as protected while QObject has it public, so the cast is what
    // allows the direct call. The function is virtual, so the view's own handling still runs.
    static_cast<QObject*>(window->get2DView())->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    QApplication::processEvents();
    // The stored option is put back straight after the drop, ahead of the ASSERT lines, since a
    // failing ASSERT leaves the test at once and would carry the 0 into later tests.
    settings.APSetSplitToInstances(split);
    EXPECT_TRUE(m_asked.empty());
    EXPECT_FALSE(window->typeAndRepresentationDialog()) << "a drop inserts at once";
    const std::vector<zelkcore::CFurniture*> placed = furnitureIn(*structure);
    ASSERT_EQ(placed.size(), 1u) << "both meshes in one furniture";
    const std::vector<std::string> meshes = meshNamesOf(*placed[0]);
    ASSERT_EQ(meshes.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix. What follows "merged_" in the name is left open.
    EXPECT_EQ(meshes[0].rfind("merged_", 0), 0u) << meshes[0];

    const std::string dropped = file("dropped.qlzd"), undone = file("undone.qlzd"), redone = file("redone.qlzd");
    ASSERT_TRUE(saveAndWait(*document, dropped));
    ASSERT_TRUE(stack->canUndo());
    stack->undo();
    EXPECT_TRUE(furnitureIn(*structure).empty());
    EXPECT_FALSE(stack->canUndo()) << "the drop is one step";
    ASSERT_TRUE(saveAndWait(*document, undone));
    EXPECT_EQ(bytesOf(undone), bytesOf(before));
    stack->redo();
    ASSERT_TRUE(saveAndWait(*document, redone));
    EXPECT_EQ(bytesOf(redone), bytesOf(dropped));
}

// Lists the names of the mesh files in the user's temporary folder. The resource locator builds
// paths for files, so it is asked for a made-up name "x" and the parent of the result is taken.
std::set<std::string> temporaryMeshes() {
    std::set<std::string> names;
    const std::filesystem::path folder =
        std::filesystem::path(zelkcore::CResourceLocator::constructTempUserPath(zelkcore::CResourceLocator::Meshes, "x"))
            .parent_path();
    // With an error code the iterator does not throw on a folder that does not exist but starts at
    // its end, so a folder not made yet counts as an empty set.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        names.insert(entry.path().filename().string());
    return names;
}

// Takes the set of temporary meshes before the import, while the dialog is open and after the
// close. Comparing with the earlier set, and not with an empty one, allows for files that other
// tests or runs have left there.
TEST_F(WindowImport, aWindowClosedUnderTheTypeDialogTakesTheImportAway) {
    quillo::registerImportPlugins();
    IMainWindow* window = openWindow();
    const std::string chair = writeChair(m_folder.path().string());
    const std::set<std::string> before = temporaryMeshes();
    window->setImportFileChooser([&](QFileDialog&, quillo::IImport3DObjectAccessoryController&) { return chair; });
    ASSERT_TRUE(window->import3DObject());
    ASSERT_TRUE(window->typeAndRepresentationDialog());
    // Proves that the import did write a mesh, without which the equality after the close would
    // say nothing.
    EXPECT_NE(temporaryMeshes(), before);
    // The dialog is neither accepted nor cancelled by the test. Closing the window has to end it
    // and to remove the files of the pending import.
    window->windowWillClose();
    EXPECT_FALSE(window->typeAndRepresentationDialog());
    EXPECT_EQ(temporaryMeshes(), before);
}

// A refusal tells the reader's own reason above the general advice: a damaged FBX file, a COLLADA
// document whose node instances a geometry it does not hold.
TEST_F(WindowImport, aRefusedImportShowsTheReadersReasonInTheAlert) {
    quillo::registerImportPlugins();
    IMainWindow* window = openWindow();
    // A binary file of version 7400 whose first record claims to end far beyond the file.
    std::string fbx = std::string("Kaydara FBX Binary  ") + '\0' + '\x1a' + '\0';
    // Each word is written lowest byte first, as binary FBX requires: 7400 is 0x1CE8 and becomes
    // E8 1C 00 00. After the version come the first record's end offset, its number of properties
    // and the length of their list. The finished file is 41 bytes long, so an end at 1000000 lies
    // far outside it.
    for (const uint32_t word : {7400u, 1000000u, 0u, 0u})
        for (int i = 0; i < 4; ++i)
            fbx += char((word >> (8 * i)) & 0xff);
    // The length of the record's name, one character, followed by the name itself.
    fbx += '\x01';
    fbx += 'A';
    std::ofstream(file("damaged.fbx"), std::ios::binary) << fbx;
    EXPECT_FALSE(window->importObjectFromFile(file("damaged.fbx"), CXPoint(),
                                              CBaseImporter::ImportSettings(*CSettings::getSingleton()), false));
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_TRUE(m_asked[0].critical);
    // Only the beginning is compared, because the reader may add details after its first sentence.
    // The failing text is printed to show what came instead.
    EXPECT_EQ(m_asked[0].informative.rfind("The FBX file is damaged.", 0), 0u) << m_asked[0].informative;
    EXPECT_NE(m_asked[0].informative.find("Please ensure it has proper format and is not broken"), std::string::npos);

    m_asked.clear();
    std::ofstream(file("unresolved.dae"))
        << "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
           "<asset><unit meter=\"1\"/><up_axis>Z_UP</up_axis></asset>"
           "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\"><instance_geometry url=\"#missing\"/>"
           "</node></visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>";
    EXPECT_FALSE(window->importObjectFromFile(file("unresolved.dae"), CXPoint(),
                                              CBaseImporter::ImportSettings(*CSettings::getSingleton()), false));
    ASSERT_EQ(m_asked.size(), 1u);
    // The reason has to carry the very reference that could not be resolved, "#missing" from the
    // node's instance_geometry, so that the user can find it in the file.
    EXPECT_EQ(m_asked[0].informative.rfind("The COLLADA document refers to \u201C#missing\u201D, which it does not hold.", 0),
              0u)
        << m_asked[0].informative;
}

TEST_F(WindowImport, aDamagedObjIsToldAndLeavesNoStep) {
    quillo::registerImportPlugins();
    IMainWindow* window = openWindow();
    zelkcore::CUndoStack* stack = window->getDocument()->undoStack();
    stack->closeImplicitGroup();
    stack->removeAllActions();
    // Two vertices are declared. The first face asks for a ninth, and the second uses index 0,
    // which OBJ does not have because its indices start at 1.
    std::ofstream(file("broken.obj")) << "v 0 0 0\nv 1 0 0\nf 1 2 9\nf 0 0 0\n";
    // The attempt is counted by the usage statistics, failed or not, once the user allowed them.
    zelkcore::CGlobals* globals = zelkcore::CGlobals::getSingleton();
    ASSERT_TRUE(globals);
    // The ownership moves to the globals a few lines below, while the raw pointer taken first is
    // kept to read the count. That pointer is good only until the collector is replaced at the end
    // of the test, so the count is read before that.
    auto owned = std::make_unique<zelkcore::CLocalStatisticsCollector>();
    zelkcore::CLocalStatisticsCollector* collector = owned.get();
    globals->setStatisticsCollector(std::move(owned));
    // The consent is set before the collector is initialised, since initialising depends on
    // whether statistics may be collected.
    CSettings::getSingleton()->APSetSendUsageStatistics(true);
    zelkcore::CStatisticsCollector::initStatisticsCollectorIfCan(zelkcore::ESCM_All);
    const std::string folderBefore = CSettings::getSingleton()->APGetLastImportDir();
    // The first run gives an empty path, as a cancelled panel does. It must leave the last folder
    // alone and must not add to the count, so that the count of 1 at the end belongs to the broken
    // file alone.
    window->setImportFileChooser([&](QFileDialog&, quillo::IImport3DObjectAccessoryController&) { return std::string(); });
    EXPECT_FALSE(window->import3DObject());
    EXPECT_EQ(CSettings::getSingleton()->APGetLastImportDir(), folderBefore) << "a cancelled panel moves nothing";
    window->setImportFileChooser(
        [&](QFileDialog&, quillo::IImport3DObjectAccessoryController&) { return file("broken.obj"); });
    EXPECT_FALSE(window->import3DObject());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "Wavefront OBJ object could not be loaded");
    // The stack was emptied at the start, so anything that can be undone now would be a step left
    // behind by the failed import.
    EXPECT_FALSE(stack->canUndo());
    EXPECT_FALSE(window->typeAndRepresentationDialog());
    EXPECT_EQ(collector->getCount("Import From File"), 1) << "the cancelled panel imports nothing and is not counted";
    // Consent and collector are both taken back, so later tests are not counted. Setting a null
    // collector also ends the life of the object that the raw pointer refers to.
    CSettings::getSingleton()->APSetSendUsageStatistics(false);
    globals->setStatisticsCollector(nullptr);
}

// The panel is gone once its dialog has closed: the import and its alert run without a panel that
// would keep listing and typing the files of its folder behind them.
TEST_F(WindowImport, thePanelIsGoneBeforeARefusedImportIsTold) {
    quillo::registerImportPlugins();
    IMainWindow* window = openWindow();
    std::ofstream(file("broken.obj")) << "v 0 0 0\nf 1 2 9\n";
    // A QPointer turns null by itself when its object is destroyed. This lets the answerer ask
    // later whether the panel still exists without touching a deleted object.
    QPointer<QFileDialog> panel;
    window->setImportFileChooser([&](QFileDialog& shown, quillo::IImport3DObjectAccessoryController&) {
        panel = &shown;
        return file("broken.obj");
    });
    std::vector<bool> panelAtAlert;
    // This answerer takes over from the one that fills m_asked, so it has to store the question
    // itself for the checks below. It runs while the alert is being shown, the moment at which the
    // panel must already be gone.
    quillo::IAlert::setAnswerer([&](const quillo::IAlertQuestion& question) {
        m_asked.push_back(question);
        panelAtAlert.push_back(!panel.isNull());
        return 0;
    });
    EXPECT_FALSE(window->import3DObject());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "Wavefront OBJ object could not be loaded");
    // Comparing the whole list checks two things at once: exactly one alert was shown, and no
    // panel existed at that time.
    EXPECT_EQ(panelAtAlert, std::vector<bool>{false});
}

// A picture beyond the limits chosen in the import panel is named in an alert that says why.
TEST_F(WindowImport, aPictureBeyondTheLimitsIsToldByName) {
    IMainWindow* window = openWindow();
    // The picture claims 60000 pixels a side, well over the 16384 which the alert is expected to
    // quote.
    std::ofstream(file("huge.png"), std::ios::binary) << pngClaiming(60000, 60000);
    window->setImportFileChooser(
        [&](QFileDialog&, quillo::IImport3DObjectAccessoryController&) { return file("huge.png"); });
    EXPECT_FALSE(window->import3DObject());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("huge.png"), std::string::npos) << m_asked[0].message;
    EXPECT_NE(m_asked[0].informative.find("16384"), std::string::npos) << m_asked[0].informative;
}

// Works on the controller alone, with no window and no import. The panel is declared first, so it
// is destroyed last and outlives the controller that was given its address.
TEST_F(WindowImport, theImportOptionsBecomeTheImportersSettings) {
    QFileDialog panel;
    panel.setOption(QFileDialog::DontUseNativeDialog, true);
    quillo::IImport3DObjectAccessoryController options(&panel);

    struct Split {
        bool separate;
        int mode;
        int64_t expected;
    };
    // The tick box decides first: unticked gives 0, even with mode 1 selected. Ticked, mode 1
    // gives 1 and mode 0 gives 2.
    for (const Split& c : {Split{false, 1, 0}, Split{true, 1, 1}, Split{true, 0, 2}}) {
        options.separateBox()->setChecked(c.separate);
        options.separateModePopup()->setCurrentIndex(options.separateModePopup()->findData(c.mode));
        const CBaseImporter::ImportSettings settings = options.importSettings();
        EXPECT_EQ(settings.splitToInstances, c.expected) << c.separate << " " << c.mode;
        // Options taken from the panel are marked as not read from the settings, which separates a
        // user's choice from the stored defaults.
        EXPECT_FALSE(settings.fromSettings);
    }

    // A custom unit takes a length; anything else is refused and the stored text is used.
    CSettings::getSingleton()->APSetImportModelUnits("1 cm");
    options.setModelUnitsTag(quillo::IImport3DObjectAccessoryController::kCustomUnitTag);
    EXPECT_FALSE(options.modelUnitsField()->isReadOnly());
    EXPECT_TRUE(options.setUnitEditBoxStr("2.54 cm"));
    EXPECT_EQ(options.unitEditBoxStr(), "2.54 cm");
    // A refused text leaves the last accepted one in place, so the field still reads 2.54 cm
    // afterwards.
    EXPECT_FALSE(options.setUnitEditBoxStr("abc"));
    EXPECT_EQ(options.unitEditBoxStr(), "2.54 cm");
    // Writing straight into the field goes round the check made by setUnitEditBoxStr(). The
    // nonsense is therefore caught only when the settings are built, which then carry the stored
    // "1 cm".
    options.modelUnitsField()->setText("abc");
    EXPECT_EQ(options.importSettings().modelUnits, "1 cm");
    options.modelUnitsField()->setText("2.54 cm");
    EXPECT_EQ(options.importSettings().modelUnits, "2.54 cm");
    // A unit text known to the popup selects its entry. One it does not know, such as "1 furlong",
    // falls to the custom entry and does not fail.
    EXPECT_EQ(options.findModelUnitsPopupItemForUnitStr("1 in"), int(zelkcore::INCHES_DECIMAL));
    EXPECT_EQ(options.findModelUnitsPopupItemForUnitStr("1 furlong"),
              quillo::IImport3DObjectAccessoryController::kCustomUnitTag);
    CSettings::getSingleton()->APSetImportModelUnits("");

    // With every readable document offered, the selected file picks the format and its options.
    options.setImportFileTypeTagForPopup(0);
    struct Format {
        const char* file;
        int tag;
        bool objShown, commonShown;
    };
    // One file for each arrangement of the two option groups: OBJ options only, neither group,
    // common options only. house.SH3D has an upper-case ending, so the match must ignore case.
    for (const Format& c : {Format{"chair.obj", 6, true, false}, Format{"house.SH3D", 7, false, false},
                            Format{"scene.fbx", 3, false, true}}) {
        options.panelSelectionDidChange(c.file);
        EXPECT_EQ(options.importFileTypeTag(), c.tag) << c.file;
        EXPECT_EQ(!options.isObjSubviewHidden(), c.objShown) << c.file;
        EXPECT_EQ(!options.is3DFormatsSubviewHidden(), c.commonShown) << c.file;
    }
    // SketchUp files cannot be read here: they are not offered at all.
    options.panelSelectionDidChange("model.skp");
    // The tag is still 3 from scene.fbx, the last file of the loop: selecting an ending that is
    // not offered changes nothing.
    EXPECT_EQ(options.importFileTypeTag(), 3);
    const auto all = quillo::IImport3DObjectAccessoryController::supportedFileTypesExtentionArray();
    EXPECT_EQ(std::count(all.begin(), all.end(), "SKP"), 0);
    // The list is checked for exactly one OBJ, so an entry offered twice would fail too.
    EXPECT_EQ(std::count(all.begin(), all.end(), "OBJ"), 1);
}

// Three mesh XML files of one tree: one group inserted at the point in one undo step.
TEST_F(WindowImport, aTreeOfMeshFilesIsOneGroupInOneUndoStep) {
    IMainWindow* window = openWindow();
    quillo::MyDocument* document = window->getDocument();
    zelkcore::CProject* project = window->getProject();
    zelkcore::CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    zelkcore::CUndoStack* stack = document->undoStack();
    stack->closeImplicitGroup();
    stack->removeAllActions();
    std::ofstream(file("tree.material")) << "material oak\n{\n technique\n {\n  pass\n  {\n   diffuse 0.6 0.4 0.2\n  }\n }\n}\n";
    using Tree = zelkcore::OgreXMLWriter::Tree<zelkcore::OgreXMLWriter::Paths>;
    // Builds one node of the tree, moved by x along the first axis. With a path the leaf carries a
    // mesh file; with an empty path it has no content and serves only as a parent, which is how
    // the root is made.
    const auto leafNode = [](const std::string& path, float x) {
        auto node = std::make_shared<Tree>();
        node->setLeaf(std::make_shared<Tree::Leaf>());
        if (!path.empty()) {
            auto paths = std::make_shared<zelkcore::OgreXMLWriter::Paths>();
            paths->meshPath = path;
            node->leaf->setContent(paths);
        }
        node->transform.makeTrans(x, 0, 0);
        return node;
    };
    auto root = leafNode("", 0);
    // The third vertex has z 0.25, 0.5 and 0.75 in turn, so no two of the files are alike. The
    // nodes sit at x 0, 1 and 2 under the root.
    for (int i = 0; i < 3; ++i) {
        const std::string path = file("part" + std::to_string(i) + ".mesh.xml");
        std::ofstream(path) << "<mesh><sharedgeometry><vertexbuffer positions=\"true\">"
                               "<vertex><position x=\"0\" y=\"0\" z=\"0\"/></vertex>"
                               "<vertex><position x=\"0.5\" y=\"0\" z=\"0\"/></vertex>"
                               "<vertex><position x=\"0\" y=\"0.5\" z=\"" << (i + 1) * 0.25 << "\"/></vertex>"
                               "</vertexbuffer></sharedgeometry><submeshes><submesh material=\"oak\"><faces>"
                               "<face v1=\"0\" v2=\"1\" v3=\"2\"/></faces></submesh></submeshes></mesh>";
        root->leaf->addNode(leafNode(path, float(i)));
    }
    const std::string empty = file("empty.qlzd");
    ASSERT_TRUE(saveAndWait(*document, empty));
    ASSERT_TRUE(window->import3DMeshXMLsFromPathsTree(root, file("tree.material"), true, CXPoint(2, 3)));
    EXPECT_TRUE(m_asked.empty());
    EXPECT_FALSE(window->typeAndRepresentationDialog()) << "a group is inserted without the dialog";
    // One product at the top level, a group, and the three meshes inside it: this rules out three
    // loose pieces of furniture beside each other.
    ASSERT_EQ(structure->getProducts().size(), 1u);
    const zelkcore::CProduct* group = structure->getProducts().front().get();
    ASSERT_TRUE(group->isKindOf(zelkcore::ECI_Group));
    EXPECT_EQ(static_cast<const zelkcore::CGroup*>(group)->getProducts().size(), 3u);
    // The group itself must stand at the point handed in, (2, 3), whatever offsets its parts have
    // inside it.
    EXPECT_NEAR(group->getLocation().x, 2.0f, 1e-4f);
    EXPECT_NEAR(group->getLocation().y, 3.0f, 1e-4f);

    const std::string imported = file("imported.qlzd"), undone = file("undone.qlzd"), redone = file("redone.qlzd");
    ASSERT_TRUE(saveAndWait(*document, imported));
    ASSERT_TRUE(stack->canUndo());
    stack->undo();
    EXPECT_TRUE(structure->getProducts().empty());
    EXPECT_FALSE(stack->canUndo()) << "the tree is one step";
    ASSERT_TRUE(saveAndWait(*document, undone));
    stack->redo();
    ASSERT_TRUE(saveAndWait(*document, redone));
    EXPECT_EQ(bytesOf(redone), bytesOf(imported));

    // An empty tree imports nothing and takes no step.
    stack->removeAllActions();
    // A default node has neither a leaf nor children, so there is no mesh to read and the call
    // returns false.
    EXPECT_FALSE(window->import3DMeshXMLsFromPathsTree(std::make_shared<Tree>(), file("tree.material"), true,
                                                       CXPoint(0, 0)));
    EXPECT_FALSE(stack->canUndo());
}

// A box 2 m long, 1 m deep and 0.5 m high, written in `unit`s, y up: an OBJ of its eight corners,
// or a COLLADA document that declares the unit.
std::string boxObj(const std::string& path, float unit) {
    // Dividing by the unit turns metres into file units: with 0.01 the box measures 200 by 50 by
    // 100. The height goes into y and the depth into z, because the file is y up.
    const float x = 2.0f / unit, y = 0.5f / unit, z = 1.0f / unit;
    std::ofstream out(path);
    out << "v 0 0 0\nv " << x << " 0 0\nv " << x << " 0 " << z << "\nv 0 0 " << z << "\nv 0 " << y << " 0\nv " << x
        << ' ' << y << " 0\nv " << x << ' ' << y << ' ' << z << "\nv 0 " << y << ' ' << z << "\n"
        << "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 4 8 5 1\n";
    return path;
}

// The same box as boxObj() with the unit written into the document, so a reader can work out the
// true size without help from the panel.
std::string boxDae(const std::string& path, float unit) {
    const float x = 2.0f / unit, y = 0.5f / unit, z = 1.0f / unit;
    std::ostringstream points;
    // The bits of the corner number choose the coordinates: bit 0 for x, bit 1 for y, bit 2 for z.
    // Corner 5 is binary 101 and lies at (x, 0, z). The triangle indices further down rely on this
    // numbering.
    for (int corner = 0; corner < 8; ++corner)
        points << (corner & 1 ? x : 0.0f) << ' ' << (corner & 2 ? y : 0.0f) << ' ' << (corner & 4 ? z : 0.0f) << ' ';
    std::ofstream(path)
        << "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">"
           "<asset><unit meter=\""
        << unit
        << "\"/><up_axis>Y_UP</up_axis></asset><library_geometries><geometry id=\"g\"><mesh>"
           "<source id=\"p\"><float_array id=\"pa\" count=\"24\">"
        << points.str()
        << "</float_array><technique_common><accessor source=\"#pa\" count=\"8\" stride=\"3\"><param name=\"X\" "
           "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
           "</technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
           "<triangles count=\"12\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>"
           "0 1 3 0 3 2 4 6 7 4 7 5 0 4 5 0 5 1 2 3 7 2 7 6 0 2 6 0 6 4 1 5 7 1 7 3</p></triangles></mesh></geometry>"
           "</library_geometries><library_visual_scenes><visual_scene id=\"s\"><node id=\"n\"><instance_geometry "
           "url=\"#g\"/></node></visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#s\"/></scene>"
           "</COLLADA>";
    return path;
}

// The box again as an FBX scene, z up, whose unit is `unit` metres (its unit scale factor is the
// unit in centimetres).
std::string boxFbx(const std::string& path, float unit) {
    using namespace fbxsdk;
    // All objects below are created through this manager, and its Destroy() releases them
    // together. Nothing made here may be used after that call.
    FbxManager* manager = FbxManager::Create();
    FbxIOSettings* settings = FbxIOSettings::Create(manager, "IOSRoot");
    FbxScene* scene = FbxScene::Create(manager, "box");
    scene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaZUp);
    FbxSystemUnit fileUnit;
    // For inches, 100 x 0.0254 gives a scale factor of 2.54.
    fileUnit.centimetres = 100.0 * double(unit);
    scene->GetGlobalSettings().SetSystemUnit(fileUnit);
    FbxMesh* mesh = FbxMesh::Create(manager, "box");
    mesh->InitControlPoints(8);
    // Corners are numbered by bits as in boxDae(), but z is up here: bit 1 gives the depth of 1 m
    // along y and bit 2 the height of 0.5 m along z.
    for (int i = 0; i < 8; ++i)
        mesh->GetControlPoints()[i] = FbxVector4(i & 1 ? 2.0 / unit : 0.0, i & 2 ? 1.0 / unit : 0.0, i & 4 ? 0.5 / unit : 0.0);
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& face : faces) {
        // The argument is the index of a material on the node. It refers to the single material
        // that is added to the node further down.
        mesh->BeginPolygon(0);
        for (int k : face)
            mesh->AddPolygon(k);
        mesh->EndPolygon();
    }
    FbxNode* node = FbxNode::Create(manager, "box");
    node->SetNodeAttribute(mesh);
    node->AddMaterial(FbxSurfacePhong::Create(manager, "white"));
    scene->GetRootNode()->AddChild(node);
    FbxExporter* exporter = FbxExporter::Create(manager, "");
    // Export is tried only if the exporter could be initialised. The result is kept in a variable
    // so that the manager is destroyed before a failure is reported.
    const bool written = exporter->Initialize(path.c_str(), 0, settings) && exporter->Export(scene);
    manager->Destroy();
    EXPECT_TRUE(written) << path;
    return path;
}

// A model lands at the size its file declares (COLLADA's unit, FBX's unit scale factor, 3D Studio's
// master scale), or in the panel's unit where the file declares none (OBJ), and square to the plan:
// its plan bounds are its own length and depth, not those of a turned box. Whatever the format,
// the middle of its plan bounds stands on the point it was imported at and its underside on the
// storey's floor.
TEST_F(WindowImport, anImportedBoxLandsAtItsSizeWithItsEdgesAlongThePlanAxes) {
    quillo::registerImportPlugins();
    // The build's generated chair in FBX is written in centimetres, 0.45 x 0.45 x 0.95 m.
    const auto chairFbx = [](const std::string&, float) { return std::string(QUILLO_TEST_MODELS_DIR "/chair.fbx"); };
    // The build's generated 3D Studio box of 10 units whose master scale makes a unit one inch.
    const auto inches3ds = [](const std::string&, float) {
        return std::string(QUILLO_TEST_MODELS_3DS_DIR "/master_scale_1.3ds");
    };
    // For files that declare a unit, the panel's unit is chosen to disagree: metres.dae comes with
    // "1 mm", so a reader that used the panel's unit would give a box 2 mm long. The OBJ rows
    // agree, since nothing else tells their unit. Rows without sizes take the defaults of 2 by 1
    // by 0.5, and the 3D Studio box is 10 x 0.0254 = 0.254 m.
    const struct {
        const char* name;
        std::string (*write)(const std::string&, float);
        float unit;
        const char* panelUnits;
        float width = 2.0f, depth = 1.0f, height = 0.5f;
    } cases[] = {
        {"metres.obj", boxObj, 1.0f, "1 m"},
        {"centimetres.obj", boxObj, 0.01f, "1 cm"},
        {"millimetres.obj", boxObj, 0.001f, "1 mm"},
        {"metres.dae", boxDae, 1.0f, "1 mm"},
        {"centimetres.dae", boxDae, 0.01f, "1 m"},
        {"inches.dae", boxDae, 0.0254f, "1 m"},
        {"chair.fbx", chairFbx, 0.01f, "1 m", 0.45f, 0.45f, 0.95f},
        {"metres.fbx", boxFbx, 1.0f, "1 mm"},
        {"inches.fbx", boxFbx, 0.0254f, "1 m"},
        {"master_scale_1.3ds", inches3ds, 0.0254f, "1 m", 0.254f, 0.254f, 0.254f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case gives an empty plan, which the count of one furniture below
        // depends on.
        IMainWindow* window = openWindow();
        zelkcore::CSpatialStructure* structure =
            window->getProject()->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
        ASSERT_TRUE(structure);
        CBaseImporter::ImportSettings settings(*CSettings::getSingleton());
        // Y up is set for all rows, though the box written by boxFbx() is z up. It must still
        // arrive 0.5 m high, so the axis declared in an FBX file counts for more than this option.
        settings.upAxis = 1;
        settings.modelUnits = c.panelUnits;
        settings.splitToInstances = 0;
        // The writer returns the path to import, which need not be the one passed to it: the two
        // generated models ignore their arguments and name a file made by the build.
        ASSERT_TRUE(window->importObjectFromFile(c.write(file(c.name), c.unit), CXPoint(3, 4), settings, false));
        const std::vector<zelkcore::CFurniture*> placed = furnitureIn(*structure);
        ASSERT_EQ(placed.size(), 1u);
        zelkcore::CFurniture& box = *placed[0];
        EXPECT_NEAR(box.getWidth(), c.width, 1e-3f);
        EXPECT_NEAR(box.getDepth(), c.depth, 1e-3f);
        EXPECT_NEAR(box.getHeight(), c.height, 1e-3f);
        EXPECT_NEAR(box.getRoll(), 0.0f, 1e-4f);
        const zelkcore::CXRect bound = box.get2DBound();
        // Measured on the plan, so a box turned by a quarter would show 1 by 2 here even though
        // its own width and depth were right.
        EXPECT_NEAR(bound.size.width, c.width, 1e-3f);
        EXPECT_NEAR(bound.size.height, c.depth, 1e-3f);
        // For the 2 by 1 box the bounds start at (2, 3.5), which puts their middle on the import
        // point (3, 4).
        EXPECT_NEAR(bound.origin.x + bound.size.width / 2, 3.0f, 1e-3f);
        EXPECT_NEAR(bound.origin.y + bound.size.height / 2, 4.0f, 1e-3f);
        EXPECT_NEAR(box.getWorldAABB(0).getMinimum().z, 0.0f, 1e-3f);
    }
}

// The options follow the chosen file's format however it was chosen: here a name typed into the
// panel's name field, key by key, over the previous one.
TEST_F(WindowImport, thePanelShowsTheOptionsOfTheFormatOfATypedName) {
    IMainWindow* window = openWindow();
    // The import returns false whenever the callback gives no path, so that result alone would not
    // show that the checks inside ran. This flag does.
    bool chosen = false;
    window->setImportFileChooser([&](QFileDialog& panel, quillo::IImport3DObjectAccessoryController& options) {
        chosen = true;
        panel.setDirectory(QString::fromStdString(m_folder.path().string()));
        // The panel has to be shown for real: the keys go to its focused name field, and
        // isVisible() is false for the children of a hidden window.
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // The name under which Qt's own, non-native file dialog keeps its line edit.
        auto* name = panel.findChild<QLineEdit*>("fileNameEdit");
        // An ASSERT cannot be used here because it returns without a value, and this callback has
        // to return a string. The failure is recorded by hand instead.
        if (!name) {
            ADD_FAILURE() << "the panel has no name field";
            return std::string();
        }
        QWidget* obj = options.upAxisPopup()->parentWidget();
        QWidget* common = options.backFacesBox()->parentWidget();
        const struct {
            const char* typed;
            QWidget* group;
        } cases[] = {
            {"spider.obj", obj},
            {"spider.fbx", common},
            {"SPIDER.OBJ", obj},
            {"house.3ds", common},
            {"notes.txt", common},
        };
        // The first four names switch between the two groups, so each one has to cause a change.
        // The last has an ending that is no model format and must leave the common group, shown
        // for house.3ds, in place.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            name->setFocus();
            // Selecting all and deleting empties the field, so that the next name does not grow
            // out of the previous one. The letters then arrive one at a time, and the options must
            // be right after the last.
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(name, Qt::Key_Backspace);
            QTest::keyClicks(name, c.typed);
            QApplication::processEvents();
            EXPECT_EQ(options.shownGroup(), c.group);
            EXPECT_TRUE(c.group->isVisible());
        }
        return std::string();
    });
    EXPECT_FALSE(window->import3DObject());
    EXPECT_TRUE(chosen);
}

// An OBJ declares no unit: as each file is named the panel proposes the unit in which it stands as
// a piece of furniture does (metres up to a large wardrobe, then centimetres, then millimetres
// for what would be larger than a house) and shows the size it arrives at; a unit the user
// picked is kept whatever the file, and a proposed unit is not kept as the next panel's default.
TEST_F(WindowImport, thePanelProposesTheUnitInWhichAnObjStandsAsFurnitureAndShowsItsSize) {
    quillo::registerImportPlugins();
    CSettings& settings = *CSettings::getSingleton();
    const std::string storedUnits = settings.APGetImportModelUnitsStr();
    settings.APSetImportModelUnits("");
    IMainWindow* window = openWindow();
    zelkcore::CSpatialStructure* structure = window->getProject()->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    boxObj(file("metres.obj"), 1.0f);
    boxObj(file("centimetres.obj"), 0.01f);
    // 31 units long: over the house in metres.
    boxObj(file("long.obj"), 2.0f / 31.0f);
    // 12.5 units long: a comb in centimetres, no piece of furniture in metres.
    boxObj(file("comb.obj"), 2.0f / 12.5f);
    // 5 units long: a wardrobe in metres.
    boxObj(file("wardrobe.obj"), 2.0f / 5.0f);
    // 4,000 units long: over the house in centimetres too.
    boxObj(file("millimetres.obj"), 2.0f / 4000.0f);
    // This helper returns nothing, so ASSERT may be used in it. A failure leaves only the helper,
    // and the calling callback goes on.
    const auto typeName = [](QFileDialog& panel, const char* name) {
        auto* field = panel.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(field);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, name);
        QApplication::processEvents();
    };
    // The rows run on one open panel, so each starts from what the previous name left. metres.obj
    // comes twice to show that the proposal returns to metres after a file in centimetres, and
    // missing.obj keeps the millimetres of the row before it while showing no size. Sizes have two
    // decimals in metres and one in centimetres, so the 7.75 cm height of long.obj reads 7.8.
    window->setImportFileChooser([&](QFileDialog& panel, quillo::IImport3DObjectAccessoryController& options) {
        panel.setDirectory(QString::fromStdString(m_folder.path().string()));
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // The unit proposed, and the size the model arrives at in it, width by depth by height
        // with y up.
        const struct {
            const char* typed;
            int units;
            const char* size;
        } cases[] = {
            {"metres.obj", zelkcore::METERS, "Arrives 2.00 \u00D7 1.00 \u00D7 0.50 m"},
            {"centimetres.obj", zelkcore::CENTIMETERS, "Arrives 2.00 \u00D7 1.00 \u00D7 0.50 m"},
            {"metres.obj", zelkcore::METERS, "Arrives 2.00 \u00D7 1.00 \u00D7 0.50 m"},
            {"long.obj", zelkcore::CENTIMETERS, "Arrives 31.0 \u00D7 15.5 \u00D7 7.8 cm"},
            {"comb.obj", zelkcore::CENTIMETERS, "Arrives 12.5 \u00D7 6.2 \u00D7 3.1 cm"},
            {"wardrobe.obj", zelkcore::METERS, "Arrives 5.00 \u00D7 2.50 \u00D7 1.25 m"},
            {"millimetres.obj", zelkcore::MILLIMETERS, "Arrives 4.00 \u00D7 2.00 \u00D7 1.00 m"},
            {"missing.obj", zelkcore::MILLIMETERS, ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            typeName(panel, c.typed);
            EXPECT_EQ(options.modelUnitsTag(), c.units);
            EXPECT_EQ(options.shownGroup(), options.modelUnitsPopup()->parentWidget());
            EXPECT_EQ(options.arrivalSizeLabel()->text().toStdString(), c.size);
        }
        // The size follows a unit picked by hand.
        typeName(panel, "comb.obj");
        // The comb is 12.5 units long, so choosing metres by hand changes the text from 12.5 cm to
        // 12.50 m without the name being typed again.
        options.setModelUnitsTag(zelkcore::METERS);
        EXPECT_EQ(options.arrivalSizeLabel()->text().toStdString(), "Arrives 12.50 \u00D7 6.25 \u00D7 3.12 m");
        // The user's pick holds over the next files.
        options.setModelUnitsTag(zelkcore::MILLIMETERS);
        typeName(panel, "metres.obj");
        typeName(panel, "centimetres.obj");
        // Typing the two names would have proposed metres and then centimetres. The unit is still
        // millimetres because the user's pick ends the proposing for this panel.
        EXPECT_EQ(options.modelUnitsTag(), int(zelkcore::MILLIMETERS));
        return std::string();
    });
    EXPECT_FALSE(window->import3DObject());

    window->setImportFileChooser([&](QFileDialog& panel, quillo::IImport3DObjectAccessoryController& options) {
        EXPECT_EQ(options.modelUnitsTag(), int(zelkcore::METERS)) << "the proposal of the last panel is not kept";
        panel.setDirectory(QString::fromStdString(m_folder.path().string()));
        typeName(panel, "centimetres.obj");
        // Tells a proposed unit from a picked one, the difference that decides whether the unit is
        // stored after the import.
        EXPECT_TRUE(options.modelUnitsProposed());
        return file("centimetres.obj");
    });
    ASSERT_TRUE(window->import3DObject());
    auto* dialog = window->typeAndRepresentationDialog();
    ASSERT_TRUE(dialog);
    dialog->ok();
    QApplication::processEvents();
    const std::vector<zelkcore::CFurniture*> placed = furnitureIn(*structure);
    ASSERT_EQ(placed.size(), 1u);
    // centimetres.obj is 200 units wide, 100 deep and 50 high. Only the proposed centimetres give
    // 2 by 1 by 0.5 m, so the proposal was used for the import and not just displayed.
    EXPECT_NEAR(placed[0]->getWidth(), 2.0f, 1e-3f);
    EXPECT_NEAR(placed[0]->getDepth(), 1.0f, 1e-3f);
    EXPECT_NEAR(placed[0]->getHeight(), 0.5f, 1e-3f);
    EXPECT_EQ(settings.APGetImportModelUnitsStr(), "");
    settings.APSetImportModelUnits(storedUnits);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// Models chosen in the panel come into the 3D view's sight, the plan alone shown or beside the 3D
// view, and a second one at the same plan point lands beside the first instead of inside it (a
// model of parts, which comes in as a group).
TEST_F(WindowImport, importedModelsLandApartAndInTheThreeDViewsSight) {
    quillo::registerImportPlugins();
    IMainWindow* window = openWindow();
    zelkcore::CSpatialStructure* structure = window->getProject()->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    const std::string box = boxObj(file("box.obj"), 1.0f);
    window->setImportFileChooser([&](QFileDialog&, quillo::IImport3DObjectAccessoryController&) { return box; });
    std::vector<Ogre::AxisAlignedBox> boxes;
    // The last two in the 3D view under one camera: the second lands beside the first there too.
    for (const int mode : {2, 3, 3}) {
        SCOPED_TRACE(mode);
        window->setMainWindowViewMode(mode, false);
        QApplication::processEvents();
        // The camera looks away from the plan's middle, where the models land.
        zelkcore::CView3DResourcer* view = window->get3DController();
        ASSERT_TRUE(view);
        // The camera is put back to the same place before each import, 1.65 m up and turned by 180
        // degrees. A model can then be in sight at the end only if the import itself brought the
        // view to it.
        view->resetCameraTo(Ogre::Vector3(0, 0, 1.65f), Ogre::Quaternion(Ogre::Degree(180), Ogre::Vector3::UNIT_Z),
                            zelkcore::AdditionalCameraParameters(), true);
        ASSERT_TRUE(window->import3DObject());
        auto* dialog = window->typeAndRepresentationDialog();
        ASSERT_TRUE(dialog);
        dialog->ok();
        QApplication::processEvents();
        const std::vector<zelkcore::CFurniture*> placed = furnitureIn(*structure);
        // The boxes found so far stand for the earlier imports, one each, so exactly one more
        // piece of furniture is expected.
        ASSERT_EQ(placed.size(), boxes.size() + 1);
        zelkcore::CFurniture* newest = nullptr;
        // The new furniture is recognised by its bounds and not by its place in the list: it is
        // the one whose box equals none of those recorded. This needs the earlier models to stay
        // where they landed, and a model put exactly onto an earlier one would leave newest null.
        for (zelkcore::CFurniture* furniture : placed)
            if (std::none_of(boxes.begin(), boxes.end(),
                             [&](const Ogre::AxisAlignedBox& b) { return b == furniture->getGlobalAABB(1); }))
                newest = furniture;
        ASSERT_TRUE(newest);
        const Ogre::AxisAlignedBox landed = newest->getGlobalAABB(1);
        for (const Ogre::AxisAlignedBox& earlier : boxes)
            EXPECT_FALSE(earlier.intersects(landed)) << "inside the earlier import";
        boxes.push_back(landed);
        // The first pass imports in another mode, so the 3D view is switched on here before its
        // camera is asked what it sees.
        window->setMainWindowViewMode(3, false);
        QApplication::processEvents();
        Ogre::Camera* camera = window->get3DController()->getViewCamera();
        ASSERT_TRUE(camera);
        // A sphere of 1 cm at the middle of the model is tested, so the centre has to be in view
        // but not necessarily the whole box.
        EXPECT_TRUE(camera->isVisible(Ogre::Sphere(landed.getCenter(), 0.01f))) << "out of the 3D view's sight";
    }

    // A model of two parts, split into a group that comes in without the dialog, twice at the
    // same plan point: the second lands beside the first.
    {
        // The stream lives in this inner block, so it is closed and the file complete before the
        // imports below read it.
        std::ofstream pair(file("pair.obj"));
        // Corner c of a unit cube at the bits of c (x, y, z); the second cube a metre past the first.
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        // The first cube spans x from 0 to 1, the second from 2 to 3. OBJ numbers vertices from 1
        // and through the whole file, so corner 0 of the first part is vertex 1 and corner 0 of
        // the second is 0 + 8 + 1 = 9.
        for (int part = 0; part < 2; ++part) {
            pair << "o part" << part << "\n";
            for (int c = 0; c < 8; ++c)
                pair << "v " << (c & 1) + 2 * part << ' ' << (c >> 1 & 1) << ' ' << (c >> 2 & 1) << "\n";
            for (const auto& face : faces)
                pair << "f " << face[0] + 8 * part + 1 << ' ' << face[1] + 8 * part + 1 << ' ' << face[2] + 8 * part + 1
                     << ' ' << face[3] + 8 * part + 1 << "\n";
        }
    }
    CSettings& settings = *CSettings::getSingleton();
    const int split = settings.APGetSplitToInstances();
    // With 2 the parts are separated and put into a group, which goes in without the type dialog;
    // so no ok() follows the imports below.
    settings.APSetSplitToInstances(2);
    window->setImportFileChooser(
        [&](QFileDialog&, quillo::IImport3DObjectAccessoryController&) { return file("pair.obj"); });
    std::vector<const zelkcore::CProduct*> groups;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(window->import3DObject());
        QApplication::processEvents();
        // Groups are told apart by address, not by bounds as above: the new one is the group not
        // yet in the list. The pointers stay good because nothing is undone or deleted during the
        // loop.
        const zelkcore::CProduct* newest = nullptr;
        for (const auto& product : structure->getProducts())
            if (product && product->isKindOf(zelkcore::ECI_Group) &&
                std::find(groups.begin(), groups.end(), product.get()) == groups.end())
                newest = product.get();
        ASSERT_TRUE(newest);
        const Ogre::AxisAlignedBox landed = newest->getGlobalAABB(1);
        for (const zelkcore::CProduct* earlier : groups)
            EXPECT_FALSE(earlier->getGlobalAABB(1).intersects(landed)) << "inside the earlier group";
        groups.push_back(newest);
    }
    settings.APSetSplitToInstances(split);
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A model whose file makes every material see-through is placed and said to be so; one opaque
// part is enough to leave it unsaid.
TEST_F(WindowImport, aModelThatArrivesTransparentIsSaidToBeSo) {
    quillo::registerImportPlugins();
    IMainWindow* window = openWindow();
    std::ofstream(file("parts.mtl")) << "newmtl clear\nKd 0.8 0.1 0.1\nd 0.1\nnewmtl solid\nKd 0.8 0.1 0.1\n";
    // Both models share these four corners and the material library. They differ only in the
    // material of their second face, so nothing else can account for the different outcome.
    const std::string corners = "mtllib parts.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n";
    std::ofstream(file("clear.obj")) << corners << "usemtl clear\nf 1 2 3\nf 1 2 4\n";
    std::ofstream(file("mixed.obj")) << corners << "usemtl clear\nf 1 2 3\nusemtl solid\nf 1 2 4\n";
    const struct {
        const char* name;
        bool told;
    } cases[] = {{"clear.obj", true}, {"mixed.obj", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_asked.clear();
        // True in both cases: the notice about transparency comes with a model that was placed and
        // is no refusal.
        EXPECT_TRUE(window->importObjectFromFile(file(c.name), CXPoint(),
                                                 CBaseImporter::ImportSettings(*CSettings::getSingleton()), false));
        // The mixed model must raise no alert at all, so the count is 0 there and the text is
        // checked only for the clear one.
        ASSERT_EQ(m_asked.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(m_asked[0].message, "The model is transparent");
            EXPECT_FALSE(m_asked[0].critical);
        }
    }
}

} // namespace
} // namespace quillotest
