#pragma once
// What a benchmark run leaves behind: the entries of the temporary directory and of the user's
// home taken when the fixture starts, and compared when it ends. A new entry left in the home, or
// one of ours in the temporary directory, is named on the error output, so that a run that leaks a
// folder says so. Other programs write to the temporary directory at the same time; only what
// the benchmarks make there (folders named for a benchmark, or for the program) counts.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace quillobench {

class BenchLeftovers {
public:
    explicit BenchLeftovers(std::string program) : m_program(std::move(program)) {
        m_temporary = std::filesystem::temp_directory_path();
        if (const char* home = std::getenv("HOME"))
            m_home = home;
        m_temporaryBefore = entries(m_temporary);
        m_homeBefore = entries(m_home);
    }
    BenchLeftovers(const BenchLeftovers&) = delete;
    BenchLeftovers& operator=(const BenchLeftovers&) = delete;

    // Names what appeared since the start; true when nothing did.
    bool check() const {
        bool clean = true;
        for (const std::string& name : entries(m_temporary))
            if (!m_temporaryBefore.count(name) && isOurs(name)) {
                std::fprintf(stderr, "%s left behind %s\n", m_program.c_str(), (m_temporary / name).c_str());
                clean = false;
            }
        for (const std::string& name : entries(m_home))
            if (!m_homeBefore.count(name)) {
                std::fprintf(stderr, "%s left behind %s in the home\n", m_program.c_str(), (m_home / name).c_str());
                clean = false;
            }
        return clean;
    }

    const std::filesystem::path& temporaryDirectory() const { return m_temporary; }

private:
    static std::set<std::string> entries(const std::filesystem::path& folder) {
        std::set<std::string> names;
        std::error_code error;
        if (folder.empty())
            return names;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            names.insert(it->path().filename().string());
        return names;
    }
    bool isOurs(const std::string& name) const {
        return name.find("bench") != std::string::npos || name.rfind(m_program, 0) == 0;
    }

    std::string m_program;
    std::filesystem::path m_temporary;
    std::filesystem::path m_home;
    std::set<std::string> m_temporaryBefore;
    std::set<std::string> m_homeBefore;
};

} // namespace quillobench
