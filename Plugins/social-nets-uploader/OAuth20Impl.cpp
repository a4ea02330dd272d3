#include "Plugins/social-nets-uploader/OAuth20Impl.h"

#include "Plugins/social-nets-uploader/Logger.h"

#include "Core/Foundation/System/CXSocketWatcher.h"
#include "Core/Foundation/Text/FormatString.h"

#include <json/json.h>

#include <memory>
#include <sstream>

namespace zelkcore {

namespace {

const char kLogFile[] = "OAuth20Impl";

ShareError logged(ShareError error) {
    SHARE_LOG(Error, kLogFile, "%s\n", error.message.c_str());
    return error;
}

// A member of a JSON object as text; empty when the document is no object or the member is
// missing or not a scalar.
std::string jsonText(const Json::Value& root, const char* name) {
    if (!root.isObject() || !root.isMember(name))
        return {};
    const Json::Value& value = root[name];
    if (value.isString())
        return value.asString();
    if (value.isBool() || value.isNumeric())
        return value.asString();
    return {};
}

std::string bodyText(const HttpLink::HttpResponse& response) {
    std::string body(response.body.begin(), response.body.end());
    if (!body.empty() && body.back() == '\0')
        body.pop_back(); // the link's closing zero byte
    return body;
}

} // namespace

OAuth20Impl::OAuth20Impl(const std::string& id, const std::string& secret)
    : link(HttpLink::create()), clientId(id), clientSecret(secret) {}

OAuth20Impl::~OAuth20Impl() = default;

OAuth::StringMap OAuth20Impl::getRequestTokenHeaders() {
    return {{"client_id", clientId},
            {"code_challenge", OAuthTexts::s256Challenge(codeVerifier)},
            {"code_challenge_method", "S256"},
            {"redirect_uri", redirectUri},
            {"response_type", responseType},
            {"scope", scope},
            {"state", state}};
}

OAuth::StringMap OAuth20Impl::getAccessTokenHeaders(const std::string& code) {
    StringMap form = {{"client_id", clientId},
                      {"code", code},
                      {"code_verifier", codeVerifier},
                      {"grant_type", "authorization_code"},
                      {"redirect_uri", redirectUri}};
    if (!clientSecret.empty())
        form["client_secret"] = clientSecret;
    return form;
}

OAuth::StringMap OAuth20Impl::getRefreshTokenHeaders(const std::string& refreshToken) {
    StringMap form = {{"client_id", clientId}, {"grant_type", "refresh_token"}, {"refresh_token", refreshToken}};
    if (!clientSecret.empty())
        form["client_secret"] = clientSecret;
    return form;
}

HttpLink::HttpRequest OAuth20Impl::createTokenRequest(const StringMap& form) const {
    HttpLink::HttpRequest request;
    request.method = "POST";
    request.url = tokenUrl;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    const std::string body = HttpLink::prepareQuery(form).substr(1);
    request.body.assign(body.begin(), body.end());
    return request;
}

std::string OAuth20Impl::getRequestTokenUrl(const std::string& scopeText) {
    scope = scopeText;
    state.clear();
    codeVerifier.clear();
    redirectUri.clear();
    CXSocketWatcher* loop = CXSocketWatcher::main();
    if (!loop) {
        SHARE_LOG(Error, kLogFile, "No main loop to receive the sign-in's answer on\n");
        return {};
    }
    receiver = std::make_unique<LoopbackRedirectReceiver>(*loop, randomSource);
    state = OAuthTexts::randomText(randomSource, 32);
    codeVerifier = OAuthTexts::randomText(randomSource, 32);
    if (state.empty() || codeVerifier.empty() ||
        !receiver->start([this](const LoopbackRedirectReceiver::Query& query) { return isSignInAnswer(query); },
                         [this](const LoopbackRedirectReceiver::Query& query, bool expired) {
                             deliverRedirect(query, expired);
                         })) {
        SHARE_LOG(Error, kLogFile, "Can't prepare the sign-in: no random values or no loopback address\n");
        receiver.reset();
        state.clear();
        codeVerifier.clear();
        return {};
    }
    redirectUri = receiver->address();
    return authUrl + HttpLink::prepareQuery(getRequestTokenHeaders());
}

ShareError OAuth20Impl::getRequestToken(const std::string& scopeText, RequestTokenHandler handler, void* context) {
    if (!handler)
        return logged(SHARE_ERROR(WrongArgument, "error: handler == NULL"));
    requestTokenHandler = handler;
    requestTokenContext = context;
    RequestTokenResponse response;
    response.token = getRequestTokenUrl(scopeText);
    if (response.token.empty())
        return logged(SHARE_ERROR(GeneralError, "Can't prepare the sign-in page"));
    handler(context, response);
    return ShareError();
}

bool OAuth20Impl::isSignInAnswer(const LoopbackRedirectReceiver::Query& query) const {
    // Only the page that got our state sends it back: compared whole, byte for byte.
    const auto found = query.find("state");
    if (state.empty() || found == query.end() || found->second != state)
        return false;
    return query.count("code") || query.count("error");
}

void OAuth20Impl::deliverRedirect(const LoopbackRedirectReceiver::Query& query, bool expired) {
    RedirectResponse response;
    const auto code = query.find("code");
    const auto refusal = query.find("error");
    if (expired) {
        response.error = SHARE_ERROR(AuthenticationError, "The sign-in was not completed in time");
        response.signInCode = kSignInRefused;
    } else if (refusal != query.end()) {
        const bool denied = refusal->second == "access_denied";
        response.error = SHARE_ERROR(AuthenticationError, denied ? "Access Denied" : "Authentication Error");
        response.signInCode = denied ? kSignInRefused : kSignInFailed;
    } else if (code == query.end() || code->second.empty()) {
        response.error = SHARE_ERROR(AuthenticationError, "Authentication Error");
        response.signInCode = kSignInFailed;
    } else {
        response.token = code->second;
    }
    if (response.error.code != ShareError::Success)
        SHARE_LOG(Error, kLogFile, "Sign-in: %s\n", response.error.message.c_str());
    if (redirectHandler)
        redirectHandler(redirectContext, response);
}

void OAuth20Impl::setRedirectHandler(RedirectHandler handler, void* context) {
    redirectHandler = handler;
    redirectContext = context;
}

ShareError OAuth20Impl::getAccessToken(const std::string& code, const std::string&, const std::string&,
                                       AccessTokenHandler handler, void* context) {
    if (code.empty())
        return logged(SHARE_ERROR(WrongArgument, "error: request token is empty"));
    if (!handler)
        return logged(SHARE_ERROR(WrongArgument, "error: handler == NULL"));
    accessTokenHandler = handler;
    accessTokenContext = context;
    HttpLink::HttpRequest request = createTokenRequest(getAccessTokenHeaders(code));
    const ShareError refused =
        link ? link->doHttpRequest(request, &OAuth20Impl::accessTokenHttpResponseHandler, this)
             : SHARE_ERROR(CantPostRequest, "No main loop for the request");
    if (refused.code != ShareError::Success) {
        ShareError failure = SHARE_ERROR(HttpError, "Error posting request");
        failure.Chain(refused);
        return logged(failure);
    }
    return ShareError();
}

ShareError OAuth20Impl::refreshAccessToken(const std::string& refreshToken, AccessTokenHandler handler,
                                           void* context) {
    if (refreshToken.empty())
        return logged(SHARE_ERROR(WrongArgument, "error: refresh token is empty"));
    if (!handler)
        return logged(SHARE_ERROR(WrongArgument, "error: handler is not initialized"));
    accessTokenHandler = handler;
    accessTokenContext = context;
    HttpLink::HttpRequest request = createTokenRequest(getRefreshTokenHeaders(refreshToken));
    const ShareError refused =
        link ? link->doHttpRequest(request, &OAuth20Impl::refreshTokenHttpResponseHandler, this)
             : SHARE_ERROR(CantPostRequest, "No main loop for the request");
    if (refused.code != ShareError::Success) {
        ShareError failure = SHARE_ERROR(HttpError, "Error posting request");
        failure.Chain(refused);
        return logged(failure);
    }
    lastRefreshToken = refreshToken;
    return ShareError();
}

void OAuth20Impl::cancel() {
    if (link)
        link->cancel();
    link = HttpLink::create();
    receiver.reset();
    state.clear();
    error = ShareError();
}

bool OAuth20Impl::handleHttpResponse(const HttpLink::HttpResponse& response, Json::Value& root) {
    auto fail = [this](ShareError failure) {
        SHARE_LOG(Error, kLogFile, "%s\n", failure.message.c_str());
        AccessTokenResponse record;
        record.error = failure;
        if (accessTokenHandler)
            accessTokenHandler(accessTokenContext, record);
        return false;
    };
    if (response.error.code != ShareError::Success && response.error.code != ShareError::HttpError) {
        ShareError failure = SHARE_ERROR(HttpError, "Can't get Access Token");
        failure.Chain(response.error);
        return fail(failure);
    }
    // The headers and the body of a token answer carry the tokens: only the status is told.
    SHARE_LOG(Log, kLogFile, "http response status: %s\n", response.statusLine.c_str());
    std::string body = bodyText(response);
    if (body.empty())
        body = "{}";
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors))
        return fail(SHARE_ERROR(WrongJsonResponse, (FormatString("Can't parse Json response: {}") % errors).str()));
    return true;
}

OAuth::AccessTokenResponse OAuth20Impl::parseJsonAccessTokenResponse(const HttpLink::HttpResponse& response,
                                                                      const Json::Value& root) {
    AccessTokenResponse record;
    if (response.error.code != ShareError::Success) {
        record.error = ShareError(ShareError::ResponseError, jsonText(root, "error"));
        return record;
    }
    record.accessToken = jsonText(root, "access_token");
    record.refreshToken = jsonText(root, "refresh_token");
    record.tokenType = jsonText(root, "token_type");
    // A success without a token is no sign-in.
    if (record.accessToken.empty())
        record.error = ShareError(ShareError::ResponseError, "The answer has no access token");
    return record;
}

OAuth::AccessTokenResponse OAuth20Impl::parseJsonRefreshTokenResponse(const HttpLink::HttpResponse& response,
                                                                       const Json::Value& root) {
    AccessTokenResponse record;
    if (response.error.code != ShareError::Success) {
        record.error = ShareError(ShareError::HttpError, jsonText(root, "error"));
        return record;
    }
    record.accessToken = jsonText(root, "access_token");
    record.tokenType = jsonText(root, "token_type");
    // A provider that rotates refresh tokens sends the new one; otherwise the one sent stays.
    record.refreshToken = jsonText(root, "refresh_token");
    if (record.refreshToken.empty())
        record.refreshToken = lastRefreshToken;
    if (record.accessToken.empty())
        record.error = ShareError(ShareError::ResponseError, "The answer has no access token");
    return record;
}

HttpLink::ProgressAction OAuth20Impl::accessTokenHttpResponseHandler(void* self, const HttpLink::HttpResponse& response) {
    auto* oauth = static_cast<OAuth20Impl*>(self);
    if (response.error.code == ShareError::InProgress)
        return HttpLink::Continue;
    Json::Value root;
    if (oauth->handleHttpResponse(response, root)) {
        const AccessTokenResponse record = oauth->parseJsonAccessTokenResponse(response, root);
        SHARE_LOG(Debug, kLogFile, "%s", (FormatString("AccessToken response result: {}") % record.error).str().c_str());
        if (oauth->accessTokenHandler)
            oauth->accessTokenHandler(oauth->accessTokenContext, record);
    }
    return HttpLink::Continue;
}

HttpLink::ProgressAction OAuth20Impl::refreshTokenHttpResponseHandler(void* self, const HttpLink::HttpResponse& response) {
    auto* oauth = static_cast<OAuth20Impl*>(self);
    if (response.error.code == ShareError::InProgress)
        return HttpLink::Continue;
    Json::Value root;
    if (oauth->handleHttpResponse(response, root)) {
        const AccessTokenResponse record = oauth->parseJsonRefreshTokenResponse(response, root);
        SHARE_LOG(Debug, kLogFile, "%s", (FormatString("RefreshToken response result: {}") % record.error).str().c_str());
        if (oauth->accessTokenHandler)
            oauth->accessTokenHandler(oauth->accessTokenContext, record);
    }
    return HttpLink::Continue;
}

} // namespace zelkcore
