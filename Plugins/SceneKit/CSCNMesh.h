#pragma once

#include "Platform/UsdZ/UsdGeometry.h"

#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class Mesh;
}

namespace zelkcore {

// One engine mesh as one scene geometry: every vertex set in one interleaved buffer of position,
// then normal, colour (four floats, packed colours converted) and texture coordinates as far as
// any set has them, and one element a sub-mesh, its indices moved by the sub-mesh's vertex base.
// Fans and line strips become lists; point lists make no element.
class CSCNMesh {
public:
    // True when the mesh gave a geometry.
    bool initWithOgreMesh(const Ogre::Mesh* mesh);

    const std::string& getName() const { return m_name; }
    const std::shared_ptr<usdz::Geometry>& getGeometry() const { return m_geometry; }

    // The sources over one buffer; the vertex count, 0 when the mesh has no positions to give.
    static size_t writeGeometrySources(const Ogre::Mesh* mesh, std::vector<usdz::GeometrySource>& sources);
    static std::vector<usdz::GeometryElement> writeGeometryElements(const Ogre::Mesh* mesh, size_t vertexCount);

private:
    std::string m_name;
    std::shared_ptr<usdz::Geometry> m_geometry;
};

} // namespace zelkcore
