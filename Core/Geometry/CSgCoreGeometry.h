#pragma once

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Platform/SolidKernel/SolidKernel.h"

#include <OgreMatrix4.h>
#include <OgreVector.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

class CBuildingSlab;
class CElement;
class COpening;
class CSlabOpening;
class CProduct;
class CRoofSide;
class CRoomSlab;
class CWall;
class CWall3DModeller;
class CWallPanel;

// Turns a building element and the products that cut or join it into solids, runs the element
// kind's booleans in their fixed order and reads the resulting faces back with the materials of
// the faces they came from. Used from the mesh-building thread only, one call at a time; each call
// leaves its per-call state empty, only the shared faces live on until cleanSharedData.
class CSgCoreGeometry {
public:
    using FaceInfo = CGeometryLibraryManager::FaceInfo;
    using Faces = CGeometryLibraryManager::Faces;
    using Segments = CGeometryLibraryManager::Segments;
    using SegmentInfo = CGeometryLibraryManager::SegmentInfo;
    using DependentProducts = CGeometryLibraryManager::DependentProducts;

    // A face reduced for the kernel.
    struct SgFaceInfo {
        CPolyContour contour;
        Ogre::Matrix4 planeTransform = Ogre::Matrix4::IDENTITY;
        bool reversed = false;
        int32_t body = -1;
    };
    using SgFaces = std::vector<std::shared_ptr<SgFaceInfo>>;

    // One kernel solid of the main product; every piece a boolean makes of a body keeps its index.
    struct SgObjectInfo {
        int32_t body = 0;
        solidkernel::SolidPtr solid;
    };
    using SgObjects = std::vector<std::shared_ptr<SgObjectInfo>>;

    enum class BooleanOperation { subtraction, intersection, unionOf };
    // The booleans of one element kind: the lists of dependent products, built in order, and the
    // operations that run with them, in their order. The secondary faces are emptied before the
    // list at resetBeforeList is built (after all of them at lists.size()), so that result faces
    // are compared with that list's faces only.
    struct BooleanRecipe {
        std::vector<DependentProducts> lists;
        std::vector<std::pair<BooleanOperation, std::size_t>> operations;
        std::size_t resetBeforeList = SIZE_MAX;
    };

    CSgCoreGeometry();
    virtual ~CSgCoreGeometry();
    CSgCoreGeometry(const CSgCoreGeometry&) = delete;
    CSgCoreGeometry& operator=(const CSgCoreGeometry&) = delete;

    // The two pipelines: walls and roof-side segments, and the products built on an outline
    // (openings, slab openings, building slabs, room slabs). False for another kind or when the
    // main product cannot be made a solid.
    bool subtractionShapeProducts(CProduct* product, const DependentProducts& dependents, Faces& faces,
                                  int32_t segment);
    bool subtractionContourProducts(CProduct* product, const Segments& outline, const DependentProducts& dependents,
                                    Faces& faces);
    void cleanSharedData();

    // Stages of the pipelines, in the order they run.
    void collectMainProductContourSegments(CProduct* product, const Segments& outline);
    const std::vector<Segments>& getContourSegmentGroups() const { return m_contourSegments; }
    // The main product's faces, one list per body, and its solids made of them; false for an
    // element whose faces cannot be collected.
    bool makeSgWallEquivalent(CWall* wall);
    bool makeSgBuildingSlabEquivalent(CBuildingSlab* slab);
    bool makeSgMainOpeningEquivalent(COpening* opening);
    bool makeSgMainSlabOpeningEquivalent(CSlabOpening* opening);
    bool makeSgRoomSlabEquivalent(CRoomSlab* slab);
    bool makeSgRoofSideSegmentEquivalent(CRoofSide* side, int32_t segment);
    const std::vector<Faces>& getMainFaces() const { return m_mainFaces; }

    // Face collectors. A wall's faces go to the main faces, or as one body to the secondary
    // faces; a building slab's main faces are one body per outline group, with its two caps among
    // the skipped faces.
    bool collectWallFaceInfo(CWall* wall, bool main);
    // A loft wall: its sides, end and joint pieces as its modeller shapes them, its bottom and the
    // planar runs of its lid.
    bool collectLoftWallFaceInfo(CWall* wall, const CWall3DModeller& modeller, bool main);
    // One named face of the wall in its own plane, with its material key.
    static bool collectWallFaceInfo(const CWall* wall, const std::string& name, FaceInfo& face);
    bool collectBuildingSlabFaceInfo(CBuildingSlab* slab);
    bool collectSecondaryBuildingSlabFaceInfo(CBuildingSlab* slab);
    // An opening's reveal as two bodies split where its fillings stand, each closed by two caps
    // that are never drawn; the outline is the first outline group.
    bool collectOpeningFaceInfo(COpening* opening);
    // A room slab's sides per outline group, with its two caps among the skipped faces.
    bool collectRoomSlabFaceInfo(CRoomSlab* slab);
    // A slab opening's sides per outline group down through the slab above its storey.
    bool collectSlabOpeningFaceInfo(CSlabOpening* opening);
    // The face a room slab is walked or seen on, from its whole outline: what the kernel's
    // result lacks, and all a slab without thickness is.
    static bool makeRoomSlabFace(const CRoomSlab* slab, FaceInfo& face);
    // The prisms that cut: an opening through its host's thickness, a wall panel or niche on its
    // host's face, a room slab of each of its outlines.
    bool collectSecondaryOpeningFaceInfo(COpening* opening);
    bool collectSecondaryWallPanelFaceInfo(CWallPanel* panel);
    bool collectSecondarySlabOpeningFaceInfo(CSlabOpening* opening);
    bool collectSecondaryRoomSlabFaceInfo(CRoomSlab* slab);
    // The faces of one segment of a roof side: the main faces, or one more body of the side
    // among the secondary faces.
    bool collectRoofSideSegmentFaceInfo(CRoofSide* side, int32_t segment, bool main);
    // The main product's faces, one list per body, as its face collector leaves them.
    void setMainFaces(CProduct* product, std::vector<Faces> bodies);
    bool makeSgMainProductEquivalentFromFaces();
    void createMainProductPair(CProduct* product, SgObjects solids);
    const SgObjects& getMainSolids() const { return m_mainSolids; }
    // The faces of a dependent product, the skipped faces (which no result face may cover) and the
    // faces already given to products.
    SgFaces& secondaryFacesOf(CProduct* product) { return m_secondaryFaces[product]; }
    SgFaces& skippedFacesOf(CProduct* product) { return m_skippedFaces[product]; }
    const std::map<CProduct*, SgFaces>& getSharedFaces() const { return m_sharedFaces; }
    // The solids of one dependent product's collected faces, one per body, in the main product's
    // space; false when none was made.
    // Only the faces from `first` on are walked: those of the dependent being made.
    bool makeSgSolidsFromSecondaryFaces(CProduct* product, std::vector<solidkernel::SolidPtr>& solids,
                                        std::size_t first = 0, std::size_t end = SIZE_MAX);
    bool makeSgSecondaryProductsEquivalent(const DependentProducts& dependents,
                                           std::vector<solidkernel::SolidPtr>& solids);
    bool translateProductToMainProductSpaceAndApplyToSgObject(CProduct* product, solidkernel::SolidPtr& solid);

    // Which dependents cut or join the main product, and in what order; the main product itself
    // is never among them. Empty for a kind that has no booleans.
    BooleanRecipe makeBooleanRecipe(const DependentProducts& dependents) const;
    // Builds the recipe's lists and runs its operations on the main solids. False only when
    // booleans were to run and every one of them failed.
    bool runBooleanRecipe(const BooleanRecipe& recipe);

    // Operations on every main solid. Each answers false only when it had booleans to run and all
    // of them failed; pieces a cut empties are dropped.
    bool subtractionMainProduct(const std::vector<solidkernel::SolidPtr>& secondary);
    bool unionMainProduct(const std::vector<solidkernel::SolidPtr>& secondary);
    bool intersectMainProduct(const std::vector<solidkernel::SolidPtr>& secondary);
    // The faces of every main solid, matched with the main faces they came from.
    void collectMainProductFaces(Faces& faces);
    bool collectShapeProductFaces(const SgObjectInfo& solid, Faces& faces);
    // Empties the per-call state (all but the shared faces).
    void clearCallState();
    const CPolyContour& getLoftLidOutline() const { return m_loftLidOutline; }

    // The kernel's faces of one face: its outer contours, ordered so the face's front points out
    // of the solid, in the product's space.
    static void makeSgContourFromFaceInfo(const SgFaceInfo& face, std::vector<solidkernel::FaceLoop>& loops);

    // Face tests.
    static bool areProductsParallel(const CProduct* a, const CProduct* b);
    static bool facesLayOnSamePlane(const CProduct* productA, const SgFaceInfo* faceA, const CProduct* productB,
                                    const SgFaceInfo* faceB, bool anyOrientation);
    static bool doesSecondFaceBelongFirst(const CProduct* productA, const SgFaceInfo* faceA,
                                          const CProduct* productB, const SgFaceInfo* faceB, bool anyOrientation);
    static bool doesFirstFaceIntersectWithSecond(const CProduct* productA, const SgFaceInfo* faceA,
                                                 const CProduct* productB, const SgFaceInfo* faceB);
    bool doesMainFaceBelongSkippedFaces(const SgFaceInfo& face) const;
    // Whether a result face of an opening or slab opening is drawn, given the area of the face it
    // came from: the face a neighbour already drew, or one lying inside a larger face of a
    // dependent product, is left to that product.
    bool collectSharedFaceIfNeeded(const SgFaceInfo& face, double area);
    // 0 for fewer than three edges or no area, 1 when the outline runs clockwise, -1 otherwise.
    static int doSegmentsHaveClockwiseBypass(const Segments& edges);
    // Splits a triangle strip into planar faces; false, with nothing added, for a strip that does
    // not make them.
    static bool convertTriStripToSgFaceInfo(const std::vector<Ogre::Vector3>& points, SgFaces& faces);

private:
    // The main product's own faces; false while its element kind cannot be collected.
    bool makeSgMainProductEquivalent(CProduct* product, int32_t segment);
    // The range of the product's secondary faces that the dependent's collector added (or added
    // earlier in the call); false when it added none.
    bool collectSecondaryFaceInfo(const CGeometryLibraryManager::DependentProductInfo& dependent,
                                  std::pair<std::size_t, std::size_t>& range);
    void clearSecondaryFaces();
    // A wall's collected faces: its main faces as one body, or one body of its secondary faces.
    void storeWallFaces(CWall* wall, Faces faces, bool main);
    // The sides of a prism standing on each outline group in the plan from `low` to `high`, one
    // main body per group, with its two caps among the skipped faces; `textureV` shifts the
    // sides' v across the depth.
    bool collectPlanPrismFaceInfo(CElement* product, float low, float high, float textureV);

    CProduct* m_mainProduct = nullptr;
    SgObjects m_mainSolids;
    Ogre::Matrix4 m_mainTransform = Ogre::Matrix4::IDENTITY;
    std::vector<Segments> m_contourSegments;
    std::map<CProduct*, SgFaces> m_sharedFaces;
    std::map<CProduct*, SgFaces> m_skippedFaces;
    std::vector<Faces> m_mainFaces;
    std::map<CProduct*, SgFaces> m_secondaryFaces;
    // Which of a product's secondary faces each (product, segment) collected.
    std::map<std::pair<CProduct*, int32_t>, std::pair<std::size_t, std::size_t>> m_secondaryRanges;
    CPolyContour m_loftLidOutline;
};

} // namespace zelkcore
