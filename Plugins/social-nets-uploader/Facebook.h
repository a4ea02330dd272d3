#pragma once

#include "Plugins/social-nets-uploader/SocialNetServiceCommon.h"

namespace zelkcore {

// The photo service: one picture or movie as one multipart form upload.
class Facebook : public SocialNetService {
public:
    // With the OAuth 2.0 application id the service signs in with.
    static std::shared_ptr<SocialNetService> create(const std::string& clientId);
    static const char* const* supportedMimeTypes(int& count);
};

// Posts the file with its fields to the user's photos or videos. Without a token it signs in
// (authorization code with PKCE on the loopback address, the code exchanged for the token). A
// rejected token (a 400 whose error code is 190) is forgotten and earns one new sign-in; any other
// refusal ends the upload and keeps the token. Only the final 2xx answer ends an upload well.
class FacebookImpl : public Facebook, public SocialNetServiceCommon {
public:
    // The largest file the service takes.
    static constexpr int64_t kMaxFileSize = 1024LL * 1024 * 1024;
    // The error code of an answer that rejects the access token.
    static constexpr int kRejectedTokenCode = 190;

    explicit FacebookImpl(const std::string& clientId);
    ~FacebookImpl() override;

    OAuth::Service getType() const override { return OAuth::Facebook; }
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
    bool hasTokenSecret() const override { return false; }
    std::string getTokenSecret() const override { return {}; }
    void setTokenSecret(const std::string&) override {}
    bool hasVerifier() const override { return false; }
    std::string getVerifier() const override { return {}; }
    void setVerifier(const std::string&) override {}
    void setAppName(const std::string& name) override { appName = name; }
    bool readAccessTokensFromKeychain() override;
    // Stores the token; an empty one stores nothing, so a sign-in that did not end leaves the
    // stored token as it was.
    bool writeAccessTokensToKeychain() override;
    std::set<Privacy> getSupportedPrivacyValues() override {
        return {Default, Private, Public, AllFriends, FriendsOfFriends};
    }
    ShareError uploadFile(const std::string& path, const std::string& mimeType, const StringMap& params,
                          Privacy privacy, ProgressCallback callback, void* context) override;
    ShareError resumeUpload() override;
    void cancelUpload() override;
    std::string getResposeBody() override;
    std::string getItemUrl(const std::string& responseBody) override;

    void clearUploadState() override;
    void doNextUploadStep() override;
    // The form fields but the token, by the file's MIME type.
    StringMap prepareUploadRequestQuery() const;

    std::string accessTokenItem = "Facebook access token";
    // The Graph API's address and the web site's, where an uploaded item's page is.
    std::string webUrl;

private:
    bool startWaitingForAccessToken();
    bool startGettingAccessToken();
    bool startUploading();
    bool postUploadRequest();
    // Judges the final answer; false when the upload failed or a new sign-in is needed.
    bool endUploading() override;

    static void handleAccessToken(void* self, const OAuth::AccessTokenResponse& response);
    static void handleRedirect(void* self, const OAuth::RedirectResponse& response);
    static HttpLink::ProgressAction uploadRequestHandler(void* self, const HttpLink::HttpResponse& response);
};

} // namespace zelkcore
