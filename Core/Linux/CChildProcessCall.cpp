#include "Core/Linux/CChildProcessCall.h"

#include "Core/QuilloBuildInfo.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelkcore {

namespace {

using Clock = std::chrono::steady_clock;

// Between two questions whether to stop, so that a Cancel is heard within this.
constexpr int kSliceMilliseconds = 50;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// The started program: killed and reaped on every way out that has not reaped it.
class Child {
public:
    explicit Child(pid_t pid) : m_pid(pid) {}
    ~Child() { kill(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void kill() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
    }
    // Whether the program has ended; its status is then taken.
    bool reaped(int& status) {
        pid_t waited = 0;
        do
            waited = waitpid(m_pid, &status, WNOHANG);
        while (waited < 0 && errno == EINTR);
        if (waited == 0)
            return false;
        m_pid = 0;
        return true;
    }

private:
    pid_t m_pid;
};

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

CChildProcessCall::Result notStarted(const char* what, int error) {
    CChildProcessCall::Result result;
    result.ending = CChildProcessCall::Ending::NotStarted;
    result.startError = std::string(what) + ": " + std::strerror(error);
    return result;
}

// The input as a file of its own in memory: the program reads exactly the bytes the caller checked.
int inputFile(const void* data, size_t size) {
    const int fd = memfd_create("reader-input", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!writeAll(fd, static_cast<const char*>(data), size) || lseek(fd, 0, SEEK_SET) != 0) {
        const int error = errno ? errno : EIO;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Starts the program with stdin, stdout and stderr only, every signal at its default and none
// blocked; 0 or the error.
int spawn(const CChildProcessCall::Request& request, int input, int output, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    if (const int failed = posix_spawn_file_actions_init(&actions))
        return failed;
    posix_spawnattr_t attributes;
    if (const int failed = posix_spawnattr_init(&attributes)) {
        posix_spawn_file_actions_destroy(&actions);
        return failed;
    }
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    int failed = posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    failed = failed ? failed : posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    failed = failed ? failed : posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    failed = failed ? failed : posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    failed = failed ? failed : posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    failed = failed ? failed : posix_spawnattr_setsigmask(&attributes, &none);
    failed = failed ? failed : posix_spawnattr_setsigdefault(&attributes, &all);
    if (!failed) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(request.program.c_str()));
        for (const std::string& argument : request.arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        failed = posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed;
}

} // namespace

CChildProcessCall::Result CChildProcessCall::run(const Request& request) {
    errno = 0;
    Descriptor input(inputFile(request.input, request.inputSize));
    if (input.get() < 0)
        return notStarted("the input could not be handed over", errno);
    // Both ends close on exec: a program another thread starts meanwhile holds neither, so the
    // answer's end is seen when this program's output closes.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return notStarted("pipe", errno);
    Descriptor readEnd(ends[0]), writeEnd(ends[1]);
    pid_t pid = 0;
    if (const int failed = spawn(request, input.get(), writeEnd.get(), pid))
        return notStarted(request.program.c_str(), failed);
    Child child(pid);
    writeEnd.reset();
    input.reset();

    Result result;
    const Clock::time_point deadline = Clock::now() + request.timeLimit;
    // The answer and its length; more than the program can hold is not taken.
    std::string received;
    bool ended = false;
    int status = 0;
    char buffer[65536];
    for (;;) {
        if (request.stop && request.stop()) {
            result.ending = Ending::Stopped;
            return result;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            result.ending = Ending::TookTooLong;
            return result;
        }
        const int wait = int(std::min<long long>(left, kSliceMilliseconds));
        if (readEnd.get() >= 0) {
            pollfd watched{readEnd.get(), POLLIN, 0};
            const int ready = poll(&watched, 1, wait);
            if (ready < 0 && errno != EINTR)
                return result;
            if (ready <= 0)
                continue;
            const ssize_t n = read(readEnd.get(), buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0) {
                readEnd.reset();
                continue;
            }
            if (received.size() + size_t(n) > sizeof(uint64_t) + kAnswerLimit) {
                result.ending = Ending::OutOfMemory;
                return result;
            }
            received.append(buffer, size_t(n));
            continue;
        }
        // The output is closed; the program ends within the same bounds.
        if (child.reaped(status)) {
            ended = true;
            break;
        }
        poll(nullptr, 0, std::min(wait, 5));
    }
    if (ended && WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryStatus) {
        result.ending = Ending::OutOfMemory;
        return result;
    }
    uint64_t length = 0;
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 && received.size() >= sizeof length) {
        std::memcpy(&length, received.data(), sizeof length);
        if (length == received.size() - sizeof length) {
            result.ending = Ending::Answered;
            received.erase(0, sizeof length);
            result.answer = std::move(received);
        }
    }
    return result;
}

bool CChildProcessCall::writeAnswer(int fd, const std::string& answer) {
    const uint64_t length = answer.size();
    char head[sizeof length];
    std::memcpy(head, &length, sizeof length);
    return writeAll(fd, head, sizeof head) && writeAll(fd, answer.data(), answer.size());
}

std::string CChildProcessCall::readerProgram() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = exe.parent_path() / QUILLO_MODEL_READER_NAME;
        if (fs::is_regular_file(beside, error))
            return beside.string();
    }
    return QUILLO_BUILD_MODEL_READER;
}

std::vector<std::string> CChildProcessCall::readerArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{std::to_string(kMemoryLimit), std::to_string(kCpuLimitSeconds)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

std::string CChildProcessCall::describeFailure(const Result& result, const std::string& reader,
                                               const Request& request) {
    switch (result.ending) {
    case Ending::Answered:
        return std::string();
    case Ending::NotStarted:
        return reader + " could not be started: " + result.startError + ".";
    case Ending::TookTooLong:
        return reader + " took longer than " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(request.timeLimit).count()) + " s.";
    case Ending::Stopped:
        return reader + " was stopped.";
    case Ending::OutOfMemory:
        return reader + " needed more than the " + std::to_string(kMemoryLimit >> 20) +
               " MB of memory one file may take.";
    case Ending::Failed:
        break;
    }
    if (result.signal == 0)
        return reader + " failed on this file.";
    const char* name = strsignal(result.signal);
    return reader + " failed on this file (signal " + std::to_string(result.signal) +
           (name ? std::string(", ") + name : std::string()) + ").";
}

} // namespace zelkcore
