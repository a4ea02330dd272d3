#pragma once

#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>
#include <OgreVertexIndexData.h>

#include <utility>

namespace zelkcore {

// Removes a mesh from the engine's mesh manager when the scope ends, also when an engine exception
// passes: for meshes made only to be stored or merged.
class CMeshRemover {
public:
    explicit CMeshRemover(Ogre::MeshPtr mesh) : m_mesh(std::move(mesh)) {}
    ~CMeshRemover() {
        if (!m_mesh || !Ogre::MeshManager::getSingletonPtr())
            return;
        // An unload frees only a loaded mesh's parts: a manual mesh built and never loaded would
        // keep its sub-meshes and shared vertices for ever, so they go here.
        if (!m_mesh->isLoaded()) {
            while (m_mesh->getNumSubMeshes() > 0)
                m_mesh->destroySubMesh(0);
            delete m_mesh->sharedVertexData;
            m_mesh->sharedVertexData = nullptr;
        }
        Ogre::MeshManager::getSingleton().remove(m_mesh);
    }
    CMeshRemover(const CMeshRemover&) = delete;
    CMeshRemover& operator=(const CMeshRemover&) = delete;

private:
    Ogre::MeshPtr m_mesh;
};

} // namespace zelkcore
