#pragma once

#include "Plugins/social-nets-uploader/OAuthAuthorizers.h"
#include "Plugins/social-nets-uploader/ShareError.h"

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace zelkcore {

// One web service's upload flow: its sign-in tokens, the state of the flow, starting, resuming
// and cancelling an upload, and reading its result.
class SocialNetService {
public:
    enum FlowState : int32_t {
        NotStarted = 0,
        GettingRequestToken = 1,
        WaitingForRequestToken = 2,
        WaitingForAccessToken = 3,
        WaitingForVerifier = 4,
        GettingAccessToken = 5,
        RefreshingAccessToken = 6,
        GettingUploadTicket = 7,
        CheckingAccessToken = 8,
        Uploading = 9,
        Done = 10,
        Failed = 11,
    };
    enum Privacy : int32_t { Default = 0, Unlisted = 1, Private = 2, Public = 3, AllFriends = 4, FriendsOfFriends = 5 };
    enum ProgressAction : int32_t { Continue = 0, Cancel = 1 };

    struct ProgressInfo {
        ShareError error;
        FlowState state = NotStarted;
        float progress = 0.0f;
        SocialNetService* service = nullptr; // not owned
    };
    using ProgressCallback = ProgressAction (*)(void* context, ProgressInfo& info);
    using StringMap = std::map<std::string, std::string>;

    // The service object of `service` with its stored tokens read, or an empty pointer when this
    // build has no flow for it.
    static std::shared_ptr<SocialNetService> create(OAuth::Service service, const std::string& appName);

    virtual ~SocialNetService() = default;
    virtual OAuth::Service getType() const = 0;
    virtual std::vector<std::string> getSupportedMimeTypes() = 0;
    virtual ShareError getError() const = 0;
    virtual FlowState getState() const = 0;
    virtual std::string getRequestTokenUrl() const = 0;
    virtual bool hasRequestToken() const = 0;
    virtual std::string getRequestToken() const = 0;
    virtual void setRequestToken(const std::string& token) = 0;
    virtual bool hasAccessToken() const = 0;
    virtual std::string getAccessToken() const = 0;
    virtual void setAccessToken(const std::string& token) = 0;
    virtual bool hasRefreshToken() const = 0;
    virtual std::string getRefreshToken() const = 0;
    virtual void setRefreshToken(const std::string& token) = 0;
    virtual bool hasTokenSecret() const = 0;
    virtual std::string getTokenSecret() const = 0;
    virtual void setTokenSecret(const std::string& secret) = 0;
    virtual bool hasVerifier() const = 0;
    virtual std::string getVerifier() const = 0;
    virtual void setVerifier(const std::string& verifier) = 0;
    virtual void setAppName(const std::string& name) = 0;
    virtual bool readAccessTokensFromKeychain() = 0;
    virtual bool writeAccessTokensToKeychain() = 0;
    virtual std::set<Privacy> getSupportedPrivacyValues() = 0;
    virtual ShareError uploadFile(const std::string& path, const std::string& mimeType, const StringMap& params,
                                  Privacy privacy, ProgressCallback callback, void* context) = 0;
    virtual ShareError resumeUpload() = 0;
    virtual void cancelUpload() = 0;
    virtual std::string getResposeBody() = 0;
    virtual std::string getItemUrl(const std::string& responseBody) = 0;
};

std::ostream& operator<<(std::ostream& stream, SocialNetService::FlowState state);

} // namespace zelkcore
