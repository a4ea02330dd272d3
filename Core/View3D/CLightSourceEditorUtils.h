#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Library/CCommonPreviewUtils.h"
#include "Core/Library/CRotator.h"
#include "Core/View3D/CLight.h"

#include <OgreAxisAlignedBox.h>
#include <OgreVector.h>

#include <utility>
#include <vector>

namespace zelkcore {

class CLightOwner;
class CProduct;
class CProject;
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

    // The copy is made again from the source product, with its rotations and position limits.
    void reset();
    // Writes the edited lights back to the source product through the undoable commands.
    bool apply();

    CProject* getPreviewProject() const { return m_previewProject.get(); }
    CProduct* getEditedCopy() const { return m_copy.get(); }
    CProduct* getSourceProduct() const { return m_source.get(); }

    size_t getLightsCount() const;
    CLight* getLightAt(size_t index) const;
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

    // The preview camera: the preset it shows, 0 once the user moved it.
    int getCameraPreset() const { return m_cameraPreset; }
    void setCameraPreset(int preset) { m_cameraPreset = preset; }
    void previewCameraMovedByUser() { m_cameraPreset = 0; }

private:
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
    float m_maxGlowSize = 1.0f;
    int m_cameraPreset = 0;
};

} // namespace zelkcore
