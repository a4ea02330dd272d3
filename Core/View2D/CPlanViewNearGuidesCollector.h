#pragma once

#include "Core/View2D/CBasicNearGuidesCollector.h"

#include <cstdint>
#include <memory>

namespace zelkcore {

class CPanel;
class CWall;
class CXBezierPath;

// Finds the guide lines near the operated points of a plan view: wall sides, ends and axes,
// edges and centre lines of bounding rectangles, slab and block contours, layout guides and, for
// a dragged point, lines at well-known angles. What a product offers depends on what is selected,
// on whether it is itself operated and on the view's tool. The work is done in the constructor.
class CPlanViewNearGuidesCollector : public CBasicNearGuidesCollector {
public:
    // Bits of a rejection test: 1 the product must lie in the operated structure's own
    // hierarchy, 2 it must not be under operation.
    enum ERejectionParams : int { ERP_None = 0, ERP_Inside = 1, ERP_NotOperated = 2, ERP_Both = 3 };
    // Rectangle lines: 0 the edges; 1 also the lines through the local origin; 2 also the centre
    // lines.
    enum EPointKind : int { EPK_Edges = 0, EPK_Origin = 1, EPK_Centre = 2 };
    // What the selection holds.
    enum ESelectionStatus : int {
        ESS_Undecided = -1,
        ESS_Mixed = 0,
        ESS_Walls = 1,
        ESS_Dimensions = 2,
        ESS_WallPanels = 3,
        ESS_Furniture = 4,
        ESS_DormerParts = 5,
    };

    CPlanViewNearGuidesCollector(const std::vector<CXPoint>& points, float snapDistance,
                                 std::vector<CDistGuide>& output, CView2DBaseResourcer* view);
    CPlanViewNearGuidesCollector(std::vector<CXPoint>&& points, float snapDistance, std::vector<CDistGuide>& output,
                                 CView2DBaseResourcer* view) = delete;

    void initSelectionStatus();
    bool passRejectionTest(const CProduct* product, int params) const;
    void addGuidesForLocalRectAndPoint(CProduct* product, const CXRect& rect, EPointKind kind);
    void addNearestAngleGuide(const CWall* wall, float angle);
    // The lines of a floor, ceiling, slab opening or block outline.
    void visitOutline(CProduct* product, const std::shared_ptr<CXBezierPath>& shape, int params);

    void visit(CLayoutGuide* product, Flags flags) override;
    void visit(CMeasurement* product, Flags flags) override;
    void visit(CWall* product, Flags flags) override;
    void visit(CRoomSlab* product, Flags flags) override;
    void visit(CSlabOpening* product, Flags flags) override;
    void visit(COpening* product, Flags flags) override;
    void visit(CPathBasedBlock* product, Flags flags) override;
    void visit(CWallPanel* product, Flags flags) override;
    void visit(CFurniture* product, Flags flags) override;
    void visit(CSprite* product, Flags flags) override;
    void visit(CGroup* product, Flags flags) override;
    void visit(CColumn* product, Flags flags) override;
    void visit(CRoofDormer* product, Flags flags) override;
    void visit(CRoofSide* product, Flags flags) override;
    void visit(CRoof* product, Flags flags) override;

    int getSelectionStatus() const { return m_selectionStatus; }
    uint8_t getSelectionFlags() const { return m_selectionFlags; }
    bool isFurnitureAlignment() const { return m_furnitureAlignment; }

    // Turned about the vertical axis only.
    static bool isUpright(const CProduct* product);

private:
    // Every consecutive pair, the last back to the first.
    void addContourEdges(CProduct* product, const std::vector<CXPoint>& points);
    // While one vertex of the outline is dragged: lines through the vertices before and after it
    // towards it at well-known angles.
    void addContourPointLines(CProduct* product, const std::shared_ptr<CXBezierPath>& shape, int handle);
    // Dormers and their sides offer lines while panels, dormer parts or dimensions are moved.
    bool offersDormerLines() const;
    bool furnitureRollMatches(float roll) const;
    void visitPanelRect(CPanel* panel, bool wallPanel);

    CXRect m_visibleRect;
    CSpatialStructure* m_operated = nullptr;
    bool m_inside = false;
    float m_furnitureRoll = 0.0f;
    bool m_wallsOperated = false;
    bool m_furnitureAlignment = false;
    int m_selectionStatus = ESS_Undecided;
    uint8_t m_selectionFlags = 0;
};

} // namespace zelkcore
