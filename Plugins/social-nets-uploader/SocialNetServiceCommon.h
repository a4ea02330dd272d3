#pragma once

#include "Plugins/social-nets-uploader/AutoReleaser.h"
#include "Plugins/social-nets-uploader/HttpLink.h"
#include "Plugins/social-nets-uploader/SocialNetService.h"

namespace zelkcore {

// What every upload flow shares: the authorizer, the link, the request and last response, the
// tokens, the file being uploaded, the flow state and errors, and the token store.
class SocialNetServiceCommon {
public:
    using FileHolder = AutoReleaser<int (*)(int), int>;

    virtual ~SocialNetServiceCommon() = default;

    // Starts an upload's common part: refuses while one runs, checks the callback and the MIME
    // type, resets the previous upload and opens the file.
    ShareError openFile(const std::string& path, const std::string& mimeType, const SocialNetService::StringMap& params,
                        SocialNetService::Privacy privacy, SocialNetService::ProgressCallback callback, void* context);
    // A fresh link, no flow error, state NotStarted, the file closed and the request emptied;
    // the tokens, the privacy, the last response and the callback stay.
    virtual void clearUploadState();

    bool isFlowError() const { return flowError.code > ShareError::InProgress || flowError.code < 0; }
    bool isAuthenticationError() const { return flowError.code == ShareError::AuthenticationError; }
    bool isInProgress() const { return flowError.code == ShareError::InProgress; }
    bool isCancelled() const { return flowError.code == ShareError::Canceled; }
    void cancel();

    // The token store; a token that cannot be stored stays in memory for this run only.
    static ShareError readAccessTokenFromKeychain(const std::string& service, const std::string& account,
                                                  std::string& token);
    static ShareError writeAccessTokenToKeychain(const std::string& service, const std::string& account,
                                                 const std::string& token);

    OAuth::Service serviceType = OAuth::Service(0);
    std::shared_ptr<OAuth> oauth;
    std::shared_ptr<HttpLink> link;
    HttpLink::HttpRequest request;
    HttpLink::HttpResponse lastResponse;
    SocialNetService::StringMap uploadParams;
    SocialNetService::Privacy privacy = SocialNetService::Private;
    std::string clientId;
    std::string clientSecret;
    std::string endpoint;
    std::string scope;
    std::string requestTokenUrl;
    std::string requestToken;
    std::string accessToken;
    std::string refreshToken;
    std::string tokenSecret;
    std::string verifier;
    std::string spareText;
    std::string appName;
    std::string filePath;
    std::string mimeType;
    std::shared_ptr<FileHolder> fileHolder;
    int64_t fileSize = 0;
    ShareError flowError;
    ShareError lastError;
    SocialNetService::FlowState state = SocialNetService::NotStarted;
    SocialNetService::FlowState nextState = SocialNetService::NotStarted;
    bool requestTokenRequested = false;
    SocialNetService::ProgressCallback progressCallback = nullptr;
    void* progressContext = nullptr;
};

} // namespace zelkcore
