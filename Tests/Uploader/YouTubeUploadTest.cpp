#include "Plugins/social-nets-uploader/YouTube.h"

#include "Tests/Uploader/UploadFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>

using namespace zelkcore;
using quillotest::sequence;
using quillotest::UploadReport;

namespace {

namespace fs = std::filesystem;

const char kCode[] = "code-Q7video";
const char kAccessToken[] = "at-Q7video";
const char kRefreshToken[] = "rt-Q7video";
const char kStoredAccess[] = "old-Q7expired";
const char kStoredRefresh[] = "oldr-Q7stored";

const char kTokens[] = R"({"status": 200, "reason": "OK", "headers": {"Content-Type": "application/json"},
    "body": "{\"access_token\":\"at-Q7video\",\"refresh_token\":\"rt-Q7video\",\"token_type\":\"Bearer\",\"expires_in\":3600}"})";
const char kTicket[] = R"({"status": 200, "reason": "OK", "headers": {"Location": "{self}/session?upload_id=7"}})";
const char kStored[] = R"({"status": 200, "reason": "OK", "body": "{\"id\":\"vid-7\",\"kind\":\"youtube#video\"}"})";
const char kExpired[] = R"({"status": 401, "reason": "Unauthorized", "body": "{}"})";
const char kDrop[] = R"({"drop_at": 40000})";
const char kHeld[] = R"({"status": 308, "reason": "Resume Incomplete", "headers": {"Range": "bytes=0-39999"}})";

// The provider's routes: sign-in page, token endpoint, ticket and upload location.
std::string routes(const std::string& ticket, const std::string& session, const std::string& token = "") {
    const std::string tokenRoute = token.empty() ? std::string(R"({"token": "oauth2", "status": 200, "reason": "OK",
        "body": "{\"access_token\":\"at-Q7video\",\"refresh_token\":\"rt-Q7video\",\"expires_in\":3600}"})")
                                                 : token;
    return R"({"/o/oauth2/auth": {"signin": "oauth2", "code": "code-Q7video"},
  "/o/oauth2/token": )" + tokenRoute + R"(,
  "/upload/youtube/v3/videos": )" + ticket + R"(,
  "/session": )" + session + "}";
}

// The share window: records the reports and opens the sign-in page when the service waits.
struct Window : quillotest::ShareWindow {
    // A code handed in from inside the report, as a window that got it itself does.
    std::string handIn;
    std::optional<SocialNetService::FlowState> afterResume;
    // Called once, on the first report of bytes on their way.
    std::function<void()> whileUploading;

    static SocialNetService::ProgressAction callback(void* self, SocialNetService::ProgressInfo& info) {
        auto* window = static_cast<Window*>(self);
        window->record(info);
        if (info.state == SocialNetService::Uploading && window->whileUploading)
            std::exchange(window->whileUploading, nullptr)();
        if (info.state == SocialNetService::WaitingForRequestToken && info.error.code == ShareError::InProgress) {
            if (!window->handIn.empty()) {
                info.service->setRequestToken(window->handIn);
                info.service->resumeUpload();
                window->afterResume = info.service->getState();
            } else {
                window->openSignInPage(*info.service);
            }
        }
        return SocialNetService::Continue;
    }
    bool signedIn() const { return count(SocialNetService::WaitingForRequestToken) > 0; }
};

class YouTubeUploadTest : public quillotest::UploadFixture<YouTubeImpl, Window> {
protected:
    // No token, code or Authorization value of the flow is ever logged.
    YouTubeUploadTest()
        : UploadFixture({kCode, kAccessToken, kRefreshToken, kStoredAccess, kStoredRefresh, "Bearer"},
                        {{"VSShareVideoAccountsURL", ""}, {"VSShareVideoApiURL", ""}}) {}

    void SetUp() override {
        UploadFixture::SetUp();
        movie = (folder.path() / "walkthrough.mov").string();
    }
    // The fake with `json` and a service pointed at it; a movie of `size` bytes.
    bool start(const std::string& json, size_t size = 1000) {
        if (!startFake(json))
            return false;
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char('a' + (i * 7 + i / 251) % 26);
        std::ofstream(movie, std::ios::binary | std::ios::trunc) << bytes;
        service = std::make_unique<YouTubeImpl>("video-client-dummy");
        return true;
    }
    ShareError upload() {
        return runUpload(movie, "video/quicktime", {{"title", "Our new kitchen"}, {"tags", "home,,plan"}},
                         SocialNetService::Unlisted);
    }
    std::string body(int n) const {
        const std::string bytes = server->recorded(n);
        return bytes.substr(bytes.find("\r\n\r\n") + 4);
    }
    std::string movieBytes() const {
        std::ifstream in(movie, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void expectOneFinal(SocialNetService::FlowState state, ShareError::ErrorCode code, const std::string& message = {}) {
        const auto finals = window.finals();
        ASSERT_EQ(finals.size(), 1u);
        EXPECT_EQ(finals[0]->state, state);
        EXPECT_EQ(finals[0]->code, code) << finals[0]->message;
        if (!message.empty()) {
            EXPECT_EQ(finals[0]->message, message);
        }
        EXPECT_EQ(&window.reports.back(), finals[0]) << "nothing follows the final report";
    }

    std::string movie;
};

} // namespace

TEST_F(YouTubeUploadTest, WithoutTokensItSignsInOpensATicketAndSendsTheMovie) {
    if (!start(routes(kTicket, kStored)))
        GTEST_SKIP() << "no local TLS fake could be started";
    ASSERT_EQ(upload().code, ShareError::Success);

    ASSERT_FALSE(window.reports.empty());
    EXPECT_EQ(window.reports[0].state, SocialNetService::WaitingForRequestToken);
    EXPECT_EQ(window.reports[0].code, ShareError::InProgress);
    expectOneFinal(SocialNetService::Done, ShareError::Success);
    EXPECT_EQ(window.browser->status(), 200);
    EXPECT_EQ(service->getItemUrl(service->getResposeBody()), "https://www.youtube.com/watch?v=vid-7");
    EXPECT_EQ(service->getAccessToken(), kAccessToken);
    EXPECT_EQ(service->getRefreshToken(), kRefreshToken);
    EXPECT_NE(server->events().find("token oauth2 code=code-Q7video"), std::string::npos) << server->events();
    EXPECT_NE(server->events().find("match=True"), std::string::npos) << server->events();

    ASSERT_EQ(requestPaths(), (std::vector<std::string>{"/o/oauth2/auth", "/o/oauth2/token",
                                                        "/upload/youtube/v3/videos", "/session"}));
    const std::string ticket = server->recorded(3);
    EXPECT_EQ(ticket.rfind("POST /upload/youtube/v3/videos?autoLevels=false&part=snippet%2Cstatus&stabilize=false"
                           "&uploadType=resumable HTTP/1.1\r\n", 0), 0u) << ticket;
    for (const char* header : {"\r\nAuthorization: Bearer at-Q7video\r\n", "\r\nX-Upload-Content-Type: video/mp4\r\n",
                               "\r\nX-Upload-Content-Length: 1000\r\n", "\r\nContent-Type: application/json\r\n"})
        EXPECT_NE(ticket.find(header), std::string::npos) << header << " in " << ticket;
    for (const char* member : {"\"title\" : \"Our new kitchen\"", "\"privacyStatus\" : \"unlisted\"",
                               "\"part\" : \"snippet,status\""})
        EXPECT_NE(ticket.find(member), std::string::npos) << member << " in " << ticket;
    EXPECT_NE(ticket.find("\"home\",\n\t\t\t\"\",\n\t\t\t\"plan\""), std::string::npos) << "empty tags stay: " << ticket;

    const std::string put = server->recorded(4);
    EXPECT_EQ(put.rfind("PUT /session?upload_id=7 HTTP/1.1\r\n", 0), 0u) << put;
    for (const char* header : {"\r\nContent-Range: bytes 0-999/1000\r\n", "\r\nContent-Length: 1000\r\n",
                               "\r\nContent-Type: video/quicktime\r\n"})
        EXPECT_NE(put.find(header), std::string::npos) << header << " in " << put;
    EXPECT_EQ(put.find("Authorization"), std::string::npos) << "the location authorises the upload";
    EXPECT_EQ(body(4), movieBytes());

    // The tokens held let the next upload go without a sign-in.
    window = Window{};
    window.authority = server->authority();
    ASSERT_EQ(upload().code, ShareError::Success);
    EXPECT_FALSE(window.signedIn());
    expectOneFinal(SocialNetService::Done, ShareError::Success);
    EXPECT_EQ(requestPaths().size(), 6u);
}

TEST_F(YouTubeUploadTest, AnExpiredTokenIsRefreshedOnceWithoutASignIn) {
    if (!start(routes(sequence({kExpired, kTicket}), kStored, kTokens)))
        GTEST_SKIP() << "no local TLS fake could be started";
    service->setAccessToken(kStoredAccess);
    service->setRefreshToken(kStoredRefresh);
    ASSERT_EQ(upload().code, ShareError::Success);

    expectOneFinal(SocialNetService::Done, ShareError::Success);
    EXPECT_FALSE(window.signedIn());
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/upload/youtube/v3/videos", "/o/oauth2/token",
                                                        "/upload/youtube/v3/videos", "/session"}));
    EXPECT_NE(server->recorded(1).find("Authorization: Bearer old-Q7expired\r\n"), std::string::npos);
    EXPECT_NE(body(2).find("grant_type=refresh_token"), std::string::npos) << body(2);
    EXPECT_NE(body(2).find("refresh_token=oldr-Q7stored"), std::string::npos) << body(2);
    EXPECT_NE(server->recorded(3).find("Authorization: Bearer at-Q7video\r\n"), std::string::npos);
    EXPECT_EQ(service->getAccessToken(), kAccessToken);
}

TEST_F(YouTubeUploadTest, TheWayToATokenRunsInItsOrderAndOffersTheSignInOnce) {
    const char refused[] = R"({"status": 400, "reason": "Bad Request", "body": "{\"error\":\"invalid_grant\"}"})";
    const char checked[] = R"({"token": "oauth2", "status": 200, "reason": "OK",
        "body": "{\"access_token\":\"at-Q7video\",\"refresh_token\":\"rt-Q7video\"}"})";
    struct Case {
        const char* name;
        std::string json;
        bool stored;
        std::string heldCode, handIn;
        SocialNetService::FlowState state;
        std::vector<std::string> paths;
    };
    const std::string ticket = "/upload/youtube/v3/videos", token = "/o/oauth2/token";
    const Case cases[] = {
        {"a code handed in from the report", routes(kTicket, kStored, kTokens), false, "", kCode,
         SocialNetService::Done, {token, ticket, "/session"}},
        {"a refused refresh tries the held code first", routes(sequence({kExpired, kTicket}), kStored,
                                                               sequence({refused, kTokens})),
         true, kCode, "", SocialNetService::Done, {ticket, token, token, ticket, "/session"}},
        {"a second sign-in in one upload", routes(kExpired, kStored, sequence({refused, checked})), true, "", "",
         SocialNetService::Failed, {ticket, token, "/o/oauth2/auth", token, ticket}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!start(c.json))
            GTEST_SKIP() << "no local TLS fake could be started";
        window.handIn = c.handIn;
        if (c.stored) {
            service->setAccessToken(kStoredAccess);
            service->setRefreshToken(kStoredRefresh);
        }
        service->setRequestToken(c.heldCode);
        ASSERT_EQ(upload().code, ShareError::Success);
        expectOneFinal(c.state, c.state == SocialNetService::Done ? ShareError::Success : ShareError::AuthenticationError);
        EXPECT_EQ(requestPaths(), c.paths);
        if (!c.handIn.empty()) {
            EXPECT_EQ(window.afterResume, SocialNetService::GettingAccessToken) << "the resume moved the flow at once";
            EXPECT_EQ(window.browser, nullptr);
        }
    }
}

TEST_F(YouTubeUploadTest, ARefusedRefreshAndNoCodeLeadToOneSignIn) {
    const char refused[] = R"({"status": 400, "reason": "Bad Request", "body": "{\"error\":\"invalid_grant\"}"})";
    if (!start(routes(sequence({kExpired, kTicket}), kStored, sequence({refused, kTokens}))))
        GTEST_SKIP() << "no local TLS fake could be started";
    service->setAccessToken(kStoredAccess);
    service->setRefreshToken(kStoredRefresh);
    ASSERT_EQ(upload().code, ShareError::Success);

    expectOneFinal(SocialNetService::Done, ShareError::Success);
    EXPECT_TRUE(window.signedIn());
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/upload/youtube/v3/videos", "/o/oauth2/token", "/o/oauth2/auth",
                                                        "/o/oauth2/token", "/upload/youtube/v3/videos", "/session"}));
}

TEST_F(YouTubeUploadTest, ADroppedTransferResumesOnceFromWhatArrived) {
    struct Case {
        std::string session;
        SocialNetService::FlowState state;
        ShareError::ErrorCode code;
        size_t requests;
    };
    const Case cases[] = {
        {sequence({kDrop, kHeld, kStored}), SocialNetService::Done, ShareError::Success, 4},
        {sequence({kDrop, kHeld, kDrop}), SocialNetService::Failed, ShareError::HttpError, 4},
        {sequence({R"({"status": 503, "reason": "Service Unavailable"})", kHeld, kStored}), SocialNetService::Done,
         ShareError::Success, 4},
    };
    const size_t size = 100000;
    for (const Case& c : cases) {
        if (!start(routes(kTicket, c.session), size))
            GTEST_SKIP() << "no local TLS fake could be started";
        service->setAccessToken(kAccessToken);
        service->setRefreshToken(kRefreshToken);
        ASSERT_EQ(upload().code, ShareError::Success);
        expectOneFinal(c.state, c.code);
        EXPECT_FALSE(window.signedIn());
        ASSERT_EQ(requestPaths().size(), c.requests) << c.session;
        const std::string query = server->recorded(3);
        EXPECT_NE(query.find("\r\nContent-Range: bytes */100000\r\n"), std::string::npos) << query;
        EXPECT_EQ(body(3), "");
        const std::string rest = server->recorded(4);
        EXPECT_NE(rest.find("\r\nContent-Range: bytes 40000-99999/100000\r\n"), std::string::npos) << rest;
        EXPECT_NE(rest.find("\r\nContent-Length: 60000\r\n"), std::string::npos) << rest;
        if (c.state == SocialNetService::Done) {
            EXPECT_EQ(body(4), movieBytes().substr(40000));
        }
    }
}

// While the first part goes, another movie of the same size is renamed over the path, or the movie
// is written over in place: the rest that follows the dropped transfer is the first movie's own,
// or the upload fails; it never sends another file's bytes.
TEST_F(YouTubeUploadTest, AResumedUploadSendsOnlyTheFirstFilesBytes) {
    const size_t size = 100000;
    const struct {
        const char* what;
        bool inPlace;
        SocialNetService::FlowState state;
        ShareError::ErrorCode code;
        size_t requests;
    } cases[] = {
        {"renamed over", false, SocialNetService::Done, ShareError::Success, 4},
        {"written in place", true, SocialNetService::Failed, ShareError::GeneralError, 3},
    };
    for (const auto& c : cases) {
        if (!start(routes(kTicket, sequence({kDrop, kHeld, kStored})), size))
            GTEST_SKIP() << "no local TLS fake could be started";
        const std::string original = movieBytes();
        service->setAccessToken(kAccessToken);
        service->setRefreshToken(kRefreshToken);
        window.whileUploading = [&] {
            const std::string other(size, 'Z');
            if (c.inPlace) {
                const auto modified = fs::last_write_time(movie);
                std::fstream(movie, std::ios::binary | std::ios::in | std::ios::out) << other;
                fs::last_write_time(movie, modified + std::chrono::seconds(2));
            } else {
                const std::string replacement = movie + ".new";
                std::ofstream(replacement, std::ios::binary) << other;
                fs::rename(replacement, movie);
            }
        };
        ASSERT_EQ(upload().code, ShareError::Success) << c.what;
        expectOneFinal(c.state, c.code, c.inPlace ? "The file changed while it was uploaded" : "");
        ASSERT_EQ(requestPaths().size(), c.requests) << c.what;
        if (!c.inPlace) {
            EXPECT_NE(server->recorded(4).find("\r\nContent-Range: bytes 40000-99999/100000\r\n"), std::string::npos);
            EXPECT_EQ(body(4), original.substr(40000)) << c.what;
        }
    }
}

TEST_F(YouTubeUploadTest, ATicketWithoutATrustedLocationSendsNoByte) {
    struct Case {
        const char* ticket;
        const char* message;
    };
    const Case cases[] = {
        {R"({"status": 200, "reason": "OK"})", "Can't get youtube upload ticket"},
        {R"({"status": 200, "reason": "OK", "headers": {"Location": "https://upload.elsewhere.invalid/session"}})",
         "Can't get youtube upload ticket"},
        {R"({"status": 200, "reason": "OK", "headers": {"Location": "https://127.0.0.1:1@127.0.0.1/session"}})",
         "Can't get youtube upload ticket"},
        {R"({"status": 201, "reason": "Created", "headers": {"Location": "{self}/session"}})",
         "Upload request HTTP error: HTTP/1.1 201 Created"},
    };
    for (const Case& c : cases) {
        if (!start(routes(c.ticket, kStored)))
            GTEST_SKIP() << "no local TLS fake could be started";
        service->setAccessToken(kAccessToken);
        service->setRefreshToken(kRefreshToken);
        ASSERT_EQ(upload().code, ShareError::Success);
        expectOneFinal(SocialNetService::Failed, ShareError::HttpError, c.message);
        EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/upload/youtube/v3/videos"})) << c.ticket;
    }
}

TEST_F(YouTubeUploadTest, OnlyAFinal2xxEndsTheUploadWell) {
    const char refused[] = R"({"status": 400, "reason": "Bad Request", "body": "{\"error\":{\"code\":400}}"})";
    if (!start(routes(kTicket, refused)))
        GTEST_SKIP() << "no local TLS fake could be started";
    service->setAccessToken(kAccessToken);
    service->setRefreshToken(kRefreshToken);
    ASSERT_EQ(upload().code, ShareError::Success);
    expectOneFinal(SocialNetService::Failed, ShareError::HttpError);
    for (const UploadReport& report : window.reports)
        EXPECT_NE(report.state, SocialNetService::Done);
}

TEST(YouTubeFileCheck, SizesAndTicketBodies) {
    quillotest::TemporaryFolder folder;
    const std::string empty = (folder.path() / "empty.mp4").string();
    std::ofstream(empty).close();
    YouTubeImpl service("video-client-dummy");
    auto callback = [](void*, SocialNetService::ProgressInfo&) { return SocialNetService::Continue; };
    const ShareError refused = service.uploadFile(empty, "video/mp4", {}, SocialNetService::Public, callback, nullptr);
    EXPECT_EQ(refused.code, ShareError::WrongArgument);
    EXPECT_EQ(refused.message, "Wrong file size: 0");
    EXPECT_EQ(service.getState(), SocialNetService::NotStarted);

    struct Case {
        SocialNetService::StringMap params;
        SocialNetService::Privacy privacy;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {{}, SocialNetService::Default, {"\"title\" : \"Untitled\"", "\"privacyStatus\" : \"private\""}, {"tags"}},
        {{{"title", "A"}}, SocialNetService::Public, {"\"privacyStatus\" : \"public\""}, {"tags"}},
        {{{"tags", "a,b"}}, SocialNetService::Privacy(7), {"\"privacyStatus\" : \"private\"", "\"a\",", "\"b\""}, {}},
    };
    for (const Case& c : cases) {
        service.uploadParams = c.params;
        service.privacy = c.privacy;
        const std::string body = service.prepareGetUploadTicketBody();
        for (const std::string& text : c.present)
            EXPECT_NE(body.find(text), std::string::npos) << text << " in " << body;
        for (const std::string& text : c.absent)
            EXPECT_EQ(body.find(text), std::string::npos) << text << " in " << body;
    }
    for (const char* body : {"not json", "{}", "{\"id\":\"\"}", "{\"id\":7}"})
        EXPECT_EQ(service.getItemUrl(body), "") << body;

    // What the upload location says it holds; a range at or past the end, or any other form, is
    // no place to go on from.
    const std::pair<const char*, int64_t> ranges[] = {
        {"bytes=0-39999", 40000}, {"bytes=0-0", 1},       {"bytes=0-99999", -1},  {"bytes=0-100000", -1},
        {"bytes=5-9", -1},        {"bytes=0-", -1},       {"bytes=0-1x", -1},     {"bytes=0-99999999999999999999", -1},
        {"bytes 0-9", -1},        {"", -1},
    };
    for (const auto& [range, next] : ranges) {
        uint64_t from = 12345;
        EXPECT_EQ(YouTubeImpl::nextByteFromRange(range, 100000, from), next >= 0) << range;
        EXPECT_EQ(from, next >= 0 ? uint64_t(next) : 12345u) << range;
    }
}
