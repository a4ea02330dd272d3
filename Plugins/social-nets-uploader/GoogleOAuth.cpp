#include "Plugins/social-nets-uploader/GoogleOAuth.h"

#include "Core/Foundation/System/CXSettings.h"

namespace zelkcore {

std::shared_ptr<OAuth> GoogleOAuth::create(const std::string& key, const std::string& secret) {
    return std::make_shared<GoogleOAuthImpl>(key, secret);
}

GoogleOAuthImpl::GoogleOAuthImpl(const std::string& key, const std::string& secret) : OAuth20Impl(key, secret) {
    std::string accounts = CXSettings::getStringValueForKey("VSShareVideoAccountsURL", "https://accounts.google.com");
    while (!accounts.empty() && accounts.back() == '/')
        accounts.pop_back();
    authUrl = accounts + "/o/oauth2/auth";
    tokenUrl = accounts + "/o/oauth2/token";
    responseType = "code";
}

} // namespace zelkcore
