#pragma once

#include "Plugins/social-nets-uploader/HttpLink.h"
#include "Plugins/social-nets-uploader/LoopbackRedirectReceiver.h"
#include "Plugins/social-nets-uploader/OAuthAuthorizers.h"

namespace zelkcore {

// OAuth 1.0a with HMAC-SHA1 signatures and the callback on a loopback address: a signed POST
// buys a request token, the user authorizes it in the system browser, the browser brings the
// verifier back, and a second signed POST exchanges both for the access token. Token answers
// are form-encoded.
class OAuth10aImpl : public virtual OAuth {
public:
    OAuth10aImpl(const std::string& key, const std::string& secret);
    ~OAuth10aImpl() override;

    ShareError getError() const override { return error; }
    bool isOutOfBandRequestToken() const override { return false; }
    std::string getRequestTokenUrl(const std::string& requestToken) override;
    ShareError getRequestToken(const std::string& scope, RequestTokenHandler handler, void* context) override;
    ShareError getAccessToken(const std::string& token, const std::string& tokenSecret, const std::string& verifier,
                              AccessTokenHandler handler, void* context) override;
    ShareError refreshAccessToken(const std::string&, AccessTokenHandler, void*) override {
        return ShareError(ShareError::NotImplemented);
    }
    void cancel() override;
    StringMap getOAuth10aParams() override { return getCommonOAuthHeaders(); }
    ShareError authorizeRequest(const std::string& method, const std::string& url, const std::string& tokenSecret,
                                const StringMap& requestParams, const StringMap& oauthParams,
                                std::string& authorizationHeader) override;
    void setRedirectHandler(RedirectHandler handler, void* context) override;

    // The protocol parameters every signed request carries, with a fresh nonce (empty when the
    // random source failed) and the current time.
    StringMap getCommonOAuthHeaders();
    // A nonce of up to 43 letters and digits; empty when the random source failed.
    std::string getNonce();
    // The protocol parameters with `oauth_signature` added, over them and the request's own
    // parameters; empty when there is no nonce to sign.
    StringMap signRequest(const std::string& method, const std::string& url, const std::string& tokenSecret,
                          const StringMap& requestParams, const StringMap& oauthParams) const;
    std::string signatureBaseString(const std::string& method, const std::string& url, const StringMap& params) const;
    std::string signingKey(const std::string& tokenSecret) const;
    std::string sign(const std::string& method, const std::string& url, const std::string& tokenSecret,
                     const StringMap& params) const;
    // "OAuth k1="v1", k2="v2"" in map order, names and values escaped.
    static std::string createOAuthString(const StringMap& params);

    bool handleHttpResponse(const HttpLink::HttpResponse& response, std::string& body);
    RequestTokenResponse parseRequestTokenResponse(const std::string& body) const;
    AccessTokenResponse parseAccessTokenResponse(const std::string& body) const;
    bool isSignInAnswer(const LoopbackRedirectReceiver::Query& query) const;
    void deliverRedirect(const LoopbackRedirectReceiver::Query& query, bool expired);

    static HttpLink::ProgressAction requestTokenHttpResponseHandler(void* self, const HttpLink::HttpResponse& response);
    static HttpLink::ProgressAction accessTokenHttpResponseHandler(void* self, const HttpLink::HttpResponse& response);

    std::shared_ptr<HttpLink> link;
    ShareError error;
    std::string requestTokenUrl;
    std::string callbackUrl;
    std::string authorizeUrl;
    std::string accessTokenUrl;
    std::string consumerKey;
    std::string consumerSecret;
    // The request token the browser's answer must name.
    std::string pendingRequestToken;
    RandomSource randomSource = &OAuthTexts::systemRandom;
    std::function<int64_t()> clock;
    std::unique_ptr<LoopbackRedirectReceiver> receiver;
    RequestTokenHandler requestTokenHandler = nullptr;
    void* requestTokenContext = nullptr;
    AccessTokenHandler accessTokenHandler = nullptr;
    void* accessTokenContext = nullptr;
    RedirectHandler redirectHandler = nullptr;
    void* redirectContext = nullptr;
};

} // namespace zelkcore
