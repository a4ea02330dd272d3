#pragma once

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Model/Annotations/CScaleDependentProduct.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelkcore {

class CRepresentItemImage;
class CXImage;

// A picture laid on the plan (a scanned floor plan, a background): an image copied into the
// project's resources and shown as a rectangle of a size in metres. It takes its size from the
// image at the plan scale only when it is made; afterwards the plan scale does not change it.
class CImage : public CScaleDependentProduct {
public:
    static constexpr float kMinSide = 0.0095f;
    static constexpr float kMaxSide = 1000.0f;

    CImage(CSpatialStructure* parent, bool newGuid);
    ~CImage() override;

    // Imports the file into the resources and makes a picture (not inserted) at `point`, sized by
    // the image at the context's scale and zoom; null when the file cannot be imported or is beyond
    // the picture limits (then noted as refused).
    static CObjPointer<CImage> createImage(CSpatialStructure* parent, const std::string& path, const CXPoint& point,
                                           CViewContext* context);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // Newer documents keep the picture in the representation; older ones named the image and its
    // size of their own.
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void deleteRootEvent(CRoot* root) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void beforeRemoveEvent() override;
    // Resizes through a handle within kMinSide to kMaxSide; the opposite side stays.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;

    bool forceIndependentRotation() const override;
    bool canRotate() const override;
    bool canFlipXY() const override;
    bool flipX() override;
    bool flipY() override;
    bool canFlipSides() const override;
    // Turns the picture by half a turn about the centre of its local bound.
    bool flipSides() override;
    // The image with its frame, in the plan only.
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    // No resize handle while the width or the depth is locked.
    void pickXYHandle(PickingParameterStruct& params) override;
    CXPoint getXYHandleLocation(int handle) const override;
    // Redrawn in its new locked state.
    void setLocked(bool locked) override;
    bool hasHandles() const override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override;
    float getMaxResizedRectSize() const override;
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;
    // Within the minimum resize size and kMaxSide, both divided by the placement's scale.
    int calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) override;

    float getWidth() const override;
    float getDepth() const override;
    bool _setWidth(float width) override;
    bool _setDepth(float depth) override;

    // The four corners of the local bound, lower left first, counter-clockwise.
    int getMeasurementPointsCount() const override;
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;

    // Every plan item takes the rectangle of that size centred on the location; nothing without a
    // plan representation.
    void setRealSize(const CXSize& size);
    // The same with each side kept within kMinSide to kMaxSide.
    void setRealSizeFromCenter(const CXSize& size);
    CXSize getRealSize() const;
    // The image's own size at the context's scale and zoom; (-1, -1) without an image.
    CXSize getOriginalSize(CViewContext* context) const;

    // The image of the first plan item, or null.
    std::shared_ptr<CXImage> image() const;
    // The resource name of the first plan item; `out` stays when there is none.
    void getName(std::string& out) const;

private:
    CRepresentItemImage* getImageItem() const;
};

} // namespace zelkcore
