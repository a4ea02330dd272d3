/*
 * Has CWalkman build the XML for the given size and stereo layout, lets a TrackBoxInserter put it
 * into the movie, and reduces the inserter's result to true or false.
 */
#include "Core/Export/SphericalVideoMetadata.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/View3D/CWalkman.h"
#include "Platform/Mp4Boxes/TrackBoxInserter.h"

#include <string>

namespace zelkcore {

namespace {

constexpr uint8_t kSphericalUuid[16] = {0xff, 0xcc, 0x82, 0x63, 0xf8, 0x55, 0x4a, 0x93,
                                        0x88, 0x14, 0x58, 0x7a, 0x02, 0x52, 0x1f, 0xdd};

} // namespace

bool addCustomUUIDAtomWithSphereVideoMeta(const char* path, uint32_t width, uint32_t height, bool stereo) {
    if (!path || !*path)
        return false;
    std::string xml;
    CWalkman::createVideoXMPmetadataStr(xml, int(width), int(height), stereo);
    // The payload is the XML alone: the box size says where it ends.
    mp4boxes::TrackBoxInserter inserter(kSphericalUuid, xml);
    // The results that break share the log line below, which adds the inserter's error text.
    // Having no default lets a compiler that checks enum switches point out a new result left
    // unhandled.
    switch (inserter.insertIntoFile(path)) {
    case mp4boxes::TrackBoxInserter::Result::kInserted:
    case mp4boxes::TrackBoxInserter::Result::kAlreadyPresent:
    case mp4boxes::TrackBoxInserter::Result::kNoTrack:
        return true;
    case mp4boxes::TrackBoxInserter::Result::kDamaged:
    case mp4boxes::TrackBoxInserter::Result::kFailed:
        break;
    }
    CXLogMessage(0, "spherical video metadata not written to %s: %s", path, inserter.getError().c_str());
    return false;
}

} // namespace zelkcore
