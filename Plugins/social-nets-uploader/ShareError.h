#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace zelkcore {

// The result of every operation of the uploader: a code, a technical message for the log, a text
// for the user and the place that made it, with an optional older error as its cause. `Success`
// is the normal result; `InProgress` means the operation goes on and is no failure.
class ShareError {
public:
    enum ErrorCode : int32_t {
        Success = 0,
        InProgress = 1,
        Canceled = 2,
        Eof = 3,
        WrongArgument = 4,
        NotImplemented = 5,
        GeneralError = 6,
        KeyChainError = 7,
        CantPostRequest = 8,
        ErrorDuringPost = 9,
        AuthenticationError = 10,
        CantGetRequestToken = 11,
        CantGetAccessToken = 12,
        HttpError = 13,
        StreamError = 14,
        WrongJsonResponse = 15,
        ResponseError = 16,
    };

    // An empty detail becomes the code's recommendation in the interface language.
    ShareError(ErrorCode code = Success, std::string message = {}, std::string detail = {},
               const char* file = nullptr, int32_t line = 0, const char* function = nullptr);
    virtual ~ShareError() = default;
    ShareError(const ShareError&) = default;
    ShareError& operator=(const ShareError&) = default;

    // Makes a copy of `other` (with its own cause, shared) this error's cause, replacing any
    // earlier one: the newest error is in front.
    void Chain(const ShareError& other);

    // The recommendation for a known code, empty for any other.
    static const char* recommendation(ErrorCode code);

    ErrorCode code;
    std::string message;
    std::string detail;
    const char* file;
    int32_t line;
    const char* function;
    std::shared_ptr<ShareError> cause;
};

std::ostream& operator<<(std::ostream& stream, ShareError::ErrorCode code);
std::ostream& operator<<(std::ostream& stream, const ShareError& error);

} // namespace zelkcore

// An error made here, with this source place.
#define SHARE_ERROR(code, message) \
    ::zelkcore::ShareError(::zelkcore::ShareError::code, (message), std::string(), __FILE__, __LINE__, __func__)
