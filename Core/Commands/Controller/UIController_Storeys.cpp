/*
 * Edits storeys and roofs of the current project through the command layer and keeps selection,
 * undo steps and views in line with the result. Most storey methods pass through runStoreyCommand,
 * which refuses read-only documents and refreshes the views after a successful edit. Adding a roof
 * opens an undo group, runs the storey command, then selects the new roof and offers the group to
 * the roof assistant; if the assistant declines, the group is closed here. The roof side methods
 * work on the selection, by moving it to a neighbour or by splitting and removing segments.
 * Switching storeys goes through setCurrentSpatialStructure.
 */
#include "Core/Commands/Controller/UIController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

CCommands* commandsOf(const CProject* project) {
    return project ? project->getCommands(true) : nullptr;
}

// Runs one storey command while the document may change; an edit (not a question) refreshes the
// views after it succeeded.
template <class Command>
bool runStoreyCommand(UIController& controller, CProject* project, bool edit, Command command) {
    // The command stands last in the condition, so it runs only when there are commands and the
    // document may be changed. This also means that questions are answered with false in a
    // read-only document.
    CCommands* commands = commandsOf(project);
    if (!commands || controller.isReadOnly() || !command(*commands))
        return false;
    if (edit)
        controller.updateUserInterface(true, true);
    return true;
}

} // namespace

// The storey edits run the command layer's storey commands on the current storey; the forms
// whose names begin with can ask them without changing anything.

bool UIController::canInsertStoreyAboveCurrent() {
    // The true passed as second argument makes this a question. It has to agree with the false
    // given to runStoreyCommand, or the views would be refreshed after a mere question, or left
    // stale after a real edit.
    return runStoreyCommand(*this, m_pProject, false, [&](CCommands& c) {
        return c.insertStoreyAboveSpecified(getCurrentBuildingStorey(), true, false);
    });
}

bool UIController::insertStoreyAboveCurrent() {
    return runStoreyCommand(*this, m_pProject, true, [&](CCommands& c) {
        return c.insertStoreyAboveSpecified(getCurrentBuildingStorey(), false, false);
    });
}

bool UIController::canInsertStoreyBelowCurrent() {
    return runStoreyCommand(*this, m_pProject, false, [&](CCommands& c) {
        return c.insertStoreyBelowSpecified(getCurrentBuildingStorey(), true);
    });
}

bool UIController::insertStoreyBelowCurrent() {
    return runStoreyCommand(*this, m_pProject, true, [&](CCommands& c) {
        return c.insertStoreyBelowSpecified(getCurrentBuildingStorey(), false);
    });
}

bool UIController::canDeleteCurrentStorey() {
    return runStoreyCommand(*this, m_pProject, false,
                            [&](CCommands& c) { return c.deleteStorey(getCurrentBuildingStorey(), true); });
}

bool UIController::deleteCurrentStorey() {
    return runStoreyCommand(*this, m_pProject, true,
                            [&](CCommands& c) { return c.deleteStorey(getCurrentBuildingStorey(), false); });
}

bool UIController::canMarkCurrentStoreyAsGround() {
    return runStoreyCommand(*this, m_pProject, false,
                            [&](CCommands& c) { return c.markStoreyAsGround(getCurrentBuildingStorey(), true); });
}

bool UIController::markCurrentStoreyAsGround() {
    return runStoreyCommand(*this, m_pProject, true,
                            [&](CCommands& c) { return c.markStoreyAsGround(getCurrentBuildingStorey(), false); });
}

bool UIController::canInsertLoftStoreyAboveCurrent() {
    return runStoreyCommand(*this, m_pProject, false, [&](CCommands& c) {
        return c.insertLoftStoreyAboveSpecified(getCurrentBuildingStorey(), true);
    });
}

bool UIController::insertLoftStoreyAboveCurrent() {
    return runStoreyCommand(*this, m_pProject, true, [&](CCommands& c) {
        return c.insertLoftStoreyAboveSpecified(getCurrentBuildingStorey(), false);
    });
}

bool UIController::markCurrentStoreyAsLoft(bool loft) {
    // Here the second argument is the wanted state and the third one the question flag, unlike the
    // insert commands, where the flag comes right after the storey.
    return runStoreyCommand(*this, m_pProject, true,
                            [&](CCommands& c) { return c.markStoreyAsLoft(getCurrentBuildingStorey(), loft, false); });
}

bool UIController::markStoreyAboveCurrentAsLoft(bool loft) {
    // Passes null when there is no storey above; addOrRemoveRoofAbove calls this only after
    // finding one.
    return runStoreyCommand(*this, m_pProject, true, [&](CCommands& c) {
        return c.markStoreyAsLoft(getBuildingStoreyAboveCurrent(), loft, false);
    });
}

bool UIController::canAddOrRemoveRoofOnCurrent(bool add) {
    // A roof on the current storey means that the storey is a loft, so add becomes the loft state
    // asked about: true asks whether it can become a loft, false whether it can stop being one.
    return runStoreyCommand(*this, m_pProject, false,
                            [&](CCommands& c) { return c.markStoreyAsLoft(getCurrentBuildingStorey(), add, true); });
}

bool UIController::canAddOrRemoveRoofAbove(bool add) {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || isReadOnly())
        return false;
    // Mirrors the choice in addOrRemoveRoofAbove: an existing storey above is converted, otherwise
    // a loft storey is inserted. The two must stay in step, or the answer would not fit the edit.
    if (CBuildingStorey* above = getBuildingStoreyAboveCurrent())
        return commands->markStoreyAsLoft(above, add, true);
    // With no storey above there is no roof to remove, so only adding can be possible.
    return add && canInsertLoftStoreyAboveCurrent();
}

// After a roof was added: the roof of `storey` becomes the selection and the roof assistant is
// offered the open group. Answers whether the assistant took the group over.
bool UIController::handOverNewRoof(CBuildingStorey* storey, bool makeCurrent) {
    // Without a roof the answer is false and the group stays with the caller, who then closes it.
    CRoof* roof = storey ? storey->getRoof() : nullptr;
    if (!roof)
        return false;
    CCommands* commands = commandsOf(m_pProject);
    // Calls the command directly because the controller's own setCurrentSpatialStructure would
    // refresh the views in the middle of the open undo group.
    if (makeCurrent)
        commands->setCurrentSpatialStructure(CObjPointer<CProduct>(storey));
    CSelection* selection = m_pProject->getSelection();
    // Cleared first so that the roof ends up as the sole selection when the assistant opens.
    selection->deselectAll();
    selection->selectProduct(CObjPointer<CProduct>(roof));
    return showRoofAssistantAndCloseUndoGroup(false);
}

// Closes the group a roof addition opened, unless the assistant took it over; the refresh that
// follows records nothing, so it never becomes a step of its own.
void UIController::closeRoofGroup(bool groupOpen, bool result) {
    // A closed flag means that no group was opened or that the assistant now owns it; ending it
    // here as well would close a group that is not ours.
    if (!groupOpen)
        return;
    CCommands* commands = commandsOf(m_pProject);
    // The group gets the outcome of the edit, so a failed addition is ended with false.
    // Registration is switched off only after that and must be switched on again on every path, so
    // no return belongs between the two calls.
    commands->endUndoGrouping(result);
    commands->disableUndoRegistration();
    updateUserInterface(true, true);
    commands->enableUndoRegistration();
}

// Adds or removes the roof on the storey above the current one. Only adding opens a group here,
// because it may combine several changes: the loft, the switch of storey and whatever the
// assistant does. Removing is a single command.
bool UIController::addOrRemoveRoofAbove(bool add) {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || isReadOnly())
        return false;
    bool groupOpen = false;
    if (add) {
        commands->beginUndoGrouping();
        groupOpen = true;
    }
    bool result = false;
    // Must be read before the edit: once a loft storey has been inserted, a storey above exists
    // and the step would get the wrong name.
    const bool inserting = !getBuildingStoreyAboveCurrent();
    if (!inserting)
        result = markStoreyAboveCurrentAsLoft(add);
    else if (add)
        result = insertLoftStoreyAboveCurrent();
    if (add && result) {
        // The storey above is looked up again, since it may have just been inserted. It is
        // evaluated before handOverNewRoof makes that storey current, after which the same call
        // would look one storey higher.
        if (handOverNewRoof(getBuildingStoreyAboveCurrent(), true))
            groupOpen = false;
        // The step is named after the roof, not after the change of storey that followed it, also
        // while the roof assistant keeps the group open.
        commands->setActionName(inserting ? "Insert Loft Storey" : "Mark Storey As Loft");
    }
    // Reached by removals and failures too. With groupOpen false it does nothing, so it can be
    // called without another test.
    closeRoofGroup(groupOpen, result);
    return result;
}

// Same course as addOrRemoveRoofAbove, but the storey is already current, so handOverNewRoof is
// told not to switch. Without a current storey the result stays false and the group just opened is
// ended as failed.
bool UIController::addOrRemoveRoofOnCurrent(bool add) {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || isReadOnly())
        return false;
    bool groupOpen = false;
    if (add) {
        commands->beginUndoGrouping();
        groupOpen = true;
    }
    bool result = false;
    if (getCurrentBuildingStorey())
        result = markCurrentStoreyAsLoft(add);
    if (add && result && handOverNewRoof(getCurrentBuildingStorey(), false))
        groupOpen = false;
    closeRoofGroup(groupOpen, result);
    return result;
}

namespace {

// Null unless exactly one roof side is selected; the class filter is what makes the cast valid.
// The bare pointer owns nothing, so code that edits the side should hold its own CObjPointer, as
// performRoofSideSegmentOperation does.
CRoofSide* singleSelectedRoofSide(const CProject* project) {
    if (!project)
        return nullptr;
    return static_cast<CRoofSide*>(project->getSelection()->getSingleSelectedWithClassId(ECI_RoofSide).get());
}

} // namespace

// The neighbour of the selected roof side becomes the selection, with the same part selected.
bool UIController::selectNeighbourRoofSide(bool left) {
    if (!m_pProject)
        return false;
    CRoofSide* side = singleSelectedRoofSide(m_pProject);
    CRoofSide* neighbour = left ? CRoof::getLeftSide(side) : CRoof::getRightSide(side);
    if (side && neighbour) {
        CSelection* selection = m_pProject->getSelection();
        // Read while the side is still selected, because the selection is cleared before the
        // neighbour is chosen.
        const int part = selection->getSelProductPart(side);
        selection->deselectAll();
        selection->selectProduct(CObjPointer<CProduct>(neighbour));
        selection->setSelProductPart(neighbour, part);
    }
    // Runs even when there was no neighbour and the selection is unchanged; the return value tells
    // the two cases apart.
    updateUserInterface(true, true);
    return side && neighbour;
}

bool UIController::selectLeftRoofSide() {
    return selectNeighbourRoofSide(true);
}
bool UIController::selectRightRoofSide() {
    return selectNeighbourRoofSide(false);
}

bool UIController::selectRoofSideSegment(int index) {
    if (!m_pProject)
        return false;
    CSelection* selection = m_pProject->getSelection();
    // Applies to all selected roof sides, not just one. A negative index becomes 0, since
    // converting -1 to unsigned would give a huge segment number. The upper end is not checked
    // here, and the result is true even if no roof side is selected.
    for (const auto& side : selection->getAllSelectedWithClassId(ECI_RoofSide, false))
        selection->setSelRoofSideSegment(side.get(), unsigned(std::max(index, 0)));
    updateUserInterface(true, true);
    return true;
}

bool UIController::performRoofSideSegmentOperation(ERoofSideSegmentOperation operation, int index) {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || isReadOnly())
        return false;
    CRoofSide* side = singleSelectedRoofSide(m_pProject);
    // The sign is tested before the conversion to unsigned, so a negative index cannot pass as a
    // large one. Past this point at names an existing segment.
    if (!side || side->isLocked() || index < 0 || unsigned(index) >= side->getSegmentsCount())
        return false;
    // Keeps the side alive through the commands and refreshes that follow.
    const CObjPointer<CRoofSide> held(side);
    const unsigned at = unsigned(index);
    // A copy, not a reference: the removed segment's height and overhang are still needed after it
    // is gone, and a split uses the copy as the new segment.
    CRoofSideAttributes copy = side->getAttributes()[at];
    // The segment number sits above the low 16 bits of the key. Height (124) of segment 2 is 124 +
    // 2 * 65536 = 131196.
    const auto segmentKey = [](unsigned key, unsigned segment) { return EPropertyKey(key + segment * 65536u); };
    CSelection* selection = m_pProject->getSelection();

    if (operation == ERSSO_Remove) {
        if (!commands->removeRoofSegment(held, at))
            return false;
        // The segment that moved down into the gap takes over the removed one's height and
        // overhang. A refused removal merges nothing: the heights would grow for nothing.
        if (at < side->getSegmentsCount()) {
            // Removing segment 0 from heights 1.0 and 1.5 leaves the 1.5 at index 0, which is
            // raised to 2.5, so the total is unchanged. If the height cannot be read it is left
            // alone, but the overhang is still handed on. Removing the topmost segment leaves
            // nothing at this index, so the block is skipped.
            float height = 0.0f;
            if (commands->getValueForKey(side, segmentKey(124, at), &height))
                commands->setValueForKey(side, segmentKey(124, at), height + copy.height);
            commands->setValueForKey(side, segmentKey(126, at), copy.overhang);
        }
        // After the topmost segment is removed the index would point past the end: with at 2 and
        // two segments left, segment 1 is selected.
        selection->setSelRoofSideSegment(side, std::min(at, side->getSegmentsCount() - 1));
        updateUserInterface(true, true);
        return true;
    }

    // A split gives both parts half of the effective height: 2.4 becomes 1.2 and 1.2. If the half
    // falls outside 0.0095 to 100, the segment's stored height is used for both parts instead.
    const float half = side->getSegmentEffectiveHeight(at) * 0.5f;
    if (half >= 0.0095f && half <= 100.0f)
        copy.height = half;
    // A height of practically zero would produce empty segments, so the split is refused before
    // anything has been written.
    if (std::fabs(copy.height) <= 1.1920929e-7f)
        return false;
    commands->setValueForKey(side, segmentKey(124, at), copy.height);
    if (operation == ERSSO_SplitNewBelow) {
        // The new part lies below and keeps the overhang, which the upper part gives up.
        commands->setValueForKey(side, segmentKey(126, at), 0.0f);
        if (!commands->insertRoofSegment(held, at, copy))
            return false;
        updateUserInterface(true, true);
        return true;
    }
    if (operation == ERSSO_SplitNewAbove) {
        // Here the old segment stays below and keeps its overhang, so the new one starts with
        // none. The selection moves up to the new part.
        copy.overhang = 0.0f;
        if (!commands->insertRoofSegment(held, at + 1, copy))
            return false;
        selection->setSelRoofSideSegment(side, at + 1);
        updateUserInterface(true, true);
        return true;
    }
    return false;
}

bool UIController::convertAutoRoofToCustom() {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || isReadOnly())
        return false;
    CSelection* selection = m_pProject->getSelection();
    if (!selection->isConvertAutoRoofToCustomAllowed())
        return false;
    // If a single side is the main product, its parent takes its place, and the selection moves
    // along so that the roof is what stays selected after the conversion.
    CObjPointer<CProduct> selected(selection->getMainProduct());
    if (selected && selected->isKindOf(ECI_RoofSide) && selected->getParent()) {
        selected = CObjPointer<CProduct>(selected->getParent());
        selection->deselectAll();
        selection->selectProduct(selected);
    }
    // Tests the exact class, which makes the cast valid. Anything else is passed to the command as
    // a null roof.
    CObjPointer<CRoof> roof(selected && selected->getClassId() == ECI_Roof ? static_cast<CRoof*>(selected.get())
                                                                           : nullptr);
    const bool converted = commands->convertAutoRoofToCustom(roof);
    // The refresh does not depend on success, because the selection may have changed above even if
    // the conversion is refused.
    updateUserInterface(true, true);
    return converted;
}

bool UIController::changeRoofType() {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || isReadOnly())
        return false;
    CSelection* selection = m_pProject->getSelection();
    // Fetched and held before deselectAll, which would otherwise leave no main product to return
    // to. A selected side is again replaced by its parent.
    CObjPointer<CProduct> selected(selection->getMainProduct());
    if (selected && selected->isKindOf(ECI_RoofSide) && selected->getParent())
        selected = CObjPointer<CProduct>(selected->getParent());
    // Opened before the assistant is shown so that its changes form one named undo step.
    commands->beginUndoGrouping();
    commands->setActionName("Change Roof Type");
    selection->deselectAll();
    if (selected)
        selection->selectProduct(selected);
    // The assistant closes the group on every way out once it is open.
    if (showRoofAssistantAndCloseUndoGroup(true))
        return true;
    // The assistant did not take the group, so it is ended here as unsuccessful; leaving it open
    // would draw later edits into it.
    commands->endUndoGrouping(false);
    return false;
}

// Unlike the edits above, this does not ask isReadOnly(), so the current storey can also be
// switched in a read-only document. The views are refreshed only after the command accepted the
// structure.
bool UIController::setCurrentSpatialStructure(const CObjPointer<CProduct>& structure) {
    CCommands* commands = commandsOf(m_pProject);
    if (!commands || !commands->setCurrentSpatialStructure(structure))
        return false;
    updateUserInterface(true, true);
    return true;
}

bool UIController::setCurrentBuildingStorey(int building, int storey) {
    CSite* site = m_pProject ? m_pProject->getSite() : nullptr;
    // The sign is checked before the conversion to size_t, where -1 would become an enormous
    // index. The storey number is passed on unchanged.
    CBuilding* found = site && building >= 0 ? site->findBuilding(size_t(building)) : nullptr;
    if (!found)
        return false;
    return setCurrentSpatialStructure(CObjPointer<CProduct>(found->findStorey(storey)));
}

bool UIController::switchToStoreyAboveCurrent() {
    // At the top storey this passes a null pointer, and the answer is then whatever the command
    // gives for it.
    return setCurrentSpatialStructure(CObjPointer<CProduct>(getBuildingStoreyAboveCurrent()));
}

bool UIController::switchToStoreyBelowCurrent() {
    return setCurrentSpatialStructure(CObjPointer<CProduct>(getBuildingStoreyBelowCurrent()));
}

bool UIController::isStoreyLoft(const CBuildingStorey* storey) {
    return storey && storey->isLoft();
}

CBuildingStorey* UIController::getCurrentBuildingStorey() const {
    return m_pProject ? m_pProject->getCurrentBuildingStorey() : nullptr;
}

CBuildingStorey* UIController::getBuildingStoreyAboveCurrent() const {
    // Without a project or a current storey the result is null, the same as for a storey with
    // nothing above it. Callers cannot tell these cases apart.
    const CBuildingStorey* current = getCurrentBuildingStorey();
    return current ? current->getBuildingStoreyAboveThis() : nullptr;
}

CBuildingStorey* UIController::getBuildingStoreyBelowCurrent() const {
    const CBuildingStorey* current = getCurrentBuildingStorey();
    return current ? current->getBuildingStoreyBelowThis() : nullptr;
}

} // namespace zelkcore
