/*
 * Builds the three sign-in addresses from one API address in the settings and leaves the OAuth
 * 1.0a protocol itself to OAuth10aImpl.
 */
#include "Plugins/social-nets-uploader/TwitterOAuth.h"

#include "Core/Foundation/System/CXSettings.h"

namespace zelkcore {

std::shared_ptr<OAuth> TwitterOAuth::create(const std::string& key, const std::string& secret) {
    return std::make_shared<TwitterOAuthImpl>(key, secret);
}

TwitterOAuthImpl::TwitterOAuthImpl(const std::string& key, const std::string& secret) : OAuth10aImpl(key, secret) {
    std::string api = CXSettings::getStringValueForKey("VSShareMessageApiURL", "https://api.twitter.com");
    // An address set as "host/" would otherwise give "host//oauth/request_token".
    while (!api.empty() && api.back() == '/')
        api.pop_back();
    requestTokenUrl = api + "/oauth/request_token";
    authorizeUrl = api + "/oauth/authenticate";
    accessTokenUrl = api + "/oauth/access_token";
}

} // namespace zelkcore
