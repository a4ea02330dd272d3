#pragma once

#include "Plugins/social-nets-uploader/HttpLink.h"
#include "Plugins/social-nets-uploader/LoopbackRedirectReceiver.h"
#include "Plugins/social-nets-uploader/OAuthAuthorizers.h"

namespace Json {
class Value;
}

namespace zelkcore {

// The OAuth 2.0 authorization-code flow of a public client: the sign-in page in the system
// browser with PKCE (S256) and a random `state`, the answer on a loopback address, the code
// exchanged for tokens by a form POST and refreshes by another. No client secret is needed; one
// given by the deployment is sent with the token requests. Token answers are JSON.
class OAuth20Impl : public virtual OAuth {
public:
    OAuth20Impl(const std::string& id, const std::string& secret);
    ~OAuth20Impl() override;

    ShareError getError() const override { return error; }
    bool isOutOfBandRequestToken() const override { return true; }
    // Starts listening for the answer and makes a new state and code verifier: each call is a new
    // sign-in. Empty when no loopback address could be had.
    std::string getRequestTokenUrl(const std::string& scopeText) override;
    ShareError getRequestToken(const std::string& scopeText, RequestTokenHandler handler, void* context) override;
    ShareError getAccessToken(const std::string& code, const std::string& tokenSecret, const std::string& verifier,
                              AccessTokenHandler handler, void* context) override;
    ShareError refreshAccessToken(const std::string& refreshToken, AccessTokenHandler handler, void* context) override;
    void cancel() override;
    StringMap getOAuth10aParams() override { return {}; }
    ShareError authorizeRequest(const std::string&, const std::string&, const std::string&, const StringMap&,
                                const StringMap&, std::string&) override {
        return ShareError(ShareError::NotImplemented);
    }
    void setRedirectHandler(RedirectHandler handler, void* context) override;

    // The parameters of the sign-in page, the code exchange and the refresh.
    virtual StringMap getRequestTokenHeaders();
    virtual StringMap getAccessTokenHeaders(const std::string& code);
    virtual StringMap getRefreshTokenHeaders(const std::string& refreshToken);
    HttpLink::HttpRequest createTokenRequest(const StringMap& form) const;
    // Screens a token answer: false (and the access-token handler told) for a transport failure
    // or a body that is no JSON document.
    bool handleHttpResponse(const HttpLink::HttpResponse& response, Json::Value& root);
    virtual AccessTokenResponse parseJsonAccessTokenResponse(const HttpLink::HttpResponse& response,
                                                             const Json::Value& root);
    virtual AccessTokenResponse parseJsonRefreshTokenResponse(const HttpLink::HttpResponse& response,
                                                              const Json::Value& root);
    // Whether a query on the loopback path answers the sign-in in flight.
    bool isSignInAnswer(const LoopbackRedirectReceiver::Query& query) const;
    void deliverRedirect(const LoopbackRedirectReceiver::Query& query, bool expired);

    static HttpLink::ProgressAction accessTokenHttpResponseHandler(void* self, const HttpLink::HttpResponse& response);
    static HttpLink::ProgressAction refreshTokenHttpResponseHandler(void* self, const HttpLink::HttpResponse& response);

    std::shared_ptr<HttpLink> link;
    ShareError error;
    std::string authUrl;
    std::string redirectUri;
    std::string responseType = "code";
    std::string tokenUrl;
    std::string scope;
    std::string clientId;
    std::string clientSecret;
    std::string lastRefreshToken;
    std::string state;
    std::string codeVerifier;
    RandomSource randomSource = &OAuthTexts::systemRandom;
    std::unique_ptr<LoopbackRedirectReceiver> receiver;
    RequestTokenHandler requestTokenHandler = nullptr;
    void* requestTokenContext = nullptr;
    AccessTokenHandler accessTokenHandler = nullptr;
    void* accessTokenContext = nullptr;
    RedirectHandler redirectHandler = nullptr;
    void* redirectContext = nullptr;
};

} // namespace zelkcore
