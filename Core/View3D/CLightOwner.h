#pragma once

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Products/CObjPointer.h"

#include <vector>

namespace Ogre {
class AxisAlignedBox;
class SceneNode;
} // namespace Ogre

namespace zelkcore {

class CLight;
class CRootSerializer;
struct CXSize;

// The lights of a product or of the project, in order; the owner holds one reference per light.
class CLightOwner {
public:
    CLightOwner();
    virtual ~CLightOwner();
    CLightOwner(const CLightOwner&) = delete;
    CLightOwner& operator=(const CLightOwner&) = delete;

    virtual void removeAllLights();
    // The lights shine only while their owner is visible: each engine light goes on exactly when
    // both its own switch and the owner's visibility are on.
    virtual void updateLightsVisibility(bool visible);
    bool areLightsVisible() const { return m_lightsVisible; }

    // Appends a light; null is ignored.
    void addLight(CLight* light);
    // Appends a new light with that glow size, drawing the default glow sprite when asked; null
    // while the engine is not running.
    CLight* createAddLight(const CXSize& glowSize, bool withGlow);
    // Puts every light into the scene under the node.
    void attachLightsToSceneNode(Ogre::SceneNode* node);
    // Takes every light out of the scene, its engine objects destroyed; the model values stay.
    // Under shadow maps the lights are dropped from the shadow cache first.
    void detachLightsFromSceneNode();
    void destroyLightsScene() { detachLightsFromSceneNode(); }
    // The node the lights hang under has moved: their places are taken again and, under shadow
    // maps, their shadows are drawn again.
    void onSceneNodePlacementChanged();
    // Appends independent copies of the lights, with new identities and every setting.
    void copyLights(std::vector<CObjPointer<CLight>>& lights) const;
    // The list "lights". Reading a document that has the list replaces the owner's lights.
    void serializeLights(CRootSerializer& serializer);
    // Out-of-range indexes are ignored; later lights move up.
    void removeLightAt(size_t index);
    size_t getLightsCount() const { return m_lights.size(); }
    CLight* getLightAt(size_t index) const;
    // Edits of one light by its index. Out of range the getters answer false, 0 and the colour
    // (0, 1, 1, 1), and the setters refuse; a luminosity or colour that is not a number is refused
    // too. `globalEnable` is whether the owner itself is shown.
    bool isLightVisible(size_t index) const;
    bool setLightVisibility(size_t index, bool on, bool globalEnable);
    float getLightLuminosity(size_t index) const;
    bool setLightLuminosity(size_t index, float luminosity);
    CXColor getLightDiffuseColor(size_t index) const;
    bool setLightDiffuseColor(size_t index, const CXColor& colour);
    // Whether any light is switched on.
    bool hasVisibleLight() const;
    // Replaces the lights by copies of the other owner's; the old ones leave the scene.
    void eq(const CLightOwner& other);
    // Mirror every light in the owner's x (or y): that coordinate of its position and direction
    // changes sign.
    void flipLightsX();
    void flipLightsY();
    // The box around all light positions in the owner's space; the null box without lights.
    Ogre::AxisAlignedBox getLightsAABB() const;

protected:
    std::vector<CObjPointer<CLight>> m_lights;
    bool m_lightsVisible = true;
};

} // namespace zelkcore
