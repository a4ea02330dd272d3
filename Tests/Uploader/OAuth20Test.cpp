/*
 * Runs the OAuth 2.0 sign-in with PKCE against a local HTTPS fake, from the sign-in address
 * through the redirect to a loopback address and the code exchange to the refresh. The fixture
 * holds the fake, the loop and the authorizer; its helpers run a browser or a plain GET on a
 * second thread while the test's thread turns the loop. Handlers write into a Seen object, whose
 * optionals show whether an answer has come. A sign-in starts with getRequestTokenUrl or
 * getRequestToken, which set up the state, the verifier and the receiver that the redirect and the
 * exchange rely on.
 */
#include "Plugins/social-nets-uploader/FacebookOAuth.h"
#include "Plugins/social-nets-uploader/GoogleOAuth.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Uploader/FakeBrowser.h"
#include "Tests/Uploader/FakeHttpsServer.h"
#include "Tests/Uploader/PollSocketLoop.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

using namespace zelkcore;
using quillotest::FakeBrowser;
using quillotest::FakeHttpsServer;
using quillotest::PollSocketLoop;

namespace {

// Each path is one fixed behaviour of the fake, and a test chooses it by pointing authUrl or
// tokenUrl there. "/empty" answers 200 without a body.
const char kRoutes[] = R"({
  "/o/oauth2/auth": {"signin": "oauth2", "code": "4/code-from-the-page"},
  "/o/oauth2/token": {"token": "oauth2", "status": 200, "reason": "OK",
                      "body": "{\"access_token\":\"ya29.fresh\",\"refresh_token\":\"1//r\",\"token_type\":\"Bearer\"}"},
  "/denied/auth": {"signin": "oauth2", "deny": true},
  "/refused": {"status": 400, "reason": "Bad Request", "body": "{\"error\":\"t\"}"},
  "/empty": {"status": 200, "reason": "OK"},
  "/notjson": {"status": 200, "reason": "OK", "body": "access_token=x"},
  "/array": {"status": 200, "reason": "OK", "body": "[1,2]"},
  "/objecterror": {"status": 400, "reason": "Bad Request", "body": "{\"error\":{\"code\":1}}"},
  "/refreshed": {"status": 200, "reason": "OK", "body": "{\"access_token\":\"ya29.again\",\"token_type\":\"Bearer\"}"}
})";

// The functions are static because a handler is a plain function with a void pointer, and that
// pointer is the Seen object. An empty optional means that the handler has not run, so a test
// resets it before it waits again.
struct Seen {
    std::optional<OAuth::AccessTokenResponse> access;
    std::optional<OAuth::RedirectResponse> redirect;
    static void onAccess(void* self, const OAuth::AccessTokenResponse& response) {
        static_cast<Seen*>(self)->access = response;
    }
    static void onRedirect(void* self, const OAuth::RedirectResponse& response) {
        static_cast<Seen*>(self)->redirect = response;
    }
    static void onRequest(void*, const OAuth::RequestTokenResponse&) {}
};

class OAuth20Test : public testing::Test {
protected:
    void SetUp() override {
        if (!server.isRunning())
            GTEST_SKIP() << "no local TLS fake could be started";
        CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
        // Installed before the authorizer is made, so that it exists for the authorizer's whole
        // life.
        CXSocketWatcher::main() = &loop;
        oauth = std::make_unique<GoogleOAuthImpl>("client-1", "");
        oauth->authUrl = server.url("/o/oauth2/auth");
        oauth->tokenUrl = server.url("/o/oauth2/token");
        oauth->setRedirectHandler(&Seen::onRedirect, &seen);
        // This capture lasts through the test body and is read in TearDown, so a test of this
        // fixture must not start another one.
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        // gtest calls TearDown even after a skip in SetUp. In that case no capture was started and
        // there is nothing to undo.
        if (!server.isRunning())
            return;
        // No token, code or verifier of the flow is ever written to the log.
        const std::string log = testing::internal::GetCapturedStderr();
        for (const char* secret : {"ya29", "4/code", "1//r", "code_verifier", "client-1"})
            EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in: " << log;
        // The authorizer goes first, while the loop it was made with is still installed.
        oauth.reset();
        CXSocketWatcher::main() = nullptr;
        CXSettings::removeValueForKey("APExtraCAFile");
    }

    // Opens the page in the "browser" and runs the loop until the browser is done.
    void browse(const std::string& url) {
        // The browser's last redirect is answered by the receiver, which needs this thread's loop.
        // Calling join() here would leave both waiting, so it runs on another thread.
        FakeBrowser browser(url, server.authority());
        auto finished = std::async(std::launch::async, [&] { browser.join(); });
        // Waiting for zero seconds only asks whether the thread is done, so the loop keeps
        // turning.
        loop.runUntil([&] { return finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        browserStatus = browser.status();
        // The page can be finished before the redirect handler has run; these extra turns let
        // outstanding work through.
        loop.runUntil([] { return false; }, std::chrono::milliseconds(100));
    }
    // One plain GET on the loopback address while the loop runs.
    long getLoopback(const std::string& url) {
        auto status = std::async(std::launch::async, [url] { return FakeBrowser::get(url); });
        loop.runUntil([&] { return status.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return status.get();
    }
    // The returned Success says only that the request was started; good and bad outcomes both
    // arrive in seen.access. A failed ASSERT leaves this helper but not the calling test, so
    // callers check seen.access again.
    void exchange(const std::string& code) {
        ASSERT_EQ(oauth->getAccessToken(code, "", "", &Seen::onAccess, &seen).code, ShareError::Success);
        EXPECT_TRUE(loop.runUntil([&] { return seen.access.has_value(); }));
    }

    FakeHttpsServer server{kRoutes};
    PollSocketLoop loop;
    std::unique_ptr<GoogleOAuthImpl> oauth;
    Seen seen;
    // Set by browse() when the browser is done, and 0 until then.
    long browserStatus = 0;
};

// An address without "?" gives an empty query. The test for npos is needed because npos + 1 wraps
// to 0, and substr(0) would parse the whole address as a query.
std::map<std::string, std::string> queryOf(const std::string& url) {
    const size_t mark = url.find('?');
    return OAuthTexts::parseQuery(mark == std::string::npos ? "" : url.substr(mark + 1));
}

} // namespace

TEST_F(OAuth20Test, TheSignInPageNamesStateChallengeAndTheLoopbackAddressInOrder) {
    const std::string url = oauth->getRequestTokenUrl("https://www.googleapis.com/auth/youtube.upload");
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    ASSERT_EQ(url.rfind(server.url("/o/oauth2/auth?client_id=client-1&code_challenge="), 0), 0u) << url;
    // The names have to appear in alphabetical order, so each offset is compared with the one
    // before it. The npos check is needed too: npos is the largest size_t, and a missing name
    // would otherwise pass as "later".
    const size_t order[] = {url.find("?client_id="), url.find("&code_challenge="), url.find("&code_challenge_method=S256"),
                            url.find("&redirect_uri=http%3A%2F%2F127.0.0.1%3A"), url.find("&response_type=code&"),
                            url.find("&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fyoutube.upload&"),
                            url.find("&state=")};
    for (size_t i = 0; i < std::size(order); ++i) {
        EXPECT_NE(order[i], std::string::npos) << i << ": " << url;
        if (i) {
            EXPECT_LT(order[i - 1], order[i]) << i;
        }
    }
    const auto query = queryOf(url);
    EXPECT_EQ(query.at("state").size(), 43u);
    // The address carries only the S256 challenge; the verifier stays in the object for the
    // exchange.
    EXPECT_EQ(query.at("code_challenge"), OAuthTexts::s256Challenge(oauth->codeVerifier));
    // parseQuery has undone the percent-encoding, so the value compares with the receiver's plain
    // address.
    EXPECT_EQ(query.at("redirect_uri"), oauth->receiver->address());
    // The fixture's client secret is empty, and the parameter is then left out rather than sent
    // without a value.
    EXPECT_EQ(query.count("client_secret"), 0u);
    // Every sign-in is new.
    const std::string again = oauth->getRequestTokenUrl("s");
    EXPECT_NE(queryOf(again).at("state"), query.at("state"));
    EXPECT_NE(queryOf(again).at("code_challenge"), query.at("code_challenge"));
    EXPECT_FALSE(oauth->receiver == nullptr);

    FacebookOAuthImpl facebook("app", "");
    EXPECT_NE(facebook.getRequestTokenUrl("publish").find("&response_type=code&"), std::string::npos);
    std::string header = "kept";
    // Signing a request belongs to OAuth 1.0a, so this authorizer declines and leaves the header
    // as it was.
    EXPECT_EQ(facebook.authorizeRequest("POST", "https://x", "", {}, {}, header).code, ShareError::NotImplemented);
    EXPECT_EQ(header, "kept");
}

TEST_F(OAuth20Test, ACodeExchangeWithPkceCompletesAndTheProviderSeesTheVerifierMatch) {
    OAuth::RequestTokenResponse page;
    // The address of the sign-in page comes back in the token field. The handler has run by the
    // time the call returns, as the page is read below without turning the loop.
    ASSERT_EQ(oauth->getRequestToken("scope", [](void* out, const OAuth::RequestTokenResponse& response) {
        *static_cast<OAuth::RequestTokenResponse*>(out) = response;
    }, &page).code, ShareError::Success);
    ASSERT_FALSE(page.token.empty());
    const std::string loopback = oauth->receiver->address();

    browse(page.token);
    EXPECT_EQ(browserStatus, 200);
    ASSERT_TRUE(seen.redirect);
    EXPECT_EQ(seen.redirect->error.code, ShareError::Success);
    // In a redirect the token field holds the authorization code, which still has to be exchanged
    // for an access token.
    EXPECT_EQ(seen.redirect->token, "4/code-from-the-page");
    // A second answer on the same address is refused and changes nothing.
    seen.redirect.reset();
    // The state is the right one, so the 400 is due to the code having arrived already.
    EXPECT_EQ(getLoopback(loopback + "?code=other&state=" + oauth->state), 400);
    EXPECT_FALSE(seen.redirect);

    exchange("4/code-from-the-page");
    ASSERT_TRUE(seen.access);
    EXPECT_EQ(seen.access->error.code, ShareError::Success) << seen.access->error;
    EXPECT_EQ(seen.access->accessToken, "ya29.fresh");
    EXPECT_EQ(seen.access->refreshToken, "1//r");
    EXPECT_EQ(seen.access->tokenType, "Bearer");
    const std::string events = server.events();
    // The two events tie the steps together: the challenge seen by the sign-in page and the
    // verifier seen at the token address must come from the same sign-in.
    EXPECT_NE(events.find("signin oauth2 challenge=" + OAuthTexts::s256Challenge(oauth->codeVerifier) + " method=S256"),
              std::string::npos) << events;
    EXPECT_NE(events.find("verifier=" + oauth->codeVerifier + " challenge="), std::string::npos) << events;
    EXPECT_NE(events.find("match=True"), std::string::npos) << events;
    const std::string sent = server.recorded(2);
    // The blank line ends the HTTP headers, so this pins client_id to the very start of the form.
    // The slash in the code is sent as %2F.
    EXPECT_NE(sent.find("\r\n\r\nclient_id=client-1&code=4%2Fcode-from-the-page&code_verifier="), std::string::npos) << sent;
    // The redirect address is sent again because a provider compares it with the one named at
    // sign-in.
    EXPECT_NE(sent.find("&grant_type=authorization_code&redirect_uri=http%3A%2F%2F127.0.0.1"), std::string::npos) << sent;
}

TEST_F(OAuth20Test, ARedirectWithAnotherStateOrPathIsRefusedAndARefusalIsTold) {
    const std::string url = oauth->getRequestTokenUrl("scope");
    const std::string loopback = oauth->receiver->address();
    const std::string state = oauth->state;
    // A state with one character too many, no state and a wrong path each get 400. The third
    // request has the right state, so its path alone is the reason.
    EXPECT_EQ(getLoopback(loopback + "?code=c&state=" + state + "x"), 400);
    EXPECT_EQ(getLoopback(loopback + "?code=c"), 400);
    EXPECT_EQ(getLoopback(loopback.substr(0, loopback.rfind('/')) + "/other?code=c&state=" + state), 400);
    // Gives a callback that should not come the time to show up before its absence is checked.
    loop.runUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_FALSE(seen.redirect);

    // The provider's refusal comes back with the right state: the user said no.
    oauth->authUrl = server.url("/denied/auth");
    // This call uses the changed authUrl and begins a new sign-in, so the answer is matched
    // against a new state, not the one saved above.
    browse(oauth->getRequestTokenUrl("scope"));
    ASSERT_TRUE(seen.redirect);
    EXPECT_EQ(seen.redirect->error.code, ShareError::AuthenticationError);
    EXPECT_EQ(seen.redirect->error.message, "Access Denied");
    // Unlike the mismatched requests above, a refusal does reach the handler, with an error, this
    // code and no token.
    EXPECT_EQ(seen.redirect->signInCode, OAuth::kSignInRefused);
    EXPECT_TRUE(seen.redirect->token.empty());
}

TEST_F(OAuth20Test, TokenAnswersAreJudgedByStatusAndContent) {
    struct Case {
        const char* path;
        bool refresh;
        ShareError::ErrorCode code;
        const char* message;
        const char* accessToken;
        const char* refreshToken;
    };
    // The same 400 answer is a ResponseError for an exchange and an HttpError for a refresh, with
    // the same message. "[1,2]" is valid Json without a token, while "access_token=x" is not Json
    // at all, so the two fail differently.
    const Case cases[] = {
        {"/refused", false, ShareError::ResponseError, "t", "", ""},
        {"/refused", true, ShareError::HttpError, "t", "", ""},
        {"/empty", false, ShareError::ResponseError, "The answer has no access token", "", ""},
        {"/notjson", false, ShareError::WrongJsonResponse, "Can't parse Json response: ", "", ""},
        {"/array", false, ShareError::ResponseError, "The answer has no access token", "", ""},
        {"/objecterror", false, ShareError::ResponseError, "", "", ""},
        // A refresh answer without a refresh token keeps the one that was sent.
        {"/refreshed", true, ShareError::Success, "", "ya29.again", "1//sent"},
        {"/missing", false, ShareError::ResponseError, "", "", ""},
    };
    for (const Case& c : cases) {
        oauth->tokenUrl = server.url(c.path);
        // Without the reset the wait would end at once on the answer of the row before.
        seen.access.reset();
        if (c.refresh) {
            ASSERT_EQ(oauth->refreshAccessToken("1//sent", &Seen::onAccess, &seen).code, ShareError::Success);
            EXPECT_TRUE(loop.runUntil([&] { return seen.access.has_value(); }));
        } else {
            exchange("code");
        }
        ASSERT_TRUE(seen.access) << c.path;
        EXPECT_EQ(seen.access->error.code, c.code) << c.path;
        // The expected message is a prefix, so the parser's own words may follow it. An empty one
        // matches any message, as for "/missing", which is not among the routes.
        EXPECT_EQ(seen.access->error.message.rfind(c.message, 0), 0u) << c.path << ": " << seen.access->error.message;
        EXPECT_EQ(seen.access->accessToken, c.accessToken) << c.path;
        EXPECT_EQ(seen.access->refreshToken, c.refreshToken) << c.path;
    }
    // With no handler to tell, the return value is the only way to report these errors.
    EXPECT_EQ(oauth->getAccessToken("", "", "", nullptr, nullptr).message, "error: request token is empty");
    EXPECT_EQ(oauth->refreshAccessToken("r", nullptr, nullptr).message, "error: handler is not initialized");
    oauth->tokenUrl = "http://127.0.0.1:1/token";
    // A request that cannot be posted fails in the call itself, so the loop is not turned here.
    const ShareError refused = oauth->getAccessToken("c", "", "", &Seen::onAccess, &seen);
    EXPECT_EQ(refused.code, ShareError::HttpError);
    EXPECT_EQ(refused.message, "Error posting request");
}
