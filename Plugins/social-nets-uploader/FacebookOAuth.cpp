#include "Plugins/social-nets-uploader/FacebookOAuth.h"

namespace zelkcore {

std::shared_ptr<OAuth> FacebookOAuth::create(const std::string& key, const std::string& secret) {
    return std::make_shared<FacebookOAuthImpl>(key, secret);
}

FacebookOAuthImpl::FacebookOAuthImpl(const std::string& key, const std::string& secret) : OAuth20Impl(key, secret) {
    authUrl = "https://www.facebook.com/dialog/oauth";
    tokenUrl = "https://graph.facebook.com/oauth/access_token";
    responseType = "code";
}

} // namespace zelkcore
