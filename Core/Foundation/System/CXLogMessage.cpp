#include "Core/Foundation/System/CXLogMessage.h"

#include "Core/Foundation/System/CXSystemLog.h"

#include <cstdio>
#include <string>

namespace {

std::string formatUnbounded(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0)
        return format;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

void CXLogMessageV(int type, const char* format, va_list args) {
    if (type != CXLogTypeMessage || !format)
        return;
    std::string text = formatUnbounded(format, args);
    const bool ended = !text.empty() && text.back() == '\n';
    CXSystemLog::shared().write(ended ? std::string_view(text).substr(0, text.size() - 1) : std::string_view(text));
    if (!ended)
        text.push_back('\n');
    std::fputs(text.c_str(), stderr);
}

void CXLogMessage(int type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    CXLogMessageV(type, format, args);
    va_end(args);
}

bool CX_soft_assert(const char* expression, const char* file, unsigned line) {
    CXLogMessage(CXLogTypeMessage, "%s:%u: failed soft assertion: %s'\n", file, line, expression);
    return false;
}

void CXLogOgreException(const char* file, unsigned line, const char* description) {
    CXLogMessage(CXLogTypeMessage, "%s:%u: Ogre exception was caught: %s", file, line, description);
}

void CXLogStdException(const char* file, unsigned line, const char* what) {
    CXLogMessage(CXLogTypeMessage, "%s:%u: std::exception was caught: %s", file, line, what);
}

void CXLogUnknownException(const char* file, unsigned line) {
    CXLogMessage(CXLogTypeMessage, "%s:%u: C++ exception was caught", file, line);
}
