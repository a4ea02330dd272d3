// Work run in a child process: its answer comes back whole, and a child that crashes or ends
// without answering costs only the answer.
#include "Core/Linux/CChildProcessCall.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace quillotest {
namespace {

using zelkcore::CChildProcessCall;

TEST(CChildProcessCall, theAnswerComesBackWholeAndAFaultEndsOnlyTheChild) {
    // More than a pipe holds, with every byte value.
    std::string large(3 * 1024 * 1024 + 7, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = char(i * 131 % 256);
    const CChildProcessCall::Result whole = CChildProcessCall::run([&] { return large; });
    EXPECT_TRUE(whole.answered);
    EXPECT_EQ(whole.answer, large);
    EXPECT_TRUE(CChildProcessCall::run([] { return std::string(); }).answered);

    const struct {
        const char* what;
        std::function<std::string()> work;
        int signal;
    } faults[] = {
        {"abort", [] { std::abort(); return std::string("x"); }, SIGABRT},
        {"segfault", [] { std::raise(SIGSEGV); return std::string("x"); }, SIGSEGV},
        {"exit", [] { _exit(0); return std::string("x"); }, 0},
        {"throw", []() -> std::string { throw 1; }, 0},
    };
    for (const auto& fault : faults) {
        const CChildProcessCall::Result result = CChildProcessCall::run(fault.work);
        EXPECT_FALSE(result.answered) << fault.what;
        EXPECT_TRUE(result.answer.empty()) << fault.what;
        EXPECT_EQ(result.signal, fault.signal) << fault.what;
    }
}

} // namespace
} // namespace quillotest
