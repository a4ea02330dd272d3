// What a provider or a browser sends back during a sign-in: form-encoded token answers, JSON
// token answers, the query a browser brings to the loopback address, an upload's answer and the
// upload location's word on what it holds.
#include "Plugins/social-nets-uploader/Facebook.h"
#include "Plugins/social-nets-uploader/GoogleOAuth.h"
#include "Plugins/social-nets-uploader/Twitter.h"
#include "Plugins/social-nets-uploader/TwitterOAuth.h"
#include "Plugins/social-nets-uploader/YouTube.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zelkcore;
    const std::string input(reinterpret_cast<const char*>(data), size);
    static TwitterOAuthImpl twitter("key", "secret");
    static GoogleOAuthImpl google("id", "");
    static TwitterImpl service("key", "secret");

    twitter.parseRequestTokenResponse(input);
    twitter.parseAccessTokenResponse(input);
    twitter.pendingRequestToken = "t";
    twitter.isSignInAnswer(OAuthTexts::parseQuery(input));
    google.state = "s";
    google.isSignInAnswer(OAuthTexts::parseQuery(input));
    service.getItemUrl(input);
    static YouTubeImpl video("id");
    static FacebookImpl photo("id");
    video.getItemUrl(input);
    photo.mimeType = "image/png";
    photo.getItemUrl(input);
    uint64_t from = 0;
    YouTubeImpl::nextByteFromRange(input, 1000000, from);
    video.isTrustedUploadLocation(input);

    HttpLink::HttpResponse response;
    response.body.assign(input.begin(), input.end());
    response.body.push_back('\0');
    for (const ShareError::ErrorCode code : {ShareError::Success, ShareError::HttpError}) {
        response.error = ShareError(code);
        // The handlers' context is the protocol part of the authorizer, as the link hands it back.
        OAuth20Impl* oauth = &google;
        OAuth20Impl::accessTokenHttpResponseHandler(oauth, response);
        OAuth20Impl::refreshTokenHttpResponseHandler(oauth, response);
    }
    return 0;
}
