#pragma once

#include <OgreSceneManager.h>

namespace zelkcore {

// Lets the engine create CSceneManager objects by the type name "CSceneManager".
class CSceneManagerFactory : public Ogre::SceneManagerFactory {
public:
    static const Ogre::String FACTORY_TYPE_NAME;

    Ogre::SceneManager* createInstance(const Ogre::String& instanceName) override;
    void destroyInstance(Ogre::SceneManager* instance) override;

protected:
    void initMetaData() const override;
};

} // namespace zelkcore
