// Placeholders whose models come from the local HTTPS fake: the download, the import in the
// background and the replacement by the imported product as one undoable step.
#include "Core/Import/CPendingElement.h"

#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Import/CImportTask.h"
#include "Core/Import/CImportTaskManager.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Plugins/ImportPlugins.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Import/DownloadTestSupport.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Uploader/FakeHttpsServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

// Matches with isKindOf, so products of kinds derived from the asked one count too, and empty
// entries of the storey are skipped. The result holds plain pointers in the storey's order; they
// keep nothing alive, so a caller that lets the main loop replace products must ask again or hold
// its own references.
std::vector<CProduct*> productsOf(CBuildingStorey* storey, EClassIdentification kind) {
    std::vector<CProduct*> found;
    for (const auto& product : storey->getProducts())
        if (product && product->isKindOf(kind))
            found.push_back(product.get());
    return found;
}

// Gives every test its own folder, HTTPS fake and project. The downloads and imports advance only
// while the main loop runs, so the tests start work, take what they want to compare, and then wait
// in runUntil.
class PendingDownload : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        quillo::registerImportPlugins();
        // A unit cube: eight corners and six four-sided faces, in the OBJ text that the importer
        // reads.
        writeBytes(m_folder.path() / "box.obj",
                   "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                   "f 1 2 3 4\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n");
        const std::string file = (m_folder.path() / "box.obj").string();
        // All paths but /gone.obj serve the same cube, so the tests differ only in how it arrives.
        // /slow.obj is held back by its rate so that its download is still under way when a test
        // cancels it. The .qobj names lead to the importer that a test registers for that
        // extension, and two paths answer with a model id, one plain and one with path and query
        // characters in it.
        m_server = std::make_unique<FakeHttpsServer>(
            R"({"/box.obj": {"file": ")" + file + R"(", "etag": "\"b\""},
                "/slow.obj": {"file": ")" + file + R"(", "etag": "\"b\"", "rate": 16},
                "/a.qobj": {"file": ")" + file + R"(", "etag": "\"b\""},
                "/b.qobj": {"file": ")" + file + R"(", "etag": "\"b\""},
                "/model.obj": {"file": ")" + file + R"(", "headers": {"X-3DWarehouse-ModelID": "m-42_a"}},
                "/odd.obj": {"file": ")" + file + R"(", "headers": {"X-3DWarehouse-ModelID": "../x?y"}},
                "/gone.obj": {"status": 404, "reason": "Not Found"}})");
        // A skip in SetUp leaves the test's body out, but TearDown still runs, so it has to cope
        // with a setting that was never written.
        if (!m_server->isRunning())
            GTEST_SKIP() << "no local TLS fake could be started";
        // Makes the downloads accept the certificate of the local fake, which no public authority
        // has signed.
        CXSettings::setStringValueForKey(m_server->authority(), "APExtraCAFile");
    }
    void TearDown() override {
        CXSettings::removeValueForKey("APExtraCAFile");
        // The approver is global and a test's lambda refers to that test's locals, so it must not
        // outlive the test.
        CPendingElement::setDownloadApprover(nullptr);
    }
    // Ends the project's pass before each check, so that the condition sees the model, and the
    // undo stack its steps, as they stand after a finished pass.
    bool runUntil(const std::function<bool()>& done) {
        return runMainLoopUntil([&] {
            m_project.endPass();
            return done();
        });
    }

    // Members are destroyed in reverse order: the project goes first, then the server it downloads
    // from, and last the folder with the file that the server hands out.
    TemporaryFolder m_folder;
    std::unique_ptr<FakeHttpsServer> m_server;
    CommandsTestProject m_project;
};

TEST_F(PendingDownload, theDownloadedModelTakesThePlaceholdersPlaceAsOneUndoableStep) {
    CommandsTestProject& p = m_project;
    ASSERT_TRUE(p.commands->createPendingElement(m_server->url("/box.obj"), "box.obj", ""));
    p.endPass();
    // Drops the step that inserted the placeholder. Only then does an empty stack after a single
    // undo prove that the replacement was one step.
    p.stack().removeAllActions();
    const std::vector<CProduct*> placeholders = productsOf(p.ground, ECI_PendingElement);
    ASSERT_EQ(placeholders.size(), 1u);
    // Copied by value, because the placeholder leaves the storey in the wait below and its pointer
    // is not used again.
    const Ogre::Vector3 location = placeholders[0]->getLocation();
    const std::string pending = documentOf(*p.project);
    // Waits for both signs: the placeholder gone from the storey and no import task left, so that
    // nothing can still change the document when it is written for comparison.
    ASSERT_TRUE(runUntil([&] {
        return productsOf(p.ground, ECI_PendingElement).empty() &&
               CImportTaskManager::getImportTaskManager()->getImportTasksCount() == 0;
    }));
    ASSERT_EQ(productsOf(p.ground, ECI_Furniture).size(), 1u);
    EXPECT_TRUE(productsOf(p.ground, ECI_Furniture)[0]->getLocation().positionEquals(location));
    const std::string replaced = documentOf(*p.project);

    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "one step";
    EXPECT_EQ(firstDifference(documentOf(*p.project), pending), "");
    const std::vector<CProduct*> back = productsOf(p.ground, ECI_PendingElement);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(static_cast<CPendingElement*>(back[0])->isBroken()) << "a placeholder brought back fetches nothing";
    EXPECT_EQ(CImportTaskManager::getImportTaskManager()->getImportTasksCount(), 0u);
    p.stack().redo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), replaced), "");
}

// A model from the site's browser comes with the site's home page; the server's id of the model,
// from its own answer, names the model's page instead. An answer without an id, or with one that
// is no plain id, leaves the home page.
TEST_F(PendingDownload, theServersModelIdNamesTheModelsPageOfTheSite) {
    const std::string home = m_server->url("/");
    // The home page is what marks a placeholder's details address as coming from the site's
    // browser, so it has to be set before the placeholders are made.
    CXSettings::setStringValueForKey(home, CModelBrowserSite::kHomeKey);
    CommandsTestProject& p = m_project;
    const std::pair<const char*, std::string> cases[] = {
        {"/model.obj", m_server->url("/model.html?id=m-42_a")},
        {"/box.obj", home},
        {"/odd.obj", home},
    };
    // The file name is the path without its leading slash: "/model.obj" gives "model.obj".
    for (const auto& [path, page] : cases)
        ASSERT_TRUE(p.commands->createPendingElement(m_server->url(path), std::string(path).substr(1), home));
    p.endPass();
    ASSERT_TRUE(runUntil([&] {
        return productsOf(p.ground, ECI_PendingElement).empty() &&
               CImportTaskManager::getImportTaskManager()->getImportTasksCount() == 0;
    }));
    // The three downloads may finish in any order and two of them share a page, so the comparison
    // ignores order but counts duplicates: one model page and the home page twice.
    std::multiset<std::string> pages;
    for (CProduct* product : productsOf(p.ground, ECI_Furniture))
        pages.insert(static_cast<CElement*>(product)->getDetailsURL());
    std::multiset<std::string> expected;
    for (const auto& entry : cases)
        expected.insert(entry.second);
    EXPECT_EQ(pages, expected);
    CXSettings::removeValueForKey(CModelBrowserSite::kHomeKey);
}

// The OBJ importer behind a call that runs as an import begins, slowed so that two imports that
// ran at once would overlap.
class SlowObjImporter : public CBaseImporter {
public:
    SlowObjImporter(std::shared_ptr<CBaseImporter> obj, std::function<void()> begins)
        : m_obj(std::move(obj)), m_begins(std::move(begins)) {}
    bool prepareImportNative() override {
        // Reports before the sleep, so that what is recorded is the state at the start of the
        // import and not after the delay.
        m_begins();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return m_obj->prepareImportNative();
    }
    CObjPointer<CProduct> importNative(CSpatialStructure* structure, CBaseImporterExtras& extras) override {
        return m_obj->importNative(structure, extras);
    }

private:
    std::shared_ptr<CBaseImporter> m_obj;
    std::function<void()> m_begins;
};

// Two downloads that end together import one after the other: the second import begins only
// once the first product stands in its placeholder's place, and each replacement is a step of
// its own that undo and redo take back and give again byte for byte.
TEST_F(PendingDownload, twoDownloadsEndingTogetherImportOneAfterTheOtherEachAsItsOwnStep) {
    CommandsTestProject& p = m_project;
    std::vector<CObjPointer<CPendingElement>> placeholders;
    // Guards replacedAtBegin, which the importers fill as they begin, in the background, and the
    // test reads from its own thread.
    std::mutex lock;
    std::vector<size_t> replacedAtBegin;
    // Counts through the references in placeholders, which keep both alive after they have left
    // the storey, so isReplaced can still be asked.
    const auto replaced = [&] {
        size_t count = 0;
        for (const auto& placeholder : placeholders)
            count += placeholder->isReplaced() ? 1 : 0;
        return count;
    };
    // The extension of the downloaded file picks this factory. It wraps the normal OBJ importer,
    // told not to ask the user, since nobody is there to answer. The lambdas refer to locals of
    // this test, so the factory has to be taken out again before they go.
    CBaseImporter::registerFactory("qobj", [&](const std::string& path, const CBaseImporter::ImportSettings&) {
        std::shared_ptr<CBaseImporter> obj = CBaseImporter::createObjImporter(path, false, 0, false, 0, "");
        obj->navigator().setAskUser(false);
        return std::make_shared<SlowObjImporter>(obj, [&] {
            std::lock_guard<std::mutex> guard(lock);
            replacedAtBegin.push_back(replaced());
        });
    });
    for (const char* name : {"a.qobj", "b.qobj"})
        ASSERT_TRUE(p.commands->createPendingElement(m_server->url(std::string("/") + name), name, ""));
    for (CProduct* product : productsOf(p.ground, ECI_PendingElement))
        placeholders.emplace_back(static_cast<CPendingElement*>(product));
    ASSERT_EQ(placeholders.size(), 2u);
    p.endPass();
    p.stack().removeAllActions();
    const std::string pending = documentOf(*p.project);
    std::string afterFirst;
    // Keeps the document from the first pass in which exactly one placeholder is replaced. Were
    // both replaced within one pass, afterFirst would stay empty and the check further down would
    // fail.
    const bool done = runUntil([&] {
        if (afterFirst.empty() && replaced() == 1)
            afterFirst = documentOf(*p.project);
        return replaced() == 2 && CImportTaskManager::getImportTaskManager()->getImportTasksCount() == 0;
    });
    // Comes before the check of done, because a failed ASSERT returns at once and would leave a
    // factory with references to dead locals.
    CBaseImporter::registerFactory("qobj", {});
    ASSERT_TRUE(done);
    {
        std::lock_guard<std::mutex> guard(lock);
        // The first import began with no placeholder replaced, the second with one. Had they
        // overlapped, the second would have begun during the first one's sleep and the record
        // would read 0, 0.
        EXPECT_EQ(replacedAtBegin, (std::vector<size_t>{0, 1})) << "the second import waited for the first";
    }
    EXPECT_TRUE(productsOf(p.ground, ECI_PendingElement).empty());
    ASSERT_EQ(productsOf(p.ground, ECI_Furniture).size(), 2u);
    ASSERT_FALSE(afterFirst.empty());
    const std::string both = documentOf(*p.project);

    // Walks the states backwards and forwards: both, afterFirst, pending, then afterFirst and both
    // again, each compared as a whole document.
    p.stack().undo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), afterFirst), "");
    EXPECT_EQ(productsOf(p.ground, ECI_Furniture).size(), 1u);
    p.stack().undo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), pending), "");
    EXPECT_FALSE(p.stack().canUndo()) << "one step each";
    EXPECT_EQ(productsOf(p.ground, ECI_PendingElement).size(), 2u);
    p.stack().redo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), afterFirst), "");
    p.stack().redo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), both), "");
    EXPECT_EQ(productsOf(p.ground, ECI_Furniture).size(), 2u);
}

TEST_F(PendingDownload, aFailedDownloadShowsTheBrokenLookAndDeletingTheStoreyCancels) {
    CommandsTestProject& p = m_project;
    ASSERT_TRUE(p.commands->createPendingElement(m_server->url("/gone.obj"), "gone.obj", ""));
    auto* failed = static_cast<CPendingElement*>(productsOf(p.ground, ECI_PendingElement).at(0));
    ASSERT_TRUE(runUntil([&] { return failed->isBroken(); }));
    EXPECT_EQ(failed->getMaterialNameAt(0), CPendingElement::kBrokenMaterial);
    CRepresentation* plan = failed->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_TRUE(plan && !plan->getItems().empty());
    EXPECT_EQ(plan->getItems().front()->getName(), CPendingElement::kBrokenSymbol);

    ASSERT_TRUE(p.commands->createPendingElement(m_server->url("/slow.obj"), "slow.obj", ""));
    CPendingElement* slow = nullptr;
    // The failed placeholder is still in the storey, so the new one is whichever is not it.
    for (CProduct* product : productsOf(p.ground, ECI_PendingElement))
        if (product != failed)
            slow = static_cast<CPendingElement*>(product);
    ASSERT_TRUE(slow && slow->getTask());
    // Holds the task itself, so its state can still be read after the placeholder has been told of
    // the deletion.
    const std::shared_ptr<CImportTask> task = slow->getTask();
    slow->deleteRootEvent(p.ground);
    // The cancelling is finished on the main loop, hence the wait instead of a check right away.
    ASSERT_TRUE(runMainLoopUntil([&] { return task->getState() == CImportTask::Canceled; }));
}

TEST_F(PendingDownload, aReopenedDocumentAsksOnceAndARefusalFetchesNothing) {
    CommandsTestProject& p = m_project;
    // Added straight to the storey and not through the command. The server's empty record at the
    // end covers these two as well as the ones read back.
    for (const char* path : {"/box.obj", "/slow.obj"}) {
        CObjPointer<CPendingElement> made = CPendingElement::create(p.ground, 0.01f, m_server->url(path), "m.obj");
        p.ground->addProduct(made.get());
    }
    const std::string document = documentOf(*p.project);
    std::vector<std::vector<std::string>> asked;
    // Collects the addresses of each call, so the outer size counts the questions and the inner
    // one the addresses in a question. Returning false refuses the whole batch.
    CPendingElement::setDownloadApprover([&](CProject*, const std::vector<std::string>& urls) {
        asked.push_back(urls);
        return false;
    });
    std::unique_ptr<CProject> read = std::make_unique<CProject>(nullptr);
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(document.data(), document.size()), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader && read->loadDocument(*reader));
    read->afterLoadEvent(IfcGeometricProjectionEnum(0));
    // One question with both addresses, already asked when afterLoadEvent returns, as the main
    // loop has not run since.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].size(), 2u);
    const std::vector<CProduct*> placeholders = productsOf(read->getCurrentBuildingStorey(), ECI_PendingElement);
    ASSERT_EQ(placeholders.size(), 2u);
    for (CProduct* product : placeholders)
        EXPECT_TRUE(static_cast<CPendingElement*>(product)->isBroken());
    EXPECT_EQ(m_server->recorded(1), "") << "nothing was fetched";
    // Being refused and broken is a state of the session only: the document written again is the
    // same as the one read.
    EXPECT_EQ(firstDifference(documentOf(*read), document), "");
}

} // namespace
} // namespace quillotest
