/*
 * Narrows a walk over the project down to the products an export covers and passes them to
 * overridable hooks. The constructor turns the source into a list of products, and the structure
 * and element visits go through a route helper that asks `isNeedExportProduct` before calling a
 * hook. The camera visits look at the option bits alone. The first question that needs the list
 * expands it into a set of members, so later ones are plain lookups.
 */
#include "Core/Export/CExportVisitor.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Rooms/CStairs.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CDoor.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Walls/CWindow.h"

namespace zelkcore {

namespace {

// Gathers every product of the hierarchies it walks.
class CMemberCollector : public CFallbackVisitor {
public:
    explicit CMemberCollector(std::unordered_set<const CProduct*>& members) : m_members(members) {}
    void fallbackVisit(CProduct* product, Flags) override { m_members.insert(product); }

private:
    // Refers to the caller's set, so the result outlives the collector.
    std::unordered_set<const CProduct*>& m_members;
};

} // namespace

CExportVisitor::CExportVisitor(CObjPointer<CProject> project, CBaseExporter::Options options,
                               CBaseExporter::ExportSource source)
    : m_project(std::move(project)), m_options(options), m_source(source) {
    // Without a project the list stays empty, and a selection or storey export then accepts
    // nothing.
    if (!m_project)
        return;
    switch (source) {
    case CBaseExporter::SOURCE_SELECTION:
        m_project->getSelection()->getSortedSelectedProducts(m_products);
        break;
    case CBaseExporter::SOURCE_CURRENT_STOREY: {
        CSpatialStructure* current = m_project->getCurrentSpatialStructurePtr(PLAN_VIEW);
        // Only a storey that sits directly under a building counts. With any other current
        // structure the list stays empty, so the export is empty rather than falling back to the
        // whole project.
        if (current && current->getClassId() == ECI_BuildingStorey && current->getParent() &&
            current->getParent()->getClassId() == ECI_Building)
            m_products = current->getProducts();
        break;
    }
    default:
        break;
    }
}

CExportVisitor::~CExportVisitor() = default;

bool CExportVisitor::isNeedExportProduct(CProduct* product) {
    // A whole-project export accepts before the pointer is looked at, so here even null passes.
    if (m_source != CBaseExporter::SOURCE_SELECTION && m_source != CBaseExporter::SOURCE_CURRENT_STOREY)
        return true;
    if (!product || m_products.empty())
        return false;
    // One walk of the listed hierarchies answers every later question.
    if (!m_membersCollected) {
        // The set holds plain pointers and keeps no product alive. A product listed together with
        // its parent is met twice, which the set absorbs.
        CMemberCollector collector(m_members);
        for (const auto& listed : m_products)
            if (listed)
                listed->visitHierarchy(&collector, kAfterChildren, -1);
        m_membersCollected = true;
    }
    return m_members.count(product) != 0;
}

void CExportVisitor::exportProduct(CElement*) {}

void CExportVisitor::exportCamera(CCamera*) {}

void CExportVisitor::processHostNodes(CSpatialStructure*, CVisitor::Flags) {}

// Unlike an element, a structure is not limited to one call: a walk before and after its children
// reaches the hook twice, and the flags tell the two apart.
void CExportVisitor::routeStructure(CSpatialStructure* structure, Flags flags) {
    if (isNeedExportProduct(structure))
        processHostNodes(structure, flags);
}

// For a wall walked both ways, the first visit enters it in `m_entered` and exports it; the second
// erases the entry and returns. An element visited only after its children has no entry to erase
// and is exported then. Since the entry is gone after the second visit, a later walk exports the
// wall again.
void CExportVisitor::routeElement(CElement* element, Flags flags) {
    // A wall with mouldings and an opening with fillings are containers: a walk before and after
    // their children meets them twice, and they are exported on the first of the two visits.
    if (flags == kVisitBeforeChildren)
        m_entered.insert(element);
    else if (flags == kVisitAfterChildren && m_entered.erase(element))
        return;
    // Asked after the bookkeeping, so elements outside the export are entered and erased as well
    // and leave no stale entries behind.
    if (isNeedExportProduct(element))
        exportProduct(element);
}

void CExportVisitor::visit(CCamera* product, Flags) {
    if (m_options & CBaseExporter::OPTION_PREDEFINED_CAMERAS)
        exportCamera(product);
}

// Both kinds of camera end in the same hook; only the option bit tested differs.
void CExportVisitor::visit(CUserCamera* product, Flags) {
    if (m_options & CBaseExporter::OPTION_USER_CAMERAS)
        exportCamera(product);
}

// Each product type needs its own overload, so a type added to the header needs a line in one of
// these two lists. The list decides the hook: a roof and a dormer count as structures and reach
// `processHostNodes`, while a roof side is an element and reaches `exportProduct`.
#define ZELK_EXPORT_STRUCTURE(T) \
    void CExportVisitor::visit(T* product, Flags flags) { routeStructure(product, flags); }
ZELK_EXPORT_STRUCTURE(CSpatialStructure)
ZELK_EXPORT_STRUCTURE(CSite)
ZELK_EXPORT_STRUCTURE(CBuildingStorey)
ZELK_EXPORT_STRUCTURE(CGroup)
ZELK_EXPORT_STRUCTURE(CRoof)
ZELK_EXPORT_STRUCTURE(CRoofDormer)
#undef ZELK_EXPORT_STRUCTURE

#define ZELK_EXPORT_ELEMENT(T) \
    void CExportVisitor::visit(T* product, Flags flags) { routeElement(product, flags); }
ZELK_EXPORT_ELEMENT(CBuildingSlab)
ZELK_EXPORT_ELEMENT(CWall)
ZELK_EXPORT_ELEMENT(CMoulding)
ZELK_EXPORT_ELEMENT(CRoofSide)
ZELK_EXPORT_ELEMENT(CPanel)
ZELK_EXPORT_ELEMENT(CWallPanel)
ZELK_EXPORT_ELEMENT(CRoomSlab)
ZELK_EXPORT_ELEMENT(CSlabOpening)
ZELK_EXPORT_ELEMENT(COpening)
ZELK_EXPORT_ELEMENT(CPathBasedBlock)
ZELK_EXPORT_ELEMENT(CFurniture)
ZELK_EXPORT_ELEMENT(COpenFilling)
ZELK_EXPORT_ELEMENT(CDoor)
ZELK_EXPORT_ELEMENT(CWindow)
ZELK_EXPORT_ELEMENT(CStairs)
ZELK_EXPORT_ELEMENT(CColumn)
#undef ZELK_EXPORT_ELEMENT

void CExportVisitor::visitForInspector(CProject* project) { visitSelection(project); }

} // namespace zelkcore
