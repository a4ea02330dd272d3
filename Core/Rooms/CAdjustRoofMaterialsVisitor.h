#pragma once

#include "Core/Model/Products/CFuzzyVisitor.h"

#include <OgreVector.h>

#include <string>

namespace zelkcore {

class CProject;

// Gives the gables of the roof sides it visits the project's wall materials: the outer and inner
// material of every segment that is not a slope become the project's default wall materials 0
// and 1, with their sizes.
class CAdjustRoofMaterialsVisitor : public CFuzzyVisitor {
public:
    explicit CAdjustRoofMaterialsVisitor(const CProject* project);

    using CFuzzyVisitor::visit;
    void visit(CRoofSide* side, Flags flags) override;

private:
    std::string m_names[2];
    Ogre::Vector2 m_sizes[2] = {Ogre::Vector2::ZERO, Ogre::Vector2::ZERO};
};

} // namespace zelkcore
