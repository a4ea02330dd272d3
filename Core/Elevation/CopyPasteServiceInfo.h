#pragma once

#include <OgreMatrix4.h>
#include <OgreVector.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zelkcore {

class CXData;

// Where an elevation copy came from: the frame of the host's draw space at copy time in the
// coordinates of the view's structure, and the side shown. It travels beside the copied documents
// as 52 bytes, little-endian, without padding: three axes and the origin as three floats each,
// then the side as a 32-bit integer. The bytes may come from any program, so a record is taken only
// when its frame is sound.
struct CopyPasteServiceInfo {
    static constexpr size_t kSize = 52;
    static const char* const kPasteboardType;

    Ogre::Vector3 xAxis = Ogre::Vector3::ZERO;
    Ogre::Vector3 yAxis = Ogre::Vector3::ZERO;
    Ogre::Vector3 zAxis = Ogre::Vector3::ZERO;
    Ogre::Vector3 origin = Ogre::Vector3::ZERO;
    int32_t side = -1;

    // The axes are the transform's rotation applied to the unit vectors, the origin its translation.
    static CopyPasteServiceInfo fromTransform(const Ogre::Matrix4& transform, int side);
    std::shared_ptr<CXData> toData() const;
    // False, `out` unchanged, for data that is not exactly 52 bytes or holds no sound record.
    static bool fromData(const CXData* data, CopyPasteServiceInfo& out);
    // Finite values, axes of unit length and at right angles to each other (within 1e-3), side 0
    // or 1: a frame that can be inverted without giving placements that are no numbers.
    bool isSound() const;
    // Draw space of the source into the structure's space.
    Ogre::Matrix4 frame() const;
};

} // namespace zelkcore
