// The reader of models from outside: the application starts it for each FBX or 3D Studio file it
// imports and hands it the file's bytes on stdin, so that the parsing libraries run on them in a
// process of their own, whose crash, loop or hunger for memory costs the import alone. It writes
// its answer to stdout, its length first.
//
//   quillo-model-reader <address space bytes> <processor seconds> fbx <texture folder>
//   quillo-model-reader <address space bytes> <processor seconds> 3ds

#include "Core/Linux/CChildProcessCall.h"
#include "Platform/FbxSdk/CFbxReader.h"
#include "Plugins/3ds/C3DSImporter.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLO_READER_UNDER_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLO_READER_UNDER_ADDRESS_SANITIZER 1
#endif

namespace {

bool number(const char* text, uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

// The bounds come first, before anything from outside is read.
bool limitSelf(const char* memory, const char* seconds) {
    uint64_t bytes = 0, cpu = 0;
    if (!number(memory, bytes) || !number(seconds, cpu) || bytes == 0 || cpu == 0)
        return false;
    const rlimit space{rlim_t(bytes), rlim_t(bytes)};
    // Past the soft bound the processor time signal comes; past the hard one the kill.
    const rlimit time{rlim_t(cpu), rlim_t(cpu + 1)};
    const rlimit core{0, 0};
#ifdef QUILLO_READER_UNDER_ADDRESS_SANITIZER
    // The sanitizer's shadow memory takes more address space than any bound: the fuzzing build's
    // reader is bounded in time alone.
    (void)space;
    const bool spaceBounded = true;
#else
    const bool spaceBounded = setrlimit(RLIMIT_AS, &space) == 0;
#endif
    return spaceBounded && setrlimit(RLIMIT_CPU, &time) == 0 && setrlimit(RLIMIT_CORE, &core) == 0;
}

bool readAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, size_t(n));
    }
}

} // namespace

int main(int argc, char** argv) {
    // The reader ends with the application that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 4 || !limitSelf(argv[1], argv[2]))
        return 2;
    // Memory that runs out at the bound ends the reading at once and says so: the parsing library
    // would take the failed allocation for a damaged file.
    std::set_new_handler([] { _exit(zelkcore::CChildProcessCall::kOutOfMemoryStatus); });
    const std::string format = argv[3];
    try {
        std::string bytes;
        if (!readAll(STDIN_FILENO, bytes))
            return 1;
        std::string answer;
        if (format == "fbx" && argc == 5) {
            zelkcore::CFbxReader::Options options;
            options.textureFolder = argv[4];
            answer = zelkcore::CFbxReader::readerAnswer(bytes.data(), bytes.size(), options);
        } else if (format == "3ds" && argc == 4) {
            answer = zelkcore::C3DSImporter::parsesWhole(bytes.data(), bytes.size()) ? "1" : "0";
        } else {
            return 2;
        }
        return zelkcore::CChildProcessCall::writeAnswer(STDOUT_FILENO, answer) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}
