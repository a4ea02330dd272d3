// A program run on bytes from outside: its answer comes back whole; one that crashes, ends without
// answering, overruns its time or is stopped costs only the answer, is reaped before the call
// returns and never held the caller's loop; one that cannot be started says why; it holds only
// its own three descriptors.
#include "Core/Linux/CChildProcessCall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using zelkcore::CChildProcessCall;
using Ending = CChildProcessCall::Ending;

// A shell program as the reader; `script` runs with `input` on its stdin.
CChildProcessCall::Request shell(const std::string& script, const std::string& input = std::string()) {
    CChildProcessCall::Request request;
    request.program = "/bin/sh";
    request.arguments = {"-c", script};
    request.input = input.data();
    request.inputSize = input.size();
    return request;
}

// The children of the calling thread that are not reaped yet.
std::string unreapedChildren() {
    std::ifstream in("/proc/thread-self/children");
    std::string children;
    std::getline(in, children);
    return children;
}

TEST(CChildProcessCall, theAnswerComesBackWholeAndAFaultEndsOnlyTheProgram) {
    // More than a pipe holds, with every byte value, through the input and back: the length
    // 3 MiB + 7 as eight bytes, then the input.
    std::string large(3 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = char(i * 131 % 256);
    const CChildProcessCall::Result whole =
        CChildProcessCall::run(shell(R"(printf '\007\000\060\000\000\000\000\000'; exec cat)", large));
    EXPECT_TRUE(whole.answered());
    EXPECT_EQ(whole.answer, large);
    const CChildProcessCall::Result empty = CChildProcessCall::run(shell(R"(printf '\000\000\000\000\000\000\000\000')"));
    EXPECT_TRUE(empty.answered());
    EXPECT_TRUE(empty.answer.empty());

    const struct {
        const char* what;
        const char* script;
        int signal;
    } faults[] = {
        {"abort", "kill -ABRT $$", SIGABRT},
        {"segfault", R"(printf '\001\000\000\000\000\000\000\000'; kill -SEGV $$)", SIGSEGV},
        {"no answer", "exit 0", 0},
        {"an answer and a failure", R"(printf '\001\000\000\000\000\000\000\000x'; exit 1)", 0},
        {"a short answer", R"(printf '\002\000\000\000\000\000\000\000x')", 0},
    };
    for (const auto& fault : faults) {
        const CChildProcessCall::Result result = CChildProcessCall::run(shell(fault.script));
        EXPECT_EQ(result.ending, Ending::Failed) << fault.what;
        EXPECT_TRUE(result.answer.empty()) << fault.what;
        EXPECT_EQ(result.signal, fault.signal) << fault.what;
    }
    EXPECT_EQ(unreapedChildren(), "");
}

// The caller's loop keeps turning while the program runs: the program that sleeps past the time
// bound is killed at the bound, one that loops is killed when the caller says stop.
TEST(CChildProcessCall, aProgramThatOverrunsOrIsStoppedIsKilledWhileTheCallersLoopTurns) {
    CChildProcessCall::Request sleeper = shell("exec sleep 30");
    sleeper.timeLimit = std::chrono::seconds(1);
    int turns = 0;
    sleeper.stop = [&turns] {
        ++turns;
        return false;
    };
    const auto start = std::chrono::steady_clock::now();
    const CChildProcessCall::Result late = CChildProcessCall::run(sleeper);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(late.ending, Ending::TookTooLong);
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_GE(turns, 10);
    EXPECT_EQ(CChildProcessCall::describeFailure(late, "The FBX reader", sleeper),
              "The FBX reader took longer than 1 s.");
    EXPECT_EQ(unreapedChildren(), "");

    CChildProcessCall::Request looper = shell("while :; do :; done");
    turns = 0;
    looper.stop = [&turns] { return ++turns == 5; };
    const CChildProcessCall::Result stopped = CChildProcessCall::run(looper);
    EXPECT_EQ(stopped.ending, Ending::Stopped);
    EXPECT_EQ(turns, 5);
    EXPECT_EQ(unreapedChildren(), "");
}

TEST(CChildProcessCall, aProgramThatCannotBeStartedSaysWhy) {
    CChildProcessCall::Request request = shell("");
    request.program = (fs::temp_directory_path() / "no-such-folder" / "reader").string();
    const CChildProcessCall::Result result = CChildProcessCall::run(request);
    EXPECT_EQ(result.ending, Ending::NotStarted);
    EXPECT_EQ(CChildProcessCall::describeFailure(result, "The 3D Studio reader", request),
              "The 3D Studio reader could not be started: " + request.program + ": No such file or directory.");
}

// Its input on stdin, its answer's pipe on stdout, /dev/null on stderr, and nothing of the
// caller's: not a descriptor the caller left open across exec either.
TEST(CChildProcessCall, theProgramHoldsOnlyItsOwnDescriptors) {
    const std::string input = "input";
    const int leftOpen = open("/dev/null", O_RDONLY);
    ASSERT_GE(leftOpen, 3);
    CChildProcessCall::Request request = shell("exec sleep 30", input);
    std::map<std::string, std::string> descriptors;
    request.stop = [&descriptors] {
        const std::string child = unreapedChildren();
        if (child.empty())
            return false;
        const fs::path folder = fs::path("/proc") / std::to_string(std::stoi(child)) / "fd";
        std::map<std::string, std::string> seen;
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
            seen[entry.path().filename().string()] = fs::read_symlink(entry.path(), error).string();
        // Until the program has been exec'd, the shell's own descriptors may show.
        std::ifstream command(fs::path(folder).parent_path() / "comm");
        std::string name;
        std::getline(command, name);
        if (name != "sleep")
            return false;
        descriptors = seen;
        return true;
    };
    EXPECT_EQ(CChildProcessCall::run(request).ending, Ending::Stopped);
    close(leftOpen);
    ASSERT_EQ(descriptors.size(), 3u);
    EXPECT_EQ(descriptors["0"].rfind("/memfd:reader-input", 0), 0u) << descriptors["0"];
    EXPECT_EQ(descriptors["1"].rfind("pipe:", 0), 0u) << descriptors["1"];
    EXPECT_EQ(descriptors["2"], "/dev/null");
}

TEST(CChildProcessCall, theUserIsToldHowTheReaderEnded) {
    const CChildProcessCall::Request request;
    const struct {
        Ending ending;
        int signal;
        const char* message;
    } cases[] = {
        {Ending::Failed, 0, "The FBX reader failed on this file."},
        {Ending::Failed, SIGKILL, "The FBX reader failed on this file (signal 9, Killed)."},
        {Ending::Failed, SIGXCPU, "The FBX reader failed on this file (signal 24, CPU time limit exceeded)."},
        {Ending::TookTooLong, 0, "The FBX reader took longer than 60 s."},
        {Ending::Stopped, 0, "The FBX reader was stopped."},
        {Ending::OutOfMemory, 0, "The FBX reader needed more than the 1024 MB of memory one file may take."},
    };
    for (const auto& c : cases) {
        CChildProcessCall::Result result;
        result.ending = c.ending;
        result.signal = c.signal;
        EXPECT_EQ(CChildProcessCall::describeFailure(result, "The FBX reader", request), c.message);
    }
}

} // namespace
} // namespace quillotest
