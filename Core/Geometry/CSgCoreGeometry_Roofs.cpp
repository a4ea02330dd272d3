// The faces of one segment of a roof side, as the roof builder placed them in the side's space.
#include "Core/Geometry/CSgCoreGeometry.h"

#include "Core/Rooms/CRoofSide.h"

#include <OgreMatrix3.h>

#include <cstdio>
#include <string>

namespace zelkcore {

namespace {

// The segment material each face kind takes (kinds 1 to 14).
constexpr int kKindMaterial[14] = {2, 0, 1, 0, 1, 2, 2, 2, 3, 3, 4, 3, 3, 2};

} // namespace

bool CSgCoreGeometry::collectRoofSideSegmentFaceInfo(CRoofSide* side, int32_t segment, bool main)
{
    if (!side || segment < 0 || unsigned(segment) >= side->getSegmentsCount())
        return false;
    SgFaces* secondary = nullptr;
    int32_t body = 0;
    if (main) {
        m_mainProduct = side;
        m_mainFaces.assign(1, Faces());
    } else {
        // Every segment is a body of its own: the first starts at 0, the next continue the count.
        secondary = &m_secondaryFaces[side];
        if (!secondary->empty() && secondary->back())
            body = secondary->back()->body + 1;
    }
    bool added = false;
    const CRoofSide::Faces& faces = side->getFaces();
    for (std::size_t n = 0; n < faces.size(); ++n) {
        const CRoofFace& roofFace = faces[n];
        if (roofFace.segment != unsigned(segment))
            continue;
        CPolyContour contour(roofFace.contour);
        contour.simplify(CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
        if (contour.isEmpty())
            continue;
        // Clipping by a slightly larger rectangle hands the outline back in the clipper's clean form.
        const CXRect b = contour.getBounds();
        const CXPoint box[4] = {{b.origin.x - 1, b.origin.y - 1},
                                {b.origin.x - 1, b.origin.y + b.size.height + 1},
                                {b.origin.x + b.size.width + 1, b.origin.y + b.size.height + 1},
                                {b.origin.x + b.size.width + 1, b.origin.y - 1}};
        CPolyContour bounds;
        bounds.add_contour(box, 4, 0);
        CPolyContour clean;
        if (!contour.polygon_oper(GPC_INT, bounds, clean) || clean.isEmpty())
            continue;
        auto face = std::make_shared<FaceInfo>();
        face->contour = std::move(clean);
        face->planeTransform = roofFace.transform.inverse();
        const unsigned kind = roofFace.kind;
        const int offset = kind >= 1 && kind <= 14 ? kKindMaterial[kind - 1] : 2;
        face->materialSlot = int32_t(5 * segment + offset);
        const std::string slot = std::to_string(face->materialSlot);
        Ogre::Matrix3 mirrored = Ogre::Matrix3::IDENTITY;
        mirrored[0][0] = -1;
        if (kind == 2 || kind == 4) {
            face->materialKey = slot;
        } else if (kind == 3 || kind == 5) {
            face->materialKey = slot;
            face->reversed = true;
            face->textureTransform = mirrored;
        } else if (kind == 1 || (kind >= 6 && kind <= 14)) {
            face->materialKey = slot + ";" + std::to_string(n);
            face->reversed = true;
            face->textureTransform = mirrored;
        }
        if (main) {
            m_mainFaces.front().push_back(std::move(face));
        } else {
            auto sg = std::make_shared<SgFaceInfo>();
            sg->contour = face->contour;
            sg->planeTransform = face->planeTransform;
            sg->reversed = face->reversed;
            sg->body = body;
            secondary->push_back(std::move(sg));
        }
        added = true;
    }
    return added;
}

bool CSgCoreGeometry::makeSgRoofSideSegmentEquivalent(CRoofSide* side, int32_t segment)
{
    m_mainProduct = nullptr;
    m_mainSolids.clear();
    return collectRoofSideSegmentFaceInfo(side, segment, true) && makeSgMainProductEquivalentFromFaces();
}

} // namespace zelkcore
