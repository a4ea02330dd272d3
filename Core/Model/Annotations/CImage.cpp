#include "Core/Model/Annotations/CImage.h"

#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr int kImagesResourceType = 2;

CXSize sizeInView(const CXSize& points, const CViewContext* context) {
    const float factor = CScaleDependentProduct::drawingFactor(context->getTargetScale(), context->getZoom());
    return CXSize(points.width * factor, points.height * factor);
}

CXSize clampSize(const CXSize& size) {
    // A NaN side takes the smallest size rather than poisoning the bounds.
    const auto clampSide = [](float side) {
        return std::isnan(side) ? CImage::kMinSide : std::clamp(side, CImage::kMinSide, CImage::kMaxSide);
    };
    return CXSize(clampSide(size.width), clampSide(size.height));
}

} // namespace

CImage::CImage(CSpatialStructure* parent, bool newGuid) : CScaleDependentProduct(parent, newGuid) {}

CImage::~CImage() = default;

CObjPointer<CImage> CImage::createImage(CSpatialStructure* parent, const std::string& path, const CXPoint& point,
                                        CViewContext* context) {
    // A picture beyond the limits is neither copied into the resources nor made a product.
    if (!CXPictureLimits::isFileAllowed(path)) {
        CXPictureLimits::noteRefused(path);
        return CObjPointer<CImage>();
    }
    const std::string name = CResourceLocator::importResourceFile(path, kImagesResourceType);
    if (name.empty())
        return CObjPointer<CImage>();
    CObjPointer<CImage> picture(new CImage(parent, true));
    CRepresentation* plan = picture->createRepresentation(PLAN_VIEW, 0.01f);
    if (!plan)
        return CObjPointer<CImage>();
    CRepresentItem* item = plan->insertItemAt(CRepresentItem::create(ERIT_Image), unsigned(plan->getItems().size()));
    if (item) {
        item->setName(name);
        item->loadExternal();
    }
    if (context) {
        picture->setCurrentTargetScale(context->getTargetScale());
        if (const std::shared_ptr<CXImage> image = picture->image())
            picture->setRealSize(sizeInView(image->getSize(), context));
    }
    picture->moveTo(Ogre::Vector3(point.x, point.y, 0.0f), false);
    return picture;
}

bool CImage::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Image || CScaleDependentProduct::isKindOf(classId);
}

EClassIdentification CImage::getClassId() const { return ECI_Image; }

void CImage::serialize(CRootSerializer& serializer) {
    CScaleDependentProduct::serialize(serializer);
    if (!serializer.isReading() || serializer.getSerializeVersion() > 254)
        return;
    // Older documents named the picture on the product itself; a name that could leave the
    // resources makes no item.
    std::string name;
    serializer.loadValue(key_image2Dname, name);
    if (!CRootSerializer::isValidResourceName(name))
        return;
    CRepresentation* plan = createRepresentation(PLAN_VIEW, 0.01f);
    if (!plan)
        return;
    CRepresentItem* item = plan->insertItemAt(CRepresentItem::create(ERIT_Image), unsigned(plan->getItems().size()));
    if (!item)
        return;
    item->setName(serializer.getImportedResourceName(CResourceLocator::Images, name));
    if (!item->loadExternal())
        return;
    CXSize size;
    if (!serializer.loadValue(key_image2Dsize, size) || !std::isfinite(size.width) || !std::isfinite(size.height))
        return;
    setRealSize(size);
    if (serializer.getSerializeVersion() <= 228) {
        // Older documents placed a picture by its corner.
        const CXSize real = getRealSize();
        moveBy(Ogre::Vector3(real.width * 0.5f, real.height * 0.5f, 0.0f));
    }
}

void CImage::afterLoadEvent(IfcGeometricProjectionEnum view) {
    if (CRepresentItemImage* item = getImageItem())
        item->loadExternal();
    CScaleDependentProduct::afterLoadEvent(view);
}

void CImage::deleteRootEvent(CRoot* root) {
    // A removed picture holds no image memory.
    if (root == this || root == getParent())
        getRepresentations().freeReloadableResources();
    CScaleDependentProduct::deleteRootEvent(root);
}

void CImage::beforeRemoveEvent() {
    CScaleDependentProduct::beforeRemoveEvent();
    getRepresentations().freeReloadableResources();
}

CObjPointer<CProduct> CImage::clone() const {
    CObjPointer<CProduct> copy(new CImage(getParent(), true));
    copy->eq(this);
    return copy;
}

void CImage::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

bool CImage::forceIndependentRotation() const { return true; }
bool CImage::canRotate() const { return true; }
bool CImage::canFlipXY() const { return true; }
bool CImage::canFlipSides() const { return true; }
bool CImage::hasHandles() const { return true; }
bool CImage::doesProductHaveRectDots(IfcGeometricProjectionEnum view) const { return view == PLAN_VIEW; }
float CImage::getMaxResizedRectSize() const { return kMaxSide; }

bool CImage::flipX() {
    setPlanView2DFlips(getPlanView2DFlips() ^ CRepresentItem::kMirrorX);
    return true;
}

bool CImage::flipY() {
    setPlanView2DFlips(getPlanView2DFlips() ^ CRepresentItem::kMirrorY);
    return true;
}

bool CImage::flipSides() {
    const CXRect box = getLocal2DBound(PLAN_VIEW);
    const Ogre::Vector3 centreTwice(box.origin.x * 2.0f + box.size.width, box.origin.y * 2.0f + box.size.height, 0.0f);
    const Ogre::Quaternion halfTurn(Ogre::Radian(Ogre::Math::PI), Ogre::Vector3::UNIT_Z);
    CPlacement placement(getLocation() + getDirection() * centreTwice, getDirection() * halfTurn, getScale());
    setPlacementData(placement);
    onPlacementChanged();
    return true;
}

void CImage::setLocked(bool locked) {
    CScaleDependentProduct::setLocked(locked);
    setStateFlags(SF_PlanDrawingChanged);
}

void CImage::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) { startWithoutFrame(view); }

float CImage::getWidth() const { return getRealSize().width; }
float CImage::getDepth() const { return getRealSize().height; }

bool CImage::_setWidth(float width) {
    setRealSizeFromCenter(CXSize(width, getDepth()));
    return true;
}

bool CImage::_setDepth(float depth) {
    setRealSizeFromCenter(CXSize(getWidth(), depth));
    return true;
}

int CImage::getMeasurementPointsCount() const { return 4; }
int CImage::getFirstBindingIndex(IfcGeometricProjectionEnum) const { return 0; }
int CImage::getLastBindingIndex(IfcGeometricProjectionEnum) const { return 3; }

Ogre::Vector3 CImage::getMeasurementPointAt(int index) const {
    const CXRect box = getLocal2DBound(PLAN_VIEW);
    if (index < 0 || index > 3 || box.isEmpty())
        return Ogre::Vector3::ZERO;
    const float x = (index == 1 || index == 2) ? box.getMaxX() : box.origin.x;
    const float y = (index >= 2) ? box.getMaxY() : box.origin.y;
    return Ogre::Vector3(x, y, 0.0f);
}

void CImage::setRealSize(const CXSize& size) {
    CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (!plan)
        return;
    const CXRect rect(-size.width * 0.5f, -size.height * 0.5f, size.width, size.height);
    for (const auto& item : plan->getItems())
        if (item)
            item->set2DBounds(rect);
    invalidate2DBoundBox();
    onHandleMoved();
}

void CImage::setRealSizeFromCenter(const CXSize& size) { setRealSize(clampSize(size)); }

CXSize CImage::getRealSize() const { return getLocal2DBound(PLAN_VIEW).size; }

CXSize CImage::getOriginalSize(CViewContext* context) const {
    const std::shared_ptr<CXImage> picture = image();
    if (!picture || !context)
        return CXSize(-1.0f, -1.0f);
    picture->ensureNativeImage();
    return sizeInView(picture->getSize(), context);
}

std::shared_ptr<CXImage> CImage::image() const {
    const CRepresentItemImage* item = getImageItem();
    return item ? item->get2DImage() : nullptr;
}

void CImage::getName(std::string& out) const {
    if (const CRepresentItemImage* item = getImageItem())
        out = item->getName();
}

CRepresentItemImage* CImage::getImageItem() const {
    const CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (!plan || plan->getItems().empty())
        return nullptr;
    return dynamic_cast<CRepresentItemImage*>(plan->getItems().front().get());
}

} // namespace zelkcore
