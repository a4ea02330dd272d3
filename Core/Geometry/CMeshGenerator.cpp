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

} // namespace zelkcore
