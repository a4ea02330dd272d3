#pragma once

#include <cstdint>
#include <string>

namespace zelkcore {

// The uploader's severity-gated log, written through the core's logging. A caller tests
// `getGlobalMaxSeverity() >= severity` before it formats anything; `log` itself does not.
// Tokens, Authorization headers and token-endpoint bodies are never passed to it.
class Logger {
public:
    enum Severity : int32_t { Fatal = 0, Error = 1, Warning = 2, Info = 3, Debug = 4, Log = 5 };

    static void log(Severity severity, const char* file, int line, const char* function, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    static Severity getGlobalMaxSeverity();
    // "errno: N (system text)".
    static std::string formatErrno(int error);
    // The tag written in front of a message: "(F)" … "(L)", "(U)" for an unknown severity.
    static const char* tag(Severity severity);
};

} // namespace zelkcore

// Logs at `severity` when the global maximum allows it; the arguments are evaluated only then.
#define SHARE_LOG(severity, file, ...)                                                                            \
    do {                                                                                                          \
        if (::zelkcore::Logger::getGlobalMaxSeverity() >= ::zelkcore::Logger::severity)                          \
            ::zelkcore::Logger::log(::zelkcore::Logger::severity, file, __LINE__, __func__, __VA_ARGS__);         \
    } while (0)
