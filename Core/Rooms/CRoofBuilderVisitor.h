#pragma once

#include "Core/Model/Products/CVisitor.h"
#include "Core/Rooms/CRoofAttributes.h"

#include <OgreQuaternion.h>

#include <memory>

namespace zelkcore {

class CBuildingStorey;
class CCommands;
class CPolyContour;

// One rebuild of one storey's roofs: the automatic roof of a loft storey covers the outline below
// it minus the storey's own walls and minus every custom roof; each marked roof is rebuilt.
class CRoofBuilderVisitor : public CVisitor {
public:
    // Does the whole rebuild; with `collectOnly` nothing is rebuilt and only the automatic roof's
    // contour is computed. The template goes to the custom roofs with `templateForCustom`, else
    // to the automatic roof.
    CRoofBuilderVisitor(CCommands* commands, CBuildingStorey* storey, const CRoof* templateRoof,
                        const Ogre::Quaternion* orientation, const CRoofAttributes* attributes,
                        bool templateForCustom, bool collectOnly);
    ~CRoofBuilderVisitor();

    void visit(CRoof* roof, Flags flags) override;
    // The automatic roof's contour in the storey's plan; null when there is none.
    const CPolyContour* getAutomaticRoofContour() const { return m_contour.get(); }

private:
    CCommands* m_commands;
    CBuildingStorey* m_storey;
    const CRoof* m_template;
    const Ogre::Quaternion* m_orientation;
    const CRoofAttributes* m_attributes;
    bool m_templateForCustom;
    bool m_collectOnly;
    std::unique_ptr<CPolyContour> m_contour;
};

} // namespace zelkcore
