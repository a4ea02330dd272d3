/*
 * Turns a list of placed products into one stored mesh and a furniture product that shows it.
 * Groups are flattened first into pairs of element and group matrix, which both the lights and the
 * mesh step then read. Each element's meshes are appended to a temporary engine mesh with their
 * vertices already in world space, while one box grows along with them. That mesh may then be
 * optimized and centred before it is stored. The offset found by centring becomes the furniture's
 * position and is taken off the lights again, so everything stays where it was in the world.
 */
#include "Core/Geometry/CMeshUtils.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Geometry/CMeshOptimizer.h"
#include "Core/Geometry/CMeshRemover.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

namespace zelkcore {

namespace {

// Three floats of position, three of normal and two of texture coordinates. The declaration
// offsets 0, 12 and 24 and the step of 8 floats in appendSharedVertexData rely on this layout.
constexpr size_t kVertexSize = 8 * sizeof(float);

// The matrix scales first, then rotates, then moves. It covers only the product's own placement,
// so callers multiply the matrix of the enclosing groups in from the left.
Ogre::Matrix4 productTransform(const CProduct& product) {
    Ogre::Matrix4 matrix;
    matrix.makeTransform(product.getLocation(), product.getScale(), product.getDirection());
    return matrix;
}

// Decides which products contribute geometry. Groups are not among them because
// productsToElementMatrixArray descends into those; a product of another kind is left out of the
// merge.
bool isMergedElement(const CProduct& product) {
    return product.isKindOf(ECI_Furniture) || product.isKindOf(ECI_PathBasedBlock) || product.isKindOf(ECI_Column);
}

// Walks furniture and groups; false once two different URLs were met.
bool collectDetailsURL(const std::vector<CObjPointer<CProduct>>& products, std::string& url, bool& found) {
    for (const auto& product : products) {
        if (!product)
            continue;
        if (product->isKindOf(ECI_Furniture)) {
            const auto* element = dynamic_cast<const CElement*>(product.get());
            const std::string own = element ? element->getDetailsURL() : std::string();
            // The flag is separate from the string because an empty URL counts as a value too:
            // furniture without a URL next to furniture with one is a mismatch. Both are passed by
            // reference, so the comparison runs on across nested groups.
            if (!found) {
                url = own;
                found = true;
            } else if (own != url) {
                return false;
            }
        } else if (product->isKindOf(ECI_Group)) {
            const auto* group = static_cast<const CGroup*>(product.get());
            if (!collectDetailsURL(group->getProducts(), url, found))
                return false;
        }
    }
    return true;
}

// The index data of `source` with every index raised by `offset`, in a new buffer of the chosen
// width that starts at 0; only the indices the source's buffer really holds are copied.
Ogre::IndexData* raisedIndexData(const Ogre::IndexData* source, size_t offset, bool wide, const Ogre::Mesh& target,
                                 Ogre::HardwareBufferManagerBase* manager) {
    // The caller owns the result. When the source has no readable indices it comes back without a
    // buffer and with a count of 0, never as null.
    auto* result = new Ogre::IndexData();
    const auto view = IndexDataVariant::create(source, Ogre::HardwareBuffer::HBL_READ_ONLY);
    if (!view)
        return result;
    result->indexBuffer = manager->createIndexBuffer(
        wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT, view->getCount(),
        target.getIndexBufferUsage(), target.isIndexBufferShadowed());
    result->indexStart = 0;
    result->indexCount = view->getCount();
    // Discarding the old contents is fine here because the loop writes every entry of the new
    // buffer.
    Ogre::HardwareBufferLockGuard lock(result->indexBuffer, Ogre::HardwareBuffer::HBL_DISCARD);
    for (size_t i = 0; i < view->getCount(); ++i) {
        // The sum is formed in 64 bits and then cut to the chosen width, so the caller must pick a
        // width that holds the largest raised index. Index 29999 raised by 40000 is 69999, which
        // in 16 bits would wrap to 4463.
        const uint64_t value = uint64_t(view->at(i)) + offset;
        if (wide)
            static_cast<uint32_t*>(lock.pData)[i] = uint32_t(value);
        else
            static_cast<uint16_t*>(lock.pData)[i] = uint16_t(value);
    }
    return result;
}

// Prefers the mesh's own manager, so that appended buffers come from the same place as the mesh's
// others, and falls back to the engine's global one.
Ogre::HardwareBufferManagerBase* bufferManagerOf(Ogre::Mesh& mesh) {
    Ogre::HardwareBufferManagerBase* manager = mesh.getHardwareBufferManager();
    return manager ? manager : Ogre::HardwareBufferManager::getSingletonPtr();
}

} // namespace

CObjPointer<CProduct> CMeshUtils::mergeProducts(const std::vector<CObjPointer<CProduct>>& products,
                                                CSpatialStructure* structure, const std::string& name, bool optimize,
                                                bool forImporter, bool centre, bool& reused, std::string* meshName) {
    // Held for the whole merge, since mergeMeshes takes no lock itself. applyMatrixToLights locks
    // again inside it, so the lock has to allow nesting on one thread.
    CXOgreLockGuard guard;
    // The outputs get defined values before the first early return.
    reused = false;
    if (meshName)
        meshName->clear();
    // Differing URLs give an empty string, so the merged furniture then carries no details link.
    const std::string detailsURL = getDetailsURLForProducts(products);
    ElementMatrixArray pairs;
    // The top level starts with the identity because products outside a group are placed directly
    // in the world.
    productsToElementMatrixArray(products, pairs, Ogre::Matrix4::IDENTITY);
    Lights lights;
    getLights(pairs, lights);
    Ogre::Vector3 offset;
    const std::string stored = mergeMeshes(pairs, offset, name, optimize, centre, reused);
    if (meshName)
        *meshName = stored;
    // Without a stored mesh there is nothing for a furniture product to show.
    if (stored.empty())
        return nullptr;

    // Imported meshes have no reduced copies yet, so only the library's furniture asks for them.
    CObjPointer<CFurniture> furniture =
        forImporter ? CFurniture::createImpl(structure, stored, Ogre::MeshPtr(), CPlacement(), "shared_square.svg",
                                             0.01f, false)
                    : CFurniture::create(structure, stored, CPlacement(), "shared_square.svg", 0.01f, true);
    if (!furniture)
        return nullptr;
    furniture->setDetailsURL(detailsURL);
    // Creation has given the furniture its mesh's materials already.
    furniture->moveTo(offset, false);
    for (const auto& light : lights)
        furniture->addLight(light.get());
    // The lights are still in world space and must become relative to the furniture. With an
    // offset of (4, 6, 1), a light at (5, 6, 3) moves to (1, 0, 2), and the furniture's position
    // adds the offset back.
    Ogre::Matrix4 intoFurniture = Ogre::Matrix4::IDENTITY;
    intoFurniture.setTrans(-offset);
    applyMatrixToLights(intoFurniture, lights);
    return CObjPointer<CProduct>(furniture.get());
}

std::string CMeshUtils::getDetailsURLForProducts(const std::vector<CObjPointer<CProduct>>& products) {
    std::string url;
    bool found = false;
    if (!collectDetailsURL(products, url, found))
        return std::string();
    return url;
}

// Recurses into groups depth first, so the pairs keep the order of the list. Null products are
// skipped, and the array is appended to, not cleared.
void CMeshUtils::productsToElementMatrixArray(const std::vector<CObjPointer<CProduct>>& products,
                                              ElementMatrixArray& pairs, const Ogre::Matrix4& matrix) {
    for (const auto& product : products) {
        if (!product)
            continue;
        if (isMergedElement(*product)) {
            if (auto* element = dynamic_cast<CElement*>(product.get()))
                pairs.emplace_back(CObjPointer<CElement>(element), matrix);
        } else if (product->isKindOf(ECI_Group)) {
            const auto* group = static_cast<const CGroup*>(product.get());
            // The inner group's placement is applied before the outer one's. For a group at x = 10
            // holding an unrotated, unscaled group at x = 2, the elements inside the inner one get
            // a matrix that moves by 12.
            productsToElementMatrixArray(group->getProducts(), pairs, matrix * productTransform(*group));
        }
    }
}

void CMeshUtils::getLights(const ElementMatrixArray& pairs, Lights& lights) {
    for (const auto& [element, matrix] : pairs) {
        if (!element || !element->isKindOf(ECI_Furniture))
            continue;
        const CLightOwner* owner = element->asLightOwner();
        if (!owner)
            continue;
        // A fresh list for each element, so its matrix reaches only its own lights and not those
        // gathered earlier. Working on copies leaves the originals in place.
        Lights copies;
        owner->copyLights(copies);
        applyMatrixToLights(matrix * productTransform(*element), copies);
        lights.insert(lights.end(), copies.begin(), copies.end());
    }
}

bool CMeshUtils::applyMatrixToLights(const Ogre::Matrix4& matrix, const Lights& lights) {
    CXOgreLockGuard guard;
    // Only the upper 3x3 part is used for directions, because a translation must not turn them.
    Ogre::Matrix3 linear;
    linear = matrix.linear();
    for (const auto& light : lights) {
        if (!light)
            continue;
        light->setPosition(matrix * light->getPosition());
        Ogre::Vector3 direction = linear * light->getDirection();
        // Scaling changes the length, so the direction is brought back to 1: (0, 0, -1) under a
        // scale of 2 becomes (0, 0, -2) and then (0, 0, -1) again. A zero vector has no direction
        // to normalise and stays zero.
        if (direction.length() > 0.0f)
            direction.normalise();
        light->setDirection(direction);
    }
    return true;
}

// Joins the elements' material lists in pair order and keeps duplicates, so a position in the
// result counts across all elements.
void CMeshUtils::getMaterialNames(const ElementMatrixArray& pairs, std::vector<std::string>& names) {
    for (const auto& pair : pairs) {
        if (!pair.first)
            continue;
        for (unsigned i = 0; i < pair.first->getMaterialNamesCount(); ++i)
            names.push_back(pair.first->getMaterialNameAt(i));
    }
}

std::string CMeshUtils::mergeMeshes(const ElementMatrixArray& pairs, Ogre::Vector3& offset, const std::string& name,
                                    bool optimize, bool centre, bool& reused) {
    reused = false;
    offset = Ogre::Vector3::ZERO;
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    const std::string temporaryName = CGlobals::adaptNameGeneratingGUID("tmp_mesh");
    // The engine throws when a manual mesh is created under a name already in use, so a leftover
    // is removed first.
    if (meshes.resourceExists(temporaryName, Ogre::RGN_DEFAULT))
        meshes.remove(temporaryName, Ogre::RGN_DEFAULT);
    Ogre::MeshPtr merged;
    try {
        merged = meshes.createManual(temporaryName, Ogre::RGN_DEFAULT);
    } catch (const Ogre::Exception&) {
        return std::string();
    }
    if (!merged)
        return std::string();
    auto removeMerged = std::make_unique<CMeshRemover>(merged);
    // These policies and the manager below must be set before the first addMesh, which reads them
    // back from the mesh for each buffer it creates.
    merged->setVertexBufferPolicy(Ogre::HardwareBuffer::HBU_DYNAMIC, false);
    merged->setIndexBufferPolicy(Ogre::HardwareBuffer::HBU_DYNAMIC, false);
    if (CGlobals* globals = CGlobals::getSingleton(); globals && globals->getDefaultHardwareBufferManager())
        merged->setHardwareBufferManager(globals->getDefaultHardwareBufferManager());

    Ogre::AxisAlignedBox box;
    for (const auto& [element, matrix] : pairs) {
        if (!element)
            continue;
        const CRepresentation* representation = element->getRepresentations().getFirstRepresentation(MODEL_VIEW);
        if (!representation)
            continue;
        const Ogre::Matrix4 elementMatrix = matrix * productTransform(*element);
        // The k-th sub-mesh of the element, counted across its items, takes its k-th material.
        unsigned nextMaterial = 0;
        for (const auto& item : representation->getItems()) {
            if (!item || item->getRepresentType() != ERIT_Mesh3D)
                continue;
            const auto* item3D = static_cast<const CRepresentItem3D*>(item.get());
            const Ogre::MeshPtr& mesh = item3D->get3DMesh();
            if (!mesh)
                continue;
            // The counter runs on from item to item: if the first item has two sub-meshes, the
            // second item starts with material 2. An item without a mesh uses up no number.
            std::vector<std::string> names;
            for (size_t k = 0; k < mesh->getNumSubMeshes(); ++k, ++nextMaterial)
                names.push_back(nextMaterial < element->getMaterialNamesCount()
                                    ? element->getMaterialNameAt(nextMaterial)
                                    : std::string("BaseWhite"));
            addMesh(mesh.get(), elementMatrix * item3D->getItemTransform(), names, merged.get(), box);
        }
    }
    // Nothing to show: no file is written for an empty mesh (the engine refuses one without bounds).
    if (merged->getNumSubMeshes() == 0 || !box.isFinite())
        return std::string();
    // A manual mesh does not work out its bounds itself, so it gets the box that addMesh collected
    // from the transformed positions, without padding.
    merged->_setBounds(box, false);
    merged->load();

    // The base name comes from the caller and ends up as a file name: only its file-safe form is
    // used.
    std::string finalName = CGlobals::adaptName(name) + IfcGloballyUniqueId::generateGUID();
    Ogre::MeshPtr result = merged;
    std::unique_ptr<CMeshRemover> removeResult;
    if (optimize) {
        // The sub-meshes already carry the materials they were given above, BaseWhite included.
        const COgreMeshOptimizer optimizer(merged.get());
        // If the optimizer gives nothing, the plain merged mesh is stored instead.
        Ogre::MeshPtr optimized = optimizer.createOgreMesh(finalName);
        if (optimized) {
            removeMerged.reset();
            result = optimized;
            removeResult = std::make_unique<CMeshRemover>(optimized);
        }
    }
    if (centre && box.isFinite()) {
        const Ogre::Vector3 centreOfBox = box.getCenter();
        // Centre in x and y but the lowest z, so the mesh stands on its origin. A box from (2, 4,
        // 1) to (6, 8, 3) gives the offset (4, 6, 1) and then spans -2 to 2 in x and y and 0 to 2
        // in z.
        offset = Ogre::Vector3(centreOfBox.x, centreOfBox.y, box.getMinimum().z);
        Ogre::Matrix4 translation = Ogre::Matrix4::IDENTITY;
        translation.setTrans(-offset);
        applyMatrixToMesh(translation, result.get());
    }
    // The call may replace finalName by the name of an identical file already stored, so the name
    // is returned only after it.
    if (!storeMeshToLibrary(result.get(), finalName, &reused, ".mesh"))
        return std::string();
    return finalName;
}

void CMeshUtils::addMesh(const Ogre::Mesh* source, const Ogre::Matrix4& matrix,
                         const std::vector<std::string>& materialNames, Ogre::Mesh* target, Ogre::AxisAlignedBox& box) {
    if (!source || !target)
        return;
    // When only one of the two meshes is prepared, the other is brought to the same state; the
    // call has no effect on the one already prepared. This can alter the source mesh despite its
    // const pointer.
    if (source->isPreparedForShadowVolumes() != target->isPreparedForShadowVolumes()) {
        const_cast<Ogre::Mesh*>(source)->prepareForShadowVolume();
        target->prepareForShadowVolume();
    }
    Ogre::Matrix3 linear;
    linear = matrix.linear();
    // A negative determinant means the matrix mirrors, as a scale of (-1, 1, 1) does. Triangles
    // then change their facing, so their index order is reversed below, but only where the
    // vertices really were transformed.
    const bool mirrored = linear.Determinant() < 0.0f;
    Ogre::HardwareBufferManagerBase* manager = bufferManagerOf(*target);

    // Shared vertices are copied once for the whole source and only if some sub-mesh uses them, so
    // all its sharing sub-meshes have the same index offset.
    bool usesShared = false;
    for (size_t i = 0; i < source->getNumSubMeshes(); ++i)
        usesShared = usesShared || source->getSubMesh(i)->useSharedVertices;
    size_t sharedOffset = 0;
    bool sharedTransformed = false;
    if (usesShared && source->sharedVertexData) {
        // The matrix is baked into a temporary clone, which leaves the source's vertices
        // untouched. appendSharedVertexData copies out of it, so it can be deleted right after.
        Ogre::VertexData* copy = source->sharedVertexData->clone(true, manager);
        sharedTransformed = applyMatrixToVertexData(matrix, copy, box);
        appendSharedVertexData(target, copy, &sharedOffset);
        delete copy;
    }

    // Taken before any sub-mesh is added, to shift the source's sub-mesh names: if the target
    // already had 3, a name for index 1 now points to 4. A name that occurs twice ends up at the
    // later sub-mesh.
    const size_t firstTargetSubMesh = target->getNumSubMeshes();
    for (size_t i = 0; i < source->getNumSubMeshes(); ++i) {
        const Ogre::SubMesh* from = source->getSubMesh(i);
        Ogre::SubMesh* to = target->createSubMesh();
        to->setMaterialName(i < materialNames.size() ? materialNames[i] : std::string("BaseWhite"),
                            Ogre::RGN_AUTODETECT);
        to->operationType = from->operationType;
        to->useSharedVertices = from->useSharedVertices;
        // A new sub-mesh arrives with its own empty index data, which would leak if it were simply
        // overwritten.
        delete to->indexData;
        to->indexData = nullptr;
        if (from->useSharedVertices) {
            const size_t sharedCount = target->sharedVertexData ? target->sharedVertexData->vertexCount : 0;
            const bool sourceWide = from->indexData && from->indexData->indexBuffer &&
                                    from->indexData->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
            // The width follows the target's grown vertex count, not the source's buffer. With
            // 40000 shared vertices present and 30000 appended, indices reach 69999, so a 16-bit
            // source is widened; a 32-bit source in a small target is narrowed.
            const bool wide = sourceWide ? sharedCount > 65534 : sharedCount >= 65536;
            to->indexData = raisedIndexData(from->indexData, sharedOffset, wide, *target, manager);
            if (mirrored && sharedTransformed)
                reverseIndexData(to->indexData, to->operationType);
        } else {
            bool transformed = false;
            if (from->vertexData) {
                to->vertexData = from->vertexData->clone(true, manager);
                transformed = applyMatrixToVertexData(matrix, to->vertexData, box);
            }
            const bool sourceWide = from->indexData && from->indexData->indexBuffer &&
                                    from->indexData->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
            // Own vertices keep their numbering, so the offset is 0 and the source's width still
            // fits.
            to->indexData = raisedIndexData(from->indexData, 0, sourceWide, *target, manager);
            if (mirrored && transformed)
                reverseIndexData(to->indexData, to->operationType);
        }
    }
    // Names follow the sub-meshes they named in the source, now at their new positions.
    for (const auto& [subName, index] : const_cast<Ogre::Mesh*>(source)->getSubMeshNameMap())
        target->nameSubMesh(subName, Ogre::ushort(firstTargetSubMesh + index));
}

void CMeshUtils::appendSharedVertexData(Ogre::Mesh* mesh, const Ogre::VertexData* vertexData, size_t* offset) {
    if (!mesh || !vertexData)
        return;
    const Ogre::VertexData* old = mesh->sharedVertexData;
    // Counts the vertices that can really be read, and the same count drives the copy loop, so
    // buffer size, offset and written data agree.
    const size_t oldCount = VertexDataVariantList::getReadableVertexCount(old);
    const size_t newCount = VertexDataVariantList::getReadableVertexCount(vertexData);
    if (offset)
        *offset = oldCount;

    auto* combined = new Ogre::VertexData(bufferManagerOf(*mesh));
    combined->vertexStart = 0;
    combined->vertexCount = oldCount + newCount;
    Ogre::VertexDeclaration* declaration = combined->vertexDeclaration;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    if (combined->vertexCount > 0) {
        Ogre::HardwareVertexBufferSharedPtr buffer = bufferManagerOf(*mesh)->createVertexBuffer(
            kVertexSize, combined->vertexCount, mesh->getVertexBufferUsage(), mesh->isVertexBufferShadowed());
        {
            Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_DISCARD);
            float* out = static_cast<float*>(lock.pData);
            // The old vertices come first, so indices of sub-meshes merged earlier stay valid. The
            // write pointer runs on from one part to the next: with 100 old vertices, the first
            // new one starts at float 800.
            for (const Ogre::VertexData* part : {old, vertexData}) {
                const size_t count = VertexDataVariantList::getReadableVertexCount(part);
                if (count == 0)
                    continue;
                VertexDataVariantList readers;
                const auto positions = VertexDataVariantList::create(readers, part, Ogre::VES_POSITION);
                const auto normals = VertexDataVariantList::create(readers, part, Ogre::VES_NORMAL);
                const auto uvs = VertexDataVariantList::create(readers, part, Ogre::VES_TEXTURE_COORDINATES);
                for (size_t v = 0; v < count; ++v, out += 8) {
                    for (unsigned k = 0; k < 3; ++k) {
                        out[k] = positions->get(v, k);
                        out[3 + k] = normals->get(v, k);
                    }
                    out[6] = uvs->get(v, 0);
                    out[7] = uvs->get(v, 1);
                }
            }
        }
        combined->vertexBufferBinding->setBinding(0, buffer);
    }
    // The old data is released only now because the loop above still reads from it. The mesh owns
    // the combined data from here on.
    delete mesh->sharedVertexData;
    mesh->sharedVertexData = combined;
}

} // namespace zelkcore
