#pragma once

#include <string>

namespace zelkcore {

class CWalkman;
class IProgressCallback;

// Writes a 360-degree panorama of a walkman made in panorama mode from the encoded data it gives
// back, rather than through its own save: 4 x 2 faces of the side resolution, with the GPano
// packet, encoded by the path's extension (JPEG without one). The file is written atomically.
class PhotospherePanoExporterPlugin {
public:
    static bool exportAsEquirectangularPanoramaFromWalkman(CWalkman* walkman, const std::string& path, int sideRes,
                                                           IProgressCallback* progressCallback);
};

} // namespace zelkcore
