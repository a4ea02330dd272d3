#pragma once

#include "Plugins/social-nets-uploader/OAuth10aImpl.h"

namespace zelkcore {

class TwitterOAuth : public virtual OAuth {
public:
    static std::shared_ptr<OAuth> create(const std::string& key, const std::string& secret);
};

// The short-message service's sign-in, on the API address of the settings ("VSShareMessageApiURL").
class TwitterOAuthImpl : public TwitterOAuth, public OAuth10aImpl {
public:
    TwitterOAuthImpl(const std::string& key, const std::string& secret);
};

} // namespace zelkcore
