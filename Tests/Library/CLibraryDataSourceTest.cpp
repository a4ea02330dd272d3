// The library panel's data source over the running environment's object library: categories,
// selection tests, copy, cut and paste through the pasteboard with undo, and object previews
// rendered in idle passes of the main loop.
#include "Core/Library/CLibraryDataSource.h"

#include <OgreDataStream.h>
#include <OgreImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Tests/Foundation/System/ScopedMainLoop.h"
#include "Tests/Library/LibraryFolders.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/MemoryPasteboard.h"

namespace {

using namespace quillotest;
using zelkcore::CBaseOrganizer;
using zelkcore::CLibraryDataSource;
using zelkcore::CLibraryOrganizer;
using zelkcore::CMaterialObjectGuidHelper;
using zelkcore::CObjPointer;
using zelkcore::CXData;

std::shared_ptr<CXData> bytes(const std::string& text) { return CXData::dataWithBytes(text.data(), text.size()); }

// A product document of one product with a custom name.
std::string namedProduct(const std::string& name) {
    // Gives the product a customName, which becomes the object's name when an object is added
    // without one.
    return "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"1\"><_0 customName=\"" + name +
           "\"/></products></Document>";
}

// The colour of a pixel as an RGB text.
std::string pixelAt(const Ogre::Image& image, unsigned x, unsigned y) {
    // Channels are fractions from 0 to 1; scaling by 255 and adding a half rounds to the nearest
    // whole number, so a stored 200 comes back as 200 and not 199. As text, a pixel can be
    // compared with a literal and printed on failure.
    const Ogre::ColourValue colour = image.getColourAt(x, y, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d,%d", int(colour.r * 255 + 0.5f), int(colour.g * 255 + 0.5f),
                  int(colour.b * 255 + 0.5f));
    return text;
}

Ogre::Image decoded(const std::shared_ptr<CXData>& png) {
    Ogre::Image image;
    // The stream reads directly from the data's memory, and the false tells it not to free that
    // memory. The data must therefore stay alive until load() has decoded the picture.
    Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<void*>(png->bytes()), png->length(), false));
    image.load(stream, "png");
    return image;
}

// Works on the organizer of the running environment, not on one of its own, so whatever a test
// leaves behind would be met by the next. Tests keep to the categories Test A and Test B, which
// TearDown removes, and undo what they add elsewhere.
class LibraryDataSource : public EngineSuite {
protected:
    // The base class comes first because the organizer belongs to the environment it sets up. A
    // failed ASSERT here keeps the test body from running. The pasteboard in memory replaces the
    // general one, and the undo history is emptied so that a test meets its own steps only.
    void SetUp() override {
        EngineSuite::SetUp();
        library = CLibraryOrganizer::getOrganizer();
        ASSERT_TRUE(library);
        zelkcore::CXPasteboard::installGeneral(pasteboard);
        library->getUndoManager()->removeAllActions();
    }
    // The order matters: queued previews are dropped before the loop runs, so that no time goes
    // into rendering them, and pending pastes get their turn while the test's pasteboard is still
    // installed. The categories go last. The null checks cover a SetUp that stopped early.
    void TearDown() override {
        while (library && library->getPreviewQueueSize() != 0)
            library->popFromPreviewQueue();
        // The condition never holds, so the loop simply runs for the whole 60 milliseconds.
        main.runUntil([] { return false; }, std::chrono::milliseconds(60));
        zelkcore::CXPasteboard::installGeneral(nullptr);
        zelkcore::CXEventCenter::removeObserver(this);
        // Uses the plain commands, which record nothing, so the cleaning leaves no undo steps
        // behind.
        if (library)
            for (const char* path : {"BuildingElements/Test A", "BuildingElements/Test B"})
                if (library->isPresentCategory(path))
                    library->getCommands()->removeLibraryCategory(path, "");
    }
    std::string names(const std::string& category) const { return itemNames(*library, category); }
    // A second library read from the same folders has what this one has in memory.
    void expectFilesEqualMemory(const std::string& step) {
        // Comparing whole trees catches an object that was changed in memory but not written, as
        // well as a file left over from one that is gone.
        EXPECT_EQ(treeReadAfresh(*globals()), dumpTree(*library->getRoot())) << step;
    }
    // Ends the implicit undo group. Commands run between two calls may be undone together, so the
    // tests call it wherever a new undo step should begin.
    void step() { library->getUndoManager()->closeImplicitGroup(); }

    // Declared first and so destroyed last, after the pasteboard pointer below.
    ScopedMainLoop main;
    // Shared with the installed general pasteboard, so a test can put content there directly and
    // see it through CXClipboard.
    std::shared_ptr<MemoryPasteboard> pasteboard = std::make_shared<MemoryPasteboard>();
    CLibraryOrganizer* library = nullptr;
};

TEST_F(LibraryDataSource, copyCutAndPasteBetweenTwoCategoriesWithUndoAndTheFilesAfterEachStep) {
    CLibraryDataSource source(false);
    std::string a;
    std::string b;
    ASSERT_TRUE(source.createCategoryOnRootLevel("Test A", a));
    ASSERT_TRUE(source.createCategoryOnRootLevel("Test B", b));
    // The root level for a new category is BuildingElements, and the full path is handed back for
    // later calls.
    EXPECT_EQ(a, "BuildingElements/Test A");
    std::string chair;
    // Blanks around the name are trimmed, so the object is called Chair. The last argument
    // receives an id made of GUID and full name, which CMaterialObjectGuidHelper takes apart
    // again.
    ASSERT_TRUE(source.addLibraryObject(a, "  Chair\t", "", "", "", bytes(productDocument("Chair")), nullptr, -1, chair));
    std::string lamp;
    // A "/" in the name makes no category of its own.
    ASSERT_TRUE(source.addLibraryObject(a, "Desk/Lamp", "", "", "", bytes(productDocument("Lamp")), nullptr, -1, lamp));
    step();
    EXPECT_EQ(names(a), "Chair;Desk_Lamp;");
    EXPECT_FALSE(library->isPresentCategory(a + "/Desk"));

    source.setCurrentCategoryPath(a);
    source.selectItem(chair);
    source.selectItem(chair);
    EXPECT_EQ(source.selectedIds().size(), 1u) << "one entry per id";
    // Puts two kinds of content on the pasteboard, the product documents and the object records;
    // with the records, a paste can recognise an object the library already has.
    source.copy();
    EXPECT_TRUE(zelkcore::CXClipboard(false).contains(CLibraryDataSource::kProductDocumentsType));
    EXPECT_TRUE(zelkcore::CXClipboard(false).contains(CLibraryDataSource::kObjectType));

    source.setCurrentCategoryPath(b);
    EXPECT_TRUE(source.canPaste());
    source.paste(-1);
    EXPECT_EQ(names(b), "") << "the paste runs later, on the main queue";
    // Runs the main loop until the paste has happened. Without this the checks below would still
    // see the empty category.
    ASSERT_TRUE(main.runUntil([&] { return names(b) == "Chair;"; }));
    step();
    expectFilesEqualMemory("after the paste");
    // The same object gained a place: one record, two full names.
    const auto record = library->getObjectById(CMaterialObjectGuidHelper(chair).m_guid);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->m_fullNames.size(), 2u);

    ASSERT_TRUE(source.canUndo());
    source.undo();
    EXPECT_EQ(names(b), "");
    EXPECT_EQ(names(a), "Chair;Desk_Lamp;");
    expectFilesEqualMemory("after undoing the paste");
    source.redo();
    EXPECT_EQ(names(b), "Chair;");
    expectFilesEqualMemory("after redoing the paste");

    // Cutting the lamp from A and pasting it into B moves it.
    source.setCurrentCategoryPath(a);
    // Clears what is left of the earlier selection, so that the cut takes the lamp alone.
    source.deselectAll();
    source.selectItem(lamp);
    ASSERT_TRUE(source.canCut());
    source.cut();
    // Closing the group here makes the cut and the later paste two steps, which is why two undos
    // follow at the end.
    step();
    EXPECT_EQ(names(a), "Chair;");
    source.setCurrentCategoryPath(b);
    // Index 0 puts the lamp in front of the chair that is already there; -1 would have appended
    // it.
    source.paste(0);
    ASSERT_TRUE(main.runUntil([&] { return names(b) == "Desk_Lamp;Chair;"; })) << names(b);
    step();
    expectFilesEqualMemory("after the cut and paste");
    source.undo();
    source.undo();
    EXPECT_EQ(names(a), "Chair;Desk_Lamp;");
    EXPECT_EQ(names(b), "Chair;");
    expectFilesEqualMemory("after undoing the cut and paste");
}

// Sets up one situation after another and asks the same can... questions in each: the root, a
// category with one object, a mixed selection and the search mode.
TEST_F(LibraryDataSource, theTestsOfTheCommandsFollowTheSelectionAndTheCategory) {
    CLibraryDataSource source(false);
    std::string a;
    ASSERT_TRUE(source.createCategoryOnRootLevel("Test A", a));
    std::string chair;
    // With no name given, the object takes the customName of the first product in its document.
    ASSERT_TRUE(source.addLibraryObject(a, "", "", "", "", bytes(namedProduct("Chair")), nullptr, -1, chair));
    EXPECT_NE(chair.find("/Chair"), std::string::npos) << "named by its first product";
    // With something to paste present from here on, the answers of canPaste() depend on the
    // category and the mode alone.
    pasteboard->setText(CLibraryDataSource::kProductDocumentsType, "x");

    source.setCurrentCategoryPath("");
    EXPECT_EQ(source.categoryPath(), "/");
    EXPECT_EQ(source.getCountItems(""), 0);
    EXPECT_FALSE(source.canPaste()) << "nothing is pasted at the root";
    EXPECT_FALSE(source.canCopy());

    source.selectItem(chair);
    EXPECT_TRUE(source.selectedIds().empty()) << "an object of another category is refused";
    source.setCurrentCategoryPath(a);
    EXPECT_TRUE(source.canPaste());
    source.selectItem(chair);
    ASSERT_EQ(source.selectedIds().size(), 1u);
    struct Case {
        const char* name;
        bool value;
        bool expected;
    };
    const std::string favourites = CMaterialObjectGuidHelper::createCategoryPrefixGuid(CLibraryOrganizer::mFavoritesCategoryPath);
    // The calls are made while the list is being built, so these values belong to a selection of
    // just the chair. Cases appended further down record the state at their own point, and the
    // order of the lines is part of the test.
    std::vector<Case> cases{{"copy", source.canCopy(), true},
                            {"cut", source.canCut(), true},
                            {"delete", source.canDeleteItems(), true},
                            {"move", source.canMove(), true},
                            {"favourites", source.canAddToFavorites(), true},
                            {"info", source.canViewObjectInfo(), true},
                            {"edit material", source.canEditMaterial(), false},
                            {"move to itself", source.move(0, 0), false}};
    // Categories are selected by an id built from their path. The selection now holds two entries,
    // an object and a category, which rules out copying and moving.
    source.selectItem(favourites);
    cases.push_back({"copy with a category", source.canCopy(), false});
    cases.push_back({"delete the favourites", source.canDeleteItems(), false});
    cases.push_back({"move two", source.canMove(), false});
    source.setSearchMode(true);
    cases.push_back({"paste in search mode", source.canPaste(), false});
    CBaseOrganizer::BasicItemInfo row;
    cases.push_back({"rows in search mode", source.getItemInfo("", 0, row), false});
    source.setSearchMode(false);
    std::string path;
    // Trimming leaves nothing of this name, and a category without a name is refused.
    cases.push_back({"a category of blanks", source.createCategoryOnRootLevel("  \t ", path), false});
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;

    // Deleting a category and an object is one undo step.
    step();
    source.deselectAll();
    // The chair lies inside the category that is selected with it, so the delete has to cope with
    // an object that its own category's removal also covers.
    source.selectItem(chair);
    source.selectItem(CMaterialObjectGuidHelper::createCategoryPrefixGuid(a));
    ASSERT_EQ(source.selectedIds().size(), 2u);
    source.deleteItems();
    step();
    EXPECT_FALSE(library->isPresentCategory(a));
    ASSERT_TRUE(source.canUndo());
    // The one step is named after the removal of the category, although an object was selected
    // too.
    EXPECT_STREQ(library->getUndoManager()->undoActionName(), "Delete Category");
    source.undo();
    EXPECT_TRUE(library->isPresentCategory(a));
    EXPECT_EQ(names(a), "Chair;");
}

// Pasted content comes from outside the library. The test separates input that is refused as a
// whole from input of which single entries are skipped.
TEST_F(LibraryDataSource, pastedDataThatDoesNotFitAddsNothing) {
    CLibraryDataSource source(false);
    std::string a;
    ASSERT_TRUE(source.createCategoryOnRootLevel("Test A", a));
    std::vector<std::string> ids;
    const std::vector<std::shared_ptr<CXData>> products{bytes(productDocument("One")), bytes(productDocument("Two"))};
    // Three records for two documents.
    source.addObjectsToCategory(a, {bytes("a"), bytes("b"), bytes("c")}, products, -1, ids);
    EXPECT_EQ(names(a), "");
    // A damaged document and a record with a hostile id are skipped one by one.
    RecordText hostile;
    hostile.guid = "{../../x}";
    hostile.fullNames = {"Furnishing/Evil"};
    // The first pair fails for its damaged document. In the second the document is good, so the id
    // alone keeps the object out, and the category its full name asks for does not matter.
    source.addObjectsToCategory(a, {bytes(hostile.text()), bytes(hostile.text())},
                                {bytes("<Document"), bytes(productDocument("Two"))}, -1, ids);
    EXPECT_EQ(names(a), "");
    // Plan products without records: one object each, named by the first product or "Untitled".
    source.addObjectsToCategory(a, {}, {bytes("<Document"), bytes(namedProduct("One")),
                                        bytes("<Document serializeVersion=\"280\"><products/></Document>")},
                                -1, ids);
    EXPECT_EQ(names(a), "One;Untitled;");
    // A category removed meanwhile takes nothing.
    source.addObjectsToCategory("BuildingElements/Gone", {}, products, -1, ids);
    EXPECT_FALSE(library->isPresentCategory("BuildingElements/Gone"));
    EXPECT_TRUE(ids.empty());
}

// The paste is queued inside the block and the data source is destroyed at its end, so the queued
// work must notice that its owner is gone and not touch it.
TEST_F(LibraryDataSource, aDataSourceGoneBeforeItsPasteRunsMakesThePasteDoNothing) {
    std::string a;
    {
        CLibraryDataSource source(false);
        ASSERT_TRUE(source.createCategoryOnRootLevel("Test A", a));
        source.setCurrentCategoryPath(a);
        zelkcore::CXClipboard(true).addContentVector(CLibraryDataSource::kProductDocumentsType,
                                                     bytes(productDocument("Late")));
        source.paste(-1);
    }
    // Gives the queued paste time to run; checking at once would prove nothing, since a paste is
    // deferred in any case.
    main.runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(names(a), "");
}

TEST_F(LibraryDataSource, previewsOfShippedObjectsAreRenderedOnePerIdlePassAndNotifiedOnce) {
    std::vector<std::string> shipped;
    // Picks the first three read-only objects that have product data, because an object without it
    // would have nothing to render.
    for (const std::string& id : library->getObjectIds()) {
        const auto record = library->getObjectById(id);
        if (record && record->m_readOnly && library->getProductDataForObjectId(id))
            shipped.push_back(id);
        if (shipped.size() == 3)
            break;
    }
    ASSERT_EQ(shipped.size(), 3u);
    for (const std::string& id : shipped) {
        std::string path;
        ASSERT_TRUE(library->getPreviewPathName(id, path));
        // Removes a preview left from earlier runs; otherwise the request could be answered from
        // the file and nothing would be queued.
        std::filesystem::remove(path);
    }
    std::map<std::string, int> notified;
    // Counts by object id and files a notification without one under "?", so it would still show
    // up in the size check. The observer is registered under the fixture, and TearDown removes it.
    zelkcore::CXEventCenter::addUserInfoObserver(
        this, [&](const zelkcore::CXEventCenter::UserInfo& info) { ++notified[info.count("ObjectId") ? info.at("ObjectId") : "?"]; },
        "Library Object Preview Generated");

    // While the preview is missing the call returns null and queues the object. Repeated requests
    // for a queued object add nothing.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(library->getPreview(shipped[0], true, false));
    EXPECT_EQ(library->getPreviewQueueSize(), 1u) << "ten requests, one queued";
    library->getPreview(shipped[1], true, false);
    library->getPreview(shipped[2], true, false);
    // The queue then holds one entry for each of the first two objects and two for the third,
    // which is why that one is notified twice below.
    library->getPreview(shipped[2], true, true);
    EXPECT_EQ(library->getPreviewQueueSize(), 4u) << "a forced request is queued again";

    // Stops as soon as the queue has shrunk from four to three, which is the moment to see that
    // one pass produced a single preview.
    ASSERT_TRUE(main.runUntil([&] { return library->getPreviewQueueSize() == 3; }));
    EXPECT_EQ(notified.size(), 1u) << "one preview a pass";
    // The generous limit allows for the rendering of the remaining three; the loop ends as soon as
    // the queue is empty.
    ASSERT_TRUE(main.runUntil([&] { return library->getPreviewQueueSize() == 0; }, std::chrono::seconds(60)));
    main.runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(notified[shipped[0]], 1);
    EXPECT_EQ(notified[shipped[1]], 1);
    EXPECT_EQ(notified[shipped[2]], 2);
    for (const std::string& id : shipped) {
        std::string path;
        library->getPreviewPathName(id, path);
        zelkcore::CXImage image;
        ASSERT_TRUE(image.initWithContentsOfFile(path)) << id;
        EXPECT_EQ(image.getSize().width, 512);
        EXPECT_EQ(image.getSize().height, 512);
        // The object is in the picture: a good part of it differs from the background's corner.
        const Ogre::Image decodedPreview = decoded(CXData::dataWithContentsOfFile(path.c_str()));
        // The top left pixel stands for the background, so the check does not depend on a
        // particular background colour.
        const std::string corner = pixelAt(decodedPreview, 0, 0);
        // Looks at every eighth pixel in both directions, 64 by 64 or 4096 samples. A twentieth of
        // that is 204 in whole numbers, so at least 205 samples must differ from the corner.
        int differing = 0;
        for (unsigned y = 0; y < 512; y += 8)
            for (unsigned x = 0; x < 512; x += 8)
                differing += pixelAt(decodedPreview, x, y) != corner ? 1 : 0;
        EXPECT_GT(differing, 64 * 64 / 20) << id << ": the object covers less than a twentieth of its preview";
        EXPECT_TRUE(library->getPreview(id, false, false)) << "read from its file now";
    }
}

TEST_F(LibraryDataSource, aPicturePreviewIsThePictureFittedIntoTheSquareOnBlack) {
    TemporaryFolder folder;
    const std::string wide = (folder.path() / "wide.png").string();
    Ogre::Image picture(Ogre::PF_BYTE_RGB, 1024, 256);
    // Three bytes make a pixel, and the picture gets one flat colour so that scaling cannot change
    // it away from its edges.
    for (size_t i = 0; i < picture.getSize(); i += 3) {
        picture.getData()[i] = 200;
        picture.getData()[i + 1] = 100;
        picture.getData()[i + 2] = 50;
    }
    picture.save(wide);
    CObjPointer<zelkcore::CViewContext> context(new zelkcore::CViewContext(zelkcore::PLAN_VIEW, 0.01f));
    CObjPointer<zelkcore::CImage> image = zelkcore::CImage::createImage(nullptr, wide, zelkcore::CXPoint(), context.get());
    ASSERT_TRUE(image);

    const std::string path = (folder.path() / "preview.png").string();
    // The two last arguments are alternative outputs, a file path and encoded data. Here the file
    // is asked for, further down the data.
    ASSERT_TRUE(CLibraryOrganizer::createAndSavePreviewFromCImage(image.get(), &path, nullptr));
    const Ogre::Image preview = decoded(CXData::dataWithContentsOfFile(path.c_str()));
    ASSERT_EQ(preview.getWidth(), 512u);
    ASSERT_EQ(preview.getHeight(), 512u);
    // 1024 x 256 fills the width and is 128 high, rows 192 to 319.
    struct Probe {
        unsigned x, y;
        const char* colour;
    };
    // The height is 256 * 512 / 1024 = 128, leaving (512 - 128) / 2 = 192 black rows above and
    // below. The coloured probes lie one or two pixels inside the edges and the black ones at 190
    // and 321 two rows outside, so they catch a shifted or stretched picture without touching the
    // border itself.
    for (const Probe& probe : {Probe{256, 256, "200,100,50"}, Probe{2, 193, "200,100,50"}, Probe{509, 318, "200,100,50"},
                               Probe{256, 190, "0,0,0"}, Probe{256, 321, "0,0,0"}, Probe{10, 10, "0,0,0"}})
        EXPECT_EQ(pixelAt(preview, probe.x, probe.y), probe.colour) << probe.x << "," << probe.y;

    // The same picture as a product document goes the same way, as encoded bytes.
    auto project = std::make_unique<zelkcore::CProject>(nullptr, zelkcore::CProject::SKY_None);
    std::shared_ptr<CXData> encoded;
    ASSERT_TRUE(CLibraryOrganizer::createAndSavePreview(
        project.get(), zelkcore::CRootSerializerClients::documentDataForProducts({CObjPointer<zelkcore::CProduct>(image.get())}),
        nullptr, &encoded));
    const Ogre::Image fromDocument = decoded(encoded);
    EXPECT_EQ(fromDocument.getWidth(), 512u);
    EXPECT_EQ(pixelAt(fromDocument, 256, 256), "200,100,50");
    EXPECT_EQ(pixelAt(fromDocument, 256, 100), "0,0,0");
    // Without a picture there is nothing to draw, and without an output nowhere to put it; both
    // are reported as failure.
    EXPECT_FALSE(CLibraryOrganizer::createAndSavePreviewFromCImage(nullptr, &path, nullptr));
    EXPECT_FALSE(CLibraryOrganizer::createAndSavePreviewFromCImage(image.get(), nullptr, nullptr));
}

TEST_F(LibraryDataSource, theMeshCleanSetsAsideOnlyMeshesThatNoUserObjectAndNoOpenProjectNames) {
    using RL = zelkcore::CResourceLocator;
    // The two functions name the same file in the user's folder and in the temporary mirror, so a
    // move can be checked from both ends.
    auto user = [](const std::string& name) { return fs::path(RL::constructUserPath(RL::Meshes, name)); };
    auto aside = [](const std::string& name) { return fs::path(RL::constructTempUserPath(RL::Meshes, name)); };
    const std::string document =
        "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"1\"><_0 class=\"Furniture\" "
        "customName=\"Kept\"><representations count=\"1\"><_0><items count=\"1\"><_0 itemType=\"2\" "
        "mesh3Dname=\"clean_kept.mesh\"/></items></_0></representations></_0></products></Document>";
    CLibraryDataSource source(false);
    std::string a;
    ASSERT_TRUE(source.createCategoryOnRootLevel("Test A", a));
    std::string kept;
    ASSERT_TRUE(source.addLibraryObject(a, "Kept", "", "", "", bytes(document), nullptr, -1, kept));
    // Each file contains its own name, so reading it after a move shows that the right file
    // arrived. The .lod files are named by no document and must follow their mesh.
    for (const char* name : {"clean_kept.mesh", "clean_kept.mesh.lod", "clean_gone.mesh", "clean_gone.mesh.lod"})
        writeFile(user(name), name);
    // An open project shows an import that no library object names yet.
    writeFile(user("clean_open.mesh"), "clean_open.mesh");
    // The project has to stay open until the clean has run, because its furniture is the one thing
    // that names clean_open.mesh.
    auto project = std::make_unique<zelkcore::CProject>(nullptr, zelkcore::CProject::SKY_None);
    zelkcore::CSpatialStructure* structure = project->getCurrentSpatialStructurePtr(zelkcore::PLAN_VIEW);
    ASSERT_TRUE(structure);
    CObjPointer<zelkcore::CFurniture> furniture(new zelkcore::CFurniture(structure, true));
    CObjPointer<zelkcore::CRepresentItem> item(new zelkcore::CRepresentItem3D);
    item->setName("clean_open.mesh");
    // Links the mesh to the project by way of representation and furniture; only after addProduct
    // below is the furniture part of the structure that the project shows.
    furniture->createRepresentation(zelkcore::MODEL_VIEW, 1.0f)->insertItemAt(item, 0);
    structure->addProduct(furniture.get());
    library->cleanUnusedMeshes();
    for (const char* name : {"clean_kept.mesh", "clean_kept.mesh.lod", "clean_open.mesh"}) {
        EXPECT_TRUE(fs::exists(user(name))) << name;
        EXPECT_FALSE(fs::exists(aside(name))) << name;
    }
    for (const char* name : {"clean_gone.mesh", "clean_gone.mesh.lod"}) {
        EXPECT_FALSE(fs::exists(user(name))) << name;
        // The unused mesh was moved with its content and not erased, which is what lets an undo
        // fetch such a file later.
        EXPECT_EQ(quillotest::readFile(aside(name)), name) << name;
    }

    // A deleted object's mesh is set aside; undoing the delete brings it back among the user's.
    step();
    source.setCurrentCategoryPath(a);
    source.selectItem(kept);
    source.deleteItems();
    step();
    // The object now lives in the undo history alone, and that does not count as a use, so its
    // mesh is set aside like the others.
    library->cleanUnusedMeshes();
    EXPECT_FALSE(fs::exists(user("clean_kept.mesh")));
    EXPECT_TRUE(fs::exists(aside("clean_kept.mesh")));
    source.undo();
    EXPECT_EQ(quillotest::readFile(user("clean_kept.mesh")), "clean_kept.mesh");
    // The undo brings back the companion file as well, although the record names just the mesh.
    EXPECT_EQ(quillotest::readFile(user("clean_kept.mesh.lod")), "clean_kept.mesh.lod");
    EXPECT_FALSE(fs::exists(aside("clean_kept.mesh")));
}

TEST_F(LibraryDataSource, anAddedObjectTakesItsImportedFilesFromTheTemporaryMirrorIntoTheUsersFolders) {
    using RL = zelkcore::CResourceLocator;
    struct File {
        int type;
        const char* name;
    };
    // The document below names the first mesh and the picture. The .lod and .lod0config files have
    // to come along because they belong to that mesh by name.
    const std::vector<File> files{{RL::Meshes, "moved_sofa.mesh"},
                                  {RL::Meshes, "moved_sofa.mesh.lod"},
                                  {RL::Meshes, "moved_sofa.mesh.lod0config"},
                                  {RL::Images, "moved_sofa.png"}};
    for (const File& file : files)
        writeFile(RL::constructTempUserPath(file.type, file.name), file.name);
    // An import that nothing in the document refers to; it shows that the folder is not moved
    // wholesale.
    writeFile(RL::constructTempUserPath(RL::Meshes, "unnamed_other.mesh"), "another import");
    const std::string document =
        "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"1\"><_0 class=\"Furniture\" "
        "customName=\"Sofa\"><representations count=\"1\"><_0><items count=\"2\"><_0 itemType=\"2\" "
        "mesh3Dname=\"moved_sofa.mesh\"/><_1 itemType=\"3\" image2Dname=\"moved_sofa.png\"/></items></_0>"
        "</representations></_0></products></Document>";
    CLibraryDataSource source(false);
    std::string a;
    ASSERT_TRUE(source.createCategoryOnRootLevel("Test A", a));
    std::string sofa;
    ASSERT_TRUE(source.addLibraryObject(a, "", "", "", "", bytes(document), nullptr, -1, sofa));
    for (const File& file : files) {
        // Content equal to the name shows that the file was moved under its own name, and the next
        // check that no copy stayed behind.
        EXPECT_EQ(quillotest::readFile(RL::constructUserPath(file.type, file.name)), file.name) << file.name;
        EXPECT_FALSE(fs::exists(RL::constructTempUserPath(file.type, file.name))) << file.name;
    }
    EXPECT_TRUE(fs::exists(RL::constructTempUserPath(RL::Meshes, "unnamed_other.mesh"))) << "what it does not name stays";
}

TEST_F(LibraryDataSource, dragDataStopsAtACategoryPastesLandAfterReadOnlyObjectsAndFavouritesArePlaces) {
    CLibraryDataSource source(false);
    std::string a;
    ASSERT_TRUE(source.createCategoryOnRootLevel("Test A", a));
    std::string chair;
    std::string lamp;
    ASSERT_TRUE(source.addLibraryObject(a, "Chair", "", "", "", bytes(productDocument("Chair")), nullptr, -1, chair));
    ASSERT_TRUE(source.addLibraryObject(a, "Lamp", "", "", "", bytes(productDocument("Lamp")), nullptr, -1, lamp));
    step();

    // The drag data stops at the first category.
    CLibraryDataSource::DragData drag;
    // The lamp comes after the category in the list and is left out, so one document and one
    // record remain, both for the chair.
    source.getDragData({chair, CMaterialObjectGuidHelper::createCategoryPrefixGuid(a), lamp}, drag);
    ASSERT_EQ(drag[CLibraryDataSource::kProductDocumentsType].size(), 1u);
    EXPECT_EQ(drag[CLibraryDataSource::kObjectType].size(), 1u);

    // In a category that starts with read-only objects, index 0 lands after them; past the end appends.
    std::string shipped;
    int readOnly = 0;
    std::vector<std::pair<CBaseOrganizer::BasicItemInfo, int>> categories;
    source.getAllCategoriesForMenu(categories);
    for (const auto& [info, depth] : categories) {
        int count = 0;
        // Takes the first category with two or more read-only objects, so that landing after them
        // can be told from landing at index 0 or 1.
        if (shipped.empty() && library->getCountReadOnlyObjects(info.m_path, count) && count >= 2) {
            shipped = info.m_path;
            readOnly = count;
        }
    }
    ASSERT_FALSE(shipped.empty());
    std::vector<std::string> ids;
    source.addObjectsToCategory(shipped, {}, {bytes(namedProduct("First"))}, 0, ids);
    ASSERT_EQ(ids.size(), 1u);
    source.addObjectsToCategory(shipped, {}, {bytes(namedProduct("Last"))}, 100000, ids);
    ASSERT_EQ(ids.size(), 1u);
    std::vector<CBaseOrganizer::BasicItemInfo> rows;
    library->getItemsInfoForCategory(shipped, rows);
    // Has to hold before the row after the read-only ones is looked up. With two read-only
    // objects, First is expected at rows[2].
    ASSERT_GT(rows.size(), size_t(readOnly));
    EXPECT_EQ(rows[size_t(readOnly)].m_name, "First");
    EXPECT_EQ(rows.back().m_name, "Last");
    step();
    // One undo for each of the two adds. They are needed because TearDown does not clean this
    // category, and Chair and Lamp must survive them, since the next part selects the chair.
    source.undo();
    source.undo();

    // Adding to the favourites gives the object a further place, which an undo takes away alone.
    source.setCurrentCategoryPath(a);
    source.deselectAll();
    source.selectItem(chair);
    ASSERT_TRUE(source.canAddToFavorites());
    source.addToFavorites();
    step();
    const std::string guid = CMaterialObjectGuidHelper(chair).m_guid;
    ASSERT_TRUE(library->getObjectById(guid));
    EXPECT_EQ(library->getObjectById(guid)->m_fullNames.size(), 2u) << "a place, not a copy";
    EXPECT_TRUE(library->isObjectExist(guid, std::string(CLibraryOrganizer::mFavoritesCategoryPath) + "/Chair"));
    expectFilesEqualMemory("after adding to the favourites");
    // The object still has its place in Test A, so the undo may remove the second full name but
    // neither the record nor the product data.
    source.undo();
    EXPECT_FALSE(library->isObjectExist(guid, std::string(CLibraryOrganizer::mFavoritesCategoryPath) + "/Chair"));
    EXPECT_TRUE(library->isObjectExist(guid, a + "/Chair"));
    EXPECT_TRUE(library->getProductDataForObjectId(guid)) << "the object's files stay";
    EXPECT_EQ(names(a), "Chair;Lamp;");
    expectFilesEqualMemory("after undoing the favourites");
}

TEST_F(LibraryDataSource, theCurrentCategoryComesFromTheSettingAndTheSearchDecidesWhatCanBeSelected) {
    zelkcore::CSettings* settings = zelkcore::CSettings::getSingleton();
    ASSERT_TRUE(settings);
    CLibraryDataSource source(false);
    std::string a;
    ASSERT_TRUE(source.createCategoryOnRootLevel("Test A", a));
    std::string chair;
    // The unusual name lets the search below find this object as its first result.
    ASSERT_TRUE(source.addLibraryObject(a, "Quillochair", "", "", "", bytes(productDocument("Chair")), nullptr, -1, chair));

    // A stored category the library has, one it lacks, and none.
    struct Case {
        const char* stored;
        std::string current;
    };
    for (const Case& c : {Case{"BuildingElements/Test A", a},
                          Case{"BuildingElements/Gone", CLibraryOrganizer::mFavoritesCategoryPath},
                          Case{"", CLibraryOrganizer::mFavoritesCategoryPath}}) {
        // The setting is stored before the panel is created, because init() reads it. A path the
        // library lacks and an empty one both fall back to the favourites.
        settings->APSetBuildingElementCategory(c.stored);
        CLibraryDataSource panel(false);
        panel.init();
        EXPECT_EQ(panel.categoryPath(), c.current) << c.stored;
        EXPECT_EQ(settings->APGetBuildingElementCategory(), c.stored) << "init writes nothing";
    }
    // Unlike init(), choosing a category does write the setting. The root is stored as "/", even
    // when it is given as an empty path.
    source.setCurrentCategoryPath("");
    EXPECT_EQ(source.categoryPath(), "/");
    EXPECT_EQ(settings->APGetBuildingElementCategory(), "/");
    EXPECT_TRUE(source.isCurrentRootCategory());

    // In search mode the results, not the category, decide.
    ASSERT_GE(source.searchItemsMatchingText("Quillochair"), 1);
    CBaseOrganizer::BasicItemInfo found;
    ASSERT_TRUE(source.getSearchItemAtIndex(0, found));
    // A search row carries the bare GUID, while the ids used for selecting also contain the full
    // name.
    EXPECT_EQ(found.m_id, CMaterialObjectGuidHelper(chair).m_guid);
    int index = -1;
    EXPECT_TRUE(source.getSearchItemIndex(chair, index));
    EXPECT_EQ(index, 0);
    source.setSearchMode(true);
    // The current category is the root, where this object would be refused outside search mode; it
    // is accepted because it is among the results.
    source.selectItem(chair);
    EXPECT_EQ(source.selectedIds(), std::vector<std::string>{chair}) << "a result of another category";
    CBaseOrganizer::BasicItemInfo row;
    // Rows and indices of a category are not available while searching, and nothing can be pasted,
    // as there is no category on show to take it.
    EXPECT_FALSE(source.getItemInfo(a, 0, row));
    EXPECT_FALSE(source.getItemIndex(chair, index));
    EXPECT_FALSE(source.canPaste());
    EXPECT_FALSE(source.getSearchItemAtIndex(1000, row));
    // A deleted result leaves the selection when it is checked.
    library->getCommands()->deleteLibraryObjects(
        {{CMaterialObjectGuidHelper(chair).m_guid, CMaterialObjectGuidHelper(chair).m_fullName}}, "");
    // The object was deleted through the library and not through this data source, so the
    // selection is brought up to date by this call.
    source.validateSelection();
    EXPECT_TRUE(source.selectedIds().empty());
}

} // namespace
