// The elevation's copy, paste and drops: products travel as product documents with a record of
// the frame they were copied in, so that a paste onto another host keeps their place along it.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Elevation/EEVProductSubType.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Import/CClipboardPaste.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/View2D/ECursorType.h"

#include <OgreMatrix3.h>

#include <cmath>
#include <utility>

namespace zelkcore {

namespace {

// A text pasted from elsewhere larger than this is refused rather than laid out.
constexpr size_t kMaxPastedTextBytes = size_t(1) << 20;

// Both mask builders, ownSubTypes for a product and subTypesOnClipboard for a clipboard, walk this
// one list. A sub-type left out of it would never set a bit, and so would skip the host tests in
// canPasteNewCreatedProduct.
constexpr EEVProductSubType kSubTypeBits[] = {EEVPST_Common, EEVPST_Sliced, EEVPST_PermanentSliced};

// Asks the product about each kind in turn, because one product may answer to several. A product
// that is both common and sliced returns EEVPST_Common | EEVPST_Sliced and must then pass the
// tests for both. Zero means that none of the listed kinds applies.
int ownSubTypes(const CProduct& product) {
    int bits = 0;
    for (EEVProductSubType bit : kSubTypeBits)
        if (product.isEVProduct(bit))
            bits |= bit;
    return bits;
}

} // namespace

// Taken at copy time, so the record holds the transform and side the host had then, whatever the
// view shows when the paste comes.
CopyPasteServiceInfo CView2DPanelHostResourcer::currentCopyPasteServiceInfo() const {
    return CopyPasteServiceInfo::fromTransform(getCurrentPanelHostTransform(), getCurrentSide());
}

// Writes the selection as one document whose placements are all expressed in the current spatial
// structure, whichever parent each product had. It works on clones, so the selected products keep
// their own placement. Returns null when there is no structure, no project, nothing left after the
// exclusions, or a failed round trip.
std::shared_ptr<CXData> CView2DPanelHostResourcer::createDocumentDataForSelectedProducts(
    const EClassIdentification* excluded, unsigned count) const {
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    CProject* project = getProject();
    CCommands* internal = project ? project->getCommands(false) : nullptr;
    if (!structure || !internal)
        return nullptr;
    std::vector<CObjPointer<CProduct>> active;
    getActiveSelectedProducts(active, excluded, count);
    if (active.empty())
        return nullptr;
    // The copies are made by writing the products and reading them back into the structure, so
    // that every kind comes back whole; none of them joins the model.
    std::vector<CObjPointer<CProduct>> clones;
    const std::shared_ptr<CXData> written = CRootSerializerClients::documentDataForProducts(active);
    // The loop below pairs clones[i] with active[i] by index, so a read that yields fewer or more
    // products than were written has to stop here. Otherwise a clone could be moved by another
    // product's parent.
    if (!written || !internal->makeNewObjects(structure, written, clones) || clones.size() != active.size())
        return nullptr;
    for (size_t i = 0; i < clones.size(); ++i) {
        CProduct* clone = clones[i].get();
        auto* dimension = dynamic_cast<CMeasurement*>(clone);
        if (dimension)
            dimension->snapIntoEVSpace();
        // The original is asked for its parent, since the clone was made in the structure and no
        // longer shows where its coordinates came from. A product directly under the structure
        // needs no conversion.
        const CSpatialStructure* parent = active[i]->getParent();
        if (parent && parent != structure.get()) {
            const Ogre::Matrix4 toStructure = CProduct::get3DTransform(parent, structure.get());
            // The linear part may carry rounding or scale, and a quaternion is a pure rotation
            // only at unit length, hence the normalise before it is applied to the direction.
            Ogre::Quaternion turn(toStructure.linear());
            turn.normalise();
            // Carries the location from the parent's space into the structure's. With a parent
            // shifted by 200 along x and no turn, a clone at x = 50 ends at x = 250, the same spot
            // in the model.
            clone->moveTo(toStructure * clone->getLocation(), false);
            clone->orientTo(turn * clone->getDirection());
            // A dimension's placement is worked out again after the move, because snapIntoEVSpace
            // ran while the clone still had its old coordinates.
            if (dimension)
                dimension->recalculatePlacement();
        }
    }
    return CRootSerializerClients::documentDataForProducts(clones);
}

// Puts three things on the clipboard: the document, the frame record and an entry for each
// sub-type. The clipboard object is created only once document and record are both ready, so a
// failed copy adds nothing to it. False also tells cutSelectionCommand not to delete.
bool CView2DPanelHostResourcer::copySelectionCommand(const EClassIdentification* excluded, unsigned count) {
    const CopyPasteServiceInfo info = currentCopyPasteServiceInfo();
    const std::shared_ptr<CXData> document = createDocumentDataForSelectedProducts(excluded, count);
    const std::shared_ptr<CXData> record = info.toData();
    if (!document || document->length() == 0 || !record)
        return false;
    CXClipboard clipboard(true);
    clipboard.addContentVector(CClipboardPaste::kProductsType, document);
    clipboard.addRawContent(CopyPasteServiceInfo::kPasteboardType, record);
    // The same document is listed again under each sub-type name. This lets canPaste and
    // onDragEnter judge the content from the entry names alone, without reading the document.
    for (const std::string& type : CRootSerializerClients::getElevationViewProductSubTypes(document))
        clipboard.addContentVector(type, document);
    return true;
}

int CView2DPanelHostResourcer::subTypesOnClipboard(const CXClipboard& clipboard) {
    int bits = 0;
    for (EEVProductSubType bit : kSubTypeBits)
        if (clipboard.contains(pasteboardTypeOf(bit)))
            bits |= bit;
    return bits;
}

// Every kind in the mask must be welcome, so one refused kind refuses the whole. For example,
// EEVPST_Common | EEVPST_Sliced on a host that is not vertical fails at the sliced test, even if
// the common test would have passed. An empty mask is refused, as nothing on the clipboard was
// recognised.
bool CView2DPanelHostResourcer::canPasteNewCreatedProduct(int subTypes) const {
    if (subTypes == EEVPST_None)
        return false;
    if (subTypes == EEVPST_All)
        return true;
    const CProject* project = getProject();
    const bool vertical = isPanelHostVertical();
    // Sliced products need both a vertical host and the project's setting that shows them; without
    // the setting they would arrive unseen. Permanently sliced ones depend on the host alone.
    if ((subTypes & EEVPST_Sliced) && !(project && project->getShowEVProductsInSlice() && vertical))
        return false;
    if ((subTypes & EEVPST_PermanentSliced) && !vertical)
        return false;
    if (subTypes & EEVPST_Common) {
        const CProduct* inspected = getCurrentPanelHost();
        return inspected && inspected->asPanelHost();
    }
    return true;
}

// The same host rules for a product that already exists. An auxiliary product with none of the
// three bits passes all the tests and is accepted, whereas the mask form refuses zero. Layout
// guides are turned away whatever their bits.
bool CView2DPanelHostResourcer::canPasteNewCreatedProduct(const CProduct* product) const {
    if (!product || !(product->isEVProduct(EEVPST_All) || product->isEVAuxProduct()) ||
        product->getClassId() == ECI_LayoutGuide)
        return false;
    const int bits = ownSubTypes(*product);
    const CProject* project = getProject();
    const bool vertical = isPanelHostVertical();
    if ((bits & EEVPST_Sliced) && !(project && project->getShowEVProductsInSlice() && vertical))
        return false;
    if ((bits & EEVPST_PermanentSliced) && !vertical)
        return false;
    if (bits & EEVPST_Common) {
        const CProduct* inspected = getCurrentPanelHost();
        return inspected && inspected->asPanelHost();
    }
    return true;
}

// One acceptable product is enough here, unlike the mask form, where one refused kind decides. An
// empty list gives false.
bool CView2DPanelHostResourcer::canPasteNewCreatedProducts(const std::vector<CObjPointer<CProduct>>& products) const {
    for (const auto& product : products)
        if (canPasteNewCreatedProduct(product.get()))
            return true;
    return false;
}

// Products take precedence over text, in the same order as in paste. If a products entry is
// present, its sub-types alone decide, even when the clipboard also offers text.
bool CView2DPanelHostResourcer::canPaste() const {
    const CXClipboard clipboard(false);
    if (clipboard.contains(CClipboardPaste::kProductsType))
        return canPasteNewCreatedProduct(subTypesOnClipboard(clipboard));
    return clipboard.contains(CXClipboard::PlainTextFormatType()) || clipboard.contains(CXClipboard::RtfFormatType());
}

// Starts the clipboard reads and returns before they finish; the insertion happens later in
// pasteObjects or pasteTextAtPoint. The first format found wins: products, then rich text, then
// plain text.
void CView2DPanelHostResourcer::paste(const CXClipboard& clipboard, CXPoint point) {
    if (!CClipboardPaste::isFinite(point))
        return;
    std::shared_ptr<CView2DPanelHostResourcer> self;
    try {
        // shared_from_this throws when no shared_ptr owns the view. There is then nothing to guard
        // the later continuation with, so the paste is dropped.
        self = std::static_pointer_cast<CView2DPanelHostResourcer>(shared_from_this());
    } catch (const std::bad_weak_ptr&) {
        return;
    }
    // The continuations are given a weak pointer, so a pending read does not keep a closed view
    // alive.
    const std::weak_ptr<CView2DPanelHostResourcer> weak = self;
    using View = CView2DPanelHostResourcer;
    if (clipboard.contains(CClipboardPaste::kProductsType)) {
        const bool fromLibrary = clipboard.contains(CClipboardPaste::kLibraryObjectType);
        // A missing record reads as empty data: the paste is then relative to this host alone.
        const pplx::task<std::shared_ptr<CXData>> recordRead =
            clipboard.contains(CopyPasteServiceInfo::kPasteboardType)
                ? clipboard.getRawContentAsync(CopyPasteServiceInfo::kPasteboardType)
                : pplx::task_from_result(std::shared_ptr<CXData>());
        const pplx::task<CXClipboard::DataVector> documentsRead =
            clipboard.getContentVectorAsync(CClipboardPaste::kProductsType);
        using Both = std::pair<CXClipboard::DataVector, std::shared_ptr<CXData>>;
        // Joins the two reads into one task: the inner continuation runs once both values are
        // there, and pplx unwraps the nested task. The pair holds the documents first and the
        // record second, which is the order pasteObjects receives them in. If either read fails or
        // is cancelled, the joined task does not deliver a value and nothing is inserted.
        const pplx::task<Both> both = recordRead.then([documentsRead](std::shared_ptr<CXData> record) {
            return documentsRead.then([record](CXClipboard::DataVector documents) { return Both(documents, record); });
        });
        CClipboardPaste::continueOnView(both, weak, [point, fromLibrary](View& view, Both read) {
            view.pasteObjects(read.first, read.second, point, fromLibrary, false);
        });
        return;
    }
    if (clipboard.contains(CXClipboard::RtfFormatType())) {
        CClipboardPaste::continueOnView(clipboard.getRtfAsync(), weak, [point](View& view, std::string rtf) {
            CXAttributedString text;
            // cancel_current_task throws, so the paste below it is not reached for refused text.
            // The limit itself is allowed: 1,048,576 bytes pass, one more does not.
            if (rtf.size() > kMaxPastedTextBytes || !text.setRtfText(rtf))
                pplx::cancel_current_task();
            view.pasteTextAtPoint(text, point);
        });
        return;
    }
    if (clipboard.contains(CXClipboard::PlainTextFormatType()))
        CClipboardPaste::continueOnView(clipboard.getPlainTextAsync(), weak, [point](View& view, std::string plain) {
            if (plain.size() > kMaxPastedTextBytes)
                pplx::cancel_current_task();
            view.pasteTextAtPoint(CXAttributedString(plain, CXTextAttributes()), point);
        });
}

// Inserts every document under a single undo group, so that one undo takes back the whole paste.
// Returns true when at least one document was placed.
bool CView2DPanelHostResourcer::pasteObjects(const std::vector<std::shared_ptr<CXData>>& documents,
                                             std::shared_ptr<CXData> record, CXPoint point, bool fromLibrary, bool) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CCommands* internal = project ? project->getCommands(false) : nullptr;
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    if (!commands || !internal || !structure || !CClipboardPaste::isFinite(point))
        return false;
    // A record from elsewhere is taken only when it is whole and its frame sound; without one the
    // products are placed relative to this host.
    CopyPasteServiceInfo info;
    // A record that is present but unreadable refuses the paste before the undo group opens. Only
    // a null record means placing without a source frame.
    if (record && !CopyPasteServiceInfo::fromData(record.get(), info))
        return false;
    const CopyPasteServiceInfo* source = record ? &info : nullptr;
    // Converted once, so all the documents are placed around the same draw-space point.
    const CXPoint drawn = transformPoint(point);
    commands->beginUndoGrouping();
    bool placed = false;
    for (const std::shared_ptr<CXData>& document : documents) {
        if (!document || document->length() == 0)
            continue;
        std::vector<CObjPointer<CProduct>> made;
        // A document that cannot be read leaves nothing of the paste behind.
        if (!commands->makeNewObjects(structure, document, made)) {
            commands->endUndoGrouping(false);
            return false;
        }
        // Library products are adjusted before insertion, so that placement works with their
        // adjusted parameters. The column adjustment further down waits until the products have
        // been placed.
        if (fromLibrary)
            for (const auto& product : made)
                internal->adjustProdParamToBaseMetric(product);
        // A document whose products cannot be placed is passed over and the rest still get their
        // turn. This differs from an unreadable document, which ends the paste.
        if (!insertAndMoveNewProducts(made, drawn, CXRectPlacementCenter, source))
            continue;
        placed = true;
        if (fromLibrary)
            for (const auto& product : made)
                commands->adjustColumnParamsWhenAddedFromLibrary(product, ELEVATION_VIEW);
    }
    if (placed)
        if (UIController* ui = project->getUIController())
            ui->updateUserInterface(true, true);
    commands->setActionName("Paste");
    commands->endUndoGrouping(placed);
    return placed;
}

// Places products that already exist, so there is no document to read. One acceptable product lets
// the whole list through to insertAndMoveNewProducts.
bool CView2DPanelHostResourcer::pasteDroppedProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                     std::shared_ptr<CXData> record, CXPoint point, bool) {
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (products.empty() || !commands || !canPasteNewCreatedProducts(products) || !CClipboardPaste::isFinite(point))
        return false;
    CopyPasteServiceInfo info;
    if (record && !CopyPasteServiceInfo::fromData(record.get(), info))
        return false;
    const CXPoint drawn = transformPoint(point);
    commands->beginUndoGrouping();
    // With a record the anchor is a bottom corner that depends on the side, because the drawing's
    // x axis is turned round on side 0: right on side 0, left on side 1. Without one, the products
    // stand centred on their bottom edge at the point.
    const CXRectPlacementKind kind = !record             ? CXRectPlacementBottomCenter
                                     : getCurrentSide() == 0 ? CXRectPlacementBottomRight
                                                             : CXRectPlacementBottomLeft;
    const bool placed = insertAndMoveNewProducts(products, drawn, kind, record ? &info : nullptr);
    if (placed)
        if (UIController* ui = project->getUIController())
            ui->updateUserInterface(true, true);
    commands->setActionName("Insert");
    commands->endUndoGrouping(placed);
    return placed;
}

// Builds the annotation completely, with place, facing, size and text, before it is added to the
// site. The undo group therefore covers only the insertion, and an early return leaves no group
// open.
bool CView2DPanelHostResourcer::pasteTextAtPoint(const CXAttributedString& text, const CXPoint& point) {
    CProject* project = getProject();
    CSite* site = project ? project->getSite() : nullptr;
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CProduct* inspected = getCurrentPanelHost();
    if (!site || !commands || !inspected || text.getLength() == 0 || text.getLength() > kMaxPastedTextBytes)
        return false;
    const CXPoint drawn = transformPoint(point);
    if (!CClipboardPaste::isFinite(drawn))
        return false;
    const CBasePlaneIntersectionHelper helper(inspected, getDrawSpaceMatrix(), getCurrentSide(), 0.0f);
    if (!helper.isValid())
        return false;
    const Ogre::Matrix4 siteToDraw = productToDrawSpace(site);
    const Ogre::Matrix4 drawToSite = siteToDraw.inverse();
    // The point lies on the drawing sheet, so its depth is 0 before it is taken back into site
    // space.
    const Ogre::Vector3 position = drawToSite * Ogre::Vector3(drawn.x, drawn.y, 0.0f);
    // The helper's plane is in the host's own space; the annotation belongs to the site, so the
    // plane has to be carried over.
    const Ogre::Plane plane = CProduct::get3DTransform(inspected, site) * helper.getPlane();
    const CViewContext* context = getViewContext();
    const CObjPointer<CText> annotation =
        CText::createEmptyText(site, position, plane, context ? context->getTargetScale() : 0.01f);
    if (!annotation)
        return false;
    // The text faces the viewer: draw-space axes (x and z turned round on side 0) in the site.
    const Ogre::Matrix3 toSite = drawToSite.linear();
    // Turning x and z together keeps the axes right-handed, since -1 times -1 is 1. Turning only x
    // would make a mirror image, which no quaternion can express.
    const float flip = getCurrentSide() == 0 ? -1.0f : 1.0f;
    Ogre::Vector3 x = toSite * Ogre::Vector3(flip, 0, 0), y = toSite * Ogre::Vector3::UNIT_Y,
                  z = toSite * Ogre::Vector3(0, 0, flip);
    // The draw matrix may scale, and the quaternion below needs axes of unit length.
    x.normalise(), y.normalise(), z.normalise();
    annotation->orientTo(Ogre::Quaternion(x, y, z));
    annotation->updateViewBindingPlane(this);
    const float lineWidth = getLineWidth();
    // The size follows the line width, which keeps the box in proportion to the drawing: a line
    // width of 0.1 gives 15 by 10.
    annotation->setRealSize(CXSize(150.0f * lineWidth, 100.0f * lineWidth));
    if (CXText* body = annotation->getText())
        body->setAttributedString(text);
    annotation->onTextChanged();
    commands->beginUndoGrouping();
    const bool added = commands->addProductToSpatialStructure(annotation.get(), site, false);
    commands->setActionName("Insert Text Annotation");
    commands->endUndoGrouping(added);
    if (!added)
        return false;
    if (CSelection* sel = selection()) {
        // The new text becomes the sole selection, and only after the insertion has succeeded; a
        // failed paste leaves the earlier selection as it was.
        sel->deselectAll();
        sel->selectProduct(CObjPointer<CProduct>(annotation.get()));
    }
    if (UIController* ui = project->getUIController())
        ui->updateUserInterface(true, false);
    return true;
}

// ---- Drag and drop ----

bool CView2DPanelHostResourcer::onDragEnter(const CXClipboard& clipboard, CXPoint) {
    // The answer of an earlier drag is cleared first, so the early return below cannot leave it
    // standing. m_dragType and m_canDrop then carry this drag's answer to onDragOver,
    // getCursorForDragging and onDrop, which do not look at the clipboard again to decide. Dragged
    // text is not accepted here, although paste takes it.
    m_dragType.clear();
    m_canDrop = false;
    if (!clipboard.contains(CClipboardPaste::kProductsType))
        return false;
    m_dragType = CClipboardPaste::kProductsType;
    m_canDrop = canPasteNewCreatedProduct(subTypesOnClipboard(clipboard));
    return m_canDrop;
}

bool CView2DPanelHostResourcer::onDragOver(const CXClipboard&, CXPoint) {
    return m_dragType == CClipboardPaste::kProductsType && m_canDrop;
}

bool CView2DPanelHostResourcer::onDragLeave(const CXClipboard&) {
    m_canDrop = false;
    m_dragType.clear();
    return true;
}

void CView2DPanelHostResourcer::onDrop(const CXClipboard& clipboard, CXPoint position) {
    if (m_dragType == CClipboardPaste::kProductsType && m_canDrop)
        paste(clipboard, getInputTransform().transformPoint(position));
    // Can be cleared at once although the paste may still be reading, because the paste does not
    // use the drag state.
    m_canDrop = false;
    m_dragType.clear();
}

ECursorType CView2DPanelHostResourcer::getCursorForDragging(const CXClipboard&, CXPoint) {
    return m_dragType == CClipboardPaste::kProductsType && m_canDrop ? ECT_DragCopy : ECT_OperationNotAllowed;
}

} // namespace zelkcore
