#pragma once

#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CVisitor.h"

#include <OgreAxisAlignedBox.h>

#include <vector>

namespace zelkcore {

class CPanel;
class CProduct;

// Finds every wall and roof side of the current building that can host an opening or a wall
// panel: the panel lies in one of their side planes and overlaps their body. The whole search
// runs in the constructor.
class CAllPanelHostsFinderVisitor : public CVisitor, public CBasePlaneIntersectionHelper {
public:
    explicit CAllPanelHostsFinderVisitor(const CObjPointer<CProduct>& panel);

    // In visiting order.
    const std::vector<CObjPointer<CProduct>>& getFoundHosts() const { return m_foundHosts; }

    void visit(CWall* product, Flags flags) override;
    void visit(CRoofSide* product, Flags flags) override;

    // The box, in the product's space, padded and carried into the panel's space, meets the
    // panel's box (touching counts).
    bool doesProductIntersectWithMainProduct(const CProduct* product, const Ogre::AxisAlignedBox& box) const;

private:
    Ogre::AxisAlignedBox m_panelBox;
    std::vector<CObjPointer<CProduct>> m_foundHosts;
};

} // namespace zelkcore
