#pragma once

#include "Plugins/social-nets-uploader/OAuthAuthorizers.h"

#include <string>

namespace zelkcore {

// The client credentials of the web services as this build was configured with them (the
// QUILLO_*_CLIENT_ID and QUILLO_MESSAGE_CONSUMER_* cache values), or as environment variables of
// those names give them at run time; a service without them is not offered. Never part of the
// sources.
class ClientCredentials {
public:
    struct Pair {
        std::string key;
        std::string secret;
        bool empty() const { return key.empty(); }
    };
    static Pair forService(OAuth::Service service);
    // Replaces the configured pair for this run (a deployment's own values, or a test's dummies);
    // an empty key goes back to the configured one.
    static void set(OAuth::Service service, const Pair& pair);
};

} // namespace zelkcore
