/*
 * Hands progress from the core to a progress sheet and the sheet's wish to cancel back; without a
 * controller the answer is to go on.
 */
#include "UI/Qt/App/CXProgressCallbackQt.h"

#include "UI/Qt/App/IProgressSheetController.h"

namespace quillo {

bool CXProgressCallbackQt::shouldCancelWhileSetProgress(float progress) {
    return m_controller && m_controller->shouldCancelWhileSetProgress(progress);
}

bool CXProgressCallbackQt::wasCancelled() { return m_controller && m_controller->wasCancelled(); }

bool updateProgressController(void* context, unsigned short percentage) {
    auto* controller = static_cast<IProgressSheetController*>(context);
    // The sheet takes fractions: 45 percent becomes 0.45.
    return controller && controller->shouldCancelWhileSetProgress(float(percentage) / 100.0f);
}

} // namespace quillo
