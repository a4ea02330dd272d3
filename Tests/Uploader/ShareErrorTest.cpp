/*
 * Fixes the behaviour of the uploader's small helpers: the texts that belong to error codes, the
 * chaining and printing of errors, the severities that reach stderr, and the release of a handle
 * when its holder goes out of scope. The tests need no server and no fixture. Printed forms are
 * compared as whole strings where the format itself matters, so a change of wording or spacing has
 * to be made here too.
 */
#include "Plugins/social-nets-uploader/AutoReleaser.h"
#include "Plugins/social-nets-uploader/Logger.h"
#include "Plugins/social-nets-uploader/ShareError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <unistd.h>

using namespace zelkcore;

namespace {

std::string printed(const ShareError& error) {
    std::ostringstream stream;
    stream << error;
    return stream.str();
}

std::string printed(ShareError::ErrorCode code) {
    std::ostringstream stream;
    stream << code;
    return stream.str();
}

} // namespace

// The table compares exact texts for chosen codes, with 17 and -1 lying just outside the known
// range of 0 to 16 on either side.
TEST(ShareErrorTest, EveryKnownCodeHasANameAndARecommendationAndOthersHaveNone) {
    struct Row {
        int code;
        const char* name;
        const char* detail;
    };
    const Row rows[] = {
        {0, "Success", "No problem"},
        {1, "InProgress", "Upload is in progress"},
        {2, "Canceled", "Last upload attempt was cancelled"},
        {3, "Eof", "End of sent data or server has closed the connection"},
        {7, "KeyChainError", "Can't get access to the KeyChain"},
        {13, "HttpError",
         "HTTP interaction with the service has failed, please, check that you have reliable network connection and "
         "the service is accessable, report a bug"},
        {16, "ResponseError",
         "Service's response does not contain required data, probably it has been changed, please, report a bug"},
        {17, "Unknown Error", ""},
        {-1, "Unknown Error", ""},
    };
    for (const Row& row : rows) {
        const ShareError error(ShareError::ErrorCode(row.code), "m");
        EXPECT_EQ(printed(error.code), row.name) << row.code;
        EXPECT_EQ(error.detail, row.detail) << row.code;
    }
    // The table leaves out codes such as 4 to 6. This loop demands a name and a detail for them
    // too, without fixing the words.
    for (int code = 0; code <= 16; ++code) {
        EXPECT_NE(printed(ShareError::ErrorCode(code)), "Unknown Error") << code;
        EXPECT_FALSE(ShareError(ShareError::ErrorCode(code)).detail.empty()) << code;
    }
    // A detail given by the caller wins over the code's standard text.
    EXPECT_EQ(ShareError(ShareError::KeyChainError, "m", "Given text").detail, "Given text");
}

TEST(ShareErrorTest, ChainingReplacesTheCauseAndKeepsTheOlderChain) {
    ShareError a(ShareError::HttpError, "A");
    a.Chain(ShareError(ShareError::StreamError, "B"));
    // Chain sets the cause anew: C takes B's place, and since C has no cause of its own, B is gone
    // from the chain.
    a.Chain(ShareError(ShareError::Eof, "C"));
    ASSERT_TRUE(a.cause);
    EXPECT_EQ(a.cause->message, "C");
    EXPECT_FALSE(a.cause->cause);

    ShareError b(ShareError::GeneralError, "B");
    // The chained error brings its own cause along, which gives B, then A, then C.
    b.Chain(a);
    ASSERT_TRUE(b.cause && b.cause->cause);
    EXPECT_EQ(b.cause->message, "A");
    EXPECT_EQ(b.cause->cause->message, "C");
    // Copies share the cause.
    const ShareError copy = b;
    EXPECT_EQ(copy.cause.get(), b.cause.get());
}

TEST(ShareErrorTest, PrintsPlaceCodeMessageAndDetailButNotTheFunctionOrCause) {
    // The arguments are code, message, detail, place, line and function. Place and line print as
    // "HttpLink:42/", while "send" and the chained "hidden" must not appear.
    ShareError error(ShareError::HttpError, "Status 500", "Try later", "HttpLink", 42, "send");
    error.Chain(ShareError(ShareError::Eof, "hidden"));
    EXPECT_EQ(printed(error), "ShareError ( HttpLink:42/ : HttpError : Status 500\nTry later\n )");
}

TEST(LoggerTest, OnlySeveritiesUpToWarningAreWrittenWithTheirTags) {
    // The checks below rest on this limit, so a different setting shows up here first.
    EXPECT_EQ(Logger::getGlobalMaxSeverity(), Logger::Warning);
    testing::internal::CaptureStderr();
    // Word and number differ from call to call, so a search further down can match only its own
    // message.
    SHARE_LOG(Fatal, "Here", "fatal %d", 0);
    SHARE_LOG(Error, "Here", "error %d", 1);
    SHARE_LOG(Warning, "Here", "warning %d", 2);
    SHARE_LOG(Info, "Here", "info %d", 3);
    SHARE_LOG(Debug, "Here", "debug %d", 4);
    SHARE_LOG(Log, "Here", "step %d", 5);
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("(F): Here:"), std::string::npos) << out;
    EXPECT_NE(out.find("fatal 0"), std::string::npos);
    EXPECT_NE(out.find("(E): Here:"), std::string::npos);
    EXPECT_NE(out.find("(W): Here:"), std::string::npos);
    EXPECT_NE(out.find("warning 2"), std::string::npos);
    EXPECT_EQ(out.find("info 3"), std::string::npos);
    EXPECT_EQ(out.find("debug 4"), std::string::npos);
    EXPECT_EQ(out.find("step 5"), std::string::npos);
    // A severity outside the named ones gets the fallback tag.
    EXPECT_STREQ(Logger::tag(Logger::Severity(9)), "(U)");
}

TEST(LoggerTest, FormatsASystemErrorNumberWithItsText) {
    // The system's text for an error number varies with platform and locale, so the expected
    // string is built at run time.
    std::string expected = "errno: 2 (";
    expected += std::strerror(2);
    expected += ")";
    EXPECT_EQ(Logger::formatErrno(2), expected);
}

TEST(AutoReleaserTest, ReleasesItsValueOnceAndNeverAZero) {
    // A pipe supplies a real descriptor, so its release can be observed from outside the holder.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    {
        AutoReleaser<int (*)(int), int> holder(fds[0], &::close);
        EXPECT_EQ(holder.get(), fds[0]);
    }
    // After the inner scope the descriptor must be closed: fcntl then fails with EBADF. errno is
    // read before another call can change it.
    EXPECT_EQ(::fcntl(fds[0], F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
    ::close(fds[1]);

    int released = 0;
    // The holder takes a plain function pointer, and only a lambda without captures converts to
    // one. The counter is therefore reached through a static pointer.
    static int* counter = nullptr;
    counter = &released;
    auto count = [](int) -> int { return ++*counter; };
    { AutoReleaser<int (*)(int), int> zero(0, count); }
    // Zero means that nothing is held, so the release function is not called and the counter stays
    // at 0.
    EXPECT_EQ(released, 0);
}
