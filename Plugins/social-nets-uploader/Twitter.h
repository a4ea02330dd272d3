#pragma once

#include "Plugins/social-nets-uploader/SocialNetServiceCommon.h"

namespace zelkcore {

// The short-message service: one picture with a status text.
class Twitter : public SocialNetService {
public:
    // With the consumer key and secret the service signs with.
    static std::shared_ptr<SocialNetService> create(const std::string& consumerKey, const std::string& consumerSecret);
    static const char* const* supportedMimeTypes(int& count);
};

// Posts the picture as one signed multipart request. Without stored tokens it signs in first:
// a request token, the user's authorization in the system browser, the verifier brought back to
// the loopback address, the access token (kept in the Secret Service for later uploads). A
// revoked token starts one new sign-in. Only the server's final 2xx answer ends an upload well.
class TwitterImpl : public Twitter, public SocialNetServiceCommon {
public:
    // The longest status text, in code points; a longer one is cut between code points.
    static constexpr size_t kMaxStatusCodePoints = 280;

    TwitterImpl(const std::string& consumerKey, const std::string& consumerSecret);
    ~TwitterImpl() override;

    OAuth::Service getType() const override { return OAuth::Twitter; }
    std::vector<std::string> getSupportedMimeTypes() override;
    ShareError getError() const override { return lastError; }
    FlowState getState() const override { return state; }
    std::string getRequestTokenUrl() const override { return requestTokenUrl; }
    bool hasRequestToken() const override { return !requestToken.empty(); }
    std::string getRequestToken() const override { return requestToken; }
    void setRequestToken(const std::string& token) override { requestToken = token; }
    bool hasAccessToken() const override { return !accessToken.empty(); }
    std::string getAccessToken() const override { return accessToken; }
    void setAccessToken(const std::string& token) override { accessToken = token; }
    bool hasRefreshToken() const override { return false; }
    std::string getRefreshToken() const override { return {}; }
    void setRefreshToken(const std::string&) override {}
    bool hasTokenSecret() const override { return !tokenSecret.empty(); }
    std::string getTokenSecret() const override { return tokenSecret; }
    void setTokenSecret(const std::string& secret) override { tokenSecret = secret; }
    bool hasVerifier() const override { return !verifier.empty(); }
    std::string getVerifier() const override { return verifier; }
    void setVerifier(const std::string& text) override { verifier = text; }
    void setAppName(const std::string& name) override { appName = name; }
    bool readAccessTokensFromKeychain() override;
    // Stores a whole token pair; a missing half stores nothing, so a sign-in that did not end
    // leaves the stored pair as it was.
    bool writeAccessTokensToKeychain() override;
    std::set<Privacy> getSupportedPrivacyValues() override { return {Default}; }
    ShareError uploadFile(const std::string& path, const std::string& mimeType, const StringMap& params,
                          Privacy privacy, ProgressCallback callback, void* context) override;
    ShareError resumeUpload() override;
    void cancelUpload() override;
    std::string getResposeBody() override;
    std::string getItemUrl(const std::string& responseBody) override;

    void clearUploadState() override;
    void doNextUploadStep() override;

    // The status text as sent: at most kMaxStatusCodePoints code points of `text`.
    static std::string statusText(const std::string& text);

    std::string accessTokenItem = "Twitter access token";
    std::string tokenSecretItem = "Twitter access token secret";
    // The request token's secret, apart from the access token's so that a sign-in in flight
    // never mixes the two.
    std::string requestTokenSecret;

protected:
    bool acceptsFileType(const std::string& type) const override;

private:
    bool startGettingRequestToken();
    bool startWaitingForVerifier();
    bool startGettingAccessToken();
    bool startUploading();
    bool postUploadRequest();
    bool endGettingRequestToken();
    bool endGettingAccessToken();

    static void handleRequestToken(void* self, const OAuth::RequestTokenResponse& response);
    static void handleAccessToken(void* self, const OAuth::AccessTokenResponse& response);
    static void handleRedirect(void* self, const OAuth::RedirectResponse& response);
    static HttpLink::ProgressAction uploadRequestHandler(void* self, const HttpLink::HttpResponse& response);
};

} // namespace zelkcore
