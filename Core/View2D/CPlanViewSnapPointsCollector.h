#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Products/CVisitor.h"

#include <OgreMatrix3.h>

#include <vector>

namespace zelkcore {

class CPanel;
class CSelection;
class CSpatialStructure;

// The characteristic points of the selection at the place a pending move takes it to, in the
// operated structure's coordinates: corners, centres, wall ends and layout-guide origins, with the
// selection's bounds. The work is done in the constructor.
class CPlanViewSnapPointsCollector : public CVisitor {
public:
    CPlanViewSnapPointsCollector(CSelection* selection, CSpatialStructure* operated, const CXPoint& displacement,
                                 float snapDistance);

    void appendPoint(const CXPoint& point);
    void appendLocalRect(const CProduct* product, const CXRect& rect);
    void appendLocalRectAndPoint(const CProduct* product, const CXRect& rect, const CXPoint& point);
    // The product's placement onto the current top: its children's points are in its space.
    void pushTransform(const CProduct* product);

    void visit(CWall* product, Flags flags) override;
    void visit(COpening* product, Flags flags) override;
    void visit(CWallPanel* product, Flags flags) override;
    void visit(CRoomSlab* product, Flags flags) override;
    void visit(CSlabOpening* product, Flags flags) override;
    void visit(CPathBasedBlock* product, Flags flags) override;
    void visit(CFurniture* product, Flags flags) override;
    void visit(CSprite* product, Flags flags) override;
    void visit(CCompass* product, Flags flags) override;
    void visit(CGroup* product, Flags flags) override;
    void visit(CMeasurement* product, Flags flags) override;
    void visit(CLayoutGuide* product, Flags flags) override;
    void visit(CColumn* product, Flags flags) override;
    void visit(CRoofSide* product, Flags flags) override;
    // Structures whose children are walked carry their placement to the children's points.
    void visit(CBuilding* product, Flags flags) override;
    void visit(CRoof* product, Flags flags) override;
    void visit(CRoofDormer* product, Flags flags) override;

    std::vector<CXPoint> m_snapPoints;
    std::vector<CXPoint> m_horizontalGuidePoints;
    std::vector<CXPoint> m_verticalGuidePoints;
    CXRect m_selectionBounds;

private:
    void visitPanel(CPanel* panel, bool axisPoints);
    // Pushes on entering and pops on leaving a structure whose children are walked.
    void enterOrLeave(const CProduct* structure, Flags flags);

    CSelection* m_selection;
    std::vector<Ogre::Matrix3> m_transforms;
    float m_snapDistance;
    bool m_roomSelection = false;
    bool m_allWalls = false;
    bool m_contourSelection = false;
};

} // namespace zelkcore
