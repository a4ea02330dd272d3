/*
 * Puts a "uuid" box into the first track of an MP4 movie and corrects the chunk offset tables for
 * the bytes that move. insertInto and insertIntoFile each find the single top-level movie box, in
 * memory or on disk, and hand its bytes to rewriteMovieBox. That parses them into a tree of Nodes,
 * which Writer writes out again, repeatedly if the growth changes. Both callers then join the new
 * movie box with the unchanged bytes around it; the file version does so in a temporary file that
 * replaces the movie by rename.
 */
#include "Platform/Mp4Boxes/TrackBoxInserter.h"

#include "Platform/Mp4Boxes/BoxReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <utility>

namespace mp4boxes {

namespace {

// The movie box is read whole; one beyond this is not a movie this program writes or edits.
constexpr uint64_t kMaxMovieBoxSize = uint64_t(1) << 30;
constexpr uint32_t kMaxDepth = 8;

// One box of the parsed movie box. Its header's offsets count from the start of the movie box, not
// of the file. Children are filled in only for containers; any other box is a leaf.
struct Node {
    BoxHeader m_header;
    std::vector<Node> m_children;
    bool m_container = false;
};

bool parseChildren(const uint8_t* base, uint64_t baseSize, Node& parent, std::string& error, uint32_t depth) {
    uint64_t offset = parent.m_header.payloadOffset();
    const uint64_t end = parent.m_header.end();
    while (offset < end) {
        Node child;
        if (!readBoxHeader(base + offset, size_t(baseSize - offset), offset, end, child.m_header, error))
            return false;
        const std::string type = child.m_header.type();
        if (isContainerOnTablePath(type) && type != "moov") {
            if (depth >= kMaxDepth) {
                error = "boxes are nested too deep";
                return false;
            }
            child.m_container = true;
            if (!parseChildren(base, baseSize, child, error, depth + 1))
                return false;
        } else if (type == "stco" || type == "co64") {
            // Checked here so that writeTable can rely on the entry count and read without bounds
            // checks of its own.
            const uint64_t payload = child.m_header.m_size - child.m_header.m_headerSize;
            const uint64_t width = type == "stco" ? 4 : 8;
            if (payload < 8 || (payload - 8) / width < readBigEndian32(base + child.m_header.payloadOffset() + 4)) {
                error = "a chunk offset table is cut short";
                return false;
            }
        }
        offset = child.m_header.end();
        parent.m_children.push_back(std::move(child));
    }
    return true;
}

// Leaves the size for patchSize to fill in, as it is known only after the content. With `large`
// the 32-bit field keeps its 1 and the 8 zero bytes after the type are overwritten.
void appendHeader(std::vector<uint8_t>& out, const char* type, bool large) {
    appendBigEndian32(out, large ? 1 : 0);
    out.insert(out.end(), type, type + 4);
    if (large)
        appendBigEndian64(out, 0);
}

// Writes the final size into a header appended at `start` by appendHeader.
bool patchSize(std::vector<uint8_t>& out, size_t start, bool large, std::string& error) {
    const uint64_t size = out.size() - start;
    std::vector<uint8_t> bytes;
    if (large) {
        appendBigEndian64(bytes, size);
        std::memcpy(out.data() + start + 8, bytes.data(), 8);
        return true;
    }
    if (size > std::numeric_limits<uint32_t>::max()) {
        error = "the movie's index would grow beyond a 32-bit box size";
        return false;
    }
    appendBigEndian32(bytes, uint32_t(size));
    std::memcpy(out.data() + start, bytes.data(), 4);
    return true;
}

// Writes the tree back to bytes with the offsets moved by m_shift. It borrows everything it points
// to and leaves the tree as it is, so rewriteMovieBox can run it again with another shift.
struct Writer {
    const uint8_t* m_base;
    uint64_t m_moovEnd;   // where the original movie box ends in its file
    uint64_t m_shift;
    const Node* m_firstTrack;
    const std::vector<uint8_t>* m_newBox;
    std::string* m_error;

    // Only data behind the movie box moves. With the box ending at 1000 and a shift of 124, offset
    // 1000 becomes 1124 while 48 stays 48.
    uint64_t moved(uint64_t offset) const { return offset >= m_moovEnd ? offset + m_shift : offset; }

    void copyRaw(const Node& node, std::vector<uint8_t>& out) const {
        out.insert(out.end(), m_base + node.m_header.m_offset, m_base + node.m_header.end());
    }

    void writeTable(const Node& node, std::vector<uint8_t>& out) const {
        const uint8_t* payload = m_base + node.m_header.payloadOffset();
        const bool wide = node.m_header.type() == "co64";
        const uint32_t count = readBigEndian32(payload + 4);
        std::vector<uint64_t> offsets(count);
        // One entry past 32 bits turns the whole table into "co64", as a table has a single entry
        // width: 4294967290 moved by 124 is 4294967414, above the limit of 4294967295. A table
        // that is already "co64" stays so.
        bool needsWide = wide;
        for (uint32_t i = 0; i < count; ++i) {
            offsets[i] = moved(wide ? readBigEndian64(payload + 8 + 8 * size_t(i)) : readBigEndian32(payload + 8 + 4 * size_t(i)));
            needsWide = needsWide || offsets[i] > std::numeric_limits<uint32_t>::max();
        }
        const size_t start = out.size();
        const bool large = node.m_header.m_largeSize;
        appendHeader(out, needsWide ? "co64" : "stco", large);
        out.insert(out.end(), payload, payload + 8); // version, flags, entry count
        for (uint64_t offset : offsets) {
            if (needsWide)
                appendBigEndian64(out, offset);
            else
                appendBigEndian32(out, uint32_t(offset));
        }
        // Whatever followed the entries in the original box stays after them.
        const uint64_t used = 8 + uint64_t(count) * (wide ? 8 : 4);
        out.insert(out.end(), payload + used, m_base + node.m_header.end());
        // A failure here shows only as text in m_error, which rewriteMovieBox tests after each
        // pass.
        patchSize(out, start, large, *m_error);
    }

    bool write(const Node& node, std::vector<uint8_t>& out) const {
        const std::string type = node.m_header.type();
        if (type == "stco" || type == "co64") {
            writeTable(node, out);
            return true;
        }
        if (!node.m_container) {
            copyRaw(node, out);
            return true;
        }
        const size_t start = out.size();
        const bool large = node.m_header.m_largeSize;
        appendHeader(out, node.m_header.m_type, large);
        // The new box goes in front of the track's other children, so a last child of size 0,
        // which runs to its parent's end, cannot swallow it.
        if (&node == m_firstTrack)
            out.insert(out.end(), m_newBox->begin(), m_newBox->end());
        for (const Node& child : node.m_children)
            if (!write(child, out))
                return false;
        return patchSize(out, start, large, *m_error);
    }
};

} // namespace

TrackBoxInserter::TrackBoxInserter(const uint8_t (&extendedType)[16], std::string payload)
    : m_payload(std::move(payload)) {
    std::memcpy(m_extendedType, extendedType, 16);
}

// `moov` must hold exactly one movie box, while moovOffset, its place in the file, matters only
// for deciding which offsets move. `out` is meaningful only with kInserted; kNoTrack and
// kAlreadyPresent return with it untouched and m_error empty.
TrackBoxInserter::Result TrackBoxInserter::rewriteMovieBox(const uint8_t* moov, size_t size, uint64_t moovOffset,
                                                           std::vector<uint8_t>& out) {
    m_error.clear();
    Node root;
    if (!readBoxHeader(moov, size, 0, size, root.m_header, m_error))
        return Result::kDamaged;
    if (root.m_header.type() != "moov" || root.m_header.m_size != size) {
        m_error = "not a movie box";
        return Result::kDamaged;
    }
    root.m_container = true;
    if (!parseChildren(moov, size, root, m_error, 1))
        return Result::kDamaged;
    const Node* firstTrack = nullptr;
    for (const Node& child : root.m_children)
        if (child.m_header.type() == "trak") {
            firstTrack = &child;
            break;
        }
    if (!firstTrack)
        return Result::kNoTrack;
    // Only direct children of the first track count; the same box in a later track does not
    // prevent the insertion.
    for (const Node& child : firstTrack->m_children)
        if (child.m_header.type() == "uuid" && std::memcmp(child.m_header.m_extendedType, m_extendedType, 16) == 0)
            return Result::kAlreadyPresent;

    std::vector<uint8_t> box;
    appendBigEndian32(box, uint32_t(8 + 16 + m_payload.size()));
    box.insert(box.end(), {'u', 'u', 'i', 'd'});
    box.insert(box.end(), m_extendedType, m_extendedType + 16);
    box.insert(box.end(), m_payload.begin(), m_payload.end());

    // A table turned 64-bit grows the movie box again, which moves the offsets further: repeat
    // until the growth the offsets were moved by is the growth that came out.
    Writer writer{moov, moovOffset + size, box.size(), firstTrack, &box, &m_error};
    // The first shift is right unless a table widens. With a 124-byte box and one table of 1000
    // entries turned 64-bit, pass one grows by 124 + 4000 = 4124; pass two moves by 4124, grows by
    // 4124 again and is accepted.
    for (int pass = 0; pass < 4; ++pass) {
        out.clear();
        out.reserve(size + box.size());
        if (!writer.write(root, out) || !m_error.empty())
            return Result::kFailed;
        const uint64_t growth = out.size() - size;
        if (growth == writer.m_shift)
            return Result::kInserted;
        writer.m_shift = growth;
    }
    m_error = "the chunk offsets did not settle";
    return Result::kFailed;
}

// `out` must be another vector than `movie`, as it is cleared before the old bytes are copied.
// With any result but kInserted it stays as it was.
TrackBoxInserter::Result TrackBoxInserter::insertInto(const std::vector<uint8_t>& movie, std::vector<uint8_t>& out) {
    m_error.clear();
    uint64_t offset = 0;
    BoxHeader moov;
    bool found = false;
    while (offset < movie.size()) {
        BoxHeader header;
        if (!readBoxHeader(movie.data() + offset, size_t(movie.size() - offset), offset, movie.size(), header, m_error))
            return Result::kDamaged;
        if (header.type() == "moov") {
            if (found) {
                m_error = "more than one movie box";
                return Result::kDamaged;
            }
            moov = header;
            found = true;
        }
        offset = header.end();
    }
    if (!found) {
        m_error = "no movie box";
        return Result::kDamaged;
    }
    std::vector<uint8_t> newMoov;
    const Result result = rewriteMovieBox(movie.data() + moov.m_offset, size_t(moov.m_size), moov.m_offset, newMoov);
    if (result != Result::kInserted)
        return result;
    out.clear();
    out.reserve(movie.size() + newMoov.size() - moov.m_size);
    out.insert(out.end(), movie.begin(), movie.begin() + std::ptrdiff_t(moov.m_offset));
    out.insert(out.end(), newMoov.begin(), newMoov.end());
    out.insert(out.end(), movie.begin() + std::ptrdiff_t(moov.end()), movie.end());
    return result;
}

namespace {

// Loops because pread may return less than asked. Reaching the end of the file early counts as
// failure.
bool readAll(int fd, uint64_t offset, uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = pread(fd, data, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

// Writes at the descriptor's current position and advances it, so calls in a row append.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Copies a range of one file to the end of another, in the kernel where it can.
bool copyRange(int in, uint64_t offset, uint64_t size, int out) {
    // Three ways follow in turn, each starting where the one before stopped, with `size` as what
    // is left. The null output offset makes the kernel use and advance the position of `out`,
    // which keeps the copied ranges in sequence.
    loff_t from = loff_t(offset);
    while (size > 0) {
        const ssize_t n = copy_file_range(in, &from, out, nullptr, size_t(std::min<uint64_t>(size, 1u << 30)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        // Not yet a failure: whatever is left falls to the next way.
        if (n <= 0)
            break;
        size -= uint64_t(n);
    }
    // Where the file systems cannot copy ranges between them, sendfile still copies in the kernel.
    off_t position = off_t(from);
    while (size > 0) {
        const ssize_t n = sendfile(out, in, &position, size_t(std::min<uint64_t>(size, 1u << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        size -= uint64_t(n);
    }
    from = loff_t(position);
    std::vector<uint8_t> buffer(size > 0 ? size_t(1) << 20 : 0);
    while (size > 0) {
        const size_t chunk = size_t(std::min<uint64_t>(size, buffer.size()));
        if (!readAll(in, uint64_t(from), buffer.data(), chunk) || !writeAll(out, buffer.data(), chunk))
            return false;
        from += loff_t(chunk);
        size -= chunk;
    }
    return true;
}

// Closes the descriptor on every return from the scope. It is not to be copied, or the descriptor
// would be closed twice.
struct FileCloser {
    int m_fd;
    ~FileCloser() {
        if (m_fd >= 0)
            close(m_fd);
    }
};

} // namespace

// The movie itself is only read until the final rename, so a failure before that leaves it as it
// was.
TrackBoxInserter::Result TrackBoxInserter::insertIntoFile(const std::string& path) {
    m_error.clear();
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        m_error = "the movie cannot be opened: ";
        m_error += std::strerror(errno);
        return Result::kFailed;
    }
    FileCloser closeIn{in};
    struct stat status {};
    if (fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
        m_error = "the movie is not a file";
        return Result::kFailed;
    }
    const uint64_t fileSize = uint64_t(status.st_size);

    uint64_t offset = 0;
    BoxHeader moov;
    bool found = false;
    while (offset < fileSize) {
        // The longest header takes 32 bytes: 8, plus 8 for a 64-bit size, plus 16 for an extended
        // type. Near the end of the file less is asked for, since readAll fails on a short read.
        uint8_t bytes[32] = {};
        const size_t want = size_t(std::min<uint64_t>(sizeof bytes, fileSize - offset));
        if (!readAll(in, offset, bytes, want)) {
            m_error = "the movie cannot be read";
            return Result::kFailed;
        }
        BoxHeader header;
        if (!readBoxHeader(bytes, want, offset, fileSize, header, m_error))
            return Result::kDamaged;
        if (header.type() == "moov") {
            if (found) {
                m_error = "more than one movie box";
                return Result::kDamaged;
            }
            moov = header;
            found = true;
        }
        offset = header.end();
    }
    if (!found) {
        m_error = "no movie box";
        return Result::kDamaged;
    }
    if (moov.m_size > kMaxMovieBoxSize) {
        m_error = "the movie box is too large";
        return Result::kDamaged;
    }
    std::vector<uint8_t> oldMoov(size_t(moov.m_size));
    if (!readAll(in, moov.m_offset, oldMoov.data(), oldMoov.size())) {
        m_error = "the movie cannot be read";
        return Result::kFailed;
    }
    std::vector<uint8_t> newMoov;
    const Result result = rewriteMovieBox(oldMoov.data(), oldMoov.size(), moov.m_offset, newMoov);
    if (result != Result::kInserted)
        return result;

    // The temporary file sits in the movie's own folder because rename cannot cross file systems.
    // "clips/a.mp4" gives "clips/.a.mp4.XXXXXX", whose X's mkstemp replaces in place.
    const size_t slash = path.find_last_of('/');
    std::string temporary = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    temporary += ".";
    temporary += slash == std::string::npos ? path : path.substr(slash + 1);
    temporary += ".XXXXXX";
    const int out = mkstemp(temporary.data());
    if (out < 0) {
        m_error = "no temporary file can be made beside the movie: ";
        m_error += std::strerror(errno);
        return Result::kFailed;
    }
    // The order builds the file: the bytes before the movie box, the new box, the bytes after it.
    // fchmod carries over the permission bits, as mkstemp makes the file for its owner only, and
    // fsync puts the data on disk before the rename.
    bool written = fchmod(out, status.st_mode & 07777) == 0 && copyRange(in, 0, moov.m_offset, out) &&
                   writeAll(out, newMoov.data(), newMoov.size()) &&
                   copyRange(in, moov.end(), fileSize - moov.end(), out) && fsync(out) == 0;
    // close stands first in the expression so that it runs even after a failed write; its own
    // error counts too.
    written = close(out) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        m_error = "the edited movie cannot be written: ";
        m_error += std::strerror(errno);
        unlink(temporary.c_str());
        return Result::kFailed;
    }
    return result;
}

} // namespace mp4boxes
