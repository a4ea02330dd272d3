#include "Core/View3D/CRenderingParameters.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreGpuProgramManager.h>
#include <OgreLight.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

namespace zelkcore {

namespace {

// Scheme numbers of the viewport.
constexpr int kSchemeLighting = 1;
constexpr int kSchemeLightingNoSpecular = 2;
constexpr int kSchemeLightingShadowMaps = 3;
constexpr int kSchemeFixedFunction = 5;

uint64_t currentFrame() {
    const Ogre::Root* root = Ogre::Root::getSingletonPtr();
    return root ? uint64_t(root->getNextFrameNumber()) : 0;
}

} // namespace

CRenderingParameters::CRenderingParameters(const CProject* project, uint32_t drawingState, bool plain, bool moving) {
    const CSettings* settings = CSettings::getSingleton();
    const int quality = settings ? settings->APGetRenderQuality() : 2;
    m_lighting = quality != 0;
    m_shadows = m_highQuality = quality == 2;
    if (plain) {
        m_lighting = m_shadows = m_highQuality = false;
    } else if (moving && settings && settings->APGetDecreaseMovingRenderQuality()) {
        switch (settings->APGetMRenderQLevel()) {
        case 2:
            m_shadows = false;
            break;
        case 1:
            m_lighting = m_shadows = false;
            break;
        case 0:
            m_lighting = m_shadows = m_highQuality = false;
            break;
        default:
            break;
        }
    }
    if (drawingState & kForcedLighting)
        m_lighting = true;
    if (!(drawingState & kShadowsAllowed))
        m_shadows = m_highQuality = false;
    if (drawingState & kAllEffectsOff)
        m_lighting = m_shadows = m_highQuality = false;

    const CSceneManager* manager = project ? project->getSceneManager() : nullptr;
    if (drawingState & kForcedLighting)
        m_materialScheme = kSchemeLighting;
    else if (m_lighting && m_shadows)
        m_materialScheme = manager && manager->isShadowTechniqueTextureBased() ? kSchemeLightingShadowMaps
                                                                                : kSchemeLighting;
    else if (m_lighting)
        m_materialScheme = kSchemeLightingNoSpecular;
    else
        m_materialScheme = kSchemeFixedFunction;

    if (project)
        project->getAmbientLightColor(m_ambientColour, m_backgroundColour, m_lighting);
    switch (drawingState & kBackgroundMask) {
    case 2:
        m_backgroundColour = Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f);
        break;
    case 3:
        m_backgroundColour = Ogre::ColourValue(0.4f, 0.4f, 0.4f, 0.0f);
        break;
    case 4:
        m_backgroundColour = Ogre::ColourValue(0.96f, 0.96f, 0.96f, 1.0f);
        break;
    case 5:
        m_backgroundColour = Ogre::ColourValue(0.95f, 0.95f, 0.95f, 0.0f);
        break;
    case 6:
        m_backgroundColour = Ogre::ColourValue(0.0f, 0.0f, 0.0f, 0.0f);
        break;
    default:
        break;
    }

    m_visibilityBits = 0x20000;
    if (m_lighting) {
        m_visibilityBits |= 0x40000;
        if (project && project->isSkyLightEnabled())
            m_visibilityBits |= 0x10000;
    }
    if (m_highQuality)
        m_visibilityBits |= kReflectionsBit;
    if (drawingState & kExtraVisibility)
        m_visibilityBits |= 0x100000;
    m_updateEyeLight = !(drawingState & kEyeLightFixed);
}

void CRenderingParameters::dropShadows() {
    // The viewport keeps the engine's shadow path and the scheme its look; only the receivers let
    // all light through and no shadow texture is rendered.
    m_shadowsShown = false;
}

bool CRenderingParameters::areApplied() const { return m_appliedMarker == currentFrame(); }

void CRenderingParameters::apply(CProject* project, Ogre::Viewport* viewport, const Ogre::Vector3& cameraDirection) {
    if (areApplied())
        return;
    m_appliedMarker = currentFrame();
    if (viewport) {
        viewport->setBackgroundColour(m_backgroundColour);
        viewport->setShadowsEnabled(m_shadows);
        viewport->setVisibilityMask((viewport->getVisibilityMask() & ~kVisibilityMask) | m_visibilityBits);
        viewport->setMaterialScheme(CMaterialOrganizer::getViewportSchemeName(m_materialScheme));
    }
    CSceneManager* manager = project ? project->getSceneManager() : nullptr;
    if (!manager)
        return;
    if (viewport)
        manager->setCurrentViewport(viewport);
    manager->setAmbientLight(m_ambientColour);
    // A view that shows shadows has the casters without a cached texture rendered.
    manager->setShadowsShown(m_shadows && m_shadowsShown);
    if (m_shadows && m_shadowsShown)
        manager->setShadowTexturesNeeded(true);
    manager->setShadowUseInfiniteFarPlane(CXSettings::getBoolValueForKey("APShadowUseInfiniteFarPlane", true));
    if (m_highQuality)
        manager->setReflectionsUpdated(false);
    Ogre::Light* eye = project->getEyeLight();
    if (!eye)
        return;
    if (m_updateEyeLight && cameraDirection.squaredLength() > 0.0f) {
        // The eye light shines along its node's -Z, from where the camera looks.
        if (Ogre::SceneNode* node = eye->getParentSceneNode())
            node->setDirection(cameraDirection.normalisedCopy(), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    }
    if (manager->isShadowTechniqueTextureBased()) {
        Ogre::GpuProgramManager& programs = Ogre::GpuProgramManager::getSingleton();
        const auto& shared = programs.getAvailableSharedParameters();
        if (shared.find("aux_light_params") != shared.end())
            programs.getSharedParameters("aux_light_params")->setNamedConstant("aux_lightPos", eye->getAs4DVector(false));
    }
}

} // namespace zelkcore
