/*
 * Checks which authorizer OAuth::create returns for a service, what it logs when it has none, and
 * how the OAuth 2.0 and 1.0a objects differ afterwards.
 */
#include "Plugins/social-nets-uploader/FacebookOAuth.h"
#include "Plugins/social-nets-uploader/GoogleOAuth.h"
#include "Plugins/social-nets-uploader/OAuthAuthorizers.h"
#include "Plugins/social-nets-uploader/TwitterOAuth.h"

#include <gtest/gtest.h>

using namespace zelkcore;

TEST(OAuthTest, ServicesWithoutAnAuthorizerGiveAnEmptyPointerAndOneLogLine) {
    // The services are plain numbers cast to the enum, so that 0 and 8, which the factory reports
    // as unknown, can be passed as well.
    const std::pair<int, const char*> cases[] = {
        {0, "Unknown service"}, {2, "GooglePlus"}, {3, "GoogleDrive"}, {4, "Vimeo"},
        {7, "Dropbox"},         {8, "Unknown service"},
    };
    for (const auto& [service, name] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(OAuth::create(OAuth::Service(service), "key", "secret")) << service;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(std::string("Wrong service arg: ") + name + " not implemented"), std::string::npos) << log;
        EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    }
}

TEST(OAuthTest, TheThreeServicesGetTheirAuthorizers) {
    const auto video = OAuth::create(OAuth::YouTube, "id", "");
    const auto photo = OAuth::create(OAuth::Facebook, "id", "");
    const auto message = OAuth::create(OAuth::Twitter, "key", "secret");
    EXPECT_TRUE(dynamic_cast<GoogleOAuthImpl*>(video.get()));
    EXPECT_TRUE(dynamic_cast<FacebookOAuthImpl*>(photo.get()));
    EXPECT_TRUE(dynamic_cast<TwitterOAuthImpl*>(message.get()));
    EXPECT_TRUE(video->isOutOfBandRequestToken());
    EXPECT_FALSE(message->isOutOfBandRequestToken());
    // OAuth 2.0 signs no requests, so its map is empty. The 1.0a parameters are there before any
    // token has been issued.
    EXPECT_TRUE(video->getOAuth10aParams().empty());
    EXPECT_EQ(message->getOAuth10aParams().size(), 5u);
}
