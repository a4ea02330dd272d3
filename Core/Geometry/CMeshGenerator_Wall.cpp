// The wall's mesh: by the solid kernel when its hosted panels cross its outline, else as separate
// faces (two sides, end faces, joint faces, top and bottom).
#include "Core/Geometry/CMeshGenerator.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWall3DModeller.h"

#include <OgreMesh.h>

#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// Wall faces use virtual indices 0 and 1 for the two sides with their ends and 2 for the top,
// bottom and joint faces; the wall maps them to its real slots.
Ogre::Matrix3 wallTextureMatrix(const CWall* wall, unsigned virtualIndex) {
    return wall->getMaterialTransform(wall->getRealMaterialIndexFromVirtual(virtualIndex)).asMatrix();
}

// The comparison is exact on purpose of skipping faces of zero width; corners that differ by
// however little still get a face.
bool samePoint(const CXPoint& a, const CXPoint& b) {
    return a.x == b.x && a.y == b.y;
}

float distanceOf(const CXPoint& a, const CXPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The end normal of a side at a plan corner, turned so that the side's quarter turn brings it back.
Ogre::Vector3 cornerNormal(const CWall* wall, int corner) {
    // For a plan normal (0, 1) this gives (0, 0, -1), which a quarter turn about the x axis,
    // taking (x, y, z) to (x, -z, y), brings back to (0, 1, 0).
    const CXPoint n = wall->getNormalForWallPlanPoint(corner);
    return Ogre::Vector3(n.x, 0.0f, -n.y);
}

} // namespace

bool CMeshGenerator::createWallMesh(Ogre::Mesh* mesh, CWall* wall, MeshType type) {
    if (!mesh || !wall)
        return false;
    const CProject* project = wall->getProject();
    if (!project)
        return false;
    // A mesh type without cut-outs skips the kernel whatever the modes say. Otherwise project and
    // wall must both ask for solid generation, and a failed attempt falls through to the separate
    // faces.
    if (!(type & MT_NoCutOuts) && project->getMeshGenerationMode() == CBuildingElement::EMGM_Solid &&
        wall->getMeshGenerationMode() == CBuildingElement::EMGM_Solid && createWallMeshSgCoreImpl(mesh, wall))
        return true;
    createWallMeshFastImpl(mesh, wall, type);
    return true;
}

bool CMeshGenerator::createWallMeshSgCoreImpl(Ogre::Mesh* mesh, CWall* wall) {
    // The products that cut a wall are the openings and wall panels it hosts.
    CGeometryLibraryManager::DependentProducts dependents;
    // The same panels are gathered twice, in step: with a segment number of -1 for the kernel
    // call, and as plain products for the test below. Null entries and other panel classes are
    // left out of both.
    std::vector<CObjPointer<CProduct>> products;
    for (const CObjPointer<CPanel>& panel : wall->getPanels())
        if (panel && (panel->getClassId() == ECI_Opening || panel->getClassId() == ECI_WallPanel)) {
            dependents.push_back({CObjPointer<CProduct>(panel.get()), -1});
            products.emplace_back(panel.get());
        }
    // Declining here is silent. The message at the end is reached when the manager is missing, the
    // subtraction fails or its faces make no mesh.
    if (!wall->doesMeshHaveToGenerateUsingSgCore(products, -1))
        return false;
    CMeshGenerator generator(wall, MT_Display);
    CGeometryLibraryManager::Faces faces;
    CGlobals* globals = CGlobals::getSingletonPtr();
    CGeometryLibraryManager* manager = globals ? globals->getGeometryLibraryManager() : nullptr;
    if (manager && manager->subtractionWalls(wall, dependents, faces)) {
        // No faces is a sound answer (the wall is cut away); faces that make no mesh are not.
        if (faces.empty())
            return true;
        const unsigned before = mesh->getNumSubMeshes();
        if (generator.createMeshFromFaces(wall, mesh, faces, true, true))
            return true;
        // Sub-meshes are removed from the last one back to the earlier count, so indices stay
        // valid and the separate faces do not end up next to half a kernel result.
        while (mesh->getNumSubMeshes() > before)
            mesh->destroySubMesh(mesh->getNumSubMeshes() - 1);
    }
    CXLogMessage(0, "sgCore: Wall mesh hasn't been created! Wall name - %s. Wall type = %d",
                 wall->getCustomName().c_str(), int(wall->getWallType()));
    return false;
}

bool CMeshGenerator::createWallMeshFastImpl(Ogre::Mesh* mesh, CWall* wall, MeshType type) {
    CMeshGenerator generator(wall, type);
    const bool cut = !(type & MT_NoCutOuts);
    const CWall::Plan& plan = wall->getPlan();
    // These point into the wall's own plan, so the plan must not be rebuilt while the faces are
    // being made.
    const CXPoint* P[10];
    for (int k = 0; k < 10; ++k)
        P[k] = &plan.point(k);
    const float hs = plan.startHeight, he = plan.endHeight;
    const bool loft = wall->getWallType() == EWT_LoftWall;
    // Just a free wall whose end heights differ counts as sloped; the top plane is not asked for
    // in other cases. A null plane leaves the side contours uncut by it.
    const bool sloped = wall->getWallType() == EWT_FreeWall && he != hs;
    Ogre::Plane topPlane;
    const bool hasTopPlane = sloped && wall->getTopPlane(topPlane);
    const Ogre::Plane* plane = hasTopPlane ? &topPlane : nullptr;
    const Ogre::Matrix3 texture[3] = {wallTextureMatrix(wall, 0), wallTextureMatrix(wall, 1),
                                      wallTextureMatrix(wall, 2)};

    // An end or joint face from a to b: cut by the top plane on a sloped wall, else a plain band.
    auto band = [&](const char* name, const CXPoint& a, const CXPoint& b, const CXPoint& first, const CXPoint& second,
                    float u, int index, bool atStart, bool down, const Ogre::Matrix3& matrix) {
        if (hasTopPlane) {
            CPolyContour contour;
            Ogre::Matrix4 transform;
            if (CWall::getSideContourZIntersectedByPlane(contour, transform, first, second, topPlane)) {
                generator.createPolySideSubMesh(mesh, name, contour, down, transform, &matrix, u, true);
                return;
            }
        }
        // appendSide adds to the list, so the previous band has to go first: faces "2" and "3"
        // share index 0, and without the clearing the second would contain both. If the plane cut
        // above fails, this plain band takes over at the height of its own end.
        generator.clearSegments();
        generator.appendSide(a, b, u, index);
        generator.triangulateSide(0.0f, atStart ? hs : he, 0.0f, index, false);
        generator.createSubMeshImpl(mesh, name, &matrix);
    };

    // One contour serves side 0, side 1 and the lid in turn, so each result is turned into a
    // sub-mesh before the next query.
    CPolyContour contour;
    // Side 0 lies in the plane y = P5.y and faces +y; u runs from its end corner.
    if (wall->getSideContour(contour, 0, cut, plane)) {
        const std::pair<Ogre::Vector3, Ogre::Vector3> normals(cornerNormal(wall, 1), cornerNormal(wall, 2));
        generator.createLidSubMesh(mesh, "0", contour, -P[5]->y, true, true, &texture[0], P[6]->x, true, &normals);
    }
    // A loft wall's end, joint and top faces come from its modeller, shaped under the roof.
    const CWall3DModeller* modeller = loft ? wall->getWall3DModeller() : nullptr;
    using ModellerFace = bool (CWall3DModeller::*)(std::vector<CXPoint>&, Ogre::Matrix4&, float&) const;
    // False means that there is no modeller or that it has no such face. True says that the face
    // was supplied, not that its sub-mesh was made, and the paired joint faces further down depend
    // on that answer.
    auto modellerFace = [&](const char* name, ModellerFace query, bool down, const Ogre::Matrix3& matrix) {
        std::vector<CXPoint> points;
        Ogre::Matrix4 transform;
        float offset = 0.0f;
        if (!modeller || !(modeller->*query)(points, transform, offset))
            return false;
        CPolyContour face;
        face.add_contour(points.data(), int(points.size()), 0);
        generator.createPolySideSubMesh(mesh, name, face, down, transform, &matrix, offset, true);
        return true;
    };
    if (loft) {
        modellerFace("2", &CWall3DModeller::getContourPoints000, false, texture[0]);
        modellerFace("3", &CWall3DModeller::getContourPoints00, true, texture[0]);
    } else {
        const bool startConnected = plan.startConnected;
        // A free start is closed from P0 to P5, a connected one from P1 to P5, and nothing is
        // built when P1 and P5 coincide. The u offset is the length of side 0, P5 to P6, so the
        // texture goes on from that side.
        if (!(startConnected && samePoint(*P[5], *P[1]))) {
            const CXPoint& a = startConnected ? *P[1] : *P[0];
            band("2", a, *P[5], *P[5], a, distanceOf(*P[5], *P[6]), 0, true, false, texture[0]);
        }
        if (!samePoint(*P[6], *P[2]))
            band("3", *P[6], *P[2], *P[2], *P[6], -distanceOf(*P[2], *P[6]), 0, false, false, texture[0]);
    }
    if (wall->getSideContour(contour, 1, cut, plane)) {
        const std::pair<Ogre::Vector3, Ogre::Vector3> normals(cornerNormal(wall, 0), cornerNormal(wall, 3));
        // This is the counterpart of side 0: it lies in the plane y = P4.y and is not turned down,
        // so after the quarter turn it faces -y.
        generator.createLidSubMesh(mesh, "1", contour, -P[4]->y, false, true, &texture[1], -P[4]->x, true, &normals);
    }
    if (loft) {
        modellerFace("03", &CWall3DModeller::getContourPoints001, false, texture[1]);
        modellerFace("02", &CWall3DModeller::getContourPoints01, true, texture[1]);
        std::vector<Ogre::Vector3> lid;
        if (modeller && modeller->getLidVertexesStrip(lid)) {
            generator.triangulateLidStrip(lid, false, 0.0f);
            generator.createSubMeshImpl(mesh, "4", &texture[2]);
        }
        // The second piece of each joint is requested only when the modeller supplied the first.
        if (modellerFace("0002", &CWall3DModeller::getContourPoints00002, false, texture[2]))
            modellerFace("002", &CWall3DModeller::getContourPoints0002, false, texture[2]);
        if (modellerFace("0003", &CWall3DModeller::getContourPoints002, false, texture[2]))
            modellerFace("003", &CWall3DModeller::getContourPoints02, false, texture[2]);
        return true;
    }
    const bool startConnected = plan.startConnected, endConnected = plan.endConnected;
    // Mirrors the start-side logic for side 1, whose length from P4 to P7 is the u offset. The
    // face closing P4 to P0 starts at minus its own width, so that its u reaches 0 at P4.
    if (!(endConnected && samePoint(*P[7], *P[3]))) {
        const CXPoint& a = endConnected ? *P[3] : *P[2];
        band("03", a, *P[7], *P[7], a, distanceOf(*P[4], *P[7]), 1, false, false, texture[1]);
    }
    if (!samePoint(*P[4], *P[0]))
        band("02", *P[4], *P[0], *P[0], *P[4], -distanceOf(*P[0], *P[4]), 1, true, true, texture[1]);

    // Top and, for free walls, bottom.
    if (wall->getLidContour(contour)) {
        // A level top is a lid at the start height. A sloped one is given the higher of the two
        // ends together with the plane it has to lie in. The bottom stays level at 0 in both
        // cases.
        if (!sloped) {
            generator.triangulateLid(contour, hs, false, 0.0f, true);
            generator.createSubMeshImpl(mesh, "4", &texture[2]);
        } else if (hasTopPlane) {
            generator.createWallPlaneSubMesh(mesh, "4", contour, std::max(hs, he), topPlane, &texture[2], true);
        }
        if (wall->getWallType() == EWT_FreeWall) {
            generator.triangulateLid(contour, 0.0f, true, 0.0f, true);
            generator.createSubMeshImpl(mesh, "5", &texture[2]);
        }
    }

    // The faces inside the joints, through the joints' central points.
    if (startConnected) {
        // The joint is closed in two pieces that meet at P8. The first has u = 0 there, and the
        // second starts at minus its length: with P8 and P1 0.15 apart, u runs from -0.15 at P1 to
        // 0 at P8, so the texture is continuous across the centre.
        band("0002", *P[0], *P[8], *P[8], *P[0], 0.0f, 2, true, false, texture[2]);
        if (!samePoint(*P[8], *P[1]))
            band("002", *P[8], *P[1], *P[1], *P[8], -distanceOf(*P[1], *P[8]), 2, true, false, texture[2]);
    }
    // The same pair at the other end, through P9 and at the end height. The second piece drops out
    // when P9 coincides with P3.
    if (endConnected) {
        band("0003", *P[2], *P[9], *P[9], *P[2], 0.0f, 2, false, false, texture[2]);
        if (!samePoint(*P[9], *P[3]))
            band("003", *P[9], *P[3], *P[3], *P[9], -distanceOf(*P[3], *P[9]), 2, false, false, texture[2]);
    }
    return true;
}

} // namespace zelkcore
