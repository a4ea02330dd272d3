#pragma once

#include <functional>
#include <string>

namespace zelkcore {

// Runs a piece of work in a child process and hands its answer back: for libraries given input
// from outside that may crash, leak or damage their own state on it. A fault of the work ends the
// child alone; the caller learns that no answer came. The child is a fork of the caller: it sees
// the caller's memory as it was, runs only the calling thread and none of the program's crash
// handlers, and ends without running the process's exit handlers.
class CChildProcessCall {
public:
    struct Result {
        // The work returned and its whole answer arrived.
        bool answered = false;
        std::string answer;
        // The signal that ended the child, 0 when none did or that cannot be told.
        int signal = 0;
    };

    static Result run(const std::function<std::string()>& work);
};

} // namespace zelkcore
