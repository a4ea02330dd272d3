#pragma once

#include "Plugins/social-nets-uploader/SocialNetServiceCommon.h"

namespace zelkcore {

// The video service: one movie through a resumable upload.
class YouTube : public SocialNetService {
public:
    // With the OAuth 2.0 client id the service signs in with.
    static std::shared_ptr<SocialNetService> create(const std::string& clientId);
    static const char* const* supportedMimeTypes(int& count);
};

// Opens a resumable upload on the video API with the movie's metadata (the upload ticket) and
// sends the file to the location the ticket names, which must be https on the configured API
// host. Without tokens it signs in (authorization code with PKCE, answered on the loopback
// address); an expired access token is refreshed first. A transfer interrupted by a dropped
// connection or a 5xx asks the location once how much it holds and sends the rest; a second
// interruption ends the upload. Only the final 2xx answer to the file ends an upload well.
class YouTubeImpl : public YouTube, public SocialNetServiceCommon {
public:
    // The largest file the service takes (decimal gigabytes).
    static constexpr int64_t kMaxFileSize = 64000000000LL;

    explicit YouTubeImpl(const std::string& clientId);
    ~YouTubeImpl() override;

    OAuth::Service getType() const override { return OAuth::YouTube; }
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
    bool hasRefreshToken() const override { return !refreshToken.empty(); }
    std::string getRefreshToken() const override { return refreshToken; }
    void setRefreshToken(const std::string& token) override { refreshToken = token; }
    bool hasTokenSecret() const override { return false; }
    std::string getTokenSecret() const override { return {}; }
    void setTokenSecret(const std::string&) override {}
    bool hasVerifier() const override { return false; }
    std::string getVerifier() const override { return {}; }
    void setVerifier(const std::string&) override {}
    void setAppName(const std::string& name) override { appName = name; }
    bool readAccessTokensFromKeychain() override;
    // Stores both tokens; a missing one stores nothing, so a sign-in that did not end leaves the
    // stored pair as it was.
    bool writeAccessTokensToKeychain() override;
    std::set<Privacy> getSupportedPrivacyValues() override { return {Unlisted, Private, Public}; }
    ShareError uploadFile(const std::string& path, const std::string& mimeType, const StringMap& params,
                          Privacy privacy, ProgressCallback callback, void* context) override;
    ShareError resumeUpload() override;
    void cancelUpload() override;
    std::string getResposeBody() override;
    std::string getItemUrl(const std::string& responseBody) override;

    void clearUploadState() override;
    void doNextUploadStep() override;

    // The ticket request's query and JSON body.
    static StringMap prepareGetUploadTicketQuery();
    std::string prepareGetUploadTicketBody() const;
    // The first byte still to send after a status answer's "Range" header ("bytes=0-k" gives
    // k + 1); false for any other text or a range that reaches the file's end.
    static bool nextByteFromRange(const std::string& range, int64_t fileSize, uint64_t& from);
    // Whether `location` may receive the file: https on the API's own host and port.
    bool isTrustedUploadLocation(const std::string& location) const;

    std::string accessTokenItem = "YouTube access token";
    std::string refreshTokenItem = "YouTube refresh token";
    // The API's address the upload endpoint and the trusted upload locations are on.
    std::string apiUrl;
    // Where the watch page of an uploaded video is.
    std::string watchUrl;

private:
    bool startGettingUploadTicket();
    bool postGetUploadTicketRequest();
    bool endGettingUploadTicket();
    bool startRefreshingAccessToken();
    bool startGettingAccessToken();
    bool startGettingRequestToken();
    bool startWaitingForRequestToken();
    bool endGettingAccessToken();
    bool startUploading(uint64_t from);
    bool postStatusQuery();
    void handleInterruption();
    void handleStatusAnswer();
    // The sign-in attempt and the re-authorisations; false when none started.
    bool signIn(FlowState handled);
    bool reauthorize(FlowState handled, bool refreshFirst);

    static void handleAccessToken(void* self, const OAuth::AccessTokenResponse& response);
    static void handleRefreshToken(void* self, const OAuth::AccessTokenResponse& response);
    // The token endpoint's answer to the exchange or the refresh `expected` waits for.
    void takeTokens(const OAuth::AccessTokenResponse& response, FlowState expected);
    static void handleRedirect(void* self, const OAuth::RedirectResponse& response);
    static HttpLink::ProgressAction uploadTicketRequestHandler(void* self, const HttpLink::HttpResponse& response);
    static HttpLink::ProgressAction uploadRequestHandler(void* self, const HttpLink::HttpResponse& response);
    static HttpLink::ProgressAction statusQueryHandler(void* self, const HttpLink::HttpResponse& response);

    // The interrupted transfer was resumed once in this upload; a status query is in flight.
    bool m_resumed = false;
    bool m_querying = false;
    // The refresh token was used in this upload: a token it bought that is refused again would
    // otherwise be refreshed without end.
    bool m_refreshed = false;
};

} // namespace zelkcore
