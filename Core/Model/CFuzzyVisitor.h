#pragma once

#include "Core/Model/CVisitor.h"

namespace zelkcore {

// A visitor that sends every product class it does not override to the overload of the class's
// primary base, so overriding one class also receives all classes derived from it. The overload for
// `CProduct` does nothing.
class CFuzzyVisitor : public CVisitor {
public:
    void visit(CProduct* product, Flags flags) override;
    void visit(CMovieTrack* product, Flags flags) override;
    void visit(CCamera* product, Flags flags) override;
    void visit(CUserCamera* product, Flags flags) override;
    void visit(CLayoutGuide* product, Flags flags) override;
    void visit(CScaleDependentProduct* product, Flags flags) override;
    void visit(CText* product, Flags flags) override;
    void visit(CMeasurement* product, Flags flags) override;
    void visit(CImage* product, Flags flags) override;
    void visit(CCompass* product, Flags flags) override;
    void visit(CSpatialStructure* product, Flags flags) override;
    void visit(CSite* product, Flags flags) override;
    void visit(CBuilding* product, Flags flags) override;
    void visit(CBuildingStorey* product, Flags flags) override;
    void visit(CGroup* product, Flags flags) override;
    void visit(CRoof* product, Flags flags) override;
    void visit(CRoofDormer* product, Flags flags) override;
    void visit(CElement* product, Flags flags) override;
    void visit(CBuildingElement* product, Flags flags) override;
    void visit(CBuildingSlab* product, Flags flags) override;
    void visit(CWall* product, Flags flags) override;
    void visit(CMoulding* product, Flags flags) override;
    void visit(CRoofSide* product, Flags flags) override;
    void visit(CPanel* product, Flags flags) override;
    void visit(CWallPanel* product, Flags flags) override;
    void visit(CRoomSlab* product, Flags flags) override;
    void visit(CSlabOpening* product, Flags flags) override;
    void visit(COpening* product, Flags flags) override;
    void visit(CPlanarTerrain* product, Flags flags) override;
    void visit(CPathBasedBlock* product, Flags flags) override;
    void visit(CFurniture* product, Flags flags) override;
    void visit(COpenFilling* product, Flags flags) override;
    void visit(CDoor* product, Flags flags) override;
    void visit(CWindow* product, Flags flags) override;
    void visit(CStairs* product, Flags flags) override;
    void visit(CColumn* product, Flags flags) override;
    void visit(CPendingElement* product, Flags flags) override;
    void visit(CMaterialRenderingElement* product, Flags flags) override;
    void visit(CSprite* product, Flags flags) override;
};

} // namespace zelkcore
