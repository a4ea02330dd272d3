#include "Core/Serialization/CPackageXmlSerializer.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileWrapper.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/ZipUtils.h"

#include <functional>

namespace zelkcore {

namespace {

const char kDocumentEntry[] = "project.xml";
const char kDamagedDocument[] = "/Fx/corrupted_project.xml";
// Nothing a document holds is nested deeper.
constexpr int kMaxListingDepth = 64;

} // namespace

CPackageXmlSerializer::CPackageXmlSerializer(uint32_t mode) : CXmlSerializer(mode) {}

CPackageXmlSerializer::~CPackageXmlSerializer() = default;

CObjPointer<CRootSerializer> CPackageXmlSerializer::createDocumentReader(const std::string& path, uint32_t mode) {
    if (path.empty())
        return nullptr;
    CObjPointer<CPackageXmlSerializer> reader(new CPackageXmlSerializer(mode));
    if (!reader->createPackageStructures(path))
        return nullptr;
    if ((mode & SM_Reader) && (mode & SM_ContainerOnly))
        return reader;
    std::shared_ptr<CXData> document;
    CXFileWrapper* entry = reader->m_root->child(kDocumentEntry);
    if (entry) {
        document = entry->contents();
        if (!document)
            return nullptr;
    } else {
        const std::string damaged = CXSettings::getApplicationResourcesPath() + kDamagedDocument;
        document = CXData::dataWithContentsOfFile(damaged.c_str());
    }
    if (!reader->createXmlReaderStructures(std::move(document)))
        return nullptr;
    return reader;
}

CObjPointer<CRootSerializer> CPackageXmlSerializer::createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode) {
    CObjPointer<CPackageXmlSerializer> reader(new CPackageXmlSerializer(mode));
    if (!reader->createXmlReaderStructures(std::move(data)))
        return nullptr;
    return reader;
}

CObjPointer<CRootSerializer> CPackageXmlSerializer::createDocumentWriter(SerializationFormat, uint32_t mode) {
    CObjPointer<CPackageXmlSerializer> writer(new CPackageXmlSerializer(mode & ~uint32_t(SM_Reader)));
    if (!writer->createXmlWriterStructures())
        return nullptr;
    return writer;
}

bool CPackageXmlSerializer::createPackageStructures(const std::string& path) {
    releasePackageStructures(false);
    m_path = path;
    m_root = isReading() ? CXFileWrapper::readFromPath(path) : CXFileWrapper::makeFolder();
    if (!m_root || !m_root->isFolder()) {
        releasePackageStructures(false);
        return false;
    }
    return true;
}

bool CPackageXmlSerializer::releasePackageStructures(bool write) {
    bool ok = true;
    if (write && m_root)
        ok = m_root->writeReplacingPath(m_path);
    m_root.reset();
    m_path.clear();
    return ok;
}

std::shared_ptr<CXData> CPackageXmlSerializer::writeDocumentToData() {
    return writeXmlToData();
}

bool CPackageXmlSerializer::writeDocumentToUrl(const std::string& path) {
    if (path.empty() || isReading() || !createPackageStructures(path))
        return false;
    std::shared_ptr<CXData> document = writeDocumentToData();
    if (!document || !writeResource(document, path, kDocumentEntry, WRF_Atomically) || !writeDocumentExtras(path)) {
        releasePackageStructures(false);
        return false;
    }
    if (getMode() & SM_PackageInMemory)
        return true;
    const bool written = releasePackageStructures(true);
    const uint32_t mode = getMode();
    if (written && !(mode & (SM_DocumentOnly | SM_NoFileIcon))) {
        setIconToURL(path, m_thumbnail);
        if (!(mode & SM_KeepAfterWriting))
            m_thumbnail.reset();
    }
    return written;
}

CXFileWrapper* CPackageXmlSerializer::getParentDir(const std::string& name, size_t& consumed, bool create) {
    consumed = 0;
    if (!m_root)
        return nullptr;
    CXFileWrapper* folder = m_root.get();
    size_t start = 0;
    for (size_t end = name.find_first_of("/\\"); end != std::string::npos; end = name.find_first_of("/\\", start)) {
        const std::string component = name.substr(start, end - start);
        if (!CXFileWrapper::isValidChildName(component))
            return nullptr;
        CXFileWrapper* next = folder->child(component);
        if (!next && create && folder->addChild(component, CXFileWrapper::makeFolder()))
            next = folder->child(component);
        if (!next || !next->isFolder())
            return nullptr;
        folder = next;
        start = end + 1;
        consumed = start;
    }
    return folder;
}

bool CPackageXmlSerializer::readResourceNames(const std::string&, const std::string& folder,
                                              std::vector<std::string>& names) {
    names.clear();
    names.reserve(100);
    if (!folder.empty() && folder.back() != '/')
        return false;
    // A document without resources of a kind has no folder for them.
    CXFileWrapper* start = m_root.get();
    size_t begin = 0;
    while (start && begin < folder.size()) {
        const size_t end = folder.find('/', begin);
        const std::string component = folder.substr(begin, end - begin);
        if (!CXFileWrapper::isValidChildName(component))
            return false;
        start = start->child(component);
        if (start && !start->isFolder())
            return false;
        begin = end + 1;
    }
    if (!start)
        return m_root != nullptr;
    std::function<bool(CXFileWrapper*, const std::string&, int)> walk = [&](CXFileWrapper* at,
                                                                           const std::string& prefix, int depth) {
        if (depth > kMaxListingDepth)
            return false;
        std::vector<std::string> folders;
        for (const std::string& child : at->childNames()) {
            CXFileWrapper* item = at->child(child);
            if (item->isRegularFile())
                names.push_back(prefix + child);
            else if (item->isFolder())
                folders.push_back(child);
            else
                return false;
        }
        for (const std::string& child : folders)
            if (!walk(at->child(child), prefix + child + "/", depth + 1))
                return false;
        return true;
    };
    return walk(start, std::string(), 0);
}

std::shared_ptr<CXData> CPackageXmlSerializer::readResource(const std::string&, const std::string& name,
                                                            uint32_t flags) {
    size_t consumed = 0;
    CXFileWrapper* folder = getParentDir(name, consumed, false);
    if (!folder)
        return nullptr;
    CXFileWrapper* file = folder->child(name.substr(consumed));
    if (!file || !file->isRegularFile())
        return nullptr;
    std::shared_ptr<CXData> data = file->contents();
    if (data && (flags & RRF_Gzipped) && !ZipUtils::hasGzipHeader(data))
        data = ZipUtils::gzipData(data);
    return data;
}

bool CPackageXmlSerializer::addFile(const std::string& name, std::unique_ptr<CXFileWrapper> file) {
    // The package is written where the document goes, so no name may lead outside it.
    if (!isValidResourceName(name))
        return false;
    size_t consumed = 0;
    CXFileWrapper* folder = getParentDir(name, consumed, true);
    return folder && folder->addChild(name.substr(consumed), std::move(file));
}

bool CPackageXmlSerializer::writeResource(std::shared_ptr<CXData> data, const std::string&, const std::string& name,
                                          uint32_t flags) {
    if (!data || isReading())
        return false;
    if ((flags & WRF_Gzip) && !ZipUtils::hasGzipHeader(data))
        data = ZipUtils::gzipData(data);
    return data && addFile(name, CXFileWrapper::makeFile(std::move(data)));
}

bool CPackageXmlSerializer::writeResource(const std::string& sourcePath, const std::string& documentPath,
                                          const std::string& name, uint32_t flags) {
    if (isReading())
        return false;
    if (flags & WRF_Gzip)
        return CRootSerializer::writeResource(sourcePath, documentPath, name, flags);
    std::unique_ptr<CXFileWrapper> file = CXFileWrapper::readFromPath(sourcePath);
    return file && file->isRegularFile() && addFile(name, std::move(file));
}

} // namespace zelkcore
