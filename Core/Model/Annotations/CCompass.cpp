#include "Core/Model/Annotations/CCompass.h"

#include "Core/Commands/Selection/COperationData.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr float kFallbackShapeSide = 100.0f;
constexpr float kPlanLimit = 1000.0f;
constexpr uint32_t kWorldOrientationChanged = 0x40;
constexpr int kRotateOper = 4;

std::shared_ptr<CXBezierPath> sharedShape() {
    if (std::shared_ptr<CXBezierPath> shape = CXNamedBezierPathes::find(CCompass::kShapeName))
        return shape;
    const std::string path = CResourceLocator::getImagePath(CCompass::kShapeName, true);
    if (path.empty())
        return nullptr;
    std::shared_ptr<CXBezierPath> shape = CXBezierPath::createWithContentsOfFile(path, true);
    if (!shape || shape->isEmpty())
        return nullptr;
    CXNamedBezierPathes::registerWithName(shape, CCompass::kShapeName);
    // Another thread may have registered its own copy first; every compass shares that one.
    if (std::shared_ptr<CXBezierPath> registered = CXNamedBezierPathes::find(CCompass::kShapeName))
        return registered;
    return shape;
}

bool inside(const CXRect& rect, const CXPoint& point) {
    return point.x >= rect.origin.x && point.x <= rect.getMaxX() && point.y >= rect.origin.y &&
           point.y <= rect.getMaxY();
}

} // namespace

const char* const CCompass::kShapeName = "compas_doc.svg";

CCompass::CCompass(CSpatialStructure* parent, bool newGuid)
    : CScaleDependentProduct(parent, newGuid), m_shape(sharedShape()) {
    if (m_shape)
        m_imageSize = m_shape->getBounds().size;
}

CCompass::~CCompass() = default;

CObjPointer<CCompass> CCompass::createCompass(CSpatialStructure* parent, const CXPoint&, CViewContext* context) {
    CObjPointer<CCompass> compass(new CCompass(parent, true));
    compass->updateCompass(context);
    return compass;
}

bool CCompass::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Compass || CScaleDependentProduct::isKindOf(classId);
}

EClassIdentification CCompass::getClassId() const { return ECI_Compass; }

void CCompass::serialize(CRootSerializer& serializer) {
    CScaleDependentProduct::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_image2Dsize, m_imageSize);
        return;
    }
    CXSize size;
    if (serializer.loadValue(key_image2Dsize, size) && std::isfinite(size.width) && std::isfinite(size.height))
        m_imageSize = size;
    invalidate2DBoundBox();
    // Some documents lost the compass far away from the plan; it goes back onto the axis.
    Ogre::Vector3 location = getLocation();
    const auto outside = [](float v) { return !(v >= -kPlanLimit && v <= kPlanLimit); };
    if (outside(location.x))
        location.x = 0.0f;
    if (outside(location.y))
        location.y = 0.0f;
    moveTo(location, false);
}

void CCompass::eq(const CProduct* other) {
    CScaleDependentProduct::eq(other);
    if (!other || other == this || !other->isKindOf(ECI_Compass))
        return;
    const auto* compass = static_cast<const CCompass*>(other);
    m_shape = compass->m_shape;
    m_imageSize = compass->m_imageSize;
}

CObjPointer<CProduct> CCompass::clone() const {
    CObjPointer<CProduct> copy(new CCompass(getParent(), true));
    copy->eq(this);
    return copy;
}

void CCompass::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

float CCompass::getRoll() const {
    const CProject* project = getProject();
    return project ? project->getWorldOrientationAngle() : 0.0f;
}

bool CCompass::forceIndependentRotation() const { return false; }
bool CCompass::canDrawShape() const { return false; }
CXPoint CCompass::getXYHandleLocation(int) const { return CXPoint(); }

void CCompass::endOper(COperationData* data) {
    if (getCurrentOper() == kRotateOper)
        setProjectChangedFlags(kWorldOrientationChanged);
    CScaleDependentProduct::endOper(data);
}

CXRect CCompass::getLocal2DBound(IfcGeometricProjectionEnum) const {
    const float e = std::sqrt(m_imageSize.width * m_imageSize.width + m_imageSize.height * m_imageSize.height) * 0.5f;
    return CXRect(-e, -e, 2.0f * e, 2.0f * e);
}

void CCompass::setImageSize(const CXSize& size) {
    m_imageSize = size;
    invalidate2DBoundBox();
}

void CCompass::updateCompass(CViewContext* context) {
    if (!context)
        return;
    setCurrentTargetScale(context->getTargetScale());
    const float scale = context->getTargetScale();
    const float zoom = context->getZoom();
    const CXSize shape = m_shape ? getShapeBounds().size : CXSize(kFallbackShapeSide, kFallbackShapeSide);
    // At zooms below 1 the compass keeps its model size and so shrinks on screen with the view.
    const float factor = kMetersPerPoint / (zoom * scale) * std::min(std::max(zoom, 1.1754944e-38f), 1.0f);
    setImageSize(CXSize(shape.width * factor, shape.height * factor));
}

CXRect CCompass::getShapeBounds() const { return m_shape ? m_shape->getBounds() : CXRect::ZERO; }

CXAffineTransformStruct CCompass::getItemTransform() const {
    const CXRect bounds = getShapeBounds();
    const CXAffineTransformStruct toCentre(1.0f, 0.0f, 0.0f, 1.0f, -(bounds.origin.x + bounds.size.width * 0.5f),
                                           -(bounds.origin.y + bounds.size.height * 0.5f));
    const auto factor = [](float image, float shape) { return image == 0.0f || shape == 0.0f ? 1.0f : image / shape; };
    const CXAffineTransformStruct scale(factor(m_imageSize.width, bounds.size.width), 0.0f, 0.0f,
                                        factor(m_imageSize.height, bounds.size.height), 0.0f, 0.0f);
    CXAffineTransformStruct turn;
    turn.Rotation(getRoll());
    CXAffineTransformStruct transform;
    transform.setProduct(toCentre, scale);
    transform.setProduct(transform, turn);
    return transform;
}

CXAffineTransformStruct CCompass::getShapeToParentTransform() const {
    CXAffineTransformStruct transform;
    transform.setProduct(getItemTransform(), getPlacement().getAffineTransform());
    return transform;
}

bool CCompass::getRotatingCenterPosition(CXPoint& point) const {
    point = CXPoint(getLocation().x, getLocation().y);
    return true;
}

bool CCompass::getRotateHandlePointPosition(float lineLength, CXPoint& point) const {
    const CXRect bounds = getShapeBounds();
    if (bounds.isEmpty())
        return false;
    const CXPoint top(bounds.origin.x + bounds.size.width * 0.5f, bounds.getMaxY() + lineLength);
    point = getShapeToParentTransform().transformPoint(top);
    return true;
}

void CCompass::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !m_shape || !view->shouldDrawFilter(*this) || !view->isBoundsInUpdateRect(this, false))
        return;
    context->saveGraphicsStateAndClip();
    context->concatTransform(getShapeToParentTransform());
    context->drawShapePt(*m_shape, getEffective2DColor(CXColor::blackColor()), view->getCompassLineWidthPt(context->getDPI()));
    context->restoreGraphicsState();
}

void CCompass::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    if (!context || !view)
        return;
    const bool showHandles = m_shape && handles && isVisible() && !isLocked() && !view->areHandlesHidden() &&
                             getCurrentOper() == EOper_None;
    CXPoint rotate;
    const bool hasRotate = showHandles && getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate);
    drawRectSelection(context, view, getShapeBounds(), getShapeToParentTransform(),
                      view->getFurnitureLineWidthPt(context->getDPI()), 0, hasRotate ? &rotate : nullptr, 1);
}

void CCompass::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (isLocked() || !isVisible())
        return;
    params.handle = getRotateHandleNumber(params.point, params.rotatingDotLineLength, params.radius);
}

bool CCompass::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                             CView2DBaseResourcer*, CProduct* excluded, bool pickLocked) {
    if ((!pickLocked && isLocked()) || !isVisible() || excluded == this)
        return false;
    if (!inside(getCached2DBound().insetRect(-tolerance, -tolerance), point))
        return false;
    const CXRect bounds = getShapeBounds();
    if (bounds.isEmpty())
        return false;
    CXAffineTransformStruct inverse = getShapeToParentTransform();
    if (!inverse.invert())
        inverse = CXAffineTransformStruct::IDENTITY;
    const float pathTolerance = std::sqrt(inverse.a * inverse.a + inverse.b * inverse.b) * tolerance;
    if (!inside(bounds.insetRect(-pathTolerance, -pathTolerance), inverse.transformPoint(point)))
        return false;
    result = this;
    return true;
}

} // namespace zelkcore
