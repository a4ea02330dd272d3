#include "Plugins/social-nets-uploader/ClientCredentials.h"

#include <cstdlib>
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

// A value of the environment variable named like the build's cache value takes its place: a
// deployment (or a run of the program against local fakes) gives its own without a rebuild.
std::string configured(const char* name, const char* built) {
    const char* value = std::getenv(name);
    return value && *value ? value : built;
}

} // namespace

ClientCredentials::Pair ClientCredentials::forService(OAuth::Service service) {
    if (const auto found = overrides().find(service); found != overrides().end())
        return found->second;
    switch (service) {
    case OAuth::YouTube: return {configured("QUILLO_VIDEO_CLIENT_ID", QUILLO_VIDEO_CLIENT_ID), ""};
    case OAuth::Facebook: return {configured("QUILLO_PHOTO_CLIENT_ID", QUILLO_PHOTO_CLIENT_ID), ""};
    case OAuth::Twitter: {
        Pair pair{configured("QUILLO_MESSAGE_CONSUMER_KEY", QUILLO_MESSAGE_CONSUMER_KEY),
                  configured("QUILLO_MESSAGE_CONSUMER_SECRET", QUILLO_MESSAGE_CONSUMER_SECRET)};
        // OAuth 1.0a cannot sign without both halves.
        if (pair.key.empty() || pair.secret.empty())
            return {};
        return pair;
    }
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
