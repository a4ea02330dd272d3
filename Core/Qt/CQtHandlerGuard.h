#pragma once

#include "Core/Foundation/System/CXLogMessage.h"

#include <exception>
#include <utility>

namespace zelkcore {

// Runs a handler that Qt's event loop called (an event, a filter, a paint, a timer). An exception
// that left it would travel through Qt's loop and end the process: it is logged with `where`
// instead. The handler's answer, if any, is dropped; false when it threw.
template <typename Handler> bool callQtHandler(const char* where, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const std::exception& e) {
        CXLogStdException(where, 0, e.what());
    } catch (...) {
        CXLogUnknownException(where, 0);
    }
    return false;
}

} // namespace zelkcore
