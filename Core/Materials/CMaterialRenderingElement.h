#pragma once

#include "Core/Model/Elements/CElement.h"

#include <OgreMesh.h>
#include <OgreResource.h>

namespace zelkcore {

// A flat one-metre square that only shows a material: the flat material previews render on it.
// Its mesh is no geometry of the model but a fixed 5 x 5 grid facing -Y, which the element fills
// itself as the engine's loader of that mesh. Its one material slot starts as "BaseWhite".
class CMaterialRenderingElement : public CElement, public Ogre::ManualResourceLoader {
public:
    CMaterialRenderingElement(CSpatialStructure* parent, bool create);
    ~CMaterialRenderingElement() override;

    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // Rebuilds the mesh for the model view; other views have nothing to show.
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    void loadResource(Ogre::Resource* resource) override;

    // Replaces the entities by new ones on a fresh grid mesh held by the model's one item.
    void rebuild3DMesh();
    Ogre::MeshPtr createEmptySideMesh(int index);
    // The grid: 25 vertices of position, normal and texture coordinates, 32 triangles. False for
    // no mesh.
    static bool createMesh(Ogre::Mesh* mesh);
};

} // namespace zelkcore
