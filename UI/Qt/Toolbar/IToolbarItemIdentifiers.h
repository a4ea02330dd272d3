/*
 * Names the toolbar items by fixed strings that code and saved toolbar layouts share. A string
 * travels from a layout or one of the two lists to the delegate, which makes the item for it, and
 * the item then carries it as its object name. The constants are plain character pointers, so they
 * have to be compared as strings, not with == between two pointers.
 */
#pragma once

#include <string>
#include <vector>

namespace quillo {

// The identifiers of the document window's toolbar items. They are stored in the shared toolbar
// configuration of the user's settings, so they never change.
inline constexpr const char* ViewItemIdentifier = "View Item";
// The text is the identity, not the constant's name: a constant may be renamed freely, but with a
// changed text a stored layout would ask the delegate for an identifier it no longer knows, and
// get null.
inline constexpr const char* ImportItemIdentifier = "Import Item";
inline constexpr const char* ShareItemIdentifier = "Share Item";
inline constexpr const char* SelectionToolItemIdentifier = "Selection Tool Item";
inline constexpr const char* Construct2DToolsItemIdentifier = "Construct 2D Tools Item";
inline constexpr const char* Aux2DToolsItemIdentifier = "Aux 2D Tools Item";
inline constexpr const char* PanToolItemIdentifier = "Pan Tool Item";
// One item for the zoom tools together; the two separated zoom identifiers further down are items
// of their own, so a toolbar can name either form or both.
inline constexpr const char* ZoomToolsItemIdentifier = "Zoom Tools Item";
inline constexpr const char* AlignToolsItemIdentifier = "Align Tools Item";
inline constexpr const char* DistributeToolsItemIdentifier = "Distribute Tools Item";
inline constexpr const char* GroupItemIdentifier = "Group Item";
inline constexpr const char* UngroupItemIdentifier = "Ungroup Item";
// These two texts write ZoomIn and ZoomOut as one word and do not end in Item, unlike their
// constants' names. Copy the text as it stands when matching stored layouts.
inline constexpr const char* SeparatedZoomInToolItemIdentifier = "Separated ZoomIn Tool";
inline constexpr const char* SeparatedZoomOutToolItemIdentifier = "Separated ZoomOut Tool";
// The dimension and text annotation texts end in Tool, while the wall, room and floor texts after
// them end in Tool Item. No rule derives a text from its constant.
inline constexpr const char* Separated2DDimensionToolItemIdentifier = "Separated 2D Dimension Tool";
inline constexpr const char* Separated2DTextAnnotationToolItemIdentifier = "Separated 2D Text Annotation Tool";
inline constexpr const char* Separated2DStraightWallToolItemIdentifier = "Separated 2D Straight Wall Tool Item";
inline constexpr const char* Separated2DArcWallToolItemIdentifier = "Separated 2D Arc Wall Tool Item";
inline constexpr const char* Separated2DRoomToolItemIdentifier = "Separated 2D Room Tool Item";
inline constexpr const char* Separated2DRectFloorToolItemIdentifier = "Separated 2D Rect Floor Tool Item";
inline constexpr const char* Separated2DPolyFloorToolItemIdentifier = "Separated 2D Poly Floor Tool Item";
inline constexpr const char* Separated2DRectCeilingToolItemIdentifier = "Separated 2D Rect Ceiling Tool Item";
inline constexpr const char* Separated2DPolyCeilingToolItemIdentifier = "Separated 2D Poly Ceiling Tool Item";
// The combined floor and ceiling tools have identifiers apart from the floor and the ceiling ones,
// so no text here may be matched by its beginning alone: "Separated 2D Rect Floor" starts this one
// and the plain floor tool's.
inline constexpr const char* Separated2DRectFloorAndCeilingToolItemIdentifier =
    "Separated 2D Rect Floor And Ceiling Tool Item";
inline constexpr const char* Separated2DPolyFloorAndCeilingToolItemIdentifier =
    "Separated 2D Poly Floor And Ceiling Tool Item";
inline constexpr const char* Separated2DRectCeilingOpeningToolItemIdentifier =
    "Separated 2D Rect Ceiling Opening Tool Item";
inline constexpr const char* Separated2DPolyCeilingOpeningToolItemIdentifier =
    "Separated 2D Poly Ceiling Opening Tool Item";
inline constexpr const char* Separated2DRectCustomRoofToolItemIdentifier = "Separated 2D Rect Custom Roof Tool Item";
inline constexpr const char* Separated2DPolyCustomRoofToolItemIdentifier = "Separated 2D Poly Custom Roof Tool Item";
inline constexpr const char* Separated2DRectBlockToolItemIdentifier = "Separated 2D Rect Block Tool Item";
inline constexpr const char* Separated2DPolyBlockToolItemIdentifier = "Separated 2D Poly Block Tool Item";
// The camera and movie texts again leave out the final Item.
inline constexpr const char* Separated2DCameraToolItemIdentifier = "Separated 2D Camera Tool";
inline constexpr const char* Separated2DMovieToolItemIdentifier = "Separated 2D Movie Tool";
inline constexpr const char* Quality2DItemIdentifier = "Quality 2D Item";
inline constexpr const char* MainWindowModeItemIdentifier = "Main Window Mode Item";
inline constexpr const char* Separated3DLookAroundToolItemIdentifier = "Separated 3D Look Around Tool Item";
inline constexpr const char* Separated3DFlyAroundToolItemIdentifier = "Separated 3D Fly Around Tool Item";
// The constant says WalkAround but the text only Walk, unlike the look and fly tools above it.
inline constexpr const char* Separated3DWalkAroundToolItemIdentifier = "Separated 3D Walk Tool Item";
inline constexpr const char* Quality3DItemIdentifier = "Quality 3D Item";
inline constexpr const char* DetectCollisionsItemIdentifier = "Detect Collisions Item";
// The elevation tools carry Elevation in the text, which keeps them distinct from the plan tools,
// and end in Tool.
inline constexpr const char* Separated2DElevationRectWallPanelToolItemIdentifier =
    "Separated 2D Elevation Rect Wall Panel Tool";
inline constexpr const char* Separated2DElevationPolyWallPanelToolItemIdentifier =
    "Separated 2D Elevation Poly Wall Panel Tool";
inline constexpr const char* Separated2DElevationRectNicheToolItemIdentifier = "Separated 2D Elevation Rect Niche Tool";
inline constexpr const char* Separated2DElevationPolyNicheToolItemIdentifier = "Separated 2D Elevation Poly Niche Tool";
inline constexpr const char* Separated2DElevationRectWindowToolItemIdentifier =
    "Separated 2D Elevation Rect Window Tool";
inline constexpr const char* Separated2DElevationPolyWindowToolItemIdentifier =
    "Separated 2D Elevation Poly Window Tool";
inline constexpr const char* ChangeElevationSideItemIdentifier = "Change Elevation Side Item";
inline constexpr const char* Show2DElevationProductsInSliceItemIdentifier = "Show 2D Elevation Products In Slice Item";
// Adding to the print queue and printing are separate items.
inline constexpr const char* AddPrintQueueItemIdentifier = "Add Print Queue Item";
inline constexpr const char* PrintItemIdentifier = "Print Item";
// The toolbar's own items: a fixed gap and a gap that takes the free width.
inline constexpr const char* SpaceItemIdentifier = "Space Item";
// Both gaps are named like any other item, so they can stand in the same identifier lists.
inline constexpr const char* FlexibleSpaceItemIdentifier = "Flexible Space Item";

// Every identifier the window's toolbar offers, in the palette's order.
const std::vector<std::string>& toolbarAllowedItemIdentifiers();
// The set a toolbar shows before the user customises it.
const std::vector<std::string>& toolbarDefaultItemIdentifiers();

} // namespace quillo
