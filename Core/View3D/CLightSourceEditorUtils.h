#pragma once

#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Products/CMultiValue.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Library/CCommonPreviewUtils.h"
#include "Core/Library/CRotator.h"
#include "Core/View3D/CLight.h"

#include <OgreAxisAlignedBox.h>
#include <OgreVector.h>

#include <string>
#include <utility>
#include <vector>

namespace Ogre {
class Entity;
class SceneNode;
} // namespace Ogre

namespace zelkcore {

class CColorLine3D;
class CLightOwner;
class CProduct;
class CView3DResourcer;
class UIController;

// The model behind the lamp editor: the lights of one furniture or sprite are edited on a copy in a
// private preview project, and only `apply` writes the edited list back to the product, as one
// undoable step. Without a furniture or sprite selected it has no copy: counts are 0 and setters
// do nothing. Invalid light indices are skipped everywhere.
class CLightSourceEditorUtils : public CCommonPreviewUtils {
public:
    using Indices = std::vector<size_t>;
    // Per light, the box offered for its position.
    using PositionLimit = std::pair<Ogre::Vector3, Ogre::Vector3>;

    // The user's project is not held: the window that owns the editor lives shorter than it.
    CLightSourceEditorUtils(CProject* userProject, UIController* controller);
    ~CLightSourceEditorUtils();
    CLightSourceEditorUtils(const CLightSourceEditorUtils&) = delete;
    CLightSourceEditorUtils& operator=(const CLightSourceEditorUtils&) = delete;

    // The glow materials a light may take, in the order the editor offers them.
    static const std::vector<std::string>& getGlowMaterialNames();

    // The copy is made again from the source product, with its rotations and position limits.
    void reset();
    // Writes the edited lights back to the source product through the undoable commands.
    bool apply();

    // The preview view shows the copy from the first preset (1), or from the preview project's
    // camera of that definition; nothing without a copy or such a camera.
    void resetCamera(CView3DResourcer* view);
    void resetCameraTo(CView3DResourcer* view, CCamera::ECameraDefType type);
    // The preview's daylight, with its sky and lights.
    void setDaytimeMode(CProject::EDaytimeMode mode);

    // The markers of the selected lights: a ray star at each, a cone along each spot's direction.
    void updateLightPointAndSpotDirCone();
    void setLightPointVisibility(bool visible);
    void setSpotConeVisibility(bool visible);
    void setAxesVisibility(bool visible);
    bool isAxesVisible() const;
    CColorLine3D* getLightMarkers() const { return m_lightMarkers; }
    CColorLine3D* getSpotCones() const { return m_spotCones; }
    float getBoxSize() const { return m_boxSize; }
    float getAxisSize() const { return m_axisSize; }
    float getMaxGlowSize() const { return m_maxGlowSize; }
    // (material, texture file) of each glow material that exists and has a texture found.
    void getGlowMaterialAndTexturePathes(std::vector<std::pair<std::string, std::string>>& out) const;

    CProject* getPreviewProject() const { return m_previewProject.get(); }
    CProduct* getEditedCopy() const { return m_copy.get(); }
    CProduct* getSourceProduct() const { return m_source.get(); }

    size_t getLightsCount() const;
    CLight* getLightAt(size_t index) const;
    // The light's name, else "Spotlight #n" or "Point Light #n" (n = index + 1); empty for an
    // index out of range.
    std::string getLightTitle(size_t index) const;
    // Whether the lights are spot lights: nothing, all alike, or mixed.
    CMultiValue<bool> isAllSpotLight(const Indices& indices) const;
    CRotator getRotationAt(size_t index) const;
    PositionLimit getLightSourceMinMaxPos(size_t index) const;

    const Indices& getSelection() const { return m_selection; }
    void deselectAll() { m_selection.clear(); }
    void selectLightAtIndex(size_t index);

    // A light like the last selected one, or a white point light on top of the copy's box; the
    // selection becomes the new light alone. Null when no light could be made.
    CLight* addLight();
    // An empty list removes the selection. Afterwards the smallest index of the previous selection
    // is selected when it is still valid, else the last light.
    void removeLights(Indices indices);

    void setLightType(const Indices& indices, CLight::ELightType type);
    // Positions as shown: scaled by the copy's largest scale component. Null pointers leave that
    // component alone. A copy flattened to a scale not above 0 takes no positions, and positions
    // are kept within each light's limits.
    bool getPosValues(const Indices& indices, float* x, float* y, float* z) const;
    void setPosValues(const Indices& indices, const float* x, const float* y, const float* z);
    // Yaw and pitch of spot lights in degrees; set values are rounded to whole degrees.
    bool getRotationValues(const Indices& indices, float* yaw, float* pitch) const;
    void setRotationValues(const Indices& indices, const float* yaw, const float* pitch);
    // The outer angle in degrees; an inner angle beyond the new outer one becomes 0.8 of it.
    bool getOuterSpotAngleValue(const Indices& indices, float& degrees) const;
    void setOuterSpotAngleValue(const Indices& indices, float degrees);
    // The natural logarithm of the luminosity.
    bool getLuminosity(const Indices& indices, float& value) const;
    void setLuminosity(const Indices& indices, float value);

    // The spot falloff of spot lights; setting keeps both angles.
    bool getFalloffValue(const Indices& indices, float& value) const;
    void setFalloffValue(const Indices& indices, float value);
    // Diffuse and specular colours; a null pointer leaves that colour out.
    bool getColors(const Indices& indices, CXColor* diffuse, CXColor* specular) const;
    void setColors(const Indices& indices, const CXColor* diffuse, const CXColor* specular);
    // The glow's height, read from lights with a glow material; set sides are kept within the
    // largest glow size.
    bool getGlowSize(const Indices& indices, float& size) const;
    void setGlowSize(const Indices& indices, float size);
    // Constant, linear and quadratic terms; null pointers keep a term, and the range follows.
    bool getAttenuationValues(const Indices& indices, float* constant, float* linear, float* quadratic) const;
    void setAttenuationValues(const Indices& indices, const float* constant, const float* linear,
                              const float* quadratic);
    void setLightOnOff(const Indices& indices, bool on);
    void setLightCastShadows(const Indices& indices, bool cast);
    // A light that gets a glow material and has no glow gets one of 0.5 x 0.5; an empty name
    // takes the glow away.
    void setLightGlowMaterial(const Indices& indices, const std::string& name);

    // The preview camera: the preset it shows, 0 once the user moved it.
    int getCameraPreset() const { return m_cameraPreset; }
    void setCameraPreset(int preset) { m_cameraPreset = preset; }
    void previewCameraMovedByUser() { m_cameraPreset = 0; }

private:
    void createLightSourceEnvironment();
    void destroyLightSourceEnvironment();
    void calculateBoxAndAxisSizes();
    void calculateMaxGlowSize();
    void appendRayStar(const Ogre::Matrix4& transform);
    void appendSpotDirCone(const CLight* light, const Ogre::Matrix4& transform);
    void setupSourceFurniture();
    bool initPreviewProjectAndFurniture();
    void initRotations();
    void initMinMaxLightPos();
    PositionLimit calcLightSourceMinMaxPos(size_t index) const;
    float largestScale() const;
    Ogre::AxisAlignedBox copyLocalBox() const;
    void updateCopy();
    CRotator rotationOf(const CLight& light) const;

    CObjPointer<CProject> m_previewProject;
    CObjPointer<CProduct> m_copy;
    CLightOwner* m_lights = nullptr;
    CProject* m_userProject = nullptr;
    CObjPointer<CProduct> m_source;
    Indices m_selection;
    std::vector<PositionLimit> m_positionLimits;
    std::vector<CRotator> m_rotations;
    std::vector<CColorLine3D*> m_axes;
    std::vector<Ogre::Entity*> m_backBoxPlanes;
    Ogre::SceneNode* m_backBoxNode = nullptr;
    CColorLine3D* m_lightMarkers = nullptr;
    CColorLine3D* m_spotCones = nullptr;
    float m_maxGlowSize = 1.0f;
    float m_axisSize = 1.0f;
    float m_boxSize = 2.0f;
    int m_cameraPreset = 0;
};

} // namespace zelkcore
