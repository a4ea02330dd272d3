/*
 * Downloads from a local HTTPS fake and checks the delivered bytes, the requests sent, the errors
 * reported and the files left behind. A test sets up a downloader on its own root folder, calls
 * init(), creates a task, gives it a recording delegate, resumes it and runs the main loop until
 * the delegate has seen the end. Tests of a former run instead write a partial file and its record
 * by hand; init() then offers the transfer to an attacher, which may claim it. File naming and the
 * record format are tested without a server.
 */
#include "Core/Import/CBackgroundDownloader.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CDownloadTask.h"
#include "Tests/Import/DownloadTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Uploader/FakeHttpsServer.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillotest {
namespace {

using namespace zelkcore;

// The result is the plain suggested name followed by the temporary name without .tmp and with its
// dots turned into underscores: download_a.b.tmp becomes download_a_b. A backslash separates
// folders just as a slash does, so win.obj is all that is left of the third suggestion. Where no
// usable name remains, Untitled stands in.
TEST(CBackgroundDownloader, deliveredFilesAreNamedAfterTheSuggestionReducedToAPlainName) {
    const struct {
        const char* temporary;
        const char* suggested;
        const char* delivered;
    } cases[] = {
        {"/d/download_a.b.tmp", "chair.skp", "/d/chair.skp.download_a_b"},
        {"/d/download_a.b.tmp", "../../x", "/d/x.download_a_b"},
        {"/d/download_a.b.tmp", "..\\..\\win.obj", "/d/win.obj.download_a_b"},
        {"/d/download_a.b.tmp", "..", "/d/Untitled.download_a_b"},
        {"/d/download_a.b.tmp", "", "/d/Untitled.download_a_b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBackgroundDownloader::deliveredFilePath(c.temporary, c.suggested), c.delivered) << c.suggested;
}

// The record is what lets a later run continue a transfer, and its partial name is joined to a
// folder, so a name pointing elsewhere has to be refused on reading.
TEST(CBackgroundDownloader, aRecordReadsBackAndOneLeadingOutOfItsFolderIsRefused) {
    CDownloadTask::Record record;
    record.guid = "{G}";
    record.url = "https://127.0.0.1/m.obj";
    record.partialName = "download_1.tmp";
    record.bytes = 12;
    record.etag = "\"e\"";
    CDownloadTask::Record read;
    ASSERT_TRUE(CDownloadTask::readRecord(CDownloadTask::writeRecord(record), read));
    EXPECT_EQ(read.url, record.url);
    EXPECT_EQ(read.bytes, 12u);
    EXPECT_EQ(read.etag, "\"e\"");
    // The rest of the record stays as it was when it read back well, so each refusal is due to the
    // partial name alone: one that climbs out, an absolute one, a plain name that is still not
    // accepted, and none at all.
    for (const char* partial : {"../download_1.tmp", "/etc/passwd", "Transfer.xml", ""}) {
        record.partialName = partial;
        EXPECT_FALSE(CDownloadTask::readRecord(CDownloadTask::writeRecord(record), read)) << partial;
    }
    EXPECT_FALSE(CDownloadTask::readRecord("not xml", read));
    EXPECT_FALSE(CDownloadTask::readRecord("<transfer guid='g' url='u' partial='p' bytes='-1'/>", read));
}

// Downloads against the local fake: the file is the one served, whatever way it had to come.
class DownloaderAgainstFake : public testing::Test {
protected:
    // The served file is written before the server starts, since the routes refer to it by path. A
    // skip here also skips the test body, so tests can count on a running server.
    void SetUp() override {
        writeBytes(m_folder.path() / "served.obj", m_bytes);
        m_server = std::make_unique<FakeHttpsServer>(routes());
        if (!m_server->isRunning())
            GTEST_SKIP() << "no local TLS fake could be started";
        // The fake's certificate comes from its own authority, which has to be made known before a
        // transfer starts. The setting is global, hence its removal in TearDown.
        CXSettings::setStringValueForKey(m_server->authority(), "APExtraCAFile");
    }
    // Also runs after a skipped SetUp, when the key was not set by this test.
    void TearDown() override { CXSettings::removeValueForKey("APExtraCAFile"); }
    // Called from SetUp() and not from a constructor, so an override in a derived fixture takes
    // effect.
    virtual std::string routes() const {
        const std::string file = (m_folder.path() / "served.obj").string();
        // The JSON is pieced together from raw strings around the file's path. The parts {port}
        // and {self} stay as they are here and are left for the fake to fill in, because its port
        // is not known yet.
        return R"({"/m.obj": {"file": ")" + file + R"(", "etag": "\"v1\"", "headers": {"Content-Disposition": "attachment; filename=\"../../chair.obj\""}},
                  "/cut.obj": {"file": ")" + file + R"(", "etag": "\"v1\"", "cut_after": 100000},
                  "/slow.obj": {"file": ")" + file + R"(", "etag": "\"v1\"", "rate": 4096},
                  "/new.obj": {"file": ")" + file + R"(", "etag": "\"v2\""},
                  "/liar.obj": {"file": ")" + file + R"(", "etag": "\"v1\"", "lie_total": 99},
                  "/huge.obj": {"file": ")" + file + R"(", "etag": "\"v1\"", "announce_length": 3000000000},
                  "/unsized.obj": {"file": ")" + file + R"(", "etag": "\"v1\"", "no_length": true},
                  "/tohttp.obj": {"status": 302, "reason": "Found", "headers": {"Location": "http://127.0.0.1:9/m.obj"}},
                  "/moved.obj": {"status": 302, "reason": "Found", "headers": {"Location": "https://localhost:{port}/m.obj"}},
                  "/self.obj": {"status": 302, "reason": "Found", "headers": {"Location": "{self}/m.obj"}},
                  "/spaced.obj": {"status": 302, "reason": "Found", "headers": {"Location": "https://localhost:{port}/m b.obj"}},
                  "/unslashed.obj": {"status": 302, "reason": "Found", "headers": {"Location": "https:localhost:{port}/m.obj"}},
                  "/near.obj": {"status": 302, "reason": "Found", "headers": {"Location": "/m.obj"}}})";
    }
    // One folder per transfer below the downloader's root; init() finds left transfers there, so
    // tests that go through several cases empty the root in between.
    std::filesystem::path folderOf(const std::string& name) const { return m_folder.path() / "root" / name; }

    // A transfer of `path` into its own folder, resumed, run until it has ended.
    std::shared_ptr<CDownloadTask> download(CBackgroundDownloader& downloader, const std::string& path,
                                            RecordingDelegate& listener) {
        // The checks in this helper are EXPECT and not ASSERT because gtest's fatal assertions
        // need a function returning void; a null task is therefore returned explicitly.
        std::shared_ptr<CDownloadTask> task =
            downloader.createDownloadTask(m_server->url(path), "{G}", folderOf("T").string());
        EXPECT_TRUE(task);
        if (!task)
            return task;
        // The delegate is set before the transfer is resumed so that it misses no event. It
        // belongs to the caller and has to live until the transfer has ended.
        task->setDelegate(&listener);
        task->resume();
        EXPECT_TRUE(runMainLoopUntil([&] { return listener.ended(); }));
        return task;
    }
    // The requests the fake received, in order.
    std::vector<std::string> requests() const {
        // Recorded requests are numbered from 1, and an empty one marks the end. The list grows
        // over the server's whole life, so a test with several cases has to compare counts before
        // and after.
        std::vector<std::string> all;
        for (int n = 1; !m_server->recorded(n).empty(); ++n)
            all.push_back(m_server->recorded(n));
        return all;
    }

    // Declared before the server, so that the server is destroyed first and the folder holding its
    // served file afterwards.
    TemporaryFolder m_folder;
    // Large enough to be cut after 100000 bytes and to exceed the lowered cap of 100000. Tests
    // compare the whole content, so a resumed part written at the wrong offset shows.
    const std::string m_bytes = patternedBytes(300000);
    std::unique_ptr<FakeHttpsServer> m_server;
};

TEST_F(DownloaderAgainstFake, aDownloadArrivesWholeUnderItsPlainSuggestedName) {
    CBackgroundDownloader downloader((m_folder.path() / "root").string());
    RecordingAttacher attacher;
    downloader.init(&attacher);
    RecordingDelegate listener;
    download(downloader, "/m.obj", listener);
    ASSERT_FALSE(listener.delivered.empty());
    // The server suggests ../../chair.obj, yet the file has to stay in the transfer's own folder.
    EXPECT_EQ(std::filesystem::path(listener.delivered).parent_path(), folderOf("T"));
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix; what follows it comes from the temporary name.
    EXPECT_EQ(std::filesystem::path(listener.delivered).filename().string().rfind("chair.obj.download_", 0), 0u);
    EXPECT_EQ(fileBytes(listener.delivered), m_bytes);
    ASSERT_FALSE(listener.progressed.empty());
    // The last report has to be complete, 300000 bytes written of 300000 expected.
    EXPECT_EQ(listener.progressed.back(), std::make_pair(uint64_t(m_bytes.size()), uint64_t(m_bytes.size())));
    // A record left behind would make the next start offer a transfer that is already done.
    EXPECT_FALSE(std::filesystem::exists(folderOf("T") / CDownloadTask::kRecordFileName));
}

// The server breaks off after 100000 of the 300000 bytes, and the downloader has to fetch the rest
// without being told to.
TEST_F(DownloaderAgainstFake, aCutConnectionIsResumedByARangeRequest) {
    CBackgroundDownloader downloader((m_folder.path() / "root").string());
    downloader.init(nullptr);
    RecordingDelegate listener;
    download(downloader, "/cut.obj", listener);
    ASSERT_FALSE(listener.delivered.empty()) << listener.errors;
    EXPECT_EQ(fileBytes(listener.delivered), m_bytes);
    const std::vector<std::string> sent = requests();
    // Exactly one request more than the first, asserted before the second is looked at by index.
    ASSERT_EQ(sent.size(), 2u);
    // Bytes 0 to 99999 have arrived, so the range starts at 100000. If-Range carries the etag of
    // the first answer: had the file changed in between, the server would send it whole instead of
    // a part that does not fit.
    EXPECT_NE(sent[1].find("Range: bytes=100000-"), std::string::npos) << sent[1];
    EXPECT_NE(sent[1].find("If-Range: \"v1\""), std::string::npos) << sent[1];
}

// What a former run left: a partial file and its record, taken up at start.
TEST_F(DownloaderAgainstFake, aLeftTransferResumesAndRestartsWhenItsFileChangedOrItsBytesDoNotFit) {
    // The kept etag is always v1, so the file behind /new.obj, served as v2, counts as changed. In
    // each case the delivered file must equal the served one, whatever was kept.
    const struct {
        const char* path;
        size_t kept;
        const char* etag;
    } cases[] = {
        {"/m.obj", 120000, "\"v1\""},  // continues by range
        {"/new.obj", 120000, "\"v1\""}, // the file changed: the server answers whole
        {"/m.obj", 400000, "\"v1\""},  // more bytes than the file has: 416, then whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.kept));
        std::filesystem::remove_all(m_folder.path() / "root");
        CDownloadTask::Record record;
        record.guid = "{G}";
        record.url = m_server->url(c.path);
        record.partialName = "download_left.tmp";
        record.etag = c.etag;
        // Two steps, because the kept size may exceed the file: for 400000 the 300000 real bytes
        // are padded with 100000 times z, while for 120000 the resize changes nothing. Padding
        // that survived would show in the final comparison.
        std::string kept = m_bytes.substr(0, std::min(c.kept, m_bytes.size()));
        kept.resize(c.kept, 'z');
        writeBytes(folderOf("T") / "download_left.tmp", kept);
        writeBytes(folderOf("T") / CDownloadTask::kRecordFileName, CDownloadTask::writeRecord(record));

        // Created only after the partial file and the record are in place, since init() is what
        // looks for them.
        CBackgroundDownloader downloader((m_folder.path() / "root").string());
        RecordingAttacher attacher;
        // Claiming keeps the transfer; one that nobody claims is cancelled and its files are
        // deleted.
        attacher.claim = [](const std::shared_ptr<CDownloadTask>&) { return true; };
        downloader.init(&attacher);
        ASSERT_TRUE(runMainLoopUntil([&] { return attacher.ended; }));
        ASSERT_EQ(attacher.offered.size(), 1u);
        EXPECT_TRUE(attacher.offered[0]->isResumableFromData());
        // The offered task is handed back to the downloader, and it is the returned one that gets
        // the delegate and is resumed.
        std::shared_ptr<CDownloadTask> resumed = downloader.resumeTaskFromData(attacher.offered[0]);
        ASSERT_TRUE(resumed);
        RecordingDelegate listener;
        resumed->setDelegate(&listener);
        resumed->resume();
        ASSERT_TRUE(runMainLoopUntil([&] { return listener.ended(); }));
        ASSERT_FALSE(listener.delivered.empty()) << listener.errors;
        EXPECT_EQ(fileBytes(listener.delivered), m_bytes);
    }
}

// The first path redirects to plain http and the second has no route at all. Either way the
// delegate hears of exactly one error and of no file.
TEST_F(DownloaderAgainstFake, refusedAnswersFailAndLeaveNoPartialFile) {
    for (const char* path : {"/tohttp.obj", "/missing.obj"}) {
        SCOPED_TRACE(path);
        std::filesystem::remove_all(m_folder.path() / "root");
        CBackgroundDownloader downloader((m_folder.path() / "root").string());
        downloader.init(nullptr);
        RecordingDelegate listener;
        download(downloader, path, listener);
        EXPECT_EQ(listener.errors, 1);
        EXPECT_TRUE(listener.delivered.empty());
        EXPECT_TRUE(std::filesystem::is_empty(folderOf("T"))) << "the partial file and its record are gone";
    }
    // A range whose total disagrees with what the file was said to be.
    std::filesystem::remove_all(m_folder.path() / "root");
    // Here the kept 1000 bytes are genuine and the etag matches, so nothing but the total in the
    // server's range answer, 99, is wrong. Continuing on such an answer could deliver a damaged
    // file, so the transfer has to fail and its files have to go.
    CDownloadTask::Record record;
    record.guid = "{G}";
    record.url = m_server->url("/liar.obj");
    record.partialName = "download_left.tmp";
    record.etag = "\"v1\"";
    writeBytes(folderOf("T") / "download_left.tmp", m_bytes.substr(0, 1000));
    writeBytes(folderOf("T") / CDownloadTask::kRecordFileName, CDownloadTask::writeRecord(record));
    CBackgroundDownloader downloader((m_folder.path() / "root").string());
    RecordingAttacher attacher;
    attacher.claim = [](const std::shared_ptr<CDownloadTask>&) { return true; };
    downloader.init(&attacher);
    ASSERT_TRUE(runMainLoopUntil([&] { return attacher.ended; }));
    // Asserted, not merely expected, because the next step takes the first offered task by index.
    ASSERT_EQ(attacher.offered.size(), 1u);
    std::shared_ptr<CDownloadTask> resumed = downloader.resumeTaskFromData(attacher.offered[0]);
    RecordingDelegate listener;
    resumed->setDelegate(&listener);
    resumed->resume();
    ASSERT_TRUE(runMainLoopUntil([&] { return listener.ended(); }));
    EXPECT_EQ(listener.errors, 1);
    EXPECT_TRUE(std::filesystem::is_empty(folderOf("T")));
}

// A transfer limited to some hosts follows a redirect only to one of them (or within its own
// host); one to another host fails without a request to it, also when only the target as libcurl
// reads it names that host (a space it would encode) or libcurl could not read it at all. An
// unlimited one follows any. "localhost" is the same fake under another host's name.
TEST_F(DownloaderAgainstFake, aRedirectIsFollowedOnlyToAnAllowedHost) {
    // No list at all means no limit, while an empty list allows no other host, hence the different
    // results for the same path. Two requests mean that the redirect was followed, one that it was
    // refused. The paths /near.obj and /self.obj lead back to the same host and pass although the
    // list does not name it.
    const struct {
        const char* path;
        std::optional<std::vector<std::string>> hosts;
        bool delivered;
        size_t requests;
    } cases[] = {
        {"/moved.obj", std::nullopt, true, 2},
        {"/moved.obj", std::vector<std::string>{"models.example", "localhost"}, true, 2},
        {"/moved.obj", std::vector<std::string>{"models.example"}, false, 1},
        {"/moved.obj", std::vector<std::string>{}, false, 1},
        {"/near.obj", std::vector<std::string>{"models.example"}, true, 2},
        {"/self.obj", std::vector<std::string>{"models.example"}, true, 2},
        {"/spaced.obj", std::vector<std::string>{"models.example"}, false, 1},
        {"/unslashed.obj", std::vector<std::string>{"models.example"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Shows in a failure message which list was in use; 99 stands for no list.
        SCOPED_TRACE(c.hosts ? c.hosts->size() : 99);
        std::filesystem::remove_all(m_folder.path() / "root");
        // The fake goes on recording over all cases, so only the difference belongs to this one.
        const size_t before = requests().size();
        CBackgroundDownloader downloader((m_folder.path() / "root").string());
        downloader.init(nullptr);
        RecordingDelegate listener;
        std::shared_ptr<CDownloadTask> task =
            downloader.createDownloadTask(m_server->url(c.path), "{G}", folderOf("T").string());
        ASSERT_TRUE(task);
        // Left out when there is no list, so that the task keeps its unlimited default; otherwise
        // it has to be set before the transfer is resumed.
        if (c.hosts)
            task->setRedirectHosts(*c.hosts);
        task->setDelegate(&listener);
        task->resume();
        ASSERT_TRUE(runMainLoopUntil([&] { return listener.ended(); }));
        EXPECT_EQ(!listener.delivered.empty(), c.delivered);
        EXPECT_EQ(listener.errors, c.delivered ? 0 : 1);
        if (c.delivered)
            EXPECT_EQ(fileBytes(listener.delivered), m_bytes);
        else
            EXPECT_TRUE(std::filesystem::is_empty(folderOf("T")));
        // The other host's name leads to the same fake, so a request sent there would be counted
        // here; a count of 1 proves that none was.
        EXPECT_EQ(requests().size() - before, c.requests);
    }
}

// A body past the cap is refused as soon as it shows: by its announced length, or, without one,
// by the bytes that came. The cap is lowered where the body would otherwise have to be gigabytes.
TEST_F(DownloaderAgainstFake, aBodyPastTheCapIsRefusedWithoutWritingItAll) {
    // The first case uses the real cap and holds only while kMaxBodySize is below the announced
    // 3000000000 bytes. The served file has 300000 bytes in all three cases; only what the server
    // says about its length differs.
    const struct {
        const char* path;
        uint64_t cap;
    } cases[] = {
        {"/huge.obj", CBackgroundDownloader::kMaxBodySize}, // announced as 3 GB
        {"/m.obj", 100000},                                  // announced as 300000 bytes
        {"/unsized.obj", 100000},                            // no length: the bytes tell
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::filesystem::remove_all(m_folder.path() / "root");
        const int before = m_server->recordedCount();
        CBackgroundDownloader downloader((m_folder.path() / "root").string());
        // Set before init() and before the task exists, so that the cap applies from the first
        // byte.
        downloader.setMaxBodySize(c.cap);
        downloader.init(nullptr);
        RecordingDelegate listener;
        download(downloader, c.path, listener);
        EXPECT_EQ(listener.errors, 1);
        EXPECT_TRUE(listener.delivered.empty());
        // Also for the body without a length, no report may go past the cap: the bytes that would
        // cross it have to be refused before they are counted as written.
        for (const auto& [written, expected] : listener.progressed)
            EXPECT_LE(written, c.cap);
        EXPECT_TRUE(std::filesystem::is_empty(folderOf("T"))) << "the partial file and its record are gone";
        EXPECT_EQ(m_server->recordedCount(), before + 1) << "a refused body is not asked for again";
    }
}

TEST_F(DownloaderAgainstFake, aUserCancelReportsCanceledAndAnUnclaimedTransferIsCancelled) {
    CBackgroundDownloader downloader((m_folder.path() / "root").string());
    downloader.init(nullptr);
    RecordingDelegate listener;
    // The slowed route keeps the transfer running long enough to be cancelled in the middle.
    std::shared_ptr<CDownloadTask> task =
        downloader.createDownloadTask(m_server->url("/slow.obj"), "{G}", folderOf("T").string());
    ASSERT_TRUE(task);
    task->setDelegate(&listener);
    task->resume();
    // Waiting for the first progress makes sure that the cancel meets a transfer under way and not
    // one that has yet to start.
    ASSERT_TRUE(runMainLoopUntil([&] { return !listener.progressed.empty(); }));
    task->cancel();
    ASSERT_TRUE(runMainLoopUntil([&] { return listener.ended(); }));
    // A cancel by the user is reported as such, once, and not as an error as well.
    EXPECT_EQ(listener.cancels, 1);
    EXPECT_EQ(listener.errors, 0);
    EXPECT_TRUE(task->isCancelled());
    EXPECT_TRUE(std::filesystem::is_empty(folderOf("T")));

    // A record nobody claims at start is cancelled: its files go.
    CDownloadTask::Record record;
    record.guid = "{Nobody}";
    record.url = m_server->url("/m.obj");
    record.partialName = "download_left.tmp";
    writeBytes(folderOf("U") / "download_left.tmp", "abc");
    writeBytes(folderOf("U") / CDownloadTask::kRecordFileName, CDownloadTask::writeRecord(record));
    // A second downloader on the same root plays the part of the next start. The folder T was
    // emptied by the cancel above, so the record in U is the only one to be offered.
    CBackgroundDownloader restarted((m_folder.path() / "root").string());
    // No claim is set, so the transfer is offered once and nobody takes it.
    RecordingAttacher attacher;
    restarted.init(&attacher);
    ASSERT_TRUE(runMainLoopUntil([&] { return attacher.ended; }));
    EXPECT_EQ(attacher.offered.size(), 1u);
    // The downloader must drop the task as well as delete the partial file and the record.
    EXPECT_EQ(restarted.getTaskCount(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folderOf("U")));
}

// The fake's authority is made known just as in the fixture, so the only thing wrong with the
// certificate is the host it was issued for. A transfer that succeeded here would mean that host
// names are not compared.
TEST(CBackgroundDownloaderCertificates, aCertificateForAnotherHostFails) {
    TemporaryFolder folder;
    writeBytes(folder.path() / "served.obj", "abc");
    FakeHttpsServer server(R"({"/m.obj": {"file": ")" + (folder.path() / "served.obj").string() + R"("}})",
                           FakeHttpsServer::WrongHost);
    if (!server.isRunning())
        GTEST_SKIP() << "no local TLS fake could be started";
    CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
    CBackgroundDownloader downloader((folder.path() / "root").string());
    downloader.init(nullptr);
    RecordingDelegate listener;
    std::shared_ptr<CDownloadTask> task =
        downloader.createDownloadTask(server.url("/m.obj"), "{G}", (folder.path() / "root/T").string());
    ASSERT_TRUE(task);
    task->setDelegate(&listener);
    task->resume();
    EXPECT_TRUE(runMainLoopUntil([&] { return listener.ended(); }));
    // There is no fixture to undo the global setting, so it is removed here as soon as the
    // transfer has ended.
    CXSettings::removeValueForKey("APExtraCAFile");
    EXPECT_EQ(listener.errors, 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "root/T"));
    // An address without TLS is turned down when the task is created: the result is null and there
    // is nothing to resume.
    EXPECT_FALSE(downloader.createDownloadTask("http://127.0.0.1/m.obj", "{G}", (folder.path() / "root/V").string()))
        << "only https is fetched";
}

} // namespace
} // namespace quillotest
