#include "Plugins/social-nets-uploader/GoogleOAuth.h"

namespace zelkcore {

std::shared_ptr<OAuth> GoogleOAuth::create(const std::string& key, const std::string& secret) {
    return std::make_shared<GoogleOAuthImpl>(key, secret);
}

GoogleOAuthImpl::GoogleOAuthImpl(const std::string& key, const std::string& secret) : OAuth20Impl(key, secret) {
    authUrl = "https://accounts.google.com/o/oauth2/auth";
    tokenUrl = "https://accounts.google.com/o/oauth2/token";
    responseType = "code";
}

} // namespace zelkcore
