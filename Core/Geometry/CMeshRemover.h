#pragma once

#include <OgreMesh.h>
#include <OgreMeshManager.h>

#include <utility>

namespace zelkcore {

// Removes a mesh from the engine's mesh manager when the scope ends, also when an engine exception
// passes: for meshes made only to be stored or merged.
class CMeshRemover {
public:
    explicit CMeshRemover(Ogre::MeshPtr mesh) : m_mesh(std::move(mesh)) {}
    ~CMeshRemover() {
        if (m_mesh && Ogre::MeshManager::getSingletonPtr())
            Ogre::MeshManager::getSingleton().remove(m_mesh);
    }
    CMeshRemover(const CMeshRemover&) = delete;
    CMeshRemover& operator=(const CMeshRemover&) = delete;

private:
    Ogre::MeshPtr m_mesh;
};

} // namespace zelkcore
