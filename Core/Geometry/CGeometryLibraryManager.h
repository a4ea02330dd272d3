#pragma once

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CProduct.h"

#include <OgreMatrix3.h>
#include <OgreMatrix4.h>
#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CSgCoreGeometry;

// The one entry point through which the mesh generator asks for the faces of a building element
// after solid booleans with the products that cut or join it. Owns the geometry object, and with it
// the solid kernel, for the life of the process.
class CGeometryLibraryManager {
public:
    // The length tolerance of the solid path; squared lengths and areas are tested against its
    // square.
    static constexpr float SG_CORE_PRECISION = 0.001f;
    // The angle tolerance passed, with SG_CORE_PRECISION, to contour simplification.
    static constexpr float SG_CORE_SIN_PRECISION = 0.05f;

    // One product that meets the element being built.
    struct DependentProductInfo {
        CObjPointer<CProduct> product;
        int32_t segment = -1; // the roof-side segment concerned, -1 for the whole product
    };

    // One edge of the element's outline as the mesh generator walks it.
    struct SegmentInfo {
        CXPoint firstPoint;
        CXPoint secondPoint;
        int32_t sideIndex = 0; // material slot = front-back offset + 2 x side index (+1 for the back)
        float distance = 0.0f; // running length of the outline at this edge
        uint8_t smooth = 0;
        Ogre::Vector3 firstNormal = Ogre::Vector3::ZERO;
        Ogre::Vector3 secondNormal = Ogre::Vector3::ZERO;
    };

    // One planar face: what enters and leaves the booleans.
    struct FaceInfo {
        CPolyContour contour; // in the face's own plane
        // From the product's local space to the face plane: the face lies at z = 0.
        Ogre::Matrix4 planeTransform = Ogre::Matrix4::IDENTITY;
        Ogre::Matrix3 textureTransform = Ogre::Matrix3::IDENTITY;
        uint8_t smooth = 0;
        // The normals at the face's smallest and largest plane x.
        Ogre::Vector3 firstNormal = Ogre::Vector3::ZERO;
        Ogre::Vector3 secondNormal = Ogre::Vector3::ZERO;
        // "None", a slot number or wall slot name, "skipped" (closes the solid, never drawn) or
        // "skippedLoftLid" (the lid of a loft wall, gathered apart).
        std::string materialKey = "None";
        int32_t materialSlot = -1;
        bool reversed = false; // the face's front is its -z side
    };

    using DependentProducts = std::vector<DependentProductInfo>;
    using Segments = std::vector<std::shared_ptr<SegmentInfo>>;
    using Faces = std::vector<std::shared_ptr<FaceInfo>>;

    CGeometryLibraryManager();
    virtual ~CGeometryLibraryManager();
    CGeometryLibraryManager(const CGeometryLibraryManager&) = delete;
    CGeometryLibraryManager& operator=(const CGeometryLibraryManager&) = delete;

    // Each clears `faces` and fills it with the element's faces after its booleans; false when
    // the element could not be made a solid, so that the fast mesh path builds it instead.
    virtual bool subtractionWalls(CProduct* wall, const DependentProducts& dependents, Faces& faces);
    virtual bool subtractionRoofSideSegment(CProduct* roofSide, int32_t segment, const DependentProducts& dependents,
                                    Faces& faces);
    virtual bool subtractionOpenings(CProduct* opening, const Segments& outline, const DependentProducts& dependents,
                             Faces& faces);
    virtual bool subtractionSlabOpenings(CProduct* slabOpening, const Segments& outline,
                                 const DependentProducts& dependents, Faces& faces);
    virtual bool subtractionBuildingSlab(CProduct* buildingSlab, const Segments& outline,
                                 const DependentProducts& dependents, Faces& faces);
    virtual bool subtractionRoomSlab(CProduct* roomSlab, const Segments& outline, const DependentProducts& dependents,
                             Faces& faces);
    // Forgets the faces already given to products, so that a rebuild starts afresh.
    void cleanSharedData();

    CSgCoreGeometry* getGeometry() const { return m_geometry.get(); }

private:
    std::unique_ptr<CSgCoreGeometry> m_geometry;
};

} // namespace zelkcore
