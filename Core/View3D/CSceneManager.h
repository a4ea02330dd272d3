#pragma once

#include <OgreSceneManager.h>

namespace zelkcore {

// The scene manager every project renders through; the engine makes it by the type name of
// CSceneManagerFactory.
class CSceneManager : public Ogre::SceneManager {
public:
    explicit CSceneManager(const Ogre::String& instanceName);
    ~CSceneManager() override;

    const Ogre::String& getTypeName() const override;
};

} // namespace zelkcore
