/*
 * Deletes the selection, a given list of products, or a single node of a movie track. A product is
 * first cut loose from the dimensions and panel hosts that refer to it and only then taken out of
 * its parent. The plan dimensions released on the way are collected and bound again after the
 * whole loop, when the remaining neighbours are known. Both product deletions run under a
 * bulk-change state that is put back on leaving, whichever way they leave.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Selection/EDeleteSelectionFlags.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"

namespace zelkcore {

namespace {

// Holds the project's bulk-change state for the length of a deletion: deselecting a
// just-duplicated wall then asks for no reset of the marks. The state held before comes back.
class BulkChange {
public:
    // The former state is remembered instead of assumed false, so a deletion can run inside a
    // larger bulk change: if the state was true before, it is true again afterwards.
    explicit BulkChange(CProject* project)
        : m_project(project), m_before(project && project->isOperationInProgress()) {
        if (m_project)
            m_project->setOperationInProgress(true);
    }
    // A copy would put the old state back when its own life ends, possibly in the middle of the
    // deletion.
    BulkChange(const BulkChange&) = delete;
    BulkChange& operator=(const BulkChange&) = delete;
    ~BulkChange() {
        if (m_project)
            m_project->setOperationInProgress(m_before);
    }

private:
    CProject* m_project;
    bool m_before;
};

// Whether deleting the selection leaves this product alone whatever its state.
bool isProtected(const CProduct* product, unsigned flags) {
    if (product->isKindOf(ECI_Compass))
        return true;
    // cutSelection passes this flag, so a selected layout guide survives a cut.
    if ((flags & EDSF_KeepLayoutGuides) && product->isKindOf(ECI_LayoutGuide))
        return true;
    // The caller has already passed over products without a parent, so the parent is used below
    // without a test.
    const CSpatialStructure* parent = product->getParent();
    if (product->isKindOf(ECI_Building) && parent->isKindOf(ECI_Site))
        return true;
    if ((product->isKindOf(ECI_BuildingStorey) || product->isKindOf(ECI_BuildingSlab)) && parent->isKindOf(ECI_Building))
        return true;
    // A side within a roof is not deleted as a product; its segments go one at a time through the
    // roof segment branch of deleteSelection.
    if (product->isKindOf(ECI_RoofSide) && parent->isKindOf(ECI_Roof))
        return true;
    // The automatic roof belongs to its loft storey; a drawn roof goes like any product.
    if (product->getClassId() == ECI_Roof)
        return !static_cast<const CRoof*>(product)->isCustom();
    // Reached with another class id than the plain roof's: kinds derived from the roof are
    // protected.
    return product->isKindOf(ECI_Roof);
}

// Both room hints have to be 1 or more: hints 2 and 3 make a shared wall, hints 2 and 0 do not.
bool isSharedWall(const CProduct* product) {
    const auto* wall = dynamic_cast<const CWall*>(product);
    return wall && wall->getRoomHint(0) >= 1 && wall->getRoomHint(1) >= 1;
}

// Lets go of the dimensions bound to a product about to leave the model; they are bound again
// once the deletion is over. Elevation dimensions, which cannot look for new products here, only
// let go of their ends on this product.
void releaseBoundDimensions(CCommands& commands, CProduct* product, CCommands::Products& released) {
    CCommands::Products plan, elevation;
    commands.findAllBindedMeasurements(plan, product, PLAN_VIEW);
    commands.findAllBindedMeasurements(elevation, product, ELEVATION_VIEW);
    for (const auto& dimension : plan) {
        commands.unbindMeasurement(dimension, -1);
        // A dimension between two deleted products turns up twice; listing it once keeps it from
        // being bound twice at the end.
        if (!isProductArrayHasProductId(released, dimension))
            released.push_back(dimension);
    }
    for (const auto& dimension : elevation) {
        const auto* d = static_cast<const CMeasurement*>(dimension.get());
        // The limits are fetched anew at each step, because unbindMeasurement changes them while
        // the loop runs.
        for (size_t i = 0; i < d->getMeasurementLimits().size(); ++i)
            if (d->getMeasurementLimits()[i].getProduct().get() == product)
                commands.unbindMeasurement(dimension, int(i));
    }
}

} // namespace

// Tries the partial deletions first: a selected movie node, then a selected roof segment. If
// neither applies, whole products go. Locked, protected and parentless products are passed over
// without failing the call, and the answer is true once at least one product was removed.
bool CCommands::deleteSelection(EDeleteSelectionFlags flags) {
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    if (!selection || selection->isSelectionEmpty())
        return false;
    // The last node is not deleted by itself; a track with one node falls through and is handled
    // as a whole product.
    if ((flags & EDSF_MovieNode) && selection->selectionCount() == 1) {
        const CObjPointer<CProduct> track = selection->getSingleSelectedWithClassId(ECI_MovieTrack);
        if (track && selection->getSelMovieOpt(track.get()) >= 0 && getSelectedMovieTrack() &&
            getSelectedMovieTrack()->getNodesCount() > 1)
            return movieDeleteNode();
    }
    if ((flags & EDSF_RoofSegment) && selection->selectionCount() == 1) {
        const CObjPointer<CProduct> side = selection->getSingleSelectedWithClassId(ECI_RoofSide);
        auto* roofSide = dynamic_cast<CRoofSide*>(side.get());
        if (roofSide && roofSide->getSegmentsCount() > 1) {
            const int segment = selection->getSelRoofSideSegment(roofSide, 0);
            if (!removeRoofSegment(CObjPointer<CRoofSide>(roofSide), unsigned(segment)))
                return false;
            // The selection steps back to the segment before: after segment 3 goes, segment 2 is
            // selected. Index 0 has none before it and stays.
            if (segment > 0)
                selection->setSelRoofSideSegment(roofSide, unsigned(segment - 1));
            return true;
        }
    }
    BulkChange bulk(m_pProject);
    // In a room selection, walls shared with another room are spared, unless shared walls are all
    // that the selected room content consists of.
    const bool sharedWallsGo = selection->isSelectedRoomContenOnlySharedWalls() || !selection->isRoomSelection();
    Products selected;
    selection->getSortedSelectedProducts(selected);
    Products released;
    bool deleted = false;
    // Runs over a local copy, from the last sorted product to the first, so changes to the
    // selection on the way do not disturb the loop.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (!*it)
            continue;
        const CObjPointer<CProduct> product((*it)->getOperationRoot());
        if (!product || product->isLocked() || !product->getParent() || isProtected(product.get(), flags))
            continue;
        if (!sharedWallsGo && isSharedWall(product.get())) {
            selection->deselectAll();
            continue;
        }
        // The links are let go while the product still has its parent; the searches for bound
        // dimensions start from the product.
        releaseBoundDimensions(*this, product.get(), released);
        if (auto* panel = dynamic_cast<CPanel*>(product.get()))
            removePanelFromAllPanelHosts(CObjPointer<CPanel>(panel));
        unglueProduct(product.get());
        bool removed = false;
        if (product->getParent()->isKindOf(ECI_Group)) {
            removed = removeProductFromGroup(product.get());
        } else if (setValueForKey(product->getParent(), product.get(), 209, 0)) {
            setActionName("");
            removed = true;
        }
        deleted = removed || deleted;
    }
    // Binding waits for the end of the loop. Done earlier, a dimension could catch hold of a
    // product that is itself about to be deleted.
    for (const auto& dimension : released)
        bindMeasurement(dimension, 1e-4f, -1);
    // The removals set empty titles; the step is the deletion's. Callers that delete as part of
    // their own edit title it after.
    if (deleted)
        setActionName("Delete");
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
    return deleted;
}

// Takes the list as given: unlike deleteSelection it does not ask isProtected, does not climb to
// the operation root and sets no title, so the caller decides what may go and names the step.
bool CCommands::deleteProducts(const Products& products) {
    if (products.empty())
        return false;
    BulkChange bulk(m_pProject);
    Products released;
    bool removed = false;
    for (const auto& product : products) {
        if (!product || product->isLocked() || !product->getParent())
            continue;
        releaseBoundDimensions(*this, product.get(), released);
        if (auto* panel = dynamic_cast<CPanel*>(product.get()))
            removePanelFromAllPanelHosts(CObjPointer<CPanel>(panel));
        // The call stands before the "or", so an earlier success does not short-circuit the
        // removal of later products.
        removed = removeProductFromSpatialStructure(product.get(), false) || removed;
    }
    for (const auto& dimension : released)
        bindMeasurement(dimension, 1e-4f, -1);
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
    // A list whose products were all locked or outside the model deleted nothing.
    return removed;
}

// Needs at least two nodes, so the track is not emptied, and an index within the track before
// anything changes.
bool CCommands::movieDeleteNode() {
    CMovieTrack* track = getSelectedMovieTrack();
    if (!track || track->isLocked() || track->getNodesCount() < 2)
        return false;
    CSelection* selection = m_pProject->getSelection();
    const int64_t node = selection->getSelMovieOpt(track);
    if (node < 0 || node >= track->getNodesCount())
        return false;
    createUndoForMovie(track, false);
    track->deleteNode(int(node));
    // Deleting node 2 selects node 1. After node 0 goes, index 0 is left alone and names the node
    // that followed.
    if (node > 0)
        selection->setSelMovieOpt(track, node - 1);
    return true;
}

} // namespace zelkcore
