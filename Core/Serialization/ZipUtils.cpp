#include "Core/Serialization/ZipUtils.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace zelkcore {

static_assert(ZipUtils::kHighestCompression == Z_BEST_COMPRESSION && ZipUtils::kDefaultCompression == Z_DEFAULT_COMPRESSION);

namespace {

// zlib counts its buffers in 32 bits; longer data is fed in pieces.
constexpr size_t kZlibChunk = UINT_MAX;

struct EntryInfo {
    std::string name;
    unz_file_info64 info{};
};

bool readEntryInfo(unzFile zip, EntryInfo& entry) {
    char name[1024];
    if (unzGetCurrentFileInfo64(zip, &entry.info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // A name that did not fit, or one with a NUL inside, is kept whole so that the checks refuse it.
    if (entry.info.size_filename >= sizeof name || std::strlen(name) != entry.info.size_filename)
        entry.name.assign(name, std::min<size_t>(entry.info.size_filename, sizeof name - 1)).push_back('\0');
    else
        entry.name = name;
    return true;
}

bool isFolderEntry(const std::string& name) {
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// A link stored by a Unix archiver: its data is the path it points to, anywhere on the machine.
bool isSymbolicLink(const unz_file_info64& info) {
    constexpr uLong kUnixHost = 3;
    constexpr uLong kTypeMask = 0170000, kLinkType = 0120000;
    return (info.version >> 8) == kUnixHost && ((info.external_fa >> 16) & kTypeMask) == kLinkType;
}

// Why an entry is left out, or null when it may be extracted.
const char* refusalOf(const EntryInfo& entry) {
    if (!ZipUtils::isSafeEntryName(entry.name))
        return "its name would place it outside the folder";
    if (isSymbolicLink(entry.info))
        return "it is a symbolic link";
    if (entry.info.flag & 1)
        return "it is encrypted";
    if (entry.info.uncompressed_size > ZipUtils::kMaxEntrySize)
        return "it is larger than the limit of one entry";
    if (entry.info.uncompressed_size > ZipUtils::kCompressionRatioFloor &&
        entry.info.uncompressed_size / ZipUtils::kMaxCompressionRatio > entry.info.compressed_size)
        return "it inflates beyond the compression ratio limit";
    return nullptr;
}

// The entry's bytes, exactly as many as its directory record says, with a good CRC.
bool readEntryData(unzFile zip, const EntryInfo& entry, std::vector<char>& bytes) {
    const size_t size = static_cast<size_t>(entry.info.uncompressed_size);
    bytes.resize(size);
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    size_t done = 0;
    bool ok = true;
    while (done < size) {
        const unsigned piece = static_cast<unsigned>(std::min<size_t>(size - done, 1u << 30));
        const int n = unzReadCurrentFile(zip, bytes.data() + done, piece);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Data beyond the recorded size means the record lies about it.
    char probe;
    if (ok && unzReadCurrentFile(zip, &probe, 1) != 0)
        ok = false;
    const int closed = unzCloseCurrentFile(zip);
    return ok && closed == UNZ_OK;
}

// Where the entry's compressed data starts in the archive; false when its local header is damaged.
bool dataStartOf(unzFile zip, uint64_t& start) {
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    start = static_cast<uint64_t>(unzGetCurrentFileZStreamPos64(zip));
    unzCloseCurrentFile(zip);
    return true;
}

// Entries of an honest archive never share bytes; directory records pointing into one another's
// data would multiply one entry's bytes on disk within the limits of each entry.
bool haveOverlappingData(std::vector<std::pair<uint64_t, uint64_t>>& ranges) {
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            return true;
    return false;
}

// A zip with no entries is only its end record, at offset 0, which minizip does not find.
bool isEmptyZip(const std::string& path) {
    std::shared_ptr<CXData> data = CXData::dataWithMappedContentsOfFile(path.c_str());
    if (!data || data->length() < 22)
        return false;
    const unsigned char* b = static_cast<const unsigned char*>(data->bytes());
    const auto word = [b](size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8)); };
    const bool endRecord = b[0] == 'P' && b[1] == 'K' && b[2] == 5 && b[3] == 6;
    return endRecord && word(8) == 0 && word(10) == 0 && 22 + word(20) == data->length();
}

} // namespace

bool ZipUtils::hasGzipHeader(const std::shared_ptr<CXData>& data) {
    return data && hasGzipHeader(data->bytes(), static_cast<unsigned long>(data->length()));
}

bool ZipUtils::hasGzipHeader(const void* bytes, unsigned long length) {
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    return b && length > 17 && b[0] == 0x1F && b[1] == 0x8B;
}

std::shared_ptr<CXData> ZipUtils::gzipData(const std::shared_ptr<CXData>& data) {
    if (!data)
        return nullptr;
    return gzipData(data->bytes(), static_cast<unsigned long>(data->length()));
}

std::shared_ptr<CXData> ZipUtils::gzipData(const void* bytes, unsigned long length, int level) {
    if (!bytes && length > 0)
        return nullptr;
    const size_t capacity = static_cast<size_t>(compressBound(length)) + 12;
    Bytef* out = static_cast<Bytef*>(std::malloc(capacity));
    if (!out) {
        CXLogMessage(0, "ZipUtils: failed to allocate memory while gzipping %lu bytes", length);
        return nullptr;
    }
    z_stream stream{};
    int status = deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    if (status != Z_OK) {
        CXLogMessage(0, "ZipUtils: failed with error %i while gzipping %lu bytes", status, length);
        std::free(out);
        return nullptr;
    }
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
    stream.next_out = out;
    size_t inLeft = length;
    size_t outLeft = capacity;
    while (status == Z_OK) {
        if (stream.avail_in == 0 && inLeft > 0) {
            stream.avail_in = static_cast<uInt>(std::min(inLeft, kZlibChunk));
            inLeft -= stream.avail_in;
        }
        if (stream.avail_out == 0) {
            if (outLeft == 0)
                break;
            stream.avail_out = static_cast<uInt>(std::min(outLeft, kZlibChunk));
            outLeft -= stream.avail_out;
        }
        status = deflate(&stream, inLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
    }
    const size_t produced = static_cast<size_t>(stream.total_out);
    const int ended = deflateEnd(&stream);
    if (status != Z_STREAM_END || ended != Z_OK) {
        const int error = status == Z_STREAM_END ? ended : (status == Z_OK ? Z_BUF_ERROR : status);
        CXLogMessage(0, "ZipUtils: failed with error %i while gzipping %lu bytes", error, length);
        std::free(out);
        return nullptr;
    }
    if (Bytef* shrunk = static_cast<Bytef*>(std::realloc(out, produced)))
        out = shrunk;
    std::shared_ptr<CXData> result = CXData::dataWithBytesNoCopy(out, produced, true);
    if (!result)
        std::free(out);
    return result;
}

std::shared_ptr<CXData> ZipUtils::gunzipData(const std::shared_ptr<CXData>& data, size_t limit) {
    if (!data || !hasGzipHeader(data))
        return nullptr;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return nullptr;
    std::vector<unsigned char> out;
    unsigned char buffer[65536];
    const Bytef* in = static_cast<const Bytef*>(data->bytes());
    size_t inLeft = data->length();
    int status = Z_OK;
    while (status == Z_OK) {
        if (stream.avail_in == 0 && inLeft > 0) {
            stream.next_in = const_cast<Bytef*>(in);
            stream.avail_in = static_cast<uInt>(std::min(inLeft, kZlibChunk));
            in += stream.avail_in;
            inLeft -= stream.avail_in;
        }
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof buffer - stream.avail_out;
        if (out.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), buffer, buffer + produced);
        // Nothing left to feed and nothing produced: the stream ends early.
        if (status == Z_OK && produced == 0 && stream.avail_in == 0 && inLeft == 0)
            status = Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return nullptr;
    return CXData::dataWithBytes(out.data(), out.size());
}

bool ZipUtils::isSafeEntryName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    if (name[0] == '/' || name[0] == '\\')
        return false;
    // A drive letter would make the name absolute where such names mean something.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const size_t stop = end == std::string::npos ? name.size() : end;
        if (name.compare(start, stop - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

bool ZipUtils::unzipFileToFolder(const std::string& zipPath, const std::string& folder,
                                 std::vector<std::string>* names) {
    if (zipPath.empty() || folder.empty())
        return false;
    unzFile zip = unzOpen64(zipPath.c_str());
    if (!zip && isEmptyZip(zipPath))
        return true;
    if (!zip) {
        CXLogMessage(0, "ZipUtils: cannot open the zip file '%s'", zipPath.c_str());
        return false;
    }

    // The whole directory is checked against the archive limits before anything is written.
    uint64_t entryCount = 0;
    uint64_t totalSize = 0;
    std::vector<std::pair<uint64_t, uint64_t>> dataRanges;
    int status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        EntryInfo entry;
        if (!readEntryInfo(zip, entry)) {
            status = UNZ_BADZIPFILE;
            break;
        }
        if (++entryCount > kMaxEntryCount)
            break;
        uint64_t start = 0;
        if (!isFolderEntry(entry.name) && !refusalOf(entry)) {
            totalSize += entry.info.uncompressed_size;
            if (entry.info.compressed_size > 0 && dataStartOf(zip, start))
                dataRanges.emplace_back(start, start + entry.info.compressed_size);
        }
        status = unzGoToNextFile(zip);
    }
    if (status == UNZ_END_OF_LIST_OF_FILE && haveOverlappingData(dataRanges)) {
        CXLogMessage(0, "ZipUtils: '%s' is not extracted: entries share their data", zipPath.c_str());
        unzClose(zip);
        return false;
    }
    if (status != UNZ_END_OF_LIST_OF_FILE || entryCount > kMaxEntryCount || totalSize > kMaxTotalSize) {
        if (status != UNZ_END_OF_LIST_OF_FILE && entryCount <= kMaxEntryCount)
            CXLogMessage(0, "ZipUtils: the directory of '%s' is damaged (error %i)", zipPath.c_str(), status);
        else
            CXLogMessage(0, "ZipUtils: '%s' is not extracted: it holds more entries or more data than allowed",
                         zipPath.c_str());
        unzClose(zip);
        return false;
    }

    bool complete = true;
    std::vector<char> bytes;
    status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        EntryInfo entry;
        if (!readEntryInfo(zip, entry)) {
            status = UNZ_BADZIPFILE;
            break;
        }
        if (!isFolderEntry(entry.name) && !entry.name.empty()) {
            if (const char* reason = refusalOf(entry)) {
                CXLogMessage(0, "ZipUtils: '%s' in '%s' is not extracted: %s", entry.name.c_str(), zipPath.c_str(),
                             reason);
                complete = false;
            } else if (!readEntryData(zip, entry, bytes)) {
                CXLogMessage(0, "ZipUtils: '%s' in '%s' is not extracted: its data is damaged", entry.name.c_str(),
                             zipPath.c_str());
                complete = false;
            } else {
                std::string relative = entry.name;
                std::replace(relative.begin(), relative.end(), '\\', '/');
                const std::string target = folder + "/" + relative;
                if (!CXFileManager::writeToFileAtomically(target.c_str(), bytes.data(), bytes.size())) {
                    CXLogMessage(0, "ZipUtils: '%s' in '%s' is not extracted: it cannot be written, so the rest "
                                    "is not extracted either", entry.name.c_str(), zipPath.c_str());
                    unzClose(zip);
                    return false;
                }
                if (names)
                    names->push_back(entry.name);
            }
        }
        status = unzGoToNextFile(zip);
    }
    unzClose(zip);
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        CXLogMessage(0, "ZipUtils: the directory of '%s' is damaged (error %i)", zipPath.c_str(), status);
        return false;
    }
    return complete;
}

} // namespace zelkcore
