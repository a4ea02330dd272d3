#include "Core/Model/Products/CFallbackVisitor.h"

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
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Rooms/CStairs.h"
#include "Core/Walls/CDoor.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Walls/CWindow.h"
#include "Core/Walls/CWall.h"
#include "Core/View3D/CUserCamera.h"

namespace zelkcore {

void CFallbackVisitor::visit(CProduct* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CSpatialStructure* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CSite* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CBuildingStorey* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CGroup* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CMovieTrack* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CElement* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CBuildingElement* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CLayoutGuide* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CScaleDependentProduct* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CText* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CMeasurement* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CImage* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CCompass* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CSprite* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CBuilding* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CBuildingSlab* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CFurniture* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CCamera* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CUserCamera* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CPlanarTerrain* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CWall* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CPanel* product, Flags flags) { fallbackVisit(product, flags); }

void CFallbackVisitor::visit(CMoulding* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CRoofSide* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CWallPanel* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CRoomSlab* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CSlabOpening* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(COpening* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CPathBasedBlock* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(COpenFilling* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CDoor* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CWindow* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CColumn* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CStairs* product, Flags flags) { fallbackVisit(product, flags); }

void CFallbackVisitor::visit(CRoof* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CRoofDormer* product, Flags flags) { fallbackVisit(product, flags); }
void CFallbackVisitor::visit(CPendingElement* product, Flags flags) { fallbackVisit(product, flags); }

// Unreachable while the class is not defined: no object of it can exist, and handing one on as its
// base needs its definition.
void CFallbackVisitor::visit(CMaterialRenderingElement*, Flags) {}

} // namespace zelkcore
