#pragma once

#include "Plugins/social-nets-uploader/ShareError.h"

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace zelkcore {

// Obtains and applies the credentials a web service demands before it accepts an upload. Each
// upload service owns one and drives it from its flow; handlers run on the thread of the service's
// HTTP link, at most once per step, and a new call replaces the stored handler.
class OAuth {
public:
    enum Service : int32_t {
        YouTube = 1,
        GooglePlus = 2,
        GoogleDrive = 3,
        Vimeo = 4,
        Facebook = 5,
        Twitter = 6,
        Dropbox = 7,
    };

    struct RequestTokenResponse {
        ShareError error;
        // OAuth 1.0a: the request token; OAuth 2.0: the address of the sign-in page.
        std::string token;
        std::string tokenSecret;
    };

    struct AccessTokenResponse {
        ShareError error;
        std::string accessToken;
        std::string refreshToken;
        std::string tokenType;
        std::string tokenSecret;
    };

    // The sign-in's answer as the system browser brought it back to the loopback address: the
    // authorization code (OAuth 2.0) or the request token and its verifier (OAuth 1.0a), or why
    // there is none.
    struct RedirectResponse {
        ShareError error;
        std::string token;
        std::string verifier;
        // What the share window shows: 0, or kSignInRefused, or kSignInFailed.
        int32_t signInCode = 0;
    };
    static constexpr int32_t kSignInRefused = 100013;
    static constexpr int32_t kSignInFailed = 100080;

    using RequestTokenHandler = void (*)(void* context, const RequestTokenResponse& response);
    using AccessTokenHandler = void (*)(void* context, const AccessTokenResponse& response);
    using RedirectHandler = void (*)(void* context, const RedirectResponse& response);
    using StringMap = std::map<std::string, std::string>;

    virtual ~OAuth() = default;

    virtual ShareError getError() const = 0;
    // True when the first credential comes back through the sign-in page, not an HTTP exchange.
    virtual bool isOutOfBandRequestToken() const = 0;
    virtual std::string getRequestTokenUrl(const std::string& scopeOrToken) = 0;
    virtual ShareError getRequestToken(const std::string& scope, RequestTokenHandler handler, void* context) = 0;
    virtual ShareError getAccessToken(const std::string& token, const std::string& tokenSecret,
                                      const std::string& verifier, AccessTokenHandler handler, void* context) = 0;
    virtual ShareError refreshAccessToken(const std::string& refreshToken, AccessTokenHandler handler,
                                          void* context) = 0;
    // Abandons the step in flight; the authorizer is ready for a new one at once.
    virtual void cancel() = 0;
    virtual StringMap getOAuth10aParams() = 0;
    virtual ShareError authorizeRequest(const std::string& method, const std::string& url,
                                        const std::string& tokenSecret, const StringMap& requestParams,
                                        const StringMap& oauthParams, std::string& authorizationHeader) = 0;
    // Where the sign-in's answer goes once the browser brought it back; called at most once per
    // sign-in, on the loop, and never after `cancel`.
    virtual void setRedirectHandler(RedirectHandler handler, void* context) = 0;

    // The authorizer of `service` with the service's client credentials, or an empty pointer (and
    // one Error log line) when this build has none for it; the caller tests the pointer.
    static std::shared_ptr<OAuth> create(Service service, const std::string& key, const std::string& secret);
};

std::ostream& operator<<(std::ostream& stream, OAuth::Service service);

} // namespace zelkcore
