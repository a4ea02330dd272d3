#pragma once

namespace zelkcore {

// Builds the engine meshes of building elements.
class CMeshGenerator {
public:
    CMeshGenerator() = delete;

    // Creates the engine resource groups that generated meshes live in; needs the engine root.
    static void initResourceGroups();
};

} // namespace zelkcore
