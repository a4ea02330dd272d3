// Writes the mesh of a furniture that only carries lights: one point at the origin, drawn as
// nothing, in a box of one centimetre so that the furniture can still be picked and moved.
// Usage: SinglePointMesh <output file>
#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    Ogre::LogManager logs;
    logs.createLog("SinglePointMesh.log", true, false, true);
    Ogre::Root root("", "", "");
    Ogre::DefaultHardwareBufferManager buffers;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("SinglePoint.mesh", Ogre::RGN_DEFAULT);

    const float vertex[6] = {0, 0, 0, 0, 0, 1};
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->setMaterialName("BaseWhite");
    sub->useSharedVertices = false;
    sub->operationType = Ogre::RenderOperation::OT_POINT_LIST;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = 1;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    sub->vertexData->vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    auto vertexBuffer =
        Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(24, 1, Ogre::HardwareBuffer::HBU_STATIC);
    vertexBuffer->writeData(0, sizeof vertex, vertex);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);
    const uint16_t index = 0;
    sub->indexData->indexCount = 1;
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, 1, Ogre::HardwareBuffer::HBU_STATIC);
    sub->indexData->indexBuffer->writeData(0, sizeof index, &index);

    const float h = 0.005f;
    const Ogre::AxisAlignedBox box(-h, -h, -h, h, h, h);
    mesh->_setBounds(box, false);
    mesh->_setBoundingSphereRadius(box.getHalfSize().length());
    Ogre::MeshSerializer().exportMesh(mesh.get(), argv[1]);
    mesh.reset();
    Ogre::MeshManager::getSingleton().removeAll();
    return 0;
}
