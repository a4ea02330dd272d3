/*
 * Reads the project's two default wall materials once, on construction, and writes them to the
 * non-slope segments of each roof side visited. A visitor already made does not follow later
 * changes to the project.
 */
#include "Core/Rooms/CAdjustRoofMaterialsVisitor.h"

#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CRoofSide.h"

namespace zelkcore {

CAdjustRoofMaterialsVisitor::CAdjustRoofMaterialsVisitor(const CProject* project) {
    // A null project skips the loop: the names stay empty and the sizes zero.
    for (size_t i = 0; project && i < 2; ++i) {
        m_names[i] = project->getDefWallMaterialName(i);
        const CXSize size = project->getDefWallMaterialSize(i);
        m_sizes[i] = Ogre::Vector2(size.width, size.height);
    }
}

void CAdjustRoofMaterialsVisitor::visit(CRoofSide* side, Flags) {
    if (!side)
        return;
    const auto& attributes = side->getAttributes();
    for (unsigned i = 0; i < attributes.size(); ++i) {
        if (attributes[i].type == EST_Slope)
            continue;
        for (unsigned k = 0; k < 2; ++k) {
            // Segments lie five slots apart, so segment 2 gets slots 10 and 11.
            const unsigned slot = 5 * i + k;
            side->setMaterialNameAt(slot, m_names[k]);
            side->setMaterialSize(slot, m_sizes[k]);
        }
    }
}

} // namespace zelkcore
