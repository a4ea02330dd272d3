/*
 * Asks the walkman for the encoded panorama as a stream, writes its bytes to the path in one
 * atomic step and logs the outcome.
 */
#include "Core/Export/PhotospherePanoExporterPlugin.h"

#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/View3D/CWalkman.h"

#include <OgreDataStream.h>

namespace zelkcore {

bool PhotospherePanoExporterPlugin::exportAsEquirectangularPanoramaFromWalkman(CWalkman* walkman,
                                                                              const std::string& path, int sideRes,
                                                                              IProgressCallback* progressCallback) {
    if (!walkman || path.empty() || sideRes <= 0)
        return false;
    const std::string extension = CXFileManager::pathExtension(path);
    const Ogre::DataStreamPtr stream = walkman->createDataStreamPanorama360(
        unsigned(sideRes), extension.empty() ? std::string("jpg") : extension, EWF_None, progressCallback, 0);
    // Only a memory stream gives direct access to its bytes. A null stream or one of another kind
    // makes the cast yield null, which counts as a failure.
    auto* memory = dynamic_cast<Ogre::MemoryDataStream*>(stream.get());
    // The order matters: the stream is touched only after the cast succeeded, and an empty result
    // does not replace an existing file.
    const bool written = memory && memory->size() > 0 &&
                         CXFileManager::writeToFileAtomically(path.c_str(), memory->getPtr(), memory->size());
    CXLogMessage(0, "exportAsEquirectangularPanoramaFromWalkman:%s withSideRes:%i %s", path.c_str(), sideRes,
                 written ? "SUCCESS" : "FAILURE");
    return written;
}

} // namespace zelkcore
