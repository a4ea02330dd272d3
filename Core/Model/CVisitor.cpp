#include "Core/Model/CVisitor.h"

#include "Core/Commands/CSelection.h"
#include "Core/Model/CProject.h"

namespace zelkcore {

void CVisitor::visitProject(CProject*) {}

void CVisitor::visit(CProduct*, Flags) {}
void CVisitor::visit(CMovieTrack*, Flags) {}
void CVisitor::visit(CCamera*, Flags) {}
void CVisitor::visit(CUserCamera*, Flags) {}
void CVisitor::visit(CLayoutGuide*, Flags) {}
void CVisitor::visit(CScaleDependentProduct*, Flags) {}
void CVisitor::visit(CText*, Flags) {}
void CVisitor::visit(CMeasurement*, Flags) {}
void CVisitor::visit(CImage*, Flags) {}
void CVisitor::visit(CCompass*, Flags) {}
void CVisitor::visit(CSpatialStructure*, Flags) {}
void CVisitor::visit(CSite*, Flags) {}
void CVisitor::visit(CBuilding*, Flags) {}
void CVisitor::visit(CBuildingStorey*, Flags) {}
void CVisitor::visit(CGroup*, Flags) {}
void CVisitor::visit(CRoof*, Flags) {}
void CVisitor::visit(CRoofDormer*, Flags) {}
void CVisitor::visit(CElement*, Flags) {}
void CVisitor::visit(CBuildingElement*, Flags) {}
void CVisitor::visit(CBuildingSlab*, Flags) {}
void CVisitor::visit(CWall*, Flags) {}
void CVisitor::visit(CMoulding*, Flags) {}
void CVisitor::visit(CRoofSide*, Flags) {}
void CVisitor::visit(CPanel*, Flags) {}
void CVisitor::visit(CWallPanel*, Flags) {}
void CVisitor::visit(CRoomSlab*, Flags) {}
void CVisitor::visit(CSlabOpening*, Flags) {}
void CVisitor::visit(COpening*, Flags) {}
void CVisitor::visit(CPlanarTerrain*, Flags) {}
void CVisitor::visit(CPathBasedBlock*, Flags) {}
void CVisitor::visit(CFurniture*, Flags) {}
void CVisitor::visit(COpenFilling*, Flags) {}
void CVisitor::visit(CDoor*, Flags) {}
void CVisitor::visit(CWindow*, Flags) {}
void CVisitor::visit(CStairs*, Flags) {}
void CVisitor::visit(CColumn*, Flags) {}
void CVisitor::visit(CPendingElement*, Flags) {}
void CVisitor::visit(CMaterialRenderingElement*, Flags) {}
void CVisitor::visit(CSprite*, Flags) {}

void CVisitor::visitForInspector(CProject* project) { visitSelection(project); }

bool CVisitor::visitSelection(CSelection* selection) {
    if (!selection || selection->isSelectionEmpty())
        return false;
    selection->visitSelection(this);
    return true;
}

bool CVisitor::visitSelection(CProject* project) { return project && visitSelection(project->getSelection()); }

} // namespace zelkcore
