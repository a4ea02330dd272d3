#include "Core/View3D/CSceneManager.h"

#include "Core/View3D/CSceneManagerFactory.h"

namespace zelkcore {

CSceneManager::CSceneManager(const Ogre::String& instanceName) : Ogre::SceneManager(instanceName) {}

CSceneManager::~CSceneManager() = default;

const Ogre::String& CSceneManager::getTypeName() const { return CSceneManagerFactory::FACTORY_TYPE_NAME; }

} // namespace zelkcore
