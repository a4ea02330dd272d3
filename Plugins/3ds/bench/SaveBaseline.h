#pragma once

#include <string>

// The library under the 3DS writer driven directly, as the yardstick of the 3DS export benchmark.
// Built into the benchmarks only.
namespace quillo3ds::baseline {

// A file read by the library once and saved again by it as often as asked.
class Resave {
public:
    explicit Resave(const std::string& path);
    ~Resave();
    Resave(const Resave&) = delete;
    Resave& operator=(const Resave&) = delete;

    bool loaded() const { return m_file != nullptr; }
    bool saveTo(const std::string& path) const;

private:
    void* m_file = nullptr;
};

} // namespace quillo3ds::baseline
