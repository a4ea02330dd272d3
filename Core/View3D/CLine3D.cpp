#include "Core/View3D/CLine3D.h"

#include "Core/Foundation/Geometry/CPolyContour.h"

namespace zelkcore {

CLine3D::CLine3D(CSceneManager* sceneManager) : m_pSceneManager(sceneManager) {}

CLine3D::~CLine3D() = default;

void CLine3D::addContour(const CPolyContour& contour, float offset, const Ogre::Matrix4& transform) {
    const gpc_polygon& polygon = contour.getPolygon();
    for (int c = 0; c < polygon.num_contours; ++c) {
        const gpc_vertex_list& list = polygon.contour[c];
        if (list.num_vertices < 2)
            continue;
        for (int v = 0; v < list.num_vertices; ++v) {
            const gpc_vertex& a = list.vertex[v];
            const gpc_vertex& b = list.vertex[(v + 1) % list.num_vertices];
            m_points.push_back(transform * Ogre::Vector3(float(a.x), float(a.y), offset));
            m_points.push_back(transform * Ogre::Vector3(float(b.x), float(b.y), offset));
            m_bounds.merge(m_points[m_points.size() - 2]);
            m_bounds.merge(m_points.back());
        }
    }
}

void CLine3D::addBoundBox(const Ogre::AxisAlignedBox& box) {
    if (!box.isFinite())
        return;
    const Ogre::AxisAlignedBox::Corners corners = box.getAllCorners();
    // The engine numbers the far face 0-3 and the near face 4-7; 0-6, 1-5, 2-4 and 3-7 join them.
    static const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                     {6, 7}, {7, 4}, {0, 6}, {1, 5}, {2, 4}, {3, 7}};
    for (const auto& edge : edges) {
        m_points.push_back(corners[edge[0]]);
        m_points.push_back(corners[edge[1]]);
    }
    m_bounds.merge(box);
}

bool CLine3D::generateVertexData() { return false; }

const Ogre::String& CLine3D::getMovableType() const {
    static const Ogre::String type = "CLine3D";
    return type;
}

void CLine3D::_updateRenderQueue(Ogre::RenderQueue*) {}

void CLine3D::visitRenderables(Ogre::Renderable::Visitor*, bool) {}

} // namespace zelkcore
