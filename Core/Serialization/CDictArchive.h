#pragma once

#include "Core/Serialization/CRootSerializer.h"

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXData;
class CXDictionary;
class CXMutableDictionary;

// A document kept as nested property-list dictionaries in a bundle whose "Contents/Resources"
// folder holds "project.shx" (the tree as an XML property list) and the resources. Integers,
// booleans, strings, paths and images are the list's own typed values; a class is its number
// under "classID", a GUID its 22-character text, list items are "0", "1", …, and every other value
// is text as in the XML forms. Any version opens; nested dictionary values are read only from
// documents of version 217 or lower. Resource names are checked before any file is reached, and
// no link inside the bundle is followed.
class CDictArchive : public CRootSerializer {
public:
    using CRootSerializer::readResource;
    using CRootSerializer::writeResource;
    using CRootSerializer::loadValue;
    using CRootSerializer::storeValue;

    ~CDictArchive() override;

    // Null unless the folder's "Contents/Resources/project.shx" is a property list whose root is
    // a dictionary.
    static CObjPointer<CRootSerializer> createDocumentReader(const std::string& path, uint32_t mode);
    // Null unless the data is a property list whose root is a dictionary.
    static CObjPointer<CRootSerializer> createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode);
    // A writer of format 3 with its root holding the version and the generator; null otherwise.
    static CObjPointer<CRootSerializer> createDocumentWriter(SerializationFormat format, uint32_t mode);

    // Whether the bytes start as a property list of either form does.
    static bool looksLikePropertyList(const void* bytes, size_t length);

    SerializationFormat getFormat() const override { return SF_Dictionary; }
    std::shared_ptr<CXData> writeDocumentToData() override;
    // "project.shx", then (unless the mode keeps to the document) the preview as
    // "QuickLook/Preview.pdf" beside "Contents", the thumbnail as "Icon.jpg" and the resources.
    bool writeDocumentToUrl(const std::string& path) override;
    // Regular files below the resource folder's sub-folder; links are neither listed nor entered.
    bool readResourceNames(const std::string& documentPath, const std::string& folder,
                           std::vector<std::string>& names) override;
    std::shared_ptr<CXData> readResource(const std::string& documentPath, const std::string& name,
                                         uint32_t flags) override;
    bool writeResource(std::shared_ptr<CXData> data, const std::string& documentPath, const std::string& name,
                       uint32_t flags) override;

    bool beginGroup(const char* key, unsigned countHint) override;
    bool endGroup(const char* key) override;
    unsigned getCurrentGroupEntryCount() const override;

    bool loadValue(const char* key, char* buffer, unsigned& length) const override;
    bool loadValue(const char* key, std::string& value) const override;
    bool loadValue(const char* key, bool& value) const override;
    bool loadValue(const char* key, short& value) const override;
    bool loadValue(const char* key, int& value) const override;
    bool loadValue(const char* key, long& value) const override;
    bool loadValue(const char* key, unsigned short& value) const override;
    bool loadValue(const char* key, unsigned int& value) const override;
    bool loadValue(const char* key, unsigned long& value) const override;
    bool loadValue(const char* key, EClassIdentification& value) const override;
    bool loadValue(const char* key, _GUID& value) const override;
    bool loadValue(const char* key, CXColor& value) const override;
    bool loadValue(const char* key, std::shared_ptr<CXText>& value) const override;
    bool loadValue(const char* key, std::shared_ptr<CXBezierPath>& value) const override;
    bool loadValue(const char* key, std::shared_ptr<CXImage>& value) const override;
    bool loadValue(const char* key, std::shared_ptr<CXDictionary>& value) const override;

    void storeValue(const char* key, const char* value) override;
    void storeValue(const char* key, const std::string& value) override;
    void storeValue(const char* key, bool value) override;
    void storeValue(const char* key, short value) override;
    void storeValue(const char* key, int value) override;
    void storeValue(const char* key, long value) override;
    void storeValue(const char* key, unsigned short value) override;
    void storeValue(const char* key, unsigned int value) override;
    void storeValue(const char* key, unsigned long value) override;
    void storeValue(const char* key, EClassIdentification value) override;
    void storeValue(const char* key, const _GUID& value) override;
    void storeValue(const char* key, const std::shared_ptr<CXBezierPath>& value) override;
    void storeValue(const char* key, const std::shared_ptr<CXImage>& value) override;

    const char* wkey2str(CRootSerializerWellKnownKey key) const override;
    const char* ikey2str(int index) const override;

    // The file of a resource name: below "Contents/Resources", or below the document folder
    // itself with WRF_DocumentRelative; empty for a name that could leave the bundle.
    static std::string getResourceUrl(const std::string& documentPath, const std::string& name, uint32_t flags);

private:
    explicit CDictArchive(uint32_t mode);

    bool openWithDictionary(std::shared_ptr<CXDictionary> root);
    bool openWithCapasity(unsigned capacity);
    // The dictionary values are read from: the top of the read stack, or of the write stack.
    const CXDictionary* current() const;
    CXMutableDictionary* currentWritable() const;
    // The raw text of a string, integer, boolean or real value; false for anything else.
    bool rawText(const char* key, std::string& text) const;

    std::vector<std::shared_ptr<CXDictionary>> m_readStack;
    std::vector<std::shared_ptr<CXMutableDictionary>> m_writeStack;
    // Groups that could not be entered, by depth, so that their endGroup() does not leave the parent.
    std::vector<std::pair<size_t, std::string>> m_failedGroups;
};

} // namespace zelkcore
