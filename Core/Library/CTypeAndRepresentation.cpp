#include "Core/Library/CTypeAndRepresentation.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Model/Products/CProduct.h"

#include <OgreMeshManager.h>
#include <pplx/pplxtasks.h>

namespace zelkcore {

CTypeAndRepresentation::CTypeAndRepresentation(CProject* project, const CObjPointer<CProduct>& product)
    : m_project(project), m_product(product), m_cancellation(std::make_unique<pplx::cancellation_token_source>()) {}

CTypeAndRepresentation::~CTypeAndRepresentation() {
    if (m_cancellation)
        m_cancellation->cancel();
}

pplx::task<void> CTypeAndRepresentation::setLod0ValueAuto(bool automatic) {
    if (automatic)
        return _setLod0Value({ELM_Automatic, -1.0f});
    return _setLod0Value({ELM_Manual, _getEffectiveLod0Value()});
}

namespace {

// The last reduction request of the process: requests run strictly one after another.
pplx::task<void>& lodRequestChain() {
    static pplx::task<void> chain = pplx::task_from_result();
    return chain;
}

} // namespace

pplx::task<void> CTypeAndRepresentation::_setLod0Value(const Lod0Setting& setting) {
    if (!m_enable3DControls || !m_item3D || setting == m_currentLod0)
        return pplx::task_from_result();
    m_currentLod0 = setting;
    m_lodPending = 1;
    // A newer request makes the previous computation pointless.
    m_cancellation->cancel();
    m_cancellation = std::make_unique<pplx::cancellation_token_source>();
    const pplx::cancellation_token token = m_cancellation->get_token();
    const std::shared_ptr<CTypeAndRepresentation> self = shared_from_this();
    const std::string meshName = m_item3D->getName();
    const pplx::task_options onMain(pplx::details::apple_ui_scheduler::instance());

    pplx::task<void> chain =
        lodRequestChain()
            .then(
                [meshName, setting, token](pplx::task<void>) {
                    if (token.is_canceled())
                        return pplx::task_from_result(Ogre::MeshPtr());
                    return CRepresentItem3D::generateTemporaryLodMesh(meshName, setting);
                },
                onMain)
            .then(
                [self, meshName, setting, token](pplx::task<Ogre::MeshPtr> made) {
                    const Ogre::MeshPtr mesh = made.get();
                    const auto removeMesh = [&mesh] {
                        if (!mesh)
                            return;
                        CXOgreLockGuard lock;
                        if (Ogre::MeshManager::getSingleton().getByHandle(mesh->getHandle()))
                            Ogre::MeshManager::getSingleton().remove(mesh->getHandle());
                    };
                    try {
                        if (!token.is_canceled()) {
                            CRepresentItem3D::setMeshLod0Value(meshName, setting, false);
                            if (mesh) {
                                CXOgreLockGuard lock;
                                CMeshUtils::storeMeshToPath(
                                    mesh.get(),
                                    CResourceLocator::getReadWriteLocationForResource(CResourceLocator::Meshes, meshName) +
                                        ".lod");
                            }
                            CRepresentItem3D::reloadLodMeshes(meshName);
                            if (self->m_item3D && self->m_item3D->get3DMesh()) {
                                self->m_usedVertexCount = CRepresentItem3D::getVertexCount(self->m_item3D->get3DMesh());
                                self->m_usedTriangleCount = self->m_item3D->getTrianglesCount();
                            }
                            self->m_lodPending = 0;
                        }
                    } catch (...) {
                        removeMesh();
                        throw;
                    }
                    removeMesh();
                },
                onMain);
    pplx::task<void> finished = chain.then(
        [](pplx::task<void> done) {
            try {
                done.get();
            } catch (const pplx::task_canceled&) {
            } catch (...) {
                CXLogMessage(0, "CTypeAndRepresentation::_setLod0Value FAILED");
            }
            CXEventCenter::postNotification("invalidateAll3DViews");
        },
        onMain);
    lodRequestChain() = finished;
    return finished;
}

float CTypeAndRepresentation::_getEffectiveLod0Value() const {
    if (m_currentLod0.first == ELM_Manual)
        return m_currentLod0.second;
    if (m_fullVertexCount == 0)
        return 1.0f;
    return float(double(m_usedVertexCount) / double(m_fullVertexCount));
}

} // namespace zelkcore
