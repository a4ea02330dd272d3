#pragma once

#include "Plugins/social-nets-uploader/MultipartInputStream.h"
#include "Plugins/social-nets-uploader/ShareError.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CXSocketWatcher;

namespace zelkcore {

// Sends one HTTPS request at a time on the main loop and reports its progress and its response
// to a handler, always from the loop and never from inside the transfer. Only https addresses are
// used, the peer's certificate and host are verified, redirects are not followed (a 3xx is an
// HttpError), and no request header is added beyond Host and the body's Content-Length.
class HttpLink {
public:
    using StringMap = std::map<std::string, std::string>;

    struct HttpRequest {
        std::string method;
        std::string url;
        StringMap headers;
        std::shared_ptr<MultipartInputStream> bodyStream;
        std::vector<char> body;
        void clear();
    };

    struct HttpResponse {
        ShareError error;
        int32_t statusCode = 0; // 0 until a final response arrived
        std::string statusLine;
        float progress = 0.0f;
        StringMap headers;
        std::vector<char> body; // the response body and one zero byte; empty when none came
        void clear();
    };

    enum ProgressAction : int32_t { Continue = 0, Cancel = 1 };
    using Handler = ProgressAction (*)(void* context, const HttpResponse& response);

    // The largest response body and header line taken, and how long a silent peer is waited for.
    static constexpr size_t kMaxResponseBody = 16u << 20;
    static constexpr size_t kMaxHeaderLine = 64u << 10;
    static constexpr long kSilenceSeconds = 60;

    static std::shared_ptr<HttpLink> create(CXSocketWatcher& loop);
    // A link on the main loop's watcher; empty when none was set.
    static std::shared_ptr<HttpLink> create();

    virtual ~HttpLink() = default;
    // Starts the request; the handler sees InProgress reports while a streamed body goes out
    // (percent 100, "Uploaded.", once it is all out) and then exactly one final report: a
    // response with its status, or a failure. Nothing follows a Cancel.
    virtual ShareError doHttpRequest(HttpRequest& request, Handler handler, void* context) = 0;
    virtual void cancel() = 0;

    // Percent-encodes every byte of the UTF-8 text but letters, digits and "-._~".
    static std::string urlEscape(const std::string& text);
    // "?k1=v1&k2=v2" in key order, escaped; empty for no entries.
    static std::string prepareQuery(const StringMap& parameters);
};

} // namespace zelkcore
