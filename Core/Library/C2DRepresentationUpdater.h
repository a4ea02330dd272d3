#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <OgreVector.h>

#include <memory>
#include <string>

namespace zelkcore {

class CProduct;
class CProject;
class CWalkman;
class CXBezierPath;
class CXData;
class CXImage;
struct CXSize;

// Turns one product into pictures without touching the user's project: each picture is made of a
// copy of the product placed alone at the origin of a private preview project, framed by an
// off-screen camera, and the preview project is dropped afterwards.
class C2DRepresentationUpdater {
public:
    C2DRepresentationUpdater() = delete;

    // The stem of the temporary quad mesh that stands for a slab or a block in a screenshot.
    static constexpr const char* kRoomBoundMeshStem = "roomBound";
    // The plan symbol of the furniture built on that quad.
    static constexpr const char* kSubstituteSymbol = "shared_square.svg";
    // Pictures larger than this on either side are not made.
    static constexpr float kMaxPictureSide = 4096.0f;

    // Whether a picture of that size may be made: both sides finite, at least one pixel and at
    // most kMaxPictureSide.
    static bool isPictureSize(const CXSize& size);

    // A new project for previews: no interface, no sky, one plain light, a white ground ambient,
    // and no link back from its scene manager.
    static CObjPointer<CProject> getProjectFor2DPreview();

    // The plan image of a copy of the product on a clear background, its rectangle widened by
    // `margin` on every side. A null `project` becomes a new preview project the caller may keep
    // for later calls. Null for a null product, a size `isPictureSize` refuses, or nothing drawn.
    static std::shared_ptr<CXImage> makeProduct2DPreviewImage(CObjPointer<CProject>& project, CProduct* product,
                                                              float margin, const CXSize& size);

    // The plan outline of the product's mesh, registered under `name`; null when the product's
    // first model item is no mesh or has no outline.
    static std::shared_ptr<CXBezierPath> makeProduct2DVectorRepresentation(CProduct* product, const std::string& name);

    // A picture of `size` pixels of the product seen along `direction` (from the product towards
    // the camera), its orientation reset when asked. With `image` the picture is registered under
    // `name` (an image registered there already takes the new pixels) and handed back there;
    // without, it is written to the temporary image file of `name`, whose extension picks the
    // format. False, with `image` null and nothing registered or written, when no picture was
    // made. Only furniture, columns, room slabs and path-based blocks get pictures.
    static bool makeProductScreenshotImage(CProduct* product, bool resetOrientation, const std::string& name,
                                           const CXSize& size, const Ogre::Vector3& direction,
                                           std::shared_ptr<CXImage>* image = nullptr);
    // The screenshot encoded as PNG; `name` must not be empty but is not used otherwise.
    static std::shared_ptr<CXData> makeProductScreenshotAsData(CProduct* product, bool resetOrientation,
                                                               const std::string& name, const CXSize& size,
                                                               const Ogre::Vector3& direction);

    // Builds the preview scene of the product in a new preview project and a renderer whose
    // camera frames it orthographically along `direction`. A slab or block is replaced, for the
    // caller too, by a furniture on a textured quad of its width and depth; that quad mesh is the
    // caller's to remove (`removeSubstituteMesh`) once the render is done. False for classes
    // without a preview copy, a slab or block without parent, or when the scene cannot be built.
    static bool prepareSceneForScreenshot(CObjPointer<CProduct>& product, bool resetOrientation,
                                          const Ogre::Vector3& direction, CObjPointer<CProject>& project,
                                          std::unique_ptr<CWalkman>& walkman);
    // Removes the quad mesh of a substitute `prepareSceneForScreenshot` made; nothing for any other
    // product.
    static void removeSubstituteMesh(const CProduct* product);
};

} // namespace zelkcore
