#pragma once

#include <cstdint>

namespace zelkcore {

// The inspector group of an edit: below 1000 a class id, from 1001 a synthetic group.
enum EMultiIdentification : uint32_t {
    EMI_Generic = 0,
    EMI_Project = 1,
    EMI_FurnitureCompatible = 1001,
    EMI_FurnitureCompatibleAndGroups = 1002,
    EMI_NestedFillings = 1003,
    EMI_NestedStairs = 1004,
    EMI_ReferencedRoofs = 1005,
    EMI_ReferencedMouldings = 1006,
    EMI_ShapeOwner = 1007,
    EMI_TextOwner = 1008,
    EMI_Auto2DRepOwner = 1009,
    EMI_MaterialTransform = 1010,
    EMI_CurrentBuilding = 1011,
    EMI_CurrentFoundationSlab = 1012,
    EMI_CurrentStoreySlab = 1013,
    EMI_CurrentStorey = 1014,
    EMI_CurrentRoofSegment = 1015,
    EMI_CurrentCamera = 1016,
    EMI_PanelsAndOpenings = 1017,
    EMI_BuildingBlocksAndPanels = 1018,
};

// The group's name in the inspector's table; null for a value without a name.
const char* getMultiIdentificationName(EMultiIdentification group);

} // namespace zelkcore
