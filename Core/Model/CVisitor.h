#pragma once

#include <cstddef>

namespace zelkcore {

class CProject;
class CSelection;
class CProduct;
class CMovieTrack;
class CCamera;
class CUserCamera;
class CLayoutGuide;
class CScaleDependentProduct;
class CText;
class CMeasurement;
class CImage;
class CCompass;
class CSpatialStructure;
class CSite;
class CBuilding;
class CBuildingStorey;
class CGroup;
class CRoof;
class CRoofDormer;
class CElement;
class CBuildingElement;
class CBuildingSlab;
class CWall;
class CMoulding;
class CRoofSide;
class CPanel;
class CWallPanel;
class CRoomSlab;
class CSlabOpening;
class COpening;
class CPlanarTerrain;
class CPathBasedBlock;
class CFurniture;
class COpenFilling;
class CDoor;
class CWindow;
class CStairs;
class CColumn;
class CPendingElement;
class CMaterialRenderingElement;
class CSprite;

// Double dispatch over every product class: a product's `visit` calls the overload of its own
// class, and the order of the overloads below is the class order all visitors share. Visitors are
// values built for one walk and never deleted through this type, so the destructor is not virtual.
class CVisitor {
public:
    // What a visit is: a product on its own (a leaf, or anything visited from a selection), or a
    // container before or after its children, once because there is nothing to walk, or at the
    // depth limit (bit 4: its children are not visited).
    enum Flags : int {
        kVisitAlone = 0,
        kVisitBeforeChildren = 1,
        kVisitAfterChildren = 2,
        kVisitNothingToWalk = 3,
        kVisitChildrenSkipped = 4,
        kVisitAtDepthLimit = 7,
    };

    // How a hierarchy is walked. Unless the two low bits are exactly kBeforeChildren, a container
    // is visited after its children; with both bits it is visited before and after.
    enum Behaviour : int {
        kBeforeChildren = 1,
        kAfterChildren = 2,
        // Walks copies of the child lists, so the visitor may add or remove products of the list
        // it is in.
        kWalkCopies = 4,
        kSkipAuxiliaryProducts = 8,
        kSkipMouldings = 16,
        kSkipFillings = 32,
    };

    virtual void visitProject(CProject* project);
    virtual void visit(CProduct* product, Flags flags);
    virtual void visit(CMovieTrack* product, Flags flags);
    virtual void visit(CCamera* product, Flags flags);
    virtual void visit(CUserCamera* product, Flags flags);
    virtual void visit(CLayoutGuide* product, Flags flags);
    virtual void visit(CScaleDependentProduct* product, Flags flags);
    virtual void visit(CText* product, Flags flags);
    virtual void visit(CMeasurement* product, Flags flags);
    virtual void visit(CImage* product, Flags flags);
    virtual void visit(CCompass* product, Flags flags);
    virtual void visit(CSpatialStructure* product, Flags flags);
    virtual void visit(CSite* product, Flags flags);
    virtual void visit(CBuilding* product, Flags flags);
    virtual void visit(CBuildingStorey* product, Flags flags);
    virtual void visit(CGroup* product, Flags flags);
    virtual void visit(CRoof* product, Flags flags);
    virtual void visit(CRoofDormer* product, Flags flags);
    virtual void visit(CElement* product, Flags flags);
    virtual void visit(CBuildingElement* product, Flags flags);
    virtual void visit(CBuildingSlab* product, Flags flags);
    virtual void visit(CWall* product, Flags flags);
    virtual void visit(CMoulding* product, Flags flags);
    virtual void visit(CRoofSide* product, Flags flags);
    virtual void visit(CPanel* product, Flags flags);
    virtual void visit(CWallPanel* product, Flags flags);
    virtual void visit(CRoomSlab* product, Flags flags);
    virtual void visit(CSlabOpening* product, Flags flags);
    virtual void visit(COpening* product, Flags flags);
    virtual void visit(CPlanarTerrain* product, Flags flags);
    virtual void visit(CPathBasedBlock* product, Flags flags);
    virtual void visit(CFurniture* product, Flags flags);
    virtual void visit(COpenFilling* product, Flags flags);
    virtual void visit(CDoor* product, Flags flags);
    virtual void visit(CWindow* product, Flags flags);
    virtual void visit(CStairs* product, Flags flags);
    virtual void visit(CColumn* product, Flags flags);
    virtual void visit(CPendingElement* product, Flags flags);
    virtual void visit(CMaterialRenderingElement* product, Flags flags);
    virtual void visit(CSprite* product, Flags flags);
    // Visits what an inspector pane shows; by default the project's selection.
    virtual void visitForInspector(CProject* project);

    // Calls `visitHierarchy` on each item of a list of owning product pointers, in list order.
    // Without kWalkCopies the list is walked in place and must not change; a walk in place still
    // stops at the list's current end, so a visitor that breaks the rule skips products instead
    // of reading past the list.
    template <class Collection> void visitCollectionHierarchically(const Collection& collection, Behaviour behaviour, int depth) {
        if (behaviour & kWalkCopies) {
            const Collection copy(collection);
            for (const auto& item : copy)
                if (item)
                    item->visitHierarchy(this, behaviour, depth);
            return;
        }
        const size_t count = collection.size();
        for (size_t i = 0; i < count && i < collection.size(); ++i)
            if (const auto& item = collection[i])
                item->visitHierarchy(this, behaviour, depth);
    }

    // Visits each selected product with kVisitAlone, in selection order; children of selected
    // containers are not visited. False, visiting nothing, for no selection or an empty one.
    bool visitSelection(CSelection* selection);
    bool visitSelection(CProject* project);
};

constexpr CVisitor::Behaviour operator|(CVisitor::Behaviour a, CVisitor::Behaviour b) {
    return static_cast<CVisitor::Behaviour>(static_cast<int>(a) | static_cast<int>(b));
}

} // namespace zelkcore
