#include "Core/Commands/CCommands.h"

#include "Core/Commands/CUndoAction.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Products/CProduct.h"

#include <memory>

namespace zelkcore {

namespace {

// Puts back an outline of one view kind with the placement and thickness that went with it (an
// outline edit moves the placement to keep the outline at the origin, and a proportional resize
// changes the thickness); running it records the state it replaces, so undoing files the redo.
class CContourGeometryUndo : public CUndoAction {
public:
    CContourGeometryUndo(CCommands& commands, CProduct* product, IfcGeometricProjectionEnum view,
                         const std::shared_ptr<CXBezierPath>& shape)
        : m_commands(commands), m_product(product), m_view(view), m_shape(shape->clone()),
          m_placement(product->getLocation(), product->getDirection(), product->getScale()),
          m_thickness(product->getThickness()) {}
    void Invoke() override {
        const std::shared_ptr<CXBezierPath> shape =
            m_product->getRepresentations().getFirstRepresentationModelShape(m_view);
        if (!shape)
            return;
        m_commands.createUndoForChangeContourGeometry(m_product.get(), m_view);
        shape->removeAllPoints();
        shape->appendBezierPath(m_shape.get());
        m_product->setPlacementData(m_placement);
        if (m_product->getThickness() != m_thickness)
            m_product->setThickness(m_thickness);
        m_product->onPlacementChanged();
    }

private:
    CCommands& m_commands;
    CObjPointer<CProduct> m_product;
    IfcGeometricProjectionEnum m_view;
    std::shared_ptr<CXBezierPath> m_shape;
    CPlacement m_placement;
    float m_thickness;
};

} // namespace

bool CCommands::createUndoForMoveHandle(CProduct*, int, bool) {
    return false;
}
bool CCommands::createUndoForChangeContourGeometry(CProduct* product, IfcGeometricProjectionEnum view) {
    const std::shared_ptr<CXBezierPath> shape =
        product ? product->getRepresentations().getFirstRepresentationModelShape(view) : nullptr;
    if (!shape)
        return false;
    registerUndo(std::make_shared<CContourGeometryUndo>(*this, product, view, shape));
    return true;
}
bool CCommands::createUndoForMoveMeasurementHandle(CProduct*) {
    return false;
}
bool CCommands::createUndoForFillingsStretchedCoordinates(CProduct*) {
    return false;
}
bool CCommands::addHandleToContourProduct(CProduct*, const CXPoint&, float) {
    return false;
}
bool CCommands::removeHandleFromContourProduct(CProduct*, const CXPoint&, float) {
    return false;
}
bool CCommands::flattenContourProductSegment(CProduct*, float, int, IfcGeometricProjectionEnum) {
    return false;
}
void CCommands::findAllBindedMeasurements(Products&, const CProduct*, IfcGeometricProjectionEnum) const {}
void CCommands::bindOrUnbindMeasurements(const Products&, bool) {}

} // namespace zelkcore
