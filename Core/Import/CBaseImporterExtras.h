#pragma once

#include "Core/Import/CBaseImporter.h"

#include <OgreMatrix4.h>

#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

// What an import hands over besides the product: the root transform of the file's scene, its
// cameras and lights, and what it wrote as temporary materials and meshes.
class CBaseImporterExtras {
public:
    Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
    std::vector<std::pair<std::string, Ogre::Matrix4>> cameras;
    std::vector<CBaseImporter::CommonLightInfo> lights;
    std::vector<std::string> importedMaterialNames;
    std::vector<std::string> importedMeshNames;
};

} // namespace zelkcore
