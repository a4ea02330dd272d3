/*
 * Drives the command objects of a library organizer and checks that memory, the files on disk and
 * the undo history agree. The fixture opens an organizer over folders of its own, adds six sofas
 * through the recording commands and clears the history. A test then runs commands, closes them as
 * undo steps and compares the names in the category. undoAndRedoAll walks a list of expected
 * states down and up the undo stack, which needs exactly one closed step between two neighbouring
 * states. The last tests look at the files a delete parks in the temporary mirror and at undos
 * that cannot bring an object back.
 */
#include "Core/Library/CLibraryCommands.h"

#include <gtest/gtest.h>

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Tests/Library/LibraryFolders.h"
#include "Tests/Support/GlobalsWithRoots.h"

namespace {

using namespace quillotest;
using zelkcore::CBaseOrganizer;
using zelkcore::CLibraryCommands;
using zelkcore::CLibraryOrganizer;

// The objects added here share this product id, so finding it in m_product after an undo shows
// that a substitution was taken back.
const std::string kProduct = "{00000000-0000-4000-8000-00000000aaaa}";

// The name ends up in the stored record, where tests look for name="p" or name="new" to tell which
// document an object holds.
std::shared_ptr<zelkcore::CXData> product(const std::string& name) {
    const std::string text = productDocument(name);
    return zelkcore::CXData::dataWithBytes(text.data(), text.size());
}

// Adds n to 0x10000000 and prints it as the first eight hex digits: guid(3) is
// {10000003-0000-4000-8000-000000000000}. The text is 38 characters and a terminator, which fits
// the 40 bytes.
std::string guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-0000-4000-8000-000000000000}", 0x10000000u + unsigned(n));
    return text;
}

// A user library with six objects in one category, driven through the recording commands.
struct Library {
    // Members are built in this order and destroyed in reverse, so the folders outlast the
    // organizer that works in them, and library exists before the two references below are taken
    // from it.
    LibraryLocations folders;
    CLibraryOrganizer library;
    // Bound in the initialiser list, before initLibrary runs, so the organizer has to keep the
    // same command and undo objects through its initialisation.
    CLibraryCommands& commands;
    zelkcore::CUndoStack& undo;

    // Checks with EXPECT because the ASSERT macros return from the enclosing function, which a
    // constructor does not allow.
    Library() : commands(*library.getUndoCommands()), undo(*library.getUndoManager()) {
        library.initLibrary(folders.locations());
        std::vector<CLibraryCommands::CNewLibObjectInfo> infos;
        // Index -1 appends, so the sofas stand in the order 0 to 5 that the tests start from.
        for (int i = 0; i < 6; ++i)
            infos.emplace_back(guid(i), kProduct, "", "", "", product("p"), -1,
                               "Furnishing/Sofas/Sofa " + std::to_string(i));
        CLibraryCommands::IdList added;
        EXPECT_TRUE(commands.addLibraryObjects(infos, "Add Object", added));
        // The filling is closed as a step and then dropped from the history. A test's first undo
        // therefore meets its own command, and canUndo() is false until something is recorded.
        step();
        undo.removeAllActions();
    }
    // Commands gather in an implicit undo group until it is closed. Call this after a command that
    // should be undone by itself; otherwise the next command may join the same step.
    void step() { undo.closeImplicitGroup(); }
    // Undoes and redoes every step, the files equal to memory after each move.
    void undoAndRedoAll(const std::vector<std::string>& states, const std::string& category) {
        // states[0] is the state before the first step, so three states need two steps on the
        // stack. An empty list has to stop here, because size() - 1 is unsigned and would wrap to
        // a huge index.
        ASSERT_FALSE(states.empty());
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(undo.canUndo()) << i;
            undo.undo();
            EXPECT_EQ(itemNames(library, category), states[i - 1]) << "undo to " << i - 1;
            // The names come from memory alone, so the files are compared separately after each
            // move; an undo that forgot to write would pass the check above.
            expectFilesEqualMemory(library, folders, "undo to " + std::to_string(i - 1));
        }
        // Climbs back up the same states and leaves the library in the last one.
        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(undo.canRedo()) << i;
            undo.redo();
            EXPECT_EQ(itemNames(library, category), states[i]) << "redo to " << i;
            expectFilesEqualMemory(library, folders, "redo to " + std::to_string(i));
        }
    }
};

// Covers the restoring of positions twice: first for a delete alone, then for a move followed by a
// delete, where the former positions are those after the move.
TEST(CLibraryCommands, deletingThreeAndMovingAreUndoneToTheFormerPositions) {
    Library fixture;
    std::vector<std::string> states{itemNames(fixture.library, "Furnishing/Sofas")};
    EXPECT_EQ(states[0], "Sofa 0;Sofa 1;Sofa 2;Sofa 3;Sofa 4;Sofa 5;");

    // Positions 1, 3 and 4 are not all adjacent, so the undo has to put each object back at its
    // own index; inserting the three as one block would give a different order.
    ASSERT_TRUE(fixture.commands.deleteLibraryObjects({{guid(1), "Furnishing/Sofas/Sofa 1"},
                                                       {guid(3), "Furnishing/Sofas/Sofa 3"},
                                                       {guid(4), "Furnishing/Sofas/Sofa 4"}},
                                                      "Delete Object"));
    fixture.step();
    states.push_back(itemNames(fixture.library, "Furnishing/Sofas"));
    EXPECT_EQ(states.back(), "Sofa 0;Sofa 2;Sofa 5;");
    // The files of the deleted objects are parked, not lost.
    EXPECT_FALSE(fs::exists(fixture.folders.items(fixture.folders.user()) / (guid(3) + ".xml")));
    expectFilesEqualMemory(fixture.library, fixture.folders, "after the delete");

    fixture.undo.undo();
    EXPECT_EQ(itemNames(fixture.library, "Furnishing/Sofas"), states[0]);
    fixture.undo.redo();

    // Back to the full list, so that Sofa 2 stands at index 2 again, as the move below states.
    fixture.undo.undo();
    // The target is the index the object has afterwards: moving from 2 to 5 closes the gap first
    // and gives 0, 1, 3, 4, 5, 2.
    ASSERT_TRUE(fixture.commands.moveLibraryObject(guid(2), "Furnishing/Sofas/Sofa 2", 2, 5, "Move Object"));
    fixture.step();
    // The states are started afresh from the full list, since the undone delete is no longer a
    // step between them.
    states = {states[0], itemNames(fixture.library, "Furnishing/Sofas")};
    EXPECT_EQ(states.back(), "Sofa 0;Sofa 1;Sofa 3;Sofa 4;Sofa 5;Sofa 2;");
    // The same three objects now stand at 1, 2 and 3, because the move took Sofa 2 out from
    // between them. What remains is Sofa 0, Sofa 5, Sofa 2.
    ASSERT_TRUE(fixture.commands.deleteLibraryObjects({{guid(1), "Furnishing/Sofas/Sofa 1"},
                                                       {guid(3), "Furnishing/Sofas/Sofa 3"},
                                                       {guid(4), "Furnishing/Sofas/Sofa 4"}},
                                                      "Delete Object"));
    fixture.step();
    states.push_back(itemNames(fixture.library, "Furnishing/Sofas"));
    fixture.undoAndRedoAll(states, "Furnishing/Sofas");
}

// An id that already has the requested full name gets a free copy name, while a different id may
// share a title within the category.
TEST(CLibraryCommands, addingAnObjectWhereItSitsGivesCopyNamesPerId) {
    Library fixture;
    std::vector<CLibraryCommands::CNewLibObjectInfo> again;
    // The three requests go in with one call, so each copy name has to take the one given just
    // before into account.
    for (int i = 0; i < 3; ++i)
        again.emplace_back(guid(0), kProduct, "", "", "", product("p"), -1, "Furnishing/Sofas/Sofa 0");
    // Another id keeps the name it asks for.
    again.emplace_back(guid(9), kProduct, "", "", "", product("p"), -1, "Furnishing/Sofas/Sofa 0");
    CLibraryCommands::IdList added;
    ASSERT_TRUE(fixture.commands.addLibraryObjects(again, "Paste Object", added));
    fixture.step();
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[0].second, "Furnishing/Sofas/Sofa 0 copy");
    EXPECT_EQ(added[1].second, "Furnishing/Sofas/Sofa 0 copy (1)");
    EXPECT_EQ(added[2].second, "Furnishing/Sofas/Sofa 0 copy (2)");
    EXPECT_EQ(added[3], (CLibraryCommands::IdAndFullName{guid(9), "Furnishing/Sofas/Sofa 0"}));
    // The order in which the four new entries appear is not spelled out; it is only required that
    // a redo reproduces it.
    const std::string after = itemNames(fixture.library, "Furnishing/Sofas");
    fixture.undoAndRedoAll({"Sofa 0;Sofa 1;Sofa 2;Sofa 3;Sofa 4;Sofa 5;", after}, "Furnishing/Sofas");
}

// Makes two steps, a rename with a new description and then a change of product, and undoes them
// one at a time to see that neither touches the other's values.
TEST(CLibraryCommands, editsAndSubstitutionsAreUndoneWithTheirTexts) {
    Library fixture;
    std::string newId;
    ASSERT_TRUE(fixture.commands.editLibraryObject(guid(2), "Furnishing/Sofas/Sofa 2", "Furnishing/Sofas/Couch", "Soft",
                                                   "", "", "", "Edit Object", newId));
    fixture.step();
    // An empty newId means the object was edited under its own id; the lines below go on finding
    // it by guid(2).
    EXPECT_TRUE(newId.empty());
    EXPECT_EQ(fixture.library.getObjectById(guid(2))->m_description, "Soft");
    const std::string edited = itemNames(fixture.library, "Furnishing/Sofas");
    // The renamed object keeps its index: Couch stands where Sofa 2 was.
    EXPECT_EQ(edited, "Sofa 0;Sofa 1;Couch;Sofa 3;Sofa 4;Sofa 5;");

    // The object has to be addressed by its new full name, since the edit above has already
    // renamed it.
    ASSERT_TRUE(fixture.commands.substituteLibraryObject(guid(2), "Furnishing/Sofas/Couch",
                                                         "{00000000-0000-4000-8000-00000000cccc}", "", product("new"),
                                                         "Substitute with selection in project", newId));
    fixture.step();
    // The record file is named by the object's id and holds the product document, so a
    // substitution shows in this file although its name stays the same.
    EXPECT_NE(readFile(fixture.folders.items(fixture.folders.user()) / (guid(2) + ".xml")).find("name=\"new\""),
              std::string::npos);
    fixture.undo.undo();
    EXPECT_EQ(fixture.library.getObjectById(guid(2))->m_product, kProduct);
    EXPECT_NE(readFile(fixture.folders.items(fixture.folders.user()) / (guid(2) + ".xml")).find("name=\"p\""),
              std::string::npos);
    fixture.undo.undo();
    EXPECT_EQ(fixture.library.getObjectById(guid(2))->m_description, "");
    EXPECT_EQ(itemNames(fixture.library, "Furnishing/Sofas"), "Sofa 0;Sofa 1;Sofa 2;Sofa 3;Sofa 4;Sofa 5;");
    expectFilesEqualMemory(fixture.library, fixture.folders, "after both undos");
    // One redo brings back the edit alone; the substitution stays undone.
    fixture.undo.redo();
    EXPECT_EQ(itemNames(fixture.library, "Furnishing/Sofas"), edited);
    EXPECT_EQ(fixture.library.getObjectById(guid(2))->m_description, "Soft");
    expectFilesEqualMemory(fixture.library, fixture.folders, "after the redo");
}

TEST(CLibraryCommands, aCategoryIsRemovedWithItsSubCategoriesAndComesBackWhole) {
    Library fixture;
    ASSERT_TRUE(fixture.commands.addLibraryCategory("Furnishing/Sofas/Corner", "Add Category"));
    fixture.step();
    std::vector<CLibraryCommands::CNewLibObjectInfo> infos{
        {guid(7), kProduct, "", "", "", product("p"), -1, "Furnishing/Sofas/Corner/Big"}};
    CLibraryCommands::IdList added;
    ASSERT_TRUE(fixture.commands.addLibraryObjects(infos, "Add Object", added));
    fixture.step();
    // Taken with all seven objects and the sub-category in place, so one comparison after the undo
    // covers structure, names and ids.
    const std::string whole = dumpTree(*fixture.library.getRoot());

    // Categories that are not the user's (here the favourites) are never removed.
    EXPECT_FALSE(fixture.commands.removeLibraryCategory(CLibraryOrganizer::mFavoritesCategoryPath, "Delete Category"));
    // The explicit group ties the removal of the category, its sub-category and their objects
    // together, so that a single undo brings them all back.
    fixture.undo.beginUndoGrouping();
    ASSERT_TRUE(fixture.commands.removeLibraryCategory("Furnishing/Sofas", "Delete Category"));
    fixture.undo.endUndoGrouping(true);
    // Furnishing stays although it is empty now: only the named category and what lies below it
    // are removed.
    EXPECT_EQ(dumpTree(*fixture.library.getRoot()), "BuildingElements*{Favorites*{}} Furnishing*{}");
    expectFilesEqualMemory(fixture.library, fixture.folders, "after the removal");
    fixture.undo.undo();
    EXPECT_EQ(dumpTree(*fixture.library.getRoot()), whole);
    expectFilesEqualMemory(fixture.library, fixture.folders, "after the undo");
    fixture.undo.redo();
    EXPECT_EQ(dumpTree(*fixture.library.getRoot()), "BuildingElements*{Favorites*{}} Furnishing*{}");
}

TEST(CLibraryCommands, thePlainInstanceChangesTheSameAndRecordsNothing) {
    Library fixture;
    CLibraryCommands& plain = *fixture.library.getCommands();
    int notifications = 0;
    // The counter's address doubles as the key that removeObserver takes.
    zelkcore::CXEventCenter::addObserver(
        &notifications, [&] { ++notifications; }, "Library Catalog Changed");
    ASSERT_TRUE(plain.deleteLibraryObjects({{guid(0), "Furnishing/Sofas/Sofa 0"}}, "Delete Object"));
    // Sofa 5 is addressed at index 4 because the delete of Sofa 0 has moved the others up by one.
    ASSERT_TRUE(plain.moveLibraryObject(guid(5), "Furnishing/Sofas/Sofa 5", 4, 0, "Move Object"));
    zelkcore::CXEventCenter::removeObserver(&notifications);
    // Closes a group that might be open, so that an action recorded by mistake would show in
    // canUndo() below.
    fixture.step();
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(itemNames(fixture.library, "Furnishing/Sofas"), "Sofa 5;Sofa 1;Sofa 2;Sofa 3;Sofa 4;");
    EXPECT_FALSE(fixture.undo.canUndo());
    expectFilesEqualMemory(fixture.library, fixture.folders, "plain");
}

TEST(CLibraryCommands, anUndoneDeleteReadsTheObjectBackFromItsFileAndNotFromWhereItWasParked) {
    Library fixture;
    const fs::path record = fixture.folders.items(fixture.folders.user()) / (guid(2) + ".xml");
    // Read before the delete, so the file can be compared byte for byte with the one the undo puts
    // back.
    const std::string stored = readFile(record);
    ASSERT_FALSE(stored.empty());
    ASSERT_TRUE(fixture.commands.deleteLibraryObjects({{guid(2), "Furnishing/Sofas/Sofa 2"}}, "Delete Object"));
    fixture.step();
    ASSERT_FALSE(fixture.library.isObjectExist(guid(2)));
    fixture.undo.undo();
    ASSERT_TRUE(fixture.library.isObjectExist(guid(2)));
    EXPECT_EQ(readFile(record), stored) << "the record is back in its own place";
    const auto data = fixture.library.getProductDataForObjectId(guid(2));
    ASSERT_TRUE(data);
    // The data carries no promise of a terminating zero, so the length is passed along with the
    // pointer.
    EXPECT_NE(std::string(static_cast<const char*>(data->bytes()), data->length()).find("name=\"p\""),
              std::string::npos);
    EXPECT_EQ(snapshot(fixture.folders.temp() / "Library" / "Items").size(), 0u) << "nothing stays parked";
    expectFilesEqualMemory(fixture.library, fixture.folders, "after the undo");

    // A parked file that is gone meanwhile brings nothing back, and the undo says so.
    fixture.undo.redo();
    // The redo has parked the record again. The loop runs over a snapshot taken beforehand, so
    // removing files does not disturb the iteration.
    for (const auto& [name, bytes] : snapshot(fixture.folders.temp() / "Library" / "Items"))
        fs::remove(fixture.folders.temp() / "Library" / "Items" / name);
    // Counts announcements of added objects: an undo that restores nothing must not tell observers
    // otherwise.
    int added = 0;
    zelkcore::CXEventCenter::addObserver(&added, [&] { ++added; }, "Library Object Added");
    fixture.undo.undo();
    zelkcore::CXEventCenter::removeObserver(&added);
    EXPECT_FALSE(fixture.library.isObjectExist(guid(2)));
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(added, 0);
    expectFilesEqualMemory(fixture.library, fixture.folders, "after the undo without a parked file");
}

// An undone delete whose object's mesh was set aside meanwhile and cannot be made permanent again
// keeps the object out, with the mesh left where it is; once the mesh can move, the object is
// added again with it.
TEST(CLibraryCommands, anUndoneDeleteWhoseMeshCannotComeBackKeepsTheObjectOut) {
    using zelkcore::CResourceLocator;
    // Declared before the fixture so that it is destroyed after the organizer and its undo stack.
    GlobalsWithRoots globals;
    Library fixture;
    // The document merely names bench.mesh; the file itself is written after the delete.
    const std::string text =
        "<Document serializeVersion=\"280\"><products count=\"1\"><_0 class=\"Furniture\">"
        "<representations count=\"1\"><_0><items count=\"1\"><_0 itemType=\"2\" mesh3Dname=\"bench.mesh\"/>"
        "</items></_0></representations></_0></products></Document>";
    std::vector<CLibraryCommands::CNewLibObjectInfo> infos{
        {guid(8), kProduct, "", "", "", zelkcore::CXData::dataWithBytes(text.data(), text.size()), -1,
         "Furnishing/Sofas/Bench"}};
    CLibraryCommands::IdList added;
    ASSERT_TRUE(fixture.commands.addLibraryObjects(infos, "Add Object", added));
    fixture.step();
    ASSERT_TRUE(fixture.commands.deleteLibraryObjects(added, "Delete Object"));
    fixture.step();

    // The mesh lies among the temporary files, and a plain file blocks the permanent meshes.
    const fs::path temporary = CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, "bench.mesh");
    const fs::path permanent = CResourceLocator::constructUserPath(CResourceLocator::Meshes, "bench.mesh");
    fs::create_directories(temporary.parent_path());
    // The unnamed stream is closed at the end of the statement, so the mesh is complete on disk
    // before the undo looks for it.
    std::ofstream(temporary) << "mesh";
    std::error_code ignored;
    // The folder may not exist yet, so a failed rename is no error here.
    fs::rename(permanent.parent_path(), permanent.parent_path().string() + ".aside", ignored);
    // With a plain file bearing the folder's name, nothing can be created or moved below that
    // path.
    std::ofstream(permanent.parent_path()) << "blocking";

    fixture.undo.undo();
    EXPECT_FALSE(fixture.library.isObjectExist(guid(8))) << "kept out";
    EXPECT_TRUE(fs::exists(temporary)) << "the mesh is kept";
    expectFilesEqualMemory(fixture.library, fixture.folders, "after the refused undo");

    // The blocking file has to go first, since the folder returns to the same name.
    fs::remove(permanent.parent_path());
    fs::rename(permanent.parent_path().string() + ".aside", permanent.parent_path(), ignored);
    // The same record is added anew instead of redone; this time the mesh can move from the
    // temporary folder to the permanent one.
    ASSERT_TRUE(fixture.commands.addLibraryObjects(infos, "Add Object", added));
    EXPECT_TRUE(fixture.library.isObjectExist(guid(8)));
    EXPECT_TRUE(fs::exists(permanent));
    fs::remove(permanent, ignored);
}

} // namespace
