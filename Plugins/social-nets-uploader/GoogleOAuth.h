#pragma once

#include "Plugins/social-nets-uploader/OAuth20Impl.h"

namespace zelkcore {

class GoogleOAuth : public virtual OAuth {
public:
    static std::shared_ptr<OAuth> create(const std::string& key, const std::string& secret);
};

// The video service's sign-in: the account service's authorization page and token endpoint.
class GoogleOAuthImpl : public GoogleOAuth, public OAuth20Impl {
public:
    GoogleOAuthImpl(const std::string& key, const std::string& secret);
};

} // namespace zelkcore
