#pragma once
// The process's peak resident memory as the kernel counts it, and a fresh start of that count, for
// benchmarks that report what a run holds at most.
#include <fstream>
#include <string>

namespace quillobench {

// The peak resident set size in KiB ("VmHWM"); 0 where the kernel does not tell it.
inline long peakResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// The peak starts again from the present resident size.
inline void resetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

} // namespace quillobench
