// Writes the placeholder mesh that stands in for a missing library mesh, and whose outline
// stands in for meshes too heavy to trace: a unit box standing on the origin with a cross on its
// top face. Usage: PendingElementMesh <output file>
#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One flat, convex quad. The normal is copied to all four corners, so a face shares no vertex with
// its neighbours and its edges stay sharp in the shading.
struct Face {
    Ogre::Vector3 normal;
    std::array<Ogre::Vector3, 4> corners; // counter-clockwise seen from outside
};

// Turns each quad into four vertices and two triangles and hands them to a new submesh with its
// own buffers. Indexes are 16 bits wide, so one call can take at most 16384 faces.
void addSubMesh(Ogre::Mesh* mesh, const std::vector<Face>& faces) {
    std::vector<float> vertices;
    std::vector<uint16_t> indexes;
    for (const Face& face : faces) {
        // Six floats make a vertex, so this is the index of the face's first corner: for the
        // second face 24 / 6 = 4, and its triangles are 4, 5, 6 and 4, 6, 7.
        const auto first = uint16_t(vertices.size() / 6);
        for (const Ogre::Vector3& p : face.corners)
            vertices.insert(vertices.end(), {p.x, p.y, p.z, face.normal.x, face.normal.y, face.normal.z});
        indexes.insert(indexes.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first, uint16_t(first + 2),
                                       uint16_t(first + 3)});
    }
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->setMaterialName("BaseWhite");
    sub->useSharedVertices = false;
    sub->operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = vertices.size() / 6;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    // The normal starts after the three position floats, at byte 12, and both together make the
    // 24-byte stride; this must match the order in which the floats were appended.
    sub->vertexData->vertexDeclaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    auto vertexBuffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        24, sub->vertexData->vertexCount, Ogre::HardwareBuffer::HBU_STATIC);
    vertexBuffer->writeData(0, vertexBuffer->getSizeInBytes(), vertices.data());
    sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);
    sub->indexData->indexCount = indexes.size();
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, indexes.size(), Ogre::HardwareBuffer::HBU_STATIC);
    sub->indexData->indexBuffer->writeData(0, indexes.size() * sizeof(uint16_t), indexes.data());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    Ogre::LogManager logs;
    logs.createLog("PendingElementMesh.log", true, false, true);
    Ogre::Root root("", "", "");
    // Keeps the buffers in system memory, so the mesh can be built and exported with no render
    // system. It has to exist before addSubMesh asks for the singleton.
    Ogre::DefaultHardwareBufferManager buffers;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual("PendingElement.mesh", Ogre::RGN_DEFAULT);

    const float l = -0.5f, h = 0.5f;
    using V = Ogre::Vector3;
    addSubMesh(mesh.get(), {
                               {V::UNIT_Z, {V(l, l, 1), V(h, l, 1), V(h, h, 1), V(l, h, 1)}},
                               {V::NEGATIVE_UNIT_Z, {V(l, l, 0), V(l, h, 0), V(h, h, 0), V(h, l, 0)}},
                               {V::UNIT_X, {V(h, l, 0), V(h, h, 0), V(h, h, 1), V(h, l, 1)}},
                               {V::NEGATIVE_UNIT_X, {V(l, l, 0), V(l, l, 1), V(l, h, 1), V(l, h, 0)}},
                               {V::UNIT_Y, {V(l, h, 0), V(l, h, 1), V(h, h, 1), V(h, h, 0)}},
                               {V::NEGATIVE_UNIT_Y, {V(l, l, 0), V(h, l, 0), V(h, l, 1), V(l, l, 1)}},
                           });
    // The cross: two thin bars along the top face's diagonals, just above it.
    const float t = 0.03f, z = 1.002f;
    // Each bar's ends cut two opposite corners t away along both edges, which makes it t *
    // sqrt(2), about 0.042, wide and keeps it inside the square. The 0.002 gap above the face
    // avoids depth fighting.
    addSubMesh(mesh.get(), {
                               {V::UNIT_Z, {V(l, l + t, z), V(l + t, l, z), V(h, h - t, z), V(h - t, h, z)}},
                               {V::UNIT_Z, {V(h - t, l, z), V(h, l + t, z), V(l + t, h, z), V(l, h - t, z)}},
                           });
    const Ogre::AxisAlignedBox box(l, l, 0.0f, h, h, z);
    mesh->_setBounds(box, false);
    mesh->_setBoundingSphereRadius(box.getHalfSize().length());
    mesh->buildEdgeList();
    Ogre::MeshSerializer().exportMesh(mesh.get(), argv[1]);
    // The mesh manager holds a reference too, so both are dropped here, while the buffer manager
    // is still alive.
    mesh.reset();
    Ogre::MeshManager::getSingleton().removeAll();
    return 0;
}
