#pragma once

#include <OgreColourValue.h>
#include <OgreVector.h>

#include <cstdint>

namespace Ogre {
class Viewport;
} // namespace Ogre

namespace zelkcore {

class CProject;

// The lighting, shadow, reflection, colour, material-scheme and visibility choices of one draw,
// made from the settings, the view's drawing state and whether the view is being resized (plain)
// or moving, and applied to a viewport and the project's scene manager.
class CRenderingParameters {
public:
    // Drawing-state bits.
    static constexpr uint32_t kBackgroundMask = 0x0f;
    static constexpr uint32_t kShadowsAllowed = 0x10;
    static constexpr uint32_t kForcedLighting = 0x20;
    static constexpr uint32_t kAllEffectsOff = 0x40;
    static constexpr uint32_t kExtraVisibility = 0x80;
    static constexpr uint32_t kEyeLightFixed = 0x100;
    // Viewport visibility bits that the parameters own.
    static constexpr uint32_t kVisibilityMask = 0x1f0000;
    static constexpr uint32_t kReflectionsBit = 0x80000;

    CRenderingParameters(const CProject* project, uint32_t drawingState, bool plain, bool moving);

    // Nothing when these parameters were applied in the engine's current frame already.
    void apply(CProject* project, Ogre::Viewport* viewport, const Ogre::Vector3& cameraDirection);
    bool areApplied() const;

    bool isLighting() const { return m_lighting; }
    bool areShadows() const { return m_shadows; }
    // The interactive main view draws no shadows whatever the settings; it keeps its lighting and
    // its material scheme.
    void dropShadows();
    bool isHighQuality() const { return m_highQuality; }
    bool updatesEyeLight() const { return m_updateEyeLight; }
    const Ogre::ColourValue& getAmbientColour() const { return m_ambientColour; }
    const Ogre::ColourValue& getBackgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(const Ogre::ColourValue& colour) { m_backgroundColour = colour; }
    int getMaterialScheme() const { return m_materialScheme; }
    uint32_t getVisibilityBits() const { return m_visibilityBits; }
    // Off-screen renders leave out what a view shows but an image should not (selection boxes).
    void setVisibilityBits(uint32_t bits) { m_visibilityBits = bits & kVisibilityMask; }

private:
    // The engine frame of the last apply; none before.
    uint64_t m_appliedMarker = UINT64_MAX;
    bool m_lighting = false;
    bool m_shadows = false;
    bool m_shadowsShown = true;
    bool m_highQuality = false;
    bool m_updateEyeLight = true;
    Ogre::ColourValue m_ambientColour = Ogre::ColourValue::White;
    Ogre::ColourValue m_backgroundColour = Ogre::ColourValue::White;
    int m_materialScheme = 5;
    uint32_t m_visibilityBits = 0;
};

} // namespace zelkcore
