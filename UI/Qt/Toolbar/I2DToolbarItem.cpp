/*
 * Holds the plan and elevation tool tables and uses them in both directions: from a row to a
 * toolbar button, and from a view's current tool back to the button's tag. A row carries up to two
 * tool numbers, a one-shot one and a staying one, under a single tag. Buttons are made for one row
 * or for a whole table with a popover, and get the view kind as their context. Tags repeat between
 * the kinds: 4 is Annotation in the plan but Wall Panel Rect in the elevation, so a tag needs its
 * context.
 */
#include "UI/Qt/Toolbar/I2DToolbarItem.h"

#include "UI/Qt/Toolbar/IToolbarButtonWithTwoActions.h"
#include "UI/Qt/Toolbar/IViewDependedToolbarButtonWithPopover.h"
#include "UI/Qt/Toolbar/IToolbarDoubleActionButtonInfo.h"

namespace quillo {

const std::vector<IToolbarDoubleActionButtonInfo>& I2DToolbarItem::planConstructTools() {
    // Built on the first call and kept for the rest of the run, so references and pointers into
    // the rows stay valid. Tags must be unique across this table and planAuxTools, because
    // buttonTagFrom2DTool searches both and returns the bare tag. Room shows the layout: tag 13,
    // tool 4 for one use, tool 3 to stay.
    static const std::vector<IToolbarDoubleActionButtonInfo> rows = {
        {13, "t2d_Room", "Room", "toolbarRoom", "toolbarRoomBig", "toolCreateRoomOnce2D", 4, "toolCreateRoom2D", 3},
        {1, "t2d_StraightWall", "Straight Wall", "toolbarStraightWall", "toolbarStraightWallBig",
         "toolStraightWallOnce2D", 2, "toolStraightWall2D", 1},
        {15, "t2d_ArcWall", "Arc Wall", "toolbarArcWall", "toolbarArcWallBig", "toolArcWallOnce2D", 6, "toolArcWall2D", 5},
        {16, "t2d_FloorRect", "Floor Rect", "toolbarFloorRect", "toolbarFloorRectBig", "toolRectFloorOnce2D", 11,
         "toolRectFloor2D", 10},
        {2, "t2d_FloorPoly", "Floor Poly", "toolbarFloorPoly", "toolbarFloorPolyBig", "toolFloorOnce2D", 9,
         "toolFloor2D", 8},
        {17, "t2d_CeilingRect", "Ceiling Rect", "toolbarCeilingRect", "toolbarCeilingRectBig", "toolRectCeilingOnce2D",
         15, "toolRectCeiling2D", 14},
        {3, "t2d_CeilingPoly", "Ceiling Poly", "toolbarCeilingPoly", "toolbarCeilingPolyBig", "toolCeilingOnce2D", 13,
         "toolCeiling2D", 12},
        {19, "t2d_SlabOpeningRect", "Ceiling Opening Rect", "toolbarCeilingOpeningRect", "toolbarCeilingOpeningRectBig",
         "toolRectFloorOpeningOnce2D", 23, "toolRectFloorOpening2D", 22},
        {12, "t2d_SlabOpeningPoly", "Ceiling Opening Poly", "toolbarCeilingOpeningPoly", "toolbarCeilingOpeningPolyBig",
         "toolFloorOpeningOnce2D", 21, "toolFloorOpening2D", 20},
        {18, "t2d_FloorAndCeilingRect", "Floor and Ceiling Rect", "toolbarFloorAndCeilingRect",
         "toolbarFloorAndCeilingRectBig", "toolRectFloorAndCeilingOnce2D", 19, "toolRectFloorAndCeiling2D", 18},
        {11, "t2d_FloorAndCeilingPoly", "Floor and Ceiling Poly", "toolbarFloorAndCeilingPoly",
         "toolbarFloorAndCeilingPolyBig", "toolFloorAndCeilingOnce2D", 17, "toolFloorAndCeiling2D", 16},
        {20, "t2d_RoofRect", "Roof Rect", "toolbarRoofRect", "toolbarRoofRectBig", "toolRectCustomRoofOnce2D", 27,
         "toolRectCustomRoof2D", 26},
        {14, "t2d_RoofPoly", "Roof Poly", "toolbarRoofPoly", "toolbarRoofPolyBig", "toolCustomRoofOnce2D", 25,
         "toolCustomRoof2D", 24},
        {21, "t2d_BlockRect", "Block Rect", "toolbarBlockRect", "toolbarBlockRectBig", "toolRectBlockOnce2D", 31,
         "toolRectBlock2D", 30},
        {22, "t2d_BlockPoly", "Block Poly", "toolbarBlockPoly", "toolbarBlockPolyBig", "toolBlockOnce2D", 29,
         "toolBlock2D", 28},
    };
    return rows;
}

const std::vector<IToolbarDoubleActionButtonInfo>& I2DToolbarItem::planAuxTools() {
    // Movie Track has no second action: the empty name goes with tool -1, which
    // buttonTagFrom2DTool has to keep from being looked up.
    static const std::vector<IToolbarDoubleActionButtonInfo> rows = {
        {5, "t2d_Dimension", "Dimension", "toolbarDimension", "toolbarDimensionBig", "toolMeasurementOnce2D", 35,
         "toolMeasurement2D", 34},
        {4, "t2d_TextAnnotation", "Annotation", "toolbarTextAnnotation", "toolbarTextAnnotationBig",
         "toolTextAnnotationOnce2D", 33, "toolTextAnnotation2D", 32},
        {6, "t2d_Camera", "Camera", "toolbarCamera", "toolbarCameraBig", "toolCameraOnce2D", 39, "toolCamera2D", 38},
        {10, "t2d_MovieTrack", "Movie Track", "toolbarMovie", "toolbarMovieBig", "toolMovieTrack2D", 40, "", -1},
    };
    return rows;
}

const std::vector<IToolbarDoubleActionButtonInfo>& I2DToolbarItem::elevationConstructTools() {
    // The tag is not the row's position: the first row is tagged 4 and the fourth 1. Look rows up
    // by tag, as createToolButton does.
    static const std::vector<IToolbarDoubleActionButtonInfo> rows = {
        {4, "t2d_WallPanelRect", "Wall Panel Rect", "toolbarPanelRect", "toolbarPanelRectBig",
         "createRectWallPanelInElevationViewOnce", 53, "createRectWallPanelInElevationView", 52},
        {5, "t2d_NicheRect", "Niche Rect", "toolbarNicheRect", "toolbarNicheRectBig", "createRectNicheInElevationViewOnce",
         57, "createRectNicheInElevationView", 56},
        {6, "t2d_OpeningRect", "Opening Rect", "toolbarOpeningRect", "toolbarOpeningRectBig",
         "createRectOpeningInElevationViewOnce", 49, "createRectOpeningInElevationView", 48},
        {1, "t2d_WallPanelPoly", "Wall Panel Poly", "toolbarPanelPoly", "toolbarPanelPolyBig",
         "createWallPanelInElevationViewOnce", 51, "createWallPanelInElevationView", 50},
        {2, "t2d_NichePoly", "Niche Poly", "toolbarNichePoly", "toolbarNichePolyBig", "createNicheInElevationViewOnce", 55,
         "createNicheInElevationView", 54},
        {3, "t2d_OpeningPoly", "Opening Poly", "toolbarOpeningPoly", "toolbarOpeningPolyBig",
         "createOpeningInElevationViewOnce", 47, "createOpeningInElevationView", 46},
    };
    return rows;
}

const std::vector<IToolbarDoubleActionButtonInfo>& I2DToolbarItem::elevationAuxTools() {
    // Tags 7 and 8 continue those of elevationConstructTools. Tools 32 to 35 are the plan's
    // numbers too, so tool 34 is tag 5 in the plan but tag 7 here.
    static const std::vector<IToolbarDoubleActionButtonInfo> rows = {
        {7, "t2d_Dimension", "Dimension", "toolbarDimension", "toolbarDimensionBig", "toolMeasurementInElevationViewOnce",
         35, "toolMeasurementInElevationView", 34},
        {8, "t2d_TextAnnotation", "Annotation", "toolbarTextAnnotation", "toolbarTextAnnotationBig",
         "toolTextAnnotationInElevationViewOnce", 33, "toolTextAnnotationInElevationView", 32},
    };
    return rows;
}

IToolbarButtonBase* I2DToolbarItem::createToolButton(IMainWindow* window,
                                                      const std::vector<IToolbarDoubleActionButtonInfo>& table, int tag,
                                                      int context) {
    // The first row with the tag wins, so a tag must stay unique within its table.
    for (const IToolbarDoubleActionButtonInfo& row : table)
        if (row.tag == tag) {
            auto* button = new IToolbarButtonWithTwoActions(row, window);
            button->setButtonContext(context);
            return button;
        }
    return nullptr;
}

namespace {

// Gives the factory a bare pointer and a count. The tables used here are function statics, so the
// rows remain in place after this call returns.
IToolbarButtonBase* popover(IMainWindow* window, const char* layout, const std::vector<IToolbarDoubleActionButtonInfo>& table,
                            int context) {
    auto* button = IViewDependedToolbarButtonWithPopover::create(layout, table.data(), int(table.size()), window);
    if (button)
        button->setButtonContext(context);
    return button;
}

} // namespace

IToolbarButtonBase* I2DToolbarItem::createConstructToolButton(IMainWindow* window) {
    return popover(window, "ToolbarConstructTools", planConstructTools(), IToolbarButtonBase::kContextPlan);
}

IToolbarButtonBase* I2DToolbarItem::createAuxToolButton(IMainWindow* window) {
    return popover(window, "ToolbarAuxTools", planAuxTools(), IToolbarButtonBase::kContextPlan);
}

IToolbarButtonBase* I2DToolbarItem::createConstructEVToolButton(IMainWindow* window) {
    return popover(window, "ToolbarElevationConstructTools", elevationConstructTools(), IToolbarButtonBase::kContextElevation);
}

IToolbarButtonBase* I2DToolbarItem::createAuxEVToolButton(IMainWindow* window) {
    return popover(window, "ToolbarElevationAuxTools", elevationAuxTools(), IToolbarButtonBase::kContextElevation);
}

int I2DToolbarItem::buttonTagFrom2DTool(int tool, int context, bool& isDoubleAction) {
    // Finds the row that holds the tool in either slot and reports which slot it was. With the
    // plan's construct table, tool 3 gives tag 13 and true, tool 4 gives tag 13 and false.
    const auto lookUp = [tool, &isDoubleAction](const std::vector<IToolbarDoubleActionButtonInfo>& table) {
        for (const IToolbarDoubleActionButtonInfo& row : table) {
            if (row.doubleActionTool == tool) {
                isDoubleAction = true;
                return row.tag;
            }
            if (row.actionTool == tool) {
                isDoubleAction = false;
                return row.tag;
            }
        }
        return -1;
    };
    if (context == IToolbarButtonBase::kContextPlan) {
        // The camera path has one action only, which stays.
        if (tool == 40) {
            // The general lookup would find tool 40 in the one-shot slot of Movie Track and report
            // false, so this case comes first.
            isDoubleAction = true;
            return 10;
        }
        // The range keeps out -1, which would otherwise match Movie Track's empty second slot and
        // give tag 10. Tool 7 is inside the range but in neither table, so it ends as -1 with the
        // flag true.
        int tag = tool >= 1 && tool <= 40 ? lookUp(planConstructTools()) : -1;
        if (tag < 0 && tool >= 1 && tool <= 40)
            tag = lookUp(planAuxTools());
        if (tag < 0)
            isDoubleAction = true;
        return tag;
    }
    if (context == IToolbarButtonBase::kContextElevation) {
        // Tools 32 to 35 sit in the aux table and 46 to 57 in the construct table, so a number
        // inside these ranges finds a row. Tool 56 misses the first table, then gives tag 5 and
        // true.
        if ((tool >= 32 && tool <= 35) || (tool >= 46 && tool <= 57)) {
            const int tag = lookUp(elevationAuxTools());
            return tag >= 0 ? tag : lookUp(elevationConstructTools());
        }
        return -1;
    }
    isDoubleAction = true;
    return -1;
}

} // namespace quillo
