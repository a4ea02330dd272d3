#include "Core/Geometry/CMeshGenerator.h"

#include <OgreResourceGroupManager.h>

namespace zelkcore {

void CMeshGenerator::initResourceGroups() {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    for (const char* group : {"Other", "BuildingSlabs", "Openings", "RoomSlabs", "RoofSides", "SlabOpenings", "Walls",
                              "WallPanels", "Moldings", "BuildingBlocks", "MREs"}) {
        if (!groups.resourceGroupExists(group))
            groups.createResourceGroup(group, true);
    }
}

const char* CMeshGenerator::getResourceGroup(EClassIdentification classId) {
    switch (classId) {
    case ECI_Wall:
        return "Walls";
    case ECI_RoomSlab:
        return "RoomSlabs";
    case ECI_Opening:
    case ECI_OpenFilling:
    case ECI_Door:
    case ECI_Window:
        return "Openings";
    case ECI_Moulding:
        return "Moldings";
    case ECI_BuildingSlab:
        return "BuildingSlabs";
    case ECI_SlabOpening:
        return "SlabOpenings";
    case ECI_WallPanel:
        return "WallPanels";
    case ECI_RoofSide:
        return "RoofSides";
    case ECI_PathBasedBlock:
        return "BuildingBlocks";
    default:
        return "Other";
    }
}

} // namespace zelkcore
