// The moulding's sweep along its wall side and the engine mesh made from it.
#include "Core/Walls/CMoulding.h"

#include "Core/View2D/CGuide.h"
#include "Core/Walls/CWall.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include <limits>

namespace zelkcore {

namespace {

// Position, normal and one texture coordinate.
struct MouldingVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
// createMesh declares the byte offsets 0, 12 and 24 by hand and copies this struct raw into the
// buffer. Three, three and two floats give 12 + 12 + 8 = 32 bytes, so a new field or padding stops
// the build here until the declaration follows.
static_assert(sizeof(MouldingVertex) == 32);

// A zero vector comes back as it is; dividing it by its length would put NaN into the normals.
Ogre::Vector3 normalisedOrSame(const Ogre::Vector3& v) {
    const float length = v.length();
    return length > 0.0f ? v / length : v;
}

} // namespace

// Sweeps the profile between the pairs of cut guides the wall gives for this side and height
// range. Each pair makes one run: a start and an end vertex for each profile point that meets both
// guides, then the two face vertices. Four profile points give 8 + 2 = 10 vertices. Both lists
// come back empty without a profile, a wall or two cuts.
void CMoulding::collectVertexesAndFaces(std::vector<Ogre::Vector3>& vertices, std::vector<uint16_t>& indices) const {
    vertices.clear();
    indices.clear();
    std::vector<CXPoint> profile;
    if (!getContourPoints(profile) || !m_wall)
        return;
    const float z0 = getLocation().z;
    const float h = getHeight();
    std::vector<CGuide> cuts;
    m_wall->getEndGuides(cuts, isLeftSide() ? 0 : 1, z0, z0 + h);
    if (cuts.size() < 2)
        return;

    // The lines along the wall through each profile point, and the face line, in the parent's plan.
    const CAxis2Placement& placement = getPlacement();
    // Local x runs along the wall and local y out from its face, so a profile point's x becomes
    // the y of a line parallel to the face.
    std::vector<CGuide> lines;
    lines.reserve(profile.size());
    for (const CXPoint& p : profile)
        lines.emplace_back(placement.LPtoGP(CXPoint(0.0f, p.x)), placement.LPtoGP(CXPoint(1.0f, p.x)));
    const CGuide face(placement.LPtoGP(CXPoint(0.0f, 0.0f)), placement.LPtoGP(CXPoint(1.0f, 0.0f)));
    const float zScale = getScale().z;
    // Height of the corner that closes the profile against the wall. A base contour runs from (2,
    // 0) to (0, 5), so its corner is (0, 0) at the bottom; a crown runs from (0, 0) to (3.5, 3.5),
    // so its corner is (0, 3.5) at the top.
    const float zFace = isBase() ? z0 : z0 + h;

    std::vector<size_t> runStarts;
    for (size_t run = 0; run + 1 < cuts.size(); run += 2) {
        const CGuide& startCut = cuts[run];
        const CGuide& endCut = cuts[run + 1];
        const size_t first = vertices.size();
        size_t pairs = 0;
        CXPoint a, b;
        for (size_t k = 0; k < lines.size(); ++k) {
            if (!lines[k].getIntersectionWithGuide(startCut, a) || !lines[k].getIntersectionWithGuide(endCut, b))
                continue;
            const float z = z0 + profile[k].y * zScale;
            vertices.emplace_back(a.x, a.y, z);
            vertices.emplace_back(b.x, b.y, z);
            ++pairs;
        }
        const bool faced = face.getIntersectionWithGuide(startCut, a) && face.getIntersectionWithGuide(endCut, b);
        // The strip and fan walk needs two profile pairs and the face pair in every run: a run
        // short of them would make it step into the next run's vertices. A run without length (a
        // wall just started) would give triangles without area.
        const float dx = b.x - a.x, dy = b.y - a.y;
        if (pairs < 2 || !faced || dx * dx + dy * dy <= 1e-12f) {
            vertices.resize(first);
            continue;
        }
        vertices.emplace_back(a.x, a.y, zFace);
        vertices.emplace_back(b.x, b.y, zFace);
        // Recorded once the run is complete, so that a dropped run leaves neither vertices nor a
        // start behind.
        runStarts.push_back(first);
    }
    // Indices are 16 bits.
    if (vertices.size() > std::numeric_limits<uint16_t>::max()) {
        // The index list is still empty here, so loadResource then builds no mesh.
        vertices.clear();
        return;
    }

    const Ogre::Matrix4 toLocal = placement.get3DInverseTransform();
    for (Ogre::Vector3& v : vertices)
        v = toLocal * v;

    const size_t count = vertices.size();
    // The smallest kept run has six vertices, so this catches the empty list, for which
    // facePairBefore would subtract from zero.
    if (count < 5)
        return;
    const bool left = isLeftSide();
    const auto facePairBefore = [&](size_t run) {
        const size_t end = run < runStarts.size() ? runStarts[run] : count;
        return std::pair<size_t, size_t>(end - 2, end - 1);
    };
    std::pair<size_t, size_t> facePair = facePairBefore(1);
    bool winding = left;
    size_t nextRun = 1;
    // Each step adds a cap triangle at one end of the run and a strip triangle along the profile.
    // Even vertices lie on the start cut and odd ones on the end cut, so parity picks the face
    // vertex. With ten vertices v goes from 2 to 7, and v = 4 joins 8, 4, 2 on the cap and 4, 3, 2
    // on the strip.
    for (size_t v = 2; v + 2 < count; ++v) {
        const size_t f = (v % 2 == 0) ? facePair.first : facePair.second;
        const uint16_t fv = uint16_t(f), a = uint16_t(v), b = uint16_t(v - 1), c = uint16_t(v - 2);
        if (winding)
            indices.insert(indices.end(), {fv, a, c, a, b, c});
        else
            indices.insert(indices.end(), {fv, c, a, c, b, a});
        // Neighbouring strip triangles run opposite ways round and the two caps face apart, so the
        // corner order flips at each step.
        winding = !winding;
        // The two face vertices lie between v and the next run. After v = 7 that run starts at 10;
        // adding 4 and the loop's own increment gives 12, its third vertex.
        if (nextRun < runStarts.size() && runStarts[nextRun] == v + 3) {
            v += 4;
            ++nextRun;
            facePair = facePairBefore(nextRun);
            winding = left;
        }
    }
}

void CMoulding::loadResource(Ogre::Resource* resource) {
    auto* mesh = dynamic_cast<Ogre::Mesh*>(resource);
    if (!mesh)
        return;
    std::vector<Ogre::Vector3> vertices;
    std::vector<uint16_t> indices;
    collectVertexesAndFaces(vertices, indices);
    if (vertices.size() >= 3 && indices.size() >= 3)
        createMesh(mesh, vertices, indices);
}

// Needs at least one vertex, since the bounds start from the first; loadResource checks this
// before the call.
void CMoulding::createMesh(Ogre::Mesh* mesh, const std::vector<Ogre::Vector3>& vertices,
                           const std::vector<uint16_t>& indices) const {
    Ogre::HardwareBufferManagerBase* manager = Ogre::HardwareBufferManager::getSingletonPtr();
    if (!manager)
        return;
    std::vector<MouldingVertex> data(vertices.size());
    Ogre::Vector3 low = vertices.front(), high = vertices.front();
    for (const Ogre::Vector3& v : vertices) {
        low.makeFloor(v);
        high.makeCeil(v);
    }
    // A planar projection on the local XZ plane through the slot's texture placement; the z
    // scale stretches the texture with the profile.
    Ogre::Matrix3 m = getMaterialTransformsCount() ? getMaterialTransform(0).asMatrix() : Ogre::Matrix3::IDENTITY;
    // The right-hand factor acts first: at a z scale of 2, a height of 3 enters the slot's
    // transform as 6.
    m = m * Ogre::Matrix3(1.0f, 0.0f, 0.0f, 0.0f, getScale().z, 0.0f, 0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Ogre::Vector3& v = vertices[i];
        MouldingVertex& out = data[i];
        out = MouldingVertex{{v.x, v.y, v.z}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}};
        const float x = v.x - low.x, z = v.z - low.z;
        out.uv[0] = m[0][0] * x + m[0][1] * z + m[0][2];
        out.uv[1] = m[1][0] * x + m[1][1] * z + m[1][2];
    }
    // Flat facets: each corner keeps the normal of the last triangle that uses it.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint16_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            continue;
        // Both edges are taken backwards, which cancels out in the product: the normal points to
        // the side from which a, b, c run counter-clockwise.
        const Ogre::Vector3 n = normalisedOrSame(
            normalisedOrSame(vertices[a] - vertices[b]).crossProduct(normalisedOrSame(vertices[b] - vertices[c])));
        for (const uint16_t corner : {a, b, c}) {
            data[corner].normal[0] = n.x;
            data[corner].normal[1] = n.y;
            data[corner].normal[2] = n.z;
        }
    }

    // The mesh owns this data from here on and deletes it.
    mesh->sharedVertexData = new Ogre::VertexData;
    Ogre::VertexData* shared = mesh->sharedVertexData;
    shared->vertexStart = 0;
    shared->vertexCount = vertices.size();
    Ogre::VertexDeclaration* declaration = shared->vertexDeclaration;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    // The last argument asks for a shadow copy, so the vertices can still be read back from a
    // write-only buffer.
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer = manager->createVertexBuffer(
        sizeof(MouldingVertex), data.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    vertexBuffer->writeData(0, data.size() * sizeof(MouldingVertex), data.data(), true);
    shared->vertexBufferBinding->setBinding(0, vertexBuffer);

    Ogre::SubMesh* sub = mesh->createSubMesh("0");
    sub->useSharedVertices = true;
    sub->indexData->indexStart = 0;
    sub->indexData->indexCount = indices.size();
    sub->indexData->indexBuffer = manager->createIndexBuffer(Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(),
                                                             Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    sub->indexData->indexBuffer->writeData(0, indices.size() * sizeof(uint16_t), indices.data(), true);
    mesh->_setBounds(Ogre::AxisAlignedBox(low, high), true);
}

} // namespace zelkcore
