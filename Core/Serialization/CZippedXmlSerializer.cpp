#include "Core/Serialization/CZippedXmlSerializer.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/ZipUtils.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace zelkcore {

namespace {

const char kDocumentEntry[] = "project.xml";
const char kDamagedDocument[] = "/Fx/corrupted_project.xml";

// General-purpose flag bit 11: the entry name is UTF-8.
constexpr uLong kUtf8NameFlag = 0x800;
constexpr uint64_t kMaxEntrySize = uint64_t(1) << 32;
// What a read allocates before the entry's data shows how long it really is.
constexpr uint64_t kInitialReadBuffer = 16 << 20;
// Longer names are no names a document writes.
constexpr size_t kMaxNameLength = 1023;

unzFile unzipOf(void* handle) {
    return static_cast<unzFile>(handle);
}

zipFile zipOf(void* handle) {
    return static_cast<zipFile>(handle);
}

std::string asciiLowercase(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::string withoutLeadingSeparators(const std::string& name) {
    const size_t start = name.find_first_not_of("/\\");
    return start == std::string::npos ? std::string() : name.substr(start);
}

// The name and record of the current entry; false when the directory is damaged.
bool currentEntry(unzFile zip, std::string& name, unz_file_info64& info) {
    char buffer[kMaxNameLength + 1];
    if (unzGetCurrentFileInfo64(zip, &info, buffer, sizeof buffer, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // A name that did not fit or holds a NUL is marked so that the name checks refuse it.
    if (info.size_filename > kMaxNameLength || std::strlen(buffer) != info.size_filename)
        name.assign(1, '\0');
    else
        name = buffer;
    return true;
}

} // namespace

CZippedXmlSerializer::CZippedXmlSerializer(uint32_t mode) : CXmlSerializer(mode) {}

CZippedXmlSerializer::~CZippedXmlSerializer() {
    releaseZipStructures(false);
}

CObjPointer<CRootSerializer> CZippedXmlSerializer::createDocumentReader(const std::string& path, uint32_t mode) {
    return createDocumentReader(path, mode, ReadLimits());
}

CObjPointer<CRootSerializer> CZippedXmlSerializer::createDocumentReader(const std::string& path, uint32_t mode,
                                                                        const ReadLimits& limits) {
    if (path.empty())
        return nullptr;
    CObjPointer<CZippedXmlSerializer> reader(new CZippedXmlSerializer(mode));
    reader->m_limits = limits;
    if (!reader->createZipStructures(path, std::string()))
        return nullptr;
    if ((mode & SM_Reader) && (mode & SM_ContainerOnly))
        return reader;
    CXFileManager::removeStaleTemporariesBeside(path);
    if (const Entry* entry = reader->findEntry(kDocumentEntry)) {
        // The document's text is parsed where it was inflated, without a copy. An entry that is
        // there but cannot be read is a damaged document, not a missing one.
        ::unz64_file_pos at{entry->position.pos_in_zip_directory, entry->position.num_of_file};
        MallocBuffer text;
        size_t length = 0;
        if (unzGoToFilePos64(unzipOf(reader->m_unzip), &at) != UNZ_OK ||
            !reader->readCurrentEntryBytes(kDocumentEntry, text, length)) {
            CXLogMessage(0, "CZippedXmlSerializer: '%s' of '%s' cannot be read", kDocumentEntry, path.c_str());
            return nullptr;
        }
        if (!reader->createXmlReaderStructures(std::move(text), length))
            return nullptr;
        return reader;
    }
    const std::string damaged = CXSettings::getApplicationResourcesPath() + kDamagedDocument;
    if (!reader->createXmlReaderStructures(CXData::dataWithContentsOfFile(damaged.c_str())))
        return nullptr;
    return reader;
}

CObjPointer<CRootSerializer> CZippedXmlSerializer::createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode) {
    CObjPointer<CZippedXmlSerializer> reader(new CZippedXmlSerializer(mode));
    if (!reader->createXmlReaderStructures(std::move(data)))
        return nullptr;
    return reader;
}

CObjPointer<CRootSerializer> CZippedXmlSerializer::createDocumentWriter(SerializationFormat, uint32_t mode) {
    CObjPointer<CZippedXmlSerializer> writer(new CZippedXmlSerializer(mode & ~uint32_t(SM_Reader)));
    if (!writer->createXmlWriterStructures())
        return nullptr;
    return writer;
}

bool CZippedXmlSerializer::createZipStructures(const std::string& readPath, const std::string& writePath) {
    releaseZipStructures(false);
    if (!readPath.empty()) {
        m_unzip = unzOpen64(readPath.c_str());
        if (!m_unzip) {
            CXLogMessage(0, "CZippedXmlSerializer: unzOpenXx failed for '%s', errno = %i", readPath.c_str(), errno);
            releaseZipStructures(false);
            return false;
        }
        m_readPath = readPath;
        if (!indexEntries()) {
            releaseZipStructures(false);
            return false;
        }
    }
    if (!writePath.empty()) {
        CXFileManager::removeStaleTemporariesBeside(writePath);
        const std::string temporary = CXFileManager::createTemporaryFileBeside(writePath);
        if (!temporary.empty())
            m_zip = zipOpen64(temporary.c_str(), APPEND_STATUS_CREATE);
        if (!m_zip) {
            CXLogMessage(0, "CZippedXmlSerializer: zipOpenXx failed for '%s', errno = %i", writePath.c_str(), errno);
            if (!temporary.empty())
                ::unlink(temporary.c_str());
            releaseZipStructures(false);
            return false;
        }
        m_writePath = temporary;
        m_targetPath = writePath;
    }
    m_bytesRead = 0;
    return !readPath.empty() || !writePath.empty();
}

bool CZippedXmlSerializer::releaseZipStructures(bool keepWrittenFile) {
    bool ok = true;
    if (m_zip) {
        const int error = zipClose(zipOf(m_zip), nullptr);
        m_zip = nullptr;
        if (error != ZIP_OK) {
            CXLogMessage(0, "CZippedXmlSerializer: zipClose failed with error %i for '%s'", error,
                         m_targetPath.c_str());
            ok = false;
        }
    }
    if (m_unzip) {
        const int error = unzClose(unzipOf(m_unzip));
        m_unzip = nullptr;
        if (error != UNZ_OK) {
            CXLogMessage(0, "CZippedXmlSerializer: unzClose failed with error %i for '%s'", error, m_readPath.c_str());
            ok = false;
        }
    }
    if (!m_writePath.empty()) {
        // Only a complete zip replaces the target; anything else is removed and the target stays.
        if (ok && keepWrittenFile)
            ok = CXFileManager::replaceFileWithTemporary(m_writePath, m_targetPath);
        else if (::unlink(m_writePath.c_str()) != 0)
            CXLogMessage(0, "CZippedXmlSerializer: unlink failed with error %i for '%s'", errno, m_writePath.c_str());
        if (!keepWrittenFile)
            ok = false;
    }
    m_readPath.clear();
    m_writePath.clear();
    m_targetPath.clear();
    m_entries.clear();
    m_entryIndex.clear();
    m_directoryDamaged = false;
    m_readRanges.clear();
    return ok;
}

bool CZippedXmlSerializer::indexEntries() {
    unzFile zip = unzipOf(m_unzip);
    m_entries.clear();
    m_entryIndex.clear();
    m_directoryDamaged = false;
    int status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        // No document has this many entries; its directory alone would cost more than it is worth.
        if (m_entries.size() >= ZipUtils::kMaxEntryCount) {
            CXLogMessage(0, "CZippedXmlSerializer: '%s' is not read: it holds more than %llu entries",
                         m_readPath.c_str(), static_cast<unsigned long long>(ZipUtils::kMaxEntryCount));
            return false;
        }
        Entry entry;
        unz_file_info64 info;
        ::unz64_file_pos position;
        if (!currentEntry(zip, entry.name, info) || unzGetFilePos64(zip, &position) != UNZ_OK) {
            status = UNZ_BADZIPFILE;
            break;
        }
        entry.position = {position.pos_in_zip_directory, position.num_of_file};
        entry.compressedSize = info.compressed_size;
        entry.uncompressedSize = info.uncompressed_size;
        // Unix-made entries keep the file kind in the high half of the external attributes.
        entry.isLink = (info.version >> 8) == 3 && ((info.external_fa >> 16) & 0170000) == 0120000;
        m_entryIndex.emplace(asciiLowercase(entry.name), m_entries.size());
        m_entries.push_back(std::move(entry));
        status = unzGoToNextFile(zip);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        CXLogMessage(0, "CZippedXmlSerializer: the directory of '%s' is damaged (error %i) after %zu entries",
                     m_readPath.c_str(), status, m_entries.size());
        m_directoryDamaged = true;
    }
    return true;
}

const CZippedXmlSerializer::Entry* CZippedXmlSerializer::findEntry(const std::string& name) const {
    const auto found = m_entryIndex.find(asciiLowercase(name));
    return found == m_entryIndex.end() ? nullptr : &m_entries[found->second];
}

std::shared_ptr<CXData> CZippedXmlSerializer::writeDocumentToData() {
    return writeXmlToData();
}

bool CZippedXmlSerializer::writeDocumentToUrl(const std::string& path) {
    if (path.empty() || !createZipStructures(std::string(), path))
        return false;
    std::shared_ptr<CXData> document = writeDocumentToData();
    if (!document || !writeResource(document, path, kDocumentEntry, WRF_Atomically)) {
        releaseZipStructures(false);
        return false;
    }
    if (!writeDocumentExtras(path)) {
        releaseZipStructures(false);
        return false;
    }
    if (!releaseZipStructures(true))
        return false;
    const uint32_t mode = getMode();
    if (!(mode & (SM_DocumentOnly | SM_NoFileIcon))) {
        setIconToURL(path, m_thumbnail);
        if (!(mode & SM_KeepAfterWriting))
            m_thumbnail.reset();
    }
    return true;
}

bool CZippedXmlSerializer::enumerateResources(
    const std::string& folder, const std::function<void(const std::string&, const unz64_file_pos&)>& callback) {
    if (!m_unzip || (!folder.empty() && folder.back() != '/'))
        return false;
    for (const Entry& entry : m_entries) {
        const std::string& name = entry.name;
        if (name.empty() || name.back() == '/' || name.compare(0, folder.size(), folder) != 0)
            continue;
        const std::string relative = name.substr(folder.size());
        // Names that would leave the folder, or could not be written back, are not taken.
        if (isValidResourceName(name) && isValidResourceName(relative))
            callback(relative, entry.position);
    }
    if (m_directoryDamaged) {
        CXLogMessage(0, "CZippedXmlSerializer: readResourceNames found a damaged directory while enumerating subpath "
                        "'%s' in zipfile",
                     folder.c_str());
        return false;
    }
    return true;
}

bool CZippedXmlSerializer::readResourceNames(const std::string&, const std::string& folder,
                                             std::vector<std::string>& names) {
    names.clear();
    names.reserve(100);
    return enumerateResources(folder, [&names](const std::string& name, const unz64_file_pos&) {
        names.push_back(name);
    });
}

bool CZippedXmlSerializer::readResourceNames(const std::string&, const std::string& folder,
                                             std::vector<std::pair<std::string, unz64_file_pos>>& names) {
    names.clear();
    names.reserve(100);
    return enumerateResources(folder, [&names](const std::string& name, const unz64_file_pos& position) {
        names.emplace_back(name, position);
    });
}

std::shared_ptr<CXData> CZippedXmlSerializer::readResource(const std::string&, const std::string& name,
                                                           uint32_t flags) {
    const std::string entry = withoutLeadingSeparators(name);
    if (!m_unzip || entry.empty())
        return nullptr;
    const Entry* found = findEntry(entry);
    if (!found) {
        if (!(flags & RRF_MissingExpected))
            CXLogMessage(0, "CZippedXmlSerializer: readResource did not find '%s' in zipfile", entry.c_str());
        return nullptr;
    }
    return readResource(m_readPath, entry, found->position, flags);
}

bool CZippedXmlSerializer::getResourceLength(const std::string&, const std::string& name, uint64_t& length) {
    const Entry* found = findEntry(withoutLeadingSeparators(name));
    if (!found)
        return false;
    length = found->uncompressedSize;
    return true;
}

std::shared_ptr<CXData> CZippedXmlSerializer::readResource(const std::string&, const std::string& name,
                                                           const unz64_file_pos& position, uint32_t flags) {
    unzFile zip = unzipOf(m_unzip);
    if (!zip)
        return nullptr;
    ::unz64_file_pos at{position.pos_in_zip_directory, position.num_of_file};
    const int error = unzGoToFilePos64(zip, &at);
    if (error != UNZ_OK) {
        CXLogMessage(0, "CZippedXmlSerializer: readResource failed with error %i while searching '%s' in zipfile",
                     error, name.c_str());
        return nullptr;
    }
    return readCurrentEntry(name, flags);
}

std::shared_ptr<CXData> CZippedXmlSerializer::readCurrentEntry(const std::string& name, uint32_t flags) {
    MallocBuffer bytes;
    size_t length = 0;
    if (!readCurrentEntryBytes(name, bytes, length))
        return nullptr;
    std::shared_ptr<CXData> data = CXData::dataWithBytesNoCopy(bytes.get(), length, true);
    if (!data)
        return nullptr;
    bytes.release();
    if ((flags & RRF_Gzipped) && !ZipUtils::hasGzipHeader(data))
        data = ZipUtils::gzipData(data);
    return data;
}

bool CZippedXmlSerializer::isSharingData(uint64_t start, uint64_t end, uint64_t entry) const {
    // The ranges kept never overlap one another, so only the neighbours of `start` can overlap it.
    auto next = m_readRanges.lower_bound(start);
    if (next != m_readRanges.end() && next->first < end && next->second.second != entry)
        return true;
    if (next != m_readRanges.begin()) {
        const auto previous = std::prev(next);
        if (previous->second.first > start && previous->second.second != entry)
            return true;
    }
    return false;
}

bool CZippedXmlSerializer::readCurrentEntryBytes(const std::string& name, MallocBuffer& bytes, size_t& length) {
    unzFile zip = unzipOf(m_unzip);
    bytes.reset();
    length = 0;
    std::string stored;
    unz_file_info64 info;
    ::unz64_file_pos position;
    if (!currentEntry(zip, stored, info) || unzGetFilePos64(zip, &position) != UNZ_OK) {
        CXLogMessage(0, "CZippedXmlSerializer: readResource failed with error %i while querying info for '%s' in zipfile",
                     UNZ_BADZIPFILE, name.c_str());
        return false;
    }
    const uint64_t size = info.uncompressed_size;
    if (size >= kMaxEntrySize) {
        CXLogMessage(0, "CZippedXmlSerializer: invalid length in readResource for '%s' in zipfile", name.c_str());
        return false;
    }
    if (size > m_limits.compressionRatioFloor && size / m_limits.compressionRatio > info.compressed_size) {
        CXLogMessage(0, "CZippedXmlSerializer: '%s' is not read: it inflates beyond the compression ratio limit",
                     name.c_str());
        return false;
    }
    if (size > m_limits.totalBytes || m_bytesRead + size > m_limits.totalBytes) {
        CXLogMessage(0, "CZippedXmlSerializer: '%s' is not read: the document inflates beyond its size limit",
                     name.c_str());
        return false;
    }
    int error = unzOpenCurrentFile(zip);
    if (error != UNZ_OK) {
        CXLogMessage(0, "CZippedXmlSerializer: readResource failed with error %i while opening '%s' in zipfile", error,
                     name.c_str());
        return false;
    }
    // Entries of an honest archive never share bytes; directory records pointing into one another's
    // data would multiply one entry's bytes within the limits of each entry.
    const uint64_t start = static_cast<uint64_t>(unzGetCurrentFileZStreamPos64(zip));
    const uint64_t end = start + info.compressed_size;
    if (info.compressed_size > 0 && isSharingData(start, end, position.num_of_file)) {
        unzCloseCurrentFile(zip);
        CXLogMessage(0, "CZippedXmlSerializer: '%s' is not read: it shares its data with another entry", name.c_str());
        return false;
    }
    // The buffer grows with the data that really arrives, so that a record claiming a large size
    // for a small entry costs no more memory than the entry.
    size_t capacity = static_cast<size_t>(std::min<uint64_t>(size, kInitialReadBuffer));
    bytes.reset(static_cast<char*>(std::malloc(capacity > 0 ? capacity : 1)));
    size_t done = 0;
    while (bytes && done < size) {
        if (done == capacity) {
            capacity = static_cast<size_t>(std::min<uint64_t>(size, uint64_t(capacity) * 2));
            char* grown = static_cast<char*>(std::realloc(bytes.get(), capacity));
            if (!grown) {
                bytes.reset();
                break;
            }
            bytes.release();
            bytes.reset(grown);
        }
        const unsigned piece = static_cast<unsigned>(std::min<size_t>(capacity - done, 1u << 30));
        const int n = unzReadCurrentFile(zip, bytes.get() + done, piece);
        if (n <= 0) {
            error = n < 0 ? n : UNZ_ERRNO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!bytes) {
        unzCloseCurrentFile(zip);
        return false;
    }
    // More data than the record says means the record lies; the entry is refused.
    char probe;
    if (done == size && unzReadCurrentFile(zip, &probe, 1) != 0)
        error = UNZ_BADZIPFILE;
    // Closing checks the CRC once the whole entry was read.
    const int closed = unzCloseCurrentFile(zip);
    if (done != size || error < 0 || closed != UNZ_OK) {
        bytes.reset();
        CXLogMessage(0, "CZippedXmlSerializer: readResource failed with error %i while reading '%s' from zipfile",
                     error < 0 ? error : closed, name.c_str());
        return false;
    }
    m_bytesRead += size;
    if (info.compressed_size > 0)
        m_readRanges.emplace(start, std::make_pair(end, uint64_t(position.num_of_file)));
    length = static_cast<size_t>(size);
    return true;
}

std::shared_ptr<CXData> CZippedXmlSerializer::readResourcePrefix(const std::string& name, size_t limit) {
    unzFile zip = unzipOf(m_unzip);
    const Entry* found = findEntry(withoutLeadingSeparators(name));
    if (!zip || !found)
        return nullptr;
    ::unz64_file_pos at{found->position.pos_in_zip_directory, found->position.num_of_file};
    if (unzGoToFilePos64(zip, &at) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return nullptr;
    std::vector<char> bytes(limit);
    size_t done = 0;
    while (done < limit) {
        const int n = unzReadCurrentFile(zip, bytes.data() + done, static_cast<unsigned>(limit - done));
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    unzCloseCurrentFile(zip);
    return CXData::dataWithBytes(bytes.data(), done);
}

bool CZippedXmlSerializer::writeResource(std::shared_ptr<CXData> data, const std::string&, const std::string& name,
                                         uint32_t flags) {
    zipFile zip = zipOf(m_zip);
    const std::string entry = withoutLeadingSeparators(name);
    if (!data || !zip || entry.empty())
        return false;
    if ((flags & WRF_Gzip) && !ZipUtils::hasGzipHeader(data))
        data = ZipUtils::gzipData(data);
    if (!data || static_cast<uint64_t>(data->length()) >= kMaxEntrySize)
        return false;
    const bool stored = (flags & (WRF_Gzip | WRF_NoCompression)) != 0;
    zip_fileinfo info{};
    int error = zipOpenNewFileInZip4_64(zip, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, 8,
                                        Z_DEFAULT_STRATEGY, nullptr, 0, 0, kUtf8NameFlag, 0);
    if (error != ZIP_OK) {
        CXLogMessage(0, "CZippedXmlSerializer: writeResource failed with error %i while opening '%s' in zipfile", error,
                     entry.c_str());
        return false;
    }
    const char* bytes = static_cast<const char*>(data->bytes());
    size_t done = 0;
    while (error == ZIP_OK && done < data->length()) {
        const unsigned piece = static_cast<unsigned>(std::min<size_t>(data->length() - done, 1u << 30));
        error = zipWriteInFileInZip(zip, bytes + done, piece);
        done += piece;
    }
    if (error != ZIP_OK) {
        CXLogMessage(0, "CZippedXmlSerializer: writeResource failed with error %i while writing '%s' to zipfile", error,
                     entry.c_str());
        zipCloseFileInZip(zip);
        return false;
    }
    error = zipCloseFileInZip(zip);
    if (error != ZIP_OK) {
        CXLogMessage(0, "CZippedXmlSerializer: writeResource failed with error %i while closing '%s' in zipfile", error,
                     entry.c_str());
        return false;
    }
    return true;
}

} // namespace zelkcore
