#pragma once

#include <cstdint>

namespace zelkcore {

// The progress sink of long file operations (library backup and restore, folder replacement and
// merge). The caller sets the expected number of files before the operation starts; the operation
// reports the files it processed since its last report and stops, failing, when asked to cancel.
class FileOperationProgressCallback {
public:
    virtual ~FileOperationProgressCallback() = default;

    virtual void setExpectedNumberOfFiles(int64_t count) { m_expectedNumberOfFiles = count; }
    int64_t getExpectedNumberOfFiles() const { return m_expectedNumberOfFiles; }
    // `processedFiles` files were handled since the last call; true asks the operation to stop.
    virtual bool shouldCancelWhileProcessedFiles(int64_t processedFiles) = 0;

private:
    int64_t m_expectedNumberOfFiles = 0;
};

} // namespace zelkcore
