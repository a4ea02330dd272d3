#include "Core/Commands/CCommands.h"

#include "Core/Model/Products/CProduct.h"

namespace zelkcore {

bool CCommands::createUndoForMoveHandle(CProduct*, int, bool) {
    return false;
}
bool CCommands::createUndoForChangeContourGeometry(CProduct*, IfcGeometricProjectionEnum) {
    return false;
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
