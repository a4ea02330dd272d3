#include "Core/Model/Products/CFuzzyVisitor.h"

#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Annotations/CScaleDependentProduct.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CMoulding.h"

namespace zelkcore {

void CFuzzyVisitor::visit(CProduct*, Flags) {}
void CFuzzyVisitor::visit(CSpatialStructure* product, Flags flags) { visit(static_cast<CProduct*>(product), flags); }
void CFuzzyVisitor::visit(CSite* product, Flags flags) { visit(static_cast<CSpatialStructure*>(product), flags); }
void CFuzzyVisitor::visit(CBuildingStorey* product, Flags flags) { visit(static_cast<CSpatialStructure*>(product), flags); }
void CFuzzyVisitor::visit(CGroup* product, Flags flags) { visit(static_cast<CSpatialStructure*>(product), flags); }
void CFuzzyVisitor::visit(CMovieTrack* product, Flags flags) { visit(static_cast<CProduct*>(product), flags); }
void CFuzzyVisitor::visit(CElement* product, Flags flags) { visit(static_cast<CProduct*>(product), flags); }
void CFuzzyVisitor::visit(CBuildingElement* product, Flags flags) { visit(static_cast<CElement*>(product), flags); }
void CFuzzyVisitor::visit(CLayoutGuide* product, Flags flags) { visit(static_cast<CProduct*>(product), flags); }
void CFuzzyVisitor::visit(CScaleDependentProduct* product, Flags flags) { visit(static_cast<CProduct*>(product), flags); }
void CFuzzyVisitor::visit(CText* product, Flags flags) { visit(static_cast<CScaleDependentProduct*>(product), flags); }
void CFuzzyVisitor::visit(CMeasurement* product, Flags flags) {
    visit(static_cast<CScaleDependentProduct*>(product), flags);
}
void CFuzzyVisitor::visit(CImage* product, Flags flags) { visit(static_cast<CScaleDependentProduct*>(product), flags); }
void CFuzzyVisitor::visit(CCompass* product, Flags flags) { visit(static_cast<CScaleDependentProduct*>(product), flags); }
void CFuzzyVisitor::visit(CSprite* product, Flags flags) { visit(static_cast<CElement*>(product), flags); }
void CFuzzyVisitor::visit(CBuilding* product, Flags flags) { visit(static_cast<CSpatialStructure*>(product), flags); }
void CFuzzyVisitor::visit(CBuildingSlab* product, Flags flags) { visit(static_cast<CBuildingElement*>(product), flags); }
void CFuzzyVisitor::visit(CFurniture* product, Flags flags) { visit(static_cast<CElement*>(product), flags); }

void CFuzzyVisitor::visit(CCamera* product, Flags flags) { visit(static_cast<CProduct*>(product), flags); }
void CFuzzyVisitor::visit(CUserCamera* product, Flags flags) { visit(static_cast<CCamera*>(product), flags); }
void CFuzzyVisitor::visit(CPlanarTerrain* product, Flags flags) { visit(static_cast<CBuildingElement*>(product), flags); }
void CFuzzyVisitor::visit(CMoulding* product, Flags flags) { visit(static_cast<CBuildingElement*>(product), flags); }

// Unreachable while these classes are not defined: no object of them can exist, and handing one on
// as its base needs its definition.
void CFuzzyVisitor::visit(CRoof*, Flags) {} // base CSpatialStructure
void CFuzzyVisitor::visit(CRoofDormer*, Flags) {} // base CRoof
void CFuzzyVisitor::visit(CWall*, Flags) {} // base CBuildingElement
void CFuzzyVisitor::visit(CRoofSide*, Flags) {} // base CBuildingElement
void CFuzzyVisitor::visit(CPanel*, Flags) {} // base CBuildingElement
void CFuzzyVisitor::visit(CWallPanel*, Flags) {} // base CPanel
void CFuzzyVisitor::visit(CRoomSlab*, Flags) {} // base CPanel
void CFuzzyVisitor::visit(CSlabOpening*, Flags) {} // base CPanel
void CFuzzyVisitor::visit(COpening*, Flags) {} // base CSlabOpening
void CFuzzyVisitor::visit(CPathBasedBlock*, Flags) {} // base CBuildingElement
void CFuzzyVisitor::visit(COpenFilling*, Flags) {} // base CFurniture
void CFuzzyVisitor::visit(CDoor*, Flags) {} // base COpenFilling
void CFuzzyVisitor::visit(CWindow*, Flags) {} // base COpenFilling
void CFuzzyVisitor::visit(CStairs*, Flags) {} // base COpenFilling
void CFuzzyVisitor::visit(CColumn*, Flags) {} // base CElement
void CFuzzyVisitor::visit(CPendingElement*, Flags) {} // base CElement
void CFuzzyVisitor::visit(CMaterialRenderingElement*, Flags) {} // base CElement

} // namespace zelkcore
