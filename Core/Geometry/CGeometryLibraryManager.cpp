#include "Core/Geometry/CGeometryLibraryManager.h"

namespace zelkcore {

// The solid kernel layer needs no start or stop call of its own yet.
CGeometryLibraryManager::CGeometryLibraryManager() = default;

CGeometryLibraryManager::~CGeometryLibraryManager() = default;

} // namespace zelkcore
