// The meshes of the elements built on an outline with a thickness (openings, wall panels, room
// slabs) and of roof sides, by the fast path or by the solid kernel with the fast path behind it.
#include "Core/Geometry/CMeshGenerator.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CBodyIntersectionVisitor.h"
#include "Core/Materials/CMaterialContourSubsets.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"

#include <OgreMesh.h>

#include <cmath>
#include <cstdio>

namespace zelkcore {

namespace {

// The matrix comes back by value, so callers keep it in a local variable: the sub-mesh calls take
// a pointer to it, which must stay valid until they return.
Ogre::Matrix3 slotMatrix(const CElement* element, unsigned slot) {
    return element->getMaterialTransform(slot).asMatrix();
}

// Both the project and the element must be set to solid generation; either one alone can keep the
// element on the fast path. The project is dereferenced unchecked, so each caller tests
// getProject() for null first.
bool solidAllowed(const CBuildingElement* element) {
    return element->getProject()->getMeshGenerationMode() == CBuildingElement::EMGM_Solid &&
           element->getMeshGenerationMode() == CBuildingElement::EMGM_Solid;
}

// The element's edge regions; an element whose material contour was never made is one region
// running round its whole outline, so that its sides are still built.
size_t appendEdgeRegions(CMeshGenerator& generator, const CBuildingElement* element, const CPolyContour& outline) {
    // The count returned is the number of region indices, and callers loop i from 0 below it,
    // using i both to pick segments in the generator and to derive the material slot. Segments are
    // appended, not replaced, so the generator has to arrive here with an empty list.
    const std::vector<MaterialContourSubset> regions = CMaterialContourSubsets(element).getSubsets();
    if (!regions.empty()) {
        generator.appendMaterialContourSubsets(regions);
        return regions.size();
    }
    // The whole outline goes in as region 0, which matches the count of 1 returned below. An
    // outline that yields no segments returns 0, so the callers' side loops do not run.
    generator.appendContourSide(outline, 0);
    return generator.getSegments().empty() ? 0 : 1;
}

// Null when the globals singleton does not exist. Callers treat that like a failed kernel call and
// leave the element to the fast path.
CGeometryLibraryManager* geometryManager() {
    CGlobals* globals = CGlobals::getSingletonPtr();
    return globals ? globals->getGeometryLibraryManager() : nullptr;
}

// Keeps the order and any duplicates of the dependents but drops their segment numbers, because
// the test that decides for or against the kernel takes plain products.
std::vector<CObjPointer<CProduct>> productsOf(const CGeometryLibraryManager::DependentProducts& dependents) {
    std::vector<CObjPointer<CProduct>> products;
    for (const auto& dependent : dependents)
        products.push_back(dependent.product);
    return products;
}

// The kernel's faces as the element's sub-meshes. A failed sub-mesh takes the others of this
// call with it, so that the fast path builds the whole mesh afresh.
bool meshFromKernelFaces(CMeshGenerator& generator, const CProduct* element, Ogre::Mesh* mesh,
                         const CGeometryLibraryManager::Faces& faces, bool interpolateNormals) {
    // No faces is a sound answer: the element was cut away.
    if (faces.empty())
        return true;
    // The mesh may already hold sub-meshes, since a roof side adds its segments one after another,
    // so a rollback must stop at this count. With 7 present and 3 added before the failure,
    // indices 9, 8 and 7 are destroyed and the first 7 stay.
    const unsigned before = mesh->getNumSubMeshes();
    if (generator.createMeshFromFaces(element, mesh, faces, true, interpolateNormals))
        return true;
    while (mesh->getNumSubMeshes() > before)
        mesh->destroySubMesh(mesh->getNumSubMeshes() - 1);
    return false;
}

// The solid-kernel recipe of the elements built on an outline: their dependents, their edge
// segments, the manager's booleans and the faces it answers.
template <class Subtract>
bool contourElementMeshSgCore(Ogre::Mesh* mesh, CBuildingElement* element, const CPolyContour& outline,
                              const Subtract& subtract) {
    // The -1 stands where a roof side passes its segment number: these elements are handled whole.
    // The visitor is a named local because the dependents reference taken from it is used until
    // the end of the function.
    const CBodyIntersectionVisitor visitor(element, -1);
    const CGeometryLibraryManager::DependentProducts& dependents = visitor.getDependentProducts();
    // Declining here is silent: no message is logged, and the caller simply goes on to the fast
    // path. Messages come from the subtract callbacks, once the kernel has been asked and has
    // failed.
    if (!element->doesMeshHaveToGenerateUsingSgCore(productsOf(dependents), -1))
        return false;
    CMeshGenerator generator(element, CMeshGenerator::MT_Display);
    appendEdgeRegions(generator, element, outline);
    const CGeometryLibraryManager::Segments segments = generator.getSegmentInfos();
    CGeometryLibraryManager::Faces faces;
    CGeometryLibraryManager* manager = geometryManager();
    // The order matters: the manager is tested before it is dereferenced, and subtract has to fill
    // faces before they are turned into sub-meshes. A false from any of the three sends the caller
    // to the fast path.
    return manager && subtract(*manager, segments, dependents, faces) &&
           meshFromKernelFaces(generator, element, mesh, faces, true);
}

} // namespace

// Converts each segment into the kernel's direction, which runs from end to start, the way u
// grows. For a segment with endU 2 and startU 5, firstPoint is its end and distance is 2.
CGeometryLibraryManager::Segments CMeshGenerator::getSegmentInfos() const {
    CGeometryLibraryManager::Segments segments;
    for (size_t k = 0; k < m_segments.size(); ++k) {
        const t_segment& s = m_segments[k];
        SharedNormal normals[2];
        // Index 0 holds the normal at the segment's end and index 1 the one at its start, matching
        // the swapped points below. The blend flags are dropped; just the vectors are passed on,
        // and smooth is set to 1 for each segment.
        calculateSmoothNormals(k, 0.0f, 0.0f, normals);
        auto info = std::make_shared<CGeometryLibraryManager::SegmentInfo>();
        info->firstPoint = s.end;
        info->secondPoint = s.start;
        info->sideIndex = s.index;
        info->distance = s.endU;
        info->smooth = 1;
        info->firstNormal = normals[0].second;
        info->secondNormal = normals[1].second;
        segments.push_back(info);
    }
    return segments;
}

// ---- Openings ----------------------------------------------------------------------------------

bool CMeshGenerator::createOpeningMesh(Ogre::Mesh* mesh, COpening* opening) {
    // The project is tested here because solidAllowed dereferences it. A failed kernel attempt
    // removes the sub-meshes it added, so the fast path below does not build beside leftovers.
    if (!mesh || !opening || !opening->getProject())
        return false;
    if (solidAllowed(opening) && createOpeningMeshSgCoreImpl(mesh, opening))
        return true;
    return createOpeningMeshFastImpl(mesh, opening);
}

bool CMeshGenerator::createOpeningMeshSgCoreImpl(Ogre::Mesh* mesh, COpening* opening) {
    const CPolyContour* outline = opening->getContour();
    if (!outline)
        return false;
    // The recipe is shared between element types, and this callback supplies the one step that
    // differs, the manager's subtraction. It captures the raw opening pointer, which is fine
    // because it runs before this function returns.
    auto subtract = [opening](CGeometryLibraryManager& manager, const CGeometryLibraryManager::Segments& segments,
                              const CGeometryLibraryManager::DependentProducts& dependents,
                              CGeometryLibraryManager::Faces& faces) {
        if (manager.subtractionOpenings(opening, segments, dependents, faces))
            return true;
        CXLogMessage(0, "sgCore: Opening mesh hasn't been created! Opening name - %s.",
                     opening->getCustomName().c_str());
        return false;
    };
    return contourElementMeshSgCore(mesh, opening, *outline, subtract);
}

bool CMeshGenerator::createOpeningMeshFastImpl(Ogre::Mesh* mesh, COpening* opening) {
    const CPolyContour* outline = opening->getContour();
    if (!outline)
        return false;
    // The opening is centred on its plane and divided into two bands in depth. With thickness 0.2
    // and ratio 0.25, back is -0.1, front is 0.1 and split is -0.05, so the front band spans -0.05
    // to 0.1 and the back band -0.1 to -0.05. A ratio of 0 puts split on back and leaves the back
    // band without height.
    const float t = opening->getThickness();
    const float front = t * 0.5f, back = t * -0.5f;
    const float split = back + (front - back) * opening->getThicknessSplitRatio();
    CMeshGenerator generator(opening, MT_Display);
    const size_t regions = appendEdgeRegions(generator, opening, *outline);
    for (size_t i = 0; i < regions; ++i) {
        // Each edge region owns two neighbouring slots, the even one for the front band and the
        // odd one for the back: region 0 uses 0 and 1, region 1 uses 2 and 3. The sub-mesh names
        // are these slot numbers, so name and material must change together.
        const unsigned frontSlot = unsigned(2 * i), backSlot = unsigned(2 * i + 1);
        const Ogre::Matrix3 frontMatrix = slotMatrix(opening, frontSlot), backMatrix = slotMatrix(opening, backSlot);
        generator.createSideSubMesh(mesh, std::to_string(frontSlot), split, front, front, int(i), true, &frontMatrix,
                                    true);
        generator.createSideSubMesh(mesh, std::to_string(backSlot), back, split, back, int(i), true, &backMatrix, true);
    }
    return true;
}

// ---- Slab openings -----------------------------------------------------------------------------

bool CMeshGenerator::createSlabOpeningMesh(Ogre::Mesh* mesh, CSlabOpening* opening) {
    if (!mesh || !opening || !opening->getProject())
        return false;
    if (solidAllowed(opening) && createSlabOpeningMeshSgCoreImpl(mesh, opening))
        return true;
    return createSlabOpeningMeshFastImpl(mesh, opening);
}

bool CMeshGenerator::createSlabOpeningMeshSgCoreImpl(Ogre::Mesh* mesh, CSlabOpening* opening) {
    const CPolyContour* outline = opening->getContour();
    if (!outline)
        return false;
    // The transform changes the contour in place, so it is applied to a copy and the element's own
    // outline stays as it was. The inverse placement brings the points into the element's local
    // frame.
    CPolyContour local(*outline);
    local.apply_transform(opening->getPlacement().getAffineInverseTransform());
    auto subtract = [opening](CGeometryLibraryManager& manager, const CGeometryLibraryManager::Segments& segments,
                              const CGeometryLibraryManager::DependentProducts& dependents,
                              CGeometryLibraryManager::Faces& faces) {
        if (manager.subtractionSlabOpenings(opening, segments, dependents, faces))
            return true;
        CXLogMessage(0, "sgCore: Slab Opening mesh hasn't been created! Slab Opening name - %s.",
                     opening->getCustomName().c_str());
        return false;
    };
    return contourElementMeshSgCore(mesh, opening, local, subtract);
}

bool CMeshGenerator::createSlabOpeningMeshFastImpl(Ogre::Mesh* mesh, CSlabOpening* opening) {
    const CPolyContour* outline = opening->getContour();
    if (!outline)
        return false;
    CPolyContour local(*outline);
    local.apply_transform(opening->getPlacement().getAffineInverseTransform());
    // The sign is dropped, so the sides run upwards from 0 in either case: a signed thickness of
    // -0.3 gives a band from 0 to 0.3.
    const float h = std::fabs(opening->getSignedThicknessFromTopSlab());
    CMeshGenerator generator(opening, MT_Display);
    const size_t regions = appendEdgeRegions(generator, opening, local);
    for (size_t i = 0; i < regions; ++i) {
        const Ogre::Matrix3 edge = slotMatrix(opening, unsigned(i));
        // Triangulating replaces the generator's current vertices and indices, so each region must
        // be written to the mesh before the next one is triangulated. The segment list survives
        // and serves all the regions.
        generator.triangulateSide(0.0f, h, 0.0f, int(i), true);
        generator.createSubMeshImpl(mesh, std::to_string(i), &edge);
    }
    return true;
}

// ---- Wall panels -------------------------------------------------------------------------------

bool CMeshGenerator::createWallPanelMesh(Ogre::Mesh* mesh, CWallPanel* panel) {
    // No project is required here, unlike for the other outline elements, because wall panels have
    // no kernel attempt and so do not consult the generation mode.
    if (!mesh || !panel)
        return false;
    const CPolyContour* outline = panel->getContour();
    if (!outline)
        return false;
    const float t = panel->getThickness();
    // Below this threshold the panel counts as flat: its face is placed at exactly 0 and no edges
    // are built, since they would have next to no height.
    const bool thick = std::fabs(t) > 1e-4f;
    const float z = thick ? t : 0.0f;
    CMeshGenerator generator(panel, MT_Display);
    const Ogre::Matrix3 face = slotMatrix(panel, 0);
    generator.createLidSubMesh(mesh, "0", *outline, z, false, true, &face, 0.0f, true);
    if (!thick)
        return true;
    const size_t regions = appendEdgeRegions(generator, panel, *outline);
    for (size_t i = 0; i < regions; ++i) {
        // Slot 0 belongs to the face, so the edges are shifted by one: three regions become
        // sub-meshes 1, 2 and 3.
        const Ogre::Matrix3 edge = slotMatrix(panel, unsigned(1 + i));
        generator.createSideSubMesh(mesh, std::to_string(1 + i), 0.0f, t, t, int(i), true, &edge, true);
    }
    return true;
}

// ---- Room slabs --------------------------------------------------------------------------------

bool CMeshGenerator::createRoomSlabMesh(Ogre::Mesh* mesh, CRoomSlab* slab) {
    if (!mesh || !slab || !slab->getProject())
        return false;
    if (solidAllowed(slab) && createRoomSlabMeshSgCoreImpl(mesh, slab))
        return true;
    return createRoomSlabMeshFastImpl(mesh, slab);
}

bool CMeshGenerator::createRoomSlabMeshSgCoreImpl(Ogre::Mesh* mesh, CRoomSlab* slab) {
    const CPolyContour* outline = slab->getContour();
    if (!outline)
        return false;
    CPolyContour local(*outline);
    local.apply_transform(slab->getPlacement().getAffineInverseTransform());
    auto subtract = [slab](CGeometryLibraryManager& manager, const CGeometryLibraryManager::Segments& segments,
                           const CGeometryLibraryManager::DependentProducts& dependents,
                           CGeometryLibraryManager::Faces& faces) {
        if (manager.subtractionRoomSlab(slab, segments, dependents, faces))
            return true;
        CXLogMessage(0, "sgCore: Room Slab mesh hasn't been created! Room Slab name - %s.",
                     slab->getCustomName().c_str());
        return false;
    };
    return contourElementMeshSgCore(mesh, slab, local, subtract);
}

bool CMeshGenerator::createRoomSlabMeshFastImpl(Ogre::Mesh* mesh, CRoomSlab* slab) {
    const CPolyContour* outline = slab->getContour();
    if (!outline)
        return false;
    CPolyContour local(*outline);
    // Simplifying comes before the transform, so the tolerances are applied in the outline's own
    // coordinates. Both steps work on the copy.
    local.simplify(CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
    local.apply_transform(slab->getPlacement().getAffineInverseTransform());
    const bool ceiling = slab->getSlabType() != ERST_Floor;
    const float t = slab->getThickness();
    const bool thick = std::fabs(t) > 1e-4f;
    // A flat slab's face stands a little off its reference plane, over it for a floor and under it
    // for a ceiling: in the plane itself it would share the plane of the ground or of a building
    // slab, and the two would show through each other in stripes.
    constexpr float kFlatFaceOffset = 0.003f;
    // A floor grows upwards from its reference plane and a ceiling downwards. Thickness 0.1 puts
    // the face at 0.1 for a floor and at -0.1 for a ceiling; the flat cases give 0.003 and -0.003.
    const float z = thick ? (ceiling ? -t : t) : (ceiling ? -kFlatFaceOffset : kFlatFaceOffset);
    CMeshGenerator generator(slab, MT_Display);
    const Ogre::Matrix3 face = slotMatrix(slab, 0);
    // Passing the ceiling flag as the direction makes a floor's face look up and a ceiling's look
    // down. This is the single lid built; the side on the reference plane gets none.
    generator.triangulateLid(local, z, ceiling, 0.0f, true);
    generator.createSubMeshImpl(mesh, "0", &face);
    if (!thick)
        return true;
    const size_t regions = appendEdgeRegions(generator, slab, local);
    for (size_t i = 0; i < regions; ++i) {
        const Ogre::Matrix3 edge = slotMatrix(slab, unsigned(1 + i));
        // The branches keep the lower height first: with thickness 0.1 a ceiling runs from -0.1 to
        // 0 and a floor from 0 to 0.1. In both the v offset is the upper height.
        if (ceiling)
            generator.triangulateSide(z, 0.0f, 0.0f, int(i), true);
        else
            generator.triangulateSide(0.0f, z, z, int(i), true);
        generator.createSubMeshImpl(mesh, std::to_string(1 + i), &edge);
    }
    return true;
}

// ---- Roof sides --------------------------------------------------------------------------------

bool CMeshGenerator::createRoofSideMesh(Ogre::Mesh* mesh, CRoofSide* side, MeshType type) {
    if (!mesh || !side || !side->getProject())
        return false;
    CMeshGenerator generator(side, type);
    const bool solid = !(type & MT_NoCutOuts) && solidAllowed(side);
    // The fallback is decided per segment, so one mesh can mix kernel-built and fast-built
    // segments. The rollback in meshFromKernelFaces therefore has to spare the segments already
    // finished.
    for (unsigned s = 0; s < side->getSegmentsCount(); ++s)
        if (!(solid && createRoofSegmentMeshSgCoreImpl(mesh, side, int(s), generator)))
            createRoofSegmentMeshFastImpl(mesh, side, int(s), generator);
    return side->getSegmentsCount() > 0;
}

bool CMeshGenerator::createRoofSegmentMeshSgCoreImpl(Ogre::Mesh* mesh, CRoofSide* side, int segment,
                                                     CMeshGenerator& generator) {
    // The range is tested before the attributes are indexed. Segments other than gables are
    // declined without a message and go to the fast path.
    if (segment < 0 || unsigned(segment) >= side->getSegmentsCount() ||
        side->getAttributes()[size_t(segment)].type != EST_Gable)
        return false;
    const CBodyIntersectionVisitor visitor(side, segment);
    const CGeometryLibraryManager::DependentProducts& dependents = visitor.getDependentProducts();
    if (!side->doesMeshHaveToGenerateUsingSgCore(productsOf(dependents), segment))
        return false;
    CGeometryLibraryManager::Faces faces;
    CGeometryLibraryManager* manager = geometryManager();
    // Kernel faces are built here without interpolated normals, unlike those of the outline
    // elements. The message below covers a missing manager, a failed subtraction and a failed
    // sub-mesh alike.
    if (manager && manager->subtractionRoofSideSegment(side, segment, dependents, faces) &&
        meshFromKernelFaces(generator, side, mesh, faces, false))
        return true;
    CXLogMessage(0, "sgCore: Roof Side segment mesh hasn't been created! Roof Side name - %s, segment = %d",
                 side->getCustomName().c_str(), segment);
    return false;
}

bool CMeshGenerator::createRoofSegmentMeshFastImpl(Ogre::Mesh* mesh, CRoofSide* side, int segment,
                                                   CMeshGenerator& generator) {
    const CRoofSide::Faces& faces = side->getFaces();
    const bool cut = !(generator.getMeshType() & MT_NoCutOuts);
    for (size_t n = 0; n < faces.size(); ++n) {
        const CRoofFace& face = faces[n];
        if (face.segment != unsigned(segment))
            continue;
        // The kind selects one of five slots within the segment and the facing. Kinds 2 and 4 are
        // surfaces facing up, 3 and 5 surfaces facing down; the remaining handled kinds face down
        // and are not surfaces. A kind outside the list is skipped.
        const unsigned kind = face.kind;
        unsigned offset = 0;
        bool down = true, surface = false;
        if (kind == 2 || kind == 4) {
            offset = 0, down = false, surface = true;
        } else if (kind == 3 || kind == 5) {
            offset = 1, surface = true;
        } else if (kind == 1 || (kind >= 6 && kind <= 8) || kind == 14) {
            offset = 2;
        } else if (kind == 9 || kind == 10 || kind == 12 || kind == 13) {
            offset = 3;
        } else if (kind == 11) {
            offset = 4;
        } else {
            continue;
        }
        // Slots are numbered in blocks of five per segment, so kind 11 in segment 2 gets 5 * 2 + 4
        // = 14.
        const unsigned slot = 5u * unsigned(segment) + offset;
        char buffer[16];
        // Several non-surface faces of a segment can share a slot, so the face's index in the
        // whole list is added to keep their names apart: face 7 in slot 14 becomes "14;7".
        // Surfaces keep the bare slot number. The text may lie in the local buffer and is copied
        // into the string at once.
        std::string name = unsigned2string(slot, buffer, 0);
        if (!surface)
            name += ";" + std::to_string(n);
        CPolyContour contour(face.contour);
        if (surface && cut) {
            // Panel outlines are cut from the two surfaces but not from the edge faces, and not at
            // all for a mesh type without cut-outs. The difference is taken on a copy, so the roof
            // side's stored face keeps its full contour.
            const CPolyContour panels = side->getPanelsContourInFaceSpace(face);
            if (!panels.isEmpty())
                contour.polygon_oper(GPC_DIFF, panels);
        }
        const Ogre::Matrix3 texture = slotMatrix(side, slot);
        generator.createSlopeSubMesh(mesh, name, contour, down, face.transform, &texture, true);
    }
    return true;
}

} // namespace zelkcore
