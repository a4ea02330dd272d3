#include "Core/Model/Elements/CGlueableObject.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CSlabOpening.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <OgreRay.h>

#include <cmath>

namespace zelkcore {

namespace {

bool unglueUnder(CProduct* node, CProduct* product, EGluedByType type, CCommands* commands) {
    if (!node)
        return false;
    bool removed = false;
    if (auto* element = dynamic_cast<CElement*>(node)) {
        if (commands)
            removed |= commands->unglueObjectFromElement(product, type, element);
        else
            removed |= element->unglueObjectFromElement(product, type);
    }
    if (auto* structure = dynamic_cast<CSpatialStructure*>(node)) {
        const CSpatialStructure::Products children(structure->getProducts());
        for (const auto& child : children)
            removed |= unglueUnder(child.get(), product, type, commands);
    }
    // The fillings of an opening are elements of their own that products may be glued to.
    if (auto* opening = dynamic_cast<CSlabOpening*>(node)) {
        const CSlabOpening::Fillings fillings(opening->getFillings());
        for (const auto& filling : fillings)
            removed |= unglueUnder(filling.get(), product, type, commands);
    }
    return removed;
}

struct SideInfo {
    uint16_t optionBit;
    EGluedByType type;
    Ogre::Vector3 direction;
};

SideInfo sideInfo(EGluingSide side) {
    switch (side) {
    case EGS_Top:
        return {EGBT_Top, EGBT_Top, Ogre::Vector3::UNIT_Z};
    case EGS_Bottom:
        return {EGBT_Bottom, EGBT_Bottom, Ogre::Vector3::NEGATIVE_UNIT_Z};
    case EGS_Left:
        return {EGBT_Left, EGBT_Left, Ogre::Vector3::NEGATIVE_UNIT_X};
    case EGS_Right:
        return {EGBT_Right, EGBT_Right, Ogre::Vector3::UNIT_X};
    case EGS_Front:
        return {EGBT_Front, EGBT_Front, Ogre::Vector3::NEGATIVE_UNIT_Y};
    case EGS_Back:
        return {EGBT_Back, EGBT_Back, Ogre::Vector3::UNIT_Y};
    }
    return {0, EGBT_None, Ogre::Vector3::ZERO};
}

bool isVertical(EGluingSide side) { return side == EGS_Top || side == EGS_Bottom; }

constexpr uint16_t kAllSideOptions = EGBT_Top | EGBT_Bottom | EGBT_Left | EGBT_Right | EGBT_Back | EGBT_Front;
// The snap distance when no view tells its own.
constexpr float kDefaultGluingDistance = 0.15f;

} // namespace

CGlueableObject::CGlueableObject() = default;

CGlueableObject::~CGlueableObject() = default;

void CGlueableObject::serialize(CRootSerializer& serializer) {
    if (serializer.isReading()) {
        serializer.loadValue(key_glueOpt, m_glueOptions);
        if (serializer.getSerializeVersion() >= 224)
            serializer.loadValue(key_gluedBy, m_gluedBy);
    } else {
        serializer.storeValue(key_glueOpt, m_glueOptions);
        serializer.storeValue(key_gluedBy, m_gluedBy);
    }
}

void CGlueableObject::beginOper(int oper, COperationData* data) {
    CProduct* product = asProduct();
    if (!data || !product || !product->canBeGlued() || (oper != 4 && oper != 5))
        return;
    // Every link to an element sets a glued-by side, so a product glued by none is listed by no
    // element, and the walk over its storey (the whole storey for every moved product) is saved.
    if (m_gluedBy == 0)
        return;
    unglueFromHierarchy(product->getParent(), product, oper == 4 ? EGBT_AllSides : EGBT_None);
}

void CGlueableObject::endOper(COperationData* data) {
    // The operated view's snap distance decides how far a side looks.
    const CView2DBaseResourcer* view = data ? data->getOperatedViewResourcer() : nullptr;
    const float distance = view ? view->getSnapSens() : kDefaultGluingDistance;
    CProduct* product = asProduct();
    if (!product || !product->canBeGlued())
        return;
    const int oper = product->getCurrentOper();
    if (oper == 4 || oper == 5 || oper == EOper_Dependent)
        glueToElement(distance);
}

CProduct* CGlueableObject::productForGluing() {
    if ((m_glueOptions & kGluingOff) || !(m_glueOptions & kAllSideOptions))
        return nullptr;
    CProduct* product = asProduct();
    if (!product || !product->canBeGlued() || !product->getProject())
        return nullptr;
    if (product->isElevationLocked() && (m_glueOptions & (EGBT_Top | EGBT_Bottom)))
        return nullptr;
    return product;
}

CElement* CGlueableObject::glueToNearestElement(bool apply, EGluingSide side, Ogre::Vector3* offset, float distance) {
    const SideInfo info = sideInfo(side);
    if (info.optionBit && !(m_glueOptions & info.optionBit))
        return nullptr;
    CProduct* product = asProduct();
    CSpatialStructure* parent = product ? product->getParent() : nullptr;
    if (!parent || parent->isKindOf(ECI_Group) || !product->canBeGlued())
        return nullptr;
    CProject* project = product->getProject();
    if (!project)
        return nullptr;
    const Ogre::AxisAlignedBox box = product->getLocalAABB(0);
    if (!box.isFinite())
        return nullptr;

    const bool vertical = isVertical(side);
    float start = vertical ? product->getHeight() : distance;
    const float maxLength = vertical ? 1000000.0f : 2.0f * distance;

    // From the middle of the box face on that side, in the parent's frame.
    Ogre::Vector3 origin = box.getCenter() + box.getHalfSize() * info.direction;
    const Ogre::Quaternion& turn = product->getDirection();
    const Ogre::Vector3& scale = product->getScale();
    origin = product->getLocation() + turn * (scale * origin);
    Ogre::Vector3 direction = (turn * (scale * info.direction)).normalisedCopy();

    if (vertical && parent->isKindOf(ECI_BuildingStorey)) {
        const float elevation = product->getElevation();
        if (elevation < 0.0f)
            start += -elevation;
        else if (elevation > parent->getHeight())
            start += elevation;
    }
    origin -= direction * start;

    // Into the world, through the placements of the structures above.
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(parent, nullptr);
    const Ogre::Vector3 worldOrigin = toWorld * origin;
    Ogre::Vector3 worldDirection = toWorld.linear() * direction;
    worldDirection.normalise();

    float length = maxLength;
    float angle = 0.0f;
    CProduct* hit = project->getFirstElementPickedByGluingRay(nullptr, Ogre::Ray(worldOrigin, worldDirection), length,
                                                              angle, CObjPointer<CProduct>(product));
    auto* element = hit && hit->isKindOf(ECI_Element) ? static_cast<CElement*>(hit) : nullptr;
    const Ogre::Vector3 move = element ? (length - start) * worldDirection : Ogre::Vector3::ZERO;

    if (apply) {
        if (element) {
            doGluingSnap(move, vertical ? 0.0f : angle, worldOrigin + worldDirection * length, side);
        } else if (vertical) {
            // Nothing above or below: the product meets its storey's ceiling or floor.
            Ogre::AxisAlignedBox placed = box;
            Ogre::Matrix4 placement;
            placement.makeTransform(product->getLocation(), scale, turn);
            placed.transform(placement);
            float dz = 0.0f;
            if (side == EGS_Top && parent->isKindOf(ECI_BuildingStorey))
                dz = parent->getHeight() - placed.getMaximum().z;
            else if (side == EGS_Bottom)
                dz = -placed.getMinimum().z;
            if (dz != 0.0f && std::isfinite(dz))
                product->moveBy(Ogre::Vector3(0.0f, 0.0f, dz));
        }
    }
    if (offset)
        *offset += move;
    if (!element || element->getMyBuildingStorey() != static_cast<CProduct*>(parent))
        return nullptr;
    return element;
}

void CGlueableObject::doGluingSnap(const Ogre::Vector3& offset, float angle, const Ogre::Vector3& hitPoint,
                                   EGluingSide side) {
    CProduct* product = asProduct();
    if (!product)
        return;
    if (isVertical(side)) {
        product->moveBy(Ogre::Vector3(0.0f, 0.0f, offset.z));
        return;
    }
    product->moveBy(Ogre::Vector3(offset.x, offset.y, 0.0f));
    if (CCommands* commands = product->getCommands(false))
        commands->rollByDeltaAroundPoint(product, angle, CXPoint(hitPoint.x, hitPoint.y), false);
}

bool CGlueableObject::glueToElement(float distance) {
    CProduct* product = productForGluing();
    if (!product)
        return false;
    const CObjPointer<CProduct> keep(product);
    unglueFromHierarchy(product->getParent(), product, EGBT_AllSides);
    CCommands* commands = product->getCommands(true);
    if (!commands)
        return false;
    struct Pair {
        EGluingSide first, second;
        bool apply;
    };
    bool glued = false;
    for (const Pair& pair : {Pair{EGS_Top, EGS_Bottom, true}, Pair{EGS_Left, EGS_Right, false},
                             Pair{EGS_Front, EGS_Back, false}}) {
        EGluingSide side = pair.first;
        CElement* element = glueToNearestElement(pair.apply, side, nullptr, distance);
        if (!element) {
            side = pair.second;
            element = glueToNearestElement(pair.apply, side, nullptr, distance);
        }
        if (element)
            glued |= commands->glueObjectToElement(product, sideInfo(side).type, element);
    }
    return glued;
}

bool CGlueableObject::gluingSnapToElement(float distance, bool force, Ogre::Vector3* offset) {
    if (offset)
        *offset = Ogre::Vector3::ZERO;
    CProduct* product = productForGluing();
    if (!product)
        return false;
    const int oper = product->getCurrentOper();
    const bool apply = oper != EOper_Dependent;
    bool found = false;
    const auto tryPair = [&](EGluingSide first, EGluingSide second) {
        if (glueToNearestElement(apply, first, offset, distance) ||
            glueToNearestElement(apply, second, offset, distance))
            found = true;
    };
    if (oper == EOper_None || force)
        tryPair(EGS_Top, EGS_Bottom);
    tryPair(EGS_Left, EGS_Right);
    tryPair(EGS_Front, EGS_Back);
    return found;
}

void CGlueableObject::setGluedBy(EGluedByType type, bool on) {
    if (type == EGBT_None)
        return;
    if (on)
        m_gluedBy |= type;
    else if (type == EGBT_AllSides)
        m_gluedBy = 0;
    else
        m_gluedBy &= uint16_t(~type);
}

void CGlueableObject::eq(const CGlueableObject* other) {
    if (other)
        m_glueOptions = other->m_glueOptions;
}

bool CGlueableObject::unglueFromHierarchy(CProduct* root, CProduct* product, EGluedByType type) {
    if (!root || !product)
        return false;
    const CObjPointer<CProduct> keep(product);
    const bool removed = unglueUnder(root, product, type, root->getCommands(true));
    if (CGlueableObject* glueable = product->asGlueableObject())
        glueable->setGluedBy(type, false);
    return removed;
}

Ogre::Vector3 CGlueableObject::glueLockedMoveDelta(const Ogre::Vector3& delta, const Ogre::Quaternion& q,
                                                  bool elevationLocked) const {
    const uint16_t gluedBy = getGluedBy(), options = getGlueOptions();
    bool lockX = false, lockY = false, lockZ = false;
    if (!(options & 0x1)) {
        lockX = (gluedBy & 0x18) != 0;
        lockY = (gluedBy & 0x60) != 0;
        lockZ = (options & 0x6) != 0;
    }
    lockZ = lockZ || elevationLocked;
    if (!lockX && !lockY && !lockZ)
        return delta;
    if (lockX && lockY && lockZ)
        return Ogre::Vector3::ZERO;
    const bool locked[3] = {lockX, lockY, lockZ};
    const Ogre::Vector3 axes[3] = {q * Ogre::Vector3::UNIT_X, q * Ogre::Vector3::UNIT_Y, q * Ogre::Vector3::UNIT_Z};
    Ogre::Vector3 result = Ogre::Vector3::ZERO;
    for (int i = 0; i < 3; ++i)
        if (!locked[i])
            result += axes[i] * delta.dotProduct(axes[i]);
    return result;
}

} // namespace zelkcore
