/*
 * Drives a CLibraryOrganizer through its edits on folders prepared for the test, and checks what
 * it returns, what it then holds in memory and what it leaves on disk. The usual path is to write
 * content records and a category tree, call initLibrary, and then add, rename or remove by GUID
 * plus a slash-separated full name. Refusals come back as false or an empty id, so the tests also
 * look at the state after a refusal. Within a test the steps build on each other, and in the
 * favourites test several organizers are started in turn on the same folders.
 */
#include "Core/Library/CLibraryOrganizer.h"

#include <gtest/gtest.h>

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Library/LibraryFolders.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "Tests/Support/GlobalsWithRoots.h"

namespace {

using namespace quillotest;
using zelkcore::CBaseOrganizer;
using zelkcore::CLibraryOrganizer;
using zelkcore::CObjPointer;

// The first is an object of the content, the second one the user adds, the third the product id
// handed over with it. The GUIDs start with different digits because the dumped tree shows an
// object by its first four, as in "Rack*=4444".
const std::string kChair = "{11111111-0000-4000-8000-000000000001}";
const std::string kMine = "{44444444-0000-4000-8000-000000000004}";
const std::string kProduct = "{00000000-0000-4000-8000-00000000aaaa}";

std::shared_ptr<zelkcore::CXData> product(const std::string& name) {
    const std::string text = productDocument(name);
    return zelkcore::CXData::dataWithBytes(text.data(), text.size());
}

// A content chair (with a tree) and an empty user folder.
struct Library {
    // Declared before the organizer, so the folders are built first and destroyed last, and the
    // organizer never outlives them.
    LibraryLocations folders;
    CLibraryOrganizer library;
    Library() {
        // The record and the tree written next must agree: the same GUID, and a full name that is
        // the path of the entry in the tree. Both have to be on disk before initLibrary reads the
        // folders.
        folders.putRecord(folders.content(), {kChair, {"Furnishing/Chairs/Chair"}});
        writeFile(folders.items(folders.content()) / "CategoriesTree.xml",
                  treeText("<categories count=\"2\"><_0 Title=\"BuildingElements\"/><_1 Title=\"Furnishing\">"
                           "<categories count=\"1\"><_0 Title=\"Chairs\"><items count=\"1\"><_0 GUID=\"" +
                           kChair +
                           "\" customName=\"Chair\" Keywords=\"\"/></items></_0></categories></_1></categories>"));
        library.initLibrary(folders.locations());
    }
};

// The outcomes of adding by GUID: new, a second place of the same object, a refused repeat, a
// changed text making a new object, and names the trim would change.
TEST(CLibraryEdits, addObjectFollowsItsDecisionTable) {
    Library fixture;
    CLibraryOrganizer& library = fixture.library;
    const auto chair = library.getObjectById(kChair);
    ASSERT_TRUE(chair);
    // The outcome is read off the returned id: kSame is the GUID passed in, kNew is another valid
    // id, kNone is the empty string.
    struct Case {
        const char* what;
        std::string guid;
        std::string fullName;
        std::string description;
        std::string product;
        enum { kSame, kNew, kNone } outcome;
    };
    // The rows run in this order on one library and lean on each other: the third is refused only
    // because the second has just taken that place. The chair's texts are read here, before any
    // add, so "same texts" means the texts from the start.
    const Case cases[] = {
        {"a new object", kMine, "BuildingElements/Mine/Shelf", "Shelf", kProduct, Case::kSame},
        {"same texts: a second place", kChair, "BuildingElements/Mine/Chair", chair->m_description, chair->m_product,
         Case::kSame},
        {"that place again", kChair, "BuildingElements/Mine/Chair", chair->m_description, chair->m_product,
         Case::kNone},
        {"another description: a new object", kChair, "BuildingElements/Mine/Red chair", "Red", chair->m_product,
         Case::kNew},
        {"a trailing blank", kMine, "BuildingElements/Mine/Shelf ", "Shelf", kProduct, Case::kNone},
        {"a leading blank", kMine, " BuildingElements/Mine/Shelf2", "Shelf", kProduct, Case::kNone},
        {"no product name", kMine, "BuildingElements/Mine/Shelf3", "Shelf", "", Case::kNone},
    };
    for (const Case& c : cases) {
        // Keywords and vendor come from the chair in each row, so the rows differ only in GUID,
        // full name, description and product.
        const std::string id = library.addObject(c.guid, c.fullName, c.product, c.description, chair->m_keywords,
                                                 chair->m_vendorName, product("p"), -1);
        switch (c.outcome) {
        case Case::kSame:
            EXPECT_EQ(id, c.guid) << c.what;
            break;
        case Case::kNew: {
            EXPECT_TRUE(CLibraryOrganizer::isObjectId(id) && id != c.guid) << c.what;
            const auto made = library.getObjectById(id);
            ASSERT_TRUE(made) << c.what;
            // The new object gets a product id of its own too, so it does not share the product of
            // the object it was derived from.
            EXPECT_TRUE(CLibraryOrganizer::isObjectId(made->m_product) && made->m_product != c.product) << c.what;
            break;
        }
        case Case::kNone:
            EXPECT_EQ(id, "") << c.what;
            break;
        }
    }
    // Two names, the content one first: the refused repeat added no third, and the red chair went
    // to its own record.
    EXPECT_EQ(library.getObjectById(kChair)->m_fullNames,
              (std::vector<std::string>{"Furnishing/Chairs/Chair", "BuildingElements/Mine/Chair"}));
    // The user's file of the content chair holds only the user's placement.
    const std::string file = readFile(fixture.folders.items(fixture.folders.user()) / (kChair + ".xml"));
    EXPECT_EQ(file.find("Furnishing/Chairs/Chair"), std::string::npos) << file;
    expectFilesEqualMemory(library, fixture.folders, "after the adds");
}

TEST(CLibraryEdits, renamingKeepsTheCategoryAndEditingAContentPlacementMakesAUserObject) {
    Library fixture;
    CLibraryOrganizer& library = fixture.library;
    ASSERT_EQ(library.addObject(kMine, "BuildingElements/Mine/Shelf", kProduct, "Shelf", "", "", product("p"), -1),
              kMine);
    std::string newGuid;
    // A new name in another category: the entry stays where it is, and so does the record.
    ASSERT_TRUE(library.updateLibraryObject(kMine, "BuildingElements/Mine/Shelf", "Furnishing/Other/Rack", "Shelf", "",
                                            "", false, newGuid));
    // Only the last part of the new full name is used: "Furnishing/Other/Rack" gives "Rack", which
    // is put behind the old category "BuildingElements/Mine".
    EXPECT_EQ(library.getObjectById(kMine)->m_fullNames, std::vector<std::string>{"BuildingElements/Mine/Rack"});
    // In the dump, braces hold the children, a star marks what belongs to the user, and the digits
    // after the equals sign begin the GUID.
    EXPECT_NE(dumpTree(*library.getRoot()).find("Mine*{Rack*=4444}"), std::string::npos)
        << dumpTree(*library.getRoot());
    expectFilesEqualMemory(library, fixture.folders, "after the rename");

    // The content placement is read-only; an extra placement of it edited becomes a new user object.
    const auto chair = library.getObjectById(kChair);
    EXPECT_FALSE(library.updateLibraryObject(kChair, "Furnishing/Chairs/Chair", "Furnishing/Chairs/Stool", "x", "", "",
                                             false, newGuid));
    // The texts are the chair's own, so this adds a second place to the content object and returns
    // its GUID.
    ASSERT_EQ(library.addObject(kChair, "BuildingElements/Mine/Chair", chair->m_product, chair->m_description,
                                chair->m_keywords, chair->m_vendorName, product("p"), -1),
              kChair);
    // Old and new full name are the same here; the changed description alone is enough to split
    // off a new object, whose id comes back in newGuid.
    ASSERT_TRUE(library.updateLibraryObject(kChair, "BuildingElements/Mine/Chair", "BuildingElements/Mine/Chair",
                                            "Edited", "", "", false, newGuid));
    ASSERT_TRUE(CLibraryOrganizer::isObjectId(newGuid));
    EXPECT_EQ(library.getObjectById(newGuid)->m_description, "Edited");
    // The edited placement has moved to the new object, which leaves the content chair with its
    // content name alone.
    EXPECT_EQ(library.getObjectById(kChair)->m_fullNames, std::vector<std::string>{"Furnishing/Chairs/Chair"});
    int index = -1;
    ASSERT_TRUE(library.getItemIndex(newGuid, "BuildingElements/Mine/Chair", index));
    // Rack is at 0 and the chair was appended after it by the index -1, so it stood at 1. The new
    // object takes over that slot and is not added at the end again.
    EXPECT_EQ(index, 1);
    expectFilesEqualMemory(library, fixture.folders, "after the content edit");
}

TEST(CLibraryEdits, removingAPlacementIsCheckedBeforeTheRecordChanges) {
    Library fixture;
    CLibraryOrganizer& library = fixture.library;
    bool lastPlace = false;
    // The content placement and a placement that is not in the tree are refused, record untouched.
    EXPECT_FALSE(library.removeLibraryObject(kChair, "Furnishing/Chairs/Chair", lastPlace));
    ASSERT_EQ(library.addObject(kMine, "BuildingElements/Mine/Shelf", kProduct, "Shelf", "", "", product("p"), -1),
              kMine);
    // The name is put on the record directly, past the organizer, so the record claims a place
    // that the tree does not have. If the removal changed the record before looking in the tree,
    // it would return false and still have lost the name.
    library.getObjectById(kMine)->addFullName("Furnishing/Nowhere/Shelf");
    EXPECT_FALSE(library.removeLibraryObject(kMine, "Furnishing/Nowhere/Shelf", lastPlace));
    EXPECT_TRUE(library.getObjectById(kMine)->isContainFullName("Furnishing/Nowhere/Shelf"));
    // Brings record and tree back into step, so the next removal takes the only place left and has
    // to report it as the last.
    library.getObjectById(kMine)->removeFullName("Furnishing/Nowhere/Shelf");
    ASSERT_TRUE(library.removeLibraryObject(kMine, "BuildingElements/Mine/Shelf", lastPlace));
    EXPECT_TRUE(lastPlace);
    // Taking away the last place removes the object itself.
    EXPECT_FALSE(library.isObjectExist(kMine));
}

TEST(CLibraryEdits, categoriesAddressBothTopLevelsWithASlashAndKeepTheFavouritesApart) {
    Library fixture;
    CLibraryOrganizer& library = fixture.library;
    EXPECT_FALSE(library.addCategory("Furnishing/Chairs"));
    // One call makes the missing levels on the way: Doors, Inner and Glass.
    ASSERT_TRUE(library.addCategory("BuildingElements/Doors/Inner/Glass"));
    bool isUser = false;
    // The return value tells that the category was found; the answer itself is in the out
    // parameter.
    ASSERT_TRUE(library.isUserCategory("BuildingElements/Doors/Inner", isUser));
    EXPECT_TRUE(isUser);
    // The start made the favourites; they lie in the user's tree yet are never the user's.
    EXPECT_FALSE(library.addCategory(CLibraryOrganizer::mFavoritesCategoryPath));
    ASSERT_TRUE(library.isUserCategory(CLibraryOrganizer::mFavoritesCategoryPath, isUser));
    EXPECT_FALSE(isUser);

    int count = 0;
    // The path "/" stands for the children of both top levels together: Favorites and Doors under
    // BuildingElements plus Chairs under Furnishing make 3.
    ASSERT_TRUE(library.getCountCategories("/", count));
    EXPECT_EQ(count, 3);
    std::vector<CBaseOrganizer::BasicItemInfo> rows;
    // Reads rows by reference, so it shows the latest result. The same vector is passed twice, and
    // the second text can only match if the call drops the earlier rows.
    const auto paths = [&] {
        std::string out;
        for (const auto& row : rows)
            out += row.m_path + ";";
        return out;
    };
    // With 2 the favourites are listed as well, with 1 they are left out.
    ASSERT_TRUE(library.collectCategories("/", rows, 2));
    EXPECT_EQ(paths(), "BuildingElements/Favorites;BuildingElements/Doors;Furnishing/Chairs;");
    ASSERT_TRUE(library.collectCategories("/", rows, 1));
    EXPECT_EQ(paths(), "BuildingElements/Doors;Furnishing/Chairs;");

    // A category with an object or a sub-category stays.
    EXPECT_FALSE(library.removeCategory("BuildingElements/Doors/Inner"));
    EXPECT_FALSE(library.removeCategory("Furnishing/Chairs"));
    EXPECT_TRUE(library.removeCategory("BuildingElements/Doors/Inner/Glass"));

    ASSERT_EQ(library.addObject(kMine, "BuildingElements/Doors/Shelf", kProduct, "", "", "", product("p"), -1), kMine);
    // Same GUID and texts under another name in the same category: a second place, not a repeat.
    ASSERT_EQ(library.addObject(kMine, "BuildingElements/Doors/Shelf 2", kProduct, "", "", "", product("p"), -1),
              kMine);
    std::vector<std::string> categories;
    ASSERT_TRUE(library.getObjectCategories(kMine, categories));
    // Two places in one category still give that category once.
    EXPECT_EQ(categories, std::vector<std::string>{"BuildingElements/Doors"});
    expectFilesEqualMemory(library, fixture.folders, "after the category edits");
}

// The listing of a category and the user part cut out of the merged tree for saving.
TEST(CLibraryEdits, listingAndTheUserSplit) {
    using Item = CBaseOrganizer::CCategoryItem;
    CObjPointer<Item> root(new Item("", false));
    const auto category = [](Item& parent, const char* name, bool isUser) { return parent.addCategory(name, isUser); };
    const auto object = [](Item& parent, const char* name, const char* guid, bool isUser) {
        parent.addItem(
            CObjPointer<CBaseOrganizer::CLibItem>(new CLibraryOrganizer::CObjectItem(name, guid, "k", isUser)), -1);
    };
    // The tree mixes the cases: Chairs has a content object next to a user's one, Tables and Round
    // are content on the way to a user's category, and Empty has nothing of the user's.
    auto furnishing = category(*root, "Furnishing", false);
    auto chairs = category(*furnishing, "Chairs", false);
    object(*chairs, "Content chair", "{1111}", false);
    object(*chairs, "My chair", "{2222}", true);
    auto tables = category(*furnishing, "Tables", false);
    auto round = category(*tables, "Round", false);
    category(*round, "Mine", true);
    category(*furnishing, "Empty", false);

    CLibraryOrganizer::CSplitVisitor split(true);
    root->visit(&split, CBaseOrganizer::kEntering);
    ASSERT_TRUE(split.m_root);
    // Content categories stay, unstarred, where they lead to something of the user's, since the
    // path would be lost otherwise. The content chair and Empty drop out, while Mine is kept
    // although it is empty.
    EXPECT_EQ(dumpTree(*split.m_root), "Furnishing{Chairs{My chair*=2222} Tables{Round{Mine*{}}}}");

    struct Paths {
        std::string made;
        std::string expected;
    };
    const LibraryLocations folders;
    CLibraryOrganizer library;
    library.initLibrary(folders.locations());
    const std::string user = folders.user().string();
    // The id or name goes into the path unchanged. The sub-path forms are static and start with a
    // slash, so the user folder followed by one of them gives the matching full path.
    const Paths paths[] = {
        {library.constructUserObjectFilePath("{g}"), user + "/Library/Items/{g}.xml"},
        {library.constructUserObjectPreviewFilePath("{g}"), user + "/Library/Previews/{g}.png"},
        {library.constructUserObjectTempFilePath("t"), folders.temp().string() + "/Library/Items/t.xml"},
        {library.constructUserObjectPreviewTempFilePath("t"), folders.temp().string() + "/Library/Previews/t.png"},
        {library.constructIndexFilePath(), user + "/Library/LibraryIndex"},
        {library.getUserCategoriesTreeFilePath(), user + "/Library/Items/CategoriesTree.xml"},
        {CLibraryOrganizer::constructUserObjectFileSubPath("{g}"), "/Library/Items/{g}.xml"},
        {CLibraryOrganizer::constructUserObjectPreviewFileSubPath("{g}"), "/Library/Previews/{g}.png"},
        {CLibraryOrganizer::getUserCategoriesTreeFileSubPath(), "/Library/Items/CategoriesTree.xml"},
    };
    for (const Paths& p : paths)
        EXPECT_EQ(p.made, p.expected);

    ASSERT_TRUE(library.addCategory("Furnishing/Sofas/Corner"));
    ASSERT_TRUE(library.addCategory("Furnishing/Sofas/Long"));
    ASSERT_EQ(library.addObject(kMine, "Furnishing/Sofas/Sofa", kProduct, "", "", "", product("p"), -1), kMine);
    std::vector<CBaseOrganizer::BasicItemInfo> rows;
    // An existing category without objects succeeds with no rows; an unknown one fails. Callers
    // can tell the two apart only by the return value.
    ASSERT_TRUE(library.getItemsInfoForCategory("Furnishing/Sofas/Long", rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(library.getItemsInfoForCategory("Furnishing/None", rows));
    CBaseOrganizer::BasicItemInfo row;
    // The index counts objects only: Corner and Long were added to Sofas earlier, yet the sofa is
    // at 0 and there is nothing at 1.
    ASSERT_TRUE(library.getItemInfoInCategoryAtIndex("Furnishing/Sofas", 0, row));
    EXPECT_EQ(row.m_id, kMine);
    EXPECT_EQ(row.m_path, "Furnishing/Sofas/Sofa");
    EXPECT_FALSE(library.getItemInfoInCategoryAtIndex("Furnishing/Sofas", 1, row));
}

// The default favourites are put in once per build change, and never into a category the user
// has filled.
TEST(CLibraryEdits, favouritesAreFilledOncePerBuildChangeAndNeverOverAUsersChoice) {
    // The defaults and folders outlive the organizers below, so each start finds what the previous
    // one left.
    FreshUserDefaults defaults;
    GlobalsWithRoots globals;
    // The organizer puts in this object by itself, so the GUID has to stay one of its default
    // favourites. As it is the only content object here, one row is expected.
    const std::string favourite = "{afe52717-a989-4e0b-a297-4d5b726c7c6d}";
    LibraryLocations folders;
    folders.putRecord(folders.content(), {favourite, {"Furnishing/Chairs/Armchair"}});
    writeFile(folders.items(folders.content()) / "CategoriesTree.xml",
              treeText("<categories count=\"1\"><_0 Title=\"Furnishing\"><categories count=\"1\"><_0 Title=\"Chairs\">"
                       "<items count=\"1\"><_0 GUID=\"" +
                       favourite +
                       "\" customName=\"Armchair\" Keywords=\"\"/></items></_0></categories></_0></categories>"));
    const bool buildChanged = zelkcore::CSettings::mIsAppBuildChanged;
    // With the flag off, the fill in the first block comes from this being the first start, not
    // from a new build.
    zelkcore::CSettings::mIsAppBuildChanged = false;
    {
        CLibraryOrganizer library;
        library.initLibrary(folders.locations());
        std::vector<CBaseOrganizer::BasicItemInfo> rows;
        ASSERT_TRUE(library.getItemsInfoForCategory(CLibraryOrganizer::mFavoritesCategoryPath, rows));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].m_id, favourite);
        EXPECT_EQ(rows[0].m_name, "Armchair");
        // Nothing of it is undoable: the plain commands made it.
        EXPECT_FALSE(library.getUndoManager()->canUndo());
        bool lastPlace = false;
        // Only the place in the favourites goes; the content placement under Chairs remains, so
        // the object can be put in again later.
        ASSERT_TRUE(library.removeLibraryObject(favourite, "BuildingElements/Favorites/Armchair", lastPlace));
    }
    {
        // Filled before and no new build: the emptied favourites stay empty.
        CLibraryOrganizer library;
        library.initLibrary(folders.locations());
        // Starts at -1 so that a 0 can only have come from the call.
        int count = -1;
        ASSERT_TRUE(library.getCountObjects(CLibraryOrganizer::mFavoritesCategoryPath, count));
        EXPECT_EQ(count, 0);
        // A category without any object in it is already enough to count as the user's choice in
        // the next block.
        ASSERT_TRUE(library.addCategory("BuildingElements/Favorites/Kept"));
    }
    zelkcore::CSettings::mIsAppBuildChanged = true;
    {
        // A new build, but the favourites hold a category of the user's: nothing is put in.
        CLibraryOrganizer library;
        library.initLibrary(folders.locations());
        int count = -1;
        ASSERT_TRUE(library.getCountObjects(CLibraryOrganizer::mFavoritesCategoryPath, count));
        EXPECT_EQ(count, 0);
        // Leaves the favourites empty again while the build flag is still on, which is the state
        // in which the last start fills them.
        ASSERT_TRUE(library.removeCategory("BuildingElements/Favorites/Kept"));
    }
    {
        CLibraryOrganizer library;
        library.initLibrary(folders.locations());
        int count = -1;
        ASSERT_TRUE(library.getCountObjects(CLibraryOrganizer::mFavoritesCategoryPath, count));
        EXPECT_EQ(count, 1);
    }
    zelkcore::CSettings::mIsAppBuildChanged = buildChanged;
}

// An object whose mesh cannot be made permanent is not added: it would lose the mesh when the
// temporary folders are cleared. Once the mesh can move, the same object is added with it.
TEST(CLibraryEdits, anObjectWhoseMeshCannotMoveIsKeptOut) {
    using zelkcore::CResourceLocator;
    namespace fs = std::filesystem;
    GlobalsWithRoots globals;
    Library fixture;
    CLibraryOrganizer& library = fixture.library;
    // The mesh3Dname in the document names the file that has to move; it must match the file name
    // used for both paths below.
    const std::string text =
        "<Document serializeVersion=\"280\"><products count=\"1\"><_0 class=\"Furniture\">"
        "<representations count=\"1\"><_0><items count=\"1\"><_0 itemType=\"2\" mesh3Dname=\"shelf.mesh\"/>"
        "</items></_0></representations></_0></products></Document>";
    const auto document = zelkcore::CXData::dataWithBytes(text.data(), text.size());
    const fs::path temporary = CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, "shelf.mesh");
    const fs::path permanent = CResourceLocator::constructUserPath(CResourceLocator::Meshes, "shelf.mesh");
    fs::create_directories(temporary.parent_path());
    std::ofstream(temporary) << "mesh";
    // A plain file where the permanent meshes' folder belongs.
    std::error_code ignored;
    // Moves the real folder out of the way if there is one; if not, the error is ignored. The
    // plain file then takes its path, so nothing can be created beneath it.
    fs::rename(permanent.parent_path(), permanent.parent_path().string() + ".aside", ignored);
    std::ofstream(permanent.parent_path()) << "blocking";

    EXPECT_EQ(library.addObject(kMine, "BuildingElements/Mine/Shelf", kProduct, "Shelf", "", "", document, -1), "");
    EXPECT_EQ(library.getObjectById(kMine), nullptr);
    // The refused add leaves the temporary mesh alone, which is what lets the second attempt
    // succeed.
    EXPECT_TRUE(fs::exists(temporary));

    // The blocking file has to go first, because a folder cannot be renamed onto a plain file.
    fs::remove(permanent.parent_path());
    fs::rename(permanent.parent_path().string() + ".aside", permanent.parent_path(), ignored);
    EXPECT_EQ(library.addObject(kMine, "BuildingElements/Mine/Shelf", kProduct, "Shelf", "", "", document, -1), kMine);
    EXPECT_TRUE(fs::exists(permanent));
    // The mesh was moved, not copied.
    EXPECT_FALSE(fs::exists(temporary));
    fs::remove(permanent, ignored);
}

} // namespace
