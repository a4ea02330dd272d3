#pragma once

#include <sanitizer/common_interface_defs.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace quillofuzz {

// One scratch folder for the life of the fuzzing process, below the system's temporary folder,
// removed at exit. HOME and the XDG folders point into it, so that nothing a reader looks up
// (settings, data folders) is the user's own. The path is never destroyed: the exit handler runs
// after the destructors of statics made after it is registered, the path's own among them.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path* const folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillo-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        const auto* made = new std::filesystem::path(pattern);
        std::filesystem::create_directories(*made / "home");
        setenv("HOME", (*made / "home").c_str(), 1);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            setenv(name, (*made / "home" / name).c_str(), 1);
        return made;
    }();
    static const bool removedAtExit = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
    }) == 0;
    (void)removedAtExit;
    return *folder;
}

// Writes the input to a file of that name in the scratch folder and answers its path.
inline std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = scratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        std::abort();
    return path.string();
}

// A fresh empty folder of that name in the scratch folder.
inline std::filesystem::path freshScratchFolder(const std::string& name) {
    const std::filesystem::path path = scratchFolder() / name;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path);
    return path;
}

// Ends the run as a finding. The message goes where the sanitizers report, which stays open when
// the fuzzer silences the readers' own output.
[[noreturn]] inline void fail(const char* what) {
    const std::string summary = std::string("fuzz check failed: ") + what;
    __sanitizer_report_error_summary(summary.c_str());
    std::fprintf(stderr, "%s\n", summary.c_str());
    std::abort();
}

} // namespace quillofuzz
