#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXRectPlacementKind.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Model/Annotations/CAuxProdViewBinding.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Annotations/CScaleDependentProduct.h"
#include "Core/View2D/CGuide.h"

#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXBezierPath;
class CXColor;
class CXText;
class CXTextAttributes;

// A dimension: the distance between two points of the model, drawn in the plan or on a panel of
// the elevation view with extension lines, end marks, the measured value and an optional note.
// Each end may be bound to a measurement point of a product and then follows it. Everything is
// laid out in the dimension's local frame: the first end at the origin, x along the measured
// direction, the dimension line at y = distance to line.
class CMeasurement : public CScaleDependentProduct {
public:
    // The product's option bits that dimensions use.
    enum EMeasurementOptions : uint64_t {
        // A temporary dimension of an interactive operation, kept at its screen size.
        OF_OperationDimension = 0x10000,
        // Made by a product or a tool; the first edit by the user clears it.
        OF_AutomaticDimension = 0x20000,
        OF_ShowValueLabel = 0x40000,
        OF_ShowTextNote = 0x80000,
        // Extension lines one notch either side of the dimension line only.
        OF_ShortExtensionLines = 0x100000,
        OF_Arrows = 0x200000,
        // A resize operation draws its arrows at the ends.
        OF_ResizeArrows = 0x400000,
        OF_LabelsOnOtherSide = 0x800000,
    };

    // The label mode's bits.
    enum ELabelMode : int {
        ELM_ValueLabel = 1,
        ELM_TextNote = 2,
        ELM_OtherSide = 4,
    };

    // What is measured.
    enum EMeasurementBehaviour : int32_t {
        EMB_Horizontal = 0,
        EMB_Spatial = 1,
        EMB_WithinElevationPlane = 2,
    };

    // The property keys of the undoable commands that dimensions use.
    static constexpr int kAutomaticFlagKey = 185;
    static constexpr int kOffsetKey = 187;

    // The handles of a dimension: its two ends, the middle of the line, its two extension lines.
    enum EHandle : int {
        EH_FirstEnd = 0,
        EH_SecondEnd = 1,
        EH_Line = 2,
        EH_FirstExtensionLine = 3,
        EH_SecondExtensionLine = 4,
    };

    // Where the value label goes, in the local frame, and how it is anchored there.
    struct TextRect {
        CXPoint anchor;
        CXSize size;
        CXRectPlacementKind kind = CXRectPlacementBottomCenter;
        // Turned half a turn about the anchor, so that a line read backwards shows upright text.
        bool turned = false;
    };

    // A measurement point of a product close to a point.
    struct MeasureBindInfo {
        CObjPointer<CProduct> product;
        int index = -1;
        float distance = 0.0f;
    };

    CMeasurement(CSpatialStructure* parent, bool newGuid);
    ~CMeasurement() override;

    // A new dimension (not inserted) with both ends free at the point, for the view kind.
    static CObjPointer<CMeasurement> createEmptyMeasurement(CSpatialStructure* parent, const Ogre::Vector3& point,
                                                            float targetScale, IfcGeometricProjectionEnum view);
    static CObjPointer<CMeasurement> createEmptyMeasurement(CSpatialStructure* parent, const CXPoint& point,
                                                            float targetScale, IfcGeometricProjectionEnum view);
    // An automatic dimension between two limits in the plan or elevation view, or null when the
    // points coincide in the view plane or its labels would not fit between the ends.
    static CObjPointer<CMeasurement> createAutoMeasure(const CMeasurementLimit& first, const CMeasurementLimit& second,
                                                       CSpatialStructure* parent, CView2DBaseResourcer* view,
                                                       bool swap, float offset, const std::vector<CXRect>& avoid);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The scale-dependent record, the view binding, the distance, the ends and the texts; older
    // documents' offsets and flag bits are converted.
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    // Copies the ends' points (not their bindings), the labels, the line values and the view
    // binding.
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void deleteRootEvent(CRoot* root) override;
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override;
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;

    // Moving frees both ends.
    void moveTo(const Ogre::Vector3& location, bool flag) override;
    void moveBy(const Ogre::Vector3& delta) override;
    // Keeps the first end and turns the second about it.
    void orientTo(const Ogre::Quaternion& direction) override;
    void updateDependentProperties() override;
    void endOper(COperationData* data) override;

    CXText* getText() override;
    void onTextChanged() override;
    int getLabelMode() const override;
    bool setLabelMode(int mode) override;
    void setCurrentTargetScale(float scale) override;
    bool isEVAuxProduct() const override;
    bool isProductDrawingInEV() const override;
    bool hasHandles() const override;
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;

    // Geometry.
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    CXRect get2DBoundImpl(IfcGeometricProjectionEnum view) const override;
    // False with fewer than two ends or outside the plan and elevation views.
    bool updatePlacementAnd2DBound(CAxis2Placement& placement, CXRect& bound) const;
    void recalculatePlacement();

    // Drawing.
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    // Handles at the two ends and the middle of the dimension line.
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    void drawShape(CX2DContext* context, CView2DBaseResourcer* view);
    void drawTextLabels(CX2DContext* context, CView2DBaseResourcer* view);
    // While a resize operation marks the dimension: the view's operation arrows at the ends of the
    // dimension line, or at the one end its length-resize type moves.
    void drawResizeOperationProduct(CX2DContext* context, CView2DBaseResourcer* view);

    // Picking and handles in the plan.
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                       CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    CXPoint getXYHandleLocation(int handle) const override;
    using CScaleDependentProduct::moveXYControlTo;
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    // Frees end 0 or 1 at the point.
    void moveXYControlTo(int end, const Ogre::Vector3& point);
    // Lays the guide of handles 3 and 4 through the grabbed end along the dimension.
    void setBaseLine(CView2DBaseResourcer* view, int handle);
    // The line an end dragged by its extension line moves along, set by `setBaseLine`.
    const CGuide& getHandleGuide() const { return m_handleGuide; }
    bool collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                  std::vector<CXPoint>& points) override;

    // The elevation view: the same in its draw space.
    bool pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result,
                                      CView2DBaseResourcer* view, float tolerance) override;
    int pickXYHandleInElevationView(PickingParameterStruct& params, CView2DBaseResourcer* view) override;
    int moveXYControlToInElevationView(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    CXPoint getXYHandleLocationInElevationView(int handle, CView2DBaseResourcer* view) const override;
    bool selectByBoundsInElevationView(const CXRect& rect, const CXPoint& point, CView2DBaseResourcer* view) override;
    bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const override;
    CXRect get2DViewBoundImpl(CView2DBaseResourcer* view) override;
    // Turns every end half a turn about the draw-space point.
    void flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) override;
    // The binding takes the plane and turn of the panel the view shows.
    void updateViewBindingPlane(CView2DBaseResourcer* view) override;
    // Moves every end onto the binding plane.
    void snapIntoEVSpace();

    // Binding to nearby products.
    using CScaleDependentProduct::bindMeasurement;
    void bindMeasurement(float tolerance, bool absolute);
    // The index in `binds` of the nearest candidate point, -1 when none lies within the tolerance.
    int getAllMeasurementBinds(std::vector<MeasureBindInfo>& binds, const std::vector<CObjPointer<CProduct>>& candidates,
                               const Ogre::Vector3& point, float tolerance);
    // Prefers two points of one product, the nearest such pair; otherwise each end its nearest.
    void getBestMeasureFor2Points(const std::vector<CObjPointer<CProduct>>& candidates, CMeasurementLimit limits[2],
                                  const Ogre::Vector3 points[2], float tolerance);

    // Values.
    const std::vector<CMeasurementLimit>& getMeasurementLimits() const { return m_limits; }
    void addMeasurementLimit(const CMeasurementLimit& limit);
    // The end, or the first one for the second when there is only one; null without ends.
    const CMeasurementLimit* getLimit(size_t index) const;
    CMeasurementLimit* getLimit(size_t index);
    float getDistToLine() const { return m_distanceToLine; }
    void setDistToLine(float distance);
    float getOffset() const { return m_offset; }
    void setOffset(float offset);
    float getOutsideExtension() const { return m_outsideExtension; }
    bool areLabelsOutside() const { return m_labelsOutside; }
    int32_t getMeasurementBehaviour() const { return m_measurementBehaviour; }
    void setMeasurementBehaviour(int32_t behaviour);
    int32_t getLastMovedHandle() const { return m_lastMovedHandle; }
    const CXSize& getValueLabelSize() const { return m_valueLabelSize; }
    const CXSize& getNoteLabelSize() const { return m_noteLabelSize; }
    // The measured value in metres.
    float getSizeValue() const;
    // The distance of the ends within the plane of that normal; `normalLength` receives |n|.
    float getMeasuredDistanceForPlane(const Ogre::Vector3& normal, float* normalLength = nullptr) const;
    // The direction from the first to the second end, in degrees clockwise from +y, 0..360.
    float getAzimuthDegrees(const Ogre::Vector3& normal) const;

    // Labels.
    const std::shared_ptr<CXText>& getSharedText() const { return m_text; }
    // Created empty when missing.
    CXText* getTextNote();
    std::string getTextNoteString() const;
    void setTextNoteString(const std::string& text);
    float getLabelFontSize() const;
    void setLabelFontSize(float size);
    CXColor getLabelFontColor() const;
    void setLabelFontColor(const CXColor& colour);
    void setOperationalColors();
    CXTextAttributes getDefTextAttributes() const;
    void setDefTextAttributes(const CXTextAttributes& attributes);

    // Bindings.
    bool isBoundToAnyProduct() const;
    bool hasSameBinding(const CMeasurement* other) const;
    // Whether the dimension or a bound product needs its layout made again.
    bool isInvalidated() const;
    // Bound ends take their products' points: each its own (absolute), or the dimension moves
    // with the first bound end.
    void updateSpatialPoints(bool absolute);
    // Follows the bound products and lays the labels out again for the view (none: no sizes).
    void updateText(CView2DBaseResourcer* view);
    void clearAutoFlagWithUndo();
    void invalidateShapes();

    const CAuxProdViewBinding& getViewBinding() const { return m_viewBinding; }
    void setViewBinding(const CAuxProdViewBinding& binding) { m_viewBinding = binding; }

    // Sizes in model units.
    float getZoomDependentNotch(IfcGeometricProjectionEnum view) const;
    float getArrowWidth(const CView2DBaseResourcer* view) const;

    // The local segments: extension lines as two pairs, the dimension line as one.
    void getExtensionLinesPoints(bool picking, float length, CXPoint points[4]) const;
    void getDimensionLinePoints(float length, CXPoint points[2]) const;
    static void addArrowNotch(CXBezierPath& path, const CXPoint& point, bool reversed, float size);
    // The cached local path of extension lines, dimension line and end marks.
    std::shared_ptr<CXBezierPath> getLocalShape(const CView2DBaseResourcer* view, bool picking) const;
    // The local path carried by `transform`, every point on the centre of its pixel.
    std::shared_ptr<CXBezierPath> getViewShape(const CXAffineTransformStruct& transform,
                                               const CView2DBaseResourcer* view) const;
    // The measured length in the local frame.
    float getLocalLength() const;

    // Sets the label texts and sizes and decides whether they and the end marks go outside.
    void validateTextPosition(CView2DBaseResourcer* view);
    TextRect getTextRect(const CView2DBaseResourcer* view) const;
    // Moves the anchor so that the label stays in the visible part of the view.
    void adjustTextPosition(const CView2DBaseResourcer* view, CXPoint& anchor, CXRectPlacementKind& kind,
                            bool turned) const;

private:
    // What every handle move ends with: the shapes and bound made anew, the automatic flag gone.
    int endHandleMove(int handle);
    bool isElevationDimension() const { return m_viewBinding.m_viewType == ELEVATION_VIEW; }
    bool hasOption(uint64_t bit) const { return (getOptionFlags() & bit) != 0; }
    void setOption(uint64_t bit, bool on);
    // The transform of the local frame into the view's space (the plan or elevation draw space).
    CXAffineTransformStruct localToViewSpace(const CView2DBaseResourcer* view) const;
    CXAffineTransformStruct getProjectedLocalToEVDrawSpace(const CView2DBaseResourcer* view) const;
    // The elevation view context's matrix from the parent's space into its draw space.
    Ogre::Matrix4 parentToEVDrawSpace() const;
    // A placement taken into draw space, its direction reduced to a turn in the drawing.
    CXAffineTransformStruct placementToEVDrawSpace(const CAxis2Placement& placement) const;
    // From the parent's space into the elevation view's draw space.
    Ogre::Matrix4 parentToDrawSpace(const CView2DBaseResourcer* view) const;
    // The handle under a point of the local frame; `ySign` -1 when the shape is mirrored.
    int pickLocalHandle(const CXPoint& local, float tolerance, float ySign) const;
    // The end on the binding plane.
    Ogre::Vector3 projectedPoint(size_t index) const;
    // Model units per point of a label in the view.
    float labelFactor(const CView2DBaseResourcer* view) const;
    Ogre::Vector3 viewPlaneNormal() const;
    TextRect textRectForTurn(const CView2DBaseResourcer* view, bool turned) const;
    // The turn of the local x axis in the view, 0..2 pi.
    float getDirectionInView(const CView2DBaseResourcer* view) const;
    // Lays a label out with its container fitted to the text; its size in model units.
    CXSize layoutLabel(CXText& text, const CView2DBaseResourcer* view) const;

    std::vector<CMeasurementLimit> m_limits;
    std::shared_ptr<CXText> m_text;
    std::shared_ptr<CXText> m_textNote;
    float m_distanceToLine = 0.0f;
    float m_offset = 0.0f;
    float m_outsideExtension = 0.0f;
    bool m_labelsOutside = false;
    CXSize m_valueLabelSize;
    CXSize m_noteLabelSize;
    int32_t m_lastMovedHandle = -1;
    int32_t m_measurementBehaviour = EMB_Horizontal;
    mutable std::shared_ptr<CXBezierPath> m_shape;
    mutable std::shared_ptr<CXBezierPath> m_pickingShape;
    CAuxProdViewBinding m_viewBinding;
    // While an extension line slides: the line it keeps to, and the frame the dimension had when
    // the slide began.
    CGuide m_handleGuide;
    CXAffineTransformStruct m_handleFrame = CXAffineTransformStruct::IDENTITY;
};

} // namespace zelkcore
