#include "Core/Foundation/System/CXFileIconService.h"

namespace zelkcore {

CXFileIconService::~CXFileIconService() = default;

bool CXFileIconService::setIconToPath(const std::string&, const std::shared_ptr<CXData>& thumbnail, bool) {
    return !thumbnail;
}

} // namespace zelkcore
