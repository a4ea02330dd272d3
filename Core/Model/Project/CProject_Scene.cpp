/*
 * Builds and tears down the project's 3D scene and keeps its lights in step with the place, the
 * date and the turn of the site. createScene makes what is missing and ends in setupSceneManager,
 * which gives a fresh manager its eye light and shadow technique and then creates the sky.
 * updateSky carries orientation, coordinates, clouds and time from the members into the sky, so a
 * change to one of them shows once it has run. A null m_sky means no sky; the eye light is the
 * project's light 0.
 */
#include "Core/Model/Project/CProject.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Materials/CMaterialContourUpdater.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightVisibilityDatabase.h"
#include "Core/View3D/CPickHelper.h"
#include "Core/View3D/CSceneManager.h"
#include "Platform/Sky/Astronomy.h"
#include "Platform/Sky/CloudLayer.h"
#include "Platform/Sky/SkyBody.h"
#include "Platform/Sky/SkyDome.h"
#include "Platform/Sky/SkySystem.h"

#include <OgreLight.h>
#include <OgreRenderSystem.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include <cmath>

namespace zelkcore {

namespace {

// An hour is 3,600,000,000 microseconds, more than 32 bits hold, so the first factor is made
// 64-bit before the product is taken.
constexpr int64_t kMicrosecondsPerHour = int64_t(3600) * 1000000;
constexpr int64_t kMicrosecondsPerDay = 24 * kMicrosecondsPerHour;

// The start of the day that holds the time; days before 1970 count downwards too.
int64_t startOfDay(int64_t microseconds) {
    // Division truncates towards zero, so a negative remainder means one day too late: -1 gives 0,
    // corrected to day -1. An exact midnight has no remainder and stays.
    int64_t day = microseconds / kMicrosecondsPerDay;
    if (microseconds % kMicrosecondsPerDay < 0)
        --day;
    return day * kMicrosecondsPerDay;
}

const char* const kSource = "Core/CProject";

// Dome, moon, sun, point star field and clouds.
constexpr unsigned kSkyComponents = sky::componentSkyDome | sky::componentMoon | sky::componentSun |
                                    sky::componentPointStarfield | sky::componentClouds;
// The sun and the moon light what the sky lights; the eye light what the viewer sees.
constexpr uint32_t kSkyLightVisibilityFlags = 0x10000;
constexpr uint32_t kEyeLightVisibilityFlags = 0x20000;

// Shadow maps need render-to-texture; before the first window there are no capabilities to ask,
// and the texture path is then assumed to work.
bool areShadowMapsSupported() {
    Ogre::RenderSystem* renderSystem = Ogre::Root::getSingletonPtr() ? Ogre::Root::getSingleton().getRenderSystem()
                                                                      : nullptr;
    const Ogre::RenderSystemCapabilities* capabilities = renderSystem ? renderSystem->getCapabilities() : nullptr;
    return !capabilities || capabilities->hasCapability(Ogre::RSC_HWRENDER_TO_TEXTURE);
}

// Changes Ogre's technique and the manager's kTextureShadows bit together, so that the two agree;
// the other state bits keep their values.
void setShadowTechnique(CSceneManager* manager, bool textureShadows) {
    manager->setShadowTechnique(textureShadows ? Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED
                                               : Ogre::SHADOWTYPE_STENCIL_ADDITIVE);
    const uint32_t flags = manager->getStateFlags();
    manager->setStateFlags(textureShadows ? flags | CSceneManager::kTextureShadows
                                          : flags & ~CSceneManager::kTextureShadows);
}

// Under shadow maps a light that shines has its maps drawn again, and one that went out leaves
// them.
void reportLightToShadows(CSceneManager* manager, Ogre::Light* light, bool shining) {
    if (!manager || !light || !manager->areTextureShadowsOn())
        return;
    if (shining)
        manager->movableObjectMoved(light);
    else
        manager->movableObjectDetached(light);
}

} // namespace

// Can be called repeatedly, as each part is made only if it is missing. When no scene manager can
// be had it returns without a scene node.
void CProject::createScene() {
    if (isOgreAlive() && !m_pSceneManager)
        if (CGlobals* globals = CGlobals::getSingleton())
            m_pSceneManager = globals->createNewSceneManager();
    if (!m_pSceneManager)
        return;
    m_pSceneManager->setProject(this);
    if (!m_pickHelper)
        m_pickHelper = CPickHelper::create(getOgreSceneManager());
    if (!m_collisionDetection)
        m_collisionDetection = std::make_unique<CCollisionDetection>(this, Ogre::Vector3(0.2f, 0.2f, 0.875f));
    if (!m_pSceneNode) {
        CXOgreLockGuard lock;
        m_pSceneNode = getRootSceneNode()->createChildSceneNode(getGUIDstring());
    }
    attachLightsToSceneNode(getSceneNode());
    setupSceneManager();
}

// The first pass is told by a manager with no shadow technique and no sky; later passes go
// straight to the sky. With SKY_None the technique is left unset here.
void CProject::setupSceneManager() {
    CGlobals* globals = CGlobals::getSingleton();
    if (!m_pSceneManager || !globals || !isOgreAlive())
        return;
    // Held over the whole set-up; createSky and updateSky take the lock again inside it, so it
    // must admit the thread that already has it.
    CXOgreLockGuard lock;
    // A fresh scene manager has no shadow technique yet.
    if (m_pSceneManager->getShadowTechnique() == Ogre::SHADOWTYPE_NONE && !m_sky && m_skyType != SKY_None) {
        initLights(false);
        const CSettings* settings = CSettings::getSingleton();
        setShadowTechnique(m_pSceneManager, settings && settings->APGetUseShadowMaps() && areShadowMapsSupported());
    }
    // SKY_Wanted becomes SKY_Present even if the creation below fails. As the test there is for
    // SKY_Present with a null m_sky, the next call tries again.
    if (m_skyType == SKY_Wanted)
        m_skyType = SKY_Present;
    if (m_skyType == SKY_Present && !m_sky)
        createSky();
    updateSky();
    addChangedFlags(0x40);
}

void CProject::createSky() {
    CXOgreLockGuard lock;
    // A device that cannot make the sky's resources leaves the scene without a sky, lit by the eye
    // light and the ambient colour; the project itself stays usable.
    try {
        m_sky = std::make_unique<sky::SkySystem>(getOgreSceneManager(), kSkyComponents);
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
        return;
    }
    if (sky::SkyBody* sun = m_sky->getSun()) {
        sun->getMainLight()->setVisibilityFlags(kSkyLightVisibilityFlags);
        sun->setAmbientMultiplier(Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
        sun->setDiffuseMultiplier(Ogre::ColourValue(1.0f, 1.0f, 0.9f, 1.0f));
        sun->setSpecularMultiplier(Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f));
    }
    if (sky::SkyBody* moon = m_sky->getMoon())
        moon->getMainLight()->setVisibilityFlags(kSkyLightVisibilityFlags);
    // The sky stays around the camera and fits its clip range, but the 3D view keeps its own
    // background, the scene its own fog and the dome no haze.
    m_sky->setAutoMoveCameraNode(true);
    m_sky->setAutoNotifyCameraChanged(true);
    m_sky->setAutoViewportBackground(false);
    m_sky->setManageSceneFog(false);
    if (sky::SkyDome* dome = m_sky->getSkyDome())
        dome->setHazeEnabled(false);
}

void CProject::updateSky() {
    if (!m_sky)
        return;
    CXOgreLockGuard lock;
    // The sky's frame is Y-up with north along +Z; the model is Z-up with north along +Y before the
    // site is turned.
    const Ogre::Quaternion orientation =
        Ogre::Quaternion(Ogre::Radian(m_worldOrientationAngle + Ogre::Math::PI), Ogre::Vector3::UNIT_Z) *
        Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
    // The right-hand turn applies first: a quarter turn about X takes the sky's up, +Y, to +Z and
    // its north, +Z, to -Y; the half turn about Z then takes -Y to +Y. The site's angle, in
    // radians, adds to that.
    for (Ogre::SceneNode* node : {m_sky->getCameraNode(), m_sky->getGroundNode()}) {
        node->setOrientation(orientation);
        node->_update(true, false);
    }
    // The coefficients are fractions of the half circle and of the quarter circle: a longitude of
    // 0.5 is 90 degrees, a latitude of 0.5 is 45 degrees.
    m_sky->setObserverLongitude(double(m_longitudeKoef) * 180.0);
    m_sky->setObserverLatitude(double(m_latitudeKoef) * 90.0);
    for (size_t i = 0; i < m_sky->getCloudLayerCount(); ++i) {
        sky::CloudLayer* layer = m_sky->getCloudLayer(i);
        layer->setHeight(25.0f + 50.0f * float(i));
        layer->setMeshParameters(100000.0f, 100000.0f, 10, 10);
        layer->setFadeDistances(500.0f, 900.0f);
        layer->setFadeDistanceMeasurementVector(Ogre::Vector3(1.0f, 1.0f, 0.0f));
        layer->setCloudCover(m_cloudiness);
    }
    sky::UniversalClock& clock = m_sky->getUniversalClock();
    // Microseconds since 1970 become days on top of the epoch's Julian day, so noon of the first
    // day adds 0.5. Julian days here count universal time, not local.
    clock.setJulianDay(double(getEffectiveUtcDateTime().microseconds()) / 86400000000.0 + sky::kJulianDayUnixEpoch);
    // A scale of zero holds the clock at this instant, whatever time passes between updates.
    clock.setTimeScale(0.0);
    m_sky->updateSubcomponents(0.1);
    // The bodies' nodes turned with the new instant.
    m_sky->getCameraNode()->_update(true, false);

    CSceneManager* manager = getSceneManager();
    // Both bodies are reported, not just the one that shines, because the one that has set must
    // leave the shadow maps.
    for (sky::SkyBody* body : {m_sky->getSun(), m_sky->getMoon()}) {
        if (!body)
            continue;
        Ogre::Light* light = body->getMainLight();
        if (m_lvdb)
            m_lvdb->invalidateVisibilityVolumesForCaster(light);
        reportLightToShadows(manager, light, light->getVisible());
    }
    // The eye light follows the sky at 0.4 of its diffuse colour, so a channel of 1.0 gives 0.4.
    // Without a sky the grey set in initLights stays.
    Ogre::Light* skyLight = getSkyLight();
    CLight* eye = getLightAt(0);
    if (skyLight && eye && eye->getOgreLight()) {
        const Ogre::ColourValue colour = skyLight->getDiffuseColour() * 0.4f;
        eye->setDiffuseColour(CXColor(colour.r, colour.g, colour.b, colour.a));
    }
}

void CProject::preViewportUpdate(const Ogre::RenderTargetViewportEvent& event) {
    if (m_sky && event.source && event.source->getCamera())
        m_sky->preViewportUpdate(event.source);
}

// Drops the sky alone and leaves m_skyType as it is, so the next setupSceneManager finds
// SKY_Present with no sky and builds it again.
void CProject::destroyDeviceDependedResources() {
    if (!m_sky)
        return;
    CXOgreLockGuard lock;
    m_sky.reset();
}

// A scene node implies a manager, because createScene makes the node only with one, so
// m_pSceneManager needs no test here. The manager and the sky are not taken down.
void CProject::destroyScene() {
    if (!getSceneNode())
        return;
    CXOgreLockGuard lock;
    m_selection.deselectAll();
    destroyLightsScene();
    if (m_site)
        m_site->destroyScene();
    m_pSceneManager->destroySceneNode(m_pSceneNode);
    m_pSceneNode = nullptr;
}

void CProject::removeAllLights() {
    if (m_site)
        m_site->removeAllLights();
    CLightOwner::removeAllLights();
}

void CProject::initLights(bool specular) {
    if (getLightsCount() == 2)
        removeLightAt(0);
    if (!isOgreAlive())
        return;
    CLight* light = getLightAt(0);
    if (!light)
        light = createAddLight(CXSize(100.0f, 100.0f), false);
    if (!light)
        return;
    light->setVisible(true);
    light->setType(CLight::ELT_Directional);
    // Over the viewer's shoulder, so that faces turned to the camera are lit.
    light->setDirection(Ogre::Vector3(-0.06f, 0.64f, -0.76f));
    light->setDiffuseColour(CXColor(0.8f, 0.8f, 0.8f, 1.0f));
    light->setSpecularColour(specular ? CXColor(1.0f, 1.0f, 1.0f, 1.0f) : CXColor(0.0f, 0.0f, 0.0f, 1.0f));
    light->setCastShadows(false);
    light->setVisibilityFlags(kEyeLightVisibilityFlags);
    attachLightsToSceneNode(getSceneNode());
    updateSky();
    addChangedFlags(0x40);
}

// Prefers a visible sun, then a visible moon. With neither visible it still returns a light, the
// sun before the moon, so null means there is no sky or the sky has neither body.
Ogre::Light* CProject::getSkyLight() const {
    if (!m_sky)
        return nullptr;
    Ogre::Light* sun = m_sky->getSun() ? m_sky->getSun()->getMainLight() : nullptr;
    Ogre::Light* moon = m_sky->getMoon() ? m_sky->getMoon()->getMainLight() : nullptr;
    if (sun && sun->getVisible())
        return sun;
    if (moon && moon->getVisible())
        return moon;
    return sun ? sun : moon;
}

Ogre::Light* CProject::getEyeLight() const {
    if (!m_sky)
        return nullptr;
    const CLight* light = getLightAt(0);
    return light ? light->getOgreLight() : nullptr;
}

void CProject::setSkyLightEnabled(bool enabled) {
    m_skyLightEnabled = enabled;
    addChangedFlags(0x4);
    if (m_sky)
        reportLightToShadows(getSceneManager(), getSkyLight(), enabled);
}

void CProject::setWorldOrientationAngle(float angle) {
    m_worldOrientationAngle = angle;
    updateSky();
    if (CCompass* compass = m_site ? m_site->getCompass() : nullptr)
        compass->setStateFlags(0x18);
    addChangedFlags(0x40);
}

void CProject::switchShadowTechnique(bool textureShadows) {
    if (!getSceneManager())
        return;
    CXOgreLockGuard lock;
    setShadowTechnique(m_pSceneManager, textureShadows);
    // Shadows are part of the entities the elements build, so every element builds again.
    struct Invalidator : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override {
            if (product->isKindOf(ECI_BuildingElement) || product->isKindOf(ECI_Sprite))
                product->setStateFlags(CProduct::SF_3DRepresentationInvalid);
        }
    } invalidator;
    visitAll(&invalidator, CVisitor::kAfterChildren, -1);
}

// Follows a load, which took the scene down in serializeDocument. The scene is made first, then
// the site is told, then contours and room databases are brought up to date.
void CProject::afterLoadEvent(IfcGeometricProjectionEnum view) {
    createScene();
    if (m_site) {
        setupSceneManager();
        m_site->afterLoadEvent(view);
        {
            // Material contours read with the model follow its outlines as they are now; that is
            // no edit of the user's either.
            CUndoManager* undo = getCommands(true) ? getCommands(true)->getUndoManager() : nullptr;
            if (undo)
                undo->disableUndoRegistration();
            CMaterialContourUpdater::updateProject(this);
            if (undo)
                undo->enableUndoRegistration();
        }
        if (m_lvdb) {
            // Bringing the loaded model up to date is no edit the user could undo.
            CUndoManager* undo = getCommands(true) ? getCommands(true)->getUndoManager() : nullptr;
            if (undo)
                undo->disableUndoRegistration();
            m_lvdb->invalidateAllVisibilityVolumes();
            if (CCommands* commands = getCommands(true))
                commands->updateAllRoomDatabasesIfRequired();
            if (undo)
                undo->enableUndoRegistration();
        }
    }
    // The flag comes from a document saved as a template. The global settings replace its defaults
    // once, and clearing the flag makes it an ordinary project from then on.
    if (m_isTemplate) {
        initDefaultsFromGlobalSettings();
        m_isTemplate = false;
    }
}

CProject::EDaytimeMode CProject::getApproximateDaytimeMode() const {
    if (m_daytimeMode != EDM_Custom)
        return m_daytimeMode;
    const int64_t micros = m_customDateTime.microseconds();
    // Counting from the start of the day keeps the hour between 0 and 23, before 1970 too. Minutes
    // are dropped, so 09:59 is hour 9 and morning, while 22:00 falls through to night.
    const int64_t hour = (micros - startOfDay(micros)) / kMicrosecondsPerHour;
    if (hour < 4)
        return EDM_Night;
    if (hour < 10)
        return EDM_Morning;
    if (hour < 16)
        return EDM_Day;
    if (hour < 22)
        return EDM_Evening;
    return EDM_Night;
}

// Puts a preset's hour on the custom date, so the date still sets the season: EDM_Evening on 11
// May gives 18:50 that day. The result is local time.
CXDateTime CProject::getEffectiveDateTime() const {
    const int64_t micros = m_customDateTime.microseconds();
    const int64_t day = startOfDay(micros);
    const int64_t minute = 60 * int64_t(1000000);
    switch (m_daytimeMode) {
    case EDM_Day: return CXDateTime(day + 13 * kMicrosecondsPerHour);
    case EDM_Night: return CXDateTime(day + 1 * kMicrosecondsPerHour);
    case EDM_Morning: return CXDateTime(day + 9 * kMicrosecondsPerHour);
    case EDM_Evening: return CXDateTime(day + 18 * kMicrosecondsPerHour + 50 * minute);
    default: return m_customDateTime;
    }
}

CXDateTime CProject::getEffectiveUtcDateTime() const {
    const CXDateTime local = getEffectiveDateTime();
    if (!m_timeZoneName.empty())
        if (std::optional<CXDateTime> utc = CXDateTime::getUtcTime(local, m_timeZoneName))
            return *utc;
    // Without a zone, each 15 degrees of longitude east is one hour ahead of universal time,
    // rounded to the nearest hour: floor(koef x 12 + 0.5).
    const double hours = std::floor(double(m_longitudeKoef) * 12.0 + 0.5);
    // A longitude of 0.075, 13.5 degrees east, gives floor(0.9 + 0.5) = 1, so 13:00 local is 12:00
    // universal. At -0.41 the floor of -4.42 is -5, and subtracting it adds five hours.
    return CXDateTime(local.microseconds() - int64_t(hours) * kMicrosecondsPerHour);
}

void CProject::getAmbientLightColor(Ogre::ColourValue& ambient, Ogre::ColourValue& ground, bool lighting) const {
    struct Row {
        float normal[3], bright[3];
    };
    // Indexed by the number of the daytime mode, so the rows must keep the order of the enum.
    static const Row rows[] = {
        {{0.9f, 0.9f, 0.9f}, {1.0f, 1.0f, 1.0f}},
        {{0.36f, 0.36f, 0.414f}, {0.4f, 0.4f, 0.46f}},
        {{0.7f, 0.68f, 0.65f}, {0.9f, 0.85f, 0.8f}},
        {{0.81f, 0.792f, 0.792f}, {0.9f, 0.88f, 0.88f}},
    };
    const int mode = getApproximateDaytimeMode();
    const Row& row = rows[mode >= 0 && mode < 4 ? mode : 0];
    const CSettings* settings = CSettings::getSingleton();
    // The brighter row needs lighting off and render quality 0; missing settings count as quality
    // 0.
    const bool bright = !lighting && (!settings || settings->APGetRenderQuality() == 0);
    const float* a = bright ? row.bright : row.normal;
    ambient = Ogre::ColourValue(a[0], a[1], a[2], 1.0f);
    // The ground takes the normal row even when the ambient colour is bright: a ground channel of
    // 0.5 with 0.9 gives 0.45. Its alpha passes unchanged.
    ground = Ogre::ColourValue(m_groundColor.r * row.normal[0], m_groundColor.g * row.normal[1],
                               m_groundColor.b * row.normal[2], m_groundColor.a);
}

} // namespace zelkcore
