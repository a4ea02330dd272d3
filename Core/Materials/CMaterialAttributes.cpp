/*
 * Keeps one process-wide hash map from a material's handle to its attributes, which all the static
 * methods go through. Null materials are never stored: reads treat them as having no entry and
 * writes ignore them.
 */
#include "Core/Materials/CMaterialAttributes.h"

#include <OgreMaterial.h>

#include <unordered_map>

namespace zelkcore {

namespace {

std::unordered_map<Ogre::ResourceHandle, CMaterialAttributes>& table() {
    static std::unordered_map<Ogre::ResourceHandle, CMaterialAttributes> attributes;
    return attributes;
}

} // namespace

const CMaterialAttributes* CMaterialAttributes::find(const Ogre::Material* material) {
    if (!material)
        return nullptr;
    const auto found = table().find(material->getHandle());
    // The pointer leads into the map and dangles once the entry is erased or the map cleared.
    return found == table().end() ? nullptr : &found->second;
}

CMaterialAttributes CMaterialAttributes::get(const Ogre::Material* material) {
    const CMaterialAttributes* found = find(material);
    return found ? *found : CMaterialAttributes();
}

void CMaterialAttributes::set(const Ogre::Material* material, const CMaterialAttributes& attributes) {
    if (material)
        table()[material->getHandle()] = attributes;
}

void CMaterialAttributes::copy(const Ogre::Material* from, const Ogre::Material* to) {
    if (!to || from == to)
        return;
    // A source without an entry, null included, erases the target's, so no stale attributes stay
    // behind.
    if (const CMaterialAttributes* found = find(from))
        set(to, CMaterialAttributes(*found));
    else
        erase(to);
}

void CMaterialAttributes::erase(const Ogre::Material* material) {
    if (material)
        table().erase(material->getHandle());
}

void CMaterialAttributes::clear() { table().clear(); }

} // namespace zelkcore
