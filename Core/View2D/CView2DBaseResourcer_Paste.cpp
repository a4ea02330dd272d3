// Pasting and dropping products into a 2D view, and painting a material onto the product under a
// point: the steps the plan and the elevation views share.

#include "Core/View2D/CView2DBaseResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/FaceReflectiveMaterial.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <cmath>

namespace zelkcore {

namespace {

// Rejects NaN and infinity, since one bad coordinate would go straight into the deltas that move
// the products.
bool finite(const CXPoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// An origin of (2, 4) with a size of 6 by 2 gives (5, 5).
CXPoint centreOf(const CXRect& rect) {
    return CXPoint(rect.origin.x + 0.5f * rect.size.width, rect.origin.y + 0.5f * rect.size.height);
}

} // namespace

// A group becomes the parent only when every selected product's operation root hangs directly
// under that same group. An empty or mixed selection, a null product or a missing parent falls
// back to the current structure. With two members of one group selected the result is that group;
// add a product from outside it and the result is the current structure.
CObjPointer<CSpatialStructure> CView2DBaseResourcer::findParentForPasteOperation() const {
    const CObjPointer<CSpatialStructure> current = getCurrentSpatialStructure();
    const CSelection* sel = selection();
    if (!sel || sel->isSelectionEmpty())
        return current;
    std::vector<CObjPointer<CProduct>> selected;
    sel->getSortedSelectedProducts(selected);
    CProduct* common = nullptr;
    for (size_t i = 0; i < selected.size(); ++i) {
        const CProduct* root = selected[i] ? selected[i]->getOperationRoot() : nullptr;
        CProduct* parent = root ? root->getParent() : nullptr;
        // common is still null on the first pass, so the comparison starts with the second
        // product.
        if (!parent || (i > 0 && parent != common))
            return current;
        common = parent;
    }
    // A shared parent of another kind is passed over in favour of the current structure. The
    // static_cast relies on this kind check.
    if (common && common->isKindOf(ECI_Group))
        return CObjPointer<CSpatialStructure>(static_cast<CSpatialStructure*>(common));
    return current;
}

// Takes products that already exist as objects and brings the origin of their bounds to the point,
// whereas pasteObjects brings the centre there. The data argument is unused. The result is true
// only if both the insertion and the move succeed.
bool CView2DBaseResourcer::pasteDroppedProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                std::shared_ptr<CXData>, CXPoint point, bool applyDefault) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (products.empty() || !commands || !structure || !finite(point))
        return false;
    // Opened after the early return above, so success and failure alike reach the single
    // endUndoGrouping below, which is told the outcome.
    commands->beginUndoGrouping();
    bool done = false;
    if (commands->insertNewObjects(structure, products)) {
        // The delta is taken from these bounds, so they are recalculated once the products are in.
        // A box origin of (2, 3) and a point of (5, 4) give a delta of (3, 1, 0).
        calcSelectionAABBox();
        const CXRect& box = getSelectionBounds();
        Ogre::Vector3 delta(point.x - box.origin.x, point.y - box.origin.y, 0.0f);
        const bool moved = commands->moveNewObjects(delta, &point);
        if (applyDefault)
            project->getCommands(false)->applyDefaultProduct2DRepresentationTypeToSelection();
        if (moved) {
            if (UIController* controller = project->getUIController())
                controller->updateUserInterface(true, true);
            done = true;
        }
    }
    commands->setActionName("Insert");
    commands->endUndoGrouping(done);
    return done;
}

// Builds products from each document in turn, placing each batch before the next is made, and ends
// with all batches selected. One undo group spans the whole loop, so every exit after it is opened
// has to close it. The second data argument is unused.
bool CView2DBaseResourcer::pasteObjects(const std::vector<std::shared_ptr<CXData>>& documents, std::shared_ptr<CXData>,
                                        CXPoint point, bool fromLibrary, bool applyDefault) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CCommands* internal = project ? project->getCommands(false) : nullptr;
    const CObjPointer<CSpatialStructure> parent = findParentForPasteOperation();
    if (!commands || !internal || !getCurrentSpatialStructure() || !parent || !finite(point))
        return false;
    CSelection* sel = selection();
    commands->beginUndoGrouping();
    std::vector<CObjPointer<CProduct>> collected;
    for (size_t i = 0; i < documents.size(); ++i) {
        const std::shared_ptr<CXData>& document = documents[i];
        // Null and empty documents are skipped without failing the paste, but they still use up an
        // index for the cascade below.
        if (!document || document->length() == 0)
            continue;
        // One refused document ends the whole paste, even if earlier ones went in; the group is
        // closed as unsuccessful.
        if (!commands->makeNewObjects(parent, document) || !sel || !sel->isCopyPasteAllowed()) {
            commands->endUndoGrouping(false);
            return false;
        }
        std::vector<CObjPointer<CProduct>> made;
        // The selection is the only link to what makeNewObjects produced, so it is read before the
        // next document is handled.
        sel->getSortedSelectedProducts(made);
        collected.insert(collected.end(), made.begin(), made.end());
        // Runs ahead of the bounds calculation so that the centre is measured on the adjusted
        // products.
        if (fromLibrary)
            for (const CObjPointer<CProduct>& product : made)
                internal->adjustProdParamToBaseMetric(product);
        calcSelectionAABBox();
        const CXPoint centre = centreOf(getSelectionBounds());
        Ogre::Vector3 toPoint(point.x - centre.x, point.y - centre.y, 0.0f);
        commands->moveNewObjects(toPoint, &point);
        // Several documents pasted at once step down and to the right, one model unit each.
        Ogre::Vector3 cascade(float(i), -float(i), 0.0f);
        if (i > 0)
            commands->moveNewObjects(cascade, nullptr);
        if (fromLibrary)
            for (const CObjPointer<CProduct>& product : made)
                commands->adjustColumnParamsWhenAddedFromLibrary(product, ELEVATION_VIEW);
        if (applyDefault)
            internal->applyDefaultProduct2DRepresentationTypeToSelection();
    }
    if (collected.empty()) {
        commands->endUndoGrouping(false);
        return false;
    }
    // Selects the products of all documents together, not just the last batch. sel cannot be null
    // here, because collected is filled only after the check inside the loop.
    sel->setSelectedProducts(collected);
    commands->setActionName("Paste");
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    commands->endUndoGrouping(true);
    return true;
}

// A negative slot paints every virtual material of the element; any other value paints that slot
// alone.
bool CView2DBaseResourcer::applyMaterialToProduct(const CObjPointer<CProduct>& product, const Ogre::Vector3& point,
                                                  int slot, const std::shared_ptr<CMaterialInfo>& material) {
    CProject* project = getProject();
    // A null product, or one that is not a CElement, gives null here and is turned away by the
    // next check.
    auto* element = dynamic_cast<CElement*>(product.get());
    if (!material || !element || !project || !project->getSite() || material->m_materialId.empty())
        return false;
    // A mirror-like material mirrors on the face the drop hit: seen from above, the top.
    (void)point;
    const std::string name = faceReflectiveMaterialName(*element, material->m_materialId, Ogre::Vector3::UNIT_Z);
    CCommands* commands = project->getCommands(true);
    CSelection* sel = selection();
    // For these kinds the selected part follows the painted slot, but only if the element is
    // already selected.
    if (sel && sel->isSelectedProduct(element) &&
        (element->isKindOf(ECI_Wall) || element->isKindOf(ECI_RoofSide) || element->isKindOf(ECI_Opening)))
        sel->setSelProductPart(element, slot);
    bool applied = false;
    if (slot < 0) {
        const unsigned count = element->getVirtualMaterialNamesCount();
        // The call stands left of the ||, so it runs for every slot; with applied first, the loop
        // would stop painting after its first success.
        for (unsigned i = 0; i < count; ++i)
            applied = commands->setVirtualMaterial(product, int(i), name, material->m_transform.get()) || applied;
    } else {
        applied = commands->setVirtualMaterial(product, slot, name, material->m_transform.get());
    }
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    return applied || slot < 0;
}

// Accepts no text: both arguments are ignored and the caller is told that nothing was pasted.
bool CView2DBaseResourcer::pasteTextAtPoint(const CXAttributedString&, const CXPoint&) { return false; }

} // namespace zelkcore
