#pragma once

#include "Core/Serialization/CRootSerializer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXData;
class CXmlStreamWriter;

// The document in XML: groups are elements, values are attributes, CDATA texts are child elements
// holding one CDATA section, and the root element is "Document" with "serializeVersion" and
// "generator". A writer writes the text as it goes; a reader parses the text once into a tree it
// owns and reads values straight from it. The containers (one zip file, one folder package) put the tree into their file
// "project.xml" and supply the resources.
//
// A group that cannot be entered or made is remembered, and the endGroup() that matches it leaves
// nothing, so that a caller that does not check beginGroup() cannot pop the parent group. A writer
// in which a group could not be made refuses to hand out the document.
class CXmlSerializer : public CRootSerializer {
public:
    using CRootSerializer::loadValue;
    using CRootSerializer::storeValue;

    // How much one document may take from its container: all entries read together, and one
    // compressed entry compared with its compressed size once it is above the floor.
    struct ReadLimits {
        uint64_t totalBytes = 0x80000000; // 2 GiB
        uint64_t compressionRatio = 500;
        uint64_t compressionRatioFloor = 0x100000; // 1 MiB
    };

    // Bytes from std::malloc, released with std::free.
    struct FreeDeleter {
        void operator()(char* bytes) const { std::free(bytes); }
    };
    using MallocBuffer = std::unique_ptr<char, FreeDeleter>;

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
    // The same for text the reader may take over: it is parsed where it is, without a copy.
    bool createXmlReaderStructures(MallocBuffer text, size_t length);
    // An empty tree holding "Document" with its version and generator, entered.
    bool createXmlWriterStructures();
    // The document as indented UTF-8 text, open groups closed. Unless the mode keeps it, the writer
    // is released. Null when there is no writer or a group or value of it could not be written.
    std::shared_ptr<CXData> writeXmlToData();
    void releaseXmlStructures();

protected:
    explicit CXmlSerializer(uint32_t mode);

    DirectText directValueText(const char* key, const char*& text, size_t& length) const override;
    void storePlainValue(const char* key, const char* text, size_t length) override;

private:
    struct Tree;
    // A group that could not be entered, at the depth where it was asked for.
    struct FailedGroup {
        size_t depth;
        std::string key;
    };

    size_t depth() const;
    bool failGroup(const char* key);
    void noteWriteFailure(const char* what, const char* key);

    // The parsed document of a reader.
    std::unique_ptr<Tree> m_tree;
    // The document of a writer, written as the records store it.
    std::unique_ptr<CXmlStreamWriter> m_writer;
    std::vector<FailedGroup> m_failedGroups;
    bool m_writeFailed = false;
};

} // namespace zelkcore
