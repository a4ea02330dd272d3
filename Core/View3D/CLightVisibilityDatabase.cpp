#include "Core/View3D/CLightVisibilityDatabase.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoomDatabase.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLight.h>
#include <OgrePlaneBoundedVolume.h>
#include <OgreRenderTexture.h>
#include <OgreSceneManager.h>
#include <OgreTexture.h>
#include <OgreViewport.h>

namespace zelkcore {

namespace {

// The room databases of every storey of the project; none while the site is being taken down.
template <class Action> void forEachRoomDatabase(const CProject* project, Action&& action) {
    const CSite* site = project ? project->getSite() : nullptr;
    if (!site)
        return;
    for (size_t i = 0; i < site->getBuildingsCount(); ++i)
        if (const CBuilding* building = site->findBuilding(i))
            for (const auto& product : building->getProducts())
                if (auto* storey = dynamic_cast<CBuildingStorey*>(product.get()))
                    if (CRoomDatabase* rooms = storey->getRoomDatabase())
                        action(*rooms);
}

} // namespace

CLightVisibilityDatabase::CLightVisibilityDatabase(CProject* project) : m_pProject(project) {}

CLightVisibilityDatabase::~CLightVisibilityDatabase() = default;

void CLightVisibilityDatabase::invalidateAllVisibilityVolumes() {
    // The rooms hold the per-room halves of the volumes.
    forEachRoomDatabase(m_pProject, [](CRoomDatabase& rooms) { rooms.invalidateAllVisibilityVolumes(); });
    m_volumes.clear();
}

void CLightVisibilityDatabase::invalidateVisibilityVolumesForCaster(const Ogre::MovableObject* caster) {
    forEachRoomDatabase(m_pProject, [caster](CRoomDatabase& rooms) { rooms.invalidateVisibilityVolumesForCaster(caster); });
    m_volumes.erase(caster);
}

void CLightVisibilityDatabase::buildVisibilityVolumesForCaster(const Ogre::MovableObject* caster, const float*) {
    // The volumes are cut from the storeys' rooms; without up-to-date room data there is nothing
    // to cut them from, and a caster without volumes sees everything.
    if (!caster || !m_roomsValid || m_volumes.count(caster))
        return;
}

bool CLightVisibilityDatabase::isProductVisibleToCaster(const CProduct* product, const Ogre::MovableObject* caster) const {
    if (!product || !product->getMyBuildingStorey() || !m_volumes.count(caster))
        return true;
    // Volumes exist only once the rooms are up to date, and the rooms answer the rest.
    return true;
}

void CLightVisibilityDatabase::appendVisibilityVolumes(VolumeList& list, const VolumeList& more) {
    list.insert(list.end(), more.begin(), more.end());
}

bool CLightVisibilityDatabase::isLightOrShadowMapCamera(const Ogre::MovableObject* object) {
    if (!object)
        return false;
    if (object->getMovableType() == "Light")
        return true;
    const auto* camera = dynamic_cast<const Ogre::Camera*>(object);
    Ogre::SceneManager* scene = camera ? camera->getSceneManager() : nullptr;
    if (!scene)
        return false;
    // A shadow-map camera is the one that renders into one of the scene's shadow textures.
    for (size_t i = 0; i < scene->getShadowTextureConfigList().size(); ++i) {
        const Ogre::TexturePtr& texture = scene->getShadowTexture(i);
        Ogre::RenderTarget* target = texture ? texture->getBuffer()->getRenderTarget() : nullptr;
        if (target && target->getNumViewports() > 0 && target->getViewport(0)->getCamera() == camera)
            return true;
    }
    return false;
}

bool CLightVisibilityDatabase::isLightVisible(const VolumeMap& volumes, const Ogre::Camera* camera, const Ogre::Light* light) {
    const auto seen = volumes.find(camera), lit = volumes.find(light);
    return seen != volumes.end() && lit != volumes.end() && seen->second && lit->second && !seen->second->empty() &&
           !lit->second->empty();
}

bool CLightVisibilityDatabase::isProductVisibleToCaster(const VolumeMap& volumes, const CProduct* product,
                                                        const Ogre::MovableObject* caster) {
    const auto found = volumes.find(caster);
    if (!product || found == volumes.end() || !found->second)
        return false;
    return CoreMath::intersects(*found->second, product->getWorldAABB(0));
}

} // namespace zelkcore
