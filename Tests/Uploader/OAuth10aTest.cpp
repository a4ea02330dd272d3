/*
 * Checks OAuth 1.0a signing (base string, key, signature and header), the parsing of token answers
 * and the handling of a status other than 200. The signing tests call one TwitterOAuthImpl
 * directly with fixed parameters, so whole strings can be compared. The network test starts a
 * local HTTPS fake, points the client at it through CXSettings and turns a poll loop until the
 * handler has stored its answer. CXSocketWatcher::main() is shared by the whole process, so a test
 * that installs its loop there sets it back to null at its end.
 */
#include "Plugins/social-nets-uploader/TwitterOAuth.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Uploader/FakeHttpsServer.h"
#include "Tests/Uploader/PollSocketLoop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace zelkcore;
using quillotest::FakeHttpsServer;

namespace {

// The signing example published with OAuth 1.0 (the photo request of its appendix A.5): its nonce and timestamp.
struct CoreExample : testing::Test {
    // gtest builds a new fixture for every TEST_F, so one test's changes to the object, such as a
    // replaced random source, do not reach the next.
    void SetUp() override {
        oauth.consumerKey = "dpf43f3p2l4k3l03";
        oauth.consumerSecret = "kd24iq12o263ja94";
    }
    TwitterOAuthImpl oauth{"", ""};
    // Kept apart from the request's parameters because authorizeRequest takes two maps, while
    // signatureBaseString and sign take one merged map.
    const OAuth::StringMap protocol = {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                                       {"oauth_nonce", "kllo9940pd9333jh"},
                                       {"oauth_signature_method", "HMAC-SHA1"},
                                       {"oauth_timestamp", "1191242096"},
                                       {"oauth_token", "nnpp935s01sl7vtp"},
                                       {"oauth_version", "1.0"}};
    const OAuth::StringMap request = {{"file", "vacation.jpg"}, {"size", "original"}};
};

} // namespace

TEST_F(CoreExample, SignsTheSpecificationsExampleAndWritesTheHeaderInOrder) {
    // Three parts are joined by a bare "&": method, encoded address and encoded parameter list.
    // Inside the list the separators are encoded as well, "=" to %3D and "&" to %26, and the
    // parameters run in name order: file, the oauth_ names, then size.
    EXPECT_EQ(oauth.signatureBaseString("GET", "http://photos.example.net/photos", [&] {
        auto all = request;
        all.insert(protocol.begin(), protocol.end());
        return all;
    }()),
              "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpf43f3p2l4k3l03%26"
              "oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096%26"
              "oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26size%3Doriginal");
    // The preset text shows that authorizeRequest replaces the header instead of adding to it. The
    // method goes in as "get", yet the signature equals the one for "GET" below, so its case does
    // not matter to the caller.
    std::string header = "untouched";
    ASSERT_EQ(oauth.authorizeRequest("get", "http://photos.example.net/photos", "pfkkdhi9sl3r4s00", request, protocol,
                                     header)
                  .code,
              ShareError::Success);
    // The request's own parameters are signed but not repeated in the header.
    EXPECT_EQ(header, "OAuth oauth_consumer_key=\"dpf43f3p2l4k3l03\", oauth_nonce=\"kllo9940pd9333jh\", "
                      "oauth_signature=\"tR3%2BTy81lMeYAr%2FFid0kMTYa%2FWM%3D\", oauth_signature_method=\"HMAC-SHA1\", "
                      "oauth_timestamp=\"1191242096\", oauth_token=\"nnpp935s01sl7vtp\", oauth_version=\"1.0\"");
    // sign returns plain Base64. The header above carries the same value percent-encoded: "+" as
    // %2B, "/" as %2F and the closing "=" as %3D.
    EXPECT_EQ(oauth.sign("GET", "http://photos.example.net/photos", "pfkkdhi9sl3r4s00", [&] {
        auto all = request;
        all.insert(protocol.begin(), protocol.end());
        return all;
    }()),
              "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
}

TEST_F(CoreExample, TheKeyOfAnEmptyTokenSecretEndsWithTheSeparatorAndAddressesStayAsGiven) {
    // The request for a first token has no token secret yet, so its key is the consumer secret and
    // the bare separator. A token secret is percent-encoded before it is joined: the space in "a
    // b" becomes %20, not "+".
    EXPECT_EQ(oauth.signingKey(""), "kd24iq12o263ja94&");
    EXPECT_EQ(oauth.signingKey("a b"), "kd24iq12o263ja94&a%20b");
    // No case folding, no port removal: the address is encoded whole.
    EXPECT_EQ(oauth.signatureBaseString("post", "https://Api.Example:8443/Path/Up", {}),
              "POST&https%3A%2F%2FApi.Example%3A8443%2FPath%2FUp&");
}

TEST_F(CoreExample, FreshParametersCarryANewNonceAndAFailingRandomSourceSignsNothing) {
    // Both calls can fall into the same second, so the nonce alone has to tell the two requests
    // apart.
    const auto first = oauth.getOAuth10aParams();
    const auto second = oauth.getOAuth10aParams();
    EXPECT_NE(first.at("oauth_nonce"), second.at("oauth_nonce"));
    // With a working random source the nonce has 1 to 43 characters, all letters or digits, so
    // percent-encoding leaves it unchanged.
    EXPECT_LE(first.at("oauth_nonce").size(), 43u);
    EXPECT_FALSE(first.at("oauth_nonce").empty());
    EXPECT_EQ(first.at("oauth_nonce").find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
    EXPECT_EQ(first.at("oauth_signature_method"), "HMAC-SHA1");
    EXPECT_EQ(first.at("oauth_version"), "1.0");

    // A source that reports failure does not stop getOAuth10aParams: the map still comes back,
    // with an empty nonce. The refusal happens later, when such a map is to be signed.
    oauth.randomSource = [](uint8_t*, size_t) { return false; };
    testing::internal::CaptureStderr();
    auto params = oauth.getOAuth10aParams();
    EXPECT_EQ(params.at("oauth_nonce"), "");
    std::string header = "untouched";
    EXPECT_EQ(oauth.authorizeRequest("POST", "https://a.example/x", "s", {}, params, header).code,
              ShareError::GeneralError);
    EXPECT_EQ(header, "untouched");
    // The loop is installed but not run, so the error has to come back from getRequestToken itself
    // and not later through the handler.
    quillotest::PollSocketLoop loop;
    CXSocketWatcher::main() = &loop;
    TwitterOAuthImpl unlucky("key", "secret");
    unlucky.randomSource = oauth.randomSource;
    const ShareError refused = unlucky.getRequestToken("", [](void*, const OAuth::RequestTokenResponse&) {}, nullptr);
    CXSocketWatcher::main() = nullptr;
    // gtest allows one stderr capture at a time, so this one is ended even though its text is not
    // looked at.
    testing::internal::GetCapturedStderr();
    EXPECT_NE(refused.code, ShareError::Success);
}

TEST(OAuth10aTest, ReadsTheTokenAnswersAsForms) {
    TwitterOAuthImpl oauth("key", "secret");
    struct Case {
        const char* body;
        ShareError::ErrorCode code;
        const char* token;
        const char* secret;
    };
    // Success needs a token that is not empty and a confirmation that reads exactly "true"; "1" or
    // no such field fails. Token and secret are filled in even on failure, so a caller has to look
    // at the error code first.
    const Case requestCases[] = {
        {"oauth_token=a&oauth_token_secret=b&oauth_callback_confirmed=true", ShareError::Success, "a", "b"},
        {"oauth_token=a&oauth_token_secret=b&oauth_callback_confirmed=1", ShareError::ResponseError, "a", "b"},
        {"oauth_token=a&oauth_token_secret=b", ShareError::ResponseError, "a", "b"},
        {"oauth_token=&oauth_token_secret=b&oauth_callback_confirmed=true", ShareError::ResponseError, "", "b"},
        // Fields without "=" or with two are passed over.
        {"oauth_token=a=c&oauth_token&oauth_token_secret=b&x&oauth_callback_confirmed=true", ShareError::ResponseError,
         "", "b"},
        {"", ShareError::ResponseError, "", ""},
    };
    for (const Case& c : requestCases) {
        // Each row has its own capture, so a message logged for one row cannot satisfy the check
        // of another.
        testing::internal::CaptureStderr();
        const auto record = oauth.parseRequestTokenResponse(c.body);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(record.error.code, c.code) << c.body;
        EXPECT_EQ(record.token, c.token) << c.body;
        EXPECT_EQ(record.tokenSecret, c.secret) << c.body;
        if (std::strstr(c.body, "confirmed=1")) {
            EXPECT_NE(record.error.message.find("Callback was not confirmed"), std::string::npos);
            EXPECT_NE(log.find("Callback was not confirmed"), std::string::npos);
        }
    }
    // The access answer needs no confirmation field, and extra fields such as user_id do no harm.
    // Without the token secret it is an error.
    const auto access = oauth.parseAccessTokenResponse("oauth_token=t&oauth_token_secret=s&user_id=1&screen_name=q");
    EXPECT_EQ(access.error.code, ShareError::Success);
    EXPECT_EQ(access.accessToken, "t");
    EXPECT_EQ(access.tokenSecret, "s");
    EXPECT_EQ(oauth.parseAccessTokenResponse("oauth_token=t").error.message, "Wrong access token response");

    // The refusal is the return value; FAIL() in the handler catches a call made in spite of it.
    EXPECT_EQ(oauth.refreshAccessToken("r", [](void*, const OAuth::AccessTokenResponse&) { FAIL(); }, nullptr).code,
              ShareError::NotImplemented);
    testing::internal::CaptureStderr();
    // Bad arguments are reported by return value. In the second call both the token and the
    // handler are missing, and the message shows that the token is checked first.
    EXPECT_EQ(oauth.getRequestToken("", nullptr, nullptr).message, "error: handler == NULL");
    EXPECT_EQ(oauth.getAccessToken("", "", "v", nullptr, nullptr).message, "error: request token is empty");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(oauth.getRequestTokenUrl("a/b"), "https://api.twitter.com/oauth/authenticate?oauth_token=a%2Fb");
}

TEST(OAuth10aTest, OnlyAStatusOf200IsATokenAnswer) {
    // The body would pass as a complete, confirmed answer, so the error expected below can come
    // only from the status 201.
    FakeHttpsServer server(R"({"/oauth/request_token": {"status": 201, "reason": "Created",
                              "body": "oauth_token=a&oauth_token_secret=b&oauth_callback_confirmed=true"}})");
    if (!server.isRunning())
        GTEST_SKIP() << "no local TLS fake could be started";
    // The client has to accept the fake's certificate and send its request to the fake. Both
    // settings outlive the test body, so they are removed at the end.
    CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
    CXSettings::setStringValueForKey(server.url(""), "VSShareMessageApiURL");
    quillotest::PollSocketLoop loop;
    CXSocketWatcher::main() = &loop;
    {
        // The inner scope destroys the client while the loop is still installed; main() is set to
        // null only after that.
        TwitterOAuthImpl oauth("key", "secret");
        std::optional<OAuth::RequestTokenResponse> answer;
        testing::internal::CaptureStderr();
        // Success here means only that the request was started. The outcome arrives in the
        // handler, which captures nothing and finds the optional through its void pointer.
        ASSERT_EQ(oauth.getRequestToken("", [](void* seen, const OAuth::RequestTokenResponse& response) {
            *static_cast<std::optional<OAuth::RequestTokenResponse>*>(seen) = response;
        }, &answer).code, ShareError::Success);
        EXPECT_TRUE(loop.runUntil([&] { return answer.has_value(); }));
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->error.code, ShareError::HttpError);
        EXPECT_EQ(answer->error.message, "Wrong http status code: 201");
        // The token in the body is not taken over, unlike in the parser's own failures above.
        EXPECT_EQ(answer->token, "");
        EXPECT_EQ(oauth.getError().message, "Wrong http status code: 201");
        // The request names its loopback callback and is signed; nothing of it reaches the log.
        const std::string sent = server.recorded(1);
        // The callback address is percent-encoded inside the header, so "://" shows as %3A%2F%2F.
        // The match stops at the colon before the port.
        EXPECT_NE(sent.find("oauth_callback=\"http%3A%2F%2F127.0.0.1%3A"), std::string::npos) << sent;
        EXPECT_NE(sent.find("oauth_signature=\""), std::string::npos) << sent;
        EXPECT_EQ(log.find("oauth_signature"), std::string::npos) << log;
        EXPECT_EQ(log.find("OAuth "), std::string::npos) << log;
    }
    CXSocketWatcher::main() = nullptr;
    CXSettings::removeValueForKey("VSShareMessageApiURL");
    CXSettings::removeValueForKey("APExtraCAFile");
}
