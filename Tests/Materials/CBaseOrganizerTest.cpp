/*
 * Exercises the category tree that orders, finds, merges and removes entries, and the text and
 * folder helpers that go with it. The tests build small trees by path through an organizer that
 * runs the add visitor from the root, so missing categories on the way come into being, and mostly
 * read the result back as plain lists of names or ids. The helpers are static and need no tree;
 * those for folders are tried on files in a temporary folder.
 */
#include "Core/Materials/CBaseOrganizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Foundation/System/FileOperationProgressCallback.h"
#include "Tests/Support/TemporaryFolder.h"

namespace {

using zelkcore::CBaseOrganizer;
using zelkcore::CObjPointer;
using Category = CBaseOrganizer::CCategoryItem;
using Info = CBaseOrganizer::BasicItemInfo;

// The type decides how an entry is placed: kMaterial entries are sorted by name and guid, kObject
// entries keep the position they are given.
constexpr int kMaterial = 0;
constexpr int kObject = 1;

// Supplies the addCategory override and a short way to add one entry. An empty guid makes the last
// part of the path a category, which is how addCategory creates one.
class TestOrganizer : public CBaseOrganizer {
public:
    bool addCategory(const std::string& path) override {
        if (isPresentCategory(path))
            return false;
        add(path, "", kMaterial);
        return true;
    }
    bool add(const std::string& itemPath, const std::string& guid, int type, const std::string& keyWords = "",
             int index = -1, bool replace = false) {
        CAddVisitor adder(itemPath, guid, keyWords, type, true, index, replace);
        m_root->visit(&adder, kEntering);
        return adder.m_result;
    }
};

std::vector<std::string> names(const Category* category) {
    std::vector<std::string> out;
    for (const auto& item : category->m_items)
        out.push_back(item->m_name + (item->isCategory() ? "/" : ""));
    return out;
}

std::vector<std::string> ids(const std::vector<Info>& rows) {
    std::vector<std::string> out;
    for (const Info& row : rows)
        out.push_back(row.m_id);
    return out;
}

TEST(CBaseOrganizer, ordersCategoriesFirstThenMaterialsByNaturalNameAndGuid) {
    TestOrganizer organizer;
    // "Chair 10" goes in before "Chair 9". Compared by characters it would also stay first, as 1
    // comes before 9, while the natural order reads 9 and 10 as numbers. Entries of equal name
    // follow their guids.
    EXPECT_TRUE(organizer.add("Wood/Chair 10", "{b}", kMaterial));
    EXPECT_TRUE(organizer.add("Wood/Chair 9", "{b}", kMaterial));
    EXPECT_TRUE(organizer.add("Wood/Chair 9", "{a}", kMaterial));
    EXPECT_FALSE(organizer.add("Wood/Chair 9", "{a}", kMaterial)) << "an equal entry is kept, not doubled";
    EXPECT_TRUE(organizer.add("Wood/Zebra/Stripe", "{c}", kMaterial));
    EXPECT_TRUE(organizer.add("Wood/Alder/Knot", "{d}", kMaterial));

    const Category* wood = organizer.findCategoryWithId("/Wood/");
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(names(wood), (std::vector<std::string>{"Alder/", "Zebra/", "Chair 9", "Chair 9", "Chair 10"}));
    int index = -1;
    // The index counts entries only: the second Chair 9 stands fourth in m_items, behind two
    // categories and the first Chair 9, yet has index 1.
    EXPECT_TRUE(organizer.getItemIndex("{b}", "Wood/Chair 9", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(organizer.getItemIndex("{x}", "Wood/Chair 9", index));
    EXPECT_EQ(organizer.findCategoryWithId("/"), organizer.getRoot());
    EXPECT_EQ(organizer.findCategoryWithId(""), organizer.getRoot());

    // A category added again keeps its first user flag.
    Category* root = organizer.getRoot();
    const CObjPointer<Category> content = root->addCategory("Content", false);
    EXPECT_EQ(root->addCategory("Content", true), content);
    bool isUser = true;
    EXPECT_TRUE(organizer.isUserCategory("Content", isUser));
    EXPECT_FALSE(isUser);
    EXPECT_FALSE(organizer.isUserCategory("Missing", isUser));

    int count = 0;
    // Both counts cover direct children only; Stripe and Knot lie one level deeper and are not
    // among the 3.
    EXPECT_TRUE(organizer.getCountCategories("Wood", count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(organizer.getCountObjects("Wood", count));
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(organizer.getCountObjects("Nothing", count));
}

TEST(CBaseOrganizer, placesObjectsAtTheirIndexAfterTheCategoriesAndMovesThem) {
    TestOrganizer organizer;
    // These two entries are there to create the categories A and B, behind which the objects of
    // Doors itself must stand.
    organizer.add("Doors/A/x", "{1}", kObject);
    organizer.add("Doors/B/x", "{2}", kObject);
    for (const char* name : {"one", "two", "three"})
        organizer.add(std::string("Doors/") + name, std::string("{") + name + "}", kObject);
    Category* doors = organizer.findCategoryWithId("Doors");
    ASSERT_NE(doors, nullptr);
    EXPECT_EQ(names(doors), (std::vector<std::string>{"A/", "B/", "one", "two", "three"}));

    // An index counts from the first object, not from the first category: 2 puts the new entry
    // behind two categories and two objects. Both -1 and 7, which is past the end, append.
    const struct {
        int index;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {"A/", "B/", "new", "one", "two", "three"}},
        {7, {"A/", "B/", "one", "two", "three", "new"}},
        {-1, {"A/", "B/", "one", "two", "three", "new"}},
        {2, {"A/", "B/", "one", "two", "new", "three"}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(organizer.add("Doors/new", "{new}", kObject, "", c.index)) << c.index;
        EXPECT_EQ(names(doors), c.expected) << c.index;
        EXPECT_TRUE(doors->removeItem(doors->findItem("new", "{new}")));
    }

    EXPECT_FALSE(doors->moveItem("one", "{one}", 3)) << "the index equal to the number of entries is past the end";
    // The target is the place in the finished list, so moving "one" to 2 makes it the last of
    // three.
    EXPECT_TRUE(doors->moveItem("one", "{one}", 2));
    EXPECT_EQ(names(doors), (std::vector<std::string>{"A/", "B/", "two", "three", "one"}));
    EXPECT_TRUE(doors->moveItem("one", "{one}", 0));
    EXPECT_EQ(names(doors), (std::vector<std::string>{"A/", "B/", "one", "two", "three"}));
    EXPECT_FALSE(doors->moveItem("four", "{four}", 0));

    // A replacement refreshes an entry's keywords where it stands.
    EXPECT_TRUE(organizer.add("Doors/two", "{two}", kObject, " oak ", -1, true));
    // Replacing does not act on the -1, which would append a new entry, and the blanks around the
    // keyword are trimmed.
    EXPECT_EQ(names(doors), (std::vector<std::string>{"A/", "B/", "one", "two", "three"}));
    EXPECT_EQ(doors->findItem("two", "{two}")->getKeyWords(), "oak");
}

TEST(CBaseOrganizer, searchesByTokensWithMarkedCategoriesAndBucketsByScore) {
    TestOrganizer organizer;
    organizer.add("Kitchen/Oak table round", "{1}", kObject, "\"dining\" wood");
    organizer.add("Kitchen/Pine chair", "{2}", kObject, "wood");
    organizer.add("Office/Oak desk", "{3}", kObject);
    organizer.add("Office/Lamp", "{4}", kObject, "\"reading light\"");

    std::vector<Info> rows;
    EXPECT_FALSE(organizer.findItemsMatchingText("/", "  oa  ", rows)) << "two letters do not search";
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(organizer.findItemsMatchingText("Nowhere", "oak", rows));

    EXPECT_TRUE(organizer.findItemsMatchingText("/", "oak", rows));
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"{1}", "{3}"}));
    EXPECT_EQ(rows[0].m_path, "Kitchen/Oak table round");

    // Two tokens of three outrank one.
    rows.clear();
    EXPECT_TRUE(organizer.findItemsMatchingText("/", "oak round wood", rows));
    // {1} holds all three words across its name and keywords, while {2} has only wood and {3} only
    // oak; these two stand in tree order, Kitchen before Office.
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"{1}", "{2}", "{3}"}));

    // A quoted phrase is one token.
    rows.clear();
    EXPECT_TRUE(organizer.findItemsMatchingText("/", "\"reading light\"", rows));
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"{4}"}));

    // Every entry of a category whose name matches is listed.
    rows.clear();
    EXPECT_TRUE(organizer.findItemsMatchingText("/", "kitchen", rows));
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"{1}", "{2}"}));
}

TEST(CBaseOrganizer, removesEmptyCategoryChainsAndKeepsThoseWithEntries) {
    TestOrganizer organizer;
    organizer.addCategory("Empty/Deeper/Deepest");
    organizer.addCategory("Empty/Other");
    // With an empty guid x is itself a category, so "Empty inside" holds nothing but another empty
    // one. A single call has to clear such a chain from the bottom up, since a category becomes
    // empty only once those below it are gone.
    organizer.add("Full/Empty inside/x", "", kMaterial);
    organizer.add("Full/Brick", "{1}", kMaterial);
    organizer.removeEmptyCategories();
    EXPECT_FALSE(organizer.isPresentCategory("Empty"));
    EXPECT_TRUE(organizer.isPresentCategory("Full"));
    EXPECT_FALSE(organizer.isPresentCategory("Full/Empty inside"));
    EXPECT_EQ(organizer.getRoot()->m_items.size(), 1u);

    EXPECT_TRUE(organizer.removeCategory("Full"));
    EXPECT_FALSE(organizer.removeCategory("Full"));
    EXPECT_TRUE(organizer.removeCategory("/")) << "the root is found and stays";
    EXPECT_NE(organizer.getRoot(), nullptr);
}

TEST(CBaseOrganizer, mergesTreesKeepingPresentEntriesAndListsCategories) {
    TestOrganizer source, destination;
    source.add("A/B/Oak", "{1}", kObject, "wood");
    source.add("A/Empty", "", kObject);
    source.add("C/Pine", "{2}", kObject);
    destination.add("A/B/Oak", "{1}", kObject, "old");
    // Given false, the merge leaves alone an entry that the destination already has, so {1} keeps
    // "old" and does not take "wood".
    CBaseOrganizer::CMergeVisitor merger(destination.getRoot(), false, kObject);
    source.getRoot()->visitHierarchy(&merger, CBaseOrganizer::kVisitOnEnter | CBaseOrganizer::kVisitOnLeave, -1);

    EXPECT_EQ(destination.findCategoryWithId("A/B")->findItem("Oak", "{1}")->getKeyWords(), "old");
    EXPECT_NE(destination.findCategoryWithId("C")->findItem("Pine", "{2}"), nullptr);
    EXPECT_TRUE(destination.isPresentCategory("A/Empty"));
    EXPECT_TRUE(destination.findCategoryWithId("C")->findItem("Pine", "{2}")->isIndexedItem());

    std::vector<std::pair<Info, int>> plain;
    // Rows come parent before child, without entries, and the depth starts at 0 for the children
    // of the category asked about.
    EXPECT_TRUE(destination.collectAllCategoriesAsPlainList("/", plain));
    std::vector<std::string> paths;
    for (const auto& [row, depth] : plain)
        paths.push_back(row.m_path + "@" + std::to_string(depth));
    EXPECT_EQ(paths, (std::vector<std::string>{"A@0", "A/B@1", "A/Empty@1", "C@0"}));

    // The stale row must be gone afterwards: collectCategories replaces the list instead of adding
    // to it.
    std::vector<Info> rows{Info("stale", "", "", "", false)};
    EXPECT_TRUE(destination.collectCategories("A", rows, 0));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].m_path, "A/B");
    EXPECT_EQ(rows[1].m_displayName, "Empty");

    // Names of files that no entry refers to remain.
    std::vector<std::string> files{"{3}.xml", "{2}.xml", "{1}.xml"};
    // The visitor works on the caller's vector and drops each name whose guid is found in the
    // tree, which leaves {3}.
    CBaseOrganizer::CRemoveNamesPresentInTreeVisitor remover(files);
    source.getRoot()->visit(&remover, CBaseOrganizer::kEntering);
    EXPECT_EQ(files, (std::vector<std::string>{"{3}.xml"}));
}

TEST(CBaseOrganizer, cutsQuotesAndCleansNames) {
    // A legacy name loses its last part, the entry's own name; without a slash it is kept whole,
    // and "/Oak" leaves nothing.
    const struct {
        std::string in, legacy;
    } legacyCases[] = {{"Oak door", "Oak door"}, {"Doors/Interior/Oak door", "Doors/Interior"}, {"", ""}, {"/Oak", ""}};
    for (const auto& c : legacyCases)
        EXPECT_EQ(CBaseOrganizer::categoryFromLegacyName(c.in), c.legacy) << c.in;

    // Blanks at the ends are cut and not turned into underscores; inside the name each forbidden
    // character becomes one underscore.
    EXPECT_EQ(CBaseOrganizer::trimAndReplaceForbiddenSymbols("  a/b:c \t"), "a_b_c");
    EXPECT_EQ(CBaseOrganizer::trimAndReplaceForbiddenSymbols("x\"y\\z\nw"), "x_y_z_w");
    // Quotes are added once: a string that already has them stays as it is, and a blank one does
    // not give an empty pair.
    EXPECT_EQ(CBaseOrganizer::trimAndQuoteString(" sofa "), "\"sofa\"");
    EXPECT_EQ(CBaseOrganizer::trimAndQuoteString("\"sofa\""), "\"sofa\"");
    EXPECT_EQ(CBaseOrganizer::trimAndQuoteString("  "), "");
    EXPECT_EQ(CBaseOrganizer::quoteAndGlueStrings(std::vector<std::string>{"a", "b"}), "\"a\" \"b\" ");
    EXPECT_EQ(CBaseOrganizer::quoteAndGlueStrings(std::vector<std::string>{}), "");
    // Blanks and commas separate only outside quotes, so "Wood/Oak dark" stays whole, and the bare
    // x is taken too.
    EXPECT_EQ(CBaseOrganizer::splitQuotedList("\"Wood/Oak dark\" \"Old/Oak\" ,x"),
              (std::vector<std::string>{"Wood/Oak dark", "Old/Oak", "x"}));
}

// Adds up the files reported and asks to cancel once the total reaches m_cancelAfter; the -1 it
// starts with means no cancelling.
class CountingProgress : public zelkcore::FileOperationProgressCallback {
public:
    bool shouldCancelWhileProcessedFiles(int64_t files) override {
        m_processed += files;
        return m_cancelAfter >= 0 && m_processed >= m_cancelAfter;
    }
    int64_t m_processed = 0;
    int64_t m_cancelAfter = -1;
};

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CBaseOrganizer, replacesAndMergesFolders) {
    const quillotest::TemporaryFolder folder;
    const std::filesystem::path src = folder.path() / "src", dst = folder.path() / "dst";

    // A missing source leaves an empty destination.
    writeFile(dst / "old.txt", "old");
    EXPECT_TRUE(CBaseOrganizer::replaceContent(src.string(), dst.string(), nullptr, nullptr));
    EXPECT_TRUE(std::filesystem::is_directory(dst));
    EXPECT_TRUE(std::filesystem::is_empty(dst));

    writeFile(src / "a.png", "a");
    writeFile(src / "sub" / "b.xml", "b");
    CountingProgress progress;
    EXPECT_TRUE(CBaseOrganizer::replaceContent(src.string(), dst.string(), nullptr, &progress));
    EXPECT_EQ(readFile(dst / "sub" / "b.xml"), "b");
    // The files are moved, not copied, so the source folder is gone, and both files are counted.
    EXPECT_FALSE(std::filesystem::exists(src));
    EXPECT_EQ(progress.m_processed, 2);

    // With a filter only the accepted files move, each into its own folder.
    writeFile(src / "c.png", "c");
    writeFile(src / "deep" / "d.png", "d");
    writeFile(src / "deep" / "e.xml", "e");
    const auto pngOnly = [](const std::string& name) { return name.size() > 4 && name.ends_with(".png"); };
    EXPECT_TRUE(CBaseOrganizer::replaceContent(src.string(), dst.string(), pngOnly, nullptr));
    EXPECT_EQ(readFile(dst / "deep" / "d.png"), "d");
    EXPECT_FALSE(std::filesystem::exists(dst / "deep" / "e.xml"));
    // a.png came with the earlier call; a replacement clears the destination whatever the filter
    // lets in. e.xml stays behind in src, where the merge below finds it.
    EXPECT_FALSE(std::filesystem::exists(dst / "a.png"));

    // A merge keeps what the destination has and copies what it lacks.
    writeFile(src / "c.png", "new c");
    writeFile(src / "f.png", "f");
    CountingProgress merged;
    EXPECT_TRUE(CBaseOrganizer::mergeContentRecursively(src.string(), dst.string(), nullptr, &merged));
    EXPECT_EQ(readFile(dst / "c.png"), "c");
    EXPECT_EQ(readFile(dst / "f.png"), "f");
    EXPECT_EQ(readFile(dst / "deep" / "e.xml"), "e");
    // src holds c.png, f.png and deep/e.xml at this point. All three are counted, though c.png is
    // not copied.
    EXPECT_EQ(merged.m_processed, 3);

    CountingProgress cancelling;
    // The first file reported reaches the limit, so the merge breaks off and answers false. A
    // source that does not exist, tried after it, counts as success.
    cancelling.m_cancelAfter = 1;
    EXPECT_FALSE(CBaseOrganizer::mergeContentRecursively(src.string(), (folder.path() / "other").string(), nullptr,
                                                         &cancelling));
    EXPECT_TRUE(CBaseOrganizer::mergeContentRecursively((folder.path() / "none").string(), dst.string(), nullptr,
                                                        nullptr));
}

} // namespace
