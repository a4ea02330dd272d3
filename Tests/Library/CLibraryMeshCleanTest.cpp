// The background clean-up of the user's meshes: idle passes of bounded work that resume where the
// last one stopped, moving to the temporary mirror only what no user object uses.
#include "Core/Library/CLibraryOrganizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <system_error>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Tests/Foundation/System/ScopedMainLoop.h"
#include "Tests/Library/LibraryFolders.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "Core/Environment/CGlobals.h"

namespace {

using namespace quillotest;
using zelkcore::CLibraryOrganizer;

// Fixed-width hex makes text order follow n; objectId(1) is
// {6c000001-0000-4000-8000-000000000001}. The result has 38 characters, so the buffer of 40 also
// holds the terminator.
std::string objectId(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-0000-4000-8000-%012x}", 0x6c000000u + unsigned(n), unsigned(n));
    return text;
}

// No clean-up runs and none is asked for.
bool idle(const CLibraryOrganizer& library) { return !library.isMeshCleanInProgress() && !library.isMeshCleanRequested(); }

// The smallest product document used here that refers to a mesh: one product with one
// representation whose single item names it. This reference is what makes a mesh count as used.
std::string meshDocument(const std::string& mesh) {
    return "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"1\"><_0 class=\"Furniture\" "
           "customName=\"Piece\"><representations count=\"1\"><_0><items count=\"1\"><_0 itemType=\"2\" mesh3Dname=\"" +
           mesh + "\"/></items></_0></representations></_0></products></Document>";
}

// The tests share the organizer that getOrganizer returns, so its state outlives each of them. The
// user folders are therefore emptied on both sides of a test, and the library is loaded again at
// the end.
class LibraryMeshClean : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        library = CLibraryOrganizer::getOrganizer();
        ASSERT_TRUE(library);
        user = zelkcore::CResourceLocator::getUserResourcePath();
        for (const char* folder : {"Library", "Meshes", "Temp"})
            fs::remove_all(user / folder);
    }
    void TearDown() override {
        for (const char* folder : {"Library", "Meshes", "Temp"})
            fs::remove_all(user / folder);
        // TearDown also runs after a failed assertion in SetUp, when the pointer may still be
        // null.
        if (!library)
            return;
        // The reload follows the removal of the folders, so the organizer forgets the test's
        // objects. The clean-up runs on the main loop, which has to turn until nothing is pending,
        // or the work would reach into the next test.
        ScopedMainLoop main;
        library->resetAndInitLibrary();
        main.runUntil([&] { return idle(*library); }, std::chrono::seconds(60));
    }

    // `count` user objects in one category, object n using mesh "used_n.mesh".
    void writeObjects(int count) {
        std::string items;
        for (int n = 0; n < count; ++n) {
            RecordText record{objectId(n), {"Clean/Piece " + std::to_string(n)}};
            // The document is embedded in the record, so no product file is needed to find the
            // mesh.
            record.data = meshDocument("used_" + std::to_string(n) + ".mesh");
            writeFile(user / "Library" / "Items" / (record.guid + ".xml"), record.text());
            // Tree entries are numbered from _0 upwards, and the count written below is the number
            // of entries gathered here.
            items += "<_" + std::to_string(n) + " GUID=\"" + record.guid + "\" customName=\"Piece " + std::to_string(n) +
                     "\"/>";
        }
        writeFile(user / "Library" / "Items" / "CategoriesTree.xml",
                  treeText("<categories count=\"1\"><_0 Title=\"Clean\"><items count=\"" + std::to_string(count) +
                           "\">" + items + "</items></_0></categories>"));
    }

    // The text includes the name, so a file found in the mirror can be told from a stale one with
    // the same name.
    void mesh(const std::string& name) { writeFile(user / "Meshes" / name, "mesh " + name); }
    fs::path aside(const std::string& name) const { return user / "Temp" / "Meshes" / name; }

    // Borrowed from getOrganizer and not deleted here.
    CLibraryOrganizer* library = nullptr;
    fs::path user;
};

TEST_F(LibraryMeshClean, fiveThousandObjectsAreCleanedOverIdlePassesThatEachResumeWhereTheLastStopped) {
    constexpr int kObjects = 5000;
    writeObjects(kObjects);
    std::set<std::string> used;
    std::set<std::string> unused;
    // Gives 6000 used files, 5000 meshes and 1000 .lod files, and 2500 unused ones, a mesh and a
    // .lod0config for each of 1250 values of n. Side files are spread unevenly so that both groups
    // contain them.
    for (int n = 0; n < kObjects; ++n) {
        used.insert("used_" + std::to_string(n) + ".mesh");
        if (n % 5 == 0)
            used.insert("used_" + std::to_string(n) + ".mesh.lod");
        if (n % 4 == 0) {
            unused.insert("gone_" + std::to_string(n) + ".mesh");
            unused.insert("gone_" + std::to_string(n) + ".mesh.lod0config");
        }
    }
    for (const std::string& name : used)
        mesh(name);
    for (const std::string& name : unused)
        mesh(name);
    // A stale copy in the mirror is replaced by the file set aside now.
    writeFile(aside("gone_0.mesh"), "stale");

    // The loop has to exist before the reload, because the idle passes that the reload asks for
    // run on it.
    ScopedMainLoop main;
    library->resetMeshCleanCounters();
    library->resetAndInitLibrary();
    // At least, not exactly: the content's objects are loaded beside the 5000 of the user.
    ASSERT_GE(library->getObjectCount(), size_t(kObjects));
    // Requiring a pass first keeps the wait from ending on an idle state that comes before the
    // clean-up has begun.
    ASSERT_TRUE(main.runUntil([&] { return library->getMeshCleanCounters().passes > 0 && idle(*library); },
                              std::chrono::seconds(120)));

    const auto& counters = library->getMeshCleanCounters();
    EXPECT_GT(counters.passes, 2u) << "the work is spread over idle passes";
    // Every pass went on after the object the last one stopped at: none was read twice.
    EXPECT_EQ(counters.objectsRead, library->getObjectCount());
    // The one restart belongs to the reload; a pass that merely resumes doesn't count as one.
    EXPECT_EQ(counters.restarts, 1u);
    EXPECT_EQ(counters.filesMoved, unused.size());
    // The resume id is empty once a clean is complete, so the next one begins with the first
    // object.
    EXPECT_TRUE(library->getMeshCleanResumeId().empty());

    std::set<std::string> left;
    for (const auto& [name, bytes] : snapshot(user / "Meshes"))
        left.insert(name);
    // Comparing whole sets finds both a used file that was moved and an unused one that was left.
    EXPECT_EQ(left, used) << "nothing else moved";
    std::set<std::string> moved;
    for (const auto& [name, bytes] : snapshot(user / "Temp" / "Meshes"))
        moved.insert(name);
    EXPECT_EQ(moved, unused);
    EXPECT_EQ(readFile(aside("gone_0.mesh")), "mesh gone_0.mesh");
}

TEST_F(LibraryMeshClean, aShortPassKeepsItsPlaceAnEditStartsOverAndACompletedCleanStartsFromTheBeginning) {
    writeObjects(6);
    mesh("used_0.mesh");
    mesh("gone.mesh");
    library->resetAndInitLibrary();
    // Cleared after the reload, yet the checks below still find one restart, so a restart is
    // counted when a pass begins over and not when the library is reloaded.
    library->resetMeshCleanCounters();
    using std::chrono::nanoseconds;
    // The content's objects are read too, in GUID order with the user's.
    const std::vector<std::string> ids = library->getObjectIds();
    ASSERT_GT(ids.size(), 6u);

    // A pass with no time to spare reads one object and stops after it.
    EXPECT_FALSE(library->cleanUnusedMeshesPass(nanoseconds(0)));
    // The resume id names the last object read, not the next one: after one pass it is ids[0], and
    // the second pass reads ids[1].
    EXPECT_EQ(library->getMeshCleanResumeId(), ids[0]);
    EXPECT_FALSE(library->cleanUnusedMeshesPass(nanoseconds(0)));
    EXPECT_EQ(library->getMeshCleanResumeId(), ids[1]);
    EXPECT_EQ(library->getMeshCleanCounters().restarts, 1u) << "the reset's own";

    // An edit in between: the next pass starts with the first object again.
    library->setLibraryChanged(true);
    EXPECT_FALSE(library->cleanUnusedMeshesPass(nanoseconds(0)));
    EXPECT_EQ(library->getMeshCleanResumeId(), ids[0]);
    EXPECT_EQ(library->getMeshCleanCounters().restarts, 2u);
    EXPECT_TRUE(fs::exists(user / "Meshes" / "gone.mesh")) << "nothing moves before every object was read";

    // A pass returns true once the clean is complete. Even with no time it reads one object, so
    // the loop moves forward and ends.
    while (!library->cleanUnusedMeshesPass(nanoseconds(0)))
        ;
    // The first three passes read ids[0], ids[1] and, after the edit, ids[0] again. The rest is
    // ids[1] to the end, one less than the size. With 10 objects that makes 3 + 9 = 12 reads.
    EXPECT_EQ(library->getMeshCleanCounters().objectsRead, 3u + ids.size() - 1u);
    EXPECT_TRUE(fs::exists(aside("gone.mesh")));
    EXPECT_TRUE(fs::exists(user / "Meshes" / "used_0.mesh"));

    // Two complete cleans without an edit: the second reads every object again from the first.
    library->resetMeshCleanCounters();
    mesh("gone2.mesh");
    EXPECT_FALSE(library->cleanUnusedMeshesPass(nanoseconds(0)));
    EXPECT_EQ(library->getMeshCleanResumeId(), ids[0]);
    // Finishes the clean that the short pass began: one object was read there and the others here,
    // so the total equals the number of objects.
    library->cleanUnusedMeshes();
    EXPECT_EQ(library->getMeshCleanCounters().objectsRead, ids.size());
    // Beginning again after a completed clean isn't counted as a restart; an edit or a reload is.
    EXPECT_EQ(library->getMeshCleanCounters().restarts, 0u);
    EXPECT_TRUE(fs::exists(aside("gone2.mesh")));
}

// A mesh the application (or the content) ships, by name; empty when there is none.
std::string shippedMeshName(const zelkcore::CGlobals& globals) {
    for (const auto& [root, type] : globals.getResourceRoots()) {
        if (type != zelkcore::CGlobals::ApplicationResources && type != zelkcore::CGlobals::ContentBundle)
            continue;
        // With an error code, a root that has no Meshes folder gives an empty range instead of
        // throwing, and the search goes on to the next root.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(root) / "Meshes", error))
            if (entry.path().extension() == ".mesh")
                return entry.path().filename().string();
    }
    return std::string();
}

TEST_F(LibraryMeshClean, sideFilesStayWithTheirMeshAndWhatOnlyContentObjectsUseMoves) {
    writeObjects(1);
    const std::string shipped = shippedMeshName(*globals());
    ASSERT_FALSE(shipped.empty());
    // A content object whose mesh only the user's folder holds.
    LibraryLocations folders;
    RecordText content{objectId(9000), {"Shipped/Piece"}};
    content.data = meshDocument("content_only.mesh");
    folders.putRecord(folders.content(), content);
    // A side file follows its mesh. Those of the shipped mesh stay although the user's folder
    // doesn't hold the mesh itself, while content_only.mesh moves because use by a content object
    // doesn't count.
    const struct {
        std::string file;
        bool stays;
    } cases[] = {
        {"used_0.mesh", true},
        {"used_0.mesh.lod", true},
        {"used_0.mesh.lod0config", true},
        {shipped + ".lod0config", true},
        {shipped + ".lod", true},
        {"content_only.mesh", false},
        {"nobody.mesh", false},
        {"nobody.mesh.lod", false},
        {"nobody.mesh.lod0config", false},
    };
    for (const auto& c : cases)
        mesh(c.file);
    // A separate organizer with just these two roots, so the object count is exactly 2 and the
    // application's own content plays no part.
    CLibraryOrganizer organizer;
    organizer.initLibrary({{folders.content().string(), zelkcore::CGlobals::ContentBundle},
                           {user.string(), zelkcore::CGlobals::UserData}});
    ASSERT_EQ(organizer.getObjectCount(), 2u);
    organizer.cleanUnusedMeshes();
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(user / "Meshes" / c.file), c.stays) << c.file;
        // Each file must be in exactly one of the two folders, which shows that unused ones are
        // moved and not deleted.
        EXPECT_EQ(fs::exists(aside(c.file)), !c.stays) << c.file;
    }
}

// Queue entries that cannot give a preview leave the queue at once: no file, no notification, no retry.
TEST_F(LibraryMeshClean, aPreviewEntryWithoutOrWithUnreadableProductDataIsPoppedOnceWithNothingPosted) {
    ScopedMainLoop main;
    int posted = 0;
    // The callback refers to the local counter, so it has to be removed before the test returns.
    // The removal below uses the same key, this.
    zelkcore::CXEventCenter::addUserInfoObserver(
        this, [&](const zelkcore::CXEventCenter::UserInfo&) { ++posted; }, "Library Object Preview Generated");
    const std::string empty = objectId(7001);
    const std::string broken = objectId(7002);
    for (const auto& [guid, data] : {std::pair<std::string, std::string>{empty, ""},
                                     std::pair<std::string, std::string>{broken, "no product document"}}) {
        zelkcore::CObjPointer<CLibraryOrganizer::PreviewGenData> request(new CLibraryOrganizer::PreviewGenData);
        request->m_guid = guid;
        // The first entry keeps m_data unset; the second gets bytes that aren't a product
        // document. These are the two ways an entry can fail here.
        if (!data.empty())
            request->m_data = zelkcore::CXData::dataWithBytes(data.data(), data.size());
        library->pushToPreviewQueue(request, false);
    }
    // Nothing is taken from the queue until the loop runs, so both entries are still there.
    EXPECT_EQ(library->getPreviewQueueSize(), 2u);
    ASSERT_TRUE(main.runUntil([&] { return library->getPreviewQueueSize() == 0; }));
    // The condition never holds, so the loop turns for the full 100 ms and a late notification or
    // a repeated entry has time to show.
    main.runUntil([] { return false; }, std::chrono::milliseconds(100));
    zelkcore::CXEventCenter::removeObserver(this);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(library->getPreviewQueueSize(), 0u) << "a failing entry is not queued again";
    for (const std::string& guid : {empty, broken}) {
        std::string path;
        ASSERT_TRUE(library->getPreviewPathName(guid, path));
        EXPECT_FALSE(fs::exists(path)) << guid;
    }
}

// A cancelled global token: neither the preview chain nor the clean-up chain does anything more.
TEST(LibraryBackgroundChains, aCancelledGlobalTokenStopsBothChains) {
    FreshUserDefaults defaults;
    ScopedMainLoop main;
    zelkcore::CGlobals globals;
    ASSERT_TRUE(globals.init(false));
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    ASSERT_TRUE(library);
    // Start-up may ask for a clean-up of its own. It has to finish before the cancel, or its
    // passes could be mistaken for work done afterwards.
    ASSERT_TRUE(main.runUntil([&] { return idle(*library); }, std::chrono::seconds(60)));
    std::string shipped;
    for (const std::string& id : library->getObjectIds())
        if (library->getProductDataForObjectId(id)) {
            // An object with product data could get a preview, so a missing one later is due to
            // the cancelled token and not to the object.
            shipped = id;
            break;
        }
    ASSERT_FALSE(shipped.empty());
    std::string preview;
    ASSERT_TRUE(library->getPreviewPathName(shipped, preview));
    // An earlier preview file would make the check for its absence meaningless.
    fs::remove(preview);
    const fs::path user = zelkcore::CResourceLocator::getUserResourcePath();
    writeFile(user / "Meshes" / "unused.mesh", "no one uses it");

    globals.getGlobalCancellationTokenSource().cancel();
    library->resetMeshCleanCounters();
    // False means that no preview is at hand. The request still enters the queue, where the check
    // below expects it to remain as the one entry.
    EXPECT_FALSE(library->getPreview(shipped, true, false));
    // A changed library, an explicit request and an unused mesh together give the clean-up a
    // reason to run, so zero passes show that the token held it back.
    library->setLibraryChanged(true);
    CLibraryOrganizer::scheduleMeshCleanTask();
    main.runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(library->getPreviewQueueSize(), 1u) << "no preview was made";
    EXPECT_FALSE(fs::exists(preview));
    EXPECT_EQ(library->getMeshCleanCounters().passes, 0u);
    EXPECT_TRUE(fs::exists(user / "Meshes" / "unused.mesh"));
    globals.destroy();
}

} // namespace
