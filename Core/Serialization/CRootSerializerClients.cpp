/*
 * Reads facts straight out of serialized documents, such as the classes, names and materials of
 * their products, without building the products. Data in memory goes through readerOf() to a
 * reader, and forEachItem() and forEachEntry() then walk its lists and call back inside the items.
 * The reader has one current group that nested walks share, so code that enters a group must leave
 * it before it returns. peekDocumentData() needs no reader and parses just the root start tag.
 * documentDataForProducts() goes the other way, from products to data, and convertMatNameToMatId()
 * works on the loaded Ogre materials.
 */
#include "Core/Serialization/CRootSerializerClients.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <OgreMaterialManager.h>

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>

namespace zelkcore {

namespace {

// The start of "project.xml" that holds its root element's attributes in any real document.
constexpr size_t kPeekLength = 4096;

using ClassSet = std::initializer_list<EClassIdentification>;

bool isIn(EClassIdentification id, ClassSet set) {
    for (EClassIdentification member : set)
        if (member == id)
            return true;
    return false;
}

// Null for missing or empty data as well as for data in no readable form, so callers need a single
// null check.
CObjPointer<CRootSerializer> readerOf(const std::shared_ptr<CXData>& data, uint32_t mode) {
    if (!data || data->length() == 0)
        return nullptr;
    return CRootSerializer::createDocumentReader(data, mode);
}

// Calls `each` inside every item of the current group's list `key` that holds a class.
void forEachItem(CRootSerializer& reader, const char* key,
                 const std::function<void(EClassIdentification)>& each) {
    if (!reader.beginGroup(key, 0))
        return;
    const unsigned count = reader.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        // A failed beginGroup() has entered nothing, so the loop goes on without endGroup();
        // calling it here would leave the list itself.
        if (!reader.beginGroup(reader.ikey2str(static_cast<int>(i)), 0))
            continue;
        EClassIdentification id;
        // An item whose class is missing or unknown is passed over together with everything nested
        // in it, since the callbacks do the descending.
        if (reader.loadValue(reader.wkey2str(WKK_Class), id))
            each(id);
        // No key is given here: nested walks inside the callback call ikey2str() too and overwrite
        // the buffer that held this item's key.
        reader.endGroup(nullptr);
    }
    reader.endGroup(key);
}

// Calls `each` inside every item of the current group's list `key`, whatever it holds.
void forEachEntry(CRootSerializer& reader, const char* key, const std::function<void()>& each) {
    if (!reader.beginGroup(key, 0))
        return;
    const unsigned count = reader.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!reader.beginGroup(reader.ikey2str(static_cast<int>(i)), 0))
            continue;
        // A return inside the callback ends just the callback, so the item's group is still left
        // below. The callback must come back with the item as the current group.
        each();
        reader.endGroup(nullptr);
    }
    reader.endGroup(key);
}

// Combines one bit per view type over the top-level products: 1 common, 2 sliced, 4 permanently
// sliced. Texts and measurements set all three (7). Products nested in a group are not looked at;
// the group itself counts as 2.
unsigned elevationBits(CRootSerializer& reader) {
    unsigned bits = 0;
    forEachItem(reader, key_products, [&bits](EClassIdentification id) {
        if (id == ECI_Furniture || id == ECI_Group)
            bits |= 2;
        else if (id == ECI_Opening || id == ECI_WallPanel)
            bits |= 1;
        else if (id == ECI_Column || id == ECI_PathBasedBlock)
            bits |= 4;
        else if (id == ECI_Text || id == ECI_Measurement)
            bits |= 7;
    });
    return bits;
}

// Collects image and mesh names from the representations of all nested products, starting at the
// reader's current group. A null vector means that kind is not wanted. Names go in sorted and once
// each.
void representationNames(CRootSerializer& reader, std::vector<std::string>* images, bool onlyUnflagged,
                         std::vector<std::string>* meshes) {
    static const ClassSet kWithRepresentations = {ECI_Furniture, ECI_Column, ECI_Door,
                                                  ECI_Window,    ECI_Stairs, ECI_Image};
    // A std::function, because the lambda has to call itself by name for nested lists.
    std::function<void(const char*)> walk = [&](const char* list) {
        forEachItem(reader, list, [&](EClassIdentification id) {
            // The descent comes before the class test, so that products inside an item of another
            // class, such as a group, are still reached.
            walk(key_products);
            walk(key_openingFillings);
            if (!isIn(id, kWithRepresentations))
                return;
            forEachEntry(reader, key_representations, [&] {
                forEachEntry(reader, key_items, [&] {
                    unsigned short type = 0;
                    if (!reader.loadValue(key_itemType, type))
                        return;
                    std::string name;
                    if ((type == 3 || type == 5) && images) {
                        // A missing or unreadable flags value leaves 0, so such an entry counts as
                        // unflagged. With onlyUnflagged, flags of 3 skip the image (bit 0 is set)
                        // while flags of 2 keep it.
                        unsigned flags = 0;
                        reader.loadValue(key_flags, flags);
                        if (!(onlyUnflagged && (flags & 1)) && reader.loadValue(key_image2Dname, name))
                            CRootSerializer::addStringToSortedVector(name, *images);
                    } else if (type == 2 && meshes && reader.loadValue(key_mesh3Dname, name)) {
                        CRootSerializer::addStringToSortedVector(name, *meshes);
                    }
                });
            });
        });
    };
    walk(key_products);
}

} // namespace

std::shared_ptr<CXData> CRootSerializerClients::documentDataForProducts(
    const std::vector<CObjPointer<CProduct>>& products) {
    if (products.empty())
        return nullptr;
    // Mode 0 lacks SM_Reader, which is what makes the symmetric serialize() below store instead of
    // load.
    CObjPointer<CRootSerializer> writer =
        CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!writer)
        return nullptr;
    // The records of the products, as a structure's product list holds them.
    std::vector<CObjPointer<CProduct>> list(products);
    CSpatialStructure::serialize(nullptr, *writer, list, false);
    return writer->writeDocumentToData();
}

// True as soon as one top-level product has a class outside the list below. A document with just a
// text and a camera gives false; adding a piece of furniture gives true. Unreadable data gives
// false.
bool CRootSerializerClients::canMake3DPreview(const std::shared_ptr<CXData>& data) {
    CObjPointer<CRootSerializer> reader = readerOf(data, CRootSerializer::SM_Reader | CRootSerializer::SM_NewGuidsOnReading);
    if (!reader)
        return false;
    bool found = false;
    forEachItem(*reader, key_products, [&found](EClassIdentification id) {
        if (!isIn(id, {ECI_Text, ECI_Measurement, ECI_LayoutGuide, ECI_Camera, ECI_UserCamera, ECI_Image, ECI_Compass,
                       ECI_MovieTrack, ECI_PlanarTerrain}))
            found = true;
    });
    return found;
}

std::vector<std::string> CRootSerializerClients::getElevationViewProductSubTypes(
    const std::vector<std::shared_ptr<CXData>>& documents) {
    // The bits of all documents are merged, so a type is listed once however many documents ask
    // for it. Furniture in one and a column in another give 2 | 4 = 6, hence the sliced and
    // permanently sliced types, in this fixed order. Unreadable documents add nothing.
    unsigned bits = 0;
    for (const std::shared_ptr<CXData>& data : documents)
        if (CObjPointer<CRootSerializer> reader = readerOf(data, CRootSerializer::SM_Reader))
            bits |= elevationBits(*reader);
    std::vector<std::string> types;
    if (bits & 1)
        types.emplace_back("com.vantrelsoft.quillo.EVCommon");
    if (bits & 2)
        types.emplace_back("com.vantrelsoft.quillo.EVSliced");
    if (bits & 4)
        types.emplace_back("com.vantrelsoft.quillo.EVPermanentSliced");
    return types;
}

std::vector<std::string> CRootSerializerClients::getElevationViewProductSubTypes(const std::shared_ptr<CXData>& data) {
    return getElevationViewProductSubTypes(std::vector<std::shared_ptr<CXData>>{data});
}

void CRootSerializerClients::getSubstitutableProds(const std::shared_ptr<CXData>& data,
                                                   const std::vector<CObjPointer<CProduct>>& candidates,
                                                   std::vector<CObjPointer<CProduct>>& result) {
    // Cleared before candidates is read, so the two must not be the same vector. Every early
    // return below leaves the result empty.
    result.clear();
    CObjPointer<CRootSerializer> reader = readerOf(data, CRootSerializer::SM_Reader);
    if (!reader || !reader->beginGroup(key_products, 0))
        return;
    unsigned count = 0;
    EClassIdentification id = ECI_Root;
    // Substitutes are sought just for a document with exactly one product. The short-circuit order
    // matters: single is true only if the item's group was really entered, and it decides whether
    // that group is left below.
    const bool single = reader->loadValue(reader->wkey2str(WKK_Count), count) && count == 1 &&
                        reader->beginGroup(reader->ikey2str(0), 0);
    const bool known = single && reader->loadValue(reader->wkey2str(WKK_Class), id);
    if (single)
        reader->endGroup(nullptr);
    reader->endGroup(key_products);
    if (!known)
        return;
    for (const CObjPointer<CProduct>& candidate : candidates) {
        if (!candidate)
            continue;
        const EClassIdentification other = candidate->getClassId();
        // Same class matches; furniture and groups may also stand in for each other, in both
        // directions.
        if (other == id || (id == ECI_Furniture && other == ECI_Group) || (id == ECI_Group && other == ECI_Furniture))
            result.push_back(candidate);
    }
}

std::string CRootSerializerClients::getFirstProductName(const std::shared_ptr<CXData>& data) {
    std::string name;
    CObjPointer<CRootSerializer> reader = readerOf(data, CRootSerializer::SM_Reader);
    if (!reader || !reader->beginGroup(key_products, 0))
        return name;
    if (reader->loadListCount() > 0 && reader->beginGroup(reader->ikey2str(0), 0)) {
        // A missing custom name leaves the text empty, the same result as for an unreadable
        // document or an empty product list.
        reader->loadValue(key_customName, name);
        reader->endGroup(nullptr);
    }
    reader->endGroup(key_products);
    return name;
}

void CRootSerializerClients::getRepresentationName(const std::shared_ptr<CXData>& data,
                                                   std::vector<std::string>* images, bool onlyUnflagged,
                                                   std::vector<std::string>* meshes) {
    // Cleared before the data is opened, so names from an earlier call do not survive when it
    // cannot be read.
    if (images)
        images->clear();
    if (meshes)
        meshes->clear();
    if (CObjPointer<CRootSerializer> reader = readerOf(data, CRootSerializer::SM_Reader))
        representationNames(*reader, images, onlyUnflagged, meshes);
}

void CRootSerializerClients::getRepresentationName(CRootSerializer& reader, std::vector<std::string>* images,
                                                   bool onlyUnflagged, std::vector<std::string>* meshes) {
    if (images)
        images->clear();
    if (meshes)
        meshes->clear();
    // The walk starts at the reader's current group, which must be the one holding the product
    // list, and ends in that same group.
    representationNames(reader, images, onlyUnflagged, meshes);
}

// Adds to ids without clearing it, so calls for several readers can share one set. The reader must
// stand in the group that holds the product list.
void CRootSerializerClients::fetchMaterialsIds(CRootSerializer& reader, std::set<std::string>& ids) {
    std::function<void(const char*)> walk = [&](const char* list) {
        forEachItem(reader, list, [&](EClassIdentification) {
            walk(key_products);
            walk(key_openingFillings);
            walk(key_mouldings);
            if (!reader.beginGroup(key_materials, 0))
                return;
            const unsigned count = reader.loadListCount();
            for (unsigned i = 0; i < count; ++i) {
                std::string name;
                // Materials are plain values under index keys, not groups. Empty or missing slots
                // are skipped, and the set drops repeats.
                if (reader.loadValue(reader.ikey2str(static_cast<int>(i)), name) && !name.empty())
                    ids.insert(name);
            }
            reader.endGroup(key_materials);
        });
    };
    walk(key_products);
}

// Version and generator are written only when the result is true. The data may be just the start
// of a document, as long as the root start tag is complete in it.
bool CRootSerializerClients::peekDocumentData(const std::shared_ptr<CXData>& data, uint32_t& version,
                                              std::string& generator) {
    if (!data)
        return false;
    const char* text = static_cast<const char*>(data->bytes());
    const size_t length = data->length();
    // The root start tag, skipping the declaration, comments and processing instructions.
    size_t at = 0;
    while (true) {
        const void* found = std::memchr(text + at, '<', length - at);
        if (!found)
            return false;
        at = static_cast<size_t>(static_cast<const char*>(found) - text);
        if (at + 1 < length && (text[at + 1] == '?' || text[at + 1] == '!')) {
            ++at;
            continue;
        }
        break;
    }
    // Looks for the closing '>' outside quotes, since an attribute value may contain one: in
    // generator="a>b" the '>' is passed over.
    size_t end = at + 1;
    char quote = 0;
    for (; end < length; ++end) {
        const char c = text[end];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    // The data ended inside the tag, for example because the prefix was too short.
    if (end >= length)
        return false;
    std::string tag(text + at, end - at);
    // The tag is rebuilt as an element closed in itself, so that pugixml accepts it without the
    // rest of the document. An already closed tag loses its '/' first, or it would end in "//>".
    if (!tag.empty() && tag.back() == '/')
        tag.pop_back();
    tag += "/>";
    pugi::xml_document document;
    if (!document.load_buffer(tag.data(), tag.size(), pugi::parse_default, pugi::encoding_utf8))
        return false;
    const pugi::xml_node root = document.child("Document");
    if (!root)
        return false;
    // Stays at 100 when the attribute is missing or is not a plain number.
    version = 100;
    const pugi::xml_attribute stored = root.attribute("serializeVersion");
    unsigned value = 0;
    char rest = 0;
    // The %c catches trailing text: "12" converts one item and is taken, "12a" converts two and is
    // refused. Blanks around the number are allowed.
    if (stored && std::sscanf(stored.value(), " %u %c", &value, &rest) == 1)
        version = value;
    generator = root.attribute("generator").value();
    return true;
}

bool CRootSerializerClients::peekDocument(const std::string& path, uint32_t& version, std::string& generator) {
    if (path.empty())
        return false;
    // A folder is read as a package and any other path as a zipped container. In both cases at
    // most kPeekLength bytes of project.xml are examined, so a root tag that ends later gives
    // false.
    if (CXFileManager::directoryExistsAtPath(path)) {
        FILE* file = CXFileManager::fopen_utf8((path + "/project.xml").c_str(), "rb");
        if (!file)
            return false;
        std::vector<char> bytes(kPeekLength);
        const size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        return peekDocumentData(CXData::dataWithBytes(bytes.data(), read), version, generator);
    }
    CObjPointer<CRootSerializer> container = CZippedXmlSerializer::createDocumentReader(
        path, CRootSerializer::SM_Reader | CRootSerializer::SM_ContainerOnly);
    if (!container)
        return false;
    // The cast relies on this createDocumentReader() returning a zipped serializer. container
    // keeps it alive while the raw pointer is used.
    auto* zipped = static_cast<CZippedXmlSerializer*>(container.get());
    return peekDocumentData(zipped->readResourcePrefix("project.xml", kPeekLength), version, generator);
}

bool CRootSerializerClients::convertMatNameToMatId(const std::string& name, std::string& id) {
    // Set first, so that on every failure the id is the given name unchanged.
    id = name;
    Ogre::MaterialManager* manager = Ogre::MaterialManager::getSingletonPtr();
    if (!CMaterialOrganizer::getOrganizer() || !manager)
        return false;
    const std::string base = CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(name);
    // Whatever follows the base name is kept and added back to the id found. This needs the base
    // to be the beginning of name; substr() throws if it is longer.
    const std::string suffix = name.substr(base.size());
    Ogre::MaterialPtr material = manager->getByName(base, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!material) {
        // Nothing is substituted here in spite of the message: the caller gets false and the
        // original name.
        CXLogMessage(0, "Material '%s' is not loaded. Apply BaseWhite material", name.c_str());
        return false;
    }
    id = material->getName() + suffix;
    return true;
}

} // namespace zelkcore
