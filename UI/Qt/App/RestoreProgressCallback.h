#pragma once

#include "Core/Foundation/System/FileOperationProgressCallback.h"

#include <cstdint>
#include <string>

namespace quillo {

class IProgressDialogController;

// The file counter of a library backup or restore, shown in its progress window: each batch of
// files moves the bar, names the count and lets the window take its Cancel click.
class RestoreProgressCallback : public zelkcore::FileOperationProgressCallback {
public:
    explicit RestoreProgressCallback(IProgressDialogController* window);

    bool shouldCancelWhileProcessedFiles(int64_t processedFiles) override;
    bool wasCancelled() const { return m_cancelled; }
    uint32_t processedCount() const { return m_processed; }
    // The percentage shown: processed of the total, 0 while the total is 0, at most 100.
    static float percentage(uint32_t processed, int64_t total);
    // "Processed %d file(s)" in its plural form.
    static std::string progressText(uint32_t processed);

private:
    uint32_t m_processed = 0;
    IProgressDialogController* m_window;
    bool m_cancelled = false;
};

} // namespace quillo
