#pragma once

#include "Platform/UsdZ/UsdMaterial.h"

#include <map>
#include <memory>
#include <string>

namespace Ogre {
class Material;
}

namespace zelkcore {

// One engine material as one physically based material: the brighter of ambient and diffuse as
// its colour or, with a texture, the texture named by its key; roughness from the specular
// colour and shininess; the texture files are resolved and recorded for packing.
class CSCNMaterial {
public:
    // Texture key (the texture name with "/" made "_") to the file that holds it.
    using TextureMap = std::map<std::string, std::string>;

    // Fetches the engine material; false when there is none.
    bool intWithOgreMaterialName(const std::string& name, TextureMap& textures);
    bool initWithOgreMaterial(const Ogre::Material* material, TextureMap& textures);

    const std::string& getName() const { return m_name; }
    const std::shared_ptr<usdz::Material>& getMaterial() const { return m_material; }

    static std::string textureKey(const std::string& textureName);

private:
    std::string m_name;
    std::shared_ptr<usdz::Material> m_material;
};

} // namespace zelkcore
