/*
 * Draws planar mirror images of the scene into a pool of shared textures and shows them on an
 * element's materials. Each reflection pairs one of the six faces of the element's local box, or
 * an automatic choice, with a material. The pairs are kept in a sorted list, and the update walks
 * that list from the front, giving each entry the next texture and rendering through the camera
 * that belongs to that texture's viewport. Entries the walk does not reach go back to a plain
 * picture. Material names carry the face as a digit before a suffix, so the face can be read from
 * the name alone.
 */
#include "Core/Model/Elements/CElement.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/View3D/CLightVisibilityDatabase.h"
#include "Core/View3D/CScene.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRenderTexture.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>
#include <OgreViewport.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {

namespace {

// The unit is found by this name wherever a reflection is read, made or updated; a unit under
// another name is not taken for a reflection.
const char* const kReflectionUnit = "Reflection";
const char* const kReflectionTexture = "Reflection.png";
// The suffix is 12 characters long, which is the minimum length tested when a name is parsed, and
// the face digit stands directly before it.
const std::string kReflectionSuffix = "/_reflection";

// An empty name, or an Ogre that is not running, gives a null pointer without touching the
// manager, so callers only have to test the result.
Ogre::MaterialPtr findMaterial(const std::string& name) {
    if (name.empty() || !isOgreAlive())
        return Ogre::MaterialPtr();
    return Ogre::MaterialManager::getSingleton().getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
}

// Null for a null technique or one without passes, so the result of getBestTechnique can be handed
// in untested.
Ogre::Pass* lastPass(Ogre::Technique* technique) {
    return technique && technique->getNumPasses() > 0 ? technique->getPass(technique->getNumPasses() - 1) : nullptr;
}

// An environment map effect computes its own texture coordinates, so the callers must know about
// it before they touch projective texturing.
bool hasEnvironmentMap(const Ogre::TextureUnitState* unit) {
    for (const auto& effect : unit->getEffects())
        if (effect.second.type == Ogre::TextureUnitState::ET_ENVIRONMENT_MAP)
            return true;
    return false;
}

// Gives every supported technique's last "Reflection" unit the texture, projected from the camera
// unless the unit maps the environment; without a camera the plain texture comes back.
void setReflectionTexture(const Ogre::MaterialPtr& material, const Ogre::String& texture, const Ogre::Camera* camera) {
    if (!material)
        return;
    // A technique whose last pass lacks the unit is passed over and the others are still updated.
    for (Ogre::Technique* technique : material->getSupportedTechniques()) {
        Ogre::Pass* pass = lastPass(technique);
        Ogre::TextureUnitState* unit = pass ? pass->getTextureUnitState(kReflectionUnit) : nullptr;
        if (!unit)
            continue;
        unit->setTextureName(texture);
        unit->setProjectiveTexturing(camera && !hasEnvironmentMap(unit), camera);
    }
}

// Odd numbers face the negative end of an axis and even ones the positive end, in the axis order
// Y, X, Z. getPlane relies on this parity to pick the box corner. Any number outside 1 to 5 gives
// +Z.
Ogre::Vector3 faceNormal(int type) {
    switch (type) {
    case 1:
        return Ogre::Vector3::NEGATIVE_UNIT_Y;
    case 2:
        return Ogre::Vector3::UNIT_Y;
    case 3:
        return Ogre::Vector3::NEGATIVE_UNIT_X;
    case 4:
        return Ogre::Vector3::UNIT_X;
    case 5:
        return Ogre::Vector3::NEGATIVE_UNIT_Z;
    default:
        return Ogre::Vector3::UNIT_Z;
    }
}

Ogre::Plane transformedPlane(const Ogre::Affine3& transform, const Ogre::Plane& plane) {
    Ogre::Plane result;
    // Ogre's plane holds the points where normal·p + d = 0, so with a unit normal -normal * d lies
    // on it: normal (0,0,1) with d = -2 gives (0,0,2). That point takes the full transform,
    // translation included.
    const Ogre::Vector3 point = transform * (-plane.normal * plane.d);
    // A normal needs the inverse transpose, or uneven scale would tilt it off the surface. With
    // scale (2,1,1) the normal (1,1,0) becomes (0.5,1,0), while the plain matrix would give
    // (2,1,0).
    Ogre::Vector3 normal = transform.linear().Inverse().Transpose() * plane.normal;
    // Plane distances and the dot products in the callers are only true lengths and cosines for a
    // unit normal.
    normal.normalise();
    result.redefine(normal, point);
    return result;
}

} // namespace

// Returns -1 for no reflection and otherwise 0 to 6. A name with the suffix is judged by its digit
// alone; for other names the material's first technique is searched, which can only give 0, as the
// passes do not tell a face.
int CElement::getReflectionPlaneTypeFromMaterialName(const std::string& name) {
    const size_t at = name.rfind(kReflectionSuffix);
    if (name.size() >= 12 && at != std::string::npos && at >= 1) {
        // In "oak/3/_reflection" the suffix starts at index 5 and index 4 holds '3', so the result
        // is 3. Any other character there gives -1 without a look at the material.
        const char digit = name[at - 1];
        return digit >= '0' && digit <= '6' ? digit - '0' : -1;
    }
    const Ogre::MaterialPtr material = findMaterial(name);
    if (!material || material->getNumTechniques() == 0)
        return -1;
    Ogre::Technique* technique = material->getTechnique(0);
    const unsigned short passes = technique->getNumPasses();
    for (unsigned short i = 0; i < passes; ++i) {
        Ogre::Pass* pass = technique->getPass(i);
        // A pass counts if it is the only one, or if it comes after the first and is unlit. The
        // first of several passes is therefore never considered.
        if (!((i > 0 && !pass->getLightingEnabled()) || passes == 1))
            continue;
        Ogre::TextureUnitState* unit = pass->getTextureUnitState(kReflectionUnit);
        if (!unit)
            continue;
        const Ogre::LayerBlendModeEx& blend = unit->getColourBlendMode();
        // The strength of the reflection: 1 when the texture replaces the colour, the blend factor
        // when it is mixed by hand, and 0 for other operations.
        float factor = 0.0f;
        if (blend.operation == Ogre::LBX_SOURCE1)
            factor = 1.0f;
        else if (blend.operation == Ogre::LBX_BLEND_MANUAL)
            factor = blend.factor;
        // The first qualifying pass with the unit decides. A manual blend of 0.3 gives 0, while a
        // factor of 0 shows nothing and gives -1.
        return factor != 0.0f ? 0 : -1;
    }
    return -1;
}

// planeType is written in every case, -1 included. A valid planeType does not promise a material:
// the returned pointer can still be null when neither lookup finds one.
Ogre::MaterialPtr CElement::getOriginBaseMaterialWithReflection(const std::string& name, int& planeType) {
    planeType = getReflectionPlaneTypeFromMaterialName(name);
    if (planeType == -1)
        return Ogre::MaterialPtr();
    const std::string base = CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(name);
    Ogre::MaterialPtr material = findMaterial(base);
    // The preview material counts as not found. The second try for a base "oak" is
    // "oak/0/_reflection".
    if (!material || material->getName() == "preview/mat01")
        material = findMaterial(base + "/0" + kReflectionSuffix);
    return material;
}

// The name is built from the base, the guid and the face, so calling again with the same three
// finds the copy made before and returns it with its settings untouched.
Ogre::MaterialPtr CElement::createUniqueMaterialWithReflection(const Ogre::MaterialPtr& base, const std::string& guid,
                                                               int planeType) {
    if (!base)
        return Ogre::MaterialPtr();
    // Held over both the lookup and the clone, so that two threads taking this lock cannot both
    // miss the name and clone under it.
    CXOgreLockGuard lock;
    // A base that is itself a reflection material loses its old suffix first, or the new name
    // would carry two.
    const std::string name = CMaterialOrganizer::addReflectionSuffix(
        CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(base->getName()), guid, planeType);
    Ogre::MaterialPtr copy = findMaterial(name);
    const bool made = !copy;
    if (made) {
        copy = base->clone(name);
        copy->load();
        copy->_notifyOrigin(base->getOrigin());
        // The techniques are removed before compile, which builds the list of supported techniques
        // afresh; getBestTechnique below chooses from that list.
        CMaterialOrganizer::removeMaterialAllSchemeTechniques(copy);
        copy->compile();
    }
    Ogre::Technique* technique = copy->getBestTechnique();
    Ogre::Pass* pass = lastPass(technique);
    if (!pass)
        return Ogre::MaterialPtr();
    if (made) {
        Ogre::TextureUnitState* unit = pass->getTextureUnitState(kReflectionUnit);
        // A unit that came with the base keeps its blend settings and only has its picture set.
        // The values below are for a unit made from nothing.
        if (unit) {
            unit->setTextureName(kReflectionTexture, Ogre::TEX_TYPE_2D);
        } else {
            unit = pass->createTextureUnitState(kReflectionTexture);
            unit->setName(kReflectionUnit);
            // The result is 0.3 of the reflection plus 0.7 of the colour so far: a reflection of
            // 1.0 over a surface of 0.5 gives 0.3 + 0.35 = 0.65.
            unit->setColourOperationEx(Ogre::LBX_BLEND_MANUAL, Ogre::LBS_TEXTURE, Ogre::LBS_CURRENT,
                                       Ogre::ColourValue::White, Ogre::ColourValue::White, 0.3f);
            // Clamping keeps lookups at the border from wrapping to the opposite edge of the
            // picture.
            unit->setTextureAddressingMode(Ogre::TextureUnitState::TAM_CLAMP);
            unit->setColourOpMultipassFallback(Ogre::SBF_ONE, Ogre::SBF_ONE);
            unit->setNumMipmaps(0);
        }
        if (!hasEnvironmentMap(unit))
            unit->setProjectiveTexturing(false);
        // The unit was added or changed after the first load, so the material is loaded again to
        // bring in its texture.
        copy->load();
        // Only a newly made material is announced; a reused one changes nothing for the scene
        // managers.
        if (CGlobals* globals = CGlobals::getSingleton())
            globals->updateSceneManagersAfterMaterialsChange();
    }
    return copy;
}

// A definition is identified by its face and material together. The area is summed over the 3D
// items of the model and only for a fixed face, 1 to 6; an automatic face has none to measure.
void CElement::addReflection(const Ogre::MaterialPtr& material, int planeType) {
    CReflectionDef definition;
    definition.m_planeType = ELocalBoundPlane(planeType);
    definition.m_material = material;
    if (planeType >= 1 && planeType <= 6)
        if (const CRepresentation* model = getModelRepresentation())
            for (const auto& item : model->getItems())
                if (auto* item3D = dynamic_cast<CRepresentItem3D*>(item.get())) {
                    // The areas are computed on first need and must exist before they are read.
                    if (!item3D->arePlaneProjectionAreasComputed())
                        item3D->updatePlaneProjectionAreas();
                    definition.m_area += item3D->getPlaneProjectionArea(planeType);
                }
    for (CReflectionDef& existing : m_reflections)
        if (existing.m_planeType == definition.m_planeType && existing.m_material == material) {
            // Adding the same pair again refreshes the entry, so the list holds no duplicates and
            // one material face does not use up two textures.
            existing = definition;
            return;
        }
    const auto before = [](const CReflectionDef& a, const CReflectionDef& b) {
        // Areas closer than this tolerance count as equal, and the higher face number then goes
        // first.
        if (std::fabs(a.m_area - b.m_area) <= 1.1920929e-7f)
            return a.m_planeType > b.m_planeType;
        return a.m_area < b.m_area;
    };
    // Inserting behind equal entries keeps them in the order they were added. The order matters
    // because updateReflections serves the list from the front until the textures run out.
    m_reflections.insert(std::upper_bound(m_reflections.begin(), m_reflections.end(), definition, before), definition);
}

// Compares the direction with the six face normals turned into world space and returns the closest
// face, or -1 without a scene node. Only the rotation is used. On an unturned element the
// direction (0, 0.6, 0.8) scores 0.6 on face 2 and 0.8 on face 6, so 6 is returned.
int CElement::getNearestLocalBoundPlaneType(const Ogre::Vector3& direction) const {
    Ogre::SceneNode* node = getSceneNode();
    if (!node)
        return -1;
    const Ogre::Quaternion orientation = node->_getDerivedOrientation();
    int best = 1;
    float bestDot = -std::numeric_limits<float>::infinity();
    for (int type = 1; type <= 6; ++type) {
        const float dot = (orientation * faceNormal(type)).dotProduct(direction);
        // The strict comparison leaves a tie with the lower number: (1,1,0) on an unturned element
        // gives 2, not 4.
        if (dot > bestDot) {
            bestDot = dot;
            best = type;
        }
    }
    return best;
}

// The plane is in the space of the box and its normal points outwards. A null or infinite box, or
// a face outside 1 to 6, gives a default plane.
Ogre::Plane CElement::getPlane(const Ogre::AxisAlignedBox& box, int planeType) {
    if (!box.isFinite() || planeType < 1 || planeType > 6)
        return Ogre::Plane();
    // For a box from (0,0,0) to (2,1,3), face 3 passes through x = 0 and face 4 through x = 2.
    const Ogre::Vector3 point = planeType % 2 == 1 ? box.getMinimum() : box.getMaximum();
    return Ogre::Plane(faceNormal(planeType), point);
}

// A ratio rather than a true angle: half the box diagonal divided by the distance to its centre. A
// half size of (3,4,0) seen from 50 away gives 5 / 50 = 0.1. With no camera, no finite box or the
// camera at the centre, where the division would fail, the result is 2.
float CElement::getAngleSizeForCamera(const Ogre::Camera* camera) const {
    const Ogre::AxisAlignedBox box = _getWorldAABB(0);
    if (!camera || !box.isFinite())
        return 2.0f;
    const float distance = box.getCenter().distance(camera->getDerivedPosition());
    return distance <= 1e-6f ? 2.0f : box.getHalfSize().length() / distance;
}

// The cheap tests come first, then the camera's frustum, and the visibility database last. Without
// a database the frustum test decides.
bool CElement::hasVisibleReflectionsForCamera(const Ogre::Camera* camera) const {
    if (!camera || m_reflections.empty() || !isVisible())
        return false;
    const Ogre::AxisAlignedBox box = _getWorldAABB(0);
    if (!camera->isVisible(box))
        return false;
    const CLightVisibilityDatabase* lvdb = getLVDB();
    return !lvdb || lvdb->isProductVisibleToCaster(this, camera);
}

// The camera must not be null; updateReflections has tested it. The result is a face from 1 to 6,
// or ELBP_MaxZ when no face scores.
int CElement::chooseAutomaticReflectionFace(const Ogre::Camera* camera, const Ogre::Affine3& transform,
                                            const Ogre::AxisAlignedBox& localBox) const {
    const CRepresentation* model = getModelRepresentation();
    if (!model) {
        // Without items to weigh the faces by, the face turned most towards the viewer reflects.
        const Ogre::Matrix3 turn = transform.linear();
        int best = ELBP_MaxZ;
        float bestDot = std::numeric_limits<float>::infinity();
        for (int type = 1; type <= 6; ++type) {
            // The camera's direction points away from the viewer, so the smallest product marks
            // the face turned most towards the viewer.
            const float dot = (turn * faceNormal(type)).normalisedCopy().dotProduct(camera->getRealDirection());
            if (dot < bestDot) {
                bestDot = dot;
                best = type;
            }
        }
        return best;
    }
    // Indexed by face number, so entry 0 stays unused.
    float areas[7] = {};
    for (const auto& item : model->getItems())
        if (auto* item3D = dynamic_cast<CRepresentItem3D*>(item.get())) {
            if (!item3D->arePlaneProjectionAreasComputed())
                item3D->updatePlaneProjectionAreas();
            for (int type = 1; type <= 6; ++type)
                areas[type] += item3D->getPlaneProjectionArea(type);
        }
    const Ogre::Vector3 eye = camera->getRealPosition();
    const Ogre::Vector3 toCamera = (eye - transform * localBox.getCenter()).normalisedCopy();
    int best = ELBP_MaxZ;
    float bestScore = 0.0f;
    for (int type = 1; type <= 6; ++type) {
        const Ogre::Plane plane = transformedPlane(transform, getPlane(localBox, type));
        // A face whose plane has the eye behind it or on it cannot show a reflection to this
        // viewer.
        if (plane.getSide(eye) != Ogre::Plane::POSITIVE_SIDE)
            continue;
        // The face's area is weighted by how directly it looks at the camera. An area of 2 at a
        // cosine of 0.5 scores 1.0 and beats an area of 0.8 seen head on.
        const float score = plane.normal.dotProduct(toCamera) * areas[type];
        if (score > bestScore) {
            bestScore = score;
            best = type;
        }
    }
    return best;
}

// Serves the definitions in list order with the shared textures from firstTexture on and returns
// how many were rendered. Without a camera, scene node or scene manager nothing is touched and the
// result is 0.
unsigned CElement::updateReflections(const Ogre::Camera* camera, const Ogre::Viewport* viewport, unsigned firstTexture) {
    Ogre::SceneNode* node = getSceneNode();
    CSceneManager* manager = getSceneManager();
    if (!camera || !node || !manager)
        return 0;
    const unsigned textures = CSceneManager::getSharedReflectionTexturesCount();
    CXOgreLockGuard lock;
    unsigned rendered = 0;
    size_t reached = 0;
    // The element is hidden so that it does not block or appear in its own mirror image. It is
    // shown again after the catch, so an Ogre exception does not leave it hidden.
    setEntitiesVisibility(false);
    try {
        const Ogre::AxisAlignedBox localBox = getLocalAABB(0);
        const Ogre::Affine3 transform = node->_getFullTransform();
        float screenRect[4];
        const bool onScreen = CoreMath::projectBox(*camera, localBox, transform, screenRect);
        for (unsigned t = firstTexture; t < textures && reached < m_reflections.size(); ++t) {
            CReflectionDef& definition = m_reflections[reached];
            Ogre::TexturePtr texture = manager->getSharedReflectionTexture(t);
            // Leaving the loop before the count goes up hands this definition to the loop after
            // the catch, which gives it the plain picture.
            if (!texture)
                break;
            Ogre::RenderTarget* target = texture->getBuffer()->getRenderTarget();
            if (target->getNumViewports() == 0)
                break;
            // Counted before the tests below, so a definition they skip keeps the texture its
            // material already has.
            ++reached;
            Ogre::Viewport* reflectionViewport = target->getViewport(0);
            Ogre::Camera* reflectionCamera = reflectionViewport->getCamera();
            if (!reflectionCamera)
                continue;
            if (Ogre::SceneNode* cameraNode = reflectionCamera->getParentSceneNode()) {
                cameraNode->setOrientation(camera->getDerivedOrientation());
                cameraNode->setPosition(camera->getDerivedPosition());
                // The node is updated at once because the steps below need the camera's new
                // derived position.
                cameraNode->_update(true, false);
            }
            // The lens must match the viewer's, or the texture projected through this camera would
            // not line up with what the viewer sees.
            reflectionCamera->setNearClipDistance(camera->getNearClipDistance());
            reflectionCamera->setFarClipDistance(camera->getFarClipDistance());
            reflectionCamera->setFOVy(camera->getFOVy());
            reflectionCamera->setAspectRatio(camera->getAspectRatio());

            int face = definition.m_planeType;
            if (face == ELBP_Auto)
                face = chooseAutomaticReflectionFace(camera, transform, localBox);
            const Ogre::Plane plane = transformedPlane(transform, getPlane(localBox, face));
            float halfAngle = camera->getFOVy().valueRadians() / 2.0f;
            // The field of view is vertical, so a wide picture needs a wider half angle: 60
            // degrees at an aspect of 1.5 gives 30 * 1.5 = 45.
            if (camera->getAspectRatio() > 1.0f)
                halfAngle *= camera->getAspectRatio();
            // Skips a face that looks along the view direction too closely, or whose plane has the
            // viewer behind it. With a half angle of 45 degrees the limit is about 0.707, so a
            // product of 0.9 is skipped.
            if (!(std::cos(halfAngle) >= plane.normal.dotProduct(camera->getDerivedDirection()) &&
                  plane.getDistance(camera->getDerivedPosition()) > 0.0f))
                continue;
            reflectionCamera->enableReflection(plane);
            // Whatever lies behind the mirror plane would stand between the mirrored camera and
            // the scene, so it is clipped away.
            reflectionCamera->enableCustomNearClipPlane(plane);
            int scheme = 5;
            // Only at render quality 5 and for a strong reflection, a full replacement or a factor
            // above 0.5, is scheme 2 used. A unit made here with factor 0.3 stays with scheme 5.
            if (const CSettings* settings = CSettings::getSingleton(); settings && settings->APGetRenderQuality() == 5) {
                Ogre::Pass* pass = lastPass(definition.m_material ? definition.m_material->getBestTechnique() : nullptr);
                const Ogre::TextureUnitState* unit = pass ? pass->getTextureUnitState(kReflectionUnit) : nullptr;
                if (unit && (unit->getColourBlendMode().operation == Ogre::LBX_SOURCE1 ||
                             (unit->getColourBlendMode().operation == Ogre::LBX_BLEND_MANUAL &&
                              unit->getColourBlendMode().factor > 0.5f)))
                    scheme = 2;
            }
            if (viewport) {
                // Two bits of the viewer's mask are always dropped, and scheme 5 also trades two
                // others for 0x20000. A mask of 0xFFFFFFFF becomes 0xFFE7FFFF, and 0xFFE2FFFF
                // under scheme 5.
                uint32_t mask = viewport->getVisibilityMask() & ~uint32_t(0x80000 | 0x100000);
                if (scheme == 5)
                    mask = (mask & ~uint32_t(0x10000 | 0x40000)) | 0x20000;
                reflectionViewport->setVisibilityMask(mask);
            }
            reflectionViewport->setMaterialScheme(CMaterialOrganizer::getViewportSchemeName(scheme));
            // The mirrored view sees other rooms than the viewer; only the element's part of the
            // screen matters.
            if (CLightVisibilityDatabase* lvdb = getLVDB()) {
                // The camera has just been moved, so volumes built for its earlier place no longer
                // fit and must go before new ones are built.
                lvdb->invalidateVisibilityVolumesForCaster(reflectionCamera);
                lvdb->buildVisibilityVolumesForCaster(reflectionCamera, onScreen ? screenRect : nullptr);
            }
            // Registered for this one update only, so that preRenderTargetUpdate of this element
            // runs for it and not for later updates of the shared target.
            target->addListener(this);
            target->update();
            target->removeListener(this);
            // Points on the mirror plane are not moved by the reflection, so the plain camera
            // projects the texture onto the face correctly.
            reflectionCamera->disableReflection();
            reflectionCamera->disableCustomNearClipPlane();
            setReflectionTexture(definition.m_material, texture->getName(), reflectionCamera);
            ++rendered;
        }
    } catch (const Ogre::Exception& e) {
        logEngineException(__FILE__, __LINE__, &e);
    }
    // After an early end or an exception, these materials would otherwise go on showing a shared
    // texture that may now hold another image.
    for (size_t i = reached; i < m_reflections.size(); ++i)
        setReflectionTexture(m_reflections[i].m_material, kReflectionTexture, nullptr);
    setEntitiesVisibility(true);
    return rendered;
}

// Only the pictures are taken back; the definitions stay, and the next updateReflections can fill
// them again.
void CElement::resetReflections() {
    for (CReflectionDef& definition : m_reflections)
        setReflectionTexture(definition.m_material, kReflectionTexture, nullptr);
}

// Gives up the definitions together with their materials. When Ogre is not running nothing happens
// and the list stays.
void CElement::clearReflections() {
    if (m_reflections.empty() || !isOgreAlive())
        return;
    try {
        for (CReflectionDef& definition : m_reflections) {
            if (!definition.m_material)
                continue;
            // The texture units are removed in all supported techniques before the material goes,
            // so that it no longer refers to a shared texture.
            for (Ogre::Technique* technique : definition.m_material->getSupportedTechniques())
                for (Ogre::Pass* pass : technique->getPasses())
                    pass->removeAllTextureUnitStates();
            CMaterialOrganizer::destroyRemoveOgreMaterial(definition.m_material);
        }
    } catch (const Ogre::Exception& e) {
        logEngineException(__FILE__, __LINE__, &e);
    }
    // Runs after an exception too, so no definition is left that points to a material already
    // destroyed.
    m_reflections.clear();
}

// Called through the listener that updateReflections sets, before the target is drawn, so the
// statistics count this update alone.
void CElement::preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) {
    if (event.source)
        event.source->resetStatistics();
}

// The sky that would follow the reflection camera belongs to the 3D view, which is not there yet.
void CElement::preViewportUpdate(const Ogre::RenderTargetViewportEvent&) {}

void CElement::postRenderTargetUpdate(const Ogre::RenderTargetEvent&) {}

} // namespace zelkcore
