#include "Core/Library/CLibraryOrganizer.h"

#include <gtest/gtest.h>

#include "Core/Foundation/Data/CXData.h"
#include "Tests/Library/LibraryFolders.h"

namespace {

using namespace quillotest;
using zelkcore::CLibraryOrganizer;

const std::string kChair = "{11111111-0000-4000-8000-000000000001}";
const std::string kTable = "{22222222-0000-4000-8000-000000000002}";
const std::string kLamp = "{33333333-0000-4000-8000-000000000003}";
const std::string kMine = "{44444444-0000-4000-8000-000000000004}";
const std::string kOrphan = "{55555555-0000-4000-8000-000000000005}";
const std::string kBroken = "{66666666-0000-4000-8000-000000000006}";

std::string entry(const std::string& guid, const std::string& name) {
    return "<_X GUID=\"" + guid + "\" customName=\"" + name + "\" Keywords=\"\"/>";
}

// The list form with numbered members.
std::string list(const char* key, const std::vector<std::string>& members) {
    std::string out = std::string("<") + key + " count=\"" + std::to_string(members.size()) + "\">";
    for (size_t i = 0; i < members.size(); ++i) {
        std::string member = members[i];
        const std::string name = "_" + std::to_string(i);
        member.replace(1, 2, name);
        const size_t close = member.rfind("</_X>");
        if (close != std::string::npos)
            member.replace(close, 5, "</" + name + ">");
        out += member;
    }
    return out + "</" + key + ">";
}

std::string category(const std::string& title, const std::string& children) {
    return "<_X Title=\"" + title + "\">" + children + "</_X>";
}

// The content bundle with a tree (chair, table), a pack without one (lamp), and a user folder
// whose tree places the chair a second time and holds the user's own object; beside them an
// orphan record, a file that is no GUID, a truncated record and a leftover temporary file.
void layOut(const LibraryLocations& folders) {
    folders.putRecord(folders.content(), {kChair, {"Furnishing/Chairs/Chair"}});
    folders.putRecord(folders.content(), {kTable, {"Furnishing/Tables/Table"}});
    writeFile(
        folders.items(folders.content()) / "CategoriesTree.xml",
        treeText(list("categories",
                      {category("Furnishing",
                                list("categories", {category("Chairs", list("items", {entry(kChair, "Chair")})),
                                                    category("Tables", list("items", {entry(kTable, "Table")}))}))})));
    writeFile(folders.items(folders.content()) / "notes.txt", "not a record");
    folders.putRecord(folders.pack(), {kLamp, {"Furnishing/Lamps/Lamp"}});

    // A user record of a content object holds only the placements the user added.
    RecordText chairPlace{kChair, {"BuildingElements/Mine/Chair"}};
    folders.putRecord(folders.user(), chairPlace);
    folders.putRecord(folders.user(),
                      {kMine, {"BuildingElements/Mine/Shelf"}, "{00000000-0000-4000-8000-00000000bbbb}"});
    folders.putRecord(folders.user(), {kOrphan, {"BuildingElements/Mine/Lost"}});
    folders.putRecord(folders.user(), {kBroken, {"BuildingElements/Mine/Broken"}});
    writeFile(folders.items(folders.user()) / "evil.xml", RecordText{kMine, {"BuildingElements/Mine/Evil"}}.text());
    writeFile(folders.items(folders.user()) / (kBroken + ".xml"), RecordText{kBroken, {"B/B"}}.text().substr(0, 60));
    writeFile(
        folders.items(folders.user()) / "CategoriesTree.xml",
        treeText(list("categories",
                      {category("BuildingElements",
                                list("categories",
                                     {category("Mine", list("items", {entry(kChair, "Chair"), entry(kMine, "Shelf"),
                                                                      entry(kBroken, "Broken")}))}))}),
                 273));
}

TEST(CLibraryOrganizerStart, mergesLocationsSetsBadUserFilesAsideAndNeverWritesContent) {
    LibraryLocations folders;
    layOut(folders);
    const auto content = snapshot(folders.content());
    const auto pack = snapshot(folders.pack());

    CLibraryOrganizer library;
    library.initLibrary(folders.locations());

    // The pack has no tree: its lamp is known by GUID but stands in no category.
    EXPECT_EQ(dumpTree(*library.getRoot()),
              "BuildingElements*{Favorites*{} Mine*{Chair*=1111 Shelf*=4444 Broken*=6666}} "
              "Furnishing{Chairs{Chair=1111} Tables{Table=2222}}");
    EXPECT_TRUE(library.isObjectExist(kLamp));
    ASSERT_TRUE(library.getObjectById(kLamp));
    EXPECT_TRUE(library.getObjectById(kLamp)->m_readOnly);

    // The content record wins; the user's extra placement rides on it.
    const auto chair = library.getObjectById(kChair);
    ASSERT_TRUE(chair);
    EXPECT_TRUE(chair->m_readOnly);
    EXPECT_EQ(chair->m_fullNames, (std::vector<std::string>{"Furnishing/Chairs/Chair", "BuildingElements/Mine/Chair"}));
    EXPECT_FALSE(chair->removeFullName("Furnishing/Chairs/Chair"));
    bool isUser = true;
    ASSERT_TRUE(library.isUserObject(kChair, "Furnishing/Chairs/Chair", isUser));
    EXPECT_FALSE(isUser);
    ASSERT_TRUE(library.isUserObject(kChair, "/BuildingElements/Mine/Chair", isUser));
    EXPECT_TRUE(isUser);

    // The truncated record is named by the tree, so it is read only when needed: it reads as
    // nothing and stays where it is.
    EXPECT_FALSE(library.getObjectById(kBroken));
    EXPECT_TRUE(fs::exists(folders.items(folders.user()) / (kBroken + ".xml")));
    EXPECT_TRUE(library.getProductDataForObjectId(kMine));

    // Content is never written, whatever it holds.
    EXPECT_EQ(snapshot(folders.content()), content);
    EXPECT_EQ(snapshot(folders.pack()), pack);
    // The orphan and the misnamed file are set aside in the user's "Not Converted" folder.
    const fs::path aside = folders.user() / "Library" / "Not Converted" / "Items";
    EXPECT_TRUE(fs::exists(aside / (kOrphan + ".xml")));
    EXPECT_TRUE(fs::exists(aside / "evil.xml"));
    EXPECT_FALSE(fs::exists(folders.items(folders.user()) / (kOrphan + ".xml")));
    EXPECT_FALSE(fs::exists(folders.items(folders.user()) / "evil.xml"));

    // The favourites category is the user's tree's now; a second start changes no file.
    expectFilesEqualMemory(library, folders, "second start");
}

TEST(CLibraryOrganizerStart, anOldUserTreeMakesEveryRecordReadAndTheTreeRewritten) {
    LibraryLocations folders;
    folders.putRecord(
        folders.user(),
        {kMine, {"Furnishing/Shelves/Shelf"}, "{00000000-0000-4000-8000-00000000bbbb}", "Shelf", "\"board\""});
    // The old tree knows the entry without its keywords; a resave takes them from the record.
    writeFile(
        folders.items(folders.user()) / "CategoriesTree.xml",
        treeText(list("categories",
                      {category("Furnishing",
                                list("categories", {category("Shelves", list("items", {entry(kMine, "Shelf")}))}))}),
                 272));
    CLibraryOrganizer library;
    library.initLibrary(folders.locations());
    const std::string tree = readFile(folders.items(folders.user()) / "CategoriesTree.xml");
    EXPECT_NE(tree.find("serializeVersion=\"280\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("Keywords=\"&quot;board&quot; Quillo Shelf\""), std::string::npos) << tree;

    // Version 273 and above: records stay unloaded until needed.
    CLibraryOrganizer again;
    again.initLibrary(folders.locations());
    EXPECT_EQ(dumpTree(*again.getRoot()), dumpTree(*library.getRoot()));
}

TEST(CLibraryOrganizerStart, aUserFolderWithoutTreeGetsOneFromItsRecords) {
    LibraryLocations folders;
    folders.putRecord(folders.user(), {kMine, {"Furnishing/Shelves/Shelf", "BuildingElements/Mine/Shelf"}});
    CLibraryOrganizer library;
    library.initLibrary(folders.locations());
    EXPECT_EQ(dumpTree(*library.getRoot()),
              "BuildingElements*{Favorites*{} Mine*{Shelf*=4444}} Furnishing*{Shelves*{Shelf*=4444}}");
    EXPECT_TRUE(fs::exists(folders.items(folders.user()) / "CategoriesTree.xml"));
    expectFilesEqualMemory(library, folders, "tree written from the records");
}

// Ids and product names come from files: what is no GUID text never becomes a path.
TEST(CLibraryOrganizerStart, hostileIdsAndProductNamesAreRefusedBeforeAnyFileIsUsed) {
    LibraryLocations folders;
    // A product file outside the library that an unchecked name would read and then remove.
    const fs::path outside = folders.user() / "precious.xml";
    writeFile(outside, productDocument("precious"));
    RecordText hostile{kMine, {"Furnishing/Shelves/Shelf"}, "../../precious"};
    hostile.data.clear();
    folders.putRecord(folders.user(), hostile);
    RecordText inner{kTable, {"Furnishing/Tables/Table"}};
    inner.guid = "../../../escape";
    writeFile(folders.items(folders.user()) / (kTable + ".xml"), inner.text());

    CLibraryOrganizer library;
    library.initLibrary(folders.locations());
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_FALSE(library.isObjectExist(kMine));
    // The file's name is the id, whatever the record says.
    const auto table = library.getObjectById(kTable);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->m_id, kTable);

    const auto data = zelkcore::CXData::dataWithBytes("<Document serializeVersion=\"280\"/>", 34);
    for (const std::string& id : {std::string("../x"), std::string(""), std::string("{not-a-guid}"),
                                  std::string("/abs/olute"), kTable.substr(0, 37) + "/"})
        EXPECT_EQ(library.addObject(id, "Furnishing/Shelves/X", "{00000000-0000-4000-8000-00000000bbbb}", "", "", "",
                                    data, -1),
                  "")
            << id;
}

// A content pack installed while the program runs joins the library read-only, without a write.
TEST(CLibraryOrganizerStart, anInstalledPackJoinsTheLibraryReadOnly) {
    LibraryLocations folders;
    folders.putRecord(folders.user(), {kMine, {"BuildingElements/Mine/Shelf"}});
    auto locations = folders.locations();
    const auto pack = locations[2];
    locations.erase(locations.begin() + 2);
    CLibraryOrganizer library;
    library.initLibrary(locations);
    EXPECT_FALSE(library.isObjectExist(kLamp));

    folders.putRecord(folders.pack(), {kLamp, {"Furnishing/Lamps/Lamp"}});
    writeFile(
        folders.items(folders.pack()) / "CategoriesTree.xml",
        treeText(list(
            "categories",
            {category("Furnishing", list("categories", {category("Lamps", list("items", {entry(kLamp, "Lamp")}))}))})));
    const auto before = snapshot(folders.pack());
    const auto userBefore = snapshot(folders.user());
    library.convertAdditionalContents({pack});
    const auto lamp = library.getObjectById(kLamp);
    ASSERT_TRUE(lamp);
    EXPECT_TRUE(lamp->m_readOnly);
    EXPECT_NE(dumpTree(*library.getRoot()).find("Lamps{Lamp=3333}"), std::string::npos) << dumpTree(*library.getRoot());
    EXPECT_EQ(snapshot(folders.pack()), before);
    EXPECT_EQ(snapshot(folders.user()), userBefore);
}

// A pack of the old layout is converted where it lies: its records join its items folder and its
// tree file lists them beside what its current layout held.
TEST(CLibraryOrganizerStart, anInstalledPackOfTheOldLayoutGetsItsOwnTreeFile) {
    LibraryLocations folders;
    auto locations = folders.locations();
    const auto pack = locations[2];
    locations.erase(locations.begin() + 2);
    CLibraryOrganizer library;
    library.initLibrary(locations);
    folders.putRecord(folders.pack(), {kLamp, {"Furnishing/Lamps/Lamp"}});
    writeFile(
        folders.items(folders.pack()) / "CategoriesTree.xml",
        treeText(list(
            "categories",
            {category("Furnishing", list("categories", {category("Lamps", list("items", {entry(kLamp, "Lamp")}))}))})));
    const std::string old = "{0a0a0a0a-0000-4000-8000-0000000000aa}";
    const std::string product = "{5a5a5a5a-0000-4000-8000-0000000000ab}";
    writeFile(folders.pack() / "Library" / "Products" / (product + ".xml"), productDocument("stool"));
    RecordText record{old, {}};
    record.data.clear();
    record.product = product;
    record.extra = " Title=\"Stool\" LegacyName=\"Furnishing/Stools\"";
    record.version = 240;
    writeFile(folders.pack() / "Library" / "Furnishing" / (old + ".xml"), record.text());

    library.convertAdditionalContents({pack});
    const fs::path treeFile = folders.items(folders.pack()) / "CategoriesTree.xml";
    const std::string tree = readFile(treeFile);
    EXPECT_NE(tree.find(kLamp), std::string::npos) << "the current layout's entry stays: " << tree;
    EXPECT_NE(tree.find(old), std::string::npos) << "the converted record is listed: " << tree;
    EXPECT_TRUE(fs::exists(folders.items(folders.pack()) / (old + ".xml"))) << "the record joins the pack's items";
    EXPECT_TRUE(library.getObjectById(old)) << "and the library";
    EXPECT_TRUE(library.getObjectById(kLamp));
    // Read afresh, the pack gives the same library without its old folders.
    CLibraryOrganizer again;
    again.initLibrary(folders.locations());
    EXPECT_TRUE(again.isObjectExist(old));
    EXPECT_TRUE(again.isObjectExist(kLamp));
}

TEST(CLibraryOrganizerStart, vendorsAreTheUsersOnlyWhenTheUserFolderGaveThem) {
    LibraryLocations folders;
    auto vendors = [](const std::string& name) {
        return "<?xml version=\"1.0\"?>\n<Document serializeVersion=\"280\" generator=\"test\" count=\"1\">"
               "<_0 vendorName=\"" + name + "\" vendorLogo=\"\" vendorURL=\"https://example.org\"/></Document>\n";
    };
    writeFile(folders.content() / "Library" / "Vendors.xml", vendors("Shipped"));
    writeFile(folders.user() / "Library" / "Vendors.xml", vendors("Mine"));
    writeFile(folders.pack() / "Library" / "Vendors.xml", vendors("Packed"));
    CLibraryOrganizer library;
    library.initLibrary(folders.locations());
    std::string flags;
    for (const auto& vendor : library.getVendors())
        flags += vendor->m_name + (vendor->m_isUser ? "*;" : ";");
    EXPECT_EQ(flags, "Shipped;Packed;Mine*;");
    ASSERT_TRUE(library.getVendorInfoByName("Shipped"));
    EXPECT_FALSE(library.getVendorInfoByName("Shipped")->m_isUser);
    EXPECT_FALSE(library.getVendorInfoByName("Unknown"));
}

} // namespace
