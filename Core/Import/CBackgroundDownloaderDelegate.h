#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zelkcore {

// What a finished transfer hands over beside its file.
struct BackgoundTaskInfo {
    int32_t m_value = 0;
};

// The listener of one transfer. Every call comes on the main thread.
class CBackgroundDownloaderDelegate {
public:
    virtual ~CBackgroundDownloaderDelegate() = default;
    virtual void progress(uint64_t written, uint64_t expected) = 0;
    // The received file now lies at `path`; the listener takes it away.
    virtual void completed(const std::string& path, std::shared_ptr<BackgoundTaskInfo> info) = 0;
    virtual void error() = 0;
    virtual void canceled() = 0;
};

} // namespace zelkcore
