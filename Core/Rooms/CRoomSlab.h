#pragma once

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Rooms/ERoomSlabType.h"
#include "Core/Walls/CPanel.h"

#include <memory>
#include <utility>

namespace zelkcore {

class CXAttributedString;
class CXText;

// The floor or the ceiling of a room: a panel whose shape is a closed plan path. Its thickness
// grows up from its reference plane (the placement's z) for a floor and down from it for a
// ceiling.
class CRoomSlab : public CPanel {
public:
    // Product flags: a slab the room database made and keeps in step with a room; and the mark
    // such a slab gets at creation, under which its contour points draw locked.
    static constexpr uint64_t OF_AutomaticSlab = 0x20000;
    static constexpr uint64_t OF_ContourLocked = 0x8000;
    // What a floor's caption shows: the area, the user's note. Together they are the label mode
    // (area 1, note 2).
    static constexpr uint64_t OF_CaptionShowsArea = 0x40000;
    static constexpr uint64_t OF_CaptionShowsNote = 0x80000;
    // The caption handle's index among the plan handles.
    static constexpr int kCaptionHandle = 9;
    // The caption text ends in this one character (U+FFFC); the area is drawn in its style.
    static constexpr const char* AreaPlaceholderUtf8 = "\xEF\xBF\xBC";

    CRoomSlab(CSpatialStructure* parent, ERoomSlabType type, bool newGuid);
    ~CRoomSlab() override;

    // A user slab of the type at the position, with the plan shape given in the slab's own plan;
    // null without a closed shape.
    static CObjPointer<CRoomSlab> createSlabFromShape(CSpatialStructure* parent, ERoomSlabType type,
                                                      const Ogre::Vector3& position,
                                                      const std::shared_ptr<CXBezierPath>& shape);

    // An automatic slab of the type at the position; an empty shape leaves the shape to a later
    // reshape.
    static CObjPointer<CRoomSlab> createAutoSlabFromShape(CSpatialStructure* parent, ERoomSlabType type,
                                                          float captionScale, const Ogre::Vector3& position,
                                                          const std::shared_ptr<CXBezierPath>& shape,
                                                          bool planAutoRepresentation);
    // A user slab of the type at the position whose shape is three points at its origin, for a
    // drawing tool to move and extend; null when the shape does not take them.
    static CObjPointer<CRoomSlab> createEmptySlab(CSpatialStructure* parent, ERoomSlabType type, float captionScale,
                                                  const Ogre::Vector3& position, bool planAutoRepresentation);
    // Takes the shape, given in the storey's plan; false when the panel refuses it.
    bool rebuildSlabFromShape(const std::shared_ptr<CXBezierPath>& shape);

    bool isAutomatic() const { return (getOptionFlags() & OF_AutomaticSlab) != 0; }
    float getCaptionScale() const { return m_captionScale; }
    void setCaptionScale(float scale);
    // The area of the slab's contour as last measured; -1 once its shape changed.
    float getCachedArea() const { return m_cachedArea; }

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    // The flattened plan shape in the parent's plan.
    CPolyContour* getContourImpl() const override;
    void loadResource(Ogre::Resource* resource) override;
    // The face is slot 0, the edge regions follow.
    std::pair<int32_t, int32_t> getMaterialFrontBackOffset() const override { return {1, 0}; }
    // A slab without thickness shows only its face.
    unsigned getVirtualMaterialNamesCount() const override;
    // Only a slab that reaches below its reference plane is cut, by the openings and wall panels
    // it meets.
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;

    ERoomSlabType getSlabType() const { return m_slabType; }

    // Automatic slabs follow their room: they are not turned, mirrored or edited point by point.
    bool canRotate() const override;
    bool canFlipXY() const override;
    bool canFlipSides() const override;
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    int insertXYControlTo(int handle, const CXPoint& point) override;
    void removeXYControl(int handle) override;
    CXPoint getXYHandleLocation(int handle) const override;
    // Automatic slabs sort before the others and offer no dots or measurements to edit them by.
    int getInstanceSortingWeight() const override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override;
    bool doesProductHaveContourDots(IfcGeometricProjectionEnum view) const override;
    bool isMovedOrResizedByMeasurement() const override;
    // Dimensions do not bind to automatic slabs: their points move with the walls.
    int getMeasurementBind(CObjPointer<CProduct>& product, float tolerance, const Ogre::Vector3& point,
                           CMeasurement* measurement, float& distance) override;
    // A new representation draws its outline in grey.
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;
    // Only floors show a rendered picture of themselves in the plan.
    bool canUseAutoRepresentation(IfcGeometricProjectionEnum view, int usage) const override;
    // The outline's bound size at the placement's scale; 0 without an outline.
    float getWidth() const override;
    float getDepth() const override;
    // Stretch the outline to that size (the placement's scale on that axis becomes 1); false
    // without an outline.
    bool _setWidth(float width) override;
    bool _setDepth(float depth) override;
    // Mirror the outline and the material regions about their bound's middle; false without an
    // outline.
    bool flipX() override;
    bool flipY() override;
    // A slab just drawn shows its plan picture as the project's setting says.
    void endOper(COperationData* data) override;
    // A half-turn about the middle of the outline's bound: the slab covers the same ground, and the
    // dimensions bound to its points follow them.
    bool flipSides() override;
    // The rotate handle and centre go by the outline's bound, without the caption.
    bool getRotateHandlePointPosition(float offset, CXPoint& point) const override;
    bool getRotatingCenterPosition(CXPoint& point) const override;
    // A user slab's contour and rotate handles, then the caption's (9) for every floor.
    void pickXYHandle(PickingParameterStruct& params) override;
    // The slab itself, a user slab's selection bound, or its caption.
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                       CProduct* excluded, bool pickLocked) override;
    // A user slab's bound with its handles, an automatic slab's outline with locked dots, and a
    // shown caption's diamond and leader.
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;

    // The panel record, then the type, the caption's place and scale. Reading brings older records
    // to the current form; values that make no sense keep what the slab has.
    void serialize(CRootSerializer& serializer) override;

    // A floor's elevation is its walking surface, a ceiling's its underside; setting it changes
    // the thickness, never the reference plane. A thickness that is not finite is refused.
    float getElevation() const override;
    void setElevation(float elevation) override;
    bool setThickness(float thickness) override;
    // The thickness clamped to the storey: no higher than the storey, and no deeper below the
    // reference plane than the building slab it rests on or hangs from.
    float adjustThicknessValue(float thickness) const;

    void invalidateModel() override;
    // A user slab changes what the automatic slabs of its storey leave out.
    void invalidateDependentModels() override;

    // The floor's caption: the user's note ending in the area placeholder. Ceilings have none.
    CXText* getText() override;
    const std::shared_ptr<CXText>& getCaptionText() const { return m_captionText; }
    // What the plan draws: the note and the area as the label mode says; null for ceilings.
    std::shared_ptr<CXText> getFormattedText() const;
    void onTextChanged() override;
    // Floors 0..3, ceilings -1; setting it on a ceiling is refused.
    int getLabelMode() const override;
    bool setLabelMode(int mode) override;
    // The project's caption style for floors.
    CXTextAttributes getDefTextAttributes() const;
    void setDefTextAttributes(const CXTextAttributes& attributes);
    // Leaves exactly one placeholder, at the end, styled like the first one there was (or the
    // last character, or the default caption style); true when the text changed.
    bool fixUserNote(CXAttributedString& text) const;
    // The caption as drawn for the text and label mode; measures the area afresh.
    CXAttributedString formatCaptionText(const CXAttributedString& text, int mode);
    // Normalises the caption text, formats and lays it out (unless it is being edited).
    void updateCaptionText();
    // Keeps the caption at the same relative place in the slab's bound as the bound changes.
    void updateCaptionLocation();
    void updateDependentProperties() override;
    void setupViewContextEvent(CViewContext* context) override;
    bool isCaptionShown() const;
    bool isCaptionEdited() const { return m_captionEdited; }
    // The text editor sets this while it edits the note; clearing it formats the caption again.
    void setCaptionEdited(bool edited);
    // In the slab's local plan.
    const CXPoint& getCaptionLocation() const { return m_captionLocation; }
    void setCaptionLocation(const CXPoint& location);
    // The caption's rectangle in the parent's plan.
    CXRect labelBounds() const;
    // In the plan a shown caption widens the bound.
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    // From the nearest outline vertex to a lower corner of a caption outside the outline; both
    // ends at the origin when the caption lies inside.
    std::pair<CXPoint, CXPoint> extensionLine() const;
    void drawLabels(CX2DContext* context, CView2DBaseResourcer* view) override;
    // Whether a point of the parent's plan hits the caption, its place or its leader.
    bool pickTextLabel(const CXPoint& point, float tolerance) const;
    // A successful edit of one element of the shape changes the area.
    bool rebuildShapeElement(const float* points, int count, CXBezierPathElement type, int elementIndex,
                             IfcGeometricProjectionEnum view) override;

private:
    ERoomSlabType m_slabType = ERST_Floor;
    CXPoint m_captionLocation;
    CXSize m_boundSize;
    float m_captionScale = 0.01f;
    float m_cachedArea = 0.0f;
    std::shared_ptr<CXText> m_captionText;
    std::shared_ptr<CXText> m_formattedCaption;
    bool m_captionEdited = false;
};

} // namespace zelkcore
