#include "Plugins/social-nets-uploader/ShareError.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Foundation/Text/FormatString.h"

#include <iterator>

namespace zelkcore {

namespace {

struct Recommendation {
    ShareError::ErrorCode code;
    const char* name;
    const char* text;
};

// The endings the recommendations share; the whole texts are the keys of their translations.
#define SHARE_CHECK_NETWORK \
    ", please, check that you have reliable network connection and the service is accessable, report a bug"
#define SHARE_ALLOW_PUBLISHING ", please, make sure you have allowed us to publish content to the service on your behalf"
#define SHARE_REPORT_BUG ", please, report a bug"
// A code's row: its name as the enumeration spells it, and its recommendation.
#define SHARE_ROW(code, text) {ShareError::code, #code, text}

const Recommendation gRecommendations[] = {
    SHARE_ROW(Success, "No problem"),
    SHARE_ROW(InProgress, "Upload is in progress"),
    SHARE_ROW(Canceled, "Last upload attempt was cancelled"),
    SHARE_ROW(Eof, "End of sent data or server has closed the connection"),
    SHARE_ROW(WrongArgument, "Argument for the function is not valid" SHARE_REPORT_BUG),
    SHARE_ROW(NotImplemented, "Functionality is not implemented" SHARE_REPORT_BUG),
    SHARE_ROW(GeneralError, "Unrecoverable error has occurred, try again later"),
    SHARE_ROW(KeyChainError, "Can't get access to the KeyChain"),
    SHARE_ROW(CantPostRequest, "An error occurred during request posting" SHARE_CHECK_NETWORK),
    SHARE_ROW(ErrorDuringPost, "An error occurred during upload" SHARE_CHECK_NETWORK),
    SHARE_ROW(AuthenticationError, "Can't get required access tokens" SHARE_ALLOW_PUBLISHING),
    SHARE_ROW(CantGetRequestToken, "Can't get request token" SHARE_ALLOW_PUBLISHING),
    SHARE_ROW(CantGetAccessToken, "Can't get access token" SHARE_ALLOW_PUBLISHING),
    SHARE_ROW(HttpError, "HTTP interaction with the service has failed" SHARE_CHECK_NETWORK),
    SHARE_ROW(StreamError, "A system network error occurred" SHARE_CHECK_NETWORK),
    SHARE_ROW(WrongJsonResponse, "Wrong JSON response format, probably it has been changed" SHARE_REPORT_BUG),
    SHARE_ROW(ResponseError, "Service's response does not contain required data, probably it has been changed"
                             SHARE_REPORT_BUG),
};

#undef SHARE_ROW
#undef SHARE_REPORT_BUG
#undef SHARE_ALLOW_PUBLISHING
#undef SHARE_CHECK_NETWORK

const Recommendation* findRow(ShareError::ErrorCode code) {
    for (const Recommendation& row : gRecommendations)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

ShareError::ShareError(ErrorCode code_, std::string message_, std::string detail_, const char* file_, int32_t line_,
                       const char* function_)
    : code(code_), message(std::move(message_)), detail(std::move(detail_)), file(file_), line(line_),
      function(function_) {
    if (detail.empty()) {
        if (const char* text = recommendation(code))
            detail = CXLocalizedString(text, text);
    }
}

void ShareError::Chain(const ShareError& other) { cause = std::make_shared<ShareError>(other); }

const char* ShareError::recommendation(ErrorCode code) {
    const Recommendation* row = findRow(code);
    return row ? row->text : nullptr;
}

std::ostream& operator<<(std::ostream& stream, ShareError::ErrorCode code) {
    const Recommendation* row = findRow(code);
    return stream << (row ? row->name : "Unknown Error");
}

std::ostream& operator<<(std::ostream& stream, const ShareError& error) {
    return stream << (FormatString("ShareError ( {}:{}/{} : {} : {}\n{}\n )") % error.file % error.line % "" %
                      error.code % error.message % error.detail);
}

} // namespace zelkcore
