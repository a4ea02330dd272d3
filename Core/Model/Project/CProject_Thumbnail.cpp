// The pictures a project draws of itself for its document: the plan of the current storey and
// the 3D view, rendered off screen so that no window has to show them.
#include "Core/Model/Project/CProject.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CWalkman2D.h"
#include "Core/View3D/CWalkman.h"
#include "Core/View3D/EWalkmanFlags.h"

#include <cmath>

namespace zelkcore {

namespace {

// Shadows and reflections are allowed, so that the render quality setting decides them as it
// does for every off-screen render; the main 3D view never shows them.
constexpr uint32_t kThumbnailDrawingState = 0x10;
constexpr float kDefaultFieldOfView = 1.0471976f;
// Room around the plan's drawing, in model units.
constexpr float kPlanMargin = 0.2f;

bool isPictureSide(float side) { return std::isfinite(side) && side >= 1.0f && side <= float(CXPixelBuffer::kMaxSide); }

std::shared_ptr<CXImage> orEmpty(std::shared_ptr<CXImage> image) {
    return image ? image : std::make_shared<CXImage>();
}

std::shared_ptr<CXImage> blankSheet(unsigned width, unsigned height) {
    auto image = std::make_shared<CXImage>();
    std::shared_ptr<CXPixelBuffer> pixels = CXPixelBuffer::create(int(width), int(height));
    if (!pixels)
        return image;
    for (int y = 0; y < pixels->getHeight(); ++y)
        for (int x = 0; x < pixels->getWidth(); ++x)
            pixels->setPixel(x, y, 0xffffffffu);
    image->attachNativeImage(pixels);
    return image;
}

} // namespace

std::shared_ptr<CXImage> CProject::generateThumbnail(int mode, const CXSize& size) {
    if (!isPictureSide(size.width) || !isPictureSide(size.height))
        return std::make_shared<CXImage>();
    const unsigned width = unsigned(size.width), height = unsigned(size.height);

    if (mode == ETM_3DView || mode == ETM_CameraPathStart) {
        CViewContext* context = getViewContext(MODEL_VIEW);
        if (!context || !isOgreAlive() || !getSceneManager())
            return std::make_shared<CXImage>();
        // What changed since the 3D view last drew is built first: the view may be hidden.
        updateInvalid3DRepresentations();
        float fovY = context->getAdditionalCameraParameters().m_fovY;
        if (!std::isfinite(fovY) || !(fovY > 0.0f))
            fovY = kDefaultFieldOfView;
        CWalkman walkman(this, false);
        if (mode == ETM_CameraPathStart) {
            const CProduct* selected = m_selection.getMainProduct();
            if (selected && selected->isKindOf(ECI_MovieTrack)) {
                const auto* track = static_cast<const CMovieTrack*>(selected);
                MovieFrame frame;
                frame.m_absoluteLookRotation = Ogre::Quaternion::IDENTITY;
                // Placed without following in the plan: a thumbnail must not scroll the user's view.
                if (track->getFrameForTime(0.0f, frame))
                    walkman.setCamera(frame.m_position, frame.m_absoluteLookRotation, track->getCameraParameters(),
                                      false);
                fovY = track->getCameraParameters().m_fovY;
            }
        }
        return orEmpty(walkman.createCXImageScreenshot(width, height, fovY, kThumbnailDrawingState,
                                                       EWF_CalibratedColorSpace, nullptr));
    }

    if (mode == ETM_Plan) {
        CViewContext* context = getViewContext(PLAN_VIEW);
        CObjPointer<CSpatialStructure> structure(getCurrentSpatialStructurePtr(PLAN_VIEW));
        std::vector<CObjPointer<CProduct>> products;
        CXRect bounds;
        CWalkman2D::getProductsFor2DPreview(structure, products, bounds, false);
        if (!context)
            return std::make_shared<CXImage>();
        // A storey with nothing to draw is its blank sheet: the document still gets its picture.
        if (bounds.isEmpty())
            return blankSheet(width, height);
        bounds = CXRect(bounds.origin.x - kPlanMargin, bounds.origin.y - kPlanMargin,
                        bounds.size.width + 2 * kPlanMargin, bounds.size.height + 2 * kPlanMargin);
        CWalkman2D walkman(this);
        return orEmpty(walkman.ImageForProducts(products, context, bounds, size, CXColor::whiteColor()));
    }
    return std::make_shared<CXImage>();
}

} // namespace zelkcore
