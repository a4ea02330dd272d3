#pragma once

#include "UI/Qt/ImportExport/ICommonGraphicsExportController.h"

namespace quillo {

// BMP pictures have no options.
class IBMPExportController : public ICommonGraphicsExportController {
public:
    using ICommonGraphicsExportController::ICommonGraphicsExportController;
};

} // namespace quillo
