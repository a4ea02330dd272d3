#pragma once
// Work run in a forked child whose address space may grow by no more than a bound, so that a
// test of a memory limit neither takes the machine's memory on a faulty build nor counts the
// test process's own pages.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace quillotest {

// The address space the process holds now, from the kernel's account.
inline size_t currentAddressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return size_t(std::stoull(line.substr(7))) * 1024;
    return 0;
}

enum class ChildOutcome { True, False, Failed };

// Runs `work` in a child allowed `addedBytes` more address space than the test process holds:
// True or False as `work` answered, Failed when the child ended otherwise (a failed allocation
// that aborted, a crash).
inline ChildOutcome runWithinAddedMemory(size_t addedBytes, const std::function<bool()>& work) {
    std::fflush(nullptr);
    const size_t held = currentAddressSpaceBytes();
    const pid_t child = fork();
    if (child == 0) {
        const rlimit bound{held + addedBytes, held + addedBytes};
        if (held == 0 || setrlimit(RLIMIT_AS, &bound) != 0)
            _exit(3);
        bool answer = false;
        try {
            answer = work();
        } catch (...) {
            _exit(4);
        }
        _exit(answer ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return ChildOutcome::Failed;
    return WEXITSTATUS(status) == 0 ? ChildOutcome::True : ChildOutcome::False;
}

} // namespace quillotest
