// The meshes of building elements other than walls, and the sub-meshes made from the faces that
// the solid kernel answers.
#include "Core/Geometry/CMeshGenerator.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CTriStrips.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Materials/CMaterialContourSubsets.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreMesh.h>

#include <map>

namespace zelkcore {

namespace {

// Expects the element's real slot. A face carries a virtual one, which has to go through
// `getRealMaterialIndexFromVirtual` first.
Ogre::Matrix3 slotMatrix(const CElement* element, unsigned slot) {
    return element->getMaterialTransform(slot).asMatrix();
}

} // namespace

// Makes one sub-mesh per material key, lifting each face from its own plane into the element's
// space. When a later group fails, the sub-meshes of the earlier ones stay in the mesh, so the
// caller has to remove them before it tries another way.
bool CMeshGenerator::createMeshFromFaces(const CProduct* product, Ogre::Mesh* mesh,
                                         const CGeometryLibraryManager::Faces& faces, bool subdivide,
                                         bool interpolateNormals) {
    if (!mesh || !product || !product->isKindOf(ECI_Element) || faces.empty())
        return false;
    const auto* element = static_cast<const CElement*>(product);
    // The map sorts by key, so the sub-meshes come in the text order of the keys, not in that of
    // the faces. The pointers are borrowed from `faces`, which outlives them here.
    std::map<std::string, std::vector<const CGeometryLibraryManager::FaceInfo*>> groups;
    for (const auto& face : faces)
        if (face && face->materialKey != "skipped")
            groups[face->materialKey].push_back(face.get());
    // Stays false when no face is left after the skipped ones, so such a list counts as a failure.
    bool result = false;
    for (const auto& [name, group] : groups) {
        // The buffers belong to the generator and gather all faces of one group, so each group
        // must start with them empty.
        m_vertices.clear();
        m_indices.clear();
        // The slot, and with it the texture matrix, comes from the group's first face and serves
        // all faces under the same key.
        const CGeometryLibraryManager::FaceInfo* first = group.front();
        Ogre::Matrix3 texture = Ogre::Matrix3::IDENTITY;
        // A negative slot means no material slot: the sub-mesh is then made with a null texture
        // matrix.
        const bool textured = first->materialSlot >= 0;
        if (textured)
            texture = slotMatrix(element, element->getRealMaterialIndexFromVirtual(unsigned(first->materialSlot)));
        for (const CGeometryLibraryManager::FaceInfo* face : group) {
            // The record maps the element into the face plane; its texture matrix maps the plane
            // into texture space.
            const Ogre::Matrix4 toElement = face->planeTransform.inverse();
            const Ogre::Matrix3 rotation = toElement.linear();
            const Ogre::Vector3 translation = toElement.getTrans();
            // Turns the normal round here and is passed to `addPlanarStrip` below, so that normal
            // and strip agree.
            const bool down = face->reversed;
            const Ogre::Vector3 normal = rotation * Ogre::Vector3(0.0f, 0.0f, down ? -1.0f : 1.0f);
            const CXRect bounds = face->contour.getBounds();
            // The blend divides by the width, so a contour without extent keeps the flat normal.
            const bool blended =
                interpolateNormals && face->smooth && bounds.size.width > 0.0f && bounds.size.height > 0.0f;
            CTriStrips strips;
            // A grid finer than one sub-mesh holds is coarsened rather than dropped.
            float step = m_tessellationStep;
            // Doubling the step leaves roughly a quarter of the grid's vertices: 0.5 becomes 1,
            // then 2. The count includes what earlier faces of the group already put in the
            // buffer. After 16 tries the last strips are used as they are.
            for (int guard = 0; guard < 16; ++guard) {
                face->contour.getTristrip(&strips, subdivide ? double(step) : -1.0);
                size_t count = 0;
                for (int s = 0; s < strips.getStripCount(); ++s)
                    if (const gpc_vertex_list* strip = strips.getStripVertices(s))
                        count += size_t(std::max(strip->num_vertices, 0));
                // Without subdivision, or with a step of zero or less, doubling would change
                // nothing, so the first result stands.
                if (!subdivide || step <= 0.0f || m_vertices.size() + count <= kMaxSubMeshVertices)
                    break;
                step *= 2.0f;
            }
            std::vector<CXPoint> plan;
            for (int s = 0; s < strips.getStripCount(); ++s) {
                const gpc_vertex_list* strip = strips.getStripVertices(s);
                // Fewer than three vertices make no triangle.
                if (!strip || strip->num_vertices <= 2)
                    continue;
                // Where this strip begins in the shared buffer; `addPlanarStrip` needs it because
                // earlier strips and faces lie before it.
                const size_t base = m_vertices.size();
                plan.clear();
                for (int v = 0; v < strip->num_vertices; ++v) {
                    const float x = float(strip->vertex[v].x), y = float(strip->vertex[v].y);
                    Ogre::Vector3 n = normal;
                    if (blended) {
                        // Runs from 0 at the left edge of the contour to 1 at the right. With
                        // bounds from 0 to 4, x = 1 gives 0.25: a quarter of the second normal and
                        // three quarters of the first.
                        const float t = (x - bounds.origin.x) / bounds.size.width;
                        Ogre::Vector3 mixed = face->secondNormal * t + face->firstNormal * (1.0f - t);
                        const float length = mixed.length();
                        // Two opposite normals cancel out halfway, and the length test avoids
                        // dividing by zero there. The mixed normal is in the face plane's space,
                        // hence the rotation.
                        n = rotation * (length > 0.0f ? mixed / length : mixed);
                    }
                    const Ogre::Vector3 p = rotation * Ogre::Vector3(x, y, 0.0f) + translation;
                    // The third component is 1 so that the matrix's last column acts as a shift.
                    const Ogre::Vector3 uv = face->textureTransform * Ogre::Vector3(x, y, 1.0f);
                    m_vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}});
                    // Keeps the flat points in step with the vertices just pushed, one for one.
                    plan.emplace_back(x, y);
                }
                addPlanarStrip(base, down, plan);
            }
        }
        result = createSubMeshImpl(mesh, name, textured ? &texture : nullptr);
        if (!result)
            return false;
    }
    return result;
}

// Splits the ground into a part near the site and the rest, so that each can have its own grid
// step.
bool CMeshGenerator::createPlanarTerrainMesh(Ogre::Mesh* mesh, CPlanarTerrain* terrain) {
    if (!mesh || !terrain)
        return false;
    const CPolyContour* contour = terrain->getContour();
    if (!contour)
        return false;
    // Near the buildings the ground is fine enough for texture shadows; far away it is coarse.
    CXPoint square[4] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    if (const CSite* site = terrain->getSite()) {
        const Ogre::AxisAlignedBox box = site->getWorldAABB(0);
        // A site without a finite box leaves the square at its default, 200 by 200 about the
        // origin.
        if (box.isFinite()) {
            const Ogre::Vector3 low = box.getMinimum(), high = box.getMaximum();
            // Adds 20 on each side: a site from x = 0 to 30 gives a square from -20 to 50.
            square[0] = {low.x - 20, low.y - 20};
            square[1] = {high.x + 20, low.y - 20};
            square[2] = {high.x + 20, high.y + 20};
            square[3] = {low.x - 20, high.y + 20};
        }
    }
    CPolyContour region;
    region.add_contour(square, 4, 0);
    CPolyContour nearPart, farPart;
    // Near is the contour within the square and far is the contour without it, so together they
    // cover the ground once, with no overlap.
    contour->polygon_oper(GPC_INT, region, nearPart);
    contour->polygon_oper(GPC_DIFF, region, farPart);
    const Ogre::SceneManager* scene = terrain->getSceneManager();
    // Without a scene manager, or with another shadow technique, neither part is subdivided.
    const bool fine = scene && scene->isShadowTechniqueTextureBased();
    CMeshGenerator generator(terrain, MT_Display);
    if (fine)
        if (const CSettings* settings = CSettings::getSingleton())
            generator.setTessellationStep(settings->APGetTessellationFactor());
    const Ogre::Matrix3 texture = slotMatrix(terrain, 0);
    generator.triangulateLid(nearPart, 0.0f, false, 0.0f, fine);
    generator.createSubMeshImpl(mesh, "0", &texture);
    // Must come after the near part is made, as the step belongs to the generator: a step of 2
    // becomes 200 for the far part.
    if (fine)
        generator.setTessellationStep(generator.getTessellationStep() * 100.0f);
    generator.triangulateLid(farPart, 0.0f, false, 0.0f, fine);
    // Both parts take the texture of slot 0; the names \"0\" and \"00\" keep them apart.
    generator.createSubMeshImpl(mesh, "00", &texture);
    return true;
}

bool CMeshGenerator::createBuildingSlabMesh(Ogre::Mesh* mesh, CBuildingSlab* slab) {
    if (!mesh || !slab || !slab->getProject())
        return false;
    // The solid path needs both the project and the slab set to it. When it answers false the fast
    // path builds into the same mesh, so the solid path must leave no sub-meshes behind.
    if (slab->getProject()->getMeshGenerationMode() == CBuildingElement::EMGM_Solid &&
        slab->getMeshGenerationMode() == CBuildingElement::EMGM_Solid && createBuildingSlabMeshSgCoreImpl(mesh, slab))
        return true;
    return createBuildingSlabMeshFastImpl(mesh, slab);
}

bool CMeshGenerator::createBuildingSlabMeshSgCoreImpl(Ogre::Mesh* mesh, CBuildingSlab* slab) {
    const CPolyContour* walls = slab->getContour();
    const CPolyContour* outline = slab->isSemiTransparentSlab() && walls ? walls : slab->getTotalAreaContour();
    if (!outline)
        return false;
    // Slab openings and the room slabs that cut a building slab are not gathered yet; without
    // dependents the fast path builds the slab.
    CGeometryLibraryManager::DependentProducts dependents;
    if (!slab->doesMeshHaveToGenerateUsingSgCore({}, -1))
        return false;
    CMeshGenerator generator(slab, MT_Display);
    const std::vector<MaterialContourSubset> regions = CMaterialContourSubsets(slab).getSubsets();
    // A semi-transparent slab takes this branch even when it has material regions.
    if (slab->isSemiTransparentSlab() || regions.empty()) {
        // A slab without a material contour yet has one edge run round its outline.
        CPolyContour local(*outline);
        // The copy above matters, since both calls change the contour in place and the outline
        // belongs to the slab.
        local.simplify(3 * CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
        local.apply_transform(slab->getPlacement().getAffineInverseTransform());
        generator.appendContourSide(local, 0);
    } else {
        generator.appendMaterialContourSubsets(regions);
    }
    CGeometryLibraryManager::Segments segments;
    for (size_t k = 0; k < generator.getSegments().size(); ++k) {
        const t_segment& s = generator.getSegments()[k];
        SharedNormal normals[2];
        generator.calculateSmoothNormals(k, 0.0f, 0.0f, normals);
        auto info = std::make_shared<CGeometryLibraryManager::SegmentInfo>();
        // The segment is handed on turned round, its end as the first point. `distance` is
        // therefore the end's U, which goes with that first point.
        info->firstPoint = s.end;
        info->secondPoint = s.start;
        info->sideIndex = s.index;
        info->distance = s.endU;
        info->smooth = 1;
        info->firstNormal = normals[0].second;
        info->secondNormal = normals[1].second;
        segments.push_back(info);
    }
    CGeometryLibraryManager::Faces faces;
    CGlobals* globals = CGlobals::getSingletonPtr();
    CGeometryLibraryManager* manager = globals ? globals->getGeometryLibraryManager() : nullptr;
    if (manager && manager->subtractionBuildingSlab(slab, segments, dependents, faces)) {
        // A successful subtraction that leaves no faces means nothing of the slab remains.
        // Answering true keeps the fast path from building it whole.
        if (faces.empty())
            return true;
        // Remembered so that a mesh left half made can be taken back to this state.
        const unsigned before = mesh->getNumSubMeshes();
        if (generator.createMeshFromFaces(slab, mesh, faces, true, true))
            return true;
        // Removes from the back, so the numbers of the remaining ones do not shift: with 2 before
        // and 5 now, sub-meshes 4, 3 and 2 go.
        while (mesh->getNumSubMeshes() > before)
            mesh->destroySubMesh(mesh->getNumSubMeshes() - 1);
    }
    CXLogMessage(0, "sgCore: Building Slab mesh hasn't been created! Building Slab name - %s.",
                 slab->getCustomName().c_str());
    return false;
}

// Builds the slab from a top lid, its edge and a bottom lid, without the solid kernel. With 5
// material slots and two edge regions the sub-meshes are \"0\" for the top, \"1\" and \"2\" for
// the edge and \"3\" for the bottom.
bool CMeshGenerator::createBuildingSlabMeshFastImpl(Ogre::Mesh* mesh, CBuildingSlab* slab) {
    const bool semi = slab->isSemiTransparentSlab();
    const CPolyContour* walls = slab->getContour();
    // The glass over the top storey covers the storey's outline only: a ceiling reaching beyond
    // the walls (a terrace's) does not carry it out over the garden.
    const CPolyContour* outline = semi && walls ? walls : slab->getTotalAreaContour();
    if (!outline)
        return false;
    const float t = slab->getThickness();
    // Only a foundation shifts the texture of its edge, by its own thickness.
    const float vOffset = slab->getSlabType() == EBST_Foundation ? t : 0.0f;
    const CXAffineTransformStruct toLocal = slab->getPlacement().getAffineInverseTransform();
    CMeshGenerator generator(slab, MT_Display);
    const unsigned n = slab->getMaterialNamesCount();
    const std::string count = std::to_string(n);
    const Ogre::Matrix3 top = slotMatrix(slab, 0);
    // A semi-transparent slab shows its whole outline as the top. Its sub-mesh is named by the
    // slot count, so with 4 slots the lid is \"4\" and the edge \"04\", clear of the names of an
    // ordinary slab.
    if (const CPolyContour* face = semi ? outline : slab->getVisibleTopContour()) {
        CPolyContour local(*face);
        local.apply_transform(toLocal);
        generator.triangulateLid(local, t, false, 0.0f, true);
        generator.createSubMeshImpl(mesh, semi ? count : "0", &top);
    }
    // Left empty on purpose for a semi-transparent slab, which leads it to the last branch below.
    const std::vector<MaterialContourSubset> regions =
        semi ? std::vector<MaterialContourSubset>() : CMaterialContourSubsets(slab).getSubsets();
    if (!regions.empty()) {
        // All regions are appended once, and `triangulateSide` then picks them by number. Region i
        // takes slot 1 + i, as slot 0 is the top.
        generator.appendMaterialContourSubsets(regions);
        for (size_t i = 0; i < regions.size(); ++i) {
            const Ogre::Matrix3 edge = slotMatrix(slab, unsigned(1 + i));
            generator.triangulateSide(0.0f, t, vOffset, int(i), true);
            generator.createSubMeshImpl(mesh, std::to_string(1 + i), &edge);
        }
    } else if (!semi) {
        // Until the slab has a material contour its edge is one run round the outline in slot 1,
        // as the contour it will get first spells it out; without it the slab had no edge at all.
        CPolyContour local(*outline);
        local.simplify(3 * CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
        local.apply_transform(toLocal);
        generator.appendContourSide(local, 0);
        const Ogre::Matrix3 edge = slotMatrix(slab, 1);
        generator.triangulateSide(0.0f, t, vOffset, 0, true);
        generator.createSubMeshImpl(mesh, "1", &edge);
    } else {
        CPolyContour local(*outline);
        local.simplify(3 * CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
        local.apply_transform(toLocal);
        generator.appendContourSide(local, 0);
        // The edge takes its texture from slot 1, though its sub-mesh is named otherwise.
        const Ogre::Matrix3 edge = slotMatrix(slab, 1);
        generator.triangulateSide(0.0f, t, vOffset, 0, true);
        generator.createSubMeshImpl(mesh, "0" + count, &edge);
    }
    // The bottom has the last slot but one. The test for two slots keeps the unsigned n - 2 from
    // wrapping round to a huge number.
    if (const CPolyContour* face = slab->getVisibleBottomContour(); face && n >= 2) {
        CPolyContour local(*face);
        local.apply_transform(toLocal);
        const Ogre::Matrix3 bottom = slotMatrix(slab, n - 2);
        // The bottom lies at height 0 and faces down, opposite the top at height t.
        generator.triangulateLid(local, 0.0f, true, 0.0f, true);
        generator.createSubMeshImpl(mesh, std::to_string(n - 2), &bottom);
    }
    return true;
}

} // namespace zelkcore
