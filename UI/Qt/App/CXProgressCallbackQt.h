#pragma once

#include "Core/Foundation/System/IProgressCallback.h"

namespace quillo {

class IProgressSheetController;

// The core's progress sink over a window's progress sheet.
class CXProgressCallbackQt : public zelkcore::IProgressCallback {
public:
    explicit CXProgressCallbackQt(IProgressSheetController* controller) : m_controller(controller) {}

    bool shouldCancelWhileSetProgress(float progress) override;
    bool wasCancelled() override;

private:
    IProgressSheetController* m_controller;
};

// The progress function of the core's long operations, whose reports are percentages: `context` is
// the sheet controller. True asks the operation to stop.
bool updateProgressController(void* context, unsigned short percentage);

} // namespace quillo
