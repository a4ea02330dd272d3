/*
 * Builds the flat grid mesh that shows a material and puts entities made from it into the scene. A
 * model view update goes to rebuild3DMesh, which registers an empty manual mesh with this element
 * as its loader. Loading that mesh calls back into loadResource, and createMesh then fills the
 * vertex and index buffers. The filled mesh is handed to the model representation's item before
 * the entities are created.
 */
#include "Core/Materials/CMaterialRenderingElement.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <cstdint>

namespace zelkcore {

namespace {

const char* const kResourceGroup = "MREs";
// Vertices per side, which makes 4 x 4 cells. The 0.25 step and the index offsets 5 and 6 in
// createMesh go with this value and have to change with it.
constexpr int kGrid = 5;

} // namespace

CMaterialRenderingElement::CMaterialRenderingElement(CSpatialStructure* parent, bool create)
    : CElement(parent, create) {
    addMaterialName("BaseWhite");
    createRepresentation(MODEL_VIEW, 1.0f);
}

CMaterialRenderingElement::~CMaterialRenderingElement() {
    destroyEntities();
    if (CRepresentation* model = getRepresentations().getFirstRepresentation(MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (auto* item3D = dynamic_cast<CRepresentItem3D*>(item.get()))
                item3D->destroy();
}

void CMaterialRenderingElement::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CMaterialRenderingElement::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        rebuild3DMesh();
}

// The engine calls this while a mesh from createEmptySideMesh loads. That method gives this loader
// to meshes only, so the downcast holds.
void CMaterialRenderingElement::loadResource(Ogre::Resource* resource) {
    if (resource)
        createMesh(static_cast<Ogre::Mesh*>(resource));
}

void CMaterialRenderingElement::rebuild3DMesh() {
    if (!isOgreAlive())
        return;
    CXOgreLockGuard lock;
    try {
        destroyEntities();
        if (CRepresentation* model = getRepresentations().getFirstRepresentation(MODEL_VIEW)) {
            // The first item is reused, so repeated rebuilds do not pile up items.
            CRepresentItem* item = model->getItems().empty() ? model->createNewItem(ERIT_Mesh3D, unsigned(-1))
                                                             : model->getItems().front().get();
            if (auto* item3D = dynamic_cast<CRepresentItem3D*>(item)) {
                item3D->destroy();
                item3D->setGenerated(true);
                const Ogre::MeshPtr mesh = createEmptySideMesh(0);
                if (mesh) {
                    // Loading runs loadResource before it returns, so the item receives a mesh
                    // that already has its geometry.
                    mesh->load();
                    item3D->set3DMesh(mesh);
                }
            }
        }
    } catch (const Ogre::Exception& e) {
        // Ogre::Exception derives from std::exception and so has to be caught first. The return
        // keeps entities from being created after a mesh step that broke off.
        logEngineException(__FILE__, __LINE__, &e);
        return;
    } catch (const std::exception&) {
        logEngineException(__FILE__, __LINE__, nullptr);
        return;
    }
    try {
        createEntities(false);
        applyMaterials();
        updateSceneNodePlacement();
    } catch (const Ogre::Exception& e) {
        logEngineException(__FILE__, __LINE__, &e);
    } catch (const std::exception&) {
        logEngineException(__FILE__, __LINE__, nullptr);
    }
}

Ogre::MeshPtr CMaterialRenderingElement::createEmptySideMesh(int index) {
    std::string name;
    generateEntityName(name, index);
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    // createManual throws when the group already holds a resource of that name, so one left from
    // an earlier rebuild is taken out first.
    if (Ogre::ResourcePtr old = meshes.getResourceByName(name, kResourceGroup))
        meshes.remove(old);
    return meshes.createManual(name, kResourceGroup, this);
}

bool CMaterialRenderingElement::createMesh(Ogre::Mesh* mesh) {
    if (!mesh)
        return false;
    const size_t vertexCount = kGrid * kGrid;
    mesh->sharedVertexData = new Ogre::VertexData;
    mesh->sharedVertexData->vertexCount = vertexCount;
    Ogre::VertexDeclaration* declaration = mesh->sharedVertexData->vertexDeclaration;
    // Grows to 12, 24 and then 32 bytes. The final value is the size of one vertex and equals the
    // 8 floats written for it below.
    size_t offset = 0;
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0).getSize();

    // Static and write-only for the GPU, with a copy in memory that picking and checks can read.
    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    const Ogre::HardwareVertexBufferSharedPtr vertices =
        buffers.createVertexBuffer(offset, vertexCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    {
        float data[vertexCount * 8];
        float* at = data;
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                // The order follows the declaration: position, normal, texture coordinates. For i
                // = 1, j = 2 the vertex lies at (0.5, 0, 0.25) with texture coordinates (0.5,
                // 0.75); V falls as Z grows.
                const float values[8] = {0.25f * j, 0.0f, 0.25f * i, 0.0f, -1.0f, 0.0f, 0.25f * j, 1.0f - 0.25f * i};
                for (float value : values)
                    *at++ = value;
            }
        vertices->writeData(0, sizeof data, data, true);
    }
    mesh->sharedVertexData->vertexBufferBinding->setBinding(0, vertices);

    const size_t indexCount = (kGrid - 1) * (kGrid - 1) * 6;
    uint16_t indices[indexCount];
    uint16_t* at = indices;
    for (int i = 0; i < kGrid - 1; ++i)
        for (int j = 0; j < kGrid - 1; ++j) {
            // The lowest index of the cell's four corners. For i = 1, j = 2 it is 7, which gives
            // the triangles 7, 13, 12 and 7, 8, 13.
            const uint16_t f = uint16_t(kGrid * i + j);
            // Counter-clockwise seen from -Y, so the faces point there.
            const uint16_t triangles[6] = {f, uint16_t(f + 6), uint16_t(f + 5), f, uint16_t(f + 1), uint16_t(f + 6)};
            for (uint16_t index : triangles)
                *at++ = index;
        }
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = true;
    sub->indexData->indexCount = indexCount;
    sub->indexData->indexBuffer =
        buffers.createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, indexCount,
                                  Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    sub->indexData->indexBuffer->writeData(0, sizeof indices, indices, true);

    // The engine does not work out bounds for a mesh filled by hand, and culling relies on them.
    // The 0.01 gives the flat box some thickness.
    mesh->_setBounds(Ogre::AxisAlignedBox(0.0f, 0.0f, 0.0f, 1.0f, 0.01f, 1.0f), true);
    return true;
}

} // namespace zelkcore
