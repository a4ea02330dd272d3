/*
 * Registers the scene manager class under one type name, states that it has no world geometry
 * support, and pairs the `new` in createInstance with the `delete` in destroyInstance.
 */
#include "Core/View3D/CSceneManagerFactory.h"

#include "Core/View3D/CSceneManager.h"

namespace zelkcore {

const Ogre::String CSceneManagerFactory::FACTORY_TYPE_NAME = "CSceneManager";

void CSceneManagerFactory::initMetaData() const {
    mMetaData.typeName = FACTORY_TYPE_NAME;
    mMetaData.worldGeometrySupported = false;
}

Ogre::SceneManager* CSceneManagerFactory::createInstance(const Ogre::String& instanceName) {
    return new CSceneManager(instanceName);
}

void CSceneManagerFactory::destroyInstance(Ogre::SceneManager* instance) { delete instance; }

} // namespace zelkcore
