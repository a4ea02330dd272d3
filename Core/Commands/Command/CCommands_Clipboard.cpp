/*
 * Copies, cuts, duplicates and pastes products by turning them into a serialized document and
 * reading that document back. Copy and duplicate collect the operated products in a
 * data-collection operation and serialize them; copy puts the document on the clipboard, while
 * duplicate feeds it straight to the reading side. Reading makes products with new GUIDs, checks
 * the tree against limits, drops annotations of other views, inserts the rest and leaves them
 * selected. That selection is the link to the last step: moveNewObjects takes no list, so it has
 * to run after the insertion and before the selection changes. The operation data is shared, so
 * one operation is ended before the next begins.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Selection/EDeleteSelectionFlags.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Data/CXPasteboard.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Annotations/CAuxProdViewBinding.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CWalkman2D.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"

#include <OgreMatrix3.h>

#include <cmath>
#include <string>

namespace zelkcore {

namespace {

const char* const kProductsType = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";

// What a pasted document may hold before it is refused: deeper nesting or more products than a
// project of the program ever has is damaged or hostile input. The reader stops reading lists of
// structures nested as deep as its limit, so a tree that reaches it may have lost products.
constexpr int kMaxNesting = 64;
// The limit itself is still accepted: product number 100000 passes and number 100001 refuses the
// document.
constexpr size_t kMaxProducts = 100000;

// Walks the tree depth first with one running count shared by the whole recursion, so the product
// limit holds for the document and not for each list. Products of the top list are at depth 0 and
// their children at depth 1. A structure met at depth 63 fails, since 63 + 1 reaches 64, even if
// it turns out empty. The walk stops at the first breach, so count is then no full total.
bool withinLimits(const CCommands::Products& products, int depth, size_t& count) {
    for (const auto& product : products) {
        if (++count > kMaxProducts)
            return false;
        if (const auto* structure = dynamic_cast<const CSpatialStructure*>(product.get()))
            if (depth + 1 >= kMaxNesting || !withinLimits(structure->getProducts(), depth + 1, count) ||
                !withinLimits(structure->getAuxiliaryProducts(), depth + 1, count))
                return false;
    }
    return true;
}

// The plan or elevation view a dimension or text belongs to.
IfcGeometricProjectionEnum annotationView(const CProduct& product) {
    if (const auto* dimension = dynamic_cast<const CMeasurement*>(&product))
        return dimension->getViewBinding().m_viewType;
    if (const auto* text = dynamic_cast<const CText*>(&product))
        return text->getViewBinding().m_viewType;
    // Walls, openings and other products without a view binding get this value, which the paste
    // filter reads as fit for whichever view is operated.
    return IFC_NO_VIEW;
}

// A missing project or controller comes out as a null result, so callers have one pointer to test
// instead of three.
COperationData* operationDataOf(const CProject* project) {
    UIController* controller = project ? project->getUIController() : nullptr;
    return controller ? controller->getOperationData() : nullptr;
}

} // namespace

// Reads the model without changing it. The answer tells whether a document was made, which is what
// cutSelection relies on before it deletes anything.
bool CCommands::copySelection() {
    COperationData* operation = operationDataOf(m_pProject);
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    // Without a pasteboard of the system's a copy would go nowhere.
    if (!operation || !selection || !selection->isCopyPasteAllowed() || !CXPasteboard::general())
        return false;
    Products selected;
    selection->getSortedSelectedProducts(selected);
    if (!operation->beginOperation(selected, EOper_DataCollection, EOB_None, false, nullptr))
        return false;
    // What gets copied is the list the operation settled on, which need not equal the raw
    // selection handed to it.
    const Products copied = operation->getOperatedProducts();
    CXClipboard clipboard(true);
    const std::shared_ptr<CXData> document = CRootSerializerClients::documentDataForProducts(copied);
    clipboard.addContentVector(kProductsType, document);
    // The same document is filed again under each elevation subtype found in it, so the type names
    // alone tell a reader of the clipboard what kinds it holds.
    for (const std::string& kind : CRootSerializerClients::getElevationViewProductSubTypes(document))
        clipboard.addContentVector(kind, document);
    CWalkman2D plan(m_pProject);
    // A drawing of the plan on a clear background goes along with the document, for programs that
    // can paste a PDF but do not know the document type.
    clipboard.addRawContent(CXClipboard::PDFFormatType(),
                            plan.PDFDataForProducts(copied, m_pProject->getViewContext(PLAN_VIEW), CXRect(), CXSize(),
                                                    CXColor::clearColor()));
    operation->endOperation();
    return document != nullptr;
}

// The short circuit matters: nothing is deleted unless the copy succeeded. If the deletion then
// removes nothing, the answer is false although the clipboard already holds the copy.
bool CCommands::cutSelection() {
    if (!copySelection() || !deleteSelection(EDSF_KeepLayoutGuides))
        return false;
    // Set last, because deleteSelection has just titled the step "Delete".
    setActionName("Cut");
    return true;
}

// Takes the copy and paste route without touching the clipboard, so what the user copied earlier
// stays there. A null offset means the default shift of (1, -1).
bool CCommands::duplicateSelection(const CXPoint* offset) {
    COperationData* operation = operationDataOf(m_pProject);
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    CSpatialStructure* current = m_pProject ? m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    if (!operation || !selection || !selection->isCopyPasteAllowed() || !current)
        return false;
    if (offset && !(std::isfinite(offset->x) && std::isfinite(offset->y)))
        return false;
    Products selected;
    selection->getSortedSelectedProducts(selected);
    if (selected.empty() || !operation->beginOperation(selected, EOper_DataCollection, EOB_None, false, nullptr))
        return false;
    // One container serves the whole set: the parent of the operation root of the first sorted
    // product. It is fetched while the operation is still open.
    const CObjPointer<CSpatialStructure> container(selected.front()->getOperationRoot()->getParent());
    const std::shared_ptr<CXData> document =
        CRootSerializerClients::documentDataForProducts(operation->getOperatedProducts());
    // Has to end here, because makeNewObjects starts an operation of its own on the same operation
    // data.
    operation->endOperation();
    if (!document || !container)
        return false;
    // Insertion and shift share one undo group, so a single undo takes the duplicates away again.
    beginUndoGrouping();
    resetAllJustDuplicatedFlags();
    if (!makeNewObjects(container, document)) {
        endUndoGrouping(false);
        return false;
    }
    const CXPoint shift = offset ? *offset : CXPoint(1.0f, -1.0f);
    // The offset is seen in the frame of the plan shown, which may be turned against the container.
    const Ogre::Matrix3 frame = CProduct::get2DTransform(current, container.get());
    // Only the upper left 2x2 part of the frame is used, so the offset is turned but not
    // displaced. With a quarter turn, rows (0, -1) and (1, 0), the default shift (1, -1) becomes
    // (1, 1).
    Ogre::Vector3 move(frame[0][0] * shift.x + frame[0][1] * shift.y, frame[1][0] * shift.x + frame[1][1] * shift.y,
                       0.0f);
    moveNewObjects(move, nullptr);
    setActionName("Duplicate");
    endUndoGrouping(true);
    return true;
}

// The reading half: it fills the list and leaves inserting to the caller. Each false answer comes
// with an empty list, so a refused document leaves no half-read products behind.
bool CCommands::makeNewObjects(const CObjPointer<CSpatialStructure>& container, const std::shared_ptr<CXData>& document,
                               Products& products) {
    products.clear();
    if (!container || !document)
        return false;
    // Fresh GUIDs let a document be read beside its originals, or several times over. Products are
    // told apart by GUID, for instance in isProductArrayHasProductId.
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        document, CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading);
    if (!reader)
        return false;
    CSpatialStructure::serialize(container, *reader, products, false);
    size_t count = 0;
    if (!withinLimits(products, 0, count)) {
        products.clear();
        return false;
    }
    return !products.empty();
}

bool CCommands::makeNewObjects(const CObjPointer<CSpatialStructure>& container,
                               const std::shared_ptr<CXData>& document) {
    if (!container || !operationDataOf(m_pProject) || !document)
        return false;
    // The old selection goes before the document is read, so the test at the end sees what the
    // insertion selected and nothing older. A document that cannot be read therefore leaves
    // nothing selected.
    m_pProject->getSelection()->deselectAll();
    Products products;
    if (!makeNewObjects(container, document, products))
        return false;
    UIController* controller = m_pProject->getUIController();
    CViewResourcer* operated = controller->getOperatedViewResourcer();
    // Without an operated view or its context, the paste counts as one into the plan.
    const IfcGeometricProjectionEnum view =
        operated && operated->getViewContext() ? operated->getViewContext()->getViewKind() : PLAN_VIEW;
    Products kept;
    // With the plan operated, a dimension bound to the elevation is dropped while a wall from the
    // same document stays. If nothing is left, insertNewObjects refuses the empty list.
    for (const auto& product : products) {
        const IfcGeometricProjectionEnum own = annotationView(*product);
        if (own == IFC_NO_VIEW || own == view)
            kept.push_back(product);
    }
    return insertNewObjects(container, kept) && !m_pProject->getSelection()->isSelectionEmpty();
}

bool CCommands::insertNewObjects(const CObjPointer<CSpatialStructure>& container, const Products& products) {
    COperationData* operation = operationDataOf(m_pProject);
    if (!operation || !container || products.empty())
        return false;
    CSpatialStructure* target = container.get();
    // One product that a group cannot take redirects the whole set, not just that product, so the
    // pasted products stay together.
    if (target->isKindOf(ECI_Group))
        for (const auto& product : products)
            if (!CSelection::isApplicableForGrouping(product.get())) {
                // What no group takes goes to the storey the plan shows.
                target = m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW);
                break;
            }
    if (!target)
        return false;
    operation->beginOperation(products, EOper_NewProducts, EOB_IncludeLocked, false, nullptr);
    // May be null when the target lies in no storey; columns then keep the height they were read
    // with.
    CBuildingStorey* storey = target->getMyBuildingStorey();
    Products inserted;
    for (const auto& product : products) {
        // Pasted products arrive free to edit and marked as new.
        // Its own flag: the group it was read into does not hold it yet.
        product->setOptionFlags(product->getOptionFlags() & ~uint64_t(CProduct::OF_Locked));
        product->setJustDuplicated(true);
        if (CGlueableObject* glued = product->asGlueableObject())
            glued->setGluedBy(EGBT_AllSides, false);
        else if (product->isKindOf(ECI_Column) && storey)
            product->setHeight(storey->getHeight());
        // Site-only products go to the site whatever target was chosen above.
        CSpatialStructure* into = product->isSiteOnly() ? static_cast<CSpatialStructure*>(m_pProject->getSite()) : target;
        const CObjPointer<CProduct> holder(product);
        // Products the structure refuses are left out of the inserted list, so they are neither
        // selected nor counted as success.
        if (setValueForKey(into, product.get(), 209, 1)) {
            setActionName("");
            product->afterLoadEvent(IFC_NO_VIEW);
            inserted.push_back(product);
        }
    }
    operation->endOperation();
    // This hands the new products on: makeNewObjects tests this selection and moveNewObjects
    // shifts it.
    m_pProject->getSelection()->setSelectedProducts(inserted);
    target->setViewContextForDependentProducts(m_pProject->getViewContext(PLAN_VIEW));
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->updateSceneManagersAfterMaterialsChange();
    return !inserted.empty();
}

// Shifts the selected products by offset, or fits a single opening or wall panel into the host
// nearest to snapPoint. Non-finite numbers are refused before an operation starts, so no product
// ends up at an undefined place.
bool CCommands::moveNewObjects(Ogre::Vector3& offset, const CXPoint* snapPoint) {
    COperationData* operation = operationDataOf(m_pProject);
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    if (!operation || !selection || !selection->isCopyPasteAllowed())
        return false;
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z) ||
        (snapPoint && !(std::isfinite(snapPoint->x) && std::isfinite(snapPoint->y))))
        return false;
    Products selected;
    selection->getSortedSelectedProducts(selected);
    // Snapping needs exactly one selected product: with several, one snap point could not serve
    // them all, and they move by the offset together.
    const bool snapping = snapPoint && selected.size() == 1 &&
                          (selected.front()->isKindOf(ECI_Opening) || selected.front()->isKindOf(ECI_WallPanel));
    if (!operation->beginOperation(selected, snapping ? EOper_Move3D : EOper_PlanMove, EOB_IncludeLocked, false,
                                   nullptr))
        return false;
    const Products operated = operation->getOperatedProducts();
    for (const auto& product : operated) {
        bool snapped = false;
        auto* panel = snapping ? dynamic_cast<CPanel*>(product.get()) : nullptr;
        if (panel) {
            const CObjPointer<CProduct> host = CPanelHost::findNearestPanelHost(panel, snapPoint);
            const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
            CPlacement placement;
            // The placement is worked out first and applied second. If there is no host, no
            // fitting place or the change is refused, snapped stays false and the panel moves by
            // the offset like other products.
            if (panelHost && panelHost->snapPanelIntoPanelHostIn2D(CObjPointer<CPanel>(panel), *snapPoint, placement) &&
                changePlacement(panel, placement, true)) {
                // The opening is handed the thickness its new host has at the opening's elevation,
                // which may differ from that of the wall it was copied from.
                if (panel->isKindOf(ECI_Opening))
                    setValueForKey(panel, 88, panelHost->getThicknessForPanelWithElevation(panel));
                snapped = true;
            }
        }
        if (!snapped)
            product->moveBy(offset);
        product->updateAllRepresentation();
    }
    operation->endOperation();
    return true;
}

} // namespace zelkcore
