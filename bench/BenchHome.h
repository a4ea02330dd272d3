#pragma once
// A temporary home for benchmarks that start the environment without the toolkit: its data and
// settings folders are set before anything reads them, and the whole folder is removed at exit.
#include "bench/BenchLeftovers.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace quillobench {

class BenchHome {
public:
    explicit BenchHome(const char* program = "quillo-bench") : m_leftovers(program) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
        const std::string base = m_path.empty() ? std::filesystem::temp_directory_path().string() : m_path;
        setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
    ~BenchHome() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
        m_leftovers.check();
    }

    const std::string& path() const { return m_path; }

private:
    BenchLeftovers m_leftovers;
    std::string m_path;
};

} // namespace quillobench
