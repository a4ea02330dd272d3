#include "Plugins/social-nets-uploader/Facebook.h"

#include "Tests/Uploader/UploadFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zelkcore;
using quillotest::sequence;

namespace {

const char kCode[] = "code-Q7photo";
const char kAccessToken[] = "at-Q7photo";
const char kStoredToken[] = "old-Q7photo";

const char kPosted[] = R"({"status": 200, "reason": "OK", "body": "{\"id\":\"123\",\"post_id\":\"9_123\"}"})";
const char kRejected[] = R"({"status": 400, "reason": "Bad Request",
    "body": "{\"error\":{\"message\":\"expired\",\"type\":\"OAuthException\",\"code\":190}}"})";
const char kInvalid[] = R"({"status": 400, "reason": "Bad Request",
    "body": "{\"error\":{\"message\":\"bad\",\"type\":\"OAuthException\",\"code\":100}}"})";

std::string routes(const std::string& upload) {
    return R"({"/dialog/oauth": {"signin": "oauth2", "code": "code-Q7photo"},
  "/oauth/access_token": {"token": "oauth2", "status": 200, "reason": "OK",
      "body": "{\"access_token\":\"at-Q7photo\",\"token_type\":\"bearer\",\"expires_in\":5183944}"},
  "/me/photos": )" + upload + R"(,
  "/me/videos": )" + upload + "}";
}

struct Window : quillotest::ShareWindow {
    static SocialNetService::ProgressAction callback(void* self, SocialNetService::ProgressInfo& info) {
        auto* window = static_cast<Window*>(self);
        window->record(info);
        if (info.state == SocialNetService::WaitingForAccessToken && info.error.code == ShareError::InProgress)
            window->openSignInPage(*info.service);
        return SocialNetService::Continue;
    }
    int signIns() const { return count(SocialNetService::WaitingForAccessToken); }
};

class FacebookUploadTest : public quillotest::UploadFixture<FacebookImpl, Window> {
protected:
    FacebookUploadTest()
        : UploadFixture({kCode, kAccessToken, kStoredToken, "access_token="},
                        {{"VSSharePhotoWebURL", ""}, {"VSSharePhotoGraphURL", ""}}) {}

    void SetUp() override {
        UploadFixture::SetUp();
        picture = (folder.path() / "plan.png").string();
        std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n plan bytes", 19);
    }
    bool start(const std::string& json) {
        if (!startFake(json))
            return false;
        service = std::make_unique<FacebookImpl>("photo-app-dummy");
        return true;
    }
    ShareError upload() {
        return runUpload(picture, "image/png", {{"title", "Plan"}, {"description", "Ground floor"}},
                         SocialNetService::Private);
    }

    std::string picture;
};

} // namespace

TEST_F(FacebookUploadTest, WithoutATokenItSignsInAndPostsThePictureWithItsFieldsInOrder) {
    if (!start(routes(kPosted)))
        GTEST_SKIP() << "no local TLS fake could be started";
    ASSERT_EQ(upload().code, ShareError::Success);

    ASSERT_FALSE(window.reports.empty());
    EXPECT_EQ(window.reports[0].state, SocialNetService::WaitingForAccessToken);
    EXPECT_EQ(window.reports[0].code, ShareError::InProgress);
    ASSERT_EQ(window.finals().size(), 1u);
    EXPECT_EQ(window.finals()[0]->state, SocialNetService::Done);
    EXPECT_EQ(window.finals()[0]->progress, 100.0f);
    EXPECT_EQ(&window.reports.back(), window.finals()[0]);
    EXPECT_EQ(service->getAccessToken(), kAccessToken);
    EXPECT_EQ(service->getItemUrl(service->getResposeBody()), server->url("/photo.php?fbid=123"));
    EXPECT_NE(server->events().find("code=code-Q7photo"), std::string::npos);
    EXPECT_NE(server->events().find("match=True"), std::string::npos) << server->events();
    ASSERT_EQ(requestPaths(), (std::vector<std::string>{"/dialog/oauth", "/oauth/access_token", "/me/photos"}));

    const std::string posted = server->recorded(3);
    EXPECT_EQ(posted.find("Authorization"), std::string::npos) << "the token travels only as a field";
    size_t at = 0;
    for (const char* part : {"name=\"access_token\"\r\n", "at-Q7photo", "name=\"allow_spherical_photo\"\r\n",
                             "name=\"caption\"\r\n", "Ground floor", "name=\"privacy\"\r\n", "{'value':'SELF'}",
                             "name=\"title\"\r\n", "Plan", "name=\"plan.png\"; filename=\"plan.png\"",
                             "Content-Type: image/png"}) {
        const size_t found = posted.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " after " << at << " in " << posted;
        at = found;
    }

    // The token held lets the next upload go without a sign-in.
    window = Window{};
    window.authority = server->authority();
    ASSERT_EQ(upload().code, ShareError::Success);
    EXPECT_EQ(window.signIns(), 0);
    ASSERT_EQ(window.finals().size(), 1u);
    EXPECT_EQ(window.finals()[0]->state, SocialNetService::Done);
    EXPECT_EQ(requestPaths().size(), 4u);
}

TEST_F(FacebookUploadTest, OnlyARejectedTokenEarnsANewSignInAndOnlyA2xxSucceeds) {
    struct Case {
        std::string upload;
        SocialNetService::FlowState state;
        ShareError::ErrorCode code;
        std::string token;
        std::vector<std::string> paths;
    };
    const char notJson[] = R"({"status": 200, "reason": "OK", "body": "<html>done</html>"})";
    const char broken[] = R"({"status": 500, "reason": "Internal Server Error", "body": "{}"})";
    const Case cases[] = {
        {sequence({kRejected, kPosted}), SocialNetService::Done, ShareError::Success, kAccessToken,
         {"/me/photos", "/dialog/oauth", "/oauth/access_token", "/me/photos"}},
        {sequence({kRejected, kRejected}), SocialNetService::Failed, ShareError::AuthenticationError, "",
         {"/me/photos", "/dialog/oauth", "/oauth/access_token", "/me/photos"}},
        {kInvalid, SocialNetService::Failed, ShareError::HttpError, kStoredToken, {"/me/photos"}},
        {broken, SocialNetService::Failed, ShareError::HttpError, kStoredToken, {"/me/photos"}},
        {notJson, SocialNetService::Failed, ShareError::WrongJsonResponse, kStoredToken, {"/me/photos"}},
    };
    for (const Case& c : cases) {
        if (!start(routes(c.upload)))
            GTEST_SKIP() << "no local TLS fake could be started";
        service->setAccessToken(kStoredToken);
        ASSERT_EQ(upload().code, ShareError::Success);
        ASSERT_EQ(window.finals().size(), 1u) << c.upload;
        EXPECT_EQ(window.finals()[0]->state, c.state) << c.upload;
        EXPECT_EQ(window.finals()[0]->code, c.code) << c.upload;
        EXPECT_EQ(service->getAccessToken(), c.token) << c.upload;
        EXPECT_EQ(requestPaths(), c.paths) << c.upload;
        EXPECT_NE(server->recorded(1).find("old-Q7photo"), std::string::npos);
    }
}

TEST(FacebookFields, SizeLimitPathsAndPrivacy) {
    quillotest::TemporaryFolder folder;
    const std::filesystem::path big = folder.path() / "big.mp4";
    std::ofstream(big).close();
    FacebookImpl service("photo-app-dummy");
    auto callback = [](void*, SocialNetService::ProgressInfo&) { return SocialNetService::Continue; };
    for (const auto& [size, passes] : {std::pair<uintmax_t, bool>{1073741824u, true}, {1073741825u, false}}) {
        std::filesystem::resize_file(big, size);
        ASSERT_EQ(service.openFile(big.string(), "video/mp4", {}, SocialNetService::Default, callback, nullptr).code,
                  ShareError::Success);
        EXPECT_EQ(service.isFileValid(), passes) << size;
        if (!passes) {
            EXPECT_EQ(service.getError().message, "File size exceeds facebook limit == 1024 MB");
        }
    }

    struct Case {
        std::string mimeType;
        SocialNetService::Privacy privacy;
        SocialNetService::StringMap fields;
    };
    const Case cases[] = {
        {"video/mp4", SocialNetService::Default,
         {{"description", "d"}, {"privacy", "{'value':'SELF'}"}, {"title", "Untitled"}}},
        {"IMAGE/JPEG", SocialNetService::Public,
         {{"caption", "d"}, {"privacy", "{'value':'EVERYONE'}"}, {"title", "Untitled"}}},
        {"image/gif", SocialNetService::AllFriends,
         {{"caption", "d"}, {"privacy", "{'value':'ALL_FRIENDS'}"}, {"title", "Untitled"}}},
        {"text/plain", SocialNetService::FriendsOfFriends,
         {{"privacy", "{'value':'FRIENDS_OF_FRIENDS'}"}, {"title", "Untitled"}}},
        {"video/3gpp", SocialNetService::Private, {{"description", "d"}, {"privacy", "{'value':'SELF'}"}, {"title", "Untitled"}}},
    };
    for (const Case& c : cases) {
        service.mimeType = c.mimeType;
        service.privacy = c.privacy;
        service.uploadParams = {{"description", "d"}};
        EXPECT_EQ(service.prepareUploadRequestQuery(), c.fields) << c.mimeType;
    }
    service.mimeType = "video/mp4";
    EXPECT_EQ(service.getItemUrl("{\"id\":\"55\"}"), "https://www.facebook.com/photo.php?v=55");
    for (const char* body : {"not json", "{}", "{\"id\":\"\"}"})
        EXPECT_EQ(service.getItemUrl(body), "") << body;
}
