// The head of a web service's answer, line by line as the transfer hands it over, through the
// uploader's response reader.
#include "Plugins/social-nets-uploader/HttpLinkImpl.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string statusLine;
    int32_t statusCode = 0;
    zelkcore::HttpLink::StringMap headers;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        end = end == std::string::npos ? input.size() : end + 1;
        zelkcore::HttpLinkImpl::parseHeaderLine(input.substr(start, end - start), statusLine, statusCode, headers);
        start = end;
    }
    if (statusCode < 0 || statusCode > 999)
        __builtin_trap();
    return 0;
}
