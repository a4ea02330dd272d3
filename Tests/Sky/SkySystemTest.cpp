#include "Platform/Sky/SkySystem.h"

#include "Platform/Sky/Astronomy.h"
#include "Platform/Sky/CloudLayer.h"
#include "Platform/Sky/PointStarfield.h"
#include "Platform/Sky/SkyColours.h"
#include "Platform/Sky/SkyBody.h"
#include "Platform/Sky/SkyDome.h"
#include "Platform/Sky/SkyResources.h"
#include "Tests/Sky/SkyTestTimes.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <Ogre.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using skytest::julianDay;

// Every component, as a project asks for them.
constexpr unsigned kAllComponents = sky::componentSkyDome | sky::componentMoon | sky::componentSun |
                                    sky::componentPointStarfield | sky::componentClouds;

// What a sky leaves in the engine: resources by manager, scene objects by kind and scene nodes.
struct EngineCensus {
    size_t materials = 0;
    size_t textures = 0;
    size_t meshes = 0;
    size_t manualObjects = 0;
    size_t lights = 0;
    size_t rootChildren = 0;

    static EngineCensus take(Ogre::SceneManager* sceneManager) {
        EngineCensus census;
        census.materials = count(Ogre::MaterialManager::getSingleton());
        census.textures = count(Ogre::TextureManager::getSingleton());
        census.meshes = count(Ogre::MeshManager::getSingleton());
        census.manualObjects = sceneManager->getMovableObjects(Ogre::ManualObjectFactory::FACTORY_TYPE_NAME).size();
        census.lights = sceneManager->getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME).size();
        census.rootChildren = sceneManager->getRootSceneNode()->numChildren();
        return census;
    }

    bool operator==(const EngineCensus&) const = default;

private:
    static size_t count(Ogre::ResourceManager& manager) {
        size_t resources = 0;
        for (auto it = manager.getResourceIterator(); it.hasMoreElements(); it.moveNext())
            ++resources;
        return resources;
    }
};

std::ostream& operator<<(std::ostream& out, const EngineCensus& c) {
    return out << "materials " << c.materials << ", textures " << c.textures << ", meshes " << c.meshes
               << ", manual objects " << c.manualObjects << ", lights " << c.lights << ", root children "
               << c.rootChildren;
}

// The mean of the middle quarter of an image: a star or two in it changes little.
Ogre::ColourValue centreAverage(const Ogre::Image& image) {
    Ogre::ColourValue sum(0.0f, 0.0f, 0.0f, 0.0f);
    const size_t w = image.getWidth(), h = image.getHeight();
    for (size_t y = h * 3 / 8; y < h * 5 / 8; ++y)
        for (size_t x = w * 3 / 8; x < w * 5 / 8; ++x)
            sum += image.getColourAt(x, y, 0);
    return sum / static_cast<float>((w / 4) * (h / 4));
}

float brightness(const Ogre::ColourValue& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

void expectSameDirection(const Ogre::Vector3& actual, const Ogre::Vector3& expected) {
    EXPECT_LT(actual.normalisedCopy().angleBetween(expected.normalisedCopy()).valueDegrees(), 0.01f)
        << actual << " against " << expected;
}

class SkySystemTest : public quillotest::OgreRenderTest {
protected:
    std::unique_ptr<sky::SkySystem> makeSky(unsigned components = kAllComponents) {
        return std::make_unique<sky::SkySystem>(sceneManager(), components);
    }

    // Golden, Colorado at 12:30:30 local time on 17 October 2003: the sun 40 degrees high, a little
    // west of south.
    static void setGoldenAfternoon(sky::SkySystem& sky) {
        sky.setObserverLatitude(39.742476);
        sky.setObserverLongitude(-105.1786);
        sky.getUniversalClock().setTimeScale(0.0);
        sky.getUniversalClock().setJulianDay(julianDay(2003, 10, 17, 19, 30, 30.0));
        sky.updateSubcomponents(0.1);
    }

    // Midnight at 45 degrees north on the Greenwich meridian, an hour after the full moon of 10 May
    // 2017: the sun far below the horizon, the moon high in the south.
    static void setFullMoonMidnight(sky::SkySystem& sky) {
        sky.setObserverLatitude(45.0);
        sky.setObserverLongitude(0.0);
        sky.getUniversalClock().setTimeScale(0.0);
        sky.getUniversalClock().setJulianDay(julianDay(2017, 5, 10, 23, 0));
        sky.updateSubcomponents(0.1);
    }
};

TEST_F(SkySystemTest, createsTheComponentsOfItsMask) {
    std::unique_ptr<sky::SkySystem> all = makeSky();
    EXPECT_NE(all->getSkyDome(), nullptr);
    EXPECT_NE(all->getSun(), nullptr);
    EXPECT_NE(all->getMoon(), nullptr);
    EXPECT_NE(all->getPointStarfield(), nullptr);
    EXPECT_EQ(all->getCloudLayerCount(), 2u);
    EXPECT_NE(all->getCloudLayer(1), nullptr);
    EXPECT_EQ(all->getCloudLayer(2), nullptr);
    EXPECT_EQ(all->getSun()->getKind(), sky::SkyBody::Kind::sun);
    EXPECT_EQ(all->getMoon()->getKind(), sky::SkyBody::Kind::moon);

    std::unique_ptr<sky::SkySystem> sunOnly = makeSky(sky::componentSun);
    EXPECT_EQ(sunOnly->getSkyDome(), nullptr);
    EXPECT_NE(sunOnly->getSun(), nullptr);
    EXPECT_EQ(sunOnly->getMoon(), nullptr);
    EXPECT_EQ(sunOnly->getPointStarfield(), nullptr);
    EXPECT_EQ(sunOnly->getCloudLayerCount(), 0u);
}

TEST_F(SkySystemTest, sunLightShinesFromTheSunsPlaceByDay) {
    std::unique_ptr<sky::SkySystem> sky = makeSky();
    setGoldenAfternoon(*sky);
    EXPECT_NEAR(sky->getSunElevation(), 39.89, 0.5);

    Ogre::Light* light = sky->getSun()->getMainLight();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getType(), Ogre::Light::LT_DIRECTIONAL);
    EXPECT_TRUE(light->isVisible());
    EXPECT_GT(brightness(light->getDiffuseColour()), 0.9f);
    sky->getCameraNode()->_update(true, false);
    expectSameDirection(light->getDerivedDirection(), -sky->getSunDirection());
    const sky::Direction published = sky::skyDirection({194.34024, 90.0 - 50.11162});
    EXPECT_LT(sky->getSunDirection().angleBetween(Ogre::Vector3(published.x, published.y, published.z)).valueDegrees(),
              0.5f);
    // The moon is up, but gives no light by day.
    EXPECT_GT(sky->getMoonElevation(), 0.0);
    EXPECT_FALSE(sky->getMoon()->getMainLight()->isVisible());
}

TEST_F(SkySystemTest, theSkysFrameTurnsWithItsNodes) {
    std::unique_ptr<sky::SkySystem> sky = makeSky();
    setGoldenAfternoon(*sky);
    // The turn that makes the sky's +Y the scene's +Z, and north the scene's +Y.
    const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Z) *
                               Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
    sky->getCameraNode()->setOrientation(q);
    sky->getGroundNode()->setOrientation(q);
    sky->getCameraNode()->_update(true, false);
    const Ogre::Vector3 toSun = -sky->getSun()->getMainLight()->getDerivedDirection();
    EXPECT_NEAR(std::asin(toSun.z) * 180.0f / Ogre::Math::PI, sky->getSunElevation(), 0.01);
    // A little west of south: -Y and -X in a scene whose north is +Y and east +X.
    EXPECT_LT(toSun.y, 0.0f);
    EXPECT_LT(toSun.x, 0.0f);
    expectSameDirection(q * Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_Y);
    expectSameDirection(q * Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_X);
}

TEST_F(SkySystemTest, skyLightAndColoursFollowTheSunIntoTheNight) {
    std::unique_ptr<sky::SkySystem> sky = makeSky();
    sky->getSun()->setDiffuseMultiplier(Ogre::ColourValue(1.0f, 1.0f, 0.9f, 1.0f));
    sky->getSun()->setAmbientMultiplier(Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1.0f));
    setGoldenAfternoon(*sky);
    const Ogre::ColourValue dayZenith = sky->getSkyDome()->colourAt(Ogre::Vector3::UNIT_Y);
    const Ogre::ColourValue sunDiffuse = sky->getSun()->getMainLight()->getDiffuseColour();
    const Ogre::ColourValue sunColour = sky::sunLightColour(sky->getSunElevation());
    EXPECT_NEAR(sunDiffuse.g, sunColour.g, 1e-6f);
    EXPECT_NEAR(sunDiffuse.b, 0.9f * sunColour.b, 1e-6f);
    EXPECT_NEAR(brightness(sky->getSun()->getAmbientColour()), 0.2f * brightness(sky->getSun()->getMainLight()->getDiffuseColour()),
                0.02f);
    EXPECT_FALSE(sky->getPointStarfield()->getManualObject()->isVisible());

    setFullMoonMidnight(*sky);
    EXPECT_LT(sky->getSunElevation(), -18.0);
    EXPECT_GT(sky->getMoonElevation(), 20.0);
    EXPECT_GT(sky->getMoonIlluminatedFraction(), 0.98);
    EXPECT_FALSE(sky->getSun()->getMainLight()->isVisible());
    Ogre::Light* moonLight = sky->getMoon()->getMainLight();
    EXPECT_TRUE(moonLight->isVisible());
    EXPECT_GT(brightness(moonLight->getDiffuseColour()), 0.2f);
    EXPECT_LT(brightness(moonLight->getDiffuseColour()), 0.5f);
    sky->getCameraNode()->_update(true, false);
    expectSameDirection(moonLight->getDerivedDirection(), -sky->getMoonDirection());

    const Ogre::ColourValue nightZenith = sky->getSkyDome()->colourAt(Ogre::Vector3::UNIT_Y);
    EXPECT_GT(dayZenith.b, dayZenith.r + 0.3f);
    EXPECT_LT(brightness(nightZenith), 0.05f * brightness(dayZenith) + 0.02f);
    EXPECT_TRUE(sky->getPointStarfield()->getManualObject()->isVisible());
    EXPECT_EQ(sky->getPointStarfield()->getVisibility(), 1.0f);
}

// The stars keep their places on the celestial sphere: its pole stands due north at the
// observer's latitude, and a star on the equator crosses the meridian at its right ascension's
// sidereal time.
TEST_F(SkySystemTest, starFieldTurnsWithTheCelestialSphere) {
    std::unique_ptr<sky::SkySystem> sky = makeSky();
    setFullMoonMidnight(*sky);
    const Ogre::Quaternion turn = sky->getPointStarfield()->getManualObject()->getParentSceneNode()->getOrientation();
    const Ogre::Vector3 pole = turn * Ogre::Vector3::UNIT_Z;
    EXPECT_NEAR(Ogre::Math::ASin(pole.y).valueDegrees(), 45.0f, 0.01f);
    EXPECT_NEAR(pole.x, 0.0f, 1e-4f);
    const double jd = sky->getUniversalClock().getJulianDay();
    const double rightAscension = sky::greenwichMeanSiderealTime(jd);
    const Ogre::Vector3 star(std::cos(rightAscension * M_PI / 180.0), std::sin(rightAscension * M_PI / 180.0), 0.0f);
    const sky::Direction onMeridian = sky::skyDirection({180.0, 45.0});
    expectSameDirection(turn * star, Ogre::Vector3(onMeridian.x, onMeridian.y, onMeridian.z));
}

TEST_F(SkySystemTest, clockAdvancesOnlyByItsTimeScale) {
    std::unique_ptr<sky::SkySystem> sky = makeSky(sky::componentSun);
    sky::UniversalClock& clock = sky->getUniversalClock();
    clock.setJulianDay(2458000.25);
    clock.setTimeScale(0.0);
    sky->updateSubcomponents(3600.0);
    EXPECT_DOUBLE_EQ(clock.getJulianDay(), 2458000.25);
    clock.setTimeScale(2.0);
    sky->updateSubcomponents(43200.0);
    EXPECT_DOUBLE_EQ(clock.getJulianDay(), 2458001.25);
}

// A damaged document can hand in any number: the sky keeps its last good place and instant.
TEST_F(SkySystemTest, ignoresPlacesAndInstantsThatAreNotNumbers) {
    std::unique_ptr<sky::SkySystem> sky = makeSky();
    setGoldenAfternoon(*sky);
    const Ogre::Vector3 sun = sky->getSunDirection();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    sky->setObserverLatitude(nan);
    sky->setObserverLongitude(infinity);
    sky->getUniversalClock().setJulianDay(nan);
    sky->getUniversalClock().setTimeScale(infinity);
    sky->updateSubcomponents(0.1);
    EXPECT_EQ(sky->getSunDirection(), sun);
    EXPECT_DOUBLE_EQ(sky->getUniversalClock().getJulianDay(), julianDay(2003, 10, 17, 19, 30, 30.0));

    // A latitude past the pole stands at the pole.
    sky->setObserverLatitude(135.0);
    EXPECT_EQ(sky->getObserverLatitude(), 90.0);
    sky->setObserverLongitude(-105.1786 + 720.0);
    EXPECT_NEAR(sky->getObserverLongitude(), -105.1786, 1e-9);
}

TEST_F(SkySystemTest, managedFogTakesTheHorizonAndGivesBackTheScenesFog) {
    sceneManager()->setFog(Ogre::FOG_LINEAR, Ogre::ColourValue(0.1f, 0.2f, 0.3f), 0.0f, 10.0f, 200.0f);
    {
        std::unique_ptr<sky::SkySystem> sky = makeSky();
        setGoldenAfternoon(*sky);
        EXPECT_EQ(sceneManager()->getFogMode(), Ogre::FOG_LINEAR);
        sky->setManageSceneFog(true);
        EXPECT_EQ(sceneManager()->getFogMode(), Ogre::FOG_EXP2);
        EXPECT_EQ(sceneManager()->getFogColour(), sky->getHorizonColour());
        sky->setManageSceneFog(false);
        EXPECT_EQ(sceneManager()->getFogMode(), Ogre::FOG_LINEAR);
        EXPECT_EQ(sceneManager()->getFogEnd(), 200.0f);
        sky->setManageSceneFog(true);
    }
    EXPECT_EQ(sceneManager()->getFogMode(), Ogre::FOG_LINEAR);
    EXPECT_EQ(sceneManager()->getFogColour(), Ogre::ColourValue(0.1f, 0.2f, 0.3f));
}

TEST_F(SkySystemTest, cloudsFadeAcrossTheGroundAndFollowTheCamera) {
    std::unique_ptr<sky::SkySystem> sky = makeSky();
    const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Z) *
                               Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
    sky->getGroundNode()->setOrientation(q);
    sky::CloudLayer* layer = sky->getCloudLayer(1);
    layer->setHeight(75.0f);
    layer->setMeshParameters(100000.0f, 100000.0f, 10, 10);
    layer->setFadeDistances(500.0f, 900.0f);
    layer->setFadeDistanceMeasurementVector(Ogre::Vector3(1.0f, 1.0f, 0.0f));

    Ogre::Camera* camera = sceneManager()->createCamera("CloudCamera");
    Ogre::SceneNode* cameraNode = sceneManager()->getRootSceneNode()->createChildSceneNode();
    cameraNode->attachObject(camera);
    cameraNode->setPosition(2000.0f, -300.0f, 1.7f);
    cameraNode->_update(true, false);
    sky->notifyCameraChanged(camera);

    // Height does not count along (1, 1, 0): straight above the camera is as near as it gets.
    EXPECT_EQ(layer->fadeAt(Ogre::Vector3(2000.0f, -300.0f, 75.0f)), 1.0f);
    EXPECT_NEAR(layer->fadeAt(Ogre::Vector3(2700.0f, -300.0f, 75.0f)), 0.5f, 1e-4f);
    EXPECT_EQ(layer->fadeAt(Ogre::Vector3(2000.0f, 700.0f, 75.0f)), 0.0f);
    // The drawn grid lies under the camera at the layer's height in the scene.
    Ogre::ManualObject* clouds = layer->getManualObject();
    const Ogre::AxisAlignedBox bounds = clouds->getWorldBoundingBox(true);
    EXPECT_TRUE(bounds.contains(Ogre::Vector3(2000.0f, -300.0f, 75.0f))) << bounds;
    EXPECT_NEAR(bounds.getCenter().z, 75.0f, 1e-3f);
    EXPECT_GT(bounds.getSize().x, 1800.0f);
    EXPECT_LT(bounds.getSize().x, 100000.0f);

    // Turning the ground under a camera that stays keeps the grid under the camera.
    sky->getGroundNode()->setOrientation(Ogre::Quaternion(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Z) * q);
    sky->notifyCameraChanged(camera);
    const Ogre::AxisAlignedBox turned = clouds->getWorldBoundingBox(true);
    EXPECT_TRUE(turned.contains(Ogre::Vector3(2000.0f, -300.0f, turned.getCenter().z))) << turned;
    EXPECT_NEAR(turned.getCenter().z, 75.0f, 1e-3f);

    layer->setCloudCover(0.0f);
    EXPECT_FALSE(clouds->isVisible());
    layer->setCloudCover(2.0f);
    EXPECT_EQ(layer->getCloudCover(), 1.0f);
    EXPECT_TRUE(clouds->isVisible());

    sceneManager()->destroyCamera(camera);
    sceneManager()->destroySceneNode(cameraNode);
}

// Textures the sky paints must come back with their pixels when the engine unloads them to free
// memory and loads them again.
TEST_F(SkySystemTest, paintedTexturesSurviveAnUnload) {
    std::unique_ptr<sky::SkySystem> sky = makeSky(sky::componentClouds);
    sky->getCloudLayer(0)->setCloudCover(0.6f);
    Ogre::TextureUnitState* unit = sky->getCloudLayer(0)
                                       ->getManualObject()
                                       ->getSections()
                                       .front()
                                       ->getMaterial()
                                       ->getTechnique(0)
                                       ->getPass(0)
                                       ->getTextureUnitState(0);
    Ogre::TexturePtr texture = unit->_getTexturePtr();
    ASSERT_TRUE(texture);
    texture->unload();
    texture->load();
    ASSERT_TRUE(texture->isLoaded());
    EXPECT_EQ(texture->getWidth(), 128u);
    Ogre::Image pixels;
    texture->convertToImage(pixels);
    size_t covered = 0;
    for (size_t y = 0; y < pixels.getHeight(); ++y)
        for (size_t x = 0; x < pixels.getWidth(); ++x)
            covered += pixels.getColourAt(x, y, 0).a > 0.5f ? 1 : 0;
    const double fraction = static_cast<double>(covered) / (pixels.getWidth() * pixels.getHeight());
    EXPECT_GT(fraction, 0.3);
    EXPECT_LT(fraction, 0.9);
    texture.reset();
}

TEST_F(SkySystemTest, followsTheCameraOfTheViewportAboutToRender) {
    std::unique_ptr<sky::SkySystem> sky = makeSky();
    setGoldenAfternoon(*sky);
    Ogre::Camera* camera = sceneManager()->createCamera("FollowedCamera");
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(1000.0f);
    Ogre::SceneNode* cameraNode = sceneManager()->getRootSceneNode()->createChildSceneNode();
    cameraNode->attachObject(camera);
    cameraNode->setPosition(10.0f, 20.0f, 30.0f);
    cameraNode->_update(true, false);
    Ogre::Viewport* viewport = window()->addViewport(camera, 5);
    viewport->setBackgroundColour(Ogre::ColourValue::Black);

    sky->setAutoViewportBackground(false);
    sky->preViewportUpdate(viewport);
    EXPECT_EQ(sky->getCameraNode()->getPosition(), Ogre::Vector3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(viewport->getBackgroundColour(), Ogre::ColourValue::Black);
    // The dome fits between the clip planes.
    const float radius = sky->getCameraNode()->getScale().x;
    EXPECT_GT(radius, 0.1f);
    EXPECT_LT(radius, 1000.0f);

    sky->setAutoViewportBackground(true);
    sky->setAutoMoveCameraNode(false);
    cameraNode->setPosition(0.0f, 0.0f, 0.0f);
    cameraNode->_update(true, false);
    sky->preViewportUpdate(viewport);
    EXPECT_EQ(sky->getCameraNode()->getPosition(), Ogre::Vector3(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(viewport->getBackgroundColour(), sky->getHorizonColour());

    window()->removeViewport(5);
    sceneManager()->destroyCamera(camera);
    sceneManager()->destroySceneNode(cameraNode);
}

TEST_F(SkySystemTest, rendersABlueDayAndADarkNight) {
    std::unique_ptr<sky::SkySystem> sky = makeSky();
    Ogre::Camera* camera = sceneManager()->createCamera("SkyCamera");
    camera->setNearClipDistance(0.1f);
    camera->setFarClipDistance(500.0f);
    camera->setAspectRatio(1.0f);
    Ogre::SceneNode* cameraNode = sceneManager()->getRootSceneNode()->createChildSceneNode();
    cameraNode->attachObject(camera);
    // Looking up at 60 degrees, towards the north (+Z in the sky's unturned frame).
    cameraNode->lookAt(Ogre::Vector3(0.0f, 1.7f, 1.0f), Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
    cameraNode->_update(true, false);

    const Ogre::ColourValue background(1.0f, 0.0f, 1.0f);
    Ogre::Image image;
    setGoldenAfternoon(*sky);
    sky->notifyCameraChanged(camera);
    renderToImage(camera, 64, 64, background, image);
    const Ogre::ColourValue day = centreAverage(image);
    EXPECT_GT(day.b, day.r + 0.2f) << day;
    EXPECT_GT(day.b, 0.5f) << day;

    setFullMoonMidnight(*sky);
    sky->notifyCameraChanged(camera);
    renderToImage(camera, 64, 64, background, image);
    const Ogre::ColourValue night = centreAverage(image);
    EXPECT_LT(brightness(night), 0.1f) << night;

    sceneManager()->destroyCamera(camera);
    sceneManager()->destroySceneNode(cameraNode);
}

TEST_F(SkySystemTest, leavesNoEngineObjectOrResourceBehind) {
    const EngineCensus before = EngineCensus::take(sceneManager());
    {
        std::unique_ptr<sky::SkySystem> first = makeSky();
        std::unique_ptr<sky::SkySystem> second = makeSky();
        setGoldenAfternoon(*first);
        setFullMoonMidnight(*second);
        const EngineCensus during = EngineCensus::take(sceneManager());
        EXPECT_GT(during.materials, before.materials);
        EXPECT_GT(during.textures, before.textures);
        EXPECT_EQ(during.lights, before.lights + 4);
        EXPECT_EQ(during.rootChildren, before.rootChildren + 4);
    }
    EXPECT_EQ(EngineCensus::take(sceneManager()), before);
}

// Every window has a sky of its own; clouds painted alike are uploaded once for all of them.
TEST_F(SkySystemTest, skiesThatPaintAlikeShareTheirTextures) {
    const EngineCensus before = EngineCensus::take(sceneManager());
    const std::size_t sharedBefore = sky::SkyResources::sharedTextureCount();
    auto textureOf = [](sky::SkySystem& sky, std::size_t layer) {
        return sky.getCloudLayer(layer)
            ->getManualObject()
            ->getSections()
            .front()
            ->getMaterial()
            ->getTechnique(0)
            ->getPass(0)
            ->getTextureUnitState(0)
            ->_getTexturePtr();
    };
    {
        std::unique_ptr<sky::SkySystem> first = makeSky(sky::componentClouds);
        std::unique_ptr<sky::SkySystem> second = makeSky(sky::componentClouds);
        EXPECT_EQ(sky::SkyResources::sharedTextureCount(), sharedBefore + 1);
        EXPECT_EQ(textureOf(*first, 0), textureOf(*second, 1));

        first->getCloudLayer(0)->setCloudCover(0.6f);
        EXPECT_EQ(sky::SkyResources::sharedTextureCount(), sharedBefore + 2);
        EXPECT_NE(textureOf(*first, 0), textureOf(*second, 0));
        second->getCloudLayer(0)->setCloudCover(0.6f);
        EXPECT_EQ(sky::SkyResources::sharedTextureCount(), sharedBefore + 2);
        EXPECT_EQ(textureOf(*first, 0), textureOf(*second, 0));

        // The sky that goes first takes nothing away from the other.
        first.reset();
        Ogre::TexturePtr kept = textureOf(*second, 0);
        ASSERT_TRUE(kept);
        EXPECT_TRUE(Ogre::TextureManager::getSingleton().resourceExists(kept->getName()));
    }
    EXPECT_EQ(sky::SkyResources::sharedTextureCount(), sharedBefore);
    EXPECT_EQ(EngineCensus::take(sceneManager()), before);
}

// A scene cleared while its sky still exists has destroyed the sky's objects already.
TEST_F(SkySystemTest, goesCleanlyAfterItsSceneWasCleared) {
    const EngineCensus before = EngineCensus::take(sceneManager());
    std::unique_ptr<sky::SkySystem> sky = makeSky();
    setGoldenAfternoon(*sky);
    sceneManager()->clearScene();
    sky.reset();
    EXPECT_EQ(EngineCensus::take(sceneManager()), before);
}

} // namespace
