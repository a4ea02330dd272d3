#include "Plugins/3ds/C3DSImporter.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Linux/CChildProcessCall.h"

#include <lib3ds/file.h>
#include <lib3ds/io.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace zelkcore {

namespace {

// The bytes of the file as the parser's stream. The parser does not check every read and walks
// sub-chunks by their recorded sizes, so a damaged size can send it round one chunk for ever, and
// short reads leave its values unset. Reads past the end therefore yield 0x7F bytes, which make
// every size the parser reads larger than any file so that its loops end, and the stream counts
// its operations: a sound file needs a few per byte, and once a damaged one has used more the
// stream fails and only yields those bytes.
struct MemoryStream {
    std::vector<unsigned char> bytes;
    long position = 0;
    uint64_t operations = 0;
    uint64_t budget = 0;
    bool failed = false;

    bool spend() {
        if (++operations > budget)
            failed = true;
        return !failed;
    }

    static MemoryStream& of(void* self) { return *static_cast<MemoryStream*>(self); }

    static Lib3dsBool error(void* self) { return of(self).failed ? LIB3DS_TRUE : LIB3DS_FALSE; }

    static long seek(void* self, long offset, Lib3dsIoSeek origin) {
        MemoryStream& s = of(self);
        if (!s.spend())
            return -1;
        long base = 0;
        if (origin == LIB3DS_SEEK_CUR)
            base = s.position;
        else if (origin == LIB3DS_SEEK_END)
            base = long(s.bytes.size());
        const long target = base + offset;
        if (target < 0 || (offset > 0 && target < base)) {
            s.failed = true;
            return -1;
        }
        s.position = target;
        return 0;
    }

    static long tell(void* self) { return of(self).position; }

    static size_t read(void* self, void* buffer, size_t size) {
        MemoryStream& s = of(self);
        auto* out = static_cast<unsigned char*>(buffer);
        size_t copied = 0;
        if (s.spend() && s.position >= 0 && size_t(s.position) < s.bytes.size()) {
            copied = std::min(size, s.bytes.size() - size_t(s.position));
            std::memcpy(out, s.bytes.data() + s.position, copied);
        }
        if (copied < size) {
            std::memset(out + copied, 0x7F, size - copied);
            s.failed = true;
        }
        s.position += long(size);
        return copied;
    }

    static size_t write(void*, const void*, size_t) { return 0; }
};

// The chunks on the way to a mesh's face materials, and where their own data ends and their
// sub-chunks begin, as the parser walks them.
constexpr uint16_t kMain = 0x4D4D, kEditor = 0x3D3D, kNamedObject = 0x4000, kTriangles = 0x4100,
                   kPoints = 0x4110, kFaces = 0x4120, kFaceMaterial = 0x4130;

uint16_t word(const std::vector<unsigned char>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t dword(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

// The parser works out each face's normal from the vertices its corners name as soon as it has
// read a mesh, without checking them against the mesh's vertices: the last vertex and face lists of
// the mesh must fit each other.
bool cornersFit(const std::vector<unsigned char>& b, size_t begin, size_t end) {
    uint32_t points = 0;
    uint32_t highest = 0;
    bool faces = false;
    for (size_t at = begin; at < end && end - at >= 6;) {
        const uint16_t id = word(b, at);
        const uint32_t size = dword(b, at + 2);
        if (size < 6 || size > end - at)
            return false;
        const size_t data = at + 6;
        if (id == kPoints && size >= 8) {
            points = word(b, data);
        } else if (id == kFaces && size >= 8) {
            const uint16_t count = word(b, data);
            if (data + 2 + size_t(count) * 8 > at + size)
                return false;
            highest = 0;
            faces = count > 0;
            for (uint16_t f = 0; f < count; ++f)
                for (int k = 0; k < 3; ++k)
                    highest = std::max<uint32_t>(highest, word(b, data + 2 + size_t(f) * 8 + size_t(k) * 2));
        }
        at += size;
    }
    return !faces || highest < points;
}

// The parser writes each face material's name at the face numbers the file lists without
// checking them against the mesh's faces. A file whose lists name a face the mesh does not have,
// or whose chunks on the way there do not fit one another, is refused before the parser sees it.
bool faceMaterialsFit(const std::vector<unsigned char>& b, size_t begin, size_t end, uint16_t parent,
                      uint32_t faces) {
    size_t at = begin;
    while (at < end) {
        if (end - at < 6)
            return false;
        const uint16_t id = word(b, at);
        const uint32_t size = dword(b, at + 2);
        if (size < 6 || size > end - at)
            return false;
        const size_t dataEnd = at + size;
        size_t data = at + 6;
        bool walk = false;
        uint32_t count = faces;
        if ((parent == 0 && id == kMain) || (parent == kMain && id == kEditor)) {
            walk = true;
        } else if (parent == kNamedObject && id == kTriangles) {
            if (!cornersFit(b, data, dataEnd))
                return false;
            walk = true;
        } else if (parent == kEditor && id == kNamedObject) {
            // A name of at most 63 characters and its end.
            size_t length = 0;
            while (data + length < dataEnd && b[data + length] != 0 && length < 64)
                ++length;
            if (data + length >= dataEnd || b[data + length] != 0)
                return false;
            data += length + 1;
            walk = true;
        } else if (parent == kTriangles && id == kFaces) {
            if (dataEnd - data < 2)
                return false;
            count = word(b, data);
            data += 2 + size_t(count) * 8;
            if (data > dataEnd)
                return false;
            walk = true;
        } else if (parent == kFaces && id == kFaceMaterial) {
            size_t length = 0;
            while (data + length < b.size() && b[data + length] != 0 && length < 64)
                ++length;
            if (data + length >= b.size() || b[data + length] != 0)
                return false;
            data += length + 1;
            if (b.size() - data < 2)
                return false;
            const uint16_t listed = word(b, data);
            data += 2;
            if (b.size() - data < size_t(listed) * 2)
                return false;
            for (uint16_t i = 0; i < listed; ++i)
                if (word(b, data + 2 * size_t(i)) >= faces)
                    return false;
        }
        if (walk && !faceMaterialsFit(b, data, dataEnd, id, count))
            return false;
        at = dataEnd;
    }
    return true;
}

bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > C3DSImporter::kMaxFileSize)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.resize(size_t(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    return in.gcount() == std::streamsize(size);
}

bool isUsableMatrix(const Lib3dsMatrix matrix) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(matrix[c][r]))
                return false;
    Lib3dsMatrix inverse;
    std::memcpy(inverse, matrix, sizeof(Lib3dsMatrix));
    if (!lib3ds_matrix_inv(inverse))
        return false;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(inverse[c][r]))
                return false;
    return true;
}

// Whether the node tree nests no deeper than the conversion walks it.
bool nodesNestWithinBound(const Lib3dsNode* first) {
    std::vector<std::pair<const Lib3dsNode*, size_t>> pending;
    for (const Lib3dsNode* node = first; node; node = node->next)
        pending.emplace_back(node, 1);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > C3DSImporter::kMaxNodeDepth)
            return false;
        for (const Lib3dsNode* child = node->childs; child; child = child->next)
            pending.emplace_back(child, depth + 1);
    }
    return true;
}

// What the conversion relies on: every face corner names a vertex of its mesh, every mesh
// matrix can be inverted, and the nodes nest within the bound.
bool isConvertible(const Lib3dsFile& file, std::string* reason) {
    if (!nodesNestWithinBound(file.nodes)) {
        CXLogMessage(0, "C3DSImporter: the file's nodes nest deeper than %zu levels", C3DSImporter::kMaxNodeDepth);
        if (reason)
            *reason = CBaseImporter::kNestedTooDeepReason;
        return false;
    }
    for (const Lib3dsMesh* mesh = file.meshes; mesh; mesh = mesh->next) {
        if ((mesh->points > 0 && !mesh->pointL) || (mesh->faces > 0 && !mesh->faceL))
            return false;
        for (Lib3dsDword f = 0; f < mesh->faces; ++f)
            for (const Lib3dsWord corner : mesh->faceL[f].points)
                if (corner >= mesh->points)
                    return false;
        if (!isUsableMatrix(mesh->matrix))
            return false;
    }
    return std::isfinite(file.master_scale);
}

// Parses the bytes; true when the parser took them whole.
bool parse(MemoryStream& stream, Lib3dsFile* file) {
    Lib3dsIo* io = lib3ds_io_new(&stream, &MemoryStream::error, &MemoryStream::seek, &MemoryStream::tell,
                                 &MemoryStream::read, &MemoryStream::write);
    if (!io)
        return false;
    const bool read = lib3ds_file_read(file, io) == LIB3DS_TRUE;
    lib3ds_io_free(io);
    return read && !stream.failed;
}

uint64_t operationsBudget(size_t size) { return 16 * uint64_t(size) + 4096; }

// The parser keeps a text of its chunk depth for its whole process and grows it by every chunk a
// failed read leaves open, until, some damaged files later, it writes past its end. So a file is
// first parsed by the reader program, which ends with the result; only a file the reader took
// whole is parsed here, where every parse then ends as it began.
bool parsesWholeApart(const std::vector<unsigned char>& bytes, const std::function<bool()>& stop,
                      std::string* reason) {
    CChildProcessCall::Request request;
    request.stop = stop;
    request.program = CChildProcessCall::readerProgram();
    request.arguments = CChildProcessCall::readerArguments({"3ds"});
    request.input = bytes.data();
    request.inputSize = bytes.size();
    const CChildProcessCall::Result result = CChildProcessCall::run(request);
    if (!result.answered()) {
        const std::string described = CChildProcessCall::describeFailure(result, "The 3D Studio reader", request);
        CXLogMessage(0, "C3DSImporter: %s", described.c_str());
        if (reason)
            *reason = described;
        return false;
    }
    return result.answer == "1";
}

} // namespace

bool C3DSImporter::parsesWhole(const void* data, size_t size) {
    MemoryStream stream;
    stream.bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    stream.budget = operationsBudget(size);
    Lib3dsFile* file = lib3ds_file_new();
    return file && parse(stream, file);
}

std::shared_ptr<Lib3dsFile> C3DSImporter::loadFile(const std::string& path, const std::function<bool()>& stop,
                                                std::string* reason) {
    MemoryStream stream;
    if (!readWholeFile(path, stream.bytes) || stream.bytes.size() < 6)
        return nullptr;
    // The file is its first chunk; what follows it is not read.
    const uint32_t whole = dword(stream.bytes, 2);
    if (whole < 6 || whole > stream.bytes.size() || !faceMaterialsFit(stream.bytes, 0, whole, 0, 0))
        return nullptr;
    stream.budget = operationsBudget(stream.bytes.size());
    if (!parsesWholeApart(stream.bytes, stop, reason))
        return nullptr;
    Lib3dsFile* file = lib3ds_file_new();
    if (!file)
        return nullptr;
    const bool read = parse(stream, file);
    std::shared_ptr<Lib3dsFile> result(file, &lib3ds_file_free);
    if (!read || !isConvertible(*file, reason))
        return nullptr;
    return result;
}

} // namespace zelkcore
