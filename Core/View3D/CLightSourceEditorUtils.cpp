/*
 * Edits the lights of one selected product on a clone that stands in a preview project of its own,
 * and hands the result back to the user's project as a command. The constructor finds the source
 * product, clones it and then builds the decorations (back box, axes, light markers and spot
 * cones), which are sized from that clone. Edits go straight to the clone's light owner, and
 * apply() serializes its list. Rotations and position limits lie in lists parallel to the lights,
 * so adding or removing a light must change all three together. Setters that take indexes skip
 * those without a light and then rebuild the clone once through updateCopy().
 */
#include "Core/View3D/CLightSourceEditorUtils.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Elements/CSceneNodeOwner.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CColorLine3D.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreAxisAlignedBox.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMath.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelkcore {

namespace {

// Values closer than this count as equal.
constexpr float kSameValue = 0.0001f;

} // namespace

// The order is the order in which the glows are offered: three names up front, then 3 to 22, 1 to
// 2, 25 to 37, fire and sun, 40 in all. Numbers 23 and 24 are missing from the ranges because they
// already stand at the front, so no name occurs twice. The list is built on the first call and
// lives until the program ends, so the reference stays valid.
const std::vector<std::string>& CLightSourceEditorUtils::getGlowMaterialNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list = {"fx/LightMaterial", "fx/LightMaterial_23", "fx/LightMaterial_24"};
        const auto numbered = [&list](int from, int to) {
            for (int i = from; i <= to; ++i)
                list.push_back("fx/LightMaterial_" + std::to_string(i));
        };
        numbered(3, 22);
        numbered(1, 2);
        numbered(25, 37);
        list.push_back("fx/FireMaterial");
        list.push_back("fx/SunMaterial");
        return list;
    }();
    return names;
}

// The order of the steps matters: reset() clones the source that setupSourceFurniture() has found,
// and createLightSourceEnvironment() returns at once without that clone.
CLightSourceEditorUtils::CLightSourceEditorUtils(CProject* userProject, UIController* controller)
    : m_userProject(userProject) {
    m_previewProject = new CProject(controller, CProject::SKY_None);
    m_previewProject->initLights(false);
    // The preview's own light is a dim grey fill without highlights, so that the edited lights
    // show; its ambient takes a cool grey.
    if (CLight* fill = m_previewProject->getLightAt(0)) {
        fill->setDiffuseColour(CXColor(0.32f, 0.32f, 0.32f, 1.0f));
        fill->setSpecularColour(CXColor(0.0f, 0.0f, 0.0f, 1.0f));
    }
    m_previewProject->setGroundColor(Ogre::ColourValue(70.0f / 255.0f, 70.0f / 255.0f, 75.0f / 255.0f, 1.0f));
    m_previewProject->disableSceneManagerBackLink();
    setupSourceFurniture();
    reset();
    createLightSourceEnvironment();
    // The callback holds a bare this, so the destructor has to take the observer away again. It is
    // registered with the preview project as the object, which keeps it apart from the user's
    // project.
    CXEventCenter::addObserver(this, [this] { previewCameraMovedByUser(); }, "OnPreviewCameraMovedByUser",
                               m_previewProject.get());
}

// Takes things down in reverse of their dependence. The observer goes first because its callback
// uses this object. The decorations go while the preview project, whose scene they live in, still
// exists. The light owner pointer belongs to the copy, so it is cleared before the copy is
// released.
CLightSourceEditorUtils::~CLightSourceEditorUtils() {
    CXEventCenter::removeObserver(this);
    destroyLightSourceEnvironment();
    m_lights = nullptr;
    m_copy.reset();
    m_previewProject.reset();
}

// ---- Preview decorations -------------------------------------------------------------------------

namespace {

// Gives null for a null product too, since dynamic_cast of a null pointer yields null; callers
// therefore need just one check.
Ogre::SceneNode* sceneNodeOf(const CProduct* product) {
    const auto* owner = dynamic_cast<const CSceneNodeOwner*>(product);
    return owner ? owner->getSceneNode() : nullptr;
}

// Length of the space diagonal: a box of 3 by 4 by 12 gives 13. A null box counts as 0 and an
// infinite one as infinity, which the size calculations below catch with isfinite.
float diagonalOf(const Ogre::AxisAlignedBox& box) {
    if (box.isNull())
        return 0.0f;
    if (box.isInfinite())
        return Ogre::Math::POS_INFINITY;
    return box.getSize().length();
}

} // namespace

// Sizes the back box and the axes; m_copy must be set. The box is the larger of the diagonal with
// lights and 0.7 of it plus the distance between the centres with and without lights. With a
// diagonal of 10 and centres 4 apart that is max(10, 11) = 11. The second value wins once the
// lights pull the centre away by more than 0.3 of the diagonal.
void CLightSourceEditorUtils::calculateBoxAndAxisSizes() {
    const Ogre::AxisAlignedBox without = m_copy->getGlobalAABB(EAABB_None);
    const Ogre::AxisAlignedBox with = m_copy->getGlobalAABB(EAABB_WithLights);
    float d = diagonalOf(with);
    float g = d;
    if (with.isFinite() && without.isFinite())
        g = 0.7f * d + with.getCenter().distance(without.getCenter());
    float box = std::max(d, g);
    // An unmeasurable copy keeps the default sizes.
    if (!std::isfinite(box) || !(box > 0.0f))
        box = 2.0f;
    // Taken before the storey height can raise the box, so a small product in a high room keeps
    // small axes: a size of 1 in a storey of height 3 gives axes of 0.1 and a back box of 1.5.
    m_axisSize = box / 10.0f;
    if (const CBuildingStorey* storey = m_previewProject->getCurrentBuildingStorey())
        box = std::max(box, storey->getHeight() / 2.0f);
    m_boxSize = box;
}

// Finds the upper bound that setGlowSize() applies: the diagonal of the copy with its lights, or 1
// when there is no light owner or the box is infinite.
void CLightSourceEditorUtils::calculateMaxGlowSize() {
    if (!m_lights) {
        m_maxGlowSize = 1.0f;
        return;
    }
    Ogre::AxisAlignedBox box = m_copy->getLocalAABB(EAABB_WithLights);
    float size = diagonalOf(box);
    if (!std::isfinite(size))
        size = 1.0f;
    // A glow that is already larger than the product raises the bound, so its present size can
    // still be set again: a diagonal of 2 and a glow 3 wide give 3. Lights without a glow material
    // do not count.
    for (size_t i = 0; i < getLightsCount(); ++i)
        if (const CLight* light = getLightAt(i); light && !light->getBBSMatName().empty())
            size = std::max({size, light->getBillboardSize().width, light->getBillboardSize().height});
    m_maxGlowSize = size;
}

// Needs the preview project, its scene and the copy, and does nothing when one is missing. The
// sizes are worked out first because the back box, the axes and the ray star all read them.
void CLightSourceEditorUtils::createLightSourceEnvironment() {
    if (!m_previewProject || !m_copy)
        return;
    CSceneManager* scene = m_previewProject->getSceneManager();
    Ogre::SceneNode* root = m_previewProject->getRootSceneNode();
    if (!scene || !root)
        return;
    CXOgreLockGuard lock;
    calculateBoxAndAxisSizes();
    if (CCommonPreviewUtils::createBackBox(m_previewProject.get(), m_backBoxNode, m_backBoxPlanes, m_boxSize, std::string()))
        CCommonPreviewUtils::positionBoxByGluing(m_copy.get(), m_backBoxNode, m_boxSize);
    // The axes hang from the copy's own node and so follow its placement, while the marker and
    // cone lines hang from the root and need world transforms.
    if (Ogre::SceneNode* node = sceneNodeOf(m_copy.get()))
        CCommonPreviewUtils::initAndAttachAxes(m_axes, scene, node, m_axisSize, true);
    m_lightMarkers = new CColorLine3D(scene);
    // One star and one cone at the origin give the new line objects content before they are
    // attached. They stay hidden until updateLightPointAndSpotDirCone() refills them for a
    // selection.
    appendRayStar(Ogre::Matrix4::IDENTITY);
    root->attachObject(m_lightMarkers);
    m_lightMarkers->setVisible(false);
    m_spotCones = new CColorLine3D(scene);
    appendSpotDirCone(nullptr, Ogre::Matrix4::IDENTITY);
    root->attachObject(m_spotCones);
    m_spotCones->setVisible(false);
    calculateMaxGlowSize();
}

// Can be called again after it has run: the line pointers are set to null, and null ones are
// skipped.
void CLightSourceEditorUtils::destroyLightSourceEnvironment() {
    if (!m_previewProject)
        return;
    CXOgreLockGuard lock;
    CCommonPreviewUtils::detachAndRemoveAxes(m_axes, m_previewProject.get());
    CCommonPreviewUtils::destroyBackBox(m_previewProject.get(), m_backBoxNode, m_backBoxPlanes);
    // The loop walks over the addresses of the two members, so that the members themselves become
    // null and not just a copy of each pointer.
    for (CColorLine3D** line : {&m_lightMarkers, &m_spotCones}) {
        if (!*line)
            continue;
        (*line)->detachFromParent();
        delete *line;
        *line = nullptr;
    }
}

// Adds one star to what the marker lines already hold, so a single object can show several
// selected lights. The arm size is a fifteenth of the axis size: axes of 0.3 give 0.02. The lines
// are left hidden, and the caller shows them when all stars are in. Callers hold the engine lock.
void CLightSourceEditorUtils::appendRayStar(const Ogre::Matrix4& transform) {
    CColorLine3D::append6x3RayStar(m_lightMarkers, m_axisSize / 15.0f, transform);
    if (m_lightMarkers)
        m_lightMarkers->setVisible(false);
}

// The cone is a tenth of the product's diagonal long, but at least half the glow's width, so that
// it is not buried in the sprite: a diagonal of 4 gives 0.4, and a glow 1 wide raises that to 0.5.
// A null or point light gets a fixed angle of 120 degrees, given in radians.
void CLightSourceEditorUtils::appendSpotDirCone(const CLight* light, const Ogre::Matrix4& transform) {
    float length = diagonalOf(copyLocalBox()) / 10.0f;
    if (light && !light->getBBSMatName().empty())
        length = std::max(length, light->getBillboardSize().width / 2.0f);
    const float angle = light && light->getType() != CLight::ELT_Point ? light->getSpotOuterAngle() : 2.0943952f;
    CColorLine3D::appendSpotDirCone(m_spotCones, length, angle, transform);
    if (m_spotCones)
        m_spotCones->setVisible(false);
}

// Draws the markers anew from the current selection, so it has to run after the selection, a
// position, a direction or a spot angle has changed for the picture to match.
void CLightSourceEditorUtils::updateLightPointAndSpotDirCone() {
    if (!m_previewProject || !m_lightMarkers || !m_spotCones)
        return;
    CXOgreLockGuard lock;
    if (m_selection.empty()) {
        m_lightMarkers->setVisible(false);
        m_spotCones->setVisible(false);
        return;
    }
    // Both lines leave the scene before they are emptied and refilled. One that gets no content
    // below simply stays detached, which is how the cones vanish when just point lights are
    // selected.
    for (CColorLine3D* line : {m_lightMarkers, m_spotCones}) {
        line->detachFromParent();
        line->clear(true);
    }
    const Ogre::SceneNode* node = sceneNodeOf(m_copy.get());
    // Light rotations are relative to the product, so the copy's world orientation is put in
    // front. Quaternions apply from right to left: first the quarter turn, then the light's
    // rotation, then the copy's.
    const Ogre::Quaternion base = node ? node->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
    bool anyCone = false;
    for (const size_t i : m_selection) {
        const CLight* light = getLightAt(i);
        const Ogre::Light* engine = light ? light->getOgreLight() : nullptr;
        if (!engine)
            continue;
        // The markers draw along +x: the light's rotation turns +y to its direction, and a
        // quarter turn about z brings +x there.
        const Ogre::Quaternion orientation =
            base * getRotationAt(i).getQuaternion() * Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Z);
        // For a light with a position, Ogre returns the derived world position here, which suits
        // lines that hang from the root node.
        const Ogre::Vector4 at = engine->getAs4DVector();
        Ogre::Matrix4 transform;
        transform.makeTransform(Ogre::Vector3(at.x, at.y, at.z), Ogre::Vector3::UNIT_SCALE, orientation);
        appendRayStar(transform);
        if (light->getType() != CLight::ELT_Point) {
            appendSpotDirCone(light, transform);
            anyCone = true;
        }
    }
    Ogre::SceneNode* root = m_previewProject->getRootSceneNode();
    for (CColorLine3D* line : {m_lightMarkers, m_spotCones}) {
        if (line == m_spotCones && !anyCone)
            continue;
        // The lines go back into the scene only if vertex data could be made from what was
        // appended.
        if (root && line->generateVertexData()) {
            root->attachObject(line);
            line->setVisible(true);
        }
    }
}

void CLightSourceEditorUtils::setLightPointVisibility(bool visible) {
    if (m_lightMarkers)
        m_lightMarkers->setVisible(visible);
}

void CLightSourceEditorUtils::setSpotConeVisibility(bool visible) {
    if (m_spotCones)
        m_spotCones->setVisible(visible);
}

void CLightSourceEditorUtils::setAxesVisibility(bool visible) {
    for (CColorLine3D* axis : m_axes)
        if (axis)
            axis->setVisible(visible);
}

// Asks the first axis alone, which is enough as long as the axes are switched together by
// setAxesVisibility().
bool CLightSourceEditorUtils::isAxesVisible() const { return !m_axes.empty() && m_axes.front() && m_axes.front()->isVisible(); }

void CLightSourceEditorUtils::resetCamera(CView3DResourcer* view) {
    if (!m_copy || !view)
        return;
    m_cameraPreset = 1;
    view->setPreviewSceneBoxAndCameraPosDir(m_copy, EPreviewAngle(0));
    view->resetPreviewCamera();
}

// Looks through the site's cameras for the first one of the given kind. If there is none, the view
// and the remembered preset stay as they were. The walk keeps its place inside the site, so no
// other camera walk over that site may run in between.
void CLightSourceEditorUtils::resetCameraTo(CView3DResourcer* view, CCamera::ECameraDefType type) {
    CSite* site = m_previewProject ? m_previewProject->getSite() : nullptr;
    if (!site || !view)
        return;
    for (CProduct* product = site->getFirstCamera(); product; product = site->getNextCamera())
        if (auto* camera = dynamic_cast<CCamera*>(product); camera && camera->getCameraDefType() == type) {
            resetCamera(view);
            view->resetCameraTo(camera);
            // Has to come after resetCamera(), which sets the preset to 1.
            m_cameraPreset = type;
            return;
        }
}

void CLightSourceEditorUtils::setDaytimeMode(CProject::EDaytimeMode mode) {
    if (!m_previewProject)
        return;
    m_previewProject->setDaytimeMode(mode);
    m_previewProject->_updateCaelum();
    // The sky's light changed: the preview's lights are applied again and their shadows redrawn.
    m_previewProject->updateLightsVisibility(true);
    if (CSceneManager* scene = m_previewProject->getSceneManager())
        scene->setAllShadowMapsInvalid(true);
}

// Appends pairs of material name and texture path to what the caller already has. Names without a
// material, a texture or a path are left out, so a position in the result is not a position in
// getGlowMaterialNames().
void CLightSourceEditorUtils::getGlowMaterialAndTexturePathes(
    std::vector<std::pair<std::string, std::string>>& out) const {
    out.reserve(out.size() + getGlowMaterialNames().size());
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    if (!materials)
        return;
    for (const std::string& name : getGlowMaterialNames()) {
        const Ogre::MaterialPtr material =
            materials->getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        if (!material)
            continue;
        // A later technique's textured pass takes the place of an earlier one's.
        std::string texture;
        for (const Ogre::Technique* technique : material->getTechniques())
            for (const Ogre::Pass* pass : technique->getPasses())
                if (pass->getNumTextureUnitStates() > 0) {
                    texture = pass->getTextureUnitState(0)->getTextureName();
                    // Leaves the pass loop alone; the walk over the techniques goes on.
                    break;
                }
        if (texture.empty())
            continue;
        const std::string path = CResourceLocator::getTexturePath(texture);
        if (!path.empty())
            out.emplace_back(name, path);
    }
}

// Furniture takes precedence: a selected sprite is used only when no furniture is found. The old
// source is dropped first, so an empty selection leaves none.
void CLightSourceEditorUtils::setupSourceFurniture() {
    m_source.reset();
    const CSelection* selection = m_userProject ? m_userProject->getSelection() : nullptr;
    if (!selection || selection->isSelectionEmpty())
        return;
    for (const unsigned classId : {unsigned(ECI_Furniture), unsigned(ECI_Sprite)})
        if (CObjPointer<CProduct> product = selection->getFirstSelectedWithClassId(classId, false); product) {
            m_source = product;
            return;
        }
}

// Replaces the copy by a fresh clone of the source. True means that the clone also has a light
// owner; on false m_copy can still be set, for a product that has none, while m_lights is null.
bool CLightSourceEditorUtils::initPreviewProjectAndFurniture() {
    CBuildingStorey* storey = m_previewProject ? m_previewProject->getCurrentBuildingStorey() : nullptr;
    if (!storey)
        return false;
    // The preview room gets the height of the user's current storey, which later sets the least
    // size of the back box.
    if (CBuildingStorey* userStorey = m_userProject ? m_userProject->getCurrentBuildingStorey() : nullptr)
        storey->_setHeight(userStorey->getHeight());
    storey->removeAllProducts();
    // The light owner is part of the old copy, so the pointer to it must not outlive that copy.
    m_lights = nullptr;
    m_copy.reset();
    if (!m_source)
        return false;
    CObjPointer<CProduct> copy = m_source->clone();
    if (!copy)
        return false;
    // The copy stands at the origin without rotation but keeps the source's scale, because
    // positions are shown multiplied by that scale.
    CPlacement placement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, m_source->getScale());
    copy->setPlacementData(placement);
    storey->addProduct(copy.get());
    copy->afterLoadEvent(MODEL_VIEW);
    // Given a second time so that the copy stands at the origin whatever the load event did to its
    // placement.
    copy->setPlacementData(placement);
    copy->invalidateModel();
    copy->updateSceneNodePlacement();
    copy->update3DRepresentationIfInvalid();
    m_copy = copy;
    // A plain view into m_copy, valid for as long as that copy is held.
    m_lights = m_copy->asLightOwner();
    return m_lights != nullptr;
}

// Drops all edits by cloning the source again. The lists are emptied before the clone is tried, so
// a failure leaves no entries that belong to lights of the old copy.
void CLightSourceEditorUtils::reset() {
    m_selection.clear();
    m_rotations.clear();
    m_positionLimits.clear();
    if (!initPreviewProjectAndFurniture())
        return;
    initRotations();
    initMinMaxLightPos();
}

// Only a spot light has a direction worth showing; other types get the zero rotation. The rotation
// is the one that turns +y to the light's direction, as setRotationValues() and the markers
// expect.
CRotator CLightSourceEditorUtils::rotationOf(const CLight& light) const {
    return light.getType() == CLight::ELT_Spot ? CRotator(light.getDirection()) : CRotator();
}

// Entry i belongs to light i. The result of getLightAt() needs no check here because the loop
// stays below the count.
void CLightSourceEditorUtils::initRotations() {
    m_rotations.clear();
    for (size_t i = 0; i < getLightsCount(); ++i)
        m_rotations.push_back(rotationOf(*getLightAt(i)));
}

// The limits are taken once and then kept. Worked out anew after each move, they would include the
// light's new place and drift along with it.
void CLightSourceEditorUtils::initMinMaxLightPos() {
    m_positionLimits.clear();
    for (size_t i = 0; i < getLightsCount(); ++i)
        m_positionLimits.push_back(calcLightSourceMinMaxPos(i));
}

// One factor has to convert between stored and shown positions in all three directions, so the
// largest is taken: a scale of (1, 2, 1.5) gives 2.
float CLightSourceEditorUtils::largestScale() const {
    if (!m_copy)
        return 1.0f;
    const Ogre::Vector3& scale = m_copy->getScale();
    return std::max({scale.x, scale.y, scale.z});
}

// Gives the two corners of a cube, in shown units, around the scaled product box with the light
// included. Half its side is 0.7 of the diagonal, at least 0.5: a box of 2 by 2 by 1 has a
// diagonal of 3 and gives 2.1 each way. As 0.7 is more than half the diagonal, the whole box,
// light included, lies inside the cube. An infinite box means no limits.
CLightSourceEditorUtils::PositionLimit CLightSourceEditorUtils::calcLightSourceMinMaxPos(size_t index) const {
    const CLight* light = getLightAt(index);
    if (!light)
        return {Ogre::Vector3::ZERO, Ogre::Vector3::ZERO};
    const float s = largestScale();
    Ogre::AxisAlignedBox box = copyLocalBox();
    const Ogre::Vector3 at = light->getPosition() * s;
    // A product without a measurable box leaves just the light's own position, so the light may
    // move 0.5 each way from there.
    if (box.isNull()) {
        box.setExtents(at, at);
    } else if (box.isFinite()) {
        box.setExtents(box.getMinimum() * s, box.getMaximum() * s);
        box.merge(at);
    }
    if (!box.isFinite())
        return {Ogre::Vector3(-Ogre::Math::POS_INFINITY), Ogre::Vector3(Ogre::Math::POS_INFINITY)};
    const Ogre::Vector3 centre = box.getCenter();
    const float r = std::max(0.5f, 0.7f * box.getSize().length());
    return {centre - Ogre::Vector3(r), centre + Ogre::Vector3(r)};
}

Ogre::AxisAlignedBox CLightSourceEditorUtils::copyLocalBox() const {
    if (!m_copy)
        return Ogre::AxisAlignedBox();
    // The copy measures as its source: its mesh may not be built yet, or stand in as the
    // placeholder of a mesh that could not be loaded, whose box is not the product's.
    if (m_source) {
        const Ogre::AxisAlignedBox box = m_source->getLocalAABB(0);
        if (!box.isNull())
            return box;
    }
    // The result may still be null or infinite, so it has to be tested before its corners are
    // used.
    return m_copy->getLocalAABB(0);
}

// Marks the 3D form as out of date and rebuilds it at once. Setters call this after their loop, so
// an edit of many lights costs one rebuild.
void CLightSourceEditorUtils::updateCopy() {
    if (!m_copy)
        return;
    m_copy->setStateFlags(CProduct::SF_3DRepresentationInvalid);
    m_copy->update3DRepresentationIfInvalid();
}

size_t CLightSourceEditorUtils::getLightsCount() const { return m_lights ? m_lights->getLightsCount() : 0; }

// The light's own name wins. Otherwise the title is numbered from 1, so index 0 of a point light
// becomes "Point Light #1". Types other than spot share the point light's title.
std::string CLightSourceEditorUtils::getLightTitle(size_t index) const {
    const CLight* light = getLightAt(index);
    if (!light)
        return std::string();
    if (!light->getName().empty())
        return light->getName();
    const bool spot = light->getType() == CLight::ELT_Spot;
    const std::string format =
        spot ? CXLocalizedString("Spotlight #%i", "Spotlight #%i") : CXLocalizedString("Point Light #%i", "Point Light #%i");
    char title[128];
    // Cuts a long translated format off at 127 characters instead of writing past the buffer.
    std::snprintf(title, sizeof title, format.c_str(), int(index + 1));
    return title;
}

// Each existing light adds one answer, which lets the caller tell all, none and mixed apart.
// Indexes without a light add nothing.
CMultiValue<bool> CLightSourceEditorUtils::isAllSpotLight(const Indices& indices) const {
    CMultiValue<bool> all;
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i))
            all.addValue(light->getType() == CLight::ELT_Spot);
    return all;
}

// The one place where an index is checked: the index methods rely on null for a missing owner or
// an index past the end.
CLight* CLightSourceEditorUtils::getLightAt(size_t index) const {
    return m_lights && index < m_lights->getLightsCount() ? m_lights->getLightAt(index) : nullptr;
}

CRotator CLightSourceEditorUtils::getRotationAt(size_t index) const {
    return index < m_rotations.size() ? m_rotations[index] : CRotator();
}

// Two equal corners stand for an unknown index, and setPosValues() then applies no limits.
CLightSourceEditorUtils::PositionLimit CLightSourceEditorUtils::getLightSourceMinMaxPos(size_t index) const {
    return index < m_positionLimits.size() ? m_positionLimits[index]
                                           : PositionLimit{Ogre::Vector3::ZERO, Ogre::Vector3::ZERO};
}

// Keeps the order of selection, which addLight() uses to find the light selected last. Repeated
// and unknown indexes are ignored.
void CLightSourceEditorUtils::selectLightAtIndex(size_t index) {
    if (index < getLightsCount() && std::find(m_selection.begin(), m_selection.end(), index) == m_selection.end())
        m_selection.push_back(index);
}

// Adds a light modelled on the one selected last, or a default point light when nothing usable is
// selected, and makes it the whole selection. Returns null, with nothing changed, if there is no
// copy or the engine cannot make the light.
CLight* CLightSourceEditorUtils::addLight() {
    if (!m_lights || !m_copy)
        return nullptr;
    // The pointer stays good while the list grows below: the list holds references, so the lights
    // themselves do not move.
    const CLight* model = nullptr;
    for (auto it = m_selection.rbegin(); it != m_selection.rend() && !model; ++it)
        model = getLightAt(*it);
    CLight* light = m_lights->createAddLight(CXSize(0.25f, 0.25f), true);
    if (!light)
        return nullptr;
    if (model) {
        light->assign(*model);
    } else {
        light->setType(CLight::ELT_Point);
        light->setBBSMatName(CLight::kDefaultFlareMaterial);
        const Ogre::AxisAlignedBox box = copyLocalBox();
        // The light goes to the middle of the box's top face and points down: a box from (0, 0, 0)
        // to (2, 4, 1) gives (1, 2, 1). A point light does not show its direction, but
        // setLightType() reads it when the light becomes a spot.
        if (box.isFinite()) {
            const Ogre::Vector3 centre = box.getCenter();
            light->setPosition(Ogre::Vector3(centre.x, centre.y, box.getMaximum().z));
            light->setDirection(Ogre::Vector3::NEGATIVE_UNIT_Z);
        }
        light->setSpecularColour(CXColor(1, 1, 1, 1));
        light->setDiffuseColour(CXColor(1, 1, 1, 1));
        light->setAttenuationAndUpdateRange(3.0f, 2.0f, 0.7f);
        // The inner angle is 0.8 of the outer one, the same ratio that setOuterSpotAngleValue()
        // falls back to.
        light->setSpotlightRange(Ogre::Degree(72).valueRadians(), Ogre::Degree(90).valueRadians(), 1.0f);
    }
    updateCopy();
    // The new light is the last one, so appending one entry to each list keeps them in step with
    // the lights.
    m_rotations.push_back(rotationOf(*light));
    m_positionLimits.push_back(calcLightSourceMinMaxPos(getLightsCount() - 1));
    m_selection.assign(1, getLightsCount() - 1);
    return light;
}

// Removes the given lights, or the selected ones if the list is empty. The indexes come by value
// because they are replaced, sorted and thinned out here.
void CLightSourceEditorUtils::removeLights(Indices indices) {
    if (!m_lights)
        return;
    if (indices.empty())
        indices = m_selection;
    const Indices previous = m_selection;
    std::sort(indices.begin(), indices.end());
    // A repeated index would otherwise remove the light that has just moved up into the gap.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // Goes from the highest index down, because later lights move up. Removing 1 and 3 of five
    // lights from the front would turn the old light 4 into number 3 and take that one instead.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
        if (*it >= getLightsCount())
            continue;
        m_lights->removeLightAt(*it);
        if (*it < m_rotations.size())
            m_rotations.erase(m_rotations.begin() + std::ptrdiff_t(*it));
        if (*it < m_positionLimits.size())
            m_positionLimits.erase(m_positionLimits.begin() + std::ptrdiff_t(*it));
    }
    updateCopy();
    m_selection.clear();
    const size_t count = getLightsCount();
    // The lowest index selected before stays selected if a light still has it, else the last light
    // is taken. Five lights without 1 and 3 leave 1 selected, now the former light 2; five without
    // 4 leave 3.
    if (!previous.empty() && *std::min_element(previous.begin(), previous.end()) < count)
        m_selection.push_back(*std::min_element(previous.begin(), previous.end()));
    else if (count > 0)
        m_selection.push_back(count - 1);
}

void CLightSourceEditorUtils::setLightType(const Indices& indices, CLight::ELightType type) {
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i)) {
            // The type is set first, because rotationOf() depends on it: a new spot takes the
            // angles of its stored direction, and a light that stops being a spot falls back to
            // zero.
            light->setType(type);
            if (i < m_rotations.size())
                m_rotations[i] = rotationOf(*light);
        }
    updateCopy();
}

// The first existing light supplies the values, multiplied by the copy's largest scale. Null
// outputs are skipped, and on false none has been written.
bool CLightSourceEditorUtils::getPosValues(const Indices& indices, float* x, float* y, float* z) const {
    const float s = largestScale();
    bool any = false;
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i)) {
            const Ogre::Vector3 shown = light->getPosition() * s;
            if (!any) {
                if (x)
                    *x = shown.x;
                if (y)
                    *y = shown.y;
                if (z)
                    *z = shown.z;
            }
            any = true;
        }
    return any;
}

void CLightSourceEditorUtils::setPosValues(const Indices& indices, const float* x, const float* y, const float* z) {
    // A flattened copy would turn every shown position into an infinite one.
    const float s = largestScale();
    if (!(s > 0.0f) || !std::isfinite(s))
        return;
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i)) {
            Ogre::Vector3 shown = light->getPosition() * s;
            // A null pointer or a value that is not finite keeps that coordinate, so several
            // lights can be given the same x and still keep their own y and z.
            if (x && std::isfinite(*x))
                shown.x = *x;
            if (y && std::isfinite(*y))
                shown.y = *y;
            if (z && std::isfinite(*z))
                shown.z = *z;
            const PositionLimit limit = getLightSourceMinMaxPos(i);
            // In Ogre makeCeil takes the larger of each pair of components and makeFloor the
            // smaller, so this clamps between the lower and the upper corner: with limits of -2
            // and 2 a value of 5 becomes 2.
            if (limit.first != limit.second)
                shown.makeCeil(limit.first), shown.makeFloor(limit.second);
            // Back to the product's own units: shown 3 at a scale of 2 is stored as 1.5.
            light->setPosition(shown / s);
        }
    updateCopy();
}

// Answers from the first spot light in the list, in degrees; lights of other types have no
// rotation to show.
bool CLightSourceEditorUtils::getRotationValues(const Indices& indices, float* yaw, float* pitch) const {
    bool any = false;
    for (const size_t i : indices) {
        const CLight* light = getLightAt(i);
        if (!light || light->getType() != CLight::ELT_Spot || i >= m_rotations.size())
            continue;
        if (!any) {
            if (yaw)
                *yaw = Ogre::Radian(m_rotations[i].m_angleZ).valueDegrees();
            if (pitch)
                *pitch = Ogre::Radian(m_rotations[i].m_angleX).valueDegrees();
        }
        any = true;
    }
    return any;
}

void CLightSourceEditorUtils::setRotationValues(const Indices& indices, const float* yaw, const float* pitch) {
    for (const size_t i : indices) {
        CLight* light = getLightAt(i);
        if (!light || i >= m_rotations.size())
            continue;
        CRotator& rotation = m_rotations[i];
        if (yaw)
            rotation.m_angleZ = Ogre::Degree(std::round(*yaw)).valueRadians();
        if (pitch)
            rotation.m_angleX = Ogre::Degree(std::round(*pitch)).valueRadians();
        light->setDirection(rotation.getQuaternion() * Ogre::Vector3::UNIT_Y);
    }
    updateCopy();
}

bool CLightSourceEditorUtils::getOuterSpotAngleValue(const Indices& indices, float& degrees) const {
    bool any = false;
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i); light && light->getType() == CLight::ELT_Spot) {
            if (!any)
                degrees = Ogre::Radian(light->getSpotOuterAngle()).valueDegrees();
            any = true;
        }
    return any;
}

void CLightSourceEditorUtils::setOuterSpotAngleValue(const Indices& indices, float degrees) {
    const float outer = Ogre::Degree(degrees).valueRadians();
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i)) {
            float inner = light->getSpotInnerAngle();
            // The inner cone may not exceed the outer one. With an inner angle of 72 degrees, an
            // outer of 60 makes it 48, while an outer of 90 leaves it alone. The small tolerance
            // keeps rounding from shrinking a cone whose two angles are equal.
            if (inner > outer + kSameValue)
                inner = 0.8f * outer;
            light->setSpotlightRange(inner, outer, light->getSpotFalloff());
        }
    updateCopy();
}

// Luminosity is shown as its natural logarithm, which setLuminosity() undoes: a stored 1 reads as
// 0, and about 7.39 as 2. A luminosity of 0 reads as minus infinity.
bool CLightSourceEditorUtils::getLuminosity(const Indices& indices, float& value) const {
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i)) {
            value = std::log(light->getLuminosity());
            return true;
        }
    return false;
}

// The exponential turns negative input into a dimmer light and not into a negative luminosity: 0
// gives 1, and -1 about 0.37.
void CLightSourceEditorUtils::setLuminosity(const Indices& indices, float value) {
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i))
            light->setLuminosity(std::exp(value));
    updateCopy();
}

bool CLightSourceEditorUtils::getFalloffValue(const Indices& indices, float& value) const {
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i); light && light->getType() == CLight::ELT_Spot) {
            value = light->getSpotFalloff();
            return true;
        }
    return false;
}

// The range is set as a whole, so each light's own angles are passed back in unchanged.
void CLightSourceEditorUtils::setFalloffValue(const Indices& indices, float value) {
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i))
            light->setSpotlightRange(light->getSpotInnerAngle(), light->getSpotOuterAngle(), value);
    updateCopy();
}

bool CLightSourceEditorUtils::getColors(const Indices& indices, CXColor* diffuse, CXColor* specular) const {
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i)) {
            if (diffuse)
                *diffuse = light->getDiffuseColour();
            if (specular)
                *specular = light->getSpecularColour();
            return true;
        }
    return false;
}

// A null colour leaves that colour of each light as it is.
void CLightSourceEditorUtils::setColors(const Indices& indices, const CXColor* diffuse, const CXColor* specular) {
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i)) {
            if (diffuse)
                light->setDiffuseColour(*diffuse);
            if (specular)
                light->setSpecularColour(*specular);
        }
    updateCopy();
}

// Reads the height alone, since setGlowSize() makes square glows. Lights without a glow material
// are passed over.
bool CLightSourceEditorUtils::getGlowSize(const Indices& indices, float& size) const {
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i); light && !light->getBBSMatName().empty()) {
            size = light->getBillboardSize().height;
            return true;
        }
    return false;
}

void CLightSourceEditorUtils::setGlowSize(const Indices& indices, float size) {
    // Larger sizes are cut to the bound from calculateMaxGlowSize(): with a bound of 2, a size of
    // 3 gives 2.
    const float side = std::min(m_maxGlowSize, size);
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i))
            light->setBillboardSize(CXSize(side, side));
    updateCopy();
}

bool CLightSourceEditorUtils::getAttenuationValues(const Indices& indices, float* constant, float* linear,
                                                   float* quadratic) const {
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i)) {
            if (constant)
                *constant = light->getAttenuationConstant();
            if (linear)
                *linear = light->getAttenuationLinear();
            if (quadratic)
                *quadratic = light->getAttenuationQuadratic();
            return true;
        }
    return false;
}

// A null factor is filled in from each light's own value, so lights that differ in the others keep
// their differences.
void CLightSourceEditorUtils::setAttenuationValues(const Indices& indices, const float* constant, const float* linear,
                                                   const float* quadratic) {
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i))
            light->setAttenuationAndUpdateRange(constant ? *constant : light->getAttenuationConstant(),
                                                linear ? *linear : light->getAttenuationLinear(),
                                                quadratic ? *quadratic : light->getAttenuationQuadratic());
    updateCopy();
}

// The switch goes in together with the copy's own visibility, because a light shines only when
// both are on.
void CLightSourceEditorUtils::setLightOnOff(const Indices& indices, bool on) {
    const bool shown = m_copy && m_copy->isVisible();
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i))
            light->setVisible(on, shown);
    updateCopy();
}

void CLightSourceEditorUtils::setLightCastShadows(const Indices& indices, bool cast) {
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i))
            light->setCastShadows(cast);
    updateCopy();
}

// An empty name takes the glow away. A light that has a glow keeps its size and gets just the new
// material, while a light without one gets a glow 0.5 wide and high.
void CLightSourceEditorUtils::setLightGlowMaterial(const Indices& indices, const std::string& name) {
    for (const size_t i : indices) {
        CLight* light = getLightAt(i);
        if (!light)
            continue;
        light->setBBSMatName(name);
        if (name.empty()) {
            light->destroyBillboardSet();
            continue;
        }
        if (light->getBillboardSet())
            continue;
        // A new glow is made where the light stands, in its colours.
        light->setBillboardSize(CXSize(0.5f, 0.5f));
        // The light's own node hangs under the product's node, and attaching expects the latter,
        // hence the parent.
        if (Ogre::SceneNode* node = light->getSceneNode(); node && node->getParentSceneNode())
            light->attachToSceneNode(node->getParentSceneNode());
        // Setting the colours to themselves is not idle: it passes them on to the glow that has
        // just been made.
        light->setDiffuseColour(light->getDiffuseColour());
        light->setSpecularColour(light->getSpecularColour());
    }
    updateCopy();
}

// Writes the copy's lights into a zipped document and has the user project's commands change the
// source with it. The source is not touched directly. The copy and its edits stay, so editing can
// go on afterwards. False means that something needed was missing or the command failed.
bool CLightSourceEditorUtils::apply() {
    if (!m_copy || !m_lights || !m_source || !m_userProject)
        return false;
    CCommands* commands = m_userProject->getCommands(true);
    const CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!commands || !writer)
        return false;
    // With no lights left, the "lights" group is written by hand with a count of 0. Reading
    // replaces a product's lights only if the document has the list, so without the group the
    // removal of the last light would be lost.
    if (m_lights->getLightsCount() > 0) {
        m_lights->serializeLights(*writer);
    } else if (writer->beginGroup(key_lights, 1)) {
        writer->storeValue(writer->wkey2str(WKK_Count), 0u);
        writer->endGroup(key_lights);
    }
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    return data && commands->changeLightsForProduct(m_source, data);
}

} // namespace zelkcore
