/*
 * Writes a package file through minizip, whose file access is replaced by functions over one stdio
 * file that also keep count of the current byte offset. addData takes the place of the next local
 * header from that offset, and from it the zero padding that goes before the entry's data. The
 * calls go in the order open, addFile or addData for each entry, then close. An addData that fails
 * on an open archive is remembered, so that close answers false.
 */
#include "Platform/UsdZ/UsdzArchive.h"

#include <minizip/zip.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace usdz {

namespace {

constexpr size_t kLocalHeaderSize = 30;

// A read-only mapping of a whole file; empty when it cannot be made.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
            return;
        void* data = ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, m_fd, 0);
        if (data == MAP_FAILED)
            return;
        m_data = data;
        m_size = size_t(info.st_size);
    }
    ~MappedFile() {
        if (m_data)
            ::munmap(m_data, m_size);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    const void* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    int m_fd = -1;
    void* m_data = nullptr;
    size_t m_size = 0;
};

} // namespace

// The archive's file, with the position minizip has reached, so that the padding of the next
// entry is known before its header is written.
struct UsdzArchive::Stream {
    FILE* file = nullptr;
    uint64_t position = 0;
};

namespace {

// minizip's open call gets the file that UsdzArchive::open has already created, so the path and
// mode it passes are ignored.
voidpf openStream(voidpf opaque, const void*, int) {
    auto* stream = static_cast<UsdzArchive::Stream*>(opaque);
    return stream->file;
}

uLong readStream(voidpf opaque, voidpf, void* buffer, uLong size) {
    auto* stream = static_cast<UsdzArchive::Stream*>(opaque);
    const size_t n = std::fread(buffer, 1, size, stream->file);
    stream->position += n;
    return uLong(n);
}

uLong writeStream(voidpf opaque, voidpf, const void* buffer, uLong size) {
    auto* stream = static_cast<UsdzArchive::Stream*>(opaque);
    const size_t n = std::fwrite(buffer, 1, size, stream->file);
    stream->position += n;
    return uLong(n);
}

ZPOS64_T tellStream(voidpf opaque, voidpf) { return static_cast<UsdzArchive::Stream*>(opaque)->position; }

long seekStream(voidpf opaque, voidpf, ZPOS64_T offset, int origin) {
    auto* stream = static_cast<UsdzArchive::Stream*>(opaque);
    int whence = SEEK_SET;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        whence = SEEK_CUR;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        whence = SEEK_END;
    // The offset arrives unsigned; one above the largest off_t would turn negative in the cast, so
    // it is refused first. The position is then read back from the file, because a seek from the
    // current place or the end does not give it directly.
    if (offset > uint64_t(std::numeric_limits<off_t>::max()) || ::fseeko(stream->file, off_t(offset), whence) != 0)
        return -1;
    const off_t at = ::ftello(stream->file);
    if (at < 0)
        return -1;
    stream->position = uint64_t(at);
    return 0;
}

int closeStream(voidpf opaque, voidpf) {
    auto* stream = static_cast<UsdzArchive::Stream*>(opaque);
    const int result = std::fclose(stream->file);
    stream->file = nullptr;
    return result;
}

int errorStream(voidpf opaque, voidpf) { return std::ferror(static_cast<UsdzArchive::Stream*>(opaque)->file); }

} // namespace

UsdzArchive::UsdzArchive() = default;

UsdzArchive::~UsdzArchive() {
    // zipClose still writes through m_stream and closes its file by way of closeStream, which
    // clears the pointer. The stream must therefore outlive it, and the fclose below is for a file
    // that minizip did not take over.
    if (m_zip)
        zipClose(m_zip, nullptr);
    if (m_stream && m_stream->file)
        std::fclose(m_stream->file);
    delete m_stream;
}

uint16_t UsdzArchive::paddingFor(uint64_t headerOffset, size_t nameLength) {
    // A header at 0 with a name of 10 bytes would put the data at 40, so 24 zero bytes move it to
    // 64. With a name of 34 bytes it lands on 64 already, and the outer remainder turns 64 into 0.
    const uint64_t dataStart = headerOffset + kLocalHeaderSize + nameLength;
    return uint16_t((kAlignment - dataStart % kAlignment) % kAlignment);
}

bool UsdzArchive::open(const std::string& path) {
    if (m_zip || m_stream)
        return false;
    m_stream = new Stream;
    m_stream->file = std::fopen(path.c_str(), "w+b");
    if (!m_stream->file)
        return false;
    zlib_filefunc64_def functions{};
    functions.zopen64_file = openStream;
    functions.zread_file = readStream;
    functions.zwrite_file = writeStream;
    functions.ztell64_file = tellStream;
    functions.zseek64_file = seekStream;
    functions.zclose_file = closeStream;
    functions.zerror_file = errorStream;
    functions.opaque = m_stream;
    m_zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    return m_zip != nullptr;
}

bool UsdzArchive::addFile(const std::string& sourcePath, const std::string& entryName) {
    if (sourcePath.empty() || entryName.empty())
        return false;
    MappedFile file(sourcePath);
    if (!file.data())
        return false;
    return addData(file.data(), file.size(), entryName);
}

bool UsdzArchive::addData(const void* data, size_t size, const std::string& entryName) {
    // A bad argument on an open archive also marks it as failed. The size limit keeps the entry
    // within 32-bit size fields, as no zip64 entry is asked for below.
    if (!m_zip || m_failed || entryName.empty() || !data || size == 0 || size >= 0xFFFFFFFFull) {
        m_failed = m_failed || m_zip != nullptr;
        return false;
    }
    const std::vector<char> padding(paddingFor(m_stream->position, entryName.size()), 0);
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip4_64(m_zip, entryName.c_str(), &info, padding.empty() ? nullptr : padding.data(),
                                      uInt(padding.size()), nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                      Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0x800, 0) == ZIP_OK;
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t done = 0; ok && done < size;) {
        const size_t chunk = std::min<size_t>(size - done, 1u << 30);
        ok = zipWriteInFileInZip(m_zip, bytes + done, unsigned(chunk)) == ZIP_OK;
        done += chunk;
    }
    // The entry is closed even after a failed write; ok is tested second so that it cannot skip
    // the call.
    ok = zipCloseFileInZip(m_zip) == ZIP_OK && ok;
    m_failed = m_failed || !ok;
    return ok;
}

bool UsdzArchive::close() {
    if (!m_zip)
        return false;
    // zipClose frees its handle whatever it returns, so the pointer is dropped in both cases.
    // m_stream stays set, and open refuses a second use of the object.
    const bool ok = zipClose(m_zip, nullptr) == ZIP_OK;
    m_zip = nullptr;
    return ok && !m_failed;
}

} // namespace usdz
