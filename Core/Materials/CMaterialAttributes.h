#pragma once

#include <cstdint>
#include <string>

namespace Ogre {
class Material;
}

namespace zelkcore {

// The catalog's own attributes of an engine material, which the stock engine does not hold: the
// full-name list, the legacy-name list (both in the stored list form of quoted names), the flags
// word and the tile size. They live in a side table keyed by the material's resource handle,
// which the engine never gives to a second material, so a material made later at the same address
// does not inherit them. Main thread only, like all material work.
struct CMaterialAttributes {
    enum Flags : uint32_t { kReadOnly = 1u << 0, kHidden = 1u << 1 };

    std::string m_fullNames;
    std::string m_legacyNames;
    uint32_t m_flags = 0;
    float m_tileSizeU = 0.0f;
    float m_tileSizeV = 0.0f;

    bool isReadOnly() const { return (m_flags & kReadOnly) != 0; }
    bool isHidden() const { return (m_flags & kHidden) != 0; }

    // The material's attributes; empty ones for a material without or a null material.
    static CMaterialAttributes get(const Ogre::Material* material);
    // Null when the material has none.
    static const CMaterialAttributes* find(const Ogre::Material* material);
    static void set(const Ogre::Material* material, const CMaterialAttributes& attributes);
    // Gives `to` the attributes of `from` (or none when `from` has none), as clones and copied
    // details must carry them.
    static void copy(const Ogre::Material* from, const Ogre::Material* to);
    static void erase(const Ogre::Material* material);
    // Forgets every material's attributes: an engine started again counts its handles anew.
    static void clear();
};

} // namespace zelkcore
