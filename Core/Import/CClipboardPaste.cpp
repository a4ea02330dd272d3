#include "Core/Import/CClipboardPaste.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

const std::string CClipboardPaste::kProductsType = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";
const std::string CClipboardPaste::kMaterialsType = "com.vantrelsoft.quillo.materialInfos";
const std::string CClipboardPaste::kLibraryObjectType = "com.vantrelsoft.quillo.object";

bool CClipboardPaste::isFinite(const CXPoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

std::string CClipboardPaste::firstOfferedType(const CXClipboard& clipboard, const std::vector<std::string>& types) {
    for (const std::string& type : types)
        if (clipboard.contains(type))
            return type;
    return {};
}

bool CClipboardPaste::isOneOf(const std::string& type, const std::vector<std::string>& types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

const pplx::task_options& CClipboardPaste::onMain() {
    static const pplx::task_options options(pplx::details::apple_ui_scheduler::instance());
    return options;
}

void CClipboardPaste::logFailure(pplx::task<void> finished) {
    pplx::log_exceptions(finished, "Can not paste from clipboard.");
}

} // namespace zelkcore
