#include "Platform/Sky/SkyResources.h"

#include <OgreImage.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace sky {

namespace {

// A value-noise lattice that wraps at `period` cells, so the painted texture tiles.
float latticeValue(int x, int y, int period, std::uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

float smoothNoise(float u, float v, int period, std::uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(u));
    const int y0 = static_cast<int>(std::floor(v));
    float fx = u - static_cast<float>(x0);
    float fy = v - static_cast<float>(y0);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = latticeValue(x0, y0, period, seed);
    const float b = latticeValue(x0 + 1, y0, period, seed);
    const float c = latticeValue(x0, y0 + 1, period, seed);
    const float d = latticeValue(x0 + 1, y0 + 1, period, seed);
    return (a * (1.0f - fx) + b * fx) * (1.0f - fy) + (c * (1.0f - fx) + d * fx) * fy;
}

} // namespace

class SkyResources::Loader : public Ogre::ManualResourceLoader {
public:
    Loader(unsigned size, Painter painter, float parameter) : m_size(size), m_painter(painter), m_parameter(parameter) {}

    void loadResource(Ogre::Resource* resource) override {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(m_size) * m_size * 4, 0);
        m_painter(m_size, m_parameter, rgba);
        Ogre::Image image;
        image.loadDynamicImage(rgba.data(), m_size, m_size, 1, Ogre::PF_BYTE_RGBA);
        static_cast<Ogre::Texture*>(resource)->_loadImages(Ogre::ConstImagePtrList{&image});
    }

private:
    unsigned m_size;
    Painter m_painter;
    float m_parameter;
};

// The painted textures of every sky of the process, one per painter, size and parameter, each
// removed from the engine when its last user lets it go.
class SkyResources::SharedTextures {
public:
    // Never destroyed: at exit the engine may be gone already, and nothing is left to release.
    static SharedTextures& instance() {
        static SharedTextures* shared = new SharedTextures;
        return *shared;
    }

    Ogre::TexturePtr acquire(unsigned size, Painter painter, float parameter) {
        for (Entry& entry : m_entries) {
            if (entry.size == size && entry.painter == painter &&
                std::bit_cast<std::uint32_t>(entry.parameter) == std::bit_cast<std::uint32_t>(parameter)) {
                ++entry.users;
                return entry.texture;
            }
        }
        Entry entry;
        entry.size = size;
        entry.painter = painter;
        entry.parameter = parameter;
        entry.loader = std::make_unique<Loader>(size, painter, parameter);
        entry.texture = Ogre::TextureManager::getSingleton().createManual(
            "SkyPainted" + std::to_string(++m_serial), Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, size, size,
            Ogre::MIP_DEFAULT, Ogre::PF_BYTE_RGBA, Ogre::TU_DEFAULT, entry.loader.get());
        entry.texture->reload();
        m_entries.push_back(std::move(entry));
        return m_entries.back().texture;
    }

    void release(const Ogre::TexturePtr& texture) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry& entry) { return entry.texture == texture; });
        if (found == m_entries.end() || --found->users > 0)
            return;
        if (Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr())
            textures->remove(found->texture);
        // The loader goes after the texture: a texture being removed may still reach it.
        found->texture.reset();
        m_entries.erase(found);
    }

    std::size_t count() const { return m_entries.size(); }

private:
    struct Entry {
        unsigned size = 0;
        Painter painter = nullptr;
        float parameter = 0.0f;
        std::unique_ptr<Loader> loader;
        Ogre::TexturePtr texture;
        int users = 1;
    };

    std::vector<Entry> m_entries;
    unsigned long m_serial = 0;
};

SkyResources::SkyResources(std::string prefix) : m_prefix(std::move(prefix)) {}

SkyResources::~SkyResources() {
    if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr()) {
        for (Ogre::MaterialPtr& material : m_materials)
            materials->remove(material);
    }
    m_materials.clear();
    for (const PaintedUse& use : m_textures)
        SharedTextures::instance().release(use.texture);
    m_textures.clear();
}

Ogre::MaterialPtr SkyResources::createMaterial(const std::string& name, bool overlay, bool alphaBlend) {
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(m_prefix + name, Ogre::RGN_DEFAULT);
    material->setReceiveShadows(false);
    // An engine that was never initialised has no default material to copy a pass from.
    if (material->getNumTechniques() == 0)
        material->createTechnique();
    if (material->getTechnique(0)->getNumPasses() == 0)
        material->getTechnique(0)->createPass();
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    pass->setLightingEnabled(false);
    pass->setFog(true, Ogre::FOG_NONE);
    pass->setCullingMode(Ogre::CULL_NONE);
    pass->setDepthWriteEnabled(false);
    pass->setDepthCheckEnabled(!overlay);
    if (alphaBlend)
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    m_materials.push_back(material);
    return material;
}

Ogre::TexturePtr SkyResources::createPaintedTexture(unsigned size, Painter painter, float parameter) {
    m_textures.push_back({SharedTextures::instance().acquire(size, painter, parameter), size, painter});
    return m_textures.back().texture;
}

Ogre::TexturePtr SkyResources::repaint(const Ogre::TexturePtr& texture, float parameter) {
    const auto found = std::find_if(m_textures.begin(), m_textures.end(),
                                    [&](const PaintedUse& use) { return use.texture == texture; });
    if (found == m_textures.end())
        return texture;
    // Taken before the old one is let go, so that a texture painted alike is not made again.
    Ogre::TexturePtr old = found->texture;
    found->texture = SharedTextures::instance().acquire(found->size, found->painter, parameter);
    SharedTextures::instance().release(old);
    return found->texture;
}

std::size_t SkyResources::sharedTextureCount() { return SharedTextures::instance().count(); }

void SkyResources::paintClouds(unsigned size, float cover, std::vector<unsigned char>& rgba) {
    cover = std::clamp(cover, 0.0f, 1.0f);
    const float scale = 8.0f / static_cast<float>(size);
    for (unsigned y = 0; y < size; ++y) {
        for (unsigned x = 0; x < size; ++x) {
            float value = 0.0f;
            float amplitude = 0.5f;
            int period = 8;
            for (int octave = 0; octave < 4; ++octave) {
                const float frequency = static_cast<float>(period) / 8.0f;
                value += amplitude * smoothNoise(static_cast<float>(x) * scale * frequency,
                                                 static_cast<float>(y) * scale * frequency, period,
                                                 0x9e3779b9u * static_cast<std::uint32_t>(octave + 1));
                amplitude *= 0.5f;
                period *= 2;
            }
            value /= 0.9375f;
            // A cover of c leaves the fraction c of the noise above the threshold.
            const float threshold = 1.0f - cover;
            const float alpha = cover <= 0.0f ? 0.0f : std::clamp((value - threshold) / 0.25f + 0.5f, 0.0f, 1.0f) *
                                                           std::min(1.0f, cover * 4.0f);
            unsigned char* pixel = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            const unsigned char shade = static_cast<unsigned char>(200 + 55 * std::clamp(value, 0.0f, 1.0f));
            pixel[0] = pixel[1] = pixel[2] = shade;
            pixel[3] = static_cast<unsigned char>(std::lround(alpha * 255.0f));
        }
    }
}

} // namespace sky
