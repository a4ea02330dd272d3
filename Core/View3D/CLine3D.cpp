/*
 * Gathers line segments as points and 16-bit index pairs in main memory, then turns them into an
 * Ogre line list on demand. The adding methods only extend these arrays and mark the buffers
 * stale; generateVertexData uploads both arrays whole and refreshes the bounding box that the
 * depth and radius queries read. Clearing can drop the buffers alone, so that the same points can
 * be uploaded again, or the points as well.
 */
#include "Core/View3D/CLine3D.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreCamera.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>

namespace zelkcore {

CLine3D::CLine3D(CSceneManager* sceneManager) : CXDeviceDependedResourceHolder(sceneManager) {
    mRenderOp.operationType = Ogre::RenderOperation::OT_LINE_LIST;
    mRenderOp.useIndexes = true;
    // Without a running Ogre both data pointers stay null; clear and generateVertexData test for
    // that.
    if (isOgreAlive()) {
        mRenderOp.vertexData = new Ogre::VertexData;
        mRenderOp.indexData = new Ogre::IndexData;
        if (Ogre::MaterialManager::getSingleton().resourceExists(
                "fx/SelectionBoxMaterial", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
            setMaterial(Ogre::MaterialManager::getSingleton().getByName(
                "fx/SelectionBoxMaterial", Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME));
    }
}

CLine3D::~CLine3D() {
    // Deleting vertex and index data reaches into Ogre's buffer management, so it happens only
    // while Ogre lives, and under its lock. The pointers are nulled either way.
    if (isOgreAlive()) {
        CXOgreLockGuard lock;
        delete mRenderOp.vertexData;
        delete mRenderOp.indexData;
    }
    mRenderOp.vertexData = nullptr;
    mRenderOp.indexData = nullptr;
}

// Continues from the last stored point, whichever method stored it. The first point of an empty
// object adds no index; the third adds the pair 1, 2.
void CLine3D::addPoint(const Ogre::Vector3& point) {
    m_points.push_back(point);
    if (m_points.size() > 1) {
        m_indices.push_back(uint16_t(m_points.size() - 2));
        m_indices.push_back(uint16_t(m_points.size() - 1));
    }
    m_generated = false;
}

// Stores both ends anew, so the segment is not joined to what came before; a following addPoint
// continues from b.
void CLine3D::addLine(const Ogre::Vector3& a, const Ogre::Vector3& b) {
    m_points.push_back(a);
    m_points.push_back(b);
    m_indices.push_back(uint16_t(m_points.size() - 2));
    m_indices.push_back(uint16_t(m_points.size() - 1));
    m_generated = false;
}

// A null or infinite box has no corners to draw and adds nothing.
void CLine3D::addBoundBox(const Ogre::AxisAlignedBox& box) {
    if (!box.isFinite())
        return;
    const Ogre::Vector3& lo = box.getMinimum();
    const Ogre::Vector3& hi = box.getMaximum();
    const Ogre::Vector3 c[8] = {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z},
                                {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}};
    // One polyline over every edge; it crosses the faces at both y ends on the way.
    static const int path[17] = {0, 1, 2, 3, 0, 6, 5, 1, 4, 5, 2, 4, 7, 3, 6, 7, 0};
    // A polyline restarts at its first point.
    const size_t start = m_points.size();
    // Seventeen points give 16 segments: the 12 edges and four face diagonals, 1-4 and 5-2 at high
    // y, 3-6 and 7-0 at low y.
    for (int i = 0; i < 17; ++i) {
        m_points.push_back(c[path[i]]);
        if (i > 0) {
            m_indices.push_back(uint16_t(start + i - 1));
            m_indices.push_back(uint16_t(start + i));
        }
    }
    m_generated = false;
}

void CLine3D::addContour(const CPolyContour& contour, float z, const Ogre::Matrix4& transform) {
    const gpc_polygon& polygon = contour.getPolygon();
    for (int c = 0; c < polygon.num_contours; ++c) {
        const gpc_vertex_list& list = polygon.contour[c];
        // A ring is taken whole or not at all: one too short for a segment, or one that would push
        // the point count past kMaxPoints, is skipped, and later rings are still tried.
        if (list.num_vertices < 2 || m_points.size() + size_t(list.num_vertices) > kMaxPoints)
            continue;
        const size_t first = m_points.size();
        for (int v = 0; v < list.num_vertices; ++v) {
            m_points.push_back(transform * Ogre::Vector3(float(list.vertex[v].x), float(list.vertex[v].y), z));
            // The last vertex links back to the ring's first. With first = 10 and three vertices
            // the pairs are 10-11, 11-12 and 12-10.
            const size_t next = v + 1 < list.num_vertices ? first + v + 1 : first;
            m_indices.push_back(uint16_t(first + v));
            m_indices.push_back(uint16_t(next));
        }
    }
    m_generated = false;
}

// With dropPoints false the points and indices survive, so the next generateVertexData can rebuild
// from them.
void CLine3D::clear(bool dropPoints) {
    if (Ogre::VertexData* data = mRenderOp.vertexData) {
        data->vertexDeclaration->removeAllElements();
        data->vertexBufferBinding->unsetAllBindings();
        data->vertexCount = 0;
    }
    if (Ogre::IndexData* data = mRenderOp.indexData) {
        data->indexBuffer.reset();
        data->indexCount = 0;
    }
    if (dropPoints) {
        m_points.clear();
        m_indices.clear();
    }
    m_generated = false;
}

// Returns true when the buffers match the points. A lone point has no index pair, so it yields
// false.
bool CLine3D::generateVertexData() {
    if (m_points.empty() || m_indices.empty())
        return false;
    if (m_generated)
        return true;
    if (!mRenderOp.vertexData || !mRenderOp.indexData || !isOgreAlive())
        return false;
    try {
        CXOgreLockGuard lock;
        // Empties the declaration first, since a rebuild would otherwise add a second position
        // element. It also resets m_generated, so an exception further down makes the method
        // return false.
        clear(false);
        Ogre::VertexData* vertices = mRenderOp.vertexData;
        vertices->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
        Ogre::HardwareVertexBufferSharedPtr vertexBuffer = buffers.createVertexBuffer(
            sizeof(float) * 3, m_points.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        // Copies the points as raw memory, which relies on Ogre::Vector3 being three packed
        // floats, as the declared element and vertex size say.
        vertexBuffer->writeData(0, vertexBuffer->getSizeInBytes(), m_points.data(), true);
        vertices->vertexBufferBinding->setBinding(0, vertexBuffer);
        vertices->vertexStart = 0;
        vertices->vertexCount = m_points.size();
        Ogre::HardwareIndexBufferSharedPtr indexBuffer = buffers.createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_16BIT, m_indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        indexBuffer->writeData(0, indexBuffer->getSizeInBytes(), m_indices.data(), true);
        mRenderOp.indexData->indexBuffer = indexBuffer;
        mRenderOp.indexData->indexStart = 0;
        mRenderOp.indexData->indexCount = m_indices.size();
        Ogre::AxisAlignedBox box;
        for (const Ogre::Vector3& point : m_points)
            box.merge(point);
        setBoundingBox(box);
        // Set only after both buffers and the box are in place.
        m_generated = true;
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    } catch (const std::exception& e) {
        CXLogStdException(__FILE__, __LINE__, e.what());
    }
    return m_generated;
}

// Measures to the centre of the box from the last build, or to the origin while that box is null
// or infinite.
Ogre::Real CLine3D::getSquaredViewDepth(const Ogre::Camera* camera) const {
    const Ogre::Vector3 centre = mBox.isFinite() ? mBox.getCenter() : Ogre::Vector3::ZERO;
    return camera ? (camera->getDerivedPosition() - centre).squaredLength() : 0.0f;
}

Ogre::Real CLine3D::getBoundingRadius() const { return Ogre::Math::boundingRadiusFromAABB(mBox); }

const Ogre::String& CLine3D::getMovableType() const {
    static const Ogre::String type = "CLine3D";
    return type;
}

} // namespace zelkcore
