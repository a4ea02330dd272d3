#include "Core/Linux/CChildProcessCall.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace zelkcore {

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

CChildProcessCall::Result CChildProcessCall::run(const std::function<std::string()>& work) {
    Result result;
    // The child answers through a pipe, its answer's length first: whoever else in the program
    // reaps children, an answer of the length announced is the child's word, and a pipe closed
    // before it one of a child that failed.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return result;
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return result;
    }
    if (child == 0) {
        for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
            std::signal(signal, SIG_DFL);
        std::signal(SIGPIPE, SIG_IGN);
        close(pipeEnds[0]);
        // Whatever the work throws ends the child here: it never returns into the caller's code.
        std::string answer;
        try {
            answer = work();
        } catch (...) {
            _exit(1);
        }
        const uint64_t length = answer.size();
        char head[sizeof length];
        std::memcpy(head, &length, sizeof length);
        const bool sent =
            writeAll(pipeEnds[1], head, sizeof head) && writeAll(pipeEnds[1], answer.data(), answer.size());
        _exit(sent ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::string received;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, size_t(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    pid_t waited = 0;
    do
        waited = waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited == child && WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    uint64_t length = 0;
    if (received.size() >= sizeof length) {
        std::memcpy(&length, received.data(), sizeof length);
        if (length == received.size() - sizeof length) {
            result.answered = true;
            received.erase(0, sizeof length);
            result.answer = std::move(received);
        }
    }
    return result;
}

} // namespace zelkcore
