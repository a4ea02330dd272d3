#include "Core/View3D/CSceneManager.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/View3D/CSceneManagerFactory.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <algorithm>

namespace zelkcore {

CSceneManager::CSceneManager(const Ogre::String& instanceName) : Ogre::SceneManager(instanceName) {}

CSceneManager::~CSceneManager() { destroySharedReflectionTextures(); }

const Ogre::String& CSceneManager::getTypeName() const { return CSceneManagerFactory::FACTORY_TYPE_NAME; }

void CSceneManager::movableObjectMoved(Ogre::MovableObject* object) {
    if (object && std::find(m_movedObjects.begin(), m_movedObjects.end(), object) == m_movedObjects.end())
        m_movedObjects.push_back(object);
}

void CSceneManager::movableObjectDetached(Ogre::MovableObject* object) {
    m_movedObjects.erase(std::remove(m_movedObjects.begin(), m_movedObjects.end(), object), m_movedObjects.end());
}

unsigned CSceneManager::getSharedReflectionTexturesCount() {
    if (const CSettings* settings = CSettings::getSingleton())
        return unsigned(std::max(0, settings->getMaxReflectionsQualityCount()));
    return 2;
}

Ogre::TexturePtr CSceneManager::getSharedReflectionTexture(unsigned index) {
    if (index >= getSharedReflectionTexturesCount())
        return Ogre::TexturePtr();
    if (index < m_reflectionTextures.size() && m_reflectionTextures[index])
        return m_reflectionTextures[index];
    int size = 256;
    int samples = 0;
    if (const CSettings* settings = CSettings::getSingleton())
        size = settings->getReflectionQualityTextureSize(samples, 1);
    if (size <= 0)
        size = 256;
    const Ogre::String name = getName() + "/Reflection" + Ogre::StringConverter::toString(index);
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().createManual(
        name, Ogre::ResourceGroupManager::INTERNAL_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D, unsigned(size),
        unsigned(size), 0, Ogre::PF_R8G8B8, Ogre::TU_RENDERTARGET, nullptr, false, unsigned(std::max(0, samples)));
    Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
    Ogre::Camera* camera = createCamera(name);
    camera->setAutoAspectRatio(false);
    getRootSceneNode()->createChildSceneNode()->attachObject(camera);
    Ogre::Viewport* viewport = target->addViewport(camera);
    viewport->setOverlaysEnabled(false);
    viewport->setClearEveryFrame(true);
    target->setAutoUpdated(false);
    if (m_reflectionTextures.size() <= index)
        m_reflectionTextures.resize(index + 1);
    m_reflectionTextures[index] = texture;
    return texture;
}

void CSceneManager::destroySharedReflectionTextures() {
    for (Ogre::TexturePtr& texture : m_reflectionTextures) {
        if (!texture)
            continue;
        texture->getBuffer()->getRenderTarget()->removeAllViewports();
        Ogre::TextureManager::getSingleton().remove(texture);
        texture.reset();
    }
    m_reflectionTextures.clear();
}

} // namespace zelkcore
