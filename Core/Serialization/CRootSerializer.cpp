/*
 * Picks the class that reads or writes a document and holds what the formats have in common. A
 * reader is found by trying the formats in turn until one accepts the input, a writer by the
 * format asked for. The file-based resource calls here are built on the virtual calls that pass
 * data, so a format need only supply those. List counts and class names read from a document are
 * checked here before callers use them.
 */
#include "Core/Serialization/CRootSerializer.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Serialization/CDictArchive.h"
#include "Core/Serialization/CPackageXmlSerializer.h"
#include "Core/Serialization/CRootSerializerContext.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Core/Serialization/ZipUtils.h"

#include <array>
#include <climits>
#include <cstring>

namespace zelkcore {

namespace {

// Indexed by EClassIdentification.
// clang-format off
const char* const kClassNames[] = {
    "Root",          "Project",        "Product",     "SpatialStructure", "Element",
    "BuildingElement", "BuildingStorey", "Site",      "Building",         "Wall",
    "RoomSlab",      "Opening",        "Moulding",    "Furniture",        "OpenFilling",
    "Door",          "Window",         "Text",        "Column",           "Measurement",
    "Light",         "LayoutGuide",    "Camera",      "UserCamera",       "ScaleDependentProduct",
    "Image",         "PendingElement", "Compass",     "Group",            "MovieTrack",
    "BuildingSlab",  "Panel",          "SlabOpening", "Stairs",           "WallPanel",
    "PlanarTerrain", "Roof",           "RoofSide",    "RoofDormer",       "Sprite",
    "PathBasedBlock",
};
// clang-format on
static_assert(sizeof kClassNames / sizeof kClassNames[0] == ECI_Last + 1, "one name for every class id");

// The class ids by their names: one hash and one comparison per lookup.
class ClassNameTable {
public:
    // Open addressing: a name whose slot is taken moves to the next free one, wrapping from 127 to
    // 0. The 41 names leave most of the 128 slots at -1, and find() relies on such free slots to
    // stop.
    ClassNameTable() {
        m_slots.fill(-1);
        for (unsigned i = 0; i <= ECI_Last; ++i) {
            size_t slot = hash(kClassNames[i]);
            while (m_slots[slot] >= 0)
                slot = (slot + 1) % m_slots.size();
            m_slots[slot] = static_cast<int8_t>(i);
        }
    }

    // Returns the class id, or a negative value when a free slot is reached before the name.
    int find(const char* name) const {
        for (size_t slot = hash(name);; slot = (slot + 1) % m_slots.size()) {
            const int id = m_slots[slot];
            if (id < 0 || std::strcmp(kClassNames[id], name) == 0)
                return id;
        }
    }

private:
    // 32-bit FNV-1a, whose unsigned product may wrap. The cast gives bytes above 127 the same hash
    // whether char is signed or not.
    size_t hash(const char* name) const {
        unsigned value = 2166136261u;
        for (const char* p = name; *p; ++p)
            value = (value ^ static_cast<unsigned char>(*p)) * 16777619u;
        return value % m_slots.size();
    }

    std::array<int8_t, 128> m_slots;
};

// The data gzip-compressed when that was asked for and it is not gzip data already.
std::shared_ptr<CXData> gzippedIfAsked(std::shared_ptr<CXData> data, bool asked) {
    if (!data || !asked || ZipUtils::hasGzipHeader(data))
        return data;
    return ZipUtils::gzipData(data);
}

} // namespace

const uint32_t CRootSerializer::ms_latestKnownSerializeVersion = 280;

CRootSerializer::CRootSerializer(uint32_t mode)
    : m_serializeVersion(ms_latestKnownSerializeVersion), m_indexKeyBuffer{}, m_mode(mode),
      m_context(std::make_shared<CRootSerializerContext>()) {}

CRootSerializer::~CRootSerializer() = default;

CObjPointer<CRootSerializer> CRootSerializer::createDocumentReader(const std::string& path, uint32_t mode) {
    // This has to come before the package reader, which opens any folder without "project.xml" as
    // the damaged-project document and would so accept a dictionary bundle.
    if (CObjPointer<CRootSerializer> reader = CDictArchive::createDocumentReader(path, mode))
        return reader;
    if (CObjPointer<CRootSerializer> reader = CPackageXmlSerializer::createDocumentReader(path, mode))
        return reader;
    // A folder is a package or nothing: only files are zip documents.
    if (CXFileManager::directoryExistsAtPath(path))
        return nullptr;
    return CZippedXmlSerializer::createDocumentReader(path, mode);
}

// The package format is not tried, since it needs a folder. The pointer is passed on without a
// move because the second attempt may need it too.
CObjPointer<CRootSerializer> CRootSerializer::createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode) {
    if (CObjPointer<CRootSerializer> reader = CDictArchive::createDocumentReader(data, mode))
        return reader;
    return CZippedXmlSerializer::createDocumentReader(data, mode);
}

CObjPointer<CRootSerializer> CRootSerializer::createDocumentWriter(SerializationFormat format, uint32_t mode) {
    switch (format) {
    case SF_Zipped:
        return CZippedXmlSerializer::createDocumentWriter(SF_Zipped, mode);
    case SF_Default:
    case SF_Package:
        return CPackageXmlSerializer::createDocumentWriter(SF_Package, mode);
    case SF_Dictionary:
        return CDictArchive::createDocumentWriter(SF_Dictionary, mode);
    }
    // Reached only by a value outside the listed formats.
    return nullptr;
}

bool CRootSerializer::readResource(const std::string& documentPath, const std::string& name, uint32_t flags,
                                   const std::string& destinationPath) {
    // The format may return the data compressed already; the gzip header then keeps it from being
    // compressed twice. On failure the destination is not touched.
    std::shared_ptr<CXData> data = gzippedIfAsked(readResource(documentPath, name, flags), flags & RRF_Gzipped);
    if (!data)
        return false;
    return CXFileManager::writeToFile(destinationPath.c_str(), data->bytes(), data->length());
}

bool CRootSerializer::writeResource(const std::string& sourcePath, const std::string& documentPath,
                                    const std::string& name, uint32_t flags) {
    std::shared_ptr<CXData> data = CXData::dataWithMappedContentsOfFile(sourcePath.c_str());
    if (!data)
        return false;
    data = gzippedIfAsked(data, flags & WRF_Gzip);
    if (!data)
        return false;
    // The flags still ask for gzip here, so an override must test for the gzip header before it
    // compresses.
    return writeResource(data, documentPath, name, flags);
}

bool CRootSerializer::loadCDATA(const char* key, std::string& value) {
    return loadValue(key, value);
}

void CRootSerializer::storeCDATA(const char* key, const std::string& value) {
    storeValue(key, value);
}

unsigned CRootSerializer::getCurrentGroupEntryCount() const {
    // Means that no bound is known: loadListCount() then returns the stored count unchanged.
    return UINT_MAX;
}

unsigned CRootSerializer::loadListCount() const {
    unsigned count = 0;
    // A count that is absent means an empty list. One that is present as text but not as a number
    // also gives 0, but marks the document as damaged.
    if (!loadValue(wkey2str(WKK_Count), count)) {
        std::string text;
        if (loadValue(wkey2str(WKK_Count), text)) {
            CXLogMessage(0, "CRootSerializer: the list count '%.32s' is no count; the list is not read", text.c_str());
            m_readDamage = true;
        }
        return 0;
    }
    // Bounds the count by what the group really holds: a stored 1000000 in a group of 3 entries
    // gives 3, so callers do not loop or allocate for items that are not there.
    const unsigned limit = getCurrentGroupEntryCount();
    return count < limit ? count : limit;
}

bool CRootSerializer::EClassIdentificationFromStr(const char* name, EClassIdentification& id) {
    if (!name)
        return false;
    // Built on the first call and shared by all serializers; the language makes this
    // initialization happen once even with several threads. For an unknown name, id keeps its old
    // value.
    static const ClassNameTable table;
    const int found = table.find(name);
    if (found >= 0) {
        id = static_cast<EClassIdentification>(found);
        return true;
    }
    CXLogMessage(0, "CRootSerializer: unrecognized class: %s", name);
    return false;
}

const char* CRootSerializer::EClassIdentificationToStr(EClassIdentification id) {
    // As unsigned, a negative id becomes a large number, so one comparison covers both ends of the
    // table.
    if (static_cast<unsigned>(id) > ECI_Last) {
        CXLogMessage(0, "CRootSerializer: unrecognized classID: %u", static_cast<unsigned>(id));
        return nullptr;
    }
    return kClassNames[id];
}

} // namespace zelkcore
