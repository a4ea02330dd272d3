#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"

namespace zelkcore {

CMaterialOrganizer::CMaterialOrganizer() = default;

CMaterialOrganizer::~CMaterialOrganizer() = default;

CMaterialOrganizer* CMaterialOrganizer::getOrganizer() {
    CGlobals* globals = CGlobals::getSingleton();
    return globals && isOgreAlive() ? globals->getMaterialOrganizer() : nullptr;
}

void CMaterialOrganizer::init() {}

void CMaterialOrganizer::clearMaterialExportQueue(bool) { m_exportFileName.clear(); }

std::string CMaterialOrganizer::getPreviewsPath() { return CResourceLocator::getUserResourcePath() + "/Materials Previews"; }

Ogre::Vector2 CMaterialOrganizer::getMaterialTileSize(const Ogre::MaterialPtr&) {
    // Every catalog material is drawn one metre to the tile until the catalog records its own size.
    return Ogre::Vector2(0.01f, 0.01f);
}

bool CMaterialOrganizer::cloneMaterialWithNoCulling(const std::string& name, const std::string& wanted) {
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (materials.resourceExists(wanted, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
        return true;
    const Ogre::MaterialPtr source =
        materials.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!source)
        return false;
    const Ogre::MaterialPtr copy = source->clone(wanted);
    copy->setCullingMode(Ogre::CULL_NONE);
    copy->setManualCullingMode(Ogre::MANUAL_CULL_NONE);
    return true;
}

bool CMaterialOrganizer::isMaterialStronglyTransparent(const Ogre::MaterialPtr& material, float threshold) {
    if (!material || !material->isTransparent())
        return false;
    for (const Ogre::Technique* technique : material->getTechniques())
        for (const Ogre::Pass* pass : technique->getPasses())
            if (pass->isTransparent() && pass->getDiffuse().a < 1.0f - threshold)
                return true;
    return false;
}

std::string CMaterialOrganizer::addReflectionSuffix(const std::string& guid, int planeType) {
    return "/" + guid + "_" + std::to_string(planeType) + "/_reflection";
}

bool CMaterialOrganizer::importMaterialsFromData(const std::shared_ptr<CXData>&, const std::string&, bool) {
    return false;
}

std::string CMaterialOrganizer::cutReflectionSuffix(const std::string& name) {
    static const std::string suffix = "/_reflection";
    const size_t at = name.rfind(suffix);
    if (at == std::string::npos || at < 1)
        return name;
    // The plane part before the suffix: "/<guid>_<digit>" or "/<digit>".
    const size_t slash = name.rfind('/', at - 1);
    return slash == std::string::npos ? name.substr(0, at) : name.substr(0, slash);
}

void CMaterialOrganizer::removeMaterialAllSchemeTechniques(const Ogre::MaterialPtr& material) {
    if (!material)
        return;
    for (unsigned short i = material->getNumTechniques(); i-- > 0;)
        if (material->getTechnique(i)->getSchemeName() != Ogre::MaterialManager::DEFAULT_SCHEME_NAME)
            material->removeTechnique(i);
}

void CMaterialOrganizer::destroyRemoveOgreMaterial(Ogre::MaterialPtr& material) {
    if (!material)
        return;
    Ogre::MaterialManager::getSingleton().remove(material);
    material.reset();
}

const char* CMaterialOrganizer::getViewportSchemeName(int scheme) {
    switch (scheme) {
    case 2:
        return "Reflection_HQ";
    case 5:
        return "Reflection";
    default:
        return Ogre::MaterialManager::DEFAULT_SCHEME_NAME.c_str();
    }
}

bool CMaterialOrganizer::hasMaterialTextureAlpha(const Ogre::MaterialPtr& material) {
    if (!material)
        return false;
    for (const Ogre::Technique* technique : material->getTechniques()) {
        for (const Ogre::Pass* pass : technique->getPasses()) {
            if (pass->getNumTextureUnitStates() == 0)
                continue;
            // An alpha-only texture is one loaded in the single-channel alpha format.
            if (pass->getTextureUnitState(0)->getDesiredFormat() == Ogre::PF_A8)
                return true;
            break;
        }
    }
    return false;
}

Ogre::MaterialPtr CMaterialOrganizer::createMaterialForSprite(const std::string&, const std::string&) {
    return Ogre::MaterialPtr();
}

} // namespace zelkcore
