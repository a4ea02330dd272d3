#pragma once

#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Products/CFuzzyVisitor.h"
#include "Core/Model/Products/CMultiValue.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"
#include "Core/Model/Project/CProjectTreeItem.h"
#include "Core/Model/Units/EMetric.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CCommands;
class CRoofSide;
class CXBezierPath;
struct CTextureTransform;

// The inspector's collectors: each gathers, over what its pane shows (the selection unless said
// otherwise), every property of the pane into a multi-value. A collector is built empty, filled
// by one `visitForInspector` and read; a new selection needs a new (or reset) collector.

// What the collectors share: the command object whose key rows read the values, so the pane shows
// exactly what an edit of the same key would change.
class CInspectorCollectorBase : public CVisitor {
public:
    void visitForInspector(CProject* project) override;

protected:
    CCommands* commandsFor(const CProduct* product) const;
    // The key row's value; false when the row does not answer for the product.
    bool readInt(const CProduct* product, EPropertyKey key, int& out) const;
    bool readFloat(const CProduct* product, EPropertyKey key, float& out) const;
    // The lock and the sizes and flags every product answers the same way.
    void addLocks(const CProduct* product, CMultiValue<bool>& locked, CMultiValue<bool>* sizeLocked,
                  CMultiValue<bool>* keepProportions, CMultiValue<bool>* elevationLocked) const;

    CProject* m_pProject = nullptr;
};

// Degrees in (-180, 180] of a turn about z in radians.
float inspectorRotationDegrees(float roll);

// Groups, furniture and building blocks.
class CFurnitureCompatibleInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(CGroup* group, Flags flags) override;
    void visit(CFurniture* furniture, Flags flags) override;
    void visit(CPathBasedBlock* block, Flags flags) override;

    // Locked or size locked by the lock rule, or not only furniture and blocks.
    bool disableSizeControls() const;
    // "inspector_furniture_shadowed_pict" and the like for what is shown.
    std::string pictureName(bool block) const;

    CMultiValue<int> m_marker;
    CMultiValue<float> m_width, m_depth, m_height, m_elevation, m_rotation;
    CMultiValue<bool> m_locked, m_sizeLocked, m_elevationLocked, m_keepProportions, m_castsShadows;
    CMultiValue<bool> m_geometryLocked, m_glueEnabled;
    // Top, bottom, left, right, front, back.
    std::array<CMultiValue<bool>, 6> m_glue;

private:
    void addCommon(CProduct* product);
};

// Walls and their mouldings; without either, the project's defaults for new walls.
class CWallInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    static constexpr int kMouldingSlots = 4;

    void visit(CWall* wall, Flags flags) override;
    // A selected moulding counts in its own slot.
    void visit(CMoulding* moulding, Flags flags) override;
    void visitForInspector(CProject* project) override;

    // The shape of the moulding slot, disabled by that slot's lock.
    CControlValue<int> mldShapeStatus(int slot) const;
    bool isMakeArcWallAllowed() const { return m_makeArcWallAllowed; }
    bool hasVisitedWalls() const { return m_wallsVisited > 0; }
    // The side of the first wall the selection chooses, -1 for none.
    int referenceSide() const { return m_referenceSide; }

    // Sets a moulding key on the unlocked selected walls and mouldings; walls selected on the
    // other side than the first get the mirrored slot. Shape and size keys also become the
    // project's defaults for new walls. False when nothing took the value.
    static bool applyMouldingCommand(CProject* project, int value, EPropertyKey key);
    static bool applyMouldingCommand(CProject* project, float value, EPropertyKey key);
    // Chooses the side the material page works on: the walls without a side (or all, without a
    // reference) take `side`, the others turn to their other side. False when nothing changed.
    static bool changeSelectedSide(CProject* project, int side);

    CMultiValue<bool> m_parallel;
    CMultiValue<float> m_minLength, m_thickness, m_startHeight, m_endHeight, m_elevation, m_curvature;
    CMultiValue<bool> m_locked, m_elevationLocked, m_heightsLinked;
    CMultiValue<int> m_wallType, m_lengthResizeType, m_thicknessResizeType;
    struct MouldingSlot {
        CMultiValue<int> shape;
        CMultiValue<bool> locked;
        CMultiValue<float> width, height;
    };
    std::array<MouldingSlot, kMouldingSlots> m_mouldings;

private:
    void addMoulding(const CMoulding& moulding, int slot);
    // The wall the others are compared with, held by the selection while it is visited.
    CWall* m_pFirstWall = nullptr;
    int m_referenceSide = -1;
    int m_wallsVisited = 0;
    int m_mouldingsVisited = 0;
    bool m_makeArcWallAllowed = false;
};

// Wall panels.
class CWallPanelInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(CWallPanel* panel, Flags flags) override;

    CMultiValue<float> m_width, m_height, m_elevation, m_thickness;
    CMultiValue<bool> m_locked, m_sizeLocked, m_elevationLocked, m_keepProportions, m_geometryLocked;
};

// Openings with their doors and windows.
class CDoorWindowOpeningInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(COpening* opening, Flags flags) override;
    // A selected door or window counts through its opening.
    void visit(CDoor* door, Flags flags) override;
    void visit(CWindow* window, Flags flags) override;

    // 1 for doors only, 2 for windows only, else 0.
    int pictureIndex() const;

    CMultiValue<float> m_width, m_height, m_elevation, m_sidesRatio, m_frameThickness;
    CMultiValue<bool> m_locked, m_sidesRatioLocked, m_fillingLocked, m_doorLocked, m_sizeLocked;
    CMultiValue<bool> m_elevationLocked, m_keepProportions, m_geometryLocked, m_openedOrTransparent;
    // 11 no filling, 15 a door, 16 a window.
    CMultiValue<int> m_fillingKind;
};

// Floors and ceilings.
class CRoomSlabInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(CRoomSlab* slab, Flags flags) override;

    bool disableSizeControls() const;
    int pictureIndex() const;
    CControlValue<std::string> textNoteRtfStatus() const;

    CMultiValue<float> m_width, m_depth, m_elevation, m_thickness, m_rotation;
    CMultiValue<bool> m_locked, m_sizeLocked, m_keepProportions, m_geometryLocked, m_cannotRotate;
    CMultiValue<bool> m_isFloor, m_automatic;
    CMultiValue<int> m_labelMode;
    CMultiValue<std::string> m_noteRtf;
};

// Slab openings with their stairs.
class CStairsOpeningInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    // The opening's values, and those of the stairs that fill it.
    void visit(CSlabOpening* opening, Flags flags) override;

    CMultiValue<float> m_width, m_depth, m_handrailHeight, m_stairsElevation, m_rotation;
    CMultiValue<bool> m_openingLocked, m_stairsLocked, m_sizeLocked, m_keepProportions, m_geometryLocked;
    CMultiValue<bool> m_castsShadows;
};

// Columns.
class CColumnInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(CColumn* column, Flags flags) override;

    // "inspector_column_shadowed_pict" while every column casts shadows, else "inspector_column_pict".
    std::string pictureName() const;

    CMultiValue<float> m_width, m_depth, m_height, m_capitalHeight, m_baseHeight, m_rotation, m_elevation;
    CMultiValue<bool> m_locked, m_sizeLocked, m_keepProportions, m_castsShadows, m_elevationLocked;
};

// Roofs, dormers and roof sides with the selected segment.
class CRoofInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    static constexpr int kMaxSegments = 30;

    // One segment's values over the visited sides.
    struct SegmentInfo {
        CMultiValue<int> m_type;
        CMultiValue<float> m_angle, m_thickness, m_overhang;
        // The height the segment is given and the height it has once the roof is built.
        CMultiValue<float> m_height, m_effectiveHeight;

        // Whether the height control shows the built height: nothing given, a built height of 0
        // when `zeroCounts`, or both single and the same.
        bool shownHeightIsEffectiveHeight(bool zeroCounts) const;
        // The text of a table cell: empty for none, "≠" for mixed, else the value in degrees or
        // in the unit and precision.
        static std::string getFormattedString(const CMultiValue<float>& value, EMetric metric, EMetricPrecision precision,
                                              bool angle);
        // A cell drawn in grey: a mixed value; in the height column with one side selected also a
        // built height that is not single, is zero or differs from the given one.
        bool showInGray(const CMultiValue<float>& value, bool heightColumn, bool oneSide) const;
    };

    void visit(CRoof* roof, Flags flags) override;
    void visit(CRoofSide* side, Flags flags) override;
    void visit(CRoofDormer* dormer, Flags flags) override;
    void visitForInspector(CProject* project) override;

    // The selected segment counted from the bottom; -1 when none is selected or it is out of range.
    int selectedSegmentBottomUpIdx() const;
    int selectedSegmentTopDownIdx() const;
    // The selected segment's values, an empty record when there is none.
    SegmentInfo selectedSegmentInfo() const;
    // "inspector_soffit_…" or, with a dormer selected, "inspector_dormer_…".
    std::string soffitPictureName() const;
    // "roof_segment_gable" or "roof_segment_hole" for a single gable or hole, else the slope's.
    std::string segmentPictureName() const;

    CMultiValue<int> m_soffitType, m_selectedSegment;
    CMultiValue<float> m_fasciaHeight, m_elevation, m_dormerWidth, m_dormerLeftAngle, m_dormerRightAngle;
    CMultiValue<bool> m_locked;
    // The segments of the selected sides, bottom up, compared segment by segment.
    std::vector<SegmentInfo> m_segments;
    int m_segmentsCount = 0;
    int m_sidesCount = 0;
    bool m_dormerSelected = false;
    // Of a single selected side.
    std::string m_sideTitle;
    bool m_hasLeftSide = false, m_hasRightSide = false;
    bool m_canAddSegment = false, m_canRemoveSegment = false;
    EMetric m_metric = METERS;
    EMetricPrecision m_precision = DEFAULT_PRECISION;

private:
    void addRoof(const CProduct* roof);
    const CRoofSide* m_pSingleSide = nullptr;
};

// Plan pictures.
class CImageInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(CImage* image, Flags flags) override;

    CMultiValue<float> m_width, m_height, m_rotation, m_opacityPercent;
    CMultiValue<bool> m_locked, m_sizeLocked, m_keepProportions;
    CMultiValue<std::string> m_imagePath;
};

// 3D images.
class C3DImageInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(CSprite* sprite, Flags flags) override;

    CMultiValue<float> m_width, m_height, m_elevation;
    CMultiValue<bool> m_locked, m_sizeLocked, m_keepProportions, m_elevationLocked, m_castsShadows;
    CMultiValue<bool> m_glueEnabled;
    std::array<CMultiValue<bool>, 6> m_glue;
    CMultiValue<std::string> m_texturePath;
};

// Dimensions; with an empty selection the defaults of new dimensions.
class CMeasurementInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(CMeasurement* measurement, Flags flags) override;
    void visitForInspector(CProject* project) override;

    CControlValue<CXColor> fontColorStatus() const;
    CControlValue<std::string> textNoteStatus() const;

    CMultiValue<float> m_size, m_extension, m_offset, m_labelFontSize;
    CMultiValue<bool> m_locked, m_affectsUnderlying, m_showExtensionLines, m_arrowheads;
    CMultiValue<int> m_lengthResizeType, m_labelMode;
    CMultiValue<std::string> m_textNote;
    CMultiValue<CXColor> m_labelFontColor;
};

// Font, size, colour, effects and alignment gathered over attribute runs.
struct CTextAttributesMultiValue {
    void visitTextAttributes(const CXTextAttributes& attributes);
    // Bold, italic, underline or strikethrough for 0-3; empty for any other number.
    CMultiValue<bool> getTextFormatEffect(int effect) const;

    CMultiValue<std::string> m_fontFamily, m_fontFace;
    CMultiValue<float> m_fontSize;
    CMultiValue<CXColor> m_color;
    CMultiValue<bool> m_bold, m_italic, m_underline, m_strikethrough;
    CMultiValue<int> m_alignment;
};

// The 2D drawing attributes of what the active 2D view shows selected.
class C2DDrawingInfoCollectorVisitor : public CFuzzyVisitor {
public:
    C2DDrawingInfoCollectorVisitor() = default;

    void visit(CProduct* product, Flags flags) override;
    void visit(CText* text, Flags flags) override;
    void visitForInspector(CProject* project) override;

    // Whether texts are gathered too (on by `visitForInspector`).
    void setCollectTexts(bool collect) { m_collectTexts = collect; }
    CMultiValue<bool> getTextFormatEffect(int effect) const { return m_text.getTextFormatEffect(effect); }

    CControlValue<CXColor> strokeColorStatus() const;
    CControlValue<CXColor> fillColorStatus() const;
    CControlValue<CXColor> hatchColorStatus() const;
    CControlValue<std::string> getFontFamily() const;
    CControlValue<std::string> getFontSubfamily() const;
    CControlValue<CXColor> getTextColor() const;

    // Every product, the products whose shape is drawn, the texts.
    CMultiValue<bool> m_locked, m_shapeLocked, m_textLocked;
    CMultiValue<bool> m_strokeOn, m_fillOn, m_hatchOn;
    CMultiValue<CXColor> m_strokeColor, m_fillColor, m_hatchColor;
    CMultiValue<int> m_hatchPattern;
    CMultiValue<bool> m_isBuildingElement, m_representationLocked;
    CMultiValue<float> m_rotation;
    // Over the products whose plan drawing can be chosen (furniture, room slabs, path-based
    // blocks): their lock, the type of drawing (0 a symbol, 1 an automatic picture, 2 an
    // automatic vector drawing), whether each automatic kind is possible, and the opacity in
    // percent of those drawn with an automatic picture.
    CMultiValue<bool> m_representedLocked;
    CMultiValue<int> m_representationType;
    CMultiValue<bool> m_canAutoPicture, m_canAutoVector;
    CMultiValue<float> m_representationOpacity;
    CTextAttributesMultiValue m_text;
    std::vector<CObjPointer<CProduct>> m_texts;

private:
    void addDrawing(CProduct* product);
    bool m_collectTexts = false;
    IfcGeometricProjectionEnum m_viewKind = PLAN_VIEW;
};

// The buildings and storeys of the whole project, with the current storey.
class CBuildingInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(CBuilding* building, Flags flags) override;
    void visit(CBuildingStorey* storey, Flags flags) override;
    void visitForInspector(CProject* project) override;

    struct BuildingEntry {
        std::vector<std::string> storeyTitles;
        // In storey order with the titles: each storey's own plan (null when it has none) and its
        // level hint, the number by which the building finds it.
        std::vector<std::shared_ptr<CXBezierPath>> levelPlans;
        std::vector<int> levelHints;
        CXRect planBounds;
        int groundStoreyIndex = -1;
        int currentStoreyIndex = -1;
    };
    std::vector<BuildingEntry> m_buildings;
    CMultiValue<bool> m_locked, m_storeyLocked;
    CMultiValue<float> m_elevation, m_basementSlabThickness, m_storeyHeight, m_slabAboveThickness;

private:
    CBuilding* m_pBuilding = nullptr;
};

// The five values of texture transforms gathered one by one, with a flag given with each.
struct CTextureTransformMultiValue {
    void addValue(const CTextureTransform& transform, bool flag);

    CMultiValue<float> m_sizeU, m_sizeV, m_offsetU, m_offsetV, m_rotation;
    CMultiValue<bool> m_flag;
};

// The material entries of the project tree that the inspector's material table shows for the
// selection, and the entries the table has selected.
class CMaterialSelectionCollector {
public:
    void visitForInspector(CProject* project);
    // Replaces the entries the table shows selected.
    void setSelectedItems(const std::vector<CProjectTreeItem>& items) { m_selectedItems = items; }
    // Sets one member of the texture transforms of the selected entries (of every entry when none
    // is selected): tile width 85, tile height 86, offsets 89 and 90, angle 93. Lengths are rounded
    // to millimetres, the angle to whole degrees; with the aspect kept the other tile side follows,
    // and an entry whose other side would fall below 0.01 keeps its transform and sets `beep`.
    // Locked products and entries without a transform are left alone. True when any entry changed.
    bool setSelectionTextureTransformProperty(CProject* project, EPropertyKey key, float value, bool keepAspectRatio,
                                              bool* beep);
    // Gives the material to the selected entries, or to every entry when none is selected.
    bool applyMaterialToSelection(CProject* project, const std::string& materialId, const CTextureTransform& transform);
    // The transforms of the selected entries (of every entry when none is selected), each with
    // its element's lock.
    CTextureTransformMultiValue getSelectionTextureTransform() const;
    // The entries whose material is the item's, a reflective variant counting as its base.
    std::vector<CProjectTreeItem> getSimilarMaterials(const CProjectTreeItem& item) const;
    // The same over every element of the project, selected or not, in the order of the
    // project's structures; empty for an entry without a material.
    static std::vector<CProjectTreeItem> getSimilarMaterialsInProject(CProject* project, const CProjectTreeItem& item);
    // A material dropped on one entry: with `similar` it goes to every entry of the project
    // similar to the target; without it to the selected entries when the target is one of them,
    // else to the target alone. One undoable edit, whose entries become the selected ones.
    bool applyMaterialToItem(CProject* project, const std::string& materialId, const CTextureTransform* transform,
                             const CProjectTreeItem& target, bool similar);

    // Every material entry of the selection, nesting owners' included.
    std::vector<CProjectTreeItem> m_items;
    std::vector<CProjectTreeItem> m_selectedItems;
    CMultiValue<bool> m_locked;
};

// Panels and building blocks: their smoothness as the panes' level of detail.
class CContourProductsCollectorVisitor : public CFuzzyVisitor {
public:
    void visit(CPanel* panel, Flags flags) override;
    void visit(CPathBasedBlock* block, Flags flags) override;
    void visitForInspector(CProject* project) override;

    // The stored smoothness of a level of detail and back.
    static float invertKoef(float value);

    CMultiValue<bool> m_seen, m_locked;
    CMultiValue<float> m_levelOfDetail;
};

// The camera controls: the selected user cameras, camera or camera path, else the 3D view's camera.
class CCameraControlsInfoCollectorVisitor : public CInspectorCollectorBase {
public:
    void visit(CCamera* camera, Flags flags) override;
    void visit(CUserCamera* camera, Flags flags) override;
    void visit(CMovieTrack* track, Flags flags) override;
    void visitForInspector(CProject* project) override;

    CMultiValue<int> m_projection;
    CMultiValue<float> m_elevation, m_pitch, m_rotation, m_fieldOfView;
    // Slider fractions of the orthographic height and near clip.
    CMultiValue<float> m_orthoHeight, m_orthoNearClip;
    bool m_positionDisabled = false, m_rotationDisabled = false, m_projectionDisabled = false,
         m_fieldOfViewDisabled = false;
    bool m_fromViewContext = false;
};

} // namespace zelkcore
