/*
 * Inserts, deletes and re-marks the storeys of a building, each change together with the record
 * that undoes it. The insert commands check the storey, take panels that span several storeys off
 * their hosts, let insertStoreyAndOrSlab do the stacking, then add copied walls or the loft mark
 * and snap the panels back. The undo actions call back into these same commands, so running one
 * registers its opposite. Elevations in the building's product list are the shared state, and
 * repairBuilding has to follow a change to them. With checkOnly a command answers whether it could
 * run and changes nothing.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofBuilderVisitor.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace zelkcore {

namespace {

// The project's change bit that asks the interface to read the building's stack again.
constexpr uint32_t kBuildingStructureChanged = 0x20;
// A building never holds more storeys than this.
constexpr int kMaxStoreys = 65535;

// Undoes an insertion: the inserted storey goes away again with its slab.
class CUndoActionDeleteStorey final : public CUndoAction {
public:
    CUndoActionDeleteStorey(CProject* project, CBuildingStorey* storey) : m_project(project), m_storey(storey) {}
    void Invoke() override {
        // deleteStorey registers a CUndoActionInsertStorey in its turn, which is what lets the
        // insertion be redone. Its result is ignored: a storey that cannot be deleted, such as the
        // last one of the building, simply stays.
        if (CCommands* commands = m_project->getCommands(true))
            commands->deleteStorey(m_storey.get(), false);
    }

private:
    // A plain pointer that Invoke follows without a check, so the project has to outlive the
    // record. The same holds for the other actions below.
    CProject* m_project;
    CObjPointer<CBuildingStorey> m_storey;
};

// Undoes a deletion: the same storey object, with the products it kept, goes back between its
// former neighbours.
class CUndoActionInsertStorey final : public CUndoAction {
public:
    // `slab` may be null when the deletion found none; insertStoreyAndOrSlab then makes a new one.
    // One of `above` and `below` has to be set, which deleteStorey ensures before it records.
    CUndoActionInsertStorey(CProject* project, CBuildingStorey* storey, CBuildingSlab* slab, CBuilding* building,
                            CBuildingStorey* above, CBuildingStorey* below, bool wasCurrent, bool wasGround)
        : m_project(project), m_storey(storey), m_slab(slab), m_building(building), m_above(above), m_below(below),
          m_wasCurrent(wasCurrent), m_wasGround(wasGround) {}
    void Invoke() override {
        // Mind the order: this call takes the lower neighbour first, while the constructor above
        // takes the upper one first.
        if (CCommands* commands = m_project->getCommands(true))
            commands->insertStoreyAndOrSlab(m_storey, m_slab, m_building, m_below.get(), m_above.get(), m_wasCurrent,
                                            m_wasGround);
    }

private:
    CProject* m_project;
    CObjPointer<CBuildingStorey> m_storey;
    CObjPointer<CBuildingSlab> m_slab;
    CObjPointer<CBuilding> m_building;
    CObjPointer<CBuildingStorey> m_above;
    CObjPointer<CBuildingStorey> m_below;
    bool m_wasCurrent;
    bool m_wasGround;
};

// Undoes a change of ground storey: the former one is the ground storey again, and every item of
// the building gets back the elevation it had, exactly: shifting the stack back by the difference
// would leave the elevations a float step off.
class CUndoActionMarkAsGround final : public CUndoAction {
public:
    using Elevations = std::vector<std::pair<CObjPointer<CProduct>, float>>;
    // `elevations` holds the state before the shift for all products in the building's list, not
    // just for its storeys.
    CUndoActionMarkAsGround(CProject* project, CBuildingStorey* formerGround, Elevations elevations)
        : m_project(project), m_formerGround(formerGround), m_elevations(std::move(elevations)) {}
    void Invoke() override {
        CCommands* commands = m_project->getCommands(true);
        // The shift comes first because it registers its own record with the elevations of this
        // moment, so a redo is exact as well. If it is refused, no elevation is touched.
        if (!commands || !commands->markStoreyAsGround(m_formerGround.get(), false))
            return;
        bool restored = false;
        // Writes just the items that came back a rounding step off. When none did, the repair made
        // by markStoreyAsGround is enough and no second one runs.
        for (const auto& [product, elevation] : m_elevations)
            if (product && product->getElevation() != elevation) {
                product->setElevation(elevation);
                restored = true;
            }
        if (CBuilding* building = restored ? m_formerGround->getMyBuilding() : nullptr)
            building->repairBuilding();
    }

private:
    CProject* m_project;
    CObjPointer<CBuildingStorey> m_formerGround;
    Elevations m_elevations;
};

// Undoes a change of the loft mark: the storey gets the mark it had.
class CUndoActionMarkAsLoft final : public CUndoAction {
public:
    CUndoActionMarkAsLoft(CProject* project, CBuildingStorey* storey, bool loft)
        : m_project(project), m_storey(storey), m_loft(loft) {}
    void Invoke() override {
        if (CCommands* commands = m_project->getCommands(true))
            commands->markStoreyAsLoft(m_storey.get(), m_loft, false);
    }

private:
    CProject* m_project;
    CObjPointer<CBuildingStorey> m_storey;
    bool m_loft;
};

// Panels that span several storeys leave every host while the stack changes under them and are
// snapped back afterwards.
class MultiStoriedPanels {
public:
    // Has to be built before the stack changes. There is no destructor that puts the panels back,
    // so the owner must call snapBack on each way out, failed insertions included.
    MultiStoriedPanels(CCommands& commands, CBuilding* building) : m_commands(commands) {
        building->findMultiStoriedPanels(m_panels);
        for (const auto& product : m_panels)
            if (auto* panel = dynamic_cast<CPanel*>(product.get()))
                m_commands.removePanelFromAllPanelHosts(CObjPointer<CPanel>(panel));
    }
    // To be called after repairBuilding, so that the panels look for hosts in the final stack. The
    // list is emptied at the end, which makes a second call do nothing.
    void snapBack() {
        for (const auto& product : m_panels)
            if (auto* panel = dynamic_cast<CPanel*>(product.get()))
                m_commands.snapAndInsertPanelIntoHost(CObjPointer<CPanel>(panel), false);
        m_panels.clear();
    }

private:
    CCommands& m_commands;
    std::vector<CObjPointer<CProduct>> m_panels;
};

// The project's bulk-change state for the length of an insertion; the state before comes back
// on every way out.
class BulkChange {
public:
    // Remembers the former state instead of assuming false: an insertion that runs inside a larger
    // bulk change must not end that one early. A null project is accepted and makes the object do
    // nothing.
    explicit BulkChange(CProject* project)
        : m_project(project), m_before(project && project->isOperationInProgress()) {
        if (m_project)
            m_project->setOperationInProgress(true);
    }
    // A copy would put the former state back when it is destroyed, while the original is still
    // meant to hold the bulk state.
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

// Also answers for a null storey and for one that is in no building, so callers can use
// getMyBuilding() unchecked after it returns true.
bool isStoreyOfUsableBuilding(const CBuildingStorey* storey) {
    const CBuilding* building = storey ? storey->getMyBuilding() : nullptr;
    return building && !building->isLocked();
}

// Written so that NaN fails too.
bool isUsableStoreyHeight(float height) { return height >= 0.0095f && height <= 100.0f; }

// Null passes, since the lowest and the highest storey have one neighbour missing.
bool isChildOf(const CProduct* product, const CBuilding* building) {
    return !product || product->getParent() == building;
}

} // namespace

// Puts a storey and its slab next to `below` or `above`, of which at least one is needed. Null
// `storey` or `slab` means a new one is made; undoing a deletion passes the old objects instead.
// Returns null, with nothing changed, when the building or a neighbour does not fit.
CBuildingStorey* CCommands::insertStoreyAndOrSlab(const CObjPointer<CBuildingStorey>& storey,
                                                  const CObjPointer<CBuildingSlab>& slab,
                                                  const CObjPointer<CBuilding>& building, CBuildingStorey* below,
                                                  CBuildingStorey* above, bool makeCurrent, bool markAsGround) {
    if (!building || building->isLocked() || (!below && !above) || !isChildOf(below, building.get()) ||
        !isChildOf(above, building.get()))
        return nullptr;
    // A neighbour of no usable height or elevation (a damaged document) gives no storey.
    if (!above && !isUsableStoreyHeight(below->getHeight()))
        return nullptr;
    // The upper neighbour decides when both are given; `below` is then used for nothing but the
    // parent check. Without it the top of the lower storey counts: elevation 0 and height 2.5 give
    // a base of 2.5.
    const float base = above ? above->getElevation() : below->getElevation() + below->getHeight();
    if (!std::isfinite(base))
        return nullptr;
    // Small offsets that fix the order in the stack before the repair. Under an upper storey at
    // 2.8 the new storey gets 2.781 and its slab 2.7905, so the slab separates the two. On top of
    // a base of 2.5 the storey gets 2.4905 and the slab 2.481, so the slab lies beneath the new
    // storey.
    const float storeyElevation = above ? base - 0.019f : base - 0.0095f;
    const float slabElevation = above ? storeyElevation + 0.0095f : storeyElevation - 0.0095f;

    // A storey that comes back from a deletion keeps its object and contents; just its elevation
    // is set anew.
    CObjPointer<CBuildingStorey> inserted = storey;
    if (inserted)
        inserted->setElevation(storeyElevation);
    else
        inserted = CObjPointer<CBuildingStorey>(new CBuildingStorey(building.get(), true, storeyElevation));
    CObjPointer<CBuildingSlab> insertedSlab = slab;
    if (insertedSlab) {
        insertedSlab->setElevation(slabElevation);
    } else {
        insertedSlab = CObjPointer<CBuildingSlab>(new CBuildingSlab(building.get(), true, EBST_Storey, slabElevation));
        insertedSlab->addEmptyRepresentation(ELEVATION_VIEW);
    }
    // Both items go in before the repair, so it never works on a storey that still lacks its slab.
    building->insertProduct(inserted.get(), nullptr);
    building->insertProduct(insertedSlab.get(), nullptr);
    building->repairBuilding();

    // The new slab faces a storey on each side, and the room slabs of both are brought up to date.
    // Either may be missing at the end of the stack. Undo and redo skip this step.
    if (!isUndoingOrRedoing()) {
        if (CBuildingStorey* upper = building->findStoreyAboveSlab(insertedSlab.get()))
            upper->updateRoomSlabThicknesses(true, false, true);
        if (CBuildingStorey* lower = building->findStoreyBelowSlab(insertedSlab.get()))
            lower->updateRoomSlabThicknesses(false, true, true);
    }
    if (makeCurrent)
        setCurrentSpatialStructure(CObjPointer<CProduct>(inserted.get()));
    // Comes after the repair, as it compares and shifts the final elevations. Its refusal, for
    // instance when the storey already stands at 0, does not make the insertion fail.
    if (markAsGround)
        markStoreyAsGround(inserted.get(), false);
    if (UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr)
        controller->adjustCameraElevation();
    if (m_pProject)
        m_pProject->addChangedFlags(kBuildingStructureChanged);

    // The name is set last because setCurrentSpatialStructure and markStoreyAsGround set names of
    // their own.
    registerUndo(std::make_shared<CUndoActionDeleteStorey>(m_pProject, inserted.get()));
    setActionName("Insert Storey");
    return inserted.get();
}

bool CCommands::insertStoreyAboveSpecified(CBuildingStorey* storey, bool checkOnly, bool withoutCopy) {
    // With 65534 storeys one more is still accepted; with 65535 the command is refused, also for
    // checkOnly.
    if (!isStoreyOfUsableBuilding(storey) || storey->getMyBuilding()->getStoreysCount() >= kMaxStoreys)
        return false;
    if (checkOnly)
        return true;
    CBuilding* building = storey->getMyBuilding();
    const CObjPointer<CBuildingStorey> holder(storey);
    // Asked before the insertion, since afterwards the storey above would be the new one.
    CBuildingStorey* above = storey->getBuildingStoreyAboveThis();
    BulkChange bulk(m_pProject);
    MultiStoriedPanels panels(*this, building);
    // The walls are captured before the insertion changes the current storey and the selection. A
    // null result, as with withoutCopy, leaves the new storey without copies.
    const std::shared_ptr<CXData> copies = withoutCopy ? nullptr : serializeProductsToCopyToNewStorey(storey);
    CBuildingStorey* inserted =
        insertStoreyAndOrSlab(nullptr, nullptr, CObjPointer<CBuilding>(building), storey, above, true, false);
    if (inserted) {
        setVisibleHierarchy(inserted, true);
        // The copies come with the storey: undoing the insertion takes them away with it.
        if (copies)
            if (CCommands* plain = m_pProject->getCommands(false))
                plain->deserializeProductsToNewStorey(inserted, copies);
        setActionName("Insert Storey");
    }
    // Reached whether or not the insertion worked, because the panels left their hosts in both
    // cases.
    panels.snapBack();
    return inserted != nullptr;
}

bool CCommands::insertStoreyBelowSpecified(CBuildingStorey* storey, bool checkOnly) {
    if (!isStoreyOfUsableBuilding(storey) || storey->getMyBuilding()->getStoreysCount() >= kMaxStoreys)
        return false;
    if (checkOnly)
        return true;
    CBuilding* building = storey->getMyBuilding();
    const CObjPointer<CBuildingStorey> holder(storey);
    // Mirrors insertStoreyAboveSpecified: here `storey` itself is the upper neighbour, so the new
    // slab comes between the new storey and it. For the lowest storey `below` is null, which
    // insertStoreyAndOrSlab accepts as long as there is one above.
    CBuildingStorey* below = storey->getBuildingStoreyBelowThis();
    BulkChange bulk(m_pProject);
    MultiStoriedPanels panels(*this, building);
    const std::shared_ptr<CXData> copies = serializeProductsToCopyToNewStorey(storey);
    CBuildingStorey* inserted =
        insertStoreyAndOrSlab(nullptr, nullptr, CObjPointer<CBuilding>(building), below, storey, true, false);
    if (inserted) {
        setVisibleHierarchy(inserted, true);
        if (copies)
            deserializeProductsToNewStorey(inserted, copies);
        setActionName("Insert Storey");
    }
    panels.snapBack();
    return inserted != nullptr;
}

bool CCommands::insertLoftStoreyAboveSpecified(CBuildingStorey* storey, bool checkOnly) {
    if (!isStoreyOfUsableBuilding(storey) || storey->getMyBuilding()->getStoreysCount() >= kMaxStoreys)
        return false;
    if (checkOnly)
        return true;
    CBuilding* building = storey->getMyBuilding();
    const CObjPointer<CBuildingStorey> holder(storey);
    MultiStoriedPanels panels(*this, building);
    // The loft neither becomes the current storey nor receives copied walls.
    CBuildingStorey* inserted = insertStoreyAndOrSlab(nullptr, nullptr, CObjPointer<CBuilding>(building), storey,
                                                      storey->getBuildingStoreyAboveThis(), false, false);
    if (!inserted) {
        panels.snapBack();
        return false;
    }
    // Asked again on purpose: before the insertion the same call gave the former upper neighbour.
    CBuildingStorey* loft = storey->getBuildingStoreyAboveThis();
    setVisibleHierarchy(loft, true);
    markStoreyAsLoft(loft, true, false);
    panels.snapBack();
    // Replaces the names that the insertion and markStoreyAsLoft have set on the way.
    setActionName("Insert Loft Storey");
    return true;
}

bool CCommands::deleteStorey(CBuildingStorey* storey, bool checkOnly) {
    // The last storey of a building cannot be deleted.
    if (!isStoreyOfUsableBuilding(storey) || storey->getMyBuilding()->getStoreysCount() <= 1)
        return false;
    CBuilding* building = storey->getMyBuilding();
    CBuildingStorey* above = storey->getBuildingStoreyAboveThis();
    CBuildingStorey* below = storey->getBuildingStoreyBelowThis();
    if (!above && !below)
        return false;
    // Picks the slab that insertStoreyAndOrSlab would add in the same position: the one on top if
    // there is a storey above, otherwise the one beneath. Undoing the deletion therefore puts it
    // back on the side it came from.
    CBuildingSlab* slab = above ? storey->getBuildingSlabAboveThis() : storey->getBuildingSlabBelowThis();
    if (checkOnly)
        return true;
    // The storey and the slab are still needed for the undo record after the building has let go
    // of them.
    const CObjPointer<CBuildingStorey> holder(storey);
    const CObjPointer<CBuildingSlab> slabHolder(slab);
    const CObjPointer<CBuilding> buildingHolder(building);
    std::unique_ptr<MultiStoriedPanels> panels;
    if (!isUndoingOrRedoing())
        panels = std::make_unique<MultiStoriedPanels>(*this, building);
    // Exact comparison works because markStoreyAsGround subtracts the storey's own elevation from
    // itself, which gives exactly 0. It is read before the removal and the repair can change
    // anything.
    const bool wasGround = storey->getElevation() == 0.0f;
    const bool wasCurrent = m_pProject && m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW) == storey;
    // The plan moves to a neighbour first, the upper one if there is one, so that it does not show
    // a storey that is in no building.
    if (wasCurrent)
        setCurrentSpatialStructure(CObjPointer<CProduct>(above ? above : below));
    building->removeProduct(storey);
    if (slab)
        building->removeProduct(slab);
    building->repairBuilding();
    if (UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr)
        controller->adjustCameraElevation();
    if (panels)
        panels->snapBack();
    if (m_pProject)
        m_pProject->addChangedFlags(kBuildingStructureChanged);
    registerUndo(std::make_shared<CUndoActionInsertStorey>(m_pProject, storey, slab, building, above, below,
                                                           wasCurrent, wasGround));
    setActionName("Delete Storey");
    return true;
}

bool CCommands::markStoreyAsGround(CBuildingStorey* storey, bool checkOnly) {
    if (!isStoreyOfUsableBuilding(storey))
        return false;
    const float elevation = storey->getElevation();
    // A storey at 0 is the ground storey already, so there is nothing to do and the answer is
    // false.
    if (elevation == 0.0f || !std::isfinite(elevation))
        return false;
    CBuilding* building = storey->getMyBuilding();
    CBuildingStorey* formerGround = nullptr;
    // The former ground storey is needed for undo; without a storey at exactly 0 the command is
    // refused. If several stand at 0, the last in the list is taken.
    for (const auto& product : building->getProducts())
        if (product && product->isKindOf(ECI_BuildingStorey) && product->getElevation() == 0.0f)
            formerGround = static_cast<CBuildingStorey*>(product.get());
    if (!formerGround)
        return false;
    // Shifting an item of no finite elevation would leave it nowhere.
    for (const auto& product : building->getProducts())
        if (product && !std::isfinite(product->getElevation()))
            return false;
    if (checkOnly)
        return true;
    const CObjPointer<CBuildingStorey> formerHolder(formerGround);
    // A copy of the stack: each change of elevation may sort the building's list again. The order
    // keeps every item clear of its neighbours while it moves.
    const CSpatialStructure::Products stack = building->getProducts();
    // Taken before the first shift, since the exact values cannot be computed back from the
    // shifted ones.
    CUndoActionMarkAsGround::Elevations before;
    for (const auto& product : stack)
        before.emplace_back(product, product->getElevation());
    // With the target at -2.8 everything rises by 2.8, so the walk starts at the top: 0 goes to
    // 2.8 before -2.8 goes to 0 and would meet it. With a positive target everything sinks and the
    // walk starts at the bottom. This relies on the list being in ascending order.
    if (elevation < 0.0f) {
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            (*it)->setElevation((*it)->getElevation() - elevation);
    } else {
        for (const auto& product : stack)
            product->setElevation(product->getElevation() - elevation);
    }
    building->repairBuilding();
    if (m_pProject)
        m_pProject->addChangedFlags(kBuildingStructureChanged);
    registerUndo(std::make_shared<CUndoActionMarkAsGround>(m_pProject, formerGround, std::move(before)));
    setActionName("Mark Storey As Ground");
    return true;
}

bool CCommands::markStoreyAsLoft(CBuildingStorey* storey, bool loft, bool checkOnly) {
    if (!storey || storey->isLocked() || !storey->getMyBuilding())
        return false;
    // Taking the mark away also takes the automatic roof away, so a locked roof blocks it. Setting
    // the mark is not affected.
    if (!loft && storey->hasLockedRoof())
        return false;
    // Counts as success but registers no undo record, since nothing changes.
    if (storey->isLoft() == loft)
        return true;
    if (checkOnly)
        return true;
    // Changes the loft bit alone; the storey's other options stay as they are.
    const uint64_t flags = storey->getOptionFlags();
    storey->setOptionFlags(loft ? flags | CBuildingStorey::OF_LoftStorey : flags & ~CBuildingStorey::OF_LoftStorey);
    storey->setProjectChangedFlags(0x4);
    if (m_pProject)
        m_pProject->addChangedFlags(kBuildingStructureChanged);
    // The automatic roof comes and goes with the mark in the same step, so the caller can select
    // it at once. Undo and redo bring back the roof through its own records.
    if (!isUndoingOrRedoing())
        CRoofBuilderVisitor(this, storey, nullptr, nullptr, nullptr, false, false);
    // Past the early return above the former mark is sure to be the opposite of the new one, so
    // `!loft` is what undo needs.
    registerUndo(std::make_shared<CUndoActionMarkAsLoft>(m_pProject, storey, !loft));
    setActionName(loft ? "Mark Storey As Loft" : "Remove AutoRoof");
    return true;
}

std::shared_ptr<CXData> CCommands::serializeProductsToCopyToNewStorey(CBuildingStorey* storey) {
    resetAllJustDuplicatedFlags();
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    if (controller)
        controller->updateUserInterface(true, false);
    Products walls;
    // Copies just walls that have no room on at least one side: room hints 3 and 0 are taken, 3
    // and 5 are left out. Products of other kinds are skipped.
    for (const auto& product : storey->getProducts()) {
        const auto* wall = dynamic_cast<const CWall*>(product.get());
        // A wall with a room on both sides is an inner wall of this storey's plan.
        if (wall && !(wall->getRoomHint(0) > 0 && wall->getRoomHint(1) > 0))
            walls.push_back(product);
    }
    return CRootSerializerClients::documentDataForProducts(walls);
}

void CCommands::deserializeProductsToNewStorey(CBuildingStorey* storey, const std::shared_ptr<CXData>& document) {
    CSelection* selection = m_pProject->getSelection();
    // A selected predefined camera survives the change of storey in setCurrentSpatialStructure. It
    // is noted here because selectAll below would replace it.
    CObjPointer<CProduct> camera;
    if (selection->isPredefinedCameraSelected())
        camera = CObjPointer<CProduct>(selection->getMainProduct());
    makeNewObjects(CObjPointer<CSpatialStructure>(storey), document);
    resetAllJustDuplicatedFlags();
    if (UIController* controller = m_pProject->getUIController())
        controller->updateUserInterface(true, false);
    // The new storey's contents end up selected, unless a camera was selected before; then the
    // camera alone is selected again.
    selection->selectAll(storey, true);
    if (camera) {
        selection->deselectAll();
        selection->selectProduct(camera);
    }
}

} // namespace zelkcore
