#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CVisitor.h"

#include <OgreMatrix4.h>
#include <OgrePlane.h>
#include <OgreRay.h>
#include <OgreVector.h>

#include <utility>
#include <vector>

namespace zelkcore {

class CRoofSide;
class CWall;
struct CRoofFace;

// The 3D outline of a loft wall, which reaches up to the roof sides above it: its two side
// outlines with their tops cut by the roofs, three lines along its top, its end faces and its lid.
// Computed once, when made, in the wall's frame (x along the wall, y across, z up).
class CWall3DModeller final : public CVisitor {
public:
    using CVisitor::visit;

    // Computes every result; the wall owns the modeller, which does not hold it.
    explicit CWall3DModeller(const CWall* wall);

    void visit(CRoofSide* side, Flags flags) override;

    // (x, z) of strip 0 or 1: the closed outline of side 0 (+y) or side 1 (-y).
    void getContourPoints(std::vector<CXPoint>& points, int index) const;
    // The end and joint faces, each a quadrilateral in its own plane with the transform that
    // stands it up on the wall's plan; false when the face does not exist.
    bool getContourPoints000(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& textureOffset) const;
    bool getContourPoints00(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& textureOffset) const;
    bool getContourPoints001(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& textureOffset) const;
    bool getContourPoints01(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& textureOffset) const;
    bool getContourPoints00002(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& textureOffset) const;
    bool getContourPoints0002(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& textureOffset) const;
    bool getContourPoints002(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& textureOffset) const;
    bool getContourPoints02(std::vector<CXPoint>& contour, Ogre::Matrix4& transform, float& textureOffset) const;
    // The top as a triangle strip alternating between the two sides' tops.
    bool getLidVertexesStrip(std::vector<Ogre::Vector3>& points) const;

    const std::vector<Ogre::Vector3>& getStrip(int index) const { return m_vertexes[index]; }
    bool isStripHit(int index) const { return m_vertexesHit[index]; }

    // The hit distance along the line (either direction); no hit for a line parallel to the plane.
    static std::pair<bool, float> intersectsLineWithPlane(const Ogre::Ray& ray, const Ogre::Plane& plane);

private:
    struct UsedFace;

    void _fillVertexesWithBase(bool top, bool base);
    void _visitPass0(const UsedFace& face);
    void _visitPass1(const UsedFace& face);
    void _addNewSideVertex0(const Ogre::Vector3& point, int side);
    void _setNewSideVertex1(const Ogre::Vector3& point, int side, size_t index);
    void densify();
    void rebuildTops();
    void cutAtFloor();
    void adjustCentralEnds();
    // A face from C to A standing on the plan, its contour in its own plane.
    static void endFace(const Ogre::Vector3& c, const Ogre::Vector3& a, const Ogre::Vector3& origin,
                        std::vector<CXPoint>& contour, Ogre::Matrix4& transform);
    // The end face from C to A of a connected end, standing on the plan below C; no offset.
    static bool connectedEndFace(const Ogre::Vector3& c, const Ogre::Vector3& a, std::vector<CXPoint>& contour,
                                 Ogre::Matrix4& transform, float& offset);
    bool samePlanPoint(int a, int b) const;

    // Not counted: the wall owns its modeller.
    const CWall* m_pWall = nullptr;
    Ogre::Vector3 m_globalBasePoints[10];
    Ogre::Vector3 m_basePoints[10];
    std::vector<Ogre::Vector3> m_vertexes[5];
    std::vector<Ogre::Vector3> m_sideVertexes0[2];
    std::vector<Ogre::Vector3> m_sideVertexes1[2];
    std::vector<bool> m_sideVertexes1Set[2];
    bool m_vertexesHit[5] = {false, false, false, false, false};
    int m_pass = 0;
    Ogre::Matrix4 m_toWall = Ogre::Matrix4::IDENTITY;
    Ogre::Matrix4 m_toStorey = Ogre::Matrix4::IDENTITY;
};

} // namespace zelkcore
