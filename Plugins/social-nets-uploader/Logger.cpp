#include "Plugins/social-nets-uploader/Logger.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/FormatString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace zelkcore {

namespace {

// The one logger of the process: both halves of a message are written under its lock so that
// lines of two threads never interleave.
struct LoggerImpl {
    std::recursive_mutex mutex;
    Logger::Severity maxSeverity = Logger::Warning;
};

LoggerImpl& loggerImpl() {
    static LoggerImpl impl;
    return impl;
}

} // namespace

const char* Logger::tag(Severity severity) {
    switch (severity) {
    case Fatal: return "(F)";
    case Error: return "(E)";
    case Warning: return "(W)";
    case Info: return "(I)";
    case Debug: return "(D)";
    case Log: return "(L)";
    }
    return "(U)";
}

// The core's logging ends every call with a line break, so the tag and place are written in
// front of the formatted message in one call rather than in two.
void Logger::log(Severity severity, const char* file, int line, const char* /*function*/, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);
    LoggerImpl& impl = loggerImpl();
    std::lock_guard<std::recursive_mutex> lock(impl.mutex);
    CXLogMessage(CXLogTypeMessage, "%s: %s:%d: %s", tag(severity), file ? file : "", line, message.c_str());
}

Logger::Severity Logger::getGlobalMaxSeverity() { return loggerImpl().maxSeverity; }

std::string Logger::formatErrno(int error) {
    char buffer[256];
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return (FormatString("errno: {} ({})") % error % text).str();
}

} // namespace zelkcore
