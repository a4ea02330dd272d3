#include "Core/Model/CBuildingElement.h"

#include "Core/Foundation/CX2DContext.h"
#include "Core/Foundation/CXBezierPath.h"
#include "Core/Foundation/CXColor.h"
#include "Core/Foundation/CXImage.h"
#include "Core/Foundation/CXStrokeStyle.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentItemVectorImage.h"
#include "Core/Library/CRepresentation.h"

namespace zelkcore {

namespace {

// Half of one 8-bit step: a colour below it would not show.
constexpr float kVisibleAlpha = 0.0019607844f;

const CDrawingInfo& drawingInfoOf(const CRepresentation& representation) {
    static const CDrawingInfo defaults;
    const CDrawingInfo* info = representation.getDrawingInfo(0);
    return info ? *info : defaults;
}

bool strokes(const CDrawingInfo& info) {
    return (info.m_flags & CDrawingInfo::kStroke) && info.m_strokeColor.getAlpha() > kVisibleAlpha;
}

bool fills(const CDrawingInfo& info) {
    return (info.m_flags & CDrawingInfo::kFill) && info.m_fillColor.getAlpha() > kVisibleAlpha;
}

// The first outline that is not part of the generated mesh.
std::shared_ptr<CXBezierPath> drawnShapeOf(const CRepresentation& representation) {
    for (const auto& item : representation.getItems()) {
        if (!item)
            continue;
        if (const auto* path = dynamic_cast<const CRepresentItemBezierPath*>(item.get()))
            if (path->getShape() && !path->getShape()->isEmpty())
                return path->getShape();
    }
    return nullptr;
}

} // namespace

void CBuildingElement::drawPlanShape(CX2DContext* context, IfcGeometricProjectionEnum view, float lineWidth) {
    if (!context)
        return;
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view);
    if (!representation)
        return;
    const std::shared_ptr<CXBezierPath> shape = drawnShapeOf(*representation);
    if (!shape)
        return;
    const EClassIdentification classId = getClassId();
    if (classId == ECI_RoomSlab || classId == ECI_PathBasedBlock)
        lineWidth *= 0.5f;
    shape->ensureNativeGeometryValid();
    const CDrawingInfo& info = drawingInfoOf(*representation);

    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    if (fills(info))
        context->fillShape(*shape, info.m_fillColor);
    if (strokes(info) && lineWidth > 0.0f) {
        CXStrokeStyle dashed;
        const bool dash = classId == ECI_SlabOpening;
        if (dash) {
            // 8 points on, 8 off, whatever the line width.
            const float lengths[2] = {8.0f / lineWidth, 8.0f / lineWidth};
            dashed.setLineDash(lengths, 2, 0.0f);
        }
        context->drawShapePt(*shape, info.m_strokeColor, lineWidth, dash ? &dashed : nullptr);
    }
    context->restoreGraphicsState();
}

bool CBuildingElement::drawAutoReprItemImpl(CX2DContext* context, IfcGeometricProjectionEnum view, float lineWidth,
                                            CRepresentItem* item) {
    if (!context || !item)
        return false;
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view);
    if (!representation)
        return false;
    const std::shared_ptr<CXBezierPath> shape = representation->getModelShape();
    if (!shape || shape->isEmpty())
        return false;
    std::shared_ptr<CXImage> image;
    if (const auto* raster = dynamic_cast<const CRepresentItemImage*>(item))
        image = raster->get2DImage();
    else if (const auto* vector = dynamic_cast<const CRepresentItemVectorImage*>(item))
        image = vector->get2DImage();
    if (!image)
        return false;
    if (getClassId() == ECI_RoomSlab)
        lineWidth *= 0.5f;
    shape->ensureNativeGeometryValid();
    const CDrawingInfo& info = drawingInfoOf(*representation);

    context->saveGraphicsStateAndClip();
    context->concatTransform(getPlacement().getAffineTransform());
    context->fillShapeWithImage(*shape, *image, getImage2DOpacity());
    if (strokes(info) && lineWidth > 0.0f)
        context->drawShapePt(*shape, info.m_strokeColor, lineWidth);
    context->restoreGraphicsState();
    return true;
}

} // namespace zelkcore
