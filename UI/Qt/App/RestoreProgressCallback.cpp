/*
 * Turns the batch sizes reported during a file operation into a running count, and that count into
 * a bar position and a text. The window is optional: without one the count still grows and no
 * cancel is reported.
 */
#include "UI/Qt/App/RestoreProgressCallback.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IProgressDialogController.h"

#include <algorithm>

namespace quillo {

RestoreProgressCallback::RestoreProgressCallback(IProgressDialogController* window) : m_window(window) {
    if (m_window)
        m_window->setProgressText(progressText(0));
}

float RestoreProgressCallback::percentage(uint32_t processed, int64_t total) {
    if (total <= 0)
        return 0.0f;
    // Wide enough that a hundred times the count cannot wrap.
    const uint64_t percent = uint64_t(processed) * 100u / uint64_t(total);
    // Whole percent, rounded down: 1 of 3 files gives 33, while 7 files of an expected 5 give 140,
    // which is cut to 100.
    return float(std::min<uint64_t>(percent, 100u));
}

std::string RestoreProgressCallback::progressText(uint32_t processed) {
    return CXFormatLocalizedPluralString("Processed %d file(s)", int(std::min<uint32_t>(processed, INT32_MAX)));
}

bool RestoreProgressCallback::shouldCancelWhileProcessedFiles(int64_t processedFiles) {
    // A cancel already requested ends the call before the batch is counted, so m_processed leaves
    // that batch out.
    m_cancelled = m_window && m_window->isCancelRequested();
    if (m_cancelled)
        return true;
    // The count stops at UINT32_MAX instead of wrapping round to a small number.
    if (processedFiles > 0)
        m_processed += uint32_t(std::min<int64_t>(processedFiles, UINT32_MAX - m_processed));
    if (m_window) {
        m_window->setProgress(percentage(m_processed, getExpectedNumberOfFiles()));
        m_window->setProgressText(progressText(m_processed));
        m_window->pumpEvents();
        // The Cancel the events just brought is heard now, not one batch later.
        m_cancelled = m_window->isCancelRequested();
    }
    return m_cancelled;
}

} // namespace quillo
