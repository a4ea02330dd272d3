#pragma once

#include <OgreSceneManager.h>
#include <OgreTexture.h>

#include <cstdint>
#include <vector>

namespace zelkcore {

class CProject;

// The scene manager every project renders through; the engine makes it by the type name of
// CSceneManagerFactory.
class CSceneManager : public Ogre::SceneManager {
public:
    // State bits.
    static constexpr uint32_t kTextureShadows = 0x20;

    explicit CSceneManager(const Ogre::String& instanceName);
    ~CSceneManager() override;

    const Ogre::String& getTypeName() const override;

    // The project that renders through the manager; null once the project let go of it.
    CProject* getProject() const { return m_pProject; }
    void setProject(CProject* project) { m_pProject = project; }
    // Planar reflections are rendered only while not disabled; the flag of an update says that the
    // reflections of this frame are drawn.
    bool areReflectionsDisabled() const { return m_reflectionsDisabled; }
    void setReflectionsDisabled(bool disabled) { m_reflectionsDisabled = disabled; }
    bool areReflectionsUpdated() const { return m_reflectionsUpdated; }
    void setReflectionsUpdated(bool updated) { m_reflectionsUpdated = updated; }

    uint32_t getStateFlags() const { return m_stateFlags; }
    void setStateFlags(uint32_t flags) { m_stateFlags = flags; }
    bool areTextureShadowsOn() const { return (m_stateFlags & kTextureShadows) != 0; }
    bool areAllShadowMapsInvalid() const { return m_allShadowMapsInvalid; }
    void setAllShadowMapsInvalid(bool invalid) { m_allShadowMapsInvalid = invalid; }
    // False while the shadow maps are drawn again as a whole anyway.
    bool isPerObjectShadowInvalidationWanted() const { return m_perObjectShadowInvalidation; }
    void setPerObjectShadowInvalidationWanted(bool wanted) { m_perObjectShadowInvalidation = wanted; }
    // An object whose place changed: the shadow maps of the lights that reach it are out of date.
    void movableObjectMoved(Ogre::MovableObject* object);
    // An object that left the scene (a light switched off): nothing of it is to be drawn again.
    void movableObjectDetached(Ogre::MovableObject* object);
    // Objects reported moved since the shadow maps were last drawn.
    const std::vector<Ogre::MovableObject*>& getMovedObjects() const { return m_movedObjects; }
    void clearMovedObjects() { m_movedObjects.clear(); }

    // Render texture `index` of the pool that the elements' planar reflections share, made on first
    // use at the size the settings give; null beyond the pool.
    Ogre::TexturePtr getSharedReflectionTexture(unsigned index);
    // The size of the pool: the settings' count for their quality level, 2 without settings.
    static unsigned getSharedReflectionTexturesCount();

private:
    void destroySharedReflectionTextures();

    CProject* m_pProject = nullptr;
    bool m_reflectionsDisabled = false;
    bool m_reflectionsUpdated = false;
    uint32_t m_stateFlags = 0;
    bool m_allShadowMapsInvalid = false;
    bool m_perObjectShadowInvalidation = true;
    std::vector<Ogre::MovableObject*> m_movedObjects;
    std::vector<Ogre::TexturePtr> m_reflectionTextures;
};

} // namespace zelkcore
