#pragma once

#include "Plugins/social-nets-uploader/AutoReleaser.h"
#include "Plugins/social-nets-uploader/HttpLink.h"
#include "Plugins/social-nets-uploader/MultipartInputStream.h"
#include "Plugins/social-nets-uploader/SocialNetService.h"

#include <ctime>
#include <string>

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
    // Whether the open file can go: its status read, a type the service takes, not empty and not
    // over the service's size limit. A refusal is the last error.
    bool isFileValid();
    // The open file by a path of its own, which names the file opened at the start whatever has
    // since been renamed over its path.
    std::string openFilePath() const;
    // Whether the open file still has the size and modification time it was checked with.
    bool isFileUnchanged() const;
    // The service's next step after an answer or a resume; each service has its own flow.
    virtual void doNextUploadStep() {}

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
    struct timespec fileModified {};
    ShareError flowError;
    ShareError lastError;
    SocialNetService::FlowState state = SocialNetService::NotStarted;
    SocialNetService::FlowState nextState = SocialNetService::NotStarted;
    bool requestTokenRequested = false;
    SocialNetService::ProgressCallback progressCallback = nullptr;
    void* progressContext = nullptr;
    // What the handlers of the link's answers return: Cancel once the caller cancelled.
    HttpLink::ProgressAction linkAction = HttpLink::Continue;

protected:
    // A type of file the service takes; any by default.
    virtual bool acceptsFileType(const std::string& type) const;

    // The whole start of an upload: the authorizer, the file opened and checked, the first step.
    ShareError startUpload(const std::string& path, const std::string& mimeType,
                           const SocialNetService::StringMap& params, SocialNetService::Privacy privacy,
                           SocialNetService::ProgressCallback callback, void* context);
    // Continues after the caller's answer when the flow has not failed, or while it waits in
    // `waiting` (for the user's sign-in), from a fresh flow error.
    ShareError resumeFlow(SocialNetService::FlowState waiting);
    // Ends a running upload with its one Canceled report.
    void cancelFlow();
    // The last answer's body as text, without the link's closing zero.
    std::string responseBody() const;
    static std::vector<std::string> mimeTypeList(const char* const* (*supported)(int& count));

    // A step that started moves the flow on to `next`; one that did not ends the upload.
    void advance(bool started, SocialNetService::FlowState next);
    // Sends a report; false when the caller answered Cancel (the flow error is then Canceled and
    // the link's handlers cancel).
    bool report(const ShareError& error, float progress);
    // The upload's final reports: one per upload, whatever asks for a second.
    void failed();
    void done();
    // Reports the transfer's progress; false when the caller cancelled or the transfer failed.
    bool uploading();
    // Only the server's final answer with a 2xx status ends an upload well.
    virtual bool endUploading();
    // The final answer judged: Done with its report, or Failed unless the judging moved the flow on.
    void finishUpload();
    // The flow error `error` logged, with `cause` as its cause; false, for the failing step.
    bool failFlow(ShareError error);
    bool failFlow(ShareError error, const ShareError& cause);
    // Sends `request`, answered through `handler` with `context`; a request the link refuses
    // fails the flow with `failure`.
    bool sendRequest(HttpLink::Handler handler, void* context, const char* failure);
    // After an answer of the link: one `unauthorized` fails the flow as an authentication error;
    // then the next step. What the link does next.
    HttpLink::ProgressAction afterAnswer(const HttpLink::HttpResponse& response, bool unauthorized);
    // The sign-in's answer on the loopback address while the flow waits in `waiting`: `value`
    // kept in `into`, or the refusal as the flow error; then the next step.
    void takeSignIn(const OAuth::RedirectResponse& response, SocialNetService::FlowState waiting,
                    const std::string& value, std::string& into);
    // Ends the authorizer's and the link's work for an object that goes: no handler is called
    // back any more.
    void stopFlow();
    // `stream` as the request's multipart body, with its type, length and range.
    void setMultipartBody(const std::shared_ptr<MultipartInputStream>& stream);
    // Logs the step `what` that failed with the flow error, and whether the error refused the tokens.
    void logFailedStep(const char* what) const;
    // Logs the error and gives it back.
    ShareError fail(ShareError error) const;

    // The service the reports name and the name its log lines carry.
    SocialNetService* reportedService = nullptr;
    const char* logName = "SocialNetServiceCommon";
    // The largest file the service takes (none when 0) and the refusal of a larger one.
    int64_t maxFileSize = 0;
    const char* fileTooLargeMessage = "";
    // One final report per upload.
    bool m_finalSent = false;
};

} // namespace zelkcore
