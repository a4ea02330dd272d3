#include "Core/Library/CRepresentItem3D.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Library/LodMeshLoader.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <MeshLodGenerator/OgreLod0Stripifier.h>
#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreLodOutputProvider.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>

#include <pplx/pplxtasks.h>

#include <memory>

namespace zelkcore {

namespace {

// What the background reduction works on; it lives until the mesh has taken the result.
struct TemporaryLod {
    Ogre::MeshPtr mesh;
    Ogre::LodConfig config;
    Ogre::LodCollapseCostPtr cost;
    Ogre::LodDataPtr data;
    Ogre::LodInputProviderPtr input;
    Ogre::LodOutputProviderPtr output;
    Ogre::LodCollapserPtr collapser;
    // The reduced mesh between the two main-queue hops that hand it over.
    Ogre::MeshPtr result;

    // Frees the reduction's state on the main thread: the task library may drop its copies of
    // this record later on any thread, even after the engine is gone.
    void release() {
        cost.reset();
        data.reset();
        input.reset();
        output.reset();
        collapser.reset();
        config.mesh.reset();
        mesh.reset();
    }
};

void removeTemporaryMesh(const Ogre::MeshPtr& mesh) {
    if (mesh && Ogre::MeshManager::getSingleton().getByHandle(mesh->getHandle()))
        Ogre::MeshManager::getSingleton().remove(mesh->getHandle());
}

} // namespace

pplx::task<Ogre::MeshPtr> CRepresentItem3D::generateTemporaryLodMesh(const std::string& meshName,
                                                                       const Lod0Setting& setting) {
    const CGlobals* globals = CGlobals::getSingleton();
    if (!isOgreAlive() || !globals || !globals->getDefaultHardwareBufferManager() ||
        !Ogre::MeshLodGenerator::getSingletonPtr() || !LodMeshLoader::isPlainMeshName(meshName))
        return pplx::task_from_result(Ogre::MeshPtr());
    auto work = std::make_shared<TemporaryLod>();
    {
        CXOgreLockGuard lock;
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        try {
            work->mesh = meshes.createManual(meshName + ".LodGeneration." + IfcGloballyUniqueId::generateGUID(),
                                             Ogre::RGN_DEFAULT);
        } catch (const std::exception& e) {
            CXLogMessage(0, "CRepresentItem3D: cannot create a temporary LOD mesh: %s", e.what());
            return pplx::task_from_result(Ogre::MeshPtr());
        }
        try {
            // System-memory buffers: the reduction reads and writes them away from the render context.
            work->mesh->setHardwareBufferManager(globals->getDefaultHardwareBufferManager());
            work->mesh->setVertexBufferPolicy(Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
            work->mesh->setIndexBufferPolicy(Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
            work->mesh->load();
            LodMeshLoader::importMesh(LodMeshLoader::loadAndUngzipMeshData(meshName, CGlobals::getContentGroupName()),
                                      work->mesh.get());
            if (!LodMeshLoader::getLodConfig(work->config, work->mesh, setting)) {
                removeTemporaryMesh(work->mesh);
                return pplx::task_from_result(Ogre::MeshPtr());
            }
            work->config.advanced.useBackgroundQueue = true;
            Ogre::MeshLodGenerator::getSingleton()._resolveComponents(work->config, work->cost, work->data, work->input,
                                                                      work->output, work->collapser);
        } catch (const std::exception& e) {
            CXLogMessage(0, "CRepresentItem3D: cannot prepare the LOD of %s: %s", meshName.c_str(), e.what());
            removeTemporaryMesh(work->mesh);
            return pplx::task_from_result(Ogre::MeshPtr());
        }
    }
    // Two hops on the main queue: the worker that ran the reduction keeps a reference to the first
    // continuation's task for a while after it has run, so that task must not own the mesh, or
    // the mesh could be destroyed on the worker, even after the engine is gone.
    return pplx::create_task([work] {
               Ogre::MeshLodGenerator::getSingleton()._process(work->config, work->cost.get(), work->data.get(),
                                                               work->input.get(), work->output.get(),
                                                               work->collapser.get());
           })
        .then(
            [work](pplx::task<void> reduced) {
                CXOgreLockGuard lock;
                const Ogre::MeshPtr mesh = work->mesh;
                try {
                    reduced.get();
                    work->output->inject();
                    Ogre::MeshLodGenerator::_configureMeshLodUsage(work->config);
                    Ogre::Lod0Stripifier().StripLod0Vertices(mesh, false);
                } catch (...) {
                    work->release();
                    removeTemporaryMesh(mesh);
                    throw;
                }
                work->result = mesh;
                work->release();
            },
            pplx::task_options(pplx::details::apple_ui_scheduler::instance()))
        .then(
            [work]() {
                Ogre::MeshPtr mesh;
                std::swap(mesh, work->result);
                return mesh;
            },
            pplx::task_options(pplx::details::apple_ui_scheduler::instance()));
}

} // namespace zelkcore
