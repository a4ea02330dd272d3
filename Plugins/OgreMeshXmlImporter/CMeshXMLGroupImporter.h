#pragma once

#include "Core/Import/CBaseImporter.h"
#include "Core/Import/OgreXMLWriter.h"

#include <OgreVector.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace zelkcore {

class CProduct;
class CSpatialStructure;

// Imports a tree of mesh XML files at once: each node with a file becomes a furniture, a node of
// several children a group, each node's transform goes onto its product, and the result is
// inserted with one undo step. A file shown by several nodes is read once. A cancel answered to
// a progress report stops the tree between nodes, and nothing is inserted then.
class CMeshXMLGroupImporter : public CBaseImporter {
public:
    using PathTree = OgreXMLWriter::Tree<OgreXMLWriter::Paths>;

    // `representationScale` is the plan scale the furniture are drawn for.
    CMeshXMLGroupImporter(std::shared_ptr<PathTree> tree, std::string materialFilePath, float representationScale);
    ~CMeshXMLGroupImporter() override;

    // Imports the tree and inserts the result into `parent` at `position`; true when inserted.
    bool perform(bool select, CSpatialStructure* parent, const Ogre::Vector3& position);
    CObjPointer<CProduct> importProduct(CSpatialStructure* parent);

    // Forwards the progress of the current file as a step of the whole tree.
    bool updateProgress(unsigned short percent) override;

    // Given to every created furniture; the window draws both sides.
    bool m_cullingOff = false;
    // Given to every mesh importer: blocks whose material exists already are not imported again.
    bool m_skipExistingMaterials = false;

    float progressStep() const { return m_progressStep; }

private:
    CObjPointer<CProduct> parseTreeNode(const std::shared_ptr<PathTree>& node, CSpatialStructure* parent);

    std::shared_ptr<PathTree> m_tree;
    std::string m_materialFilePath;
    int32_t m_importedLeafCount = 0;
    float m_progressStep = 0.0f;
    std::map<const OgreXMLWriter::Paths*, std::pair<std::string, Ogre::Vector3>> m_meshCache;
    float m_representationScale = 0.01f;
};

} // namespace zelkcore
