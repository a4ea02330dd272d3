#include "Plugins/social-nets-uploader/OAuthAuthorizers.h"

#include <gtest/gtest.h>

using namespace zelkcore;

TEST(OAuthTest, ServicesWithoutAnAuthorizerGiveAnEmptyPointerAndOneLogLine) {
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
