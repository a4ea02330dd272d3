/*
 * Translates an engine material into a physically based one, reading it through
 * `CMeshUtils::parseOgreMaterial`. Colour and lighting are reduced to one brightness, `light`,
 * which scales the texture and later sets the gloss against the specular colour. Texture files
 * that can be read go into a map owned by the caller, which gathers them over many materials. The
 * material refers to its texture by the key in that map, not by path.
 */
#include "Plugins/SceneKit/CSCNMaterial.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Geometry/CMeshUtils.h"

#include <Ogre.h>

#include <algorithm>
#include <cstdio>

namespace zelkcore {

namespace {

// Specular values at or below this, 0.03125, count as no highlight.
constexpr float kThreshold = 1.0f / 32.0f;

// These are the Rec. 709 weights, so pure red gives 0.2126. The clamp is there because engine
// colours may exceed 1.
float luminance(float r, float g, float b) { return std::clamp(0.2126f * r + 0.7152f * g + 0.0722f * b, 0.0f, 1.0f); }

usdz::Material::Wrap wrapOf(int32_t addressing) {
    switch (addressing) {
    case Ogre::TextureUnitState::TAM_WRAP:
        return usdz::Material::Repeat;
    case Ogre::TextureUnitState::TAM_MIRROR:
        return usdz::Material::Mirror;
    // Border and all other addressing modes end as clamping.
    default:
        return usdz::Material::Clamp;
    }
}

// The factor pairs are tried before the alpha test, so an additive material that also tests alpha
// stays additive. The test decides only when none of the first three pairs fits.
usdz::Material::Blend blendOf(const CMeshUtils::MaterialProperties& properties) {
    const int32_t s = properties.sourceBlendFactor, d = properties.destinationBlendFactor;
    if (s == Ogre::SBF_ONE && d == Ogre::SBF_ONE)
        return usdz::Material::BlendAdd;
    if (s == Ogre::SBF_DEST_COLOUR && d == Ogre::SBF_ZERO)
        return usdz::Material::BlendMultiply;
    if (s == Ogre::SBF_SOURCE_COLOUR && d == Ogre::SBF_ONE_MINUS_SOURCE_COLOUR)
        return usdz::Material::BlendScreen;
    if ((s == Ogre::SBF_SOURCE_ALPHA && d == Ogre::SBF_ONE_MINUS_SOURCE_ALPHA) || properties.alphaTest)
        return usdz::Material::BlendAlpha;
    return usdz::Material::BlendReplace;
}

// Whether the file can be opened for reading: a texture that cannot be read is not packed.
bool readable(const std::string& path) {
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

} // namespace

// "wood/oak.png" becomes "wood_oak.png". Recording and lookup must both go through this function,
// or a material would name a texture that the map does not hold.
std::string CSCNMaterial::textureKey(const std::string& textureName) {
    std::string key = textureName;
    std::replace(key.begin(), key.end(), '/', '_');
    return key;
}

bool CSCNMaterial::intWithOgreMaterialName(const std::string& name, TextureMap& textures) {
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    return material && initWithOgreMaterial(material.get(), textures);
}

// The result is reset first and stored last, so `getMaterial` is null after a failure.
bool CSCNMaterial::initWithOgreMaterial(const Ogre::Material* engineMaterial, TextureMap& textures) {
    m_material.reset();
    if (!engineMaterial)
        return false;
    m_name = engineMaterial->getName();
    CMeshUtils::MaterialProperties properties;
    CMeshUtils::parseOgreMaterial(engineMaterial, properties);

    // The brighter value is taken for each channel on its own: ambient (0.5, 0.2, 0) and diffuse
    // (0.3, 0.4, 0) give (0.5, 0.4, 0).
    const float r = std::max(properties.ambient.r, properties.diffuse.r);
    const float g = std::max(properties.ambient.g, properties.diffuse.g);
    const float b = std::max(properties.ambient.b, properties.diffuse.b);
    float light = luminance(r, g, b);

    auto material = std::make_shared<usdz::Material>();
    material->name = m_name;
    material->transparency = properties.opacity;
    material->doubleSided = properties.doubleSided;
    material->writesToDepthBuffer = properties.depthWrite;
    material->readsFromDepthBuffer = properties.depthCheck;
    material->blendMode = blendOf(properties);

    bool textured = false;
    // An unnamed first unit makes the whole material untextured, even if later units have names.
    if (!properties.textures.empty() && !properties.textures.front().textureName.empty()) {
        for (const CMeshUtils::TextureProperties& unit : properties.textures) {
            if (unit.textureName.empty())
                continue;
            const std::string key = textureKey(unit.textureName);
            // Each named unit is recorded if its file opens, although the material wears only the
            // first that is found in the map. A key recorded by an earlier material is not
            // resolved again.
            if (!textures.count(key)) {
                const std::string path = CResourceLocator::getTexturePath(unit.textureName);
                if (readable(path))
                    textures.emplace(key, path);
            }
            if (textured || !textures.count(key))
                continue;
            textured = true;
            material->diffuseTexture = key;
            // The engine doubles the product of texture and light in this mode: 0.4 becomes 0.8,
            // while 0.7 stops at 1.
            if (unit.colourBlend.blendType == Ogre::LBT_COLOUR && unit.colourBlend.operation == Ogre::LBX_MODULATE_X2)
                light = std::min(2.0f * light, 1.0f);
            // With a texture only the brightness of the base colour survives, not its hue.
            material->diffuseIntensity = light;
            material->wrapS = wrapOf(unit.addressing[0]);
            material->wrapT = wrapOf(unit.addressing[1]);
            // The file counts v from the bottom of the picture, the engine from its top.
            std::array<double, 16> transform = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1};
            // The starting matrix maps v to 1 - v, so 0.25 becomes 0.75. The unit's own matrix is
            // transposed to the same row-vector layout and multiplied on the right, so the flip
            // acts first; swapping the factors would move offsets and turns the wrong way in v.
            if (unit.hasTransform()) {
                Ogre::Matrix4 engine;
                unit.fillOgreTransformMatrix(engine);
                std::array<double, 16> own{};
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j)
                        own[size_t(i * 4 + j)] = engine[j][i];
                std::array<double, 16> product{};
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j)
                        for (int k = 0; k < 4; ++k)
                            product[size_t(i * 4 + j)] += transform[size_t(i * 4 + k)] * own[size_t(k * 4 + j)];
                transform = product;
            }
            material->contentsTransform = transform;
        }
    }
    // Reached also when textures are named but none can be read. The colour carries its full value
    // here, so the intensity stays 1.
    if (!textured) {
        material->diffuseColor = {r, g, b, 1.0f};
        material->diffuseIntensity = 1.0f;
    }

    float gloss = 0.0f;
    const Ogre::ColourValue& specular = properties.specular;
    if ((specular.r > kThreshold || specular.g > kThreshold || specular.b > kThreshold) && specular.a > kThreshold) {
        const float specularLight = luminance(specular.r, specular.g, specular.b);
        // The brightness is tested again because one channel may pass alone: a blue of 0.4 has a
        // luminance of about 0.029. The test of `light` prevents a division by zero. Example:
        // specular 0.4, light 0.8 and shininess 64 give 0.4 / 0.8 * 64 / 128 = 0.25, a roughness
        // of 0.75.
        if (specularLight > kThreshold && light > 0.0f)
            gloss = specularLight / light * properties.shininess / 128.0f;
    }
    if (properties.hasReflection)
        gloss += properties.reflectivity;
    // A bright highlight on a dark base, or an added reflection, can exceed 1.
    gloss = std::clamp(gloss, 0.0f, 1.0f);
    // A black base has no brightness to compare with, so it is made fully glossy whatever its
    // specular colour.
    if (light == 0.0f)
        gloss = 1.0f;
    material->roughness = 1.0f - gloss;
    // The engine's materials carry no metalness of their own.
    material->metalness = 0.0f;
    m_material = std::move(material);
    return true;
}

} // namespace zelkcore
