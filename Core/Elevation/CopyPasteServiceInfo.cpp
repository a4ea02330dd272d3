/*
 * Packs the coordinate frame and side of an elevation copy into the fixed bytes that go on the
 * pasteboard, and unpacks them again. The copying end builds a record with fromTransform and
 * writes it with toData. The pasting end reads it with fromData, which lets a record through only
 * after isSound accepts it, and then calls frame for the matrix. Writer and reader use the same
 * offsets, so a change to one needs the same change in the other.
 */
#include "Core/Elevation/CopyPasteServiceInfo.h"

#include "Core/Foundation/Data/CXData.h"

#include <cmath>
#include <cstring>

namespace zelkcore {

namespace {

constexpr float kTolerance = 1e-3f;

// Shifting byte by byte keeps the layout independent of the processor's byte order: 1 is stored as
// 1, 0, 0, 0.
void putWord(uint8_t* at, uint32_t word) {
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(word >> (8 * i));
}

uint32_t getWord(const uint8_t* at) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i)
        word |= uint32_t(at[i]) << (8 * i);
    return word;
}

void putFloat(uint8_t* at, float value) {
    uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    putWord(at, word);
}

float getFloat(const uint8_t* at) {
    const uint32_t word = getWord(at);
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

bool finite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

const char* const CopyPasteServiceInfo::kPasteboardType = "com.vantrelsoft.quillo.evcopypasteserviceinfo";

CopyPasteServiceInfo CopyPasteServiceInfo::fromTransform(const Ogre::Matrix4& transform, int side) {
    CopyPasteServiceInfo info;
    const Ogre::Matrix3 rotation = transform.linear();
    info.xAxis = rotation * Ogre::Vector3::UNIT_X;
    info.yAxis = rotation * Ogre::Vector3::UNIT_Y;
    info.zAxis = rotation * Ogre::Vector3::UNIT_Z;
    info.origin = transform.getTrans();
    info.side = side;
    return info;
}

std::shared_ptr<CXData> CopyPasteServiceInfo::toData() const {
    uint8_t bytes[kSize] = {};
    const Ogre::Vector3* vectors[] = {&xAxis, &yAxis, &zAxis, &origin};
    // Component c of vector v sits at 12 * v + 4 * c, so yAxis.z is at 20 and origin fills 36 to
    // 47, just before the side at 48.
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 3; ++c)
            putFloat(bytes + 12 * v + 4 * c, (*vectors[v])[c]);
    putWord(bytes + 48, uint32_t(side));
    return CXData::dataWithBytes(bytes, kSize);
}

bool CopyPasteServiceInfo::fromData(const CXData* data, CopyPasteServiceInfo& out) {
    if (!data || data->length() != kSize || !data->bytes())
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data->bytes());
    // Decoding goes into a local record, so a rejected one never reaches the caller's object.
    CopyPasteServiceInfo read;
    Ogre::Vector3* vectors[] = {&read.xAxis, &read.yAxis, &read.zAxis, &read.origin};
    for (int v = 0; v < 4; ++v)
        for (int c = 0; c < 3; ++c)
            (*vectors[v])[c] = getFloat(bytes + 12 * v + 4 * c);
    read.side = int32_t(getWord(bytes + 48));
    if (!read.isSound())
        return false;
    out = read;
    return true;
}

bool CopyPasteServiceInfo::isSound() const {
    if (side != 0 && side != 1)
        return false;
    if (!finite(xAxis) || !finite(yAxis) || !finite(zAxis) || !finite(origin))
        return false;
    // Very large finite components can give an infinite length; the negated comparison turns that
    // down as well.
    for (const Ogre::Vector3* axis : {&xAxis, &yAxis, &zAxis})
        if (!(std::fabs(axis->length() - 1.0f) <= kTolerance))
            return false;
    return std::fabs(xAxis.dotProduct(yAxis)) <= kTolerance && std::fabs(yAxis.dotProduct(zAxis)) <= kTolerance &&
           std::fabs(zAxis.dotProduct(xAxis)) <= kTolerance;
}

Ogre::Matrix4 CopyPasteServiceInfo::frame() const {
    // The constructor takes its values row by row, so the axes become columns: the point (1, 0, 0)
    // maps to origin + xAxis.
    return Ogre::Matrix4(xAxis.x, yAxis.x, zAxis.x, origin.x, xAxis.y, yAxis.y, zAxis.y, origin.y, xAxis.z, yAxis.z,
                         zAxis.z, origin.z, 0, 0, 0, 1);
}

} // namespace zelkcore
