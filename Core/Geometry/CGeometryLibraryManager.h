#pragma once

namespace zelkcore {

// Owns the solid kernel for the process: the kernel runs from construction to destruction.
class CGeometryLibraryManager {
public:
    CGeometryLibraryManager();
    ~CGeometryLibraryManager();
    CGeometryLibraryManager(const CGeometryLibraryManager&) = delete;
    CGeometryLibraryManager& operator=(const CGeometryLibraryManager&) = delete;
};

} // namespace zelkcore
