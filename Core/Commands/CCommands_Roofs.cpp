#include "Core/Commands/CCommands.h"

#include "Core/Commands/CUndoActionSetRoofSideShape.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofBuilder.h"
#include "Core/Rooms/CRoofBuilderVisitor.h"
#include "Core/Rooms/CRoofSideShape.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

// The lamp editor's lights of a product, written back as one edit of the product's lights.
bool CCommands::changeLightsForProduct(const CObjPointer<CProduct>& product, const std::shared_ptr<CXData>& document) {
    if (!product || !document)
        return false;
    return setDataForKey(product.get(), 143, document->bytes(), document->length());
}

// Roofs from contours: these commands arrive with the roofs they edit. Until then each one
// changes nothing and answers its refusal.
bool CCommands::setRoofSegmentProperty(EPropertyKey, int, int) {
    return false;
}
bool CCommands::setRoofSegmentProperty(EPropertyKey, int, float) {
    return false;
}
bool CCommands::insertRoofSegment(const CObjPointer<CRoofSide>&, unsigned, const CRoofSideAttributes&) {
    return false;
}

namespace {

// Every storey of the project, collected before any roof changes.
struct StoreysCollector : CVisitor {
    std::vector<CObjPointer<CBuildingStorey>> storeys;
    void visit(CBuildingStorey* storey, Flags) override { storeys.emplace_back(storey); }
};


} // namespace

void CCommands::rebuildAllRoofs() {
    if (!m_pProject || !m_pProject->getSite())
        return;
    StoreysCollector collect;
    m_pProject->getSite()->visitHierarchy(&collect, CVisitor::kBeforeChildren, -1);
    for (const auto& storey : collect.storeys)
        CRoofBuilderVisitor(this, storey.get(), nullptr, nullptr, nullptr, false, false);
}

void CCommands::setRoofSideShape(const CObjPointer<CRoofSide>& side, const CRoofSideShape& shape) {
    if (!side)
        return;
    CRoofSideShape previous = CRoofSideShape::of(*side);
    // An unchanged side records nothing: every update rebuilds marked roofs, and a step recorded
    // then would drop the redo of an undone edit.
    if (previous == shape)
        return;
    shape.applyTo(*side);
    side->invalidateModel();
    registerUndo(std::make_shared<CUndoActionSetRoofSideShape>(m_pProject, side.get(), std::move(previous)));
}

bool CCommands::rebuildRoofInBuildingStoreyFromContour(CBuildingStorey* storey, CObjPointer<CRoof>& roof,
                                                       CPolyContour* contour, const CRoof* roofTemplate,
                                                       const Ogre::Quaternion* orientation,
                                                       const CRoofAttributes* attributes) {
    if (!storey)
        return false;
    if (!contour || contour->isEmpty()) {
        if (roof && roof->getParent() && setValueForKey(roof->getParent(), roof.get(), 209, 0))
            setActionName("");
        return true;
    }
    if (!roof) {
        roof = CObjPointer<CRoof>(new CRoof(storey, true));
        if (!setValueForKey(storey, roof.get(), 209, 1))
            return false;
        setActionName("");
        roof->invalidateModel();
    } else if (!roof->needsRebuild()) {
        return true;
    }
    roof->setBuiltFrom(contour);

    Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
    const bool transformed = roofTemplate && orientation;
    if (transformed) {
        transform = CRoofBuilder::getTemplateTransform(roofTemplate->getLocal2DBound(PLAN_VIEW), contour->getBounds(),
                                                       *orientation);
    }
    const CRoof* shapeRoof = roof.get();
    if (attributes) {
        roof->setRoofAttributes(*attributes);
        if (roofTemplate)
            shapeRoof = roofTemplate;
    } else if (roofTemplate) {
        roof->setRoofAttributes(roofTemplate->getRoofAttributes());
        shapeRoof = roofTemplate;
    }

    CRoofBuilder builder(contour, 0.0f, 100.0f, shapeRoof, transformed ? &transform : nullptr);
    if (!builder.succeeded()) {
        // A sweep that gives up keeps what the roof has, and the mark goes so that the next
        // update does not try again.
        CXLogMessage(0, "CCommands: the roof %s could not be rebuilt from its contour", roof->getGUIDstring().c_str());
        roof->clearNeedsRebuild();
        return false;
    }
    std::vector<CObjPointer<CProduct>> products = builder.getRoofProducts(roof.get(), roofTemplate == nullptr, this);

    std::vector<CObjPointer<CProduct>> removals;
    const CSpatialStructure::Products existing(roof->getProducts());
    for (auto it = existing.rbegin(); it != existing.rend(); ++it) {
        const CObjPointer<CProduct>& product = *it;
        if (!product || !(product->isKindOf(ECI_RoofSide) || product->isKindOf(ECI_RoofDormer)))
            continue;
        auto kept = std::find(products.begin(), products.end(), product);
        if (kept != products.end())
            products.erase(kept);
        else
            removals.push_back(product);
    }
    for (const auto& product : removals)
        removeProductFromSpatialStructure(product.get(), false);
    for (const auto& product : products)
        if (setValueForKey(roof.get(), product.get(), 209, 1))
            setActionName("");
    roof->resortProducts();
    // The roof windows and panels follow the rebuilt sides.
    resnapAllPanelsIntoHosts(CObjPointer<CProduct>(roof.get()));
    roof->clearNeedsRebuild();
    return true;
}
bool CCommands::convertAutoRoofToCustom(const CObjPointer<CRoof>&) {
    return false;
}

} // namespace zelkcore
