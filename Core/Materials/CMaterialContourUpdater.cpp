/*
 * Finds the elements whose material contour is marked invalid and has them rebuilt through the
 * project's commands. A walk from updateProject reaches the typed visits, which all pass their
 * product to fallbackVisit; there contourElement and the invalid flag decide whether anything
 * happens. The state of the project then picks the command object, so the checks for undo and for
 * a running operation must come before the recorded rebuild.
 */
#include "Core/Materials/CMaterialContourUpdater.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWallPanel.h"

namespace zelkcore {

namespace {

// The elements whose side faces follow a contour of their own.
CBuildingElement* contourElement(CProduct* product) {
    if (!product)
        return nullptr;
    // A semi-transparent slab ends the test here with null and is not tried as a panel or block.
    if (product->isKindOf(ECI_BuildingSlab)) {
        auto* slab = static_cast<CBuildingSlab*>(product);
        return slab->isSemiTransparentSlab() ? nullptr : slab;
    }
    if (product->isKindOf(ECI_Panel) || product->isKindOf(ECI_PathBasedBlock))
        return static_cast<CBuildingElement*>(product);
    return nullptr;
}

template <class T> CProduct* asProduct(T* product) { return product; }

} // namespace

void CMaterialContourUpdater::updateProject(CProject* project) {
    if (!project)
        return;
    CMaterialContourUpdater updater(project);
    // Children come before their parents, so the contours of nested products are handled first.
    project->visitAll(&updater, CVisitor::Behaviour(CVisitor::kAfterChildren | CVisitor::kWalkCopies), -1);
}

void CMaterialContourUpdater::visit(CWallPanel* product, Flags flags) { fallbackVisit(asProduct(product), flags); }
void CMaterialContourUpdater::visit(CRoomSlab* product, Flags flags) { fallbackVisit(asProduct(product), flags); }
void CMaterialContourUpdater::visit(CSlabOpening* product, Flags flags) { fallbackVisit(asProduct(product), flags); }
void CMaterialContourUpdater::visit(COpening* product, Flags flags) { fallbackVisit(asProduct(product), flags); }
void CMaterialContourUpdater::visit(CPathBasedBlock* product, Flags flags) { fallbackVisit(asProduct(product), flags); }

void CMaterialContourUpdater::fallbackVisit(CProduct* product, Flags) {
    CBuildingElement* element = contourElement(product);
    // Elements whose contour is still valid leave here, so a walk over unchanged elements issues
    // no commands.
    if (!element || !m_project || !element->isMaterialContourInvalid())
        return;
    CCommands* plain = m_project->getCommands(false);
    CCommands* undoable = m_project->getCommands(true);
    if (!plain || !undoable)
        return;
    const CObjPointer<CProduct> pointer(element);
    if (undoable->isUndoingOrRedoing()) {
        // Undo or redo has already put a contour in place. Clearing the flag without a command
        // keeps the next walk from building over it and from recording a new step in the middle of
        // the undo.
        element->setMaterialContourInvalid(false);
        return;
    }
    if (m_project->isOperationInProgress()) {
        // Unlike the other two branches, this one does not clear the invalid flag itself.
        plain->rebuildMaterialContourFromInitSubsets(pointer);
        return;
    }
    // The first contour of an element only spells out its outline as one run, which the meshes
    // assume anyway: it is no edit to undo, and undoing it would strip a slab of its sides.
    const std::shared_ptr<CXBezierPath>& contour = element->getMaterialContour();
    // A contour that exists but is empty counts as a first one, just like a missing one, and goes
    // to the commands without undo.
    CCommands* commands = contour && !contour->isEmpty() ? undoable : plain;
    commands->rebuildMaterialContour(pointer);
    element->setMaterialContourMoved(false);
    element->setMaterialContourInvalid(false);
}

} // namespace zelkcore
