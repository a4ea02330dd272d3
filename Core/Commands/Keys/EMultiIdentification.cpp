/*
 * Turns an inspector group number into its name by searching one fixed table that holds both class
 * ids and synthetic groups.
 */
#include "Core/Commands/Keys/EMultiIdentification.h"

#include <utility>

namespace zelkcore {

namespace {

// Keys are plain numbers because class ids such as 9 have no enumerator.
const std::pair<uint32_t, const char*> kGroupNames[] = {
    {0, "Generic"},
    {1, "Project"},
    {9, "Wall"},
    {10, "RoomSlab"},
    {11, "Opening"},
    {18, "Column"},
    {19, "Dimension"},
    {25, "Image"},
    {32, "SlabOpening"},
    {34, "WallPanel"},
    {39, "Sprite"},
    {40, "BuildingBlock"},
    {1001, "FurnitureCompatible"},
    {1002, "FurnitureCompatibleAndGroups"},
    {1003, "NestedFillings"},
    {1004, "NestedStairs"},
    {1005, "ReferencedRoofs"},
    {1006, "ReferencedMouldings"},
    {1007, "ShapeOwner"},
    {1008, "TextOwner"},
    {1009, "Auto2DRepOwner"},
    {1010, "MaterialTransform"},
    {1011, "CurrentBuilding"},
    {1012, "CurrentFoundationSlab"},
    {1013, "CurrentStoreySlab"},
    {1014, "CurrentStorey"},
    {1015, "CurrentRoofSegment"},
    {1016, "CurrentCamera"},
    {1018, "BuildingBlocksAndPanels"},
};

} // namespace

// Returns a string literal, which the caller must not free. A value without an entry, such as
// 1017, runs through the whole table and gives null.
const char* getMultiIdentificationName(EMultiIdentification group) {
    for (const auto& [value, name] : kGroupNames)
        if (value == group)
            return name;
    return nullptr;
}

} // namespace zelkcore
