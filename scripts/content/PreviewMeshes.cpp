// Writes the meshes the material previews show a material on: "sphere.mesh", a UV sphere of radius
// 1 around the origin, and "cube_45.mesh", a cube of side 1.2 turned 45 degrees about the vertical
// axis and standing 0.3 below the origin (the preview scene raises it by that much). Both carry
// normals and texture coordinates. Usage: PreviewMeshes <output folder>
#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Vertex {
    Ogre::Vector3 position;
    Ogre::Vector3 normal;
    float u, v;
};

// Builds a manual mesh with one submesh from the lists and exports it to path. The name must not
// be taken in the mesh manager, which keeps the mesh after this returns, until main removes all of
// them. Indexes are 16 bits wide, so they reach at most 65536 vertices.
void writeMesh(const std::string& path, const std::string& name, const std::vector<Vertex>& vertices,
               const std::vector<uint16_t>& indexes) {
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT);
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->setMaterialName("BaseWhite");
    sub->useSharedVertices = false;
    sub->operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = vertices.size();
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    // Position, normal and texture coordinates take 12 + 12 + 8 = 32 bytes, the stride of the
    // buffer below, in the order the loop appends them.
    declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    std::vector<float> data;
    Ogre::AxisAlignedBox box;
    // Measured from the origin, not from the middle of the box: the sphere gives 1, while the
    // cube's lowest corners, 0.849 out and 0.9 down, give about 1.24.
    float radius = 0.0f;
    for (const Vertex& vertex : vertices) {
        data.insert(data.end(), {vertex.position.x, vertex.position.y, vertex.position.z, vertex.normal.x,
                                 vertex.normal.y, vertex.normal.z, vertex.u, vertex.v});
        box.merge(vertex.position);
        radius = std::max(radius, vertex.position.length());
    }
    auto vertexBuffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        32, vertices.size(), Ogre::HardwareBuffer::HBU_STATIC);
    vertexBuffer->writeData(0, vertexBuffer->getSizeInBytes(), data.data());
    sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);
    sub->indexData->indexCount = indexes.size();
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, indexes.size(), Ogre::HardwareBuffer::HBU_STATIC);
    sub->indexData->indexBuffer->writeData(0, indexes.size() * sizeof(uint16_t), indexes.data());
    mesh->_setBounds(box, false);
    mesh->_setBoundingSphereRadius(radius);
    mesh->buildEdgeList();
    Ogre::MeshSerializer().exportMesh(mesh.get(), path);
}

void sphere(std::vector<Vertex>& vertices, std::vector<uint16_t>& indexes) {
    const int rings = 32, segments = 48;
    for (int r = 0; r <= rings; ++r) {
        const float theta = Ogre::Math::PI * float(r) / rings; // from the top
        // The last column repeats the first one's positions with u = 1 instead of 0; with a shared
        // column the texture would run backwards across the last segment. This makes 33 rows of 49
        // vertices, 1617 in all.
        for (int s = 0; s <= segments; ++s) {
            const float phi = Ogre::Math::TWO_PI * float(s) / segments;
            const Ogre::Vector3 n(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
            vertices.push_back({n, n, float(s) / segments, float(r) / rings});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a is the vertex at row r and column s, b the one straight below it, a full row of 49
            // further on. For r = 1, s = 2 they are 51 and 100, giving triangles 51, 100, 52 and
            // 52, 100, 101. At the poles one triangle of each pair collapses to no area, which
            // does no harm.
            const auto a = uint16_t(r * (segments + 1) + s), b = uint16_t(a + segments + 1);
            // Counter-clockwise seen from outside.
            indexes.insert(indexes.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
        }
}

// Appends six faces of four vertices each. Corners are not shared between faces, since each face
// needs its own normal and its own full 0 to 1 texture square.
void cube(std::vector<Vertex>& vertices, std::vector<uint16_t>& indexes) {
    const Ogre::Quaternion turn(Ogre::Degree(45), Ogre::Vector3::UNIT_Z);
    const Ogre::Vector3 centre(0.0f, 0.0f, -0.3f);
    const float h = 0.6f;
    using V = Ogre::Vector3;
    const V normals[6] = {V::UNIT_X, V::NEGATIVE_UNIT_X, V::UNIT_Y, V::NEGATIVE_UNIT_Y, V::UNIT_Z, V::NEGATIVE_UNIT_Z};
    for (const V& n : normals) {
        // Two axes across the face, so that (a x b) points along the normal.
        const V a = n.perpendicular();
        const V b = n.crossProduct(a);
        const auto first = uint16_t(vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        // n + a * c[0] + b * c[1] is a corner of a cube of half side 1, which h shrinks to 0.6
        // before the turn and the shift. The top corner (0.6, 0.6, 0.6) turns to about (0, 0.849,
        // 0.6) and ends at z = 0.3. The normal is only turned, so it keeps its unit length. v runs
        // against b, so the corner (-1, -1) gets (0, 1).
        for (const auto& c : corners)
            vertices.push_back({centre + turn * ((n + a * c[0] + b * c[1]) * h), turn * n, (c[0] + 1) / 2,
                                (1 - c[1]) / 2});
        indexes.insert(indexes.end(), {first, uint16_t(first + 1), uint16_t(first + 2), first, uint16_t(first + 2),
                                       uint16_t(first + 3)});
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    Ogre::LogManager logs;
    logs.createLog("PreviewMeshes.log", true, false, true);
    Ogre::Root root("", "", "");
    Ogre::DefaultHardwareBufferManager buffers;
    {
        // Each mesh starts from empty lists: sphere numbers its vertices from 0 and would point at
        // the wrong ones if the list already held some.
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indexes;
        sphere(vertices, indexes);
        writeMesh(folder + "/sphere.mesh", "sphere.mesh", vertices, indexes);
    }
    {
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indexes;
        cube(vertices, indexes);
        writeMesh(folder + "/cube_45.mesh", "cube_45.mesh", vertices, indexes);
    }
    // The manager holds the last references to both meshes, so they are freed here, before the
    // buffer manager goes out of scope.
    Ogre::MeshManager::getSingleton().removeAll();
    return 0;
}
