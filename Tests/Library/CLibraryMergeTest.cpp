// Unpacked backups and old-layout folders merged into a user library object by object: keywords
// and places joined, new objects added, content objects keeping their own place, crafted names
// never reaching a file, a cancel stopping the merge with no rebuild.
#include "Core/Library/CLibraryOrganizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/FileOperationProgressCallback.h"
#include "Tests/Library/LibraryFolders.h"
#include "Tests/Support/TemporaryFolder.h"

namespace {

using namespace quillotest;
using zelkcore::CLibraryOrganizer;

// The GUIDs sort in the order written here, and the cancel test relies on it: the oak is merged,
// kNew is added, and kFromProducts must not be reached. Their first four digits differ too,
// because the expected tree dump tells objects apart by them, as in Oak*=0a0a.
const std::string kOak = "{0a0a0a0a-0000-4000-8000-000000000001}";
const std::string kNew = "{0b0b0b0b-0000-4000-8000-000000000002}";
const std::string kFromProducts = "{0c0c0c0c-0000-4000-8000-000000000003}";
const std::string kNoProduct = "{0d0d0d0d-0000-4000-8000-000000000004}";
const std::string kCrafted = "{0e0e0e0e-0000-4000-8000-000000000005}";
const std::string kTwice = "{0f0f0f0f-0000-4000-8000-000000000006}";
const std::string kShipped = "{1a1a1a1a-0000-4000-8000-000000000007}";
const std::string kShippedPlaced = "{1b1b1b1b-0000-4000-8000-000000000008}";

// Records each report and cancels at the `at`-th.
class Reports : public zelkcore::FileOperationProgressCallback {
public:
    // The default of -1 can't equal a size, so such an instance records without cancelling.
    explicit Reports(int at = -1) : m_at(at) {}
    bool shouldCancelWhileProcessedFiles(int64_t files) override {
        m_files.push_back(files);
        // The push comes first, so reports count from 1: with m_at at 2 the first call returns
        // false and the second true. A third call would return false again, which is why the
        // cancel test also checks how many reports came in.
        return int(m_files.size()) == m_at;
    }
    std::vector<int64_t> m_files;

private:
    int m_at;
};

// Builds one file with two records for the same GUID: the count goes from 1 to 2, the _0 element
// is copied, and the copy is renamed to _1 and placed before the closing Document tag.
std::string twoRecords(const std::string& guid) {
    std::string one = RecordText{guid, {"Mine/One"}}.text();
    one.replace(one.find("count=\"1\""), 9, "count=\"2\"");
    // The 5 is the length of the closing _0 tag, so the cut includes it. The renaming below needs
    // the copy to begin and end exactly with its own tags.
    const std::string record = one.substr(one.find("<_0"), one.find("</_0>") + 5 - one.find("<_0"));
    std::string second = record;
    second.replace(0, 3, "<_1");
    second.replace(second.size() - 5, 5, "</_1>");
    // Replacing zero characters inserts, so the second record lands after the first and still
    // inside the document.
    return one.replace(one.find("</Document>"), 0, second);
}

class LibraryMerge : public ::testing::Test {
protected:
    // Puts the lamp and the stool in the content and the oak in the user's folder, each listed in
    // its own category tree, and then loads both. A failed assertion here keeps the test body from
    // running on a library that didn't load.
    void SetUp() override {
        folders.putRecord(folders.content(), RecordText{kShipped, {"Shipped/Lamp"}});
        folders.putRecord(folders.content(), RecordText{kShippedPlaced, {"Shipped/Stool"}});
        writeFile(folders.items(folders.content()) / "CategoriesTree.xml",
                  treeText("<categories count=\"1\"><_0 Title=\"Shipped\"><items count=\"2\">"
                           "<_0 GUID=\"" + kShipped + "\" customName=\"Lamp\"/>"
                           "<_1 GUID=\"" + kShippedPlaced + "\" customName=\"Stool\"/></items></_0></categories>"));
        RecordText oak{kOak, {"Mine/Oak"}};
        oak.keywords = "wood, chair";
        folders.putRecord(folders.user(), oak);
        writeFile(folders.items(folders.user()) / "CategoriesTree.xml",
                  treeText("<categories count=\"1\"><_0 Title=\"Mine\" isUser=\"1\"><items count=\"1\">"
                           "<_0 GUID=\"" + kOak + "\" customName=\"Oak\" isUser=\"1\"/></items></_0></categories>"));
        library.initLibrary(folders.locations());
        ASSERT_TRUE(library.isObjectExist(kOak, "Mine/Oak"));
        ASSERT_TRUE(library.isObjectExist(kShipped, "Shipped/Lamp"));
    }

    // A backup folder as the backuper unpacks one.
    fs::path makeBackup() {
        const fs::path items = backup.path() / "Library" / "Items";
        RecordText oak{kOak, {"Mine/Oak", "Other/Oak"}};
        // Quotes, a double space and a bare comma differ from the user's "wood, chair", and two of
        // the three words are already there, so the merge has to split, drop repeats and sort.
        oak.keywords = "\"oak\"  chair,wood";
        writeFile(items / (kOak + ".xml"), oak.text());
        writeFile(items / (kNew + ".xml"), RecordText{kNew, {"Mine/New", "Other/New"}}.text());
        RecordText fromProducts{kFromProducts, {"Other/Shelf"}};
        // With the embedded data cleared, the shelf's product data can come only from the file in
        // the Products folder that the record names.
        fromProducts.data.clear();
        fromProducts.product = "{2a2a2a2a-0000-4000-8000-000000000009}";
        writeFile(items / (kFromProducts + ".xml"), fromProducts.text());
        writeFile(backup.path() / "Library" / "Products" / (fromProducts.product + ".xml"), productDocument("shelf"));
        RecordText noProduct{kNoProduct, {"Other/Nothing"}};
        // Its data is cleared as well, but here no product is named, so nothing gives the object a
        // product and the merge is expected to skip it.
        noProduct.data.clear();
        writeFile(items / (kNoProduct + ".xml"), noProduct.text());
        // A stem leading out of the products folder, to a product document that is there.
        writeFile(backup.path() / "outside.xml", productDocument("outside"));
        RecordText crafted{kCrafted, {"Other/Crafted"}};
        crafted.data.clear();
        // From Library/Products this stem plus .xml resolves to outside.xml at the top of the
        // backup, which exists. The object must therefore be refused for the form of the name, not
        // because a file is absent.
        crafted.product = "../../outside";
        writeFile(items / (kCrafted + ".xml"), crafted.text());
        writeFile(items / (kTwice + ".xml"), twoRecords(kTwice));
        // The record inside is a normal one with a GUID of its own. What rules it out is the file
        // name, which has to be a GUID.
        writeFile(items / "not-a-guid.xml", RecordText{"{3a3a3a3a-0000-4000-8000-00000000000a}", {"Other/Named"}}.text());
        // The opposite case: the name is a proper GUID, but the text can't be read as a record.
        writeFile(items / "{4a4a4a4a-0000-4000-8000-00000000000b}.xml", "no document at all");
        // Content objects: one only in its own place, one placed by the user too.
        writeFile(items / (kShipped + ".xml"), RecordText{kShipped, {"Shipped/Lamp"}}.text());
        // Mine/Stool is the one place the content doesn't have, so it is the part the merge has to
        // bring over.
        writeFile(items / (kShippedPlaced + ".xml"), RecordText{kShippedPlaced, {"Shipped/Stool", "Mine/Stool"}}.text());
        // The backup's tree gets no categories, so the places expected after the merge have to
        // come from the full names in the records.
        writeFile(items / "CategoriesTree.xml", treeText(""));
        return backup.path();
    }

    LibraryLocations folders;
    TemporaryFolder backup;
    // Declared after both folder members, so it is destroyed before them.
    CLibraryOrganizer library;
};

TEST_F(LibraryMerge, aBackupMergedIntoTheLibraryGivesTheUnionAndSkipsWhatIsNotSound) {
    const fs::path folder = makeBackup();
    // The expected list has four entries for ten record files. Four objects change the library:
    // the oak, the new one, the shelf and the stool. Skipped files and the lamp report nothing.
    Reports reports;
    ASSERT_TRUE(library.restoreLibrary(folder.string(), false, &reports));

    const auto oak = library.getObjectById(kOak);
    ASSERT_TRUE(oak);
    EXPECT_EQ(oak->m_keywords, "chair oak wood");
    // Mine/Oak is in both copies and appears once; the backup's extra place follows the user's
    // own.
    EXPECT_EQ(oak->m_fullNames, (std::vector<std::string>{"Mine/Oak", "Other/Oak"}));
    EXPECT_TRUE(library.isObjectExist(kNew, "Other/New"));
    EXPECT_TRUE(library.isObjectExist(kFromProducts, "Other/Shelf"));
    const auto shelf = library.getProductDataForObjectId(kFromProducts);
    ASSERT_TRUE(shelf);
    EXPECT_EQ(std::string(static_cast<const char*>(shelf->bytes()), shelf->length()), productDocument("shelf"));
    // The list needs one element type, so the two literals are wrapped in std::string to match the
    // constants beside them.
    for (const std::string& skipped : {kNoProduct, kCrafted, kTwice, std::string("{3a3a3a3a-0000-4000-8000-00000000000a}"),
                                       std::string("{4a4a4a4a-0000-4000-8000-00000000000b}")})
        EXPECT_FALSE(library.isObjectExist(skipped)) << skipped;
    // The content's lamp brought nothing; the stool keeps the content's place and gains the user's.
    EXPECT_FALSE(fs::exists(folders.items(folders.user()) / (kShipped + ".xml")));
    const auto stool = library.getObjectById(kShippedPlaced);
    ASSERT_TRUE(stool);
    EXPECT_EQ(stool->m_fullNames, (std::vector<std::string>{"Shipped/Stool", "Mine/Stool"}));
    // An asterisk goes with the user's entries. The stool 1b1b shows both forms: marked under
    // Mine, where the merge placed it, and unmarked under Shipped, where the content has it.
    EXPECT_EQ(dumpTree(*library.getRoot()),
              "BuildingElements*{Favorites*{}} Mine*{Oak*=0a0a New*=0b0b Stool*=1b1b} "
              "Other*{Oak*=0a0a New*=0b0b Shelf*=0c0c} Shipped{Lamp=1a1a Stool=1b1b}");
    // One report per object both have, two per object added.
    EXPECT_EQ(reports.m_files, (std::vector<int64_t>{1, 2, 2, 2}));
    expectFilesEqualMemory(library, folders, "after the merge");
}

TEST_F(LibraryMerge, aCancelStopsTheMergeWithFalseAndNoRebuild) {
    const fs::path folder = makeBackup();
    // The second report belongs to kNew and comes after its file was written, so the cancel leaves
    // that object complete on disk instead of undoing it.
    Reports reports(2);
    const auto before = library.getObjectIds();
    EXPECT_FALSE(library.restoreLibrary(folder.string(), false, &reports));
    EXPECT_EQ(reports.m_files.size(), 2u);
    // The oak was merged and the first new object added; nothing after the cancel.
    EXPECT_EQ(library.getObjectById(kOak)->m_keywords, "chair oak wood");
    EXPECT_TRUE(fs::exists(folders.items(folders.user()) / (kNew + ".xml")));
    EXPECT_FALSE(fs::exists(folders.items(folders.user()) / (kFromProducts + ".xml")));
    // The object after the cancel must be absent from memory as well as from the user's folder.
    EXPECT_FALSE(library.isObjectExist(kFromProducts));
}

TEST_F(LibraryMerge, oldLayoutRecordsBecomeUserObjects) {
    const fs::path old = backup.path() / "Library" / "Furnishing";
    const fs::path products = backup.path() / "Library" / "Products";
    // Makes a record with no embedded data and an empty list of places, so its place can come only
    // from LegacyName and its product only from the Products folder.
    auto oldRecord = [](const std::string& guid, const std::string& legacy, const std::string& product) {
        RecordText record{guid, {}};
        record.data.clear();
        record.product = product;
        record.extra = " Title=\"Piece\" LegacyName=\"" + legacy + "\"";
        record.version = 240;
        return record.text();
    };
    const std::string product = "{5a5a5a5a-0000-4000-8000-00000000000c}";
    writeFile(products / (product + ".xml"), productDocument("piece"));
    // The oak lists its legacy place already; the new one is converted; the third has no product.
    writeFile(old / (kOak + ".xml"), oldRecord(kOak, "Mine/Oak", product));
    writeFile(old / (kNew + ".xml"), oldRecord(kNew, "Old/Piece", product));
    // The stem has a valid form, but no file of that name is written to the products folder.
    writeFile(old / (kNoProduct + ".xml"), oldRecord(kNoProduct, "Old/Gone", "{5b5b5b5b-0000-4000-8000-00000000000d}"));
    // The product exists and the record has a GUID, so the name Chairs is the reason this one is
    // left out.
    writeFile(old / "Chairs.xml", oldRecord(kFromProducts, "Old/Named", product));
    // The path leads back into the products folder to the document written above, so it would open
    // if it were followed. A stem with separators must be refused even when it stays inside.
    writeFile(old / (kCrafted + ".xml"), oldRecord(kCrafted, "Old/Crafted", "../Products/" + product));
    // An object document of the property-list form, as earlier versions wrote them.
    const std::string plistGuid = "{5c5c5c5c-0000-4000-8000-00000000000e}";
    // Carries the same facts as the attribute form: .count and the key 0 stand where the other has
    // a count and a _0 element, with GUID, Title, LegacyName and Product as keys.
    writeFile(old / (plistGuid + ".xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>.serializeVersion</key><integer>200</integer><key>.count</key><integer>1</integer><key>0</key>"
              "<dict><key>GUID</key><string>" + plistGuid + "</string><key>Title</key><string>Listed</string>"
              "<key>LegacyName</key><string>Old/Listed</string><key>Product</key><string>" + product +
              "</string></dict></dict></plist>\n");
    // Taken before the conversion, so the later comparison shows that an object already at its
    // legacy place isn't rewritten, not even with equivalent text.
    const auto oakBefore = readFile(folders.items(folders.user()) / (kOak + ".xml"));
    Reports reports;
    ASSERT_TRUE(library.convertOldContent(old.string(), std::string(), products.string(), &reports));
    // Three of the six files report: 0 for the unchanged oak, then 2 each for kNew and the
    // property-list object. The three refused files add no entry.
    EXPECT_EQ(reports.m_files, (std::vector<int64_t>{0, 2, 2}));
    EXPECT_TRUE(library.isObjectExist(plistGuid, "Old/Listed"));
    EXPECT_EQ(readFile(folders.items(folders.user()) / (kOak + ".xml")), oakBefore);
    EXPECT_TRUE(library.isObjectExist(kNew, "Old/Piece"));
    EXPECT_FALSE(library.isObjectExist(kNoProduct));
    EXPECT_FALSE(library.isObjectExist(kFromProducts));
    EXPECT_FALSE(library.isObjectExist(kCrafted));
    EXPECT_TRUE(library.isLibraryChanged());
    // Loading again from disk shows that the converted object and its product data were saved and
    // didn't exist in memory alone.
    library.resetAndInitLibrary();
    EXPECT_TRUE(library.isObjectExist(kNew, "Old/Piece"));
    const auto data = library.getProductDataForObjectId(kNew);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(static_cast<const char*>(data->bytes()), data->length()), productDocument("piece"));

    // An empty or missing folder is done at once.
    EXPECT_TRUE(library.convertOldContent((backup.path() / "none").string(), std::string(), products.string(), nullptr));
}

TEST(LibraryMergeKeywords, theUnionIsSortedSingleSpacedAndWithoutRepeats) {
    // Commas, quotes, tabs and line ends all separate words, so a quoted phrase is split: "dark
    // oak" table joined with table gives dark oak table. One side is sorted even when the other is
    // empty, as b a becomes a b.
    const struct {
        const char* mine;
        const char* theirs;
        const char* merged;
    } cases[] = {
        {"wood, chair", "\"oak\"  chair,wood", "chair oak wood"},
        {"", "", ""},
        {"\"dark oak\" table", "table\t\ttable\n", "dark oak table"},
        {"b a", "", "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLibraryOrganizer::mergedKeywords(c.mine, c.theirs), c.merged) << c.mine << " | " << c.theirs;
}

TEST(LibraryMergeNames, onlyGuidsNameObjectsAndOnlyPlainStemsNameProducts) {
    EXPECT_EQ(CLibraryOrganizer::objectIdOfFileName(kOak + ".xml"), kOak);
    // CategoriesTree.xml lies in the same folder as the records, so it must not pass for an
    // object. An empty result means the name is no object's.
    for (const std::string& bad : {kOak, kOak + ".xml.bak", std::string("../") + kOak + ".xml",
                                   std::string("CategoriesTree.xml"), std::string(".xml")})
        EXPECT_EQ(CLibraryOrganizer::objectIdOfFileName(bad), "") << bad;
    // A product stem needn't be a GUID; a plain name with a space passes too.
    for (const std::string& good : {kOak, std::string("chair 2")})
        EXPECT_TRUE(CLibraryOrganizer::isPlainFileStem(good)) << good;
    // The length 3 keeps the zero byte inside the last string. Without it the constructor would
    // stop at that byte and check a plain "a".
    for (const std::string& bad : {std::string(""), std::string(".."), std::string("."), std::string("a/b"),
                                   std::string("a\\b"), std::string("/etc/passwd"), std::string("a\0b", 3)})
        EXPECT_FALSE(CLibraryOrganizer::isPlainFileStem(bad)) << bad;
}

} // namespace
