/*
 * Runs TwitterImpl through whole uploads against a local fake of the provider, whose answers come
 * from the JSON that routes() puts together. A test starts the fake, may set a stored token pair,
 * uploads a picture, and then compares the reports collected in the window with the requests the
 * fake recorded. Recorded requests are numbered from 1 in order of arrival, while the lists of
 * reports and paths start at 0. The last test takes the way through SocialNetsUploader and a
 * keyring, and the one before it checks text and JSON handling without a server.
 */
#include "Plugins/social-nets-uploader/ClientCredentials.h"
#include "Plugins/social-nets-uploader/SocialNetsUploader.h"
#include "Plugins/social-nets-uploader/Twitter.h"

#include "Core/Linux/CSecretStore.h"
#include "Tests/Uploader/MultipartByPython.h"
#include "Tests/Uploader/UploadFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace zelkcore;
using quillotest::FakeBrowser;
using quillotest::sequence;

namespace {

// These values are repeated by hand in the fake's JSON below and in the expected headers, so a
// change here has to be made there too.
const char kRequestToken[] = "rt-Q7request";
const char kRequestSecret[] = "rts-Q7requestsecret";
const char kVerifier[] = "ver-Q7verifier";
const char kAccessToken[] = "at-Q7access";
const char kAccessSecret[] = "ats-Q7accesssecret";
// The stored pair differs from the one the fake hands out, so the header of a request shows which
// of the two it was sent with.
const char kStoredToken[] = "old-Q7stored";
const char kStoredSecret[] = "olds-Q7storedsecret";

// The body is JSON inside a JSON string, hence the escaped quotes. The item's address sits in the
// first entry of entities.media.
const char kPosted[] = R"({"status": 200, "reason": "OK",
    "body": "{\"id\":1,\"entities\":{\"media\":[{\"url\":\"https://t.example/p/1\"}]}}"})";
// The answer to an upload with a token that is no longer valid. It is what sends the flow into a
// new sign-in.
const char kRevoked[] = R"({"status": 401, "reason": "Unauthorized", "body": "{\"errors\":[{\"code\":89}]}"})";
const char kSignIn[] = R"({"signin": "oauth1", "verifier": "ver-Q7verifier"})";
// The same sign-in page, with the user turning the request down.
const char kRefuse[] = R"({"signin": "oauth1", "deny": true})";

// The provider's routes with the given upload answer and sign-in page.
std::string routes(const std::string& upload, const std::string& authenticate = kSignIn) {
    // Both arguments are pasted in as they are, without escaping, so each must be a complete JSON
    // value. A single answer and the result of sequence() both fit.
    return std::string(R"({
  "/oauth/request_token": {"status": 200, "reason": "OK",
      "body": "oauth_token=rt-Q7request&oauth_token_secret=rts-Q7requestsecret&oauth_callback_confirmed=true"},
  "/oauth/authenticate": )") + authenticate + R"(,
  "/oauth/access_token": {"status": 200, "reason": "OK",
      "body": "oauth_token=at-Q7access&oauth_token_secret=ats-Q7accesssecret&user_id=1&screen_name=q"},
  "/upload": )" + upload + "}";
}

// What the share window does: it records the reports and opens the sign-in page in the browser
// when the service waits for the verifier.
struct Window : quillotest::ShareWindow {
    // At most one of these is set in a test. Each makes the callback answer Cancel to a report of
    // its stage that carries InProgress.
    bool cancelWhileUploading = false;
    bool cancelWhileWaiting = false;

    // The service takes a plain function and a context pointer, so this is static, and `self` must
    // be the Window that was passed along with it.
    static SocialNetService::ProgressAction callback(void* self, SocialNetService::ProgressInfo& info) {
        auto* window = static_cast<Window*>(self);
        // Recorded before the answer is chosen, so a report that gets cancelled is in the list as
        // well.
        window->record(info);
        if (info.state == SocialNetService::WaitingForVerifier && info.error.code == ShareError::InProgress) {
            // Returns before the page is opened, so `browser` stays empty in this case.
            if (window->cancelWhileWaiting)
                return SocialNetService::Cancel;
            window->openSignInPage(*info.service);
        }
        if (window->cancelWhileUploading && info.state == SocialNetService::Uploading &&
            info.error.code == ShareError::InProgress)
            return SocialNetService::Cancel;
        return SocialNetService::Continue;
    }
    // True as soon as the service has asked for a sign-in, even when that sign-in was refused or
    // cancelled later.
    bool signedIn() const { return count(SocialNetService::WaitingForVerifier) > 0; }
};

// Adds the picture and the Twitter routes to the common upload fixture. startServer() has to
// succeed before upload(), because it is what creates the service.
class TwitterUploadTest : public quillotest::UploadFixture<TwitterImpl, Window> {
protected:
    // No token, secret, verifier or Authorization value of the flow is ever logged.
    TwitterUploadTest()
        : UploadFixture({kRequestToken, kRequestSecret, kVerifier, kAccessToken, kAccessSecret, kStoredToken,
                         kStoredSecret, "OAuth oauth", "oauth_signature", "csecret-dummy"},
                        {{"VSShareMessageApiURL", ""}, {"VSShareMessageUploadURL", "/upload"}}) {}

    void SetUp() override {
        UploadFixture::SetUp();
        picture = (folder.path() / "render.jpg").string();
        std::ofstream(picture, std::ios::binary) << std::string("\xFF\xD8\xFF\xE0 picture bytes \xFF\xD9", 20);
    }
    // Each call builds a new service, which therefore starts without tokens. False means that the
    // fake could not be started, and the callers then skip the test.
    bool startServer(const std::string& json) {
        if (!startFake(json))
            return false;
        service = std::make_unique<TwitterImpl>("ckey-dummy", "csecret-dummy");
        return true;
    }
    // The result tells only whether the upload was started: it is Success even in the tests where
    // the flow fails afterwards. The outcome is in window.final().
    ShareError upload(const SocialNetService::StringMap& params = {{"description", "A new kitchen"}}) {
        return runUpload(picture, "image/jpeg", params, SocialNetService::Default);
    }

    std::string picture;
};

} // namespace

TEST_F(TwitterUploadTest, WithoutTokensItSignsInThroughTheBrowserAndPostsThePicture) {
    if (!startServer(routes(kPosted)))
        GTEST_SKIP() << "no local TLS fake could be started";
    ASSERT_EQ(upload().code, ShareError::Success);

    // Only a lower bound, because the number of progress reports may vary. It also guards the
    // indexed access below.
    ASSERT_GE(window.reports.size(), 4u);
    EXPECT_EQ(window.reports[0].state, SocialNetService::GettingRequestToken);
    EXPECT_EQ(window.reports[0].code, ShareError::Success);
    EXPECT_EQ(window.reports[1].state, SocialNetService::WaitingForVerifier);
    EXPECT_EQ(window.reports[1].code, ShareError::InProgress);
    EXPECT_EQ(window.finals().size(), 1u);
    ASSERT_TRUE(window.final());
    EXPECT_EQ(window.final()->state, SocialNetService::Done);
    EXPECT_EQ(window.final()->code, ShareError::Success);
    EXPECT_EQ(window.final()->progress, 100.0f);
    // final() points into the list of reports, so equal addresses mean that it is the last
    // element.
    EXPECT_EQ(&window.reports.back(), window.final()) << "nothing follows the final report";
    EXPECT_EQ(window.browser->status(), 200);
    EXPECT_EQ(service->getState(), SocialNetService::Done);
    EXPECT_EQ(service->getItemUrl(service->getResposeBody()), "https://t.example/p/1");
    EXPECT_EQ(service->getAccessToken(), kAccessToken);
    EXPECT_EQ(service->getTokenSecret(), kAccessSecret);

    // The whole sign-in costs three requests, and the picture goes out once, as the fourth.
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/oauth/request_token", "/oauth/authenticate",
                                                        "/oauth/access_token", "/upload"}));
    // The exchange goes out under the request token, with the verifier in the body after the blank
    // line that ends the headers.
    const std::string exchange = server->recorded(3);
    EXPECT_NE(exchange.find("oauth_token=\"rt-Q7request\""), std::string::npos) << exchange;
    EXPECT_NE(exchange.find("\r\n\r\noauth_verifier=ver-Q7verifier"), std::string::npos) << exchange;
    EXPECT_EQ(exchange.find("oauth_verifier=\""), std::string::npos) << "the verifier is signed, not in the header";
    const std::string posted = server->recorded(4);
    // From here on the access token is in use, no longer the request token.
    EXPECT_NE(posted.find("oauth_token=\"at-Q7access\""), std::string::npos) << posted;
    EXPECT_NE(posted.find("Content-Disposition: form-data; name=\"status\"\r\n"), std::string::npos);
    EXPECT_NE(posted.find("A new kitchen"), std::string::npos);
    EXPECT_NE(posted.find("name=\"media[]\"; filename=\"render.jpg\""), std::string::npos);

    // A stored pair lets the next upload go without a sign-in.
    window = Window{};
    // Replacing the window drops its authority along with the old reports, so it is set again for
    // a browser that might be opened.
    window.authority = server->authority();
    ASSERT_EQ(upload().code, ShareError::Success);
    EXPECT_FALSE(window.signedIn());
    EXPECT_EQ(window.final()->state, SocialNetService::Done);
    // The fake goes on counting: four requests from the first upload and one from this one.
    EXPECT_EQ(requestPaths().size(), 5u);
    EXPECT_EQ(requestPaths().back(), "/upload");
}

TEST_F(TwitterUploadTest, ARevokedTokenStartsOneNewSignInAndASecondRefusalFails) {
    struct Case {
        std::string upload;
        SocialNetService::FlowState state;
        ShareError::ErrorCode code;
        size_t requests;
    };
    // sequence() gives one answer after the other on the same route. Here the first upload gets
    // the 401 and the repeated one succeeds; in `twice` both are refused.
    const std::string once = sequence({kRevoked, kPosted});
    const std::string twice = sequence({kRevoked, kRevoked});
    const Case cases[] = {{once, SocialNetService::Done, ShareError::Success, 5},
                          {twice, SocialNetService::Failed, ShareError::AuthenticationError, 5}};
    for (const Case& c : cases) {
        if (!startServer(routes(c.upload)))
            GTEST_SKIP() << "no local TLS fake could be started";
        window = Window{};
        window.authority = server->authority();
        // With a stored pair the flow skips the sign-in and goes straight to the upload, which is
        // where the refusal meets it.
        service->setAccessToken(kStoredToken);
        service->setTokenSecret(kStoredSecret);
        ASSERT_EQ(upload().code, ShareError::Success);
        EXPECT_EQ(window.finals().size(), 1u);
        ASSERT_TRUE(window.final());
        EXPECT_EQ(window.final()->state, c.state);
        EXPECT_EQ(window.final()->code, c.code) << window.final()->message;
        EXPECT_TRUE(window.signedIn());
        // The list is the same in both cases: after the second refusal no further sign-in is
        // tried, and the flow ends with AuthenticationError.
        EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/upload", "/oauth/request_token", "/oauth/authenticate",
                                                            "/oauth/access_token", "/upload"}));
        // The first attempt carries the stored token, and the fifth request the one from the new
        // sign-in.
        EXPECT_NE(server->recorded(1).find("oauth_token=\"old-Q7stored\""), std::string::npos);
        EXPECT_NE(server->recorded(5).find("oauth_token=\"at-Q7access\""), std::string::npos);
        // The service goes before the fake it talks to, and the next round builds both anew.
        service.reset();
        server.reset();
    }
}

TEST_F(TwitterUploadTest, ARefusedSignInFailsOnceAndKeepsTheStoredPair) {
    if (!startServer(routes(kRevoked, kRefuse)))
        GTEST_SKIP() << "no local TLS fake could be started";
    service->setAccessToken(kStoredToken);
    service->setTokenSecret(kStoredSecret);
    ASSERT_EQ(upload().code, ShareError::Success);
    EXPECT_EQ(window.finals().size(), 1u);
    ASSERT_TRUE(window.final());
    EXPECT_EQ(window.final()->state, SocialNetService::Failed);
    EXPECT_EQ(window.final()->code, ShareError::AuthenticationError);
    // The outer error names the kind of failure, and the refusal itself is kept as its cause.
    ASSERT_TRUE(service->getError().cause);
    EXPECT_EQ(service->getError().cause->message, "Access Denied");
    // The request token's secret never took the place of the access token's.
    EXPECT_EQ(service->getAccessToken(), kStoredToken);
    EXPECT_EQ(service->getTokenSecret(), kStoredSecret);
    // The flow stops at the refused page and asks for no access token.
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/upload", "/oauth/request_token", "/oauth/authenticate"}));
}

TEST_F(TwitterUploadTest, ADroppedUploadOrAnErrorStatusFailsWithOneReport) {
    // A closed connection, a server error and a redirect. The 302 counts as a failure like the
    // 500, whatever its Location says.
    for (const std::string& answer : {std::string(R"({"drop": true})"),
                                      std::string(R"({"status": 500, "reason": "Internal Server Error"})"),
                                      std::string(R"({"status": 302, "reason": "Found", "headers": {"Location": "/x"}})")}) {
        if (!startServer(routes(answer)))
            GTEST_SKIP() << "no local TLS fake could be started";
        window = Window{};
        service->setAccessToken(kStoredToken);
        service->setTokenSecret(kStoredSecret);
        ASSERT_EQ(upload().code, ShareError::Success);
        EXPECT_EQ(window.finals().size(), 1u) << answer;
        ASSERT_TRUE(window.final());
        EXPECT_EQ(window.final()->state, SocialNetService::Failed) << answer;
        EXPECT_EQ(window.final()->code, ShareError::HttpError) << answer;
        // Unlike a 401, these answers say nothing about the token, so no sign-in follows.
        EXPECT_FALSE(window.signedIn());
        EXPECT_EQ(service->getError().code, ShareError::HttpError);
        service.reset();
        server.reset();
    }
}

TEST_F(TwitterUploadTest, CancelEndsTheUploadWithExactlyOneCanceledReport) {
    if (!startServer(routes(kPosted)))
        GTEST_SKIP() << "no local TLS fake could be started";
    // Answered from a report of the upload.
    window.cancelWhileUploading = true;
    // With the stored pair the flow reaches the upload without the sign-in, which is where this
    // first cancel is to happen.
    service->setAccessToken(kStoredToken);
    service->setTokenSecret(kStoredSecret);
    // A body large enough to be reported in pieces.
    std::ofstream(picture, std::ios::binary) << std::string(300000, 'j');
    ASSERT_EQ(upload().code, ShareError::Success);
    EXPECT_EQ(window.finals().size(), 1u);
    EXPECT_EQ(window.final()->state, SocialNetService::Failed);
    EXPECT_EQ(window.final()->code, ShareError::Canceled);
    // The answer stays Cancel after the flow has ended. The next uploadFile sets it back, as
    // checked further down.
    EXPECT_EQ(service->linkAction, HttpLink::Cancel);

    // Answered from the wait for the sign-in, and then by cancelUpload: one report each.
    window = Window{};
    // No authority is needed in this window, because the callback cancels before it opens a page.
    window.cancelWhileWaiting = true;
    // An empty access token is enough to force a sign-in, even though the stored secret is still
    // set.
    service->setAccessToken("");
    ASSERT_EQ(upload().code, ShareError::Success);
    EXPECT_EQ(window.finals().size(), 1u);
    EXPECT_EQ(window.final()->code, ShareError::Canceled);
    EXPECT_EQ(service->linkAction, HttpLink::Cancel);

    window = Window{};
    // With this authority the browser brings back no verifier, so the flow stays in its wait until
    // the test cancels it.
    window.authority = "/nonexistent";
    // Called directly because upload() runs the loop until the flow ends, and this case has to
    // stop in the middle.
    const ShareError started = service->uploadFile(picture, "image/jpeg", {}, SocialNetService::Default,
                                                   &Window::callback, &window);
    ASSERT_EQ(started.code, ShareError::Success);
    EXPECT_EQ(service->linkAction, HttpLink::Continue) << "a cancel does not stick to the next upload";
    loop.runUntil([&] { return service->getState() == SocialNetService::WaitingForVerifier; });
    // The loop may also stop because its time is up, so the state is checked before going on.
    ASSERT_EQ(service->getState(), SocialNetService::WaitingForVerifier);
    EXPECT_EQ(service->resumeUpload().code, ShareError::Success) << "no verifier yet: nothing changes";
    EXPECT_EQ(service->getState(), SocialNetService::WaitingForVerifier);
    service->cancelUpload();
    // The second call finds the upload already ended and must not add another report.
    service->cancelUpload();
    // The condition is never true, so the loop runs for the full 300 ms and a late second report
    // would still be recorded.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
    window.browser->join();
    EXPECT_EQ(window.finals().size(), 1u);
    EXPECT_EQ(window.final()->code, ShareError::Canceled);
}

TEST_F(TwitterUploadTest, RefusesFilesItCannotPostBeforeAnyRequest) {
    if (!startServer(routes(kPosted)))
        GTEST_SKIP() << "no local TLS fake could be started";
    const std::string empty = (folder.path() / "empty.png").string();
    // Braces make a temporary that creates the file and closes it at once. With parentheses this
    // would declare a stream named `empty` instead.
    std::ofstream{empty};
    struct Case {
        std::string path;
        const char* type;
        const char* message;
    };
    // Each row breaks one rule: a type that is no picture, a file without content, and a missing
    // type.
    const Case cases[] = {{picture, "video/mp4", "wrong mimeType: video/mp4"},
                          {empty, "image/png", "Wrong file size: 0"},
                          {picture, "", "fileMimeType should be specified"}};
    for (const Case& c : cases) {
        // The refusal is the return value of uploadFile itself. The callback hears nothing of it,
        // and the fake has recorded no request by then.
        const ShareError refused = service->uploadFile(c.path, c.type, {}, SocialNetService::Default, &Window::callback,
                                                       &window);
        EXPECT_EQ(refused.code, ShareError::WrongArgument) << c.type;
        EXPECT_EQ(refused.message, c.message);
    }
    EXPECT_TRUE(window.reports.empty());
    EXPECT_EQ(server->recordedCount(), 0);
    // A type in capitals is still a picture.
    service->setAccessToken(kStoredToken);
    service->setTokenSecret(kStoredSecret);
    EXPECT_EQ(service->uploadFile(picture, "IMAGE/JPEG", {}, SocialNetService::Default, &Window::callback, &window).code,
              ShareError::Success);
    // The result tells whether the condition was met or the time ran out.
    EXPECT_TRUE(loop.runUntil([&] { return !window.finals().empty(); }));
    EXPECT_EQ(window.final()->state, SocialNetService::Done);
    // Without a description the status goes out empty.
    EXPECT_NE(server->recorded(1).find("name=\"status\"\r\nContent-Transfer-Encoding"), std::string::npos);
}

TEST(TwitterTest, CutsTheStatusBetweenCodePointsAndFindsTheItemAddress) {
    // The literal is split because a hex escape takes in all hex digits that follow, and the "c"
    // of "che" is one.
    const std::string kitchen = "K\xC3\xBC" "che"; // 5 code points, 6 bytes
    std::string longText;
    for (int i = 0; i < 60; ++i)
        longText += kitchen; // 300 code points
    // The limit counts code points, not bytes. At 5 code points a word, 280 of them are 56 words,
    // and at 6 bytes a word that makes 336 bytes.
    const std::string cut = TwitterImpl::statusText(longText);
    EXPECT_EQ(cut, longText.substr(0, 56 * 6)); // 280 code points, the last "Küche" whole
    // 279 letters and one emoji make 280 code points in 283 bytes. The emoji must stay whole, and
    // the "b" after it is the first to be cut.
    const std::string emoji = std::string(279, 'a') + "\xF0\x9F\x8F\xA0" + "b";
    EXPECT_EQ(TwitterImpl::statusText(emoji), std::string(279, 'a') + "\xF0\x9F\x8F\xA0");
    EXPECT_EQ(TwitterImpl::statusText("short"), "short");

    TwitterImpl service("k", "s");
    // Only a string in the first media entry counts as an address. Missing keys, an empty list,
    // other types and text that is no JSON give an empty string, not an exception.
    const std::pair<const char*, const char*> bodies[] = {
        {R"({"entities":{"media":[{"url":"https://t.example/a"}]}})", "https://t.example/a"},
        {R"({"id":1})", ""},
        {R"({"entities":{"media":[]}})", ""},
        {R"({"entities":{"media":{"url":"x"}}})", ""},
        {R"({"entities":{"media":[{"url":7}]}})", ""},
        {R"([1])", ""},
        {"not json", ""},
        {"", ""},
    };
    for (const auto& [body, url] : bodies)
        EXPECT_EQ(service.getItemUrl(body), url) << body;
    int count = 0;
    // The count comes back through the argument and has to match the length of the list below.
    Twitter::supportedMimeTypes(count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(service.getSupportedMimeTypes(), (std::vector<std::string>{"image/jpeg", "image/png", "image/gif"}));
}

// The whole way through the uploader front, with the tokens in a keyring of its own: this test
// runs itself again inside a new session bus with an unlocked keyring, where the body below
// does the work.
TEST_F(TwitterUploadTest, TheUploaderSignsInOnceAndTheStoredPairServesTheNextUpload) {
    // The filter names this very test, so renaming the test means changing the string as well.
    if (!quillotest::inKeyringSession())
        return quillotest::runInKeyringSession(
            "TwitterUploadTest.TheUploaderSignsInOnceAndTheStoredPairServesTheNextUpload");
    if (!startServer(routes(kPosted)))
        GTEST_SKIP() << "no local TLS fake could be started";
    // The fixture's own service is not used here: the uploader makes one itself when addService is
    // called.
    service.reset();
    // The keyring is this session's own: the application's name is safe to use.
    const std::string app = CXSettings::getBaseApplicationName();
    // Set before addService, so that the service finds the client's key and secret. The setting
    // outlives the uploader, which is why the end of the test empties it.
    ClientCredentials::set(OAuth::Twitter, {"ckey-dummy", "csecret-dummy"});
    std::string jpeg(100000, '\0');
    // The content depends on the position, so a piece that is lost or moved changes the checksum.
    // For i = 1 it is 7919 >> 3 = 989, of which the low byte 0xDD is kept.
    for (size_t i = 0; i < jpeg.size(); ++i)
        jpeg[i] = char((i * 7919u) >> 3);
    std::ofstream(picture, std::ios::binary) << jpeg;

    auto uploader = SocialNetsUploader::create();
    uploader->addService(OAuth::Twitter);
    std::vector<float> progress;
    int finals = 0;
    std::unique_ptr<FakeBrowser> browser;
    SocialNetService::ProgressInfo last;
    auto onProgress = [&](SocialNetService::ProgressInfo& info) {
        // Plays the user: the page is opened as soon as the service waits. The pointer stays empty
        // when no sign-in is asked for, and the second upload relies on that.
        if (info.state == SocialNetService::WaitingForVerifier)
            browser = std::make_unique<FakeBrowser>(info.service->getRequestTokenUrl(), server->authority());
        if (info.state == SocialNetService::Uploading)
            progress.push_back(info.progress);
        if (info.state == SocialNetService::Done || info.state == SocialNetService::Failed) {
            ++finals;
            // A copy, so it can be read after the callback has returned.
            last = info;
        }
        return true;
    };
    ASSERT_TRUE(uploader->uploadTo(OAuth::Twitter, picture, "Kitchen", "A new kitchen", SocialNetService::Default, {},
                                   onProgress));
    ASSERT_TRUE(loop.runUntil([&] { return finals > 0; }));
    // Another 300 ms, in which a second final report would raise the count checked below.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_TRUE(browser);
    browser->join();
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(last.state, SocialNetService::Done);
    EXPECT_EQ(last.error.code, ShareError::Success);
    ASSERT_FALSE(progress.empty());
    // Progress may stand still between two reports but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(requestPaths().size(), 4u);
    // The fourth request is the upload. Its body is taken apart by Python's parser, so the
    // multipart form is judged by code other than the uploader's.
    const std::string parts = quillotest::partsByPython(server->recordPath(4));
    // The fields are name, file name, type and size: "A new kitchen" has 13 bytes, and a text
    // field has no file name.
    EXPECT_NE(parts.find("status|None|text/plain|13|"), std::string::npos) << parts;
    std::ofstream(folder.path() / "sum.in", std::ios::binary) << jpeg;
    // The output starts with the 64 hex digits of the hash, and the file name after them is cut
    // off.
    const std::string sum =
        quillotest::commandOutput("sha256sum '" + (folder.path() / "sum.in").string() + "'").substr(0, 64);
    // Size and hash together show that the picture arrived byte for byte, zero bytes included.
    EXPECT_NE(parts.find("media[]|render.jpg|image/jpeg|100000|" + sum), std::string::npos) << parts;

    EXPECT_NE(uploader->getResponseBody(OAuth::Twitter).find("https://t.example/p/1"), std::string::npos);

    // A fresh service object finds the stored pair: no sign-in this time.
    uploader->addService(OAuth::Twitter);
    // Without this the wait below would end at once on the first upload's count. The browser is
    // dropped so that a non-empty pointer can only mean a new sign-in.
    finals = 0;
    browser.reset();
    ASSERT_TRUE(uploader->uploadTo(OAuth::Twitter, picture, "Kitchen", "Again", SocialNetService::Default, {},
                                   onProgress));
    ASSERT_TRUE(loop.runUntil([&] { return finals > 0; }));
    EXPECT_EQ(last.state, SocialNetService::Done);
    EXPECT_FALSE(browser);
    // Four requests from the first upload and a single one from this upload.
    EXPECT_EQ(requestPaths().size(), 5u);
    EXPECT_NE(server->recorded(5).find("oauth_token=\"at-Q7access\""), std::string::npos);
    // Dropped by hand, because it was declared before the variables that onProgress refers to and
    // would otherwise be destroyed after them.
    uploader.reset();

    std::string found, failure;
    // The uploader is gone by now, so what is found comes from the keyring. Token and secret are
    // two items, each under its own account name.
    EXPECT_EQ(CSecretStore::lookup(app, "Twitter access token", found, failure), CSecretStore::ELookup::Found);
    EXPECT_EQ(found, kAccessToken);
    EXPECT_EQ(CSecretStore::lookup(app, "Twitter access token secret", found, failure), CSecretStore::ELookup::Found);
    EXPECT_EQ(found, kAccessSecret);
    // Leaves neither item behind. The results are not checked, since the checks on the values are
    // already done.
    CSecretStore::clear(app, "Twitter access token", failure);
    CSecretStore::clear(app, "Twitter access token secret", failure);
    ClientCredentials::set(OAuth::Twitter, {});
}
