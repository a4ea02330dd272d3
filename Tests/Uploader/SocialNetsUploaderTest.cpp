/*
 * Covers the parts of the uploader that can be checked without a server. The first tests look at
 * the front: file types by extension, its answers for a service it does not hold, and the way a
 * caller's bool becomes Continue or Cancel. The rest work on SocialNetServiceCommon directly and
 * set its state and errors by hand in place of a running transfer. The fixture installs a socket
 * loop as the main watcher before the test body opens a file, and takes it away again afterwards.
 */
#include "Plugins/social-nets-uploader/SocialNetServiceCommon.h"
#include "Plugins/social-nets-uploader/SocialNetsUploaderImpl.h"

#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Uploader/PollSocketLoop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <fstream>

using namespace zelkcore;

namespace {

// Stands in wherever openFile wants a callback, since it refuses a null one.
SocialNetService::ProgressAction ignoreProgress(void*, SocialNetService::ProgressInfo&) {
    return SocialNetService::Continue;
}

// The common part of a flow with the main loop's link, as a service would hold it.
struct CommonFixture : testing::Test {
    void SetUp() override { CXSocketWatcher::main() = &loop; }
    void TearDown() override {
        // The link goes first, while the main watcher still points at the loop.
        common.link.reset();
        CXSocketWatcher::main() = nullptr;
    }
    // Declared before `common`, so it is destroyed after it.
    quillotest::PollSocketLoop loop;
    SocialNetServiceCommon common;
    quillotest::TemporaryFolder folder;
};

} // namespace

TEST(SocialNetsUploaderTest, KnowsTheMimeTypesOfTheFilesTheServicesTake) {
    // Case does not matter in the extension. A name without one, an unknown one and a bare ".jpg"
    // all give an empty type.
    const std::pair<const char*, const char*> cases[] = {
        {"a.JPG", "image/jpeg"}, {"/x/y/render.jpeg", "image/jpeg"}, {"a.png", "image/png"},
        {"a.mov", "video/quicktime"}, {"a.MP4", "video/mp4"}, {"a", ""}, {"a.xyz", ""}, {".jpg", ""},
    };
    for (const auto& [path, type] : cases)
        EXPECT_EQ(SocialNetsUploader::mimeTypeOfFile(path), type) << path;
}

TEST(SocialNetsUploaderTest, ServicesWithoutAFlowAreNeverHeldAndNothingIsPretended) {
    auto uploader = SocialNetsUploader::create();
    for (const int service : {0, 1, 2, 5, 6, 7})
        uploader->addService(OAuth::Service(service));
    int visited = 0;
    // The comma expression counts the visit and then returns true. The count must stay 0, because
    // none of the added numbers leads to a held service.
    uploader->doForEachService([&](std::shared_ptr<SocialNetService>&) { return ++visited, true; });
    EXPECT_EQ(visited, 0);
    bool called = false;
    // The refusal comes as the return value alone: the progress function would set `called`, and
    // it must not run, here or in the resume and cancel below.
    EXPECT_FALSE(uploader->uploadTo(OAuth::Twitter, "a.jpg", "t", "d", SocialNetService::Default, {},
                                    [&](SocialNetService::ProgressInfo&) { return called = true; }));
    EXPECT_FALSE(uploader->resume(OAuth::Twitter));
    uploader->cancel(OAuth::Twitter);
    EXPECT_EQ(uploader->getResponseBody(OAuth::Twitter), "");
    EXPECT_FALSE(called);
}

TEST(SocialNetsUploaderTest, TheCallersAnswerBecomesTheServicesAction) {
    SocialNetsUploaderImpl uploader;
    SocialNetService::ProgressInfo info;
    info.error = ShareError(ShareError::InProgress);
    info.state = SocialNetService::Uploading;
    // No progress function is set yet, and the answer is then Continue.
    EXPECT_EQ(SocialNetsUploaderImpl::uploadProgressCallback(&uploader, info), SocialNetService::Continue);
    int seen = 0;
    // The caller's false becomes Cancel, and the true of the next function becomes Continue.
    uploader.setProgress([&](SocialNetService::ProgressInfo&) { return ++seen, false; });
    EXPECT_EQ(SocialNetsUploaderImpl::uploadProgressCallback(&uploader, info), SocialNetService::Cancel);
    uploader.setProgress([&](SocialNetService::ProgressInfo&) { return ++seen, true; });
    // A real error is also written to the log together with the state, and the caller is still
    // asked for its answer.
    info.error = ShareError(ShareError::HttpError, "HTTP/1.1 500 Oops");
    testing::internal::CaptureStderr();
    EXPECT_EQ(SocialNetsUploaderImpl::uploadProgressCallback(&uploader, info), SocialNetService::Continue);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("upload failed, error: ShareError"), std::string::npos) << log;
    EXPECT_NE(log.find("state: Uploading"), std::string::npos) << log;
    // Two of the three calls had a progress function to reach.
    EXPECT_EQ(seen, 2);
}

TEST_F(CommonFixture, AnUploadStartsOnlyWhenNoneRunsAndItsFileOpens) {
    const auto path = (folder.path() / "photo.jpg").string();
    std::ofstream(path) << "jpeg";
    ASSERT_EQ(common.openFile(path, "image/jpeg", {{"title", "t"}}, SocialNetService::Public, &ignoreProgress, this).code,
              ShareError::Success);
    EXPECT_EQ(common.filePath, path);
    EXPECT_EQ(common.privacy, SocialNetService::Public);
    ASSERT_TRUE(common.fileHolder);
    // The number is kept to check later, when the holder is gone, that this very descriptor was
    // closed.
    const int fd = common.fileHolder->get();
    EXPECT_NE(::fcntl(fd, F_GETFD), -1);

    // While one runs, a second is refused and the running one is left alone.
    common.state = SocialNetService::Uploading;
    // The copy also keeps the first link alive, so a later link can't come to lie at the same
    // address and pass for it.
    const auto runningLink = common.link;
    // The path does not exist, yet the answer is InProgress: the check for a running upload comes
    // before the file is opened. The refusal does not touch lastError either.
    const ShareError refused = common.openFile("/nonexistent.jpg", "image/jpeg", {}, SocialNetService::Private,
                                               &ignoreProgress, this);
    EXPECT_EQ(refused.code, ShareError::InProgress);
    EXPECT_EQ(refused.message, "Previous upload is in progress");
    EXPECT_EQ(common.filePath, path);
    EXPECT_EQ(common.uploadParams.at("title"), "t");
    EXPECT_EQ(common.link, runningLink);
    EXPECT_EQ(common.lastError.code, ShareError::Success);

    // A missing file ends the previous upload's state and closes its file.
    common.state = SocialNetService::Failed;
    // Leaves a cancelled upload behind, whose mark the next openFile must wipe even though that
    // call fails.
    common.flowError = ShareError(ShareError::Canceled, "Canceled");
    const ShareError missing = common.openFile((folder.path() / "none.jpg").string(), "image/jpeg", {},
                                               SocialNetService::Private, &ignoreProgress, this);
    // The message carries the system's own text for error 2, so it is put together at run time.
    std::string expected = "Can't open file to upload, errno: 2 (";
    expected += std::strerror(2);
    expected += ")";
    EXPECT_EQ(missing.code, ShareError::WrongArgument);
    EXPECT_EQ(missing.message, expected);
    EXPECT_EQ(common.lastError.message, expected);
    EXPECT_EQ(common.state, SocialNetService::NotStarted);
    EXPECT_FALSE(common.isCancelled()) << "a cancel does not stick to the next upload";
    // A new link is made even when the file then fails to open.
    EXPECT_NE(common.link, runningLink);
    EXPECT_FALSE(common.fileHolder);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);

    // The file exists in both calls, so each message comes from the argument check and not from
    // opening the file.
    EXPECT_EQ(common.openFile(path, "image/jpeg", {}, SocialNetService::Private, nullptr, nullptr).message,
              "progress callback == NULL");
    EXPECT_EQ(common.openFile(path, "", {}, SocialNetService::Private, &ignoreProgress, this).message,
              "fileMimeType should be specified");
}

TEST(SocialNetServiceCommonTest, OnlyCodesPastInProgressAreFlowErrors) {
    SocialNetServiceCommon common;
    for (int code = 0; code <= 16; ++code) {
        common.flowError = ShareError(ShareError::ErrorCode(code));
        // Success (0) and InProgress (1) are not failures. Canceled (2) is the first code that
        // counts as one.
        EXPECT_EQ(common.isFlowError(), code >= 2) << code;
    }
    std::ostringstream names;
    names << SocialNetService::WaitingForVerifier << "," << SocialNetService::Failed << ","
          << SocialNetService::FlowState(12);
    EXPECT_EQ(names.str(), "WaitingForVerifier,Failed,Unknown State");
}
