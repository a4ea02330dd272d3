#pragma once

#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CObjPointer.h"

#include <OgreAxisAlignedBox.h>
#include <OgreVector.h>

namespace zelkcore {

class CRepresentItem;
class CSlabOpening;
class CView2DPanelHostResourcer;

// A library object standing in an opening: a door, a window or another filling of a wall opening,
// or stairs in a slab opening. It takes its opening's rotation, is stretched to the opening's
// width and height, stands where the opening names and is hidden and locked with it; operations
// on it act on its opening. The opening and its fillings hold counted references to each other;
// the cycle is broken when either, or the opening's parent, is deleted.
class COpenFilling : public CFurniture {
public:
    COpenFilling(CSpatialStructure* parent, bool newGuid);
    ~COpenFilling() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void deleteRootEvent(CRoot* root) override;
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override;
    void eq(const CProduct* other) override;
    void makeSameAs(const CProduct* other, bool withPlacement) override;
    // A plain filling is not copied; doors and windows are.
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    CRoomObject* asRoomObject() override { return nullptr; }
    const CRoomObject* asRoomObject() const override { return nullptr; }
    CProduct* getOperationRoot() override;
    const CProduct* getOperationRoot() const override;
    bool canRotate() const override { return false; }
    void updateAllRepresentation() override;
    void beginOper(int oper, COperationData* data) override;
    bool canBeGlued() const override { return false; }
    bool isVisible() const override;
    bool isLocked() const override;
    float getThickness() const override { return getDepth(); }
    bool setThickness(float thickness) override { return _setDepth(thickness); }
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum) const override { return false; }
    // The filling's elevation outline through the view's transform; false outside a host's view
    // and for fillings that are neither doors nor windows.
    bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const override;
    // Elevation drawings start stroked in grey without a fill.
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;
    // Doors and windows show the symbol fitted to their model; a symbol that cannot be shown
    // becomes a crossed rectangle, and the item keeps the symbol's name for saving.
    void initRepresentItem2D(CRepresentation* representation, const std::string& symbolName) override;

    // Replaces the opening that holds the filling and places the filling in it.
    void setOpeningProvider(const CObjPointer<CSlabOpening>& provider);
    CSlabOpening* getOpeningProvider() const { return m_openingProvider.get(); }
    // Takes the opening's rotation, stretches to its width and height and stands where it says.
    virtual void autoLocate();
    virtual void rememberLocationInOpening();
    // Whether light passes: true for every filling but a closed, opaque door.
    virtual bool isOpenedOrTransparent() const;
    virtual bool setOpenedOrTransparent(bool value);
    // Fits a plan item to the model's footprint; a plain filling leaves it as it is.
    virtual void adjust2DItemRect(CRepresentItem* item);
    // The footprint of the model, then a door's or window's own fitting of its plan symbols, so
    // that a filling read back is laid out as the one that was saved.
    void updateRepresentation2DBounds(IfcGeometricProjectionEnum view) override;

    // The filling's local X-Z plane in the elevation drawing of a host's view; identity and false
    // without a host or for fillings that are neither doors nor windows.
    bool getTransformMatrix(CXAffineTransformStruct& out, const CView2DPanelHostResourcer* view) const;

    // Loads the model of a new filling by name and shows the symbol in its plan.
    bool initRepresentations(const std::string& meshName, const CPlacement& meshPlacement,
                             const std::string& planSymbol, float scale);

    const Ogre::Vector3& getOpeningOffset() const { return m_openingOffset; }
    void setOpeningOffset(const Ogre::Vector3& offset) { m_openingOffset = offset; }

protected:
    bool isDoorOrWindow() const;
    // A door or window read without an elevation representation gets one.
    void addElevationRepresentationIfMissing();
    // Puts the mirror bits of the flags on the plan items the user set, refits those items and
    // invalidates the plan drawing.
    void applyPlanView2DFlips(uint32_t flips);
    // The local 3D bounds of the model item; null without one.
    Ogre::AxisAlignedBox getModelItemBounds() const;

private:
    CObjPointer<CSlabOpening> m_openingProvider;
    // Stairs keep their place in the opening here, as coordinates normalised to its plan bounds.
    Ogre::Vector3 m_openingOffset = Ogre::Vector3::ZERO;
};

} // namespace zelkcore
