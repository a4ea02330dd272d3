// The mesh of a path-based block: its outline as top and bottom lids and its edge regions as
// sides, by the fast path only.
#include "Core/Geometry/CMeshGenerator.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Materials/CMaterialContourSubsets.h"
#include "Core/Materials/CTextureTransform.h"

#include <OgreMesh.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace zelkcore {

bool CMeshGenerator::createPathBasedBlockMesh(Ogre::Mesh* mesh, CPathBasedBlock* block) {
    if (!mesh || !block)
        return false;
    const std::unique_ptr<CPolyContour> contour(block->createLocalContour());
    if (!contour)
        return false;
    const float t = block->getThickness();
    const bool solid = std::fabs(t) > 1e-4f;
    // A block of negative thickness hangs below its outline: its top stays the upper lid, so that
    // no face of the body turns inwards.
    const float low = solid ? std::min(0.0f, t) : 0.0f, high = solid ? std::max(0.0f, t) : 0.0f;
    const auto slotMatrix = [block](unsigned slot) { return block->getMaterialTransform(slot).asMatrix(); };
    CMeshGenerator generator(block, MT_Display);
    const Ogre::Matrix3 top = slotMatrix(0), bottom = slotMatrix(1);
    generator.triangulateLid(*contour, high, false, 0.0f, true);
    generator.createSubMeshImpl(mesh, "0", &top);
    generator.triangulateLid(*contour, low, true, 0.0f, true);
    generator.createSubMeshImpl(mesh, "1", &bottom);
    if (!solid)
        return true;
    const std::vector<MaterialContourSubset> regions = CMaterialContourSubsets(block).getSubsets();
    // Until the material contour has been built from the outline, the outline itself is the one
    // edge region, so that the body is closed.
    size_t count = regions.size();
    if (regions.empty()) {
        generator.appendContourSide(*contour, 0);
        count = 1;
    } else {
        generator.appendMaterialContourSubsets(regions);
    }
    for (size_t i = 0; i < count; ++i) {
        const Ogre::Matrix3 edge = slotMatrix(unsigned(2 + i));
        generator.triangulateSide(low, high, high, int(i), true);
        generator.createSubMeshImpl(mesh, std::to_string(2 + i), &edge);
    }
    return true;
}

} // namespace zelkcore
