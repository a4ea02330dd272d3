/*
 * Walks a tree of mesh XML files depth first and builds one product from it, with furniture for
 * nodes that have a file and groups where several products come together. perform calls
 * importProduct, which hands the root to parseTreeNode, and then inserts the finished product
 * through the parent's commands. The recursion shares a mesh cache and a counter of files dealt
 * with; updateProgress uses that counter to map one file's percentage onto the whole tree. A
 * cancel unwinds the recursion with null, so perform has nothing to insert.
 */
#include "Plugins/OgreMeshXmlImporter/CMeshXMLGroupImporter.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Plugins/OgreMeshXmlImporter/CMeshXMLImporter.h"

#include <OgreMesh.h>

namespace zelkcore {

namespace {

// The progress callback of each mesh importer: its reports become steps of the whole tree, and
// the tree's cancel answer reaches it.
bool updateGroupImporter(void* user, unsigned short percent) {
    return static_cast<CMeshXMLGroupImporter*>(user)->updateProgress(percent);
}

} // namespace

CMeshXMLGroupImporter::CMeshXMLGroupImporter(std::shared_ptr<PathTree> tree, std::string materialFilePath,
                                             float representationScale)
    : m_tree(std::move(tree)), m_materialFilePath(std::move(materialFilePath)),
      m_representationScale(representationScale) {
    // Each node owns an equal share of the 100 percent; an absent or empty tree gets a step of 0
    // instead of a division by zero.
    const size_t nodes = m_tree ? m_tree->getNodesCount() : 0;
    m_progressStep = nodes ? float(100.0 / double(nodes)) : 0.0f;
}

CMeshXMLGroupImporter::~CMeshXMLGroupImporter() = default;

bool CMeshXMLGroupImporter::updateProgress(unsigned short percent) {
    // With 4 nodes the step is 25, so half way through the second file this is 25 * (0.5 + 1) =
    // 37.5, reported as 37.
    const int overall = int(m_progressStep * (float(percent) / 100.0f + float(m_importedLeafCount)));
    return CBaseImporter::updateProgress(static_cast<unsigned short>(overall));
}

bool CMeshXMLGroupImporter::perform(bool select, CSpatialStructure* parent, const Ogre::Vector3& position) {
    const CObjPointer<CProduct> product = importProduct(parent);
    if (!product)
        return false;
    CXOgreLockGuard lock;
    CCommands* commands = parent->getCommands(true);
    if (!commands)
        return false;
    return commands->insertImportedProduct(product.get(), parent, position, select);
}

CObjPointer<CProduct> CMeshXMLGroupImporter::importProduct(CSpatialStructure* parent) {
    if (!parent || !m_tree)
        return nullptr;
    m_meshCache.clear();
    CObjPointer<CProduct> product = parseTreeNode(m_tree, parent);
    // A cancelled tree gives nothing, not the part read before the cancel.
    if (!product || isCancelled())
        return nullptr;
    // Only the root gets option 4 here; the furniture made in parseTreeNode starts with 0.
    if (product->canBeGlued())
        if (auto* glueable = dynamic_cast<CGlueableObject*>(product.get()))
            glueable->setGlueOptions(4);
    if (product->isKindOf(ECI_Group))
        static_cast<CGroup*>(product.get())->adjustOriginToType(4);
    return product;
}

CObjPointer<CProduct> CMeshXMLGroupImporter::parseTreeNode(const std::shared_ptr<PathTree>& node,
                                                           CSpatialStructure* parent) {
    CObjPointer<CProduct> result;
    if (!node || !node->leaf || !parent->getProject() || isCancelled())
        return result;
    const std::shared_ptr<PathTree::Leaf>& leaf = node->leaf;
    if (const std::shared_ptr<OgreXMLWriter::Paths>& paths = leaf->content) {
        std::string meshName;
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        bool have = false;
        // The key is the address of the shared paths record: nodes pointing at one record share a
        // stored mesh, while equal paths held in two records are read twice.
        if (const auto cached = m_meshCache.find(paths.get()); cached != m_meshCache.end()) {
            meshName = cached->second.first;
            position = cached->second.second;
            have = true;
        } else {
            // The third argument keeps the importer silent, so missing textures open no panel
            // while the tree is read.
            CMeshXMLImporter importer(paths->meshPath, m_materialFilePath, true, m_skipExistingMaterials);
            importer.setUpdateProps(&updateGroupImporter, this);
            importer.perform();
            if (const Ogre::MeshPtr& mesh = importer.mesh()) {
                const Ogre::AxisAlignedBox& box = mesh->getBounds();
                // Noted before the next call moves the vertices: the middle of the box's floor,
                // where moveTo later puts the furniture. A box from (0, 0, 2) to (4, 2, 5) gives
                // (2, 1, 2).
                position = Ogre::Vector3(box.getCenter().x, box.getCenter().y, box.getMinimum().z);
                importer.adjustOriginToType(4);
                if (importer.storeMeshToLibrary(meshName)) {
                    m_meshCache[paths.get()] = {meshName, position};
                    have = true;
                }
            }
        }
        if (have) {
            CObjPointer<CFurniture> furniture =
                CFurniture::create(parent, meshName, "shared_square.svg", m_representationScale, true);
            if (furniture) {
                furniture->setGlueOptions(0);
                furniture->setCullingOff(m_cullingOff);
                furniture->moveTo(position, false);
                result = CObjPointer<CProduct>(furniture.get());
            }
        }
        // Cached and failed files count as well, so the progress moves on whatever became of the
        // file.
        ++m_importedLeafCount;
    }
    if (isCancelled())
        return nullptr;
    const std::vector<std::shared_ptr<PathTree>>& children = leaf->nodes;
    if (!children.empty()) {
        // A node without a product of its own and with a single child needs no group: the child's
        // product is passed up, and this node's transform is added below to the one the child
        // already has.
        if (!result && children.size() == 1) {
            result = parseTreeNode(children.front(), parent);
        } else {
            CObjPointer<CGroup> group = CGroup::create(parent);
            CCommands::Products products;
            if (result)
                products.push_back(result);
            for (const std::shared_ptr<PathTree>& child : children) {
                if (isCancelled())
                    return nullptr;
                if (CObjPointer<CProduct> made = parseTreeNode(child, group.get()))
                    products.push_back(made);
            }
            if (isCancelled())
                return nullptr;
            if (CCommands* commands = parent->getProject()->getCommands(false))
                commands->insertProductsIntoGroup(products, group);
            result = CObjPointer<CProduct>(group.get());
        }
    }
    if (result && !result->isLocked()) {
        CAxis2Placement placement = result->getPlacement();
        placement.append(node->transform);
        result->setPlacementData(CPlacement(placement.m_location, placement.m_direction, placement.m_scale));
    }
    return result;
}

} // namespace zelkcore
