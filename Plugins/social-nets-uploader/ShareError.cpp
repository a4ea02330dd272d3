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

const Recommendation gRecommendations[] = {
    {ShareError::Success, "Success", "No problem"},
    {ShareError::InProgress, "InProgress", "Upload is in progress"},
    {ShareError::Canceled, "Canceled", "Last upload attempt was cancelled"},
    {ShareError::Eof, "Eof", "End of sent data or server has closed the connection"},
    {ShareError::WrongArgument, "WrongArgument", "Argument for the function is not valid, please, report a bug"},
    {ShareError::NotImplemented, "NotImplemented", "Functionality is not implemented, please, report a bug"},
    {ShareError::GeneralError, "GeneralError", "Unrecoverable error has occurred, try again later"},
    {ShareError::KeyChainError, "KeyChainError", "Can't get access to the KeyChain"},
    {ShareError::CantPostRequest, "CantPostRequest",
     "An error occurred during request posting, please, check that you have reliable network connection and the "
     "service is accessable, report a bug"},
    {ShareError::ErrorDuringPost, "ErrorDuringPost",
     "An error occurred during upload, please, check that you have reliable network connection and the service is "
     "accessable, report a bug"},
    {ShareError::AuthenticationError, "AuthenticationError",
     "Can't get required access tokens, please, make sure you have allowed us to publish content to the service on "
     "your behalf"},
    {ShareError::CantGetRequestToken, "CantGetRequestToken",
     "Can't get request token, please, make sure you have allowed us to publish content to the service on your "
     "behalf"},
    {ShareError::CantGetAccessToken, "CantGetAccessToken",
     "Can't get access token, please, make sure you have allowed us to publish content to the service on your "
     "behalf"},
    {ShareError::HttpError, "HttpError",
     "HTTP interaction with the service has failed, please, check that you have reliable network connection and the "
     "service is accessable, report a bug"},
    {ShareError::StreamError, "StreamError",
     "A system network error occurred, please, check that you have reliable network connection and the service is "
     "accessable, report a bug"},
    {ShareError::WrongJsonResponse, "WrongJsonResponse",
     "Wrong JSON response format, probably it has been changed, please, report a bug"},
    {ShareError::ResponseError, "ResponseError",
     "Service's response does not contain required data, probably it has been changed, please, report a bug"},
};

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
