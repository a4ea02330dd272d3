#include "Plugins/social-nets-uploader/ClientCredentials.h"

#include <map>

#ifndef QUILLO_VIDEO_CLIENT_ID
#define QUILLO_VIDEO_CLIENT_ID ""
#endif
#ifndef QUILLO_PHOTO_CLIENT_ID
#define QUILLO_PHOTO_CLIENT_ID ""
#endif
#ifndef QUILLO_MESSAGE_CONSUMER_KEY
#define QUILLO_MESSAGE_CONSUMER_KEY ""
#endif
#ifndef QUILLO_MESSAGE_CONSUMER_SECRET
#define QUILLO_MESSAGE_CONSUMER_SECRET ""
#endif

namespace zelkcore {

namespace {

std::map<OAuth::Service, ClientCredentials::Pair>& overrides() {
    static std::map<OAuth::Service, ClientCredentials::Pair> pairs;
    return pairs;
}

} // namespace

ClientCredentials::Pair ClientCredentials::forService(OAuth::Service service) {
    if (const auto found = overrides().find(service); found != overrides().end())
        return found->second;
    switch (service) {
    case OAuth::YouTube: return {QUILLO_VIDEO_CLIENT_ID, ""};
    case OAuth::Facebook: return {QUILLO_PHOTO_CLIENT_ID, ""};
    case OAuth::Twitter:
        // OAuth 1.0a cannot sign without both halves.
        if (std::string(QUILLO_MESSAGE_CONSUMER_SECRET).empty())
            return {};
        return {QUILLO_MESSAGE_CONSUMER_KEY, QUILLO_MESSAGE_CONSUMER_SECRET};
    default: return {};
    }
}

void ClientCredentials::set(OAuth::Service service, const Pair& pair) {
    if (pair.key.empty())
        overrides().erase(service);
    else
        overrides()[service] = pair;
}

} // namespace zelkcore
