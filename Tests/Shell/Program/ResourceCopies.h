#pragma once
// A copy of the build's resources for a program run over content changed for one test: the same
// folders, each file a link to the build's, so that a test replaces or removes only the files it
// changes ("QUILLO_RESOURCES_DIR" names the copy to the program).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

// Leaves the engine material of that name out of the copy's material scripts; false when no
// script defines it.
inline bool removeEngineMaterial(const std::filesystem::path& copy, const std::string& name) {
    namespace fs = std::filesystem;
    const std::string opening = "material " + name + "\n";
    for (const auto& entry : fs::recursive_directory_iterator(copy / "Fx")) {
        if (entry.path().extension() != ".material")
            continue;
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        std::string script = text.str();
        const size_t start = script.find(opening);
        if (start == std::string::npos)
            continue;
        const size_t next = script.find("\nmaterial ", start + 1);
        script.erase(start, next == std::string::npos ? std::string::npos : next + 1 - start);
        const fs::path path = entry.path();
        fs::remove(path);
        std::ofstream(path) << script;
        return true;
    }
    return false;
}

} // namespace quillotest
