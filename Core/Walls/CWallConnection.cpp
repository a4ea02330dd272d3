/*
 * Keeps the joint record for one end of a wall: clearing it, comparing two records, and storing or
 * loading it. A connection rebuild clears both ends of a wall, works the joints out afresh and
 * then compares each end with its earlier copy, so the comparison decides whether an undo step is
 * made. In memory the neighbours are pointers, in storage GUIDs, so loading finishes only when the
 * serializer resolves them.
 */
#include "Core/Walls/CWallConnection.h"

#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr float kPointTolerance = 1e-5f;

// Each axis is tested on its own: an offset of 0.8e-5 in both x and y still counts as the same
// point.
bool pointsDiffer(const CXPoint& a, const CXPoint& b) {
    return std::fabs(a.x - b.x) > kPointTolerance || std::fabs(a.y - b.y) > kPointTolerance;
}

} // namespace

// Values missing from storage leave these right angles in a fresh record.
CWallConnection::CWallConnection() : leftAngle(kHalfPi), rightAngle(kHalfPi) {}
CWallConnection::CWallConnection(const CWallConnection& other) = default;
CWallConnection& CWallConnection::operator=(const CWallConnection& other) = default;
CWallConnection::~CWallConnection() = default;

void CWallConnection::disconnectAll() {
    leftWall = nullptr;
    rightWall = nullptr;
    leftAngle = 0.0f;
    rightAngle = 0.0f;
}

bool CWallConnection::differsFrom(const CWallConnection& other) const {
    // A free end stays free: its angles and points mean nothing.
    if (!hasNeighbour() && !other.hasNeighbour())
        return false;
    // At least one record has a neighbour here, so a joint gained or lost already shows in the
    // wall pointers.
    return leftWall != other.leftWall || rightWall != other.rightWall ||
           std::fabs(leftAngle - other.leftAngle) > kAngleTolerance ||
           std::fabs(rightAngle - other.rightAngle) > kAngleTolerance || pointsDiffer(leftPoint, other.leftPoint) ||
           pointsDiffer(rightPoint, other.rightPoint);
}

void CWallConnection::serialize(CRootSerializer& serializer, bool second, CRefCounter* owner) {
    const char* group = second ? "wallConnect1" : "wallConnect0";
    if (serializer.isReading()) {
        if (!serializer.beginGroup(group, 0))
            return;
        _GUID guid;
        // Only the member's address is handed over, so this record must stay in place until the
        // references are resolved.
        if (serializer.loadValue("leftWall", guid))
            serializer.addWallReference(IfcGloballyUniqueId(guid), &leftWall, owner);
        if (serializer.loadValue("rightWall", guid))
            serializer.addWallReference(IfcGloballyUniqueId(guid), &rightWall, owner);
        serializer.loadValue("leftPoint", leftPoint);
        serializer.loadValue("rightPoint", rightPoint);
        // Angles that are not finite would poison every joint comparison; the neighbours'
        // resolution recomputes them anyway.
        float angle = 0.0f;
        // The finite test runs only after a successful load, so a left angle still in the shared
        // variable never reaches the right one.
        if (serializer.loadValue("leftAngle", angle) && std::isfinite(angle))
            leftAngle = angle;
        if (serializer.loadValue("rightAngle", angle) && std::isfinite(angle))
            rightAngle = angle;
        // One bad coordinate resets the whole point.
        if (!std::isfinite(leftPoint.x) || !std::isfinite(leftPoint.y))
            leftPoint = CXPoint();
        if (!std::isfinite(rightPoint.x) || !std::isfinite(rightPoint.y))
            rightPoint = CXPoint();
        serializer.endGroup(group);
        return;
    }
    if (!serializer.beginGroup(group, 6))
        return;
    // A side without a neighbour writes no key, and loading then leaves its pointer as it was.
    if (leftWall)
        serializer.storeValue("leftWall", leftWall->getGUID());
    if (rightWall)
        serializer.storeValue("rightWall", rightWall->getGUID());
    serializer.storeValue("leftPoint", leftPoint);
    serializer.storeValue("rightPoint", rightPoint);
    serializer.storeValue("leftAngle", leftAngle);
    serializer.storeValue("rightAngle", rightAngle);
    serializer.endGroup(group);
}

} // namespace zelkcore
