#include "Core/Commands/CCommands.h"

#include "Core/Commands/CSelection.h"
#include "Core/Commands/UIController.h"
#include "Core/Commands/CUndoActionScaleProduct.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CPanel.h"

#include <cmath>
#include <limits>
#include <memory>

namespace zelkcore {

namespace {

// Finds the storey of a building whose height range holds a world point: from minus the thickness
// of the slab below it (unbounded for the lowest storey) up to its height (unbounded for the
// topmost one). Storeys without a slab below hold nothing.
class CSpatialStructureFinderVisitor {
public:
    CSpatialStructureFinderVisitor(const CBuilding* building, const Ogre::Vector3& point)
        : m_lowest(building->findStorey(0)), m_topmost(building->findTopmostStorey()), m_point(point) {}

    void visit(CProduct* product) {
        auto* storey = dynamic_cast<CBuildingStorey*>(product);
        if (m_found || !storey)
            return;
        const CBuildingSlab* below = storey->getBuildingSlabBelowThis();
        if (!below)
            return;
        constexpr float kFar = std::numeric_limits<float>::max();
        const float lower = storey == m_lowest ? -kFar : -below->getThickness();
        const float upper = storey == m_topmost ? kFar : storey->getHeight();
        const float z = (CProduct::get3DTransform(nullptr, storey) * m_point).z;
        if (lower <= z && z < upper)
            m_found = storey;
    }
    CBuildingStorey* found() const { return m_found; }

private:
    const CBuildingStorey* m_lowest;
    const CBuildingStorey* m_topmost;
    Ogre::Vector3 m_point;
    CBuildingStorey* m_found = nullptr;
};

} // namespace

CObjPointer<CSpatialStructure> CCommands::getTargetSpatialStructureTnR(const CObjPointer<CProduct>& oldProduct,
                                                                       const CObjPointer<CProject>& project) {
    if (oldProduct)
        return CObjPointer<CSpatialStructure>(oldProduct->getParent());
    return project ? CObjPointer<CSpatialStructure>(project->getCurrentSpatialStructurePtr(PLAN_VIEW)) : nullptr;
}

void CCommands::replaceProductTnR(CObjPointer<CProduct> newProduct, CObjPointer<CProduct> oldProduct,
                                  bool justImported) {
    if (!m_pProject || !newProduct)
        return;
    // The rule of getTargetSpatialStructureTnR, without a counted reference to the project, which
    // its document owns.
    const CObjPointer<CSpatialStructure> target(oldProduct ? oldProduct->getParent()
                                                           : m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW));
    if (!target)
        return;
    if (justImported) {
        setValueForKey(newProduct.get(), nullptr, 78, 7);
        setValueForKey(newProduct.get(), nullptr, 80, 0);
        if (UIController* controller = m_pProject->getUIController())
            controller->moveJustImportedObjectToVisibleArea(newProduct);
    }
    if (setValueForKey(target.get(), newProduct.get(), 209, 1))
        setActionName("");
    if (newProduct->isKindOf(ECI_Panel))
        snapAndInsertPanelIntoHost(CObjPointer<CPanel>(static_cast<CPanel*>(newProduct.get())), false);
    if (oldProduct && !justImported) {
        if (oldProduct->isKindOf(ECI_Panel))
            removePanelFromAllPanelHosts(CObjPointer<CPanel>(static_cast<CPanel*>(oldProduct.get())));
        removeProductFromSpatialStructure(oldProduct.get(), false);
    }
    CSelection* selection = m_pProject->getSelection();
    selection->deselectAll();
    selection->selectProduct(newProduct);
}

// The records of an import's cameras and lights come with the importers' extras, which the import
// framework does not hand over yet: nothing to add.
void CCommands::addCameraAndLightLists(CProduct*, const CBaseImporterExtras*) {}
bool CCommands::createPendingElement(const std::string& address, const std::string& fileName,
                                     const std::string& details) {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    CViewContext* context = m_pProject ? m_pProject->getViewContext(PLAN_VIEW) : nullptr;
    CSpatialStructure* structure = m_pProject ? m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    if (!controller || !context || !structure)
        return false;
    CObjPointer<CPendingElement> pending =
        CPendingElement::create(structure, context->getTargetScale(), address, fileName);
    if (!pending)
        return false;
    pending->setDetailsURL(details);
    pending->afterLoadEvent(IfcGeometricProjectionEnum(0));
    const CObjPointer<CProduct> product(pending.get());
    controller->moveJustImportedObjectToVisibleArea(product);
    if (setValueForKey(structure, product.get(), 209, 1))
        setActionName("");
    CSelection* selection = m_pProject->getSelection();
    selection->deselectAll();
    selection->selectProduct(product);
    structure->setViewContextForDependentProducts(context);
    return true;
}

void CCommands::insertJustImportedSH3DProject() {
    if (!m_pProject)
        return;
    m_pProject->forceUpdateAllViewBoxes({});
    if (UIController* controller = m_pProject->getUIController()) {
        if (controller->is2DPlanViewVisible())
            if (CView2DBaseResourcer* plan = controller->getView2DPlanResourcer())
                plan->setZoomToFit(1);
        controller->updateUserInterface(true, true);
    }
}

CObjPointer<CBuildingStorey> CCommands::findProductAppropriateBuildingStorey(const CObjPointer<CProduct>& product) {
    const CBuildingStorey* own = product ? product->getMyBuildingStorey() : nullptr;
    const CBuilding* building = own ? own->getMyBuilding() : nullptr;
    if (!building)
        return nullptr;
    const Ogre::Vector3 point = CProduct::get3DTransform(product->getParent(), nullptr) * product->getLocation();
    CSpatialStructureFinderVisitor finder(building, point);
    for (const auto& child : building->getProducts())
        finder.visit(child.get());
    return CObjPointer<CBuildingStorey>(finder.found());
}
bool CCommands::setProjectCustomScale(const std::string& nominator, const std::string& denominator) {
    if (!m_pProject)
        return false;
    const std::string text = glueNominatorAndDenominator(nominator, denominator);
    return setDataForKey(nullptr, EPropertyKey(38), text.c_str(), text.size() + 1);
}

bool CCommands::useProjectCustomScale(bool use) {
    if (!m_pProject || m_pProject->isCustomScaleSet() == use)
        return false;
    // Undo gives back what the switch replaces: the drawing scale, or the custom scale text.
    if (use) {
        float scale = 0.0f;
        if (getValueForKey(nullptr, EPropertyKey(37), &scale))
            prepareUndoForKey(nullptr, EPropertyKey(37), scale, nullptr);
    } else {
        std::vector<char> text;
        if (getDataForKey(nullptr, EPropertyKey(38), text))
            prepareUndoForKey(nullptr, EPropertyKey(38), text.data(), text.size(), nullptr);
    }
    return setValueForKey(nullptr, nullptr, EPropertyKey(36), use ? 1 : 0);
}

bool CCommands::setProjectMetricIndex(EMetric metric) {
    if (!m_pProject || !setValueForKey(nullptr, nullptr, EPropertyKey(34), int(metric)))
        return false;
    m_pProject->adjustDefaultsToCurrentMetric(m_pProject->getCommands(true) == this);
    return true;
}

bool CCommands::scaleProductWithFactor(CObjPointer<CProduct> product, float factor, EAxesCombination axes) {
    // A factor that is not a finite positive number would give sizes no document can hold.
    if (!product || !std::isfinite(factor) || !(factor > 0.0f) || product->isLocked())
        return false;
    if (!product->scaleWithRatio(factor, axes))
        return false;
    registerUndo(std::make_shared<CUndoActionScaleProduct>(m_pProject, product.get(), 1.0f / factor, axes));
    return true;
}

void CCommands::adjustProdParamToBaseMetric(const CObjPointer<CProduct>& product) {
    if (!m_pProject || !product || product->isLocked())
        return;
    const EClassIdentification classId = product->getClassId();
    if (classId != ECI_Furniture && classId != ECI_WallPanel && classId != ECI_Opening)
        return;
    const EMetric metric = m_pProject->getDefaultMetricIndex();
    const unsigned locked = product->getSizeLock();
    const auto adjust = [&](unsigned axis, float value, EAdjustedSizeType kind, const auto& set) {
        if (locked & axis)
            return;
        const float adjusted = CMetrics::adjustSizeToBaseMetric(value, metric, kind);
        if (adjusted != value)
            set(adjusted);
    };
    adjust(EAC_Width, product->getWidth(), ADJUSTED_SIZE, [&](float v) { product->_setWidth(v); });
    adjust(EAC_Depth, product->getDepth(), ADJUSTED_SIZE, [&](float v) { product->_setDepth(v); });
    adjust(EAC_Height, product->getHeight(), ADJUSTED_SIZE, [&](float v) { product->_setHeight(v); });
    if (!product->isElevationLocked()) {
        const float elevation = product->getElevation();
        const float adjusted = CMetrics::adjustSizeToBaseMetric(elevation, metric, ADJUSTED_ELEVATION);
        if (adjusted != elevation)
            product->setElevation(adjusted);
    }
    if (classId != ECI_Opening)
        return;
    for (const auto& filling : static_cast<const CSlabOpening*>(product.get())->getFillings()) {
        if (!filling || filling->isLocked() ||
            (filling->getClassId() != ECI_Window && filling->getClassId() != ECI_Door))
            continue;
        const float thickness = filling->getThickness();
        const float adjusted = CMetrics::adjustSizeToBaseMetric(thickness, metric, ADJUSTED_THICKNESS);
        if (adjusted != thickness)
            filling->setThickness(adjusted);
    }
}

void CCommands::adjustColumnParamsWhenAddedFromLibrary(const CObjPointer<CProduct>& product,
                                                       IfcGeometricProjectionEnum view) {
    if (!product || product->getClassId() != ECI_Column)
        return;
    // Gluing on and off again sets the column onto what stands below it and leaves no link.
    auto* column = static_cast<CColumn*>(product.get());
    column->setCanBeGlued(true);
    setValueForKey(column, nullptr, makePropertyKey(82), 1);
    setValueForKey(column, nullptr, makePropertyKey(82, 2), 1);
    setValueForKey(column, nullptr, makePropertyKey(82, 2), 0);
    setValueForKey(column, nullptr, makePropertyKey(82), 0);
    column->setCanBeGlued(false);
    if (view != PLAN_VIEW)
        insertProductIntoAppropriateBuildingStorey(product.get());
    setValueForKey(product.get(), EPropertyKey(86), product->getMyStoreyHeight());
}

bool CCommands::recalculateGroupPlacement(const CObjPointer<CGroup>& group) {
    if (!group)
        return false;
    createUndoForGroupAndChildrenPlacement(group);
    group->adjustOriginToType(4);
    if (CSelection* selection = group->hasStateFlags(CProduct::SF_Selected) ? group->getProjectSelection() : nullptr)
        selection->invalidate3DSelectionBoxFor(group.get());
    return true;
}

void getFurnitureFlatList(const CObjPointer<CProduct>& product, std::vector<CObjPointer<CFurniture>>& out) {
    if (!product)
        return;
    if (product->isKindOf(ECI_Group)) {
        for (const auto& member : static_cast<const CGroup*>(product.get())->getProducts())
            getFurnitureFlatList(member, out);
        return;
    }
    if (auto* furniture = dynamic_cast<CFurniture*>(product.get()))
        out.emplace_back(furniture);
}

} // namespace zelkcore
