/*
 * Manages an element's material slots and puts their materials on its Ogre entities. Names and
 * texture transforms sit in two parallel vectors matched by index, where the transform vector may
 * be shorter and a missing entry reads as the default. Edits to the slots end in
 * onMaterialChanged, which marks derived state as stale without touching the entities.
 * applyMaterials later maps slots to sub-entities by class and hands each one to
 * setSubEntityMaterial, which picks the final material and sets up edges and shadows.
 */
#include "Core/Model/Elements/CElement.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/LodMeshLoader.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialShadowSwitch.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CRoomDatabase.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreSubEntity.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>

namespace zelkcore {

namespace {

// Gives getMaterialNameAt something lasting to return by reference when the index has no slot.
const std::string& emptyName() {
    static const std::string empty;
    return empty;
}

// Returns a null pointer for an empty name, an unknown material, or when Ogre is not running and
// the manager singleton cannot be used.
Ogre::MaterialPtr findMaterial(const std::string& name) {
    if (name.empty() || !isOgreAlive())
        return Ogre::MaterialPtr();
    return Ogre::MaterialManager::getSingleton().getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
}

} // namespace

const std::string& CElement::getMaterialNameAt(unsigned index) const {
    return index < m_materialNames.size() ? m_materialNames[index] : emptyName();
}

void CElement::setMaterialNameAt(unsigned index, const std::string& name) {
    if (name.empty())
        return;
    // An index past the end appends instead of leaving a gap: with two slots, index 7 creates slot
    // 2.
    if (index >= m_materialNames.size()) {
        addMaterialName(name);
        return;
    }
    m_materialNames[index] = name;
    setDefaultMaterialSize(index);
    // Needed even though setDefaultMaterialSize may already have called it, because that method
    // returns early when the material is not found and the name has changed all the same.
    onMaterialChanged();
}

void CElement::addMaterialName(const std::string& name) {
    m_materialNames.push_back(name);
    // Slots whose material was not found have no transform of their own yet; they get the default,
    // so that the new slot's transform lands at the new slot's index.
    const size_t index = m_materialNames.size() - 1;
    // With three names and one transform, a fourth name has index 3, so the transforms grow to
    // three and the next push_back lands at 3.
    if (m_materialTransforms.size() < index)
        m_materialTransforms.resize(index, CTextureTransform::getDefault());
    setDefaultMaterialSize(unsigned(index));
    onMaterialChanged();
}

// An index equal to the slot count appends; a larger one is ignored. Later slots move up by one in
// both vectors.
void CElement::insertMaterialNameAt(unsigned index, const std::string& name, const CTextureTransform* transform) {
    if (index > m_materialNames.size())
        return;
    m_materialNames.insert(m_materialNames.begin() + index, name);
    // The insert position must not lie past the end of the vector, so missing transforms before it
    // are filled in first.
    if (m_materialTransforms.size() < index)
        m_materialTransforms.resize(index, CTextureTransform::getDefault());
    if (transform) {
        m_materialTransforms.insert(m_materialTransforms.begin() + index, *transform);
    } else {
        // The placeholder goes in first so that setDefaultMaterialSize overwrites it and not the
        // transform of the slot that was moved up.
        m_materialTransforms.insert(m_materialTransforms.begin() + index, CTextureTransform::getDefault());
        setDefaultMaterialSize(index);
    }
    onMaterialChanged();
}

void CElement::removeMaterialNameAt(unsigned index) {
    if (index < m_materialNames.size())
        m_materialNames.erase(m_materialNames.begin() + index);
    // Checked separately from the name, since a slot may have no stored transform.
    if (index < m_materialTransforms.size())
        m_materialTransforms.erase(m_materialTransforms.begin() + index);
    onMaterialChanged();
}

void CElement::removeAllMaterialNames() {
    m_materialNames.clear();
    m_materialTransforms.clear();
    onMaterialChanged();
}

// Sizes are the stored tile sizes times 100, and setMaterialSize divides by 100 again: a tile of
// 0.6 reads as 60. A missing slot gives (-1, -1).
Ogre::Vector2 CElement::getMaterialSize(unsigned index) const {
    if (index >= m_materialNames.size())
        return Ogre::Vector2(-1.0f, -1.0f);
    const CTextureTransform& transform = getMaterialTransform(index);
    return Ogre::Vector2(transform.m_tileSizeU * 100.0f, transform.m_tileSizeV * 100.0f);
}

void CElement::setMaterialSize(unsigned index, const Ogre::Vector2& size) {
    if (index >= m_materialNames.size())
        return;
    // Growing to index + 1 gives any slots in between the default transform, which is what they
    // read as before.
    if (index >= m_materialTransforms.size())
        m_materialTransforms.resize(index + 1, CTextureTransform::getDefault());
    m_materialTransforms[index].m_tileSizeU = size.x * 0.01f;
    m_materialTransforms[index].m_tileSizeV = size.y * 0.01f;
    onMaterialChanged();
}

const CTextureTransform& CElement::getMaterialTransform(unsigned index) const {
    return index < m_materialTransforms.size() ? m_materialTransforms[index] : CTextureTransform::getDefault();
}

void CElement::setMaterialTransform(unsigned index, const CTextureTransform& transform) {
    if (index >= m_materialNames.size())
        return;
    if (index >= m_materialTransforms.size())
        m_materialTransforms.resize(index + 1, CTextureTransform::getDefault());
    m_materialTransforms[index] = transform;
    onMaterialChanged();
}

const CTextureTransform* CElement::getVirtualMaterialTransformPtr(unsigned) const { return nullptr; }

// Takes just the tile size from the material; the rest of the transform is as constructed. On
// failure out is not written.
bool CElement::getDefaultMaterialTransform(const std::string& name, CTextureTransform& out) {
    const Ogre::MaterialPtr material = findMaterial(name);
    if (!material)
        return false;
    CTextureTransform transform;
    const Ogre::Vector2 tile = CMaterialOrganizer::getMaterialTileSize(material);
    transform.m_tileSizeU = tile.x;
    transform.m_tileSizeV = tile.y;
    out = transform;
    return true;
}

void CElement::setDefaultMaterialSize(unsigned index) {
    if (m_materialNames.empty())
        return;
    CXOgreLockGuard lock;
    // An index past the end means the last slot: with three names, 9 becomes 2.
    if (index >= m_materialNames.size())
        index = unsigned(m_materialNames.size() - 1);
    CTextureTransform transform;
    if (!getDefaultMaterialTransform(m_materialNames[index], transform))
        return;
    // The push_back matches index only if exactly index transforms exist, which is why
    // addMaterialName pads the vector beforehand.
    if (index < m_materialTransforms.size())
        m_materialTransforms[index] = transform;
    else
        m_materialTransforms.push_back(transform);
    onMaterialChanged();
}

unsigned CElement::getVirtualMaterialNamesCount() const { return unsigned(m_materialNames.size()); }
// Virtual and real indices are the same number here, yet callers should still convert, as
// hasTransparentMaterial does.
unsigned CElement::getVirtualMaterialIndexFromTableIndex(unsigned index) const { return index; }
unsigned CElement::getRealMaterialIndexFromVirtual(unsigned index) const { return index; }
bool CElement::isVirtualMaterialVisible(unsigned index) const { return index < m_materialNames.size(); }
bool CElement::canBeTraversed() const { return false; }
std::pair<int32_t, int32_t> CElement::getMaterialFrontBackOffset() const { return {-1, -1}; }

// Compares each pair of names, so two empty names count as duplicates too.
bool CElement::hasMaterialDuplicates() const {
    for (size_t i = 0; i < m_materialNames.size(); ++i)
        for (size_t k = i + 1; k < m_materialNames.size(); ++k)
            if (m_materialNames[i] == m_materialNames[k])
                return true;
    return false;
}

// The cache holds -1 for unknown, otherwise 0 or 1. The answer stays until onMaterialChanged
// resets it.
bool CElement::hasTransparentMaterial() {
    if (m_transparencyCache != -1)
        return m_transparencyCache == 1;
    m_transparencyCache = 0;
    for (unsigned v = 0; v < getVirtualMaterialNamesCount(); ++v) {
        const std::string& name = getMaterialNameAt(getRealMaterialIndexFromVirtual(v));
        Ogre::MaterialPtr material = findMaterial(name);
        // The name may be one that carries a reflection, in which case its base material is
        // examined instead.
        if (!material) {
            int planeType = -1;
            material = getOriginBaseMaterialWithReflection(name, planeType);
        }
        // A material that cannot be found either way counts as transparent, and one such slot
        // decides the result.
        if (!material || material->isTransparent()) {
            m_transparencyCache = 1;
            break;
        }
    }
    return m_transparencyCache == 1;
}

bool CElement::getSubEntityMaterial(const Ogre::Entity* entity, unsigned subIndex, std::string& out) {
    if (!entity || subIndex >= entity->getNumSubEntities())
        return false;
    out = entity->getSubEntity(subIndex)->getMaterialName();
    return true;
}

// False means there was no sub-entity. An exception is logged and not passed on, so one failing
// material does not stop applyMaterials from handling the rest.
bool CElement::setSubEntityMaterial(Ogre::SubEntity* subEntity, const std::string& name) {
    if (!subEntity)
        return false;
    CXOgreLockGuard lock;
    try {
        std::string wanted = name;
        int planeType = getReflectionPlaneTypeFromMaterialName(name);
        Ogre::MaterialPtr base;
        if (planeType != -1)
            base = getOriginBaseMaterialWithReflection(name, planeType);
        if (base) {
            // The copy is made per element, keyed by its GUID, so the reflection is added to this
            // element's copy and not to the base. If no copy results, the plain name is used.
            if (Ogre::MaterialPtr copy = createUniqueMaterialWithReflection(base, getGUIDstring(), planeType)) {
                addReflection(copy, planeType);
                wanted = copy->getName();
            }
        } else if (getClassId() == ECI_Furniture && isCullingOff()) {
            // Culling is turned off on a clone with a derived name, for example "oak/no_cull", so
            // other users of "oak" are not affected.
            wanted = name + "/no_cull";
            CMaterialOrganizer::cloneMaterialWithNoCulling(name, wanted);
        }
        // Reassigning the same name is skipped, and the reduced entities are matched again only
        // after a real change.
        if (subEntity->getMaterialName() != wanted) {
            subEntity->setMaterialName(wanted, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
            LodMeshLoader::matchReducedEntities(subEntity->getParent());
        }
        const Ogre::MaterialPtr material = findMaterial(wanted);
        Ogre::SubMesh* subMesh = subEntity->getSubMesh();
        if (!isKindOf(ECI_BuildingElement) && material && subMesh) {
            // An open filling stops being opaque with any transparency, while other classes do so
            // only when strongly transparent by the 0.5 threshold.
            const bool opaque = getClassId() == ECI_OpenFilling
                                    ? !material->isTransparent()
                                    : !CMaterialOrganizer::isMaterialStronglyTransparent(material, 0.5f);
            subMesh->setBuildEdgesEnabled(opaque);
            CMaterialShadowSwitch::setForDrawing(material.get(), opaque);
        }
        // Comes after the general rule so that it wins: planar terrain builds no edges, even with
        // an opaque material.
        if (getClassId() == ECI_PlanarTerrain && subMesh)
            subMesh->setBuildEdgesEnabled(false);
    } catch (const Ogre::Exception& e) {
        logEngineException(__FILE__, __LINE__, &e);
    } catch (const std::exception& e) {
        logEngineException(__FILE__, __LINE__, nullptr);
    }
    return true;
}

void CElement::applyMaterials() {
    CXOgreLockGuard lock;
    const auto slot = [&](unsigned k) -> const std::string& { return getMaterialNameAt(k); };
    const auto real = [&](unsigned k) -> const std::string& { return getMaterialNameAt(getRealMaterialIndexFromVirtual(k)); };
    // An empty name leaves the sub-entity as it is. A missing sub-entity is harmless, because
    // setSubEntityMaterial rejects null.
    const auto named = [&](const std::string& subName, const std::string& material) {
        if (material.empty())
            return;
        setSubEntityMaterial(getSubEntity(0, subName), material);
        // A face beyond 16-bit indices continues in sub-meshes named "<name>/1", "<name>/2", ...
        for (int piece = 1; Ogre::SubEntity* more = getSubEntity(0, subName + "/" + std::to_string(piece)); ++piece)
            setSubEntityMaterial(more, material);
    };
    const auto byIndex = [&](int entity, unsigned sub, const std::string& material) {
        if (!material.empty())
            setSubEntityMaterial(getSubEntity(entity, sub), material);
    };
    const unsigned count = unsigned(m_materialNames.size());
    switch (getClassId()) {
    case ECI_RoomSlab:
    case ECI_Opening:
    case ECI_BuildingSlab:
    case ECI_SlabOpening:
    case ECI_WallPanel:
    case ECI_PathBasedBlock:
        for (unsigned k = 0; k < count; ++k)
            named(std::to_string(k), slot(k));
        if (getClassId() == ECI_BuildingSlab) {
            // These two names follow the last slot: with three slots, sub-meshes "3" and "03" get
            // the glass, whatever the slots hold.
            named(std::to_string(count), "fx/clean_glass");
            named("0" + std::to_string(count), "fx/clean_glass");
        } else if (getClassId() == ECI_WallPanel) {
            named("00", slot(0));
        }
        break;
    case ECI_PlanarTerrain:
        named("0", real(0));
        named("00", real(0));
        break;
    case ECI_RoofSide:
        if (Ogre::Entity* entity = getEntity(0)) {
            for (const auto& [name, index] : entity->getMesh()->getSubMeshNameMap()) {
                char* end = nullptr;
                const unsigned long k = std::strtoul(name.c_str(), &end, 10);
                // Accepts a name only if all of it parses as a number: "12" selects slot 12, while
                // "12a" and an empty name are skipped. A number without a slot yields an empty
                // material and is skipped below.
                if (end != name.c_str() && *end == '\0' && index < entity->getNumSubEntities())
                    if (!slot(unsigned(k)).empty())
                        setSubEntityMaterial(entity->getSubEntity(index), slot(unsigned(k)));
            }
        }
        break;
    case ECI_Wall:
        // Each side's material reaches round its two end faces, as the wall's mesh names them;
        // the top, a free wall's bottom and the joint faces are painted.
        for (const char* name : {"0", "2", "3"})
            named(name, real(0));
        for (const char* name : {"1", "02", "03"})
            named(name, real(1));
        // These faces get a fixed paint that does not depend on the element's slots.
        for (const char* name : {"002", "0002", "003", "0003", "4", "5"})
            named(name, "fx/9001_cream_matte_paint");
        break;
    case ECI_Column:
        // A column has one slot per entity, each applied to that entity's first sub-entity.
        for (int e = 0; e < 3; ++e)
            byIndex(e, 0, slot(unsigned(e)));
        break;
    case ECI_PendingElement:
        byIndex(0, 0, slot(0));
        break;
    default:
        // isKindOf also covers derived classes that have no case above. These keep their parts as
        // sub-entities of entity 0, so slot n goes to sub-entity n; other classes use one entity
        // per slot.
        if (isKindOf(ECI_Furniture) || isKindOf(ECI_BuildingElement)) {
            if (Ogre::Entity* entity = getEntity(0))
                for (unsigned n = 0; n < entity->getNumSubEntities(); ++n)
                    byIndex(0, n, slot(n));
        } else {
            for (unsigned k = 0; k < count; ++k)
                byIndex(int(k), 0, slot(k));
        }
        break;
    }
}

// One edit can run this twice, as in addMaterialName, so it should do no more than mark things as
// stale.
void CElement::onMaterialChanged() {
    m_transparencyCache = -1;
    setStateFlags(SF_3DRepresentationInvalid);
    invalidateAutoRepresentation(true);
    // A transparent wall or slab is a portal for light and sight. One that nothing holds yet, as
    // while it is made, is in no room's portals.
    if (isKindOf(ECI_BuildingElement) && getRefCount() > 0 && !CRoomDatabase::isChangeSettledByRebuild(this))
        invalidateAllVisibilityVolumes();
    // The material tree lists the materials of the selected products.
    setProjectChangedFlags(0x4);
}

} // namespace zelkcore
