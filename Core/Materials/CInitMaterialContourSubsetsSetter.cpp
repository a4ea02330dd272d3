/*
 * Acts on each visited building slab that is neither semi-transparent nor locked. At the start of
 * a move it stores the runs of a contour marked invalid and registers the undo step; at the end it
 * stores an empty list.
 */
#include "Core/Materials/CInitMaterialContourSubsetsSetter.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Materials/CMaterialContourSubsets.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CBuildingSlab.h"

namespace zelkcore {

void CInitMaterialContourSubsetsSetter::fallbackVisit(CProduct* product, Flags) {
    if (!product || !product->isKindOf(ECI_BuildingSlab))
        return;
    auto* slab = static_cast<CBuildingSlab*>(product);
    if (slab->isSemiTransparentSlab() || slab->isLocked())
        return;
    if (!m_starting) {
        slab->setInitMaterialContourSubsets({});
        return;
    }
    if (!slab->isMaterialContourInvalid())
        return;
    // A contour that cannot be read gives no runs; then no undo step is created either.
    CMaterialContourSubsets current(slab);
    if (current.empty())
        return;
    slab->setInitMaterialContourSubsets(current.getSubsets());
    if (CProject* project = slab->getProject())
        if (CCommands* commands = project->getCommands(true))
            commands->createUndoForRebuildingMaterialContour(CObjPointer<CBuildingElement>(slab));
}

} // namespace zelkcore
