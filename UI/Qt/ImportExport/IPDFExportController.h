#pragma once

#include "UI/Qt/ImportExport/ICommonGraphicsExportController.h"

namespace quillo {

// PDF drawings have no options.
class IPDFExportController : public ICommonGraphicsExportController {
public:
    using ICommonGraphicsExportController::ICommonGraphicsExportController;
};

} // namespace quillo
