#pragma once

#include "Core/Serialization/CRootSerializer.h"

#include <memory>
#include <string>

namespace zelkcore {

class CXData;

// The document as an XML tree: groups are elements, values are attributes, CDATA texts are child
// elements holding one CDATA section, and the root element is "Document" with "serializeVersion" and
// "generator". The containers (one zip file, one folder package) put the tree into their file
// "project.xml" and supply the resources.
//
// A group that cannot be entered or made is remembered, and the endGroup() that matches it leaves
// nothing, so that a caller that does not check beginGroup() cannot pop the parent group. A writer
// in which a group could not be made refuses to hand out the document.
class CXmlSerializer : public CRootSerializer {
public:
    using CRootSerializer::loadValue;
    using CRootSerializer::storeValue;

    ~CXmlSerializer() override;

    bool beginGroup(const char* key, unsigned countHint) override;
    bool endGroup(const char* key) override;

    bool loadValue(const char* key, char* buffer, unsigned& length) const override;
    bool loadValue(const char* key, std::string& value) const override;
    bool loadCDATA(const char* key, std::string& value) override;
    void storeValue(const char* key, const char* value) override;
    void storeValue(const char* key, const std::string& value) override;
    // A text holding "]]>" cannot be a CDATA section and is written as escaped element text.
    void storeCDATA(const char* key, const std::string& value) override;

    const char* wkey2str(CRootSerializerWellKnownKey key) const override;
    const char* ikey2str(int index) const override;
    unsigned getCurrentGroupEntryCount() const override;

    // Parses XML data and enters "Document"; false for data that is not XML, has no "Document" or
    // is of version 199 or lower (a document without a version counts as version 100).
    bool createXmlReaderStructures(std::shared_ptr<CXData> data);
    // An empty tree holding "Document" with its version and generator, entered.
    bool createXmlWriterStructures();
    // The tree as indented UTF-8 text. Unless the mode keeps it, the tree is released. Null when
    // there is no tree or a group of the writer could not be made.
    std::shared_ptr<CXData> writeXmlToData();
    void releaseXmlStructures();

protected:
    explicit CXmlSerializer(uint32_t mode);

private:
    struct Tree;

    bool failGroup(const char* key);
    void noteWriteFailure(const char* what, const char* key);

    std::unique_ptr<Tree> m_tree;
};

} // namespace zelkcore
