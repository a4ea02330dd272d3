#include "Plugins/social-nets-uploader/FacebookOAuth.h"

#include "Core/Foundation/System/CXSettings.h"

namespace zelkcore {

namespace {

std::string setting(const char* key, const char* fallback) {
    std::string address = CXSettings::getStringValueForKey(key, fallback);
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

} // namespace

std::shared_ptr<OAuth> FacebookOAuth::create(const std::string& key, const std::string& secret) {
    return std::make_shared<FacebookOAuthImpl>(key, secret);
}

FacebookOAuthImpl::FacebookOAuthImpl(const std::string& key, const std::string& secret) : OAuth20Impl(key, secret) {
    authUrl = setting("VSSharePhotoWebURL", "https://www.facebook.com") + "/dialog/oauth";
    tokenUrl = setting("VSSharePhotoGraphURL", "https://graph.facebook.com") + "/oauth/access_token";
    responseType = "code";
}

} // namespace zelkcore
