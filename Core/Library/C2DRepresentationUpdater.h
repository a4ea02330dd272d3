#pragma once

#include <OgreVector.h>

#include <memory>
#include <string>

namespace zelkcore {

class CProduct;
class CXImage;
struct CXSize;

// Turns one product into pictures without touching the user's project: each picture is made of a
// copy of the product placed alone in a private preview project.
class C2DRepresentationUpdater {
public:
    C2DRepresentationUpdater() = delete;

    // A picture of `size` pixels of the product seen along `direction` (from the product towards
    // the camera), its orientation reset when asked. With `image` the picture is registered under
    // `name` and handed back there; without, it is written to the temporary image file of `name`,
    // whose extension picks the format. False, with `image` null and nothing registered or
    // written, when no picture was made. Only furniture, columns, room slabs and path-based
    // blocks get pictures.
    static bool makeProductScreenshotImage(CProduct* product, bool resetOrientation, const std::string& name,
                                           const CXSize& size, const Ogre::Vector3& direction,
                                           std::shared_ptr<CXImage>* image = nullptr);
};

} // namespace zelkcore
