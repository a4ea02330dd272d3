/*
 * Runs the OAuth 1.0a sign-in and signs requests with HMAC-SHA1. getRequestToken starts the
 * loopback receiver, signs its address as the callback and posts the request; the response handler
 * keeps the token, against which the browser's redirect is checked. deliverRedirect passes token
 * and verifier to the redirect handler, and getAccessToken trades them, with the secret from the
 * first answer, for the access token. What fails before posting is returned by these two methods,
 * what fails later arrives through the handlers. The link and the receiver call back through a
 * plain pointer, so this object must outlive pending work.
 */
#include "Plugins/social-nets-uploader/OAuth10aImpl.h"

#include "Plugins/social-nets-uploader/Logger.h"

#include "Core/Foundation/System/CXSocketWatcher.h"
#include "Core/Foundation/Text/CXStringFunctions.h"
#include "Core/Foundation/Text/FormatString.h"

#include <cctype>
#include <ctime>

namespace zelkcore {

namespace {

const char kLogFile[] = "OAuth10aImpl";

// Logs the error and gives it back, so that a failure can be logged in the return statement
// itself.
ShareError logged(ShareError error) {
    SHARE_LOG(Error, kLogFile, "%s\n", error.message.c_str());
    return error;
}

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

OAuth10aImpl::OAuth10aImpl(const std::string& key, const std::string& secret)
    : link(HttpLink::create()), consumerKey(key), consumerSecret(secret),
      clock([] { return int64_t(std::time(nullptr)); }) {}

OAuth10aImpl::~OAuth10aImpl() = default;

// 32 bytes make 44 base64 characters, the last a '='. Dropping all but letters and digits leaves
// at most 43. Without random bytes the result is empty, which signRequest refuses.
std::string OAuth10aImpl::getNonce() {
    uint8_t bytes[32];
    if (!randomSource || !randomSource(bytes, sizeof bytes)) {
        SHARE_LOG(Error, kLogFile, "No random bytes for a nonce\n");
        return {};
    }
    std::string nonce;
    for (const char c : base64Encode(bytes, sizeof bytes))
        if (std::isalnum(static_cast<unsigned char>(c)))
            nonce += c;
    return nonce;
}

// Takes a new nonce and timestamp on each call, so one result is meant for one request only.
OAuth::StringMap OAuth10aImpl::getCommonOAuthHeaders() {
    return {{"oauth_consumer_key", consumerKey},
            {"oauth_nonce", getNonce()},
            {"oauth_signature_method", "HMAC-SHA1"},
            {"oauth_timestamp", std::to_string(clock ? clock() : int64_t(std::time(nullptr)))},
            {"oauth_version", "1.0"}};
}

// Joins method, URL and parameters in the fixed form that the service rebuilds on its side; any
// difference in order or escaping gives another signature. `url` is taken as it is, so query
// parameters have to come in `params`.
std::string OAuth10aImpl::signatureBaseString(const std::string& method, const std::string& url,
                                              const StringMap& params) const {
    // OAuth wants the parameters sorted by their escaped names, so they are escaped before they go
    // into this ordered map and not while the text is written.
    StringMap encoded;
    for (const auto& [name, value] : params)
        encoded[HttpLink::urlEscape(name)] = HttpLink::urlEscape(value);
    std::string text;
    for (const auto& [name, value] : encoded) {
        if (!text.empty())
            text += '&';
        text += name;
        text += '=';
        text += value;
    }
    std::string base = upper(method);
    base += '&';
    base += HttpLink::urlEscape(url);
    base += '&';
    // The joined text is escaped once more as a whole: "x=1&y=2" becomes "x%3D1%26y%3D2". Only the
    // two '&' that separate the three pieces stay bare.
    base += HttpLink::urlEscape(text);
    return base;
}

// The '&' stays even when there is no token secret yet, as in getRequestToken: the key is then the
// escaped consumer secret followed by '&'.
std::string OAuth10aImpl::signingKey(const std::string& tokenSecret) const {
    std::string key = HttpLink::urlEscape(consumerSecret);
    key += '&';
    key += HttpLink::urlEscape(tokenSecret);
    return key;
}

std::string OAuth10aImpl::sign(const std::string& method, const std::string& url, const std::string& tokenSecret,
                               const StringMap& params) const {
    return signHmacSha1Base64(signatureBaseString(method, url, params), signingKey(tokenSecret));
}

// Returns the OAuth parameters with the signature added, or an empty map when signing failed. The
// request parameters are covered by the signature but not returned; the caller must send them with
// the request, unchanged.
OAuth::StringMap OAuth10aImpl::signRequest(const std::string& method, const std::string& url,
                                           const std::string& tokenSecret, const StringMap& requestParams,
                                           const StringMap& oauthParams) const {
    // A request signed without a nonce could be replayed: it is not signed at all.
    const auto nonce = oauthParams.find("oauth_nonce");
    if (nonce == oauthParams.end() || nonce->second.empty())
        return {};
    StringMap all = requestParams;
    // On equal names the OAuth parameter wins, so the value signed is the one that goes into the
    // header.
    for (const auto& [name, value] : oauthParams)
        all[name] = value;
    StringMap signedParams = oauthParams;
    signedParams["oauth_signature"] = sign(method, url, tokenSecret, all);
    if (signedParams["oauth_signature"].empty())
        return {};
    return signedParams;
}

// Gives, for example, OAuth a="1", b="2". Values are escaped, so a quote in one can't end it
// early.
std::string OAuth10aImpl::createOAuthString(const StringMap& params) {
    std::string text = "OAuth ";
    bool first = true;
    for (const auto& [name, value] : params) {
        if (!first)
            text += ", ";
        first = false;
        text += HttpLink::urlEscape(name);
        text += "=\"";
        text += HttpLink::urlEscape(value);
        text += '"';
    }
    return text;
}

// Leaves authorizationHeader untouched on failure, so the result has to be checked before the
// header is used.
ShareError OAuth10aImpl::authorizeRequest(const std::string& method, const std::string& url,
                                          const std::string& tokenSecret, const StringMap& requestParams,
                                          const StringMap& oauthParams, std::string& authorizationHeader) {
    const StringMap signedParams = signRequest(method, url, tokenSecret, requestParams, oauthParams);
    if (signedParams.empty())
        return logged(SHARE_ERROR(GeneralError, "Can't sign the request: no nonce"));
    authorizationHeader = createOAuthString(signedParams);
    return ShareError();
}

std::string OAuth10aImpl::getRequestTokenUrl(const std::string& requestToken) {
    return authorizeUrl + HttpLink::prepareQuery({{"oauth_token", requestToken}});
}

// The handler stays set through cancel and later sign-ins. Set it before the user is sent to the
// browser, since an answer that finds no handler is dropped.
void OAuth10aImpl::setRedirectHandler(RedirectHandler handler, void* context) {
    redirectHandler = handler;
    redirectContext = context;
}

// The order matters: the receiver has to listen first, because its port and path are known only
// then and the address is part of what gets signed. Each failure after that drops the receiver
// again, so no address stays open without a sign-in.
ShareError OAuth10aImpl::getRequestToken(const std::string&, RequestTokenHandler handler, void* context) {
    if (!handler)
        return logged(SHARE_ERROR(WrongArgument, "error: handler == NULL"));
    requestTokenHandler = handler;
    requestTokenContext = context;
    // Until the new token arrives isSignInAnswer refuses every query, so a late redirect of an
    // earlier sign-in is not taken for this one.
    pendingRequestToken.clear();
    CXSocketWatcher* loop = CXSocketWatcher::main();
    if (!loop || !link)
        return logged(SHARE_ERROR(CantPostRequest, "No main loop for the request"));
    // Replacing the receiver also ends the listening of an earlier sign-in.
    receiver = std::make_unique<LoopbackRedirectReceiver>(*loop, randomSource);
    if (!receiver->start([this](const LoopbackRedirectReceiver::Query& query) { return isSignInAnswer(query); },
                         [this](const LoopbackRedirectReceiver::Query& query, bool expired) {
                             deliverRedirect(query, expired);
                         })) {
        receiver.reset();
        return logged(SHARE_ERROR(GeneralError, "Can't listen for the sign-in's answer"));
    }
    callbackUrl = receiver->address();
    StringMap params = getCommonOAuthHeaders();
    params["oauth_callback"] = callbackUrl;
    // There is no token yet, hence the empty token secret.
    const StringMap signedParams = signRequest("POST", requestTokenUrl, "", {}, params);
    if (signedParams.empty()) {
        receiver.reset();
        return logged(SHARE_ERROR(GeneralError, "Can't sign the request: no nonce"));
    }
    HttpLink::HttpRequest request;
    request.method = "POST";
    request.url = requestTokenUrl;
    request.headers = {{"Authorization", createOAuthString(signedParams)}};
    // Success here only means that the request was accepted for sending; the token or a failure
    // comes through requestTokenHttpResponseHandler.
    const ShareError refused = link->doHttpRequest(request, &OAuth10aImpl::requestTokenHttpResponseHandler, this);
    if (refused.code != ShareError::Success) {
        receiver.reset();
        ShareError failure = SHARE_ERROR(HttpError, "Error posting request");
        failure.Chain(refused);
        return logged(failure);
    }
    return ShareError();
}

// `token` and `verifier` come from the redirect, `tokenSecret` from the request token's answer:
// the redirect doesn't carry it.
ShareError OAuth10aImpl::getAccessToken(const std::string& token, const std::string& tokenSecret,
                                        const std::string& verifier, AccessTokenHandler handler, void* context) {
    if (token.empty())
        return logged(SHARE_ERROR(WrongArgument, "error: request token is empty"));
    if (!handler)
        return logged(SHARE_ERROR(WrongArgument, "error: handler == NULL"));
    accessTokenHandler = handler;
    accessTokenContext = context;
    if (!link)
        return logged(SHARE_ERROR(CantPostRequest, "No main loop for the request"));
    StringMap params = getCommonOAuthHeaders();
    params["oauth_token"] = token;
    // The verifier is sent in the form body and not in the header, but OAuth has form fields
    // signed as well. It goes in unescaped here, as signatureBaseString does the escaping.
    const StringMap signedParams = signRequest("POST", accessTokenUrl, tokenSecret, {{"oauth_verifier", verifier}}, params);
    if (signedParams.empty())
        return logged(SHARE_ERROR(GeneralError, "Can't sign the request: no nonce"));
    HttpLink::HttpRequest request;
    request.method = "POST";
    request.url = accessTokenUrl;
    request.headers = {{"Authorization", createOAuthString(signedParams)},
                       {"Content-Type", "application/x-www-form-urlencoded"}};
    std::string body = "oauth_verifier=";
    body += HttpLink::urlEscape(verifier);
    request.body.assign(body.begin(), body.end());
    // When posting is refused the receiver is kept, unlike in getRequestToken.
    const ShareError refused = link->doHttpRequest(request, &OAuth10aImpl::accessTokenHttpResponseHandler, this);
    if (refused.code != ShareError::Success) {
        ShareError failure = SHARE_ERROR(HttpError, "Error posting request");
        failure.Chain(refused);
        return logged(failure);
    }
    // The sign-in is over: its address answers no more.
    receiver.reset();
    return ShareError();
}

// Gives up the running request and the sign-in but leaves the object usable: a new link takes the
// old one's place and the handlers stay set.
void OAuth10aImpl::cancel() {
    if (link)
        link->cancel();
    link = HttpLink::create();
    receiver.reset();
    // With no pending token a redirect can't be matched to the sign-in given up.
    pendingRequestToken.clear();
    error = ShareError();
}

// The receiver asks this before it answers the browser, so it only compares and changes nothing.
// What it lets through fixes what deliverRedirect may rely on.
bool OAuth10aImpl::isSignInAnswer(const LoopbackRedirectReceiver::Query& query) const {
    // The receiver listens before the token is known; without this check an empty oauth_token
    // would equal the empty pending token.
    if (pendingRequestToken.empty())
        return false;
    // The provider names the token it asked the user about; another one is not this sign-in.
    const auto denied = query.find("denied");
    // A refusal names the token too. With pending token "A", denied=A is accepted as the answer
    // and denied=B is not.
    if (denied != query.end())
        return denied->second == pendingRequestToken;
    const auto token = query.find("oauth_token");
    const auto verifier = query.find("oauth_verifier");
    return token != query.end() && token->second == pendingRequestToken && verifier != query.end() &&
           !verifier->second.empty();
}

// Turns the redirect into one response: either an error with kSignInRefused, or token and
// verifier.
void OAuth10aImpl::deliverRedirect(const LoopbackRedirectReceiver::Query& query, bool expired) {
    RedirectResponse response;
    // Expiry is tested first because its query is empty, and `at` below would throw on it.
    if (expired) {
        response.error = SHARE_ERROR(AuthenticationError, "The sign-in was not completed in time");
        response.signInCode = kSignInRefused;
    } else if (query.count("denied")) {
        response.error = SHARE_ERROR(AuthenticationError, "Access Denied");
        response.signInCode = kSignInRefused;
    } else {
        // Both names are present here: isSignInAnswer accepts a query without "denied" only if it
        // has them.
        response.token = query.at("oauth_token");
        response.verifier = query.at("oauth_verifier");
    }
    if (response.error.code != ShareError::Success)
        SHARE_LOG(Error, kLogFile, "Sign-in: %s\n", response.error.message.c_str());
    // The handler may call getAccessToken or cancel, which destroy the receiver this call came
    // from. Nothing after it may use the receiver or `query`.
    if (redirectHandler)
        redirectHandler(redirectContext, response);
}

// Shared by both token requests. On true `body` holds the answer; on false the reason is in
// `error`, which the callers copy into their record.
bool OAuth10aImpl::handleHttpResponse(const HttpLink::HttpResponse& response, std::string& body) {
    // An HttpError passes on to the status check below, so a 401 is reported as "Wrong http status
    // code: 401". Other errors are reported as a failed request with their cause chained.
    if (response.error.code != ShareError::Success && response.error.code != ShareError::HttpError) {
        error = SHARE_ERROR(HttpError, "Http request failed");
        error.Chain(response.error);
        SHARE_LOG(Error, kLogFile, "%s\n", error.message.c_str());
        return false;
    }
    // The headers and body of a token answer carry tokens: only the status is told.
    SHARE_LOG(Log, kLogFile, "http response status: %s\n", response.statusLine.c_str());
    // Only 200 counts as success; another 2xx status is an error too.
    if (response.statusCode == 200) {
        body.assign(response.body.begin(), response.body.end());
        // One NUL at the end is taken off, so that it can't stick to the last field: "true" with a
        // NUL behind it would not equal "true".
        if (!body.empty() && body.back() == '\0')
            body.pop_back();
        return true;
    }
    error = SHARE_ERROR(HttpError, (FormatString("Wrong http status code: {}") % response.statusCode).str());
    SHARE_LOG(Error, kLogFile, "%s\n", error.message.c_str());
    return false;
}

// Accepts a form such as oauth_token=A&oauth_token_secret=B&oauth_callback_confirmed=true. If one
// of the three is missing the error is set, but fields that were found stay filled in, so the
// error has to be checked first.
OAuth::RequestTokenResponse OAuth10aImpl::parseRequestTokenResponse(const std::string& body) const {
    const OAuthTexts::StringMap fields = OAuthTexts::parseForm(body);
    RequestTokenResponse record;
    const auto text = [&fields](const char* name) {
        const auto found = fields.find(name);
        return found == fields.end() ? std::string() : found->second;
    };
    record.token = text("oauth_token");
    record.tokenSecret = text("oauth_token_secret");
    // The confirmation is how OAuth 1.0a tells that the service took the callback address; any
    // value other than "true" counts as a refusal.
    const bool confirmed = text("oauth_callback_confirmed") == "true";
    if (!confirmed)
        SHARE_LOG(Error, kLogFile, "Callback was not confirmed\n");
    if (record.token.empty() || record.tokenSecret.empty() || !confirmed)
        record.error = SHARE_ERROR(ResponseError, confirmed ? "Wrong request token response"
                                                            : "Wrong request token response: Callback was not confirmed");
    return record;
}

// Fields other than the token and its secret are ignored. As with the request token, a record with
// an error may be partly filled.
OAuth::AccessTokenResponse OAuth10aImpl::parseAccessTokenResponse(const std::string& body) const {
    const OAuthTexts::StringMap fields = OAuthTexts::parseForm(body);
    AccessTokenResponse record;
    if (const auto found = fields.find("oauth_token"); found != fields.end())
        record.accessToken = found->second;
    if (const auto found = fields.find("oauth_token_secret"); found != fields.end())
        record.tokenSecret = found->second;
    if (record.accessToken.empty() || record.tokenSecret.empty())
        record.error = SHARE_ERROR(ResponseError, "Wrong access token response");
    return record;
}

// `self` is the object that posted the request. Interim reports are skipped; on any other the
// request token handler is called, with a token or with an error.
HttpLink::ProgressAction OAuth10aImpl::requestTokenHttpResponseHandler(void* self,
                                                                      const HttpLink::HttpResponse& response) {
    auto* oauth = static_cast<OAuth10aImpl*>(self);
    if (response.error.code == ShareError::InProgress)
        return HttpLink::Continue;
    std::string body;
    RequestTokenResponse record;
    if (oauth->handleHttpResponse(response, body)) {
        record = oauth->parseRequestTokenResponse(body);
        SHARE_LOG(Debug, kLogFile, "%s", (FormatString("RequestToken response result: {}") % record.error).str().c_str());
        // Stored before the handler is called, since the handler may send the user to the browser
        // and the redirect is checked against this token.
        if (record.error.code == ShareError::Success)
            oauth->pendingRequestToken = record.token;
    } else {
        SHARE_LOG(Error, kLogFile, "Can't get request token\n");
        record.error = oauth->error;
    }
    // Without a token no redirect could be accepted, so the listening ends at once instead of
    // waiting for its time to run out.
    if (record.error.code != ShareError::Success)
        oauth->receiver.reset();
    if (oauth->requestTokenHandler)
        oauth->requestTokenHandler(oauth->requestTokenContext, record);
    return HttpLink::Continue;
}

// The last step of the sign-in. The receiver needs no care here, as getAccessToken dropped it once
// the request was posted; the record goes to the caller and no token is kept in this object.
HttpLink::ProgressAction OAuth10aImpl::accessTokenHttpResponseHandler(void* self,
                                                                     const HttpLink::HttpResponse& response) {
    auto* oauth = static_cast<OAuth10aImpl*>(self);
    if (response.error.code == ShareError::InProgress)
        return HttpLink::Continue;
    std::string body;
    AccessTokenResponse record;
    if (oauth->handleHttpResponse(response, body)) {
        record = oauth->parseAccessTokenResponse(body);
        SHARE_LOG(Debug, kLogFile, "%s", (FormatString("AccessToken response result: {}") % record.error).str().c_str());
    } else {
        SHARE_LOG(Error, kLogFile, "Can't get access token\n");
        // handleHttpResponse has just set `error`, so it belongs to this response and not to an
        // earlier one.
        record.error = oauth->error;
    }
    if (oauth->accessTokenHandler)
        oauth->accessTokenHandler(oauth->accessTokenContext, record);
    return HttpLink::Continue;
}

} // namespace zelkcore
