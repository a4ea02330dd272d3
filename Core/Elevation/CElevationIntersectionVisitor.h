#pragma once

#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CVisitor.h"

#include <vector>

namespace zelkcore {

class CProduct;

// Lists the products an elevation plane cuts or holds in its visible slice: the walls and roof
// sides in the plane with the panels they host, the panels in it, and (by mode) the annotations of
// the plane and the furniture, blocks and columns of the slice. The caller's vector is cleared and
// filled while the visitor is built.
class CElevationIntersectionVisitor : public CVisitor, public CBasePlaneIntersectionHelper {
public:
    enum EWorkingMode : int {
        // The main product and the panels it hosts, before the walk.
        EWM_MainProductAndPanels = 1,
        // The annotation products of the plane, before the walk.
        EWM_Annotations = 2,
        // Furniture and root groups in the visible slice.
        EWM_FurnitureInSlice = 4,
        // Path-based blocks and columns in the visible slice.
        EWM_BlocksInSlice = 8,
    };

    // The drawing plane of the elevation view (tolerance 0.01).
    CElevationIntersectionVisitor(CProduct* mainProduct, const Ogre::Matrix4& drawMatrix, int side, EWorkingMode mode,
                                  std::vector<CObjPointer<CProduct>>& out);
    // A given plane in the main product's space: only the walk fills the list, never with the
    // main product itself nor with annotations.
    CElevationIntersectionVisitor(CProduct* mainProduct, const Ogre::Plane& plane,
                                  std::vector<CObjPointer<CProduct>>& out);

    void visit(COpening* product, Flags flags) override;
    void visit(CWallPanel* product, Flags flags) override;
    void visit(CWall* product, Flags flags) override;
    void visit(CRoofSide* product, Flags flags) override;
    void visit(CFurniture* product, Flags flags) override;
    void visit(CGroup* product, Flags flags) override;
    void visit(CPathBasedBlock* product, Flags flags) override;
    void visit(CColumn* product, Flags flags) override;

private:
    void run(bool beforeWalk);
    bool contains(const CProduct* product) const;
    void add(CProduct* product);
    void addHostedPanels(CProduct* host);
    void visitPanel(CProduct* panel, bool wallPanel);
    void visitSliceProduct(CProduct* product, int bit);

    EWorkingMode m_mode;
    std::vector<CObjPointer<CProduct>>* m_out;
};

} // namespace zelkcore
