#pragma once

#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CRefCounter.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Serialization/CPendingReferences.h"

#include <OgrePrerequisites.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CElement;
class CPanel;
class CPolyContour;
class CRootSerializerContext;
class CProduct;
class CSpatialStructure;
class CWall;
class CXBezierPath;
class CXColor;
class CXData;
class CXDateTime;
class CXDictionary;
class CXFileIconService;
class CXImage;
class CXText;
struct CXPoint;
struct CXRect;
struct CXSize;
struct CTextureTransform;

// Keys whose text differs between the document forms; wkey2str() gives a form's text.
enum CRootSerializerWellKnownKey : int {
    WKK_SerializeVersion = -1000,
    WKK_Class = -999,
    WKK_Count = -998,
};

// Reader or writer of one document: a tree of named groups holding typed values under fixed keys.
// Every persistent class has one symmetric serialize() that asks isReading() and then loads or
// stores each value. The concrete forms supply groups and the raw text of values; the typed values
// are turned into text once, here. Numbers are written in the shortest text that reads back to the
// same value and are read and written in the C locale, whatever the user's locale.
class CRootSerializer : public CRefCounter {
public:
    enum SerializerMode : uint32_t {
        SM_Reader = 0x001,
        SM_NewGuidsOnReading = 0x002,
        SM_ContainerOnly = 0x004,
        SM_Template = 0x008,
        SM_DocumentOnly = 0x010,
        SM_NoShippedContent = 0x020,
        SM_NoFileIcon = 0x040,
        SM_PackageInMemory = 0x080,
        SM_FurnitureRepresentations = 0x100,
        SM_KeepAfterWriting = 0x200,
    };

    enum SerializationFormat : int {
        SF_Default = 0, // a package
        SF_Zipped = 1,
        SF_Package = 2,
        SF_Dictionary = 3,
    };

    enum ReadResourceFlags : uint32_t {
        RRF_Gzipped = 0x1,         // hand the resource back gzip-compressed
        RRF_MissingExpected = 0x2, // a missing resource is not logged
    };

    enum WriteResourceFlags : uint32_t {
        WRF_Gzip = 0x1, // gzip-compress data that is not gzip data already
        WRF_Atomically = 0x2,
        WRF_NoCompression = 0x4, // the data is compressed already (images, textures)
        WRF_DocumentRelative = 0x2000,
    };

    // The version every writer stores and the newest one this build understands.
    static const uint32_t ms_latestKnownSerializeVersion;

    explicit CRootSerializer(uint32_t mode);
    ~CRootSerializer() override;

    // Readers of a document file or folder and of document data in memory, trying the
    // property-list, package and zipped forms in this order; null when no form can read it.
    static CObjPointer<CRootSerializer> createDocumentReader(const std::string& path, uint32_t mode);
    static CObjPointer<CRootSerializer> createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode);
    // A writer with its root open and the version and generator stored; null for an unknown format.
    static CObjPointer<CRootSerializer> createDocumentWriter(SerializationFormat format, uint32_t mode);

    uint32_t getMode() const { return m_mode; }
    bool isReading() const { return (m_mode & SM_Reader) != 0; }
    uint32_t getSerializeVersion() const { return m_serializeVersion; }
    // The transient bit that tells representation records they belong to a piece of furniture.
    void setFurnitureRepresentationsMode(bool on) {
        m_mode = on ? (m_mode | SM_FurnitureRepresentations) : (m_mode & ~uint32_t(SM_FurnitureRepresentations));
    }
    // What the records of one read share: the class filter and the legacy shared representations.
    const std::shared_ptr<CRootSerializerContext>& getContext() const { return m_context; }

    virtual SerializationFormat getFormat() const = 0;
    virtual std::shared_ptr<CXData> writeDocumentToData() = 0;
    // The document with its preview, icon and resources, written to a file or folder.
    virtual bool writeDocumentToUrl(const std::string& path) = 0;
    // Every resource below `folder` ("Images/", …), named relative to it.
    virtual bool readResourceNames(const std::string& documentPath, const std::string& folder,
                                   std::vector<std::string>& names) = 0;
    // Null when the resource is missing. `flags` are ReadResourceFlags.
    virtual std::shared_ptr<CXData> readResource(const std::string& documentPath, const std::string& name,
                                                 uint32_t flags) = 0;
    // The resource written to `destinationPath`, gzip-compressed with RRF_Gzipped; parent folders
    // are created.
    virtual bool readResource(const std::string& documentPath, const std::string& name, uint32_t flags,
                              const std::string& destinationPath);
    // `flags` are WriteResourceFlags.
    virtual bool writeResource(std::shared_ptr<CXData> data, const std::string& documentPath, const std::string& name,
                               uint32_t flags) = 0;
    // The file at `sourcePath` stored as a resource; false when it cannot be read.
    virtual bool writeResource(const std::string& sourcePath, const std::string& documentPath, const std::string& name,
                               uint32_t flags);

    // Enters (reading) or creates (writing) the group `key` inside the current one. Writing fails
    // when the group exists already, reading when it is missing. `countHint` is the number of
    // entries a writer expects to put in the group.
    virtual bool beginGroup(const char* key, unsigned countHint) = 0;
    // Leaves the group entered last; false when there is none to leave.
    virtual bool endGroup(const char* key) = 0;

    // Raw text of a value: at most length - 1 characters, NUL-terminated, with `length` set to the
    // number copied. False, with the buffer untouched, for a missing key or a length of 0.
    virtual bool loadValue(const char* key, char* buffer, unsigned& length) const = 0;
    // Raw text of a value; false, with `value` unchanged, when the key is missing.
    virtual bool loadValue(const char* key, std::string& value) const = 0;
    virtual bool loadCDATA(const char* key, std::string& value);

    // Every typed load returns false and leaves its target unchanged when the key is missing or
    // its text is not exactly a value of that type; the exceptions are said where they apply.
    // Integers of the signed types may be written in decimal, "0x" hexadecimal or leading-zero
    // octal; unsigned ones are decimal and never negative. A value out of the type's range fails.
    virtual bool loadValue(const char* key, bool& value) const; // any integer, non-zero is true
    virtual bool loadValue(const char* key, short& value) const;
    virtual bool loadValue(const char* key, int& value) const;
    virtual bool loadValue(const char* key, long& value) const;
    virtual bool loadValue(const char* key, long long& value) const;
    virtual bool loadValue(const char* key, unsigned short& value) const;
    virtual bool loadValue(const char* key, unsigned int& value) const;
    virtual bool loadValue(const char* key, unsigned long& value) const;
    virtual bool loadValue(const char* key, unsigned long long& value) const;
    // One to five floats "a,b,…", blanks allowed around numbers and commas.
    virtual bool loadValue(const char* key, float& v0) const;
    virtual bool loadValue(const char* key, float& v0, float& v1) const;
    virtual bool loadValue(const char* key, float& v0, float& v1, float& v2) const;
    virtual bool loadValue(const char* key, float& v0, float& v1, float& v2, float& v3) const;
    virtual bool loadValue(const char* key, float& v0, float& v1, float& v2, float& v3, float& v4) const;
    virtual bool loadValue(const char* key, int& i, float& v0, float& v1, float& v2, float& v3) const;
    // `count` floats; from the first one that does not parse on, the values are set to 0 and the
    // result is false. Text after the last value is ignored.
    virtual bool loadValue(const char* key, float* values, unsigned count) const;
    // Appends every number of the text (the vector is not cleared); a number that does not parse
    // gives false and keeps those appended before it.
    virtual bool loadValue(const char* key, std::vector<double>& values) const;
    virtual bool loadValue(const char* key, EClassIdentification& value) const;
    // The braced text form; the text must be the whole value.
    virtual bool loadValue(const char* key, _GUID& value) const;
    // Four floats red, green, blue, alpha; three are not enough.
    virtual bool loadValue(const char* key, CXColor& value) const;
    // A text or path is created when the pointer is null.
    virtual bool loadValue(const char* key, std::shared_ptr<CXText>& value) const;
    virtual bool loadValue(const char* key, std::shared_ptr<CXBezierPath>& value) const;
    // Only the property-list form holds images and dictionaries; the text forms answer false.
    virtual bool loadValue(const char* key, std::shared_ptr<CXImage>& value) const;
    virtual bool loadValue(const char* key, std::shared_ptr<CXDictionary>& value) const;

    // Values made of the ones above.
    bool loadValue(const char* key, CXPoint& value) const;
    bool loadValue(const char* key, CXSize& value) const;
    bool loadValue(const char* key, CXRect& value) const; // origin x, y, width, height
    bool loadValue(const char* key, CXDateTime& value) const;
    bool loadValue(const char* key, Ogre::Vector3& value) const;
    // Tile size U, V, offset U, V and rotation.
    bool loadValue(const char* key, CTextureTransform& value) const;
    bool loadValue(const char* key, Ogre::Quaternion& value) const; // x, y, z, w
    bool loadValue(const char* key, Ogre::Matrix4& value) const;    // 16 floats, row by row
    // "NULL", "INFINITE" or six floats: minimum x, y, z, maximum x, y, z.
    bool loadValue(const char* key, Ogre::AxisAlignedBox& value) const;
    // The group `key`; the contour is cleared first, also when the group is missing, and every
    // contour is read back as an outer one.
    bool loadValue(const char* key, CPolyContour& value);

    virtual void storeValue(const char* key, const char* value) = 0;
    virtual void storeValue(const char* key, const std::string& value) = 0;
    virtual void storeCDATA(const char* key, const std::string& value);

    virtual void storeValue(const char* key, bool value);
    virtual void storeValue(const char* key, short value);
    virtual void storeValue(const char* key, int value);
    virtual void storeValue(const char* key, long value);
    virtual void storeValue(const char* key, long long value);
    virtual void storeValue(const char* key, unsigned short value);
    virtual void storeValue(const char* key, unsigned int value);
    virtual void storeValue(const char* key, unsigned long value);
    virtual void storeValue(const char* key, unsigned long long value);
    virtual void storeValue(const char* key, float v0);
    virtual void storeValue(const char* key, float v0, float v1);
    virtual void storeValue(const char* key, float v0, float v1, float v2);
    virtual void storeValue(const char* key, float v0, float v1, float v2, float v3);
    virtual void storeValue(const char* key, float v0, float v1, float v2, float v3, float v4);
    virtual void storeValue(const char* key, int i, float v0, float v1, float v2, float v3);
    // The empty text for a count of 0.
    virtual void storeValue(const char* key, const float* values, unsigned count);
    virtual void storeValue(const char* key, const double* values, unsigned count);
    // Nothing is stored for an id without a class name.
    virtual void storeValue(const char* key, EClassIdentification value);
    virtual void storeValue(const char* key, const _GUID& value);
    virtual void storeValue(const char* key, const CXColor& value);
    // Nothing is stored for a null pointer.
    virtual void storeValue(const char* key, const std::shared_ptr<CXText>& value);
    virtual void storeValue(const char* key, const std::shared_ptr<CXBezierPath>& value);
    virtual void storeValue(const char* key, const std::shared_ptr<CXImage>& value);

    void storeValue(const char* key, const CXPoint& value);
    void storeValue(const char* key, const CXSize& value);
    void storeValue(const char* key, const CXRect& value);
    void storeValue(const char* key, const CXDateTime& value);
    void storeValue(const char* key, const Ogre::Vector3& value);
    void storeValue(const char* key, const CTextureTransform& value);
    void storeValue(const char* key, const Ogre::Quaternion& value);
    void storeValue(const char* key, const Ogre::Matrix4& value);
    void storeValue(const char* key, const Ogre::AxisAlignedBox& value);
    void storeValue(const char* key, const CPolyContour& value);

    // The text of a well-known key in this form; null for any other number.
    virtual const char* wkey2str(CRootSerializerWellKnownKey key) const = 0;
    // The key of list item `index`. The text lives in one buffer of the serializer that the next
    // call overwrites, so it is used as a key at once.
    virtual const char* ikey2str(int index) const = 0;

    // At most how many list items the current group can hold (one per value or group it really
    // has). A reader walks a stored item count only up to this, so that a damaged count cannot
    // make it spin over items that are not there.
    virtual unsigned getCurrentGroupEntryCount() const;
    // The item count of the list in the current group, bounded as above; 0 when it is absent. A
    // count that is there but is no unsigned number also gives 0, and marks the read as damaged.
    unsigned loadListCount() const;
    // Whether a reader met a value that it could not read and that loses content (a list count),
    // so that the document must not be saved over as if it had been read whole.
    bool hasReadDamage() const { return m_readDamage; }
    // Notes content that the reader leaves out, so that the document counts as damaged.
    void markReadDamage() const { m_readDamage = true; }

    // Class names of list items; an unknown name or id is logged and gives false or null.
    static bool EClassIdentificationFromStr(const char* name, EClassIdentification& id);
    static const char* EClassIdentificationToStr(EClassIdentification id);

    // References to walls while a document is read: the slot receives the wall of that GUID once
    // the wall has been read and handed over. A null slot is ignored; a slot registered twice for
    // the same GUID is kept once.
    void addWallReference(const IfcGloballyUniqueId& guid, CObjPointer<CWall>* slot, CRefCounter* owner = nullptr);
    // Fills every slot waiting for this wall's GUID and forgets them.
    void resolveReferences2Wall(const CObjPointer<CWall>& wall);
    // The panels a host carries: the entry of that index of the host's list takes the panel once
    // it is read.
    void addPanelReference(const IfcGloballyUniqueId& guid, std::vector<CObjPointer<CPanel>>& list, size_t index,
                           CRefCounter* owner);
    void resolveReferences2Panel(const CObjPointer<CPanel>& panel);
    // --- Resources carried with the document ---

    // Whether a name from a document may name a resource inside it: relative, no ".." or empty
    // component, no "\\", no NUL, no drive letter. Every name is checked before any lookup, read
    // or write, so that a document cannot reach files outside its container or the resource roots.
    static bool isValidResourceName(const std::string& name);
    // Inserts the name at its sorted place; false for an empty name or one already present.
    static bool addStringToSortedVector(const std::string& name, std::vector<std::string>& list);
    // The resources the document references, written with it; false (nothing added) for an empty
    // or refused name or one listed already.
    bool addImageName(const std::string& name);
    bool addMeshName(const std::string& name);
    bool addTextureName(const std::string& name);
    // A material the document uses, with the textures of its engine material; a reflective copy
    // is listed as the material it was made from.
    bool addMaterialName(const std::string& name);
    const std::vector<std::string>& getImageNames() const { return m_imageNames; }
    const std::vector<std::string>& getMeshNames() const { return m_meshNames; }
    const std::vector<std::string>& getTextureNames() const { return m_textureNames; }
    const std::vector<std::string>& getMaterialIds() const { return m_materialIds; }
    // Material script files by name, read from the document or to be written into it.
    std::map<std::string, std::shared_ptr<CXData>>& getMaterialScripts() { return m_materialScripts; }

    // Stores the listed resources into the container being written; false when one could not be
    // stored. Resources that were not found are left out and listed in getOmittedResources().
    bool writeDocumentResources(const std::string& documentPath);
    // The container names ("Images/a.png", …) of the resources the last write could not find.
    const std::vector<std::string>& getOmittedResources() const { return m_omittedResources; }
    // Copies the document's resources that this machine lacks into the temporary resource folder
    // and reads its material scripts. A resource whose name is taken by a file with other content
    // is copied under a new name, which getImportedResourceName() gives for the stored one.
    bool readDocumentResources(const std::string& documentPath);
    // The name a resource of the type (CResourceLocator::EResourceType) read from this document is
    // known by here: the stored name unless it had to be imported under another one.
    std::string getImportedResourceName(int type, const std::string& storedName) const;
    // Reading: hands the document's material scripts to the material catalog. Writing: collects
    // the scripts of the referenced materials. False without a catalog, or when the catalog could
    // not take a script.
    bool serializeReferencedMaterials();
    // Whether a material script from a document holds only material, technique, pass and
    // texture_unit declarations with their attributes: no GPU programs, no imports.
    static bool isAcceptableDocumentMaterialScript(const CXData& script);

    // No thumbnail is larger; a larger one is refused unread.
    static constexpr uint64_t kMaxThumbnailBytes = 64 << 20;
    // "Icon.jpg", or "Icon.png" when there is none; null when the document has neither, or it is
    // larger than kMaxThumbnailBytes.
    std::shared_ptr<CXData> readDocumentThumbnail(const std::string& documentPath);
    // The length a resource has in the container, known before it is read; false when the
    // resource is missing or the form cannot tell.
    virtual bool getResourceLength(const std::string& documentPath, const std::string& name, uint64_t& length);
    // Gives the written file or folder its icon from the thumbnail through the file-icon service.
    virtual bool setIconToURL(const std::string& path, const std::shared_ptr<CXData>& thumbnail);
    // The service that makes document icons; without one set, nothing gets an icon.
    void setFileIconService(std::shared_ptr<CXFileIconService> service) { m_fileIconService = std::move(service); }

    const std::shared_ptr<CXData>& getThumbnail() const { return m_thumbnail; }
    void setThumbnail(std::shared_ptr<CXData> thumbnail) { m_thumbnail = std::move(thumbnail); }
    const std::shared_ptr<CXData>& getPreview() const { return m_preview; }
    void setPreview(std::shared_ptr<CXData> preview) { m_preview = std::move(preview); }

    // References between objects. A record that reads the GUID of an object which may not have
    // been read yet registers the pointer that must receive it (its slot); the passes below fill
    // the slots once the objects are read. A slot is a member that does not move while the
    // document is read, or an entry of a list found again by its index; `owner` is the object the
    // slot belongs to, kept alive while the slot waits.
    void addProductReference(const IfcGloballyUniqueId& guid, CObjPointer<CProduct>* slot, CRefCounter* owner);
    void addProductReference(const IfcGloballyUniqueId& guid, std::vector<CObjPointer<CProduct>>& list, size_t index,
                             CRefCounter* owner);
    void addProductReference(const IfcGloballyUniqueId& guid, const void* container, size_t index,
                             CPendingReferences<CProduct>::Locator locate, CRefCounter* owner);
    void addElementReference(const IfcGloballyUniqueId& guid, CObjPointer<CElement>* slot, CRefCounter* owner);
    // Hands one object that has been read to the slots waiting for its GUID.
    void resolveReferences2Element(const CObjPointer<CElement>& element);
    void resolveReferences2Product(const CObjPointer<CProduct>& product);
    // The pass over a list of products that has been read: every product, and with `recursive`
    // every product of the structures among them, is handed to its slots. Only a recursive pass
    // (the last one, over the site's list) then drops the glued links that found no product or
    // that loop, so that a group's own pass keeps the links to products read after the group.
    void resolveReferences2Products(std::vector<CObjPointer<CProduct>>& products, bool recursive);
    void resolveReferences2Products(CObjPointer<CSpatialStructure>& structure, bool recursive);
    // Forgets the slots owned by a product that is thrown away after it was read, and by
    // everything it contains.
    void unregisterReferencesOf(const CProduct* product);
    bool hasPendingReferences() const {
        return !m_productReferences.empty() || !m_elementReferences.empty() || !m_wallReferences.empty() ||
               !m_panelReferences.empty();
    }

    // Objects read with new GUIDs record (old, new) here, so that references to the old GUID
    // reach them.
    void addReplacedGUID(const IfcGloballyUniqueId& oldGuid, const IfcGloballyUniqueId& newGuid);
    // Replaces the GUID by its new one when the map has it.
    bool replaceGUID(IfcGloballyUniqueId& guid) const;
    void replaceElementReferencesGUIDs();
    void replaceProductReferencesGUIDs();

protected:
    enum class DirectText { Missing, Found, NotHeld };
    // The raw text of a value where the form holds it as one text ending with a NUL at
    // text + length, valid until the serializer changes: the typed loads parse it without a copy.
    // NotHeld makes them copy it through loadValue instead.
    virtual DirectText directValueText(const char* key, const char*& text, size_t& length) const;
    // Stores a NUL-terminated text of the given length that needs no escaping in any form: numbers,
    // identifiers and class names.
    virtual void storePlainValue(const char* key, const char* text, size_t length);

    // Writes the thumbnail, the preview and the resources after the document itself, as the
    // mode says, through the form's writeResource(); false when one could not be stored.
    bool writeDocumentExtras(const std::string& documentPath);

    uint32_t m_serializeVersion;
    // The text that ikey2str() returns.
    mutable char m_indexKeyBuffer[16];
    std::shared_ptr<CXData> m_thumbnail;
    std::shared_ptr<CXData> m_preview;

private:
    class ValueText;

    // The raw text of a value, cut to `limit` - 1 characters (0: whole) as a writer's buffer of that
    // size would hold it; false when the key is missing.
    bool loadValueText(const char* key, unsigned limit, ValueText& text) const;
    template <class T> bool loadSigned(const char* key, T& value) const;
    template <class T> bool loadUnsigned(const char* key, T& value) const;
    template <class T> void storeInteger(const char* key, T value);
    bool loadFloatGroup(const char* key, float* values, unsigned count) const;
    void storeFloatGroup(const char* key, const float* values, unsigned count);

    // Hands every product of the list (and of the structures in it when recursing) to its slots.
    void handProductsToSlots(const std::vector<CObjPointer<CProduct>>& products, bool recursive);
    void replaceAllReferencesGUIDs();

    uint32_t m_mode;
    mutable bool m_readDamage = false;
    CPendingReferences<CWall> m_wallReferences;
    CPendingReferences<CPanel> m_panelReferences;
    std::vector<std::string> m_meshNames;
    std::vector<std::string> m_materialIds;
    std::vector<std::string> m_textureNames;
    std::vector<std::string> m_imageNames;
    std::map<std::string, std::shared_ptr<CXData>> m_materialScripts;
    std::vector<std::string> m_omittedResources;
    // Stored name -> local name of resources imported under a new name, per resource type.
    std::map<std::pair<int, std::string>, std::string> m_importedNames;
    std::shared_ptr<CXFileIconService> m_fileIconService;
    std::shared_ptr<CRootSerializerContext> m_context;
    CPendingReferences<CElement> m_elementReferences;
    CPendingReferences<CProduct> m_productReferences;
    std::map<IfcGloballyUniqueId, IfcGloballyUniqueId> m_guidMap;
};

} // namespace zelkcore
