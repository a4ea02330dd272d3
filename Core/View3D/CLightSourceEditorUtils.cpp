#include "Core/View3D/CLightSourceEditorUtils.h"

#include "Core/Commands/CCommands.h"
#include "Core/Commands/CSelection.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View3D/CLightOwner.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMath.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Values closer than this count as equal.
constexpr float kSameValue = 0.0001f;

} // namespace

CLightSourceEditorUtils::CLightSourceEditorUtils(CProject* userProject, UIController* controller)
    : m_userProject(userProject) {
    m_previewProject = new CProject(controller, CProject::SKY_None);
    m_previewProject->initLights(false);
    m_previewProject->disableSceneManagerBackLink();
    setupSourceFurniture();
    reset();
}

CLightSourceEditorUtils::~CLightSourceEditorUtils() {
    m_lights = nullptr;
    m_copy.reset();
    m_previewProject.reset();
}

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

bool CLightSourceEditorUtils::initPreviewProjectAndFurniture() {
    CBuildingStorey* storey = m_previewProject ? m_previewProject->getCurrentBuildingStorey() : nullptr;
    if (!storey)
        return false;
    if (CBuildingStorey* userStorey = m_userProject ? m_userProject->getCurrentBuildingStorey() : nullptr)
        storey->_setHeight(userStorey->getHeight());
    storey->removeAllProducts();
    m_lights = nullptr;
    m_copy.reset();
    if (!m_source)
        return false;
    CObjPointer<CProduct> copy = m_source->clone();
    if (!copy)
        return false;
    CPlacement placement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, m_source->getScale());
    copy->setPlacementData(placement);
    storey->addProduct(copy.get());
    copy->afterLoadEvent(MODEL_VIEW);
    copy->setPlacementData(placement);
    copy->invalidateModel();
    copy->updateSceneNodePlacement();
    copy->update3DRepresentationIfInvalid();
    m_copy = copy;
    m_lights = m_copy->asLightOwner();
    return m_lights != nullptr;
}

void CLightSourceEditorUtils::reset() {
    m_selection.clear();
    m_rotations.clear();
    m_positionLimits.clear();
    if (!initPreviewProjectAndFurniture())
        return;
    initRotations();
    initMinMaxLightPos();
}

CRotator CLightSourceEditorUtils::rotationOf(const CLight& light) const {
    return light.getType() == CLight::ELT_Spot ? CRotator(light.getDirection()) : CRotator();
}

void CLightSourceEditorUtils::initRotations() {
    m_rotations.clear();
    for (size_t i = 0; i < getLightsCount(); ++i)
        m_rotations.push_back(rotationOf(*getLightAt(i)));
}

void CLightSourceEditorUtils::initMinMaxLightPos() {
    m_positionLimits.clear();
    for (size_t i = 0; i < getLightsCount(); ++i)
        m_positionLimits.push_back(calcLightSourceMinMaxPos(i));
}

float CLightSourceEditorUtils::largestScale() const {
    if (!m_copy)
        return 1.0f;
    const Ogre::Vector3& scale = m_copy->getScale();
    return std::max({scale.x, scale.y, scale.z});
}

CLightSourceEditorUtils::PositionLimit CLightSourceEditorUtils::calcLightSourceMinMaxPos(size_t index) const {
    const CLight* light = getLightAt(index);
    if (!light)
        return {Ogre::Vector3::ZERO, Ogre::Vector3::ZERO};
    const float s = largestScale();
    Ogre::AxisAlignedBox box = copyLocalBox();
    const Ogre::Vector3 at = light->getPosition() * s;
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
    return m_copy->getLocalAABB(0);
}

void CLightSourceEditorUtils::updateCopy() {
    if (!m_copy)
        return;
    m_copy->setStateFlags(CProduct::SF_3DRepresentationInvalid);
    m_copy->update3DRepresentationIfInvalid();
}

size_t CLightSourceEditorUtils::getLightsCount() const { return m_lights ? m_lights->getLightsCount() : 0; }

CLight* CLightSourceEditorUtils::getLightAt(size_t index) const {
    return m_lights && index < m_lights->getLightsCount() ? m_lights->getLightAt(index) : nullptr;
}

CRotator CLightSourceEditorUtils::getRotationAt(size_t index) const {
    return index < m_rotations.size() ? m_rotations[index] : CRotator();
}

CLightSourceEditorUtils::PositionLimit CLightSourceEditorUtils::getLightSourceMinMaxPos(size_t index) const {
    return index < m_positionLimits.size() ? m_positionLimits[index]
                                           : PositionLimit{Ogre::Vector3::ZERO, Ogre::Vector3::ZERO};
}

void CLightSourceEditorUtils::selectLightAtIndex(size_t index) {
    if (index < getLightsCount() && std::find(m_selection.begin(), m_selection.end(), index) == m_selection.end())
        m_selection.push_back(index);
}

CLight* CLightSourceEditorUtils::addLight() {
    if (!m_lights || !m_copy)
        return nullptr;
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
        if (box.isFinite()) {
            const Ogre::Vector3 centre = box.getCenter();
            light->setPosition(Ogre::Vector3(centre.x, centre.y, box.getMaximum().z));
            light->setDirection(Ogre::Vector3::NEGATIVE_UNIT_Z);
        }
        light->setSpecularColour(CXColor(1, 1, 1, 1));
        light->setDiffuseColour(CXColor(1, 1, 1, 1));
        light->setAttenuationAndUpdateRange(3.0f, 2.0f, 0.7f);
        light->setSpotlightRange(Ogre::Degree(72).valueRadians(), Ogre::Degree(90).valueRadians(), 1.0f);
    }
    updateCopy();
    m_rotations.push_back(rotationOf(*light));
    m_positionLimits.push_back(calcLightSourceMinMaxPos(getLightsCount() - 1));
    m_selection.assign(1, getLightsCount() - 1);
    return light;
}

void CLightSourceEditorUtils::removeLights(Indices indices) {
    if (!m_lights)
        return;
    if (indices.empty())
        indices = m_selection;
    const Indices previous = m_selection;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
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
    if (!previous.empty() && *std::min_element(previous.begin(), previous.end()) < count)
        m_selection.push_back(*std::min_element(previous.begin(), previous.end()));
    else if (count > 0)
        m_selection.push_back(count - 1);
}

void CLightSourceEditorUtils::setLightType(const Indices& indices, CLight::ELightType type) {
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i)) {
            light->setType(type);
            if (i < m_rotations.size())
                m_rotations[i] = rotationOf(*light);
        }
    updateCopy();
}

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
            if (x && std::isfinite(*x))
                shown.x = *x;
            if (y && std::isfinite(*y))
                shown.y = *y;
            if (z && std::isfinite(*z))
                shown.z = *z;
            const PositionLimit limit = getLightSourceMinMaxPos(i);
            if (limit.first != limit.second)
                shown.makeCeil(limit.first), shown.makeFloor(limit.second);
            light->setPosition(shown / s);
        }
    updateCopy();
}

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
            if (inner > outer + kSameValue)
                inner = 0.8f * outer;
            light->setSpotlightRange(inner, outer, light->getSpotFalloff());
        }
    updateCopy();
}

bool CLightSourceEditorUtils::getLuminosity(const Indices& indices, float& value) const {
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i)) {
            value = std::log(light->getLuminosity());
            return true;
        }
    return false;
}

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

bool CLightSourceEditorUtils::getGlowSize(const Indices& indices, float& size) const {
    for (const size_t i : indices)
        if (const CLight* light = getLightAt(i); light && !light->getBBSMatName().empty()) {
            size = light->getBillboardSize().height;
            return true;
        }
    return false;
}

void CLightSourceEditorUtils::setGlowSize(const Indices& indices, float size) {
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

void CLightSourceEditorUtils::setAttenuationValues(const Indices& indices, const float* constant, const float* linear,
                                                   const float* quadratic) {
    for (const size_t i : indices)
        if (CLight* light = getLightAt(i))
            light->setAttenuationAndUpdateRange(constant ? *constant : light->getAttenuationConstant(),
                                                linear ? *linear : light->getAttenuationLinear(),
                                                quadratic ? *quadratic : light->getAttenuationQuadratic());
    updateCopy();
}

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

bool CLightSourceEditorUtils::apply() {
    if (!m_copy || !m_lights || !m_source || !m_userProject)
        return false;
    CCommands* commands = m_userProject->getCommands(true);
    const CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!commands || !writer)
        return false;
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
