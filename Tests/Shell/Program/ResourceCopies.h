#pragma once
// A copy of the build's resources for a program run over content changed for one test: the same
// folders, each file a link to the build's, so that a test replaces or removes only the files it
// changes ("QUILLO_RESOURCES_DIR" names the copy to the program).

#include <filesystem>

namespace quillotest {

inline void linkResourcesInto(const std::filesystem::path& copy) {
    namespace fs = std::filesystem;
    const fs::path from(QUILLO_TEST_RESOURCES_DIR);
    fs::create_directories(copy);
    for (fs::recursive_directory_iterator it(from), end; it != end; ++it) {
        const fs::path target = copy / fs::relative(it->path(), from);
        if (it->is_directory())
            fs::create_directories(target);
        else
            fs::create_symlink(fs::canonical(it->path()), target);
    }
}

} // namespace quillotest
