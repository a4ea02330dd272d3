#include "Plugins/social-nets-uploader/SocialNetServiceCommon.h"

#include "Plugins/social-nets-uploader/ClientCredentials.h"
#include "Plugins/social-nets-uploader/Facebook.h"
#include "Plugins/social-nets-uploader/Logger.h"
#include "Plugins/social-nets-uploader/Twitter.h"
#include "Plugins/social-nets-uploader/YouTube.h"

#include "Core/Foundation/Text/FormatString.h"
#include "Core/Linux/CSecretStore.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelkcore {

namespace {

const char kLogFile[] = "SocialNetServiceCommon";

} // namespace

std::ostream& operator<<(std::ostream& stream, SocialNetService::FlowState state) {
    static const char* const kNames[] = {"NotStarted",         "GettingRequestToken", "WaitingForRequestToken",
                                         "WaitingForAccessToken", "WaitingForVerifier", "GettingAccessToken",
                                         "RefreshingAccessToken", "GettingUploadTicket", "CheckingAccessToken",
                                         "Uploading",          "Done",                "Failed"};
    if (state < 0 || state > SocialNetService::Failed)
        return stream << "Unknown State";
    return stream << kNames[state];
}

// The services this build has a flow and client credentials for.
std::shared_ptr<SocialNetService> SocialNetService::create(OAuth::Service service, const std::string& appName) {
    std::shared_ptr<SocialNetService> made;
    const ClientCredentials::Pair credentials = ClientCredentials::forService(service);
    if (service == OAuth::Twitter && !credentials.empty() && !credentials.secret.empty())
        made = Twitter::create(credentials.key, credentials.secret);
    else if (service == OAuth::YouTube && !credentials.empty())
        made = YouTube::create(credentials.key);
    else if (service == OAuth::Facebook && !credentials.empty())
        made = Facebook::create(credentials.key);
    if (!made)
        return {};
    made->setAppName(appName);
    made->readAccessTokensFromKeychain();
    return made;
}

ShareError SocialNetServiceCommon::openFile(const std::string& path, const std::string& type,
                                            const SocialNetService::StringMap& params,
                                            SocialNetService::Privacy privacyValue,
                                            SocialNetService::ProgressCallback callback, void* context) {
    if (state != SocialNetService::NotStarted && state != SocialNetService::Done && state != SocialNetService::Failed) {
        SHARE_LOG(Warning, kLogFile, "Previous upload is in progress\n");
        return SHARE_ERROR(InProgress, "Previous upload is in progress");
    }
    auto refuse = [this](ShareError error) {
        lastError = error;
        SHARE_LOG(Error, kLogFile, "%s\n", error.message.c_str());
        return error;
    };
    if (!callback)
        return refuse(SHARE_ERROR(WrongArgument, "progress callback == NULL"));
    if (type.empty())
        return refuse(SHARE_ERROR(WrongArgument, "fileMimeType should be specified"));
    clearUploadState();
    uploadParams = params;
    privacy = privacyValue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return refuse(SHARE_ERROR(WrongArgument,
                                  (FormatString("Can't open file to upload, {}") % Logger::formatErrno(errno)).str()));
    fileHolder = std::make_shared<FileHolder>(fd, &::close);
    filePath = path;
    mimeType = type;
    progressCallback = callback;
    progressContext = context;
    return lastError;
}

void SocialNetServiceCommon::clearUploadState() {
    // A fresh link: a cancel of the previous upload does not stick to the next one.
    if (link)
        link->cancel();
    link = HttpLink::create();
    flowError = ShareError();
    lastError = flowError;
    state = SocialNetService::NotStarted;
    fileHolder.reset();
    filePath.clear();
    uploadParams.clear();
    request.clear();
    requestTokenRequested = false;
    linkAction = HttpLink::Continue;
    m_finalSent = false;
}

bool SocialNetServiceCommon::acceptsFileType(const std::string&) const { return true; }

ShareError SocialNetServiceCommon::startUpload(const std::string& path, const std::string& type,
                                               const SocialNetService::StringMap& params,
                                               SocialNetService::Privacy privacyValue,
                                               SocialNetService::ProgressCallback callback, void* context) {
    if (!oauth)
        return fail(SHARE_ERROR(GeneralError, "No authorizer for this service"));
    const ShareError opened = openFile(path, type, params, privacyValue, callback, context);
    if (opened.code != ShareError::Success)
        return opened;
    if (isFileValid())
        doNextUploadStep();
    return lastError;
}

bool SocialNetServiceCommon::isFileValid() {
    auto refuse = [this](ShareError error) {
        lastError = fail(std::move(error));
        return false;
    };
    struct stat status {};
    if (!fileHolder || ::fstat(fileHolder->get(), &status) != 0)
        return refuse(SHARE_ERROR(WrongArgument,
                                  (FormatString("Can't get file status: {}") % Logger::formatErrno(errno)).str()));
    if (!acceptsFileType(mimeType))
        return refuse(SHARE_ERROR(WrongArgument, (FormatString("wrong mimeType: {}") % mimeType).str()));
    if (maxFileSize > 0 && int64_t(status.st_size) > maxFileSize)
        return refuse(SHARE_ERROR(WrongArgument, fileTooLargeMessage));
    if (status.st_size <= 0)
        return refuse(SHARE_ERROR(WrongArgument, (FormatString("Wrong file size: {}") % int64_t(status.st_size)).str()));
    fileSize = status.st_size;
    fileModified = status.st_mtim;
    return true;
}

std::string SocialNetServiceCommon::openFilePath() const {
    return fileHolder ? "/proc/self/fd/" + std::to_string(fileHolder->get()) : std::string();
}

bool SocialNetServiceCommon::isFileUnchanged() const {
    struct stat status {};
    return fileHolder && ::fstat(fileHolder->get(), &status) == 0 && int64_t(status.st_size) == fileSize &&
           status.st_mtim.tv_sec == fileModified.tv_sec && status.st_mtim.tv_nsec == fileModified.tv_nsec;
}

ShareError SocialNetServiceCommon::resumeFlow(SocialNetService::FlowState waiting) {
    if (lastError.code == ShareError::Success || lastError.code == ShareError::InProgress || state == waiting) {
        flowError = ShareError();
        doNextUploadStep();
        return flowError;
    }
    return lastError;
}

void SocialNetServiceCommon::cancelFlow() {
    if (state == SocialNetService::NotStarted || state == SocialNetService::Done || state == SocialNetService::Failed)
        return;
    flowError = SHARE_ERROR(Canceled, "Canceled");
    cancel();
    failed();
}

std::string SocialNetServiceCommon::responseBody() const {
    std::string body(lastResponse.body.begin(), lastResponse.body.end());
    if (!body.empty() && body.back() == '\0')
        body.pop_back();
    return body;
}

std::vector<std::string> SocialNetServiceCommon::mimeTypeList(const char* const* (*supported)(int& count)) {
    int count = 0;
    const char* const* types = supported(count);
    return std::vector<std::string>(types, types + count);
}

void SocialNetServiceCommon::advance(bool started, SocialNetService::FlowState next) {
    if (started)
        state = next;
    else
        failed();
}

bool SocialNetServiceCommon::report(const ShareError& error, float progress) {
    if (!progressCallback)
        return true;
    SocialNetService::ProgressInfo info;
    info.error = error;
    info.state = state;
    info.progress = progress;
    info.service = reportedService;
    if (progressCallback(progressContext, info) != SocialNetService::Cancel)
        return true;
    SHARE_LOG(Info, logName, "canceled\n");
    flowError = SHARE_ERROR(Canceled, "Canceled");
    linkAction = HttpLink::Cancel;
    return false;
}

void SocialNetServiceCommon::failed() {
    state = SocialNetService::Failed;
    if (m_finalSent)
        return;
    m_finalSent = true;
    // A sign-in in flight ends with the upload: its loopback address answers no more.
    if (oauth)
        oauth->cancel();
    lastError = flowError;
    report(lastError, 0.0f);
}

void SocialNetServiceCommon::done() {
    if (m_finalSent)
        return;
    m_finalSent = true;
    lastError = flowError;
    report(lastError, 100.0f);
}

bool SocialNetServiceCommon::uploading() {
    if (!report(flowError, lastResponse.progress))
        return false;
    return isInProgress() || flowError.code == ShareError::Success;
}

bool SocialNetServiceCommon::endUploading() {
    if (lastResponse.statusCode < 200 || lastResponse.statusCode > 299) {
        flowError = SHARE_ERROR(HttpError,
                                (FormatString("Upload request HTTP error: {}") % lastResponse.statusLine).str());
        SHARE_LOG(Info, logName, "%s\n", flowError.message.c_str());
        return false;
    }
    return true;
}

void SocialNetServiceCommon::finishUpload() {
    if (endUploading()) {
        state = SocialNetService::Done;
        done();
    } else if (state == SocialNetService::Uploading) {
        failed();
    }
}

bool SocialNetServiceCommon::failFlow(ShareError error) {
    flowError = std::move(error);
    SHARE_LOG(Error, logName, "%s", (FormatString("{}") % flowError).str().c_str());
    return false;
}

bool SocialNetServiceCommon::failFlow(ShareError error, const ShareError& cause) {
    error.Chain(cause);
    return failFlow(std::move(error));
}

bool SocialNetServiceCommon::sendRequest(HttpLink::Handler handler, void* context, const char* failure) {
    const ShareError refused = link ? link->doHttpRequest(request, handler, context)
                                    : SHARE_ERROR(CantPostRequest, "No main loop for the request");
    return refused.code == ShareError::Success || failFlow(SHARE_ERROR(HttpError, failure), refused);
}

HttpLink::ProgressAction SocialNetServiceCommon::afterAnswer(const HttpLink::HttpResponse& response,
                                                            bool unauthorized) {
    if (unauthorized) {
        flowError = SHARE_ERROR(AuthenticationError,
                                (FormatString("Upload request authentication error: {}") % response.statusLine).str());
        SHARE_LOG(Info, logName, "%s\n", flowError.message.c_str());
    }
    doNextUploadStep();
    return linkAction;
}

void SocialNetServiceCommon::takeSignIn(const OAuth::RedirectResponse& response, SocialNetService::FlowState waiting,
                                        const std::string& value, std::string& into) {
    if (state != waiting)
        return;
    if (response.error.code != ShareError::Success) {
        flowError = SHARE_ERROR(AuthenticationError, "Sign-in refused");
        flowError.Chain(response.error);
    } else {
        into = value;
        flowError = ShareError();
    }
    doNextUploadStep();
}

void SocialNetServiceCommon::stopFlow() {
    if (oauth) {
        oauth->setRedirectHandler(nullptr, nullptr);
        oauth->cancel();
    }
    if (link)
        link->cancel();
}

void SocialNetServiceCommon::setMultipartBody(const std::shared_ptr<MultipartInputStream>& stream) {
    const uint64_t size = stream->size();
    request.bodyStream = stream;
    request.headers["Content-Type"] = "multipart/form-data; boundary=" + stream->getBoundary();
    request.headers["Content-Length"] = std::to_string(size);
    request.headers["Content-Range"] = (FormatString("bytes 0-{}/{}") % (size - 1) % size).str();
}

void SocialNetServiceCommon::logFailedStep(const char* what) const {
    SHARE_LOG(Error, logName, "%s",
              (FormatString("{}: {}, is oauth error: {}") % what % flowError %
               (isAuthenticationError() ? "true" : "false")).str().c_str());
}

ShareError SocialNetServiceCommon::fail(ShareError error) const {
    SHARE_LOG(Error, logName, "%s\n", error.message.c_str());
    return error;
}

void SocialNetServiceCommon::cancel() {
    if (oauth)
        oauth->cancel();
    if (link)
        link->cancel();
}

// The token and the account name are kept out of every log line: the account names a service,
// which is enough to tell the user which sign-in is missing.
ShareError SocialNetServiceCommon::readAccessTokenFromKeychain(const std::string& service, const std::string& account,
                                                               std::string& token) {
    std::string found, failure;
    switch (CSecretStore::lookup(service, account, found, failure)) {
    case CSecretStore::ELookup::Found:
        token = found;
        return ShareError();
    case CSecretStore::ELookup::NotFound:
        failure = "no such item";
        break;
    case CSecretStore::ELookup::Failed:
        break;
    }
    ShareError error = SHARE_ERROR(KeyChainError, (FormatString("Secret Service lookup failed: {}") % failure).str());
    SHARE_LOG(Error, kLogFile, "Can't find access token: %s", error.message.c_str());
    SHARE_LOG(Debug, kLogFile, "token name: %s", account.c_str());
    return error;
}

ShareError SocialNetServiceCommon::writeAccessTokenToKeychain(const std::string& service, const std::string& account,
                                                              const std::string& token) {
    std::string failure;
    if (CSecretStore::store(service, account, token, failure))
        return ShareError();
    ShareError error = SHARE_ERROR(KeyChainError, (FormatString("Secret Service store failed: {}") % failure).str());
    SHARE_LOG(Error, kLogFile, "Can't store access token: %s", error.message.c_str());
    SHARE_LOG(Debug, kLogFile, "token name: %s", account.c_str());
    return error;
}

} // namespace zelkcore
