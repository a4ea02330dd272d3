// The steps every importer runs on what it made: loading the meshes, bringing oversized models
// down to size, naming the product after its file, re-centring the meshes, and the filling of
// engine buffers.
#include "Core/Import/CBaseImporter.h"

#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CCentering.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Core/Model/Structure/CGroup.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgrePass.h>
#include <OgreRenderOperation.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>
#include <OgreVertexIndexData.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Works in place on a product an importer has made: groups are walked down to their furniture, and
// the mesh items of each furniture are loaded, shrunk or moved through their placements, with the
// vertex data left as read. One helper gathers those items for the loading, scaling, centring and
// transparency steps. The transparency check looks only at meshes already loaded, so it has to
// come after loading. The search for a free place counts on a newcomer whose origin is already the
// centre of its footprint. The two buffer fillers stand apart from this and write vertices and
// indices while a mesh is being built.
constexpr float kLargestImportedSize = 100.0f;

// The pointers are borrowed: the representations keep owning the items, so the list is good only
// as long as they hold them. Having its own list lets a caller change placements without walking
// the representations meanwhile.
std::vector<CRepresentItem3D*> modelItemsOf(CProduct& product) {
    std::vector<CRepresentItem3D*> items;
    for (const auto& representation : product.getRepresentations().getRepresentations()) {
        if (!representation || representation->getViewKind() != MODEL_VIEW)
            continue;
        // The type test is what makes the static cast valid; items of other kinds in a model view
        // are passed over.
        for (const auto& item : representation->getItems())
            if (item && item->getRepresentType() == ERIT_Mesh3D)
                items.push_back(static_cast<CRepresentItem3D*>(item.get()));
    }
    return items;
}

// Divides positions at each level but shrinks only the mesh items themselves. With factor 10, a
// group at 200 with a member at 50 ends at 20 with the member at 5. Group and furniture scales
// stay as they are, since dividing them too would shrink the contents a second time.
void scaleHierarchy(CProduct& product, float factor) {
    if (product.isKindOf(ECI_Group)) {
        auto& group = static_cast<CGroup&>(product);
        CPlacement placement(group.getLocation() / factor, group.getDirection(), group.getScale());
        group.setPlacementData(placement);
        // A member whose height or elevation changes moves in its group's sorted list: walk a copy.
        const CSpatialStructure::Products children(group.getProducts());
        for (const auto& child : children)
            if (child)
                scaleHierarchy(*child, factor);
        return;
    }
    if (!product.isKindOf(ECI_Furniture))
        return;
    auto& furniture = static_cast<CFurniture&>(product);
    furniture.setPlacementData(CPlacement(furniture.getLocation() / factor, furniture.getDirection(), furniture.getScale()));
    for (CRepresentItem3D* item : modelItemsOf(furniture))
        item->setPlacement(item->getPosition() / factor, item->getOrientation(), item->getScale() / factor);
    // An existing plan symbol is set up again after the items have shrunk; a furniture without one
    // gets none here.
    if (CRepresentation* plan = furniture.getRepresentations().getFirstRepresentation(PLAN_VIEW))
        furniture.initRepresentItem2D(plan, "shared_square.svg");
}

} // namespace

void CBaseImporter::reloadMeshes(CProduct* product) {
    if (!product)
        return;
    if (product->isKindOf(ECI_Group)) {
        // Loading sets a member's sort height, which moves it in its group's sorted list: a walk
        // over the list itself skipped members, which then had no elevation drawing.
        const CSpatialStructure::Products children(static_cast<CGroup*>(product)->getProducts());
        // A null child needs no test here, as the call returns at once for it.
        for (const auto& child : children)
            reloadMeshes(child.get());
        return;
    }
    if (!product->isKindOf(ECI_Furniture))
        return;
    auto* furniture = static_cast<CFurniture*>(product);
    CXOgreLockGuard lock;
    // Items that already have a mesh are not loaded again, and one that fails to load does not
    // stop the others.
    for (CRepresentItem3D* item : modelItemsOf(*furniture))
        if (!item->get3DMesh())
            item->loadExternal();
    if (!furniture->getRepresentations().getFirstRepresentation(PLAN_VIEW))
        if (CRepresentation* plan = furniture->createRepresentation(PLAN_VIEW, 1.0f))
            furniture->initRepresentItem2D(plan, "shared_square.svg");
    // Comes last, when the meshes have been tried and a plan symbol has been provided for.
    furniture->afterLoadEvent(IFC_NO_VIEW);
}

namespace {

// Parts less opaque than this are all but invisible on the sky and the grass.
constexpr float kFaintOpacity = 0.45f;

// Counts the parts of the product's models, and those all but invisible.
void countTransparentParts(const CProduct& product, size_t& parts, size_t& transparent) {
    if (product.isKindOf(ECI_Group)) {
        for (const auto& child : static_cast<const CGroup&>(product).getProducts())
            if (child)
                countTransparentParts(*child, parts, transparent);
        return;
    }
    // The const is cast away only because the helper takes a plain reference; the items are just
    // read here.
    for (CRepresentItem3D* item : modelItemsOf(const_cast<CProduct&>(product))) {
        const Ogre::MeshPtr& mesh = item->get3DMesh();
        if (!mesh || item->isMissing3DMesh())
            continue;
        for (const Ogre::SubMesh* part : mesh->getSubMeshes()) {
            ++parts;
            const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
                part->getMaterialName(), Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
            // A part whose material, technique or pass can't be found is still counted in `parts`
            // but not as transparent, so a single such part keeps the model from being reported as
            // invisible.
            const Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
            const Ogre::Pass* pass = technique && technique->getNumPasses() ? technique->getPass(0) : nullptr;
            // Only the diffuse alpha of the first pass is judged. An alpha of exactly 0.45 still
            // counts as visible.
            if (pass && pass->getDiffuse().a < kFaintOpacity)
                ++transparent;
        }
    }
}

} // namespace

bool CBaseImporter::isNearlyInvisible(const CProduct* product) {
    if (!product)
        return false;
    size_t parts = 0, transparent = 0;
    countTransparentParts(*product, parts, transparent);
    // Without the first test a product with no loaded parts would pass as 0 == 0. Three faint
    // parts of three give true, two of three give false.
    return parts > 0 && transparent == parts;
}

Ogre::Vector3 CBaseImporter::freePlaceFor(const CSpatialStructure& structure, const CProduct& newcomer,
                                          const Ogre::Vector3& wanted) {
    // Half sizes are laid out evenly on both sides of the place, which is right only when the
    // origin is the footprint's centre.
    const float halfWidth = newcomer.getWidth() / 2.0f, halfDepth = newcomer.getDepth() / 2.0f;
    if (!std::isfinite(halfWidth) || !std::isfinite(halfDepth) || !std::isfinite(wanted.x) || !std::isfinite(wanted.y))
        return wanted;
    // A small gap keeps the two apart in the plan too.
    constexpr float kGap = 0.1f;
    std::vector<Ogre::AxisAlignedBox> taken;
    for (const auto& product : structure.getProducts()) {
        // The newcomer may already be in the structure and must not be pushed aside by its own
        // box.
        if (!product || product.get() == &newcomer ||
            !(product->isKindOf(ECI_Furniture) || product->isKindOf(ECI_Group)))
            continue;
        const Ogre::AxisAlignedBox box = product->getGlobalAABB(1);
        // A box without finite extents has no edge to move past.
        if (box.isFinite())
            taken.push_back(box);
    }
    Ogre::Vector3 place = wanted;
    // Each move passes one box for good: as many rounds as boxes settle it.
    for (size_t round = 0; round <= taken.size(); ++round) {
        bool moved = false;
        for (const Ogre::AxisAlignedBox& box : taken) {
            // Only x and y are compared, so a product at another height blocks the place as well.
            // Footprints that merely touch do not overlap.
            const bool overlaps = place.x + halfWidth > box.getMinimum().x &&
                                  place.x - halfWidth < box.getMaximum().x &&
                                  place.y + halfDepth > box.getMinimum().y && place.y - halfDepth < box.getMaximum().y;
            if (overlaps) {
                // The place only ever moves towards larger x. A newcomer 2 wide wanted at x = 0
                // over a box from -1 to 3 goes to 3 + 0.1 + 1 = 4.1, its left edge at 3.1. If
                // another box spans 3 to 6, it moves on to 7.1. Such a move can land on a box
                // tested earlier, hence the repeated rounds.
                place.x = box.getMaximum().x + kGap + halfWidth;
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return place;
}

float CBaseImporter::scaleFactorForSize(float size) {
    // Written as a negated "greater than", so that a size of exactly 100 stays unscaled.
    if (!std::isfinite(size) || !(size > kLargestImportedSize))
        return 1.0f;
    // For 2500 the factor 10 leaves 250, still too large, and 100 leaves 25. For 1000 the factor
    // 10 gives exactly 100, which is accepted.
    float factor = 10.0f;
    // A finite float is below 10^39: the loop ends long before the factor overflows.
    while (size / factor > kLargestImportedSize)
        factor *= 10.0f;
    return factor;
}

void CBaseImporter::scaleProduct(CProduct* product) {
    if (!product)
        return;
    // The largest of the three dimensions sets one factor for all axes, which keeps the
    // proportions.
    const float size = std::max({product->getWidth(), product->getHeight(), product->getDepth()});
    const float factor = scaleFactorForSize(size);
    // The exact comparison holds, because the unscaled case returns the literal 1 and the other
    // factors start at 10.
    if (factor == 1.0f)
        return;
    scaleHierarchy(*product, factor);
}

void CBaseImporter::setImportedProductName(const std::string& path, CProduct* product) {
    if (path.empty() || !product)
        return;
    // The folder goes first, so a dot in a folder's name can't be mistaken for the start of the
    // extension.
    product->setCustomName(CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(path)));
}

void CBaseImporter::alignAndSetProductOrigin(CProduct* product, short centering) {
    if (!product)
        return;
    for (CRepresentItem3D* item : modelItemsOf(*product)) {
        // The bounds need a mesh, so a missing one is loaded first; an item that can't be loaded
        // keeps its placement.
        if (!item->get3DMesh() && !item->loadExternal())
            continue;
        const Ogre::AxisAlignedBox box = item->get3DBounds();
        if (!box.isFinite())
            continue;
        const CCentering point(centering, box.getMinimum(), box.getMaximum());
        // The old position is replaced, not added to: a centring point of (2, 0, 1) puts the item
        // at (-2, 0, -1). Each item is aligned by its own box, so offsets between the items of one
        // product are not kept.
        item->setPlacement(-point.getPoint(), item->getOrientation(), item->getScale());
    }
}

bool CBaseImporter::moveOriginToFootprintCentre(CProduct* furniture) {
    if (!furniture || !furniture->isKindOf(ECI_Furniture))
        return false;
    const Ogre::AxisAlignedBox box = furniture->getLocalAABB(0);
    if (!box.isFinite())
        return false;
    const Ogre::Vector3 anchor = CCentering(4, box.getMinimum(), box.getMaximum()).getPoint();
    // The length is compared squared: an anchor closer than about 0.000001 to the origin counts as
    // already there.
    if (anchor.squaredLength() < 1e-12f)
        return false;
    // The items move by the anchor in the product's frame, the product by the same step in its
    // parent's; the lights hang in the first item's space and go with it.
    const Ogre::Vector3 origin = furniture->getPlacement().get3DTransform() * anchor;
    for (CRepresentItem3D* item : modelItemsOf(*furniture))
        item->setPlacement(item->getPosition() - anchor, item->getOrientation(), item->getScale());
    furniture->setPlacementData(CPlacement(origin, furniture->getDirection(), furniture->getScale()));
    // The plan and elevation symbols are framed by the model's box, which moved in the frame.
    furniture->setStateFlags(CProduct::SF_Representation2DBoundsInvalid);
    // Acts on the flag set just before, so the two calls must keep this order.
    furniture->updateRepresentation2DBoundsIfInvalid();
    furniture->invalidate2DBoundBox();
    return true;
}

void CBaseImporter::FillOgreVertexInfoBuffer(float*& cursor, const Ogre::Vector3& position, const Ogre::Vector3& normal,
                                             const Ogre::Vector2& uv, bool flipNormal) {
    // Turning a vertex for a back face changes only its normal. The cursor is the caller's own and
    // ends eight floats further on, so repeated calls write one vertex after another; the caller
    // must have room for them.
    const float sign = flipNormal ? -1.0f : 1.0f;
    *cursor++ = position.x;
    *cursor++ = position.y;
    *cursor++ = position.z;
    *cursor++ = sign * normal.x;
    *cursor++ = sign * normal.y;
    *cursor++ = sign * normal.z;
    *cursor++ = uv.x;
    *cursor++ = -uv.y;
}

void CBaseImporter::FillOgreIndexData(Ogre::Mesh* mesh, Ogre::IndexData* indexData, const submeshInfo& submesh,
                                      bool use32Bit, int backFaceVertexOffset, bool doubleSided) {
    if (!mesh || !indexData)
        return;
    CXOgreLockGuard lock;
    const bool doubled = doubleSided && submesh.operationType == Ogre::RenderOperation::OT_TRIANGLE_LIST;
    const std::vector<uint32_t>& source = submesh.vertexIndices;
    // The source stays untouched while the copy grows, and the front faces come first in the
    // buffer.
    std::vector<uint32_t> indices = source;
    if (doubled) {
        const auto offset = static_cast<uint32_t>(backFaceVertexOffset);
        // Swapping the last two corners reverses the winding: 0, 1, 2 with an offset of 4 adds 4,
        // 6, 5. The mesh must hold the back-face vertices in the same order as the front ones. One
        // or two indices left over at the end get no back face.
        for (size_t i = 0; i + 2 < source.size(); i += 3) {
            indices.push_back(source[i] + offset);
            indices.push_back(source[i + 2] + offset);
            indices.push_back(source[i + 1] + offset);
        }
    }
    indexData->indexStart = 0;
    indexData->indexCount = indices.size();
    // An empty submesh gets a count of 0 and no new buffer.
    if (indices.empty())
        return;
    // A mesh with a buffer manager of its own has its indices made there; otherwise the engine's
    // shared one is used.
    Ogre::HardwareBufferManagerBase* manager =
        mesh->getHardwareBufferManager() ? mesh->getHardwareBufferManager() : Ogre::HardwareBufferManager::getSingletonPtr();
    if (!manager)
        return;
    indexData->indexBuffer = manager->createIndexBuffer(
        use32Bit ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(),
        mesh->getIndexBufferUsage(), mesh->isIndexBufferShadowed());
    if (use32Bit) {
        indexData->indexBuffer->writeData(0, indices.size() * sizeof(uint32_t), indices.data(), true);
        return;
    }
    // The indices need a narrowed copy, because the buffer takes two bytes for each. Index 65535
    // still fits, but 65536 would become 0, so the caller must choose 32 bits by the highest index
    // with the back-face offset included.
    std::vector<uint16_t> narrow(indices.size());
    std::transform(indices.begin(), indices.end(), narrow.begin(), [](uint32_t index) { return uint16_t(index & 0xFFFF); });
    indexData->indexBuffer->writeData(0, narrow.size() * sizeof(uint16_t), narrow.data(), true);
}

} // namespace zelkcore
