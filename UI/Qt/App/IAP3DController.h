#pragma once

#include "UI/Qt/App/IAppPreferencesSubview.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;

namespace quillo {

// The 3D page of the preferences: anti-aliasing, texture filtering, reflections, the shadow
// technique with its quality and light count, and the render quality while the view moves. The
// ranges follow what the renderer can do.
class IAP3DController : public IAppPreferencesSubview {
public:
    // The technique buttons' ids.
    enum Technique { kStencilShadows = 0, kShadowMaps = 1 };
    static constexpr int kMaxReflectionQuality = 5;

    explicit IAP3DController(QWidget* parent = nullptr);

    void updateControls() override;
    int32_t applyPreferences() override;

    // The technique matrix changed: the box, the quality slider and the light counts follow it.
    void shadowTechniqueChange();
    void decreaseQualityMovingChange() {}
    // Whether OK must switch the open documents' shadows: another technique, or for shadow maps
    // another light count or quality.
    bool needRebuildShadows() const;

    QCheckBox* retinaHighResCheckbox() const { return m_retinaHighResCheckbox; }
    QSlider* antialiasingMode() const { return m_antialiasingMode; }
    QSlider* textureFiltering() const { return m_textureFiltering; }
    QSlider* reflectionQuality() const { return m_reflectionQuality; }
    QButtonGroup* shadowMapTechnique() const { return m_shadowMapTechnique; }
    QSlider* shadowMapQuality() const { return m_shadowMapQuality; }
    QComboBox* shadowCastingLights() const { return m_shadowCastingLights; }
    QCheckBox* decreaseQualityMoving() const { return m_decreaseQualityMoving; }
    QGroupBox* shadowMapSettingsBox() const { return m_shadowMapSettingsBox; }

private:
    bool shadowMapsChosen() const;
    bool shadowMapsSupported() const;
    // The selected light count, or the stored one of the technique when nothing is selected.
    int selectedLightCount(bool shadowMaps) const;
    void selectLightCount(int count);
    // The box, the quality slider and "Unlimited" as the technique asks.
    void followTechnique(bool shadowMaps);

    QCheckBox* m_retinaHighResCheckbox = nullptr;
    QSlider* m_antialiasingMode = nullptr;
    QSlider* m_textureFiltering = nullptr;
    QSlider* m_reflectionQuality = nullptr;
    QButtonGroup* m_shadowMapTechnique = nullptr;
    QSlider* m_shadowMapQuality = nullptr;
    QComboBox* m_shadowCastingLights = nullptr;
    QCheckBox* m_decreaseQualityMoving = nullptr;
    QGroupBox* m_shadowMapSettingsBox = nullptr;
    QLabel* m_reflectionInfo = nullptr;
    QLabel* m_shadowInfo = nullptr;
    // The light count each technique had when it was last left, so that switching back finds it.
    int m_prevValueShadowMapCastingLights = 8;
    int m_prevValueStencilShadowCastingLights = 8;
    bool m_shownShadowMaps = true;
};

} // namespace quillo
