#include "Plugins/social-nets-uploader/Facebook.h"

#include "Plugins/social-nets-uploader/Logger.h"
#include "Plugins/social-nets-uploader/MultipartInputStream.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXStringFunctions.h"
#include "Core/Foundation/Text/FormatString.h"
#include "Core/Linux/CSecretStore.h"

#include <json/json.h>

#include <cctype>

namespace zelkcore {

namespace {

const char kLogFile[] = "Facebook";

bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool isVideo(const std::string& type) { return startsWithNoCase(type, "video/"); }
bool isImage(const std::string& type) { return startsWithNoCase(type, "image/"); }

std::string setting(const char* key, const char* fallback) {
    std::string address = CXSettings::getStringValueForKey(key, fallback);
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

bool parseJson(const std::vector<char>& body, Json::Value& root) {
    std::string text(body.begin(), body.end());
    if (!text.empty() && text.back() == '\0')
        text.pop_back();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &root, &errors) && root.isObject();
}

} // namespace

std::shared_ptr<SocialNetService> Facebook::create(const std::string& clientId) {
    return std::make_shared<FacebookImpl>(clientId);
}

const char* const* Facebook::supportedMimeTypes(int& count) {
    static const char* const kTypes[] = {"video/*", "image/jpeg", "image/png", "image/gif"};
    count = 4;
    return kTypes;
}

FacebookImpl::FacebookImpl(const std::string& id) {
    serviceType = OAuth::Facebook;
    reportedService = this;
    logName = kLogFile;
    maxFileSize = kMaxFileSize;
    fileTooLargeMessage = "File size exceeds facebook limit == 1024 MB";
    clientId = id;
    endpoint = setting("VSSharePhotoGraphURL", "https://graph.facebook.com");
    webUrl = setting("VSSharePhotoWebURL", "https://www.facebook.com");
    scope = "publish_actions";
    oauth = OAuth::create(OAuth::Facebook, clientId, {});
    if (oauth)
        oauth->setRedirectHandler(&FacebookImpl::handleRedirect, this);
    link = HttpLink::create();
}

FacebookImpl::~FacebookImpl() {
    writeAccessTokensToKeychain();
    stopFlow();
}

std::vector<std::string> FacebookImpl::getSupportedMimeTypes() { return mimeTypeList(&supportedMimeTypes); }

bool FacebookImpl::readAccessTokensFromKeychain() {
    return readAccessTokenFromKeychain(appName, accessTokenItem, accessToken).code == ShareError::Success;
}

bool FacebookImpl::writeAccessTokensToKeychain() {
    if (accessToken.empty())
        return false;
    return writeAccessTokenToKeychain(appName, accessTokenItem, accessToken).code == ShareError::Success;
}

void FacebookImpl::clearUploadState() {
    SocialNetServiceCommon::clearUploadState();
    requestToken.clear();
    requestTokenUrl.clear();
}

ShareError FacebookImpl::uploadFile(const std::string& path, const std::string& type, const StringMap& params,
                                    Privacy privacyValue, ProgressCallback callback, void* context) {
    return startUpload(path, type, params, privacyValue, callback, context);
}

void FacebookImpl::doNextUploadStep() {
    switch (state) {
    case NotStarted:
        if (hasAccessToken()) {
            advance(startUploading(), Uploading);
        } else if (!startWaitingForAccessToken() && state != Failed) {
            failed();
        }
        return;
    case WaitingForAccessToken:
        if (isFlowError()) {
            SHARE_LOG(Error, kLogFile, "%s", (FormatString("Can't get access token: {}") % flowError).str().c_str());
            return failed();
        }
        if (hasRequestToken()) {
            advance(startGettingAccessToken(), GettingAccessToken);
        } else if (hasAccessToken()) {
            advance(startUploading(), Uploading);
        }
        return;
    case GettingAccessToken:
        if (isFlowError() || !hasAccessToken()) {
            SHARE_LOG(Error, kLogFile, "%s", (FormatString("Can't get access token: {}") % flowError).str().c_str());
            return failed();
        }
        advance(startUploading(), Uploading);
        return;
    case Uploading:
        if (isInProgress()) {
            if (!uploading() && state == Uploading)
                failed();
            return;
        }
        if (isCancelled() || isFlowError())
            return failed();
        finishUpload();
        return;
    case Done:
    case Failed:
        return;
    default:
        SHARE_LOG(Error, kLogFile, "Unknown state\n");
        return;
    }
}

bool FacebookImpl::startWaitingForAccessToken() {
    // The sign-in page is offered at most once per upload.
    if (requestTokenRequested) {
        flowError = SHARE_ERROR(AuthenticationError, "The service refused the new sign-in");
        return false;
    }
    requestTokenRequested = true;
    requestToken.clear();
    requestTokenUrl = oauth->getRequestTokenUrl(scope);
    if (requestTokenUrl.empty()) {
        flowError = SHARE_ERROR(CantGetRequestToken, "Can't prepare the sign-in page");
        return false;
    }
    state = WaitingForAccessToken;
    flowError = ShareError();
    lastResponse.clear();
    // The caller's signal to open the sign-in page in the browser; the code comes back to the
    // loopback address, or the caller hands a token in and resumes from inside this report.
    if (!report(ShareError(ShareError::InProgress), 0.0f)) {
        failed();
        return false;
    }
    return true;
}

bool FacebookImpl::startGettingAccessToken() {
    const std::string code = requestToken;
    requestToken.clear();
    flowError = ShareError();
    const ShareError refused = oauth->getAccessToken(code, {}, {}, &FacebookImpl::handleAccessToken, this);
    return refused.code == ShareError::Success ||
           failFlow(SHARE_ERROR(CantGetAccessToken, "Can't get access token"), refused);
}

void FacebookImpl::handleAccessToken(void* self, const OAuth::AccessTokenResponse& response) {
    auto* service = static_cast<FacebookImpl*>(self);
    if (service->state != GettingAccessToken)
        return;
    if (response.error.code != ShareError::Success) {
        service->flowError = SHARE_ERROR(AuthenticationError, "Can't get access token");
        service->flowError.Chain(response.error);
    } else {
        service->flowError = ShareError();
        service->accessToken = response.accessToken;
        SHARE_LOG(Log, kLogFile, "Access token received\n");
        service->writeAccessTokensToKeychain();
    }
    service->doNextUploadStep();
}

void FacebookImpl::handleRedirect(void* self, const OAuth::RedirectResponse& response) {
    auto* service = static_cast<FacebookImpl*>(self);
    service->takeSignIn(response, WaitingForAccessToken, response.token, service->requestToken);
}

SocialNetService::StringMap FacebookImpl::prepareUploadRequestQuery() const {
    StringMap fields;
    const auto title = uploadParams.find("title");
    fields["title"] = title == uploadParams.end() || title->second.empty() ? std::string("Untitled") : title->second;
    const auto description = uploadParams.find("description");
    const std::string text = description == uploadParams.end() ? std::string() : description->second;
    if (isVideo(mimeType))
        fields["description"] = text;
    else if (isImage(mimeType))
        fields["caption"] = text;
    fields["privacy"] = privacy == SocialNetService::FriendsOfFriends ? "{'value':'FRIENDS_OF_FRIENDS'}"
                        : privacy == SocialNetService::AllFriends     ? "{'value':'ALL_FRIENDS'}"
                        : privacy == SocialNetService::Public         ? "{'value':'EVERYONE'}"
                                                                      : "{'value':'SELF'}";
    return fields;
}

bool FacebookImpl::startUploading() {
    flowError = ShareError();
    lastResponse.clear();
    return postUploadRequest();
}

bool FacebookImpl::postUploadRequest() {
    if (accessToken.empty())
        return false;
    request.clear();
    request.method = "POST";
    if (!isVideo(mimeType) && !isImage(mimeType))
        return failFlow(SHARE_ERROR(WrongArgument, (FormatString("wrong mimeType: {}") % mimeType).str()));
    request.url = endpoint + (isVideo(mimeType) ? "/me/videos" : "/me/photos");
    std::shared_ptr<MultipartInputStream> stream = MultipartInputStream::create(MultipartInputStream::Multipart);
    if (!stream)
        return failFlow(SHARE_ERROR(WrongArgument, "Can't create stream"));
    if (stream->getLastError().code != ShareError::Success)
        return failFlow(SHARE_ERROR(GeneralError, ""), stream->getLastError());
    StringMap fields = prepareUploadRequestQuery();
    fields["access_token"] = accessToken;
    if (isImage(mimeType))
        fields["allow_spherical_photo"] = "true";
    for (const auto& [name, value] : fields)
        if (stream->addStringData(value, name, "").code != ShareError::Success)
            return failFlow(SHARE_ERROR(GeneralError, ""), stream->getLastError());
    const std::string name = getFileNameWithExtension(filePath);
    if (stream->addFileData(filePath, name, mimeType).code != ShareError::Success)
        return failFlow(SHARE_ERROR(GeneralError, ""), stream->getLastError());
    setMultipartBody(stream);
    return sendRequest(&FacebookImpl::uploadRequestHandler, this, "Error posting upload request");
}

HttpLink::ProgressAction FacebookImpl::uploadRequestHandler(void* self, const HttpLink::HttpResponse& response) {
    auto* service = static_cast<FacebookImpl*>(self);
    if (service->state != Uploading)
        return HttpLink::Cancel;
    service->lastResponse = response;
    if (response.error.code == ShareError::InProgress) {
        service->flowError = ShareError(ShareError::InProgress);
        SHARE_LOG(Log, kLogFile, "%s", (FormatString("Upload in progress: {}") % response.progress).str().c_str());
    } else if (response.statusCode == 0 && response.error.code != ShareError::Success) {
        service->flowError = SHARE_ERROR(HttpError, "");
        service->flowError.Chain(response.error);
        SHARE_LOG(Error, kLogFile, "%s", (FormatString("Upload failed: {}") % response.error).str().c_str());
    } else {
        // A final answer: endUploading judges its status and body.
        service->flowError = ShareError();
    }
    return service->afterAnswer(response, false);
}

bool FacebookImpl::endUploading() {
    Json::Value root;
    const bool json = parseJson(lastResponse.body, root);
    const int32_t status = lastResponse.statusCode;
    if (status >= 200 && status <= 299) {
        if (json)
            return true;
        flowError = SHARE_ERROR(WrongJsonResponse, "The service's answer is no JSON document");
        SHARE_LOG(Error, kLogFile, "%s\n", flowError.message.c_str());
        return false;
    }
    if (status == 400 && !json) {
        flowError = SHARE_ERROR(WrongJsonResponse, "The service's answer is no JSON document");
        SHARE_LOG(Error, kLogFile, "%s\n", flowError.message.c_str());
        return false;
    }
    const Json::Value& error = root["error"];
    if (status == 400 && error.isObject() && error["code"].isInt() && error["code"].asInt() == kRejectedTokenCode) {
        // The token was revoked or has expired: forget it and sign in again, once per upload.
        flowError = SHARE_ERROR(AuthenticationError,
                                (FormatString("Upload request authentication error: {}") % lastResponse.statusLine).str());
        SHARE_LOG(Info, kLogFile, "%s\n", flowError.message.c_str());
        accessToken.clear();
        std::string failure;
        if (!CSecretStore::clear(appName, accessTokenItem, failure))
            SHARE_LOG(Warning, kLogFile, "Can't forget the stored token: %s\n", failure.c_str());
        if (requestTokenRequested)
            return false;
        state = NotStarted;
        startWaitingForAccessToken();
        if (state == NotStarted || (state == WaitingForAccessToken && isFlowError()))
            failed();
        return false;
    }
    flowError = SHARE_ERROR(HttpError, (FormatString("Upload request HTTP error: {}") % lastResponse.statusLine).str());
    SHARE_LOG(Info, kLogFile, "%s\n", flowError.message.c_str());
    return false;
}

ShareError FacebookImpl::resumeUpload() { return resumeFlow(WaitingForAccessToken); }

void FacebookImpl::cancelUpload() { cancelFlow(); }

std::string FacebookImpl::getResposeBody() { return responseBody(); }

std::string FacebookImpl::getItemUrl(const std::string& responseBody) {
    Json::Value root;
    if (!parseJson(std::vector<char>(responseBody.begin(), responseBody.end()), root) || !root["id"].isString() ||
        root["id"].asString().empty() || (!isImage(mimeType) && !isVideo(mimeType)))
        return {};
    return webUrl + "/photo.php" + HttpLink::prepareQuery({{isImage(mimeType) ? "fbid" : "v", root["id"].asString()}});
}

} // namespace zelkcore
