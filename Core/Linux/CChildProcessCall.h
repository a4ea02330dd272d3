#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zelkcore {

// Runs a program of our own on bytes from outside and hands its answer back: for libraries given
// input from outside that may crash, loop, leak or damage their own state on it. The program is
// started with exec and holds none of the caller's descriptors, threads or locks: its input on
// stdin, the pipe of its answer on stdout, /dev/null on stderr. Its answer is its whole output, the
// answer's length (8 bytes, in the machine's order) and then the answer. The caller waits at most
// the request's time bound, and asks between short waits whether to stop; a program that overruns
// or is stopped is killed and reaped before the call returns, as on every other way out.
class CChildProcessCall {
public:
    // The bounds of one reading: wall time, processor time and address space. The program sets
    // the last two on itself from its first two arguments before it reads anything. The answer
    // taken back is bounded apart, so that what the caller builds from it stays within memory too.
    static constexpr int kTimeLimitSeconds = 60;
    static constexpr int kCpuLimitSeconds = 60;
    static constexpr uint64_t kMemoryLimit = 1ull * 1024 * 1024 * 1024;
    static constexpr uint64_t kAnswerLimit = 256ull * 1024 * 1024;
    // The exit status of a program whose memory ran out at its bound.
    static constexpr int kOutOfMemoryStatus = 3;

    struct Request {
        std::string program;
        // After the program's name.
        std::vector<std::string> arguments;
        const void* input = nullptr;
        size_t inputSize = 0;
        std::chrono::milliseconds timeLimit{std::chrono::seconds(kTimeLimitSeconds)};
        // Asked between waits, so that the caller's loop keeps turning; true stops the program.
        std::function<bool()> stop;
    };

    // OutOfMemory: the program needed more than its address space bound, or its answer was longer
    // than the answer bound.
    enum class Ending { Answered, NotStarted, TookTooLong, Stopped, OutOfMemory, Failed };

    struct Result {
        Ending ending = Ending::Failed;
        std::string answer;
        // The signal that ended the program, 0 when none did.
        int signal = 0;
        // Why the program could not be started.
        std::string startError;

        bool answered() const { return ending == Ending::Answered; }
    };

    static Result run(const Request& request);

    // The program's side: writes `answer` to `fd` as run() takes it; false when it could not.
    static bool writeAnswer(int fd, const std::string& answer);

    // The reader program: the one beside the running program, else the build's own.
    static std::string readerProgram();
    // The reader's own arguments after the bounds that it sets on itself.
    static std::vector<std::string> readerArguments(const std::vector<std::string>& arguments);
    // What the user is told of a reading that gave no answer, `reader` naming the reader ("The FBX
    // reader"), with the time bound of `request`.
    static std::string describeFailure(const Result& result, const std::string& reader, const Request& request);
};

} // namespace zelkcore
