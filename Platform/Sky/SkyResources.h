#pragma once

#include <OgreMaterial.h>
#include <OgreResource.h>
#include <OgreTexture.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The engine resources of one sky: its materials, named under a prefix of its own so that two skies
// never share one, and the textures it paints. A painted texture depends only on what is painted, so
// every sky of the process that paints the same one shares it: a second window uploads nothing. All
// go from the engine with the last sky that uses them.

namespace sky {

class SkyResources {
public:
    explicit SkyResources(std::string prefix);
    ~SkyResources();

    SkyResources(const SkyResources&) = delete;
    SkyResources& operator=(const SkyResources&) = delete;

    const std::string& prefix() const { return m_prefix; }

    // A material of one pass for sky geometry: unlit (vertex colours), not fogged, no shadows.
    // `overlay` draws it behind the scene (no depth test or write); otherwise it is depth-tested
    // scene geometry that writes no depth. `alphaBlend` blends by the vertex (and texture) alpha.
    Ogre::MaterialPtr createMaterial(const std::string& name, bool overlay, bool alphaBlend);

    // A texture painted by the sky, shared with every sky that paints it alike. Its pixels are made
    // again whenever the engine reloads it (after an unload to free memory, or a lost device), so it
    // never comes back empty.
    using Painter = void (*)(unsigned size, float parameter, std::vector<unsigned char>& rgba);
    Ogre::TexturePtr createPaintedTexture(unsigned size, Painter painter, float parameter);
    // The texture painted with a new parameter in place of `texture`, which this sky no longer uses;
    // `texture` itself when it is not one of this sky's.
    Ogre::TexturePtr repaint(const Ogre::TexturePtr& texture, float parameter);

    // Tileable cloud noise whose alpha covers the given fraction of the sky (0 clear, 1 overcast).
    static void paintClouds(unsigned size, float cover, std::vector<unsigned char>& rgba);

    // How many painted textures the skies of the process share now.
    static std::size_t sharedTextureCount();

private:
    class Loader;
    class SharedTextures;

    struct PaintedUse {
        Ogre::TexturePtr texture;
        unsigned size = 0;
        Painter painter = nullptr;
    };

    std::string m_prefix;
    std::vector<Ogre::MaterialPtr> m_materials;
    // One entry per use: a sky that paints one texture twice holds it twice.
    std::vector<PaintedUse> m_textures;
};

} // namespace sky
