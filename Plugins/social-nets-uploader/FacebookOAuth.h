#pragma once

#include "Plugins/social-nets-uploader/OAuth20Impl.h"

namespace zelkcore {

class FacebookOAuth : public virtual OAuth {
public:
    static std::shared_ptr<OAuth> create(const std::string& key, const std::string& secret);
};

// The photo service's sign-in: its OAuth dialog and the code exchange of its graph host.
class FacebookOAuthImpl : public FacebookOAuth, public OAuth20Impl {
public:
    FacebookOAuthImpl(const std::string& key, const std::string& secret);
};

} // namespace zelkcore
