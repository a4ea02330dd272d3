// Packs each given "Home.xml" source into <output>/<stem>.sh3d with the models it names: a chair
// (a textured box with its material library and a PNG texture of green and white squares) and a
// door panel, and writes "old.sh3d", an archive that only has a serialized "Home" entry.
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

void appendBig(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBig(png, uint32_t(data.size()));
    std::string body = type;
    body += data;
    png += body;
    appendBig(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A 64 by 64 RGB picture of 8-pixel squares, green and white.
std::string checkerPng() {
    const int side = 64;
    std::string raw;
    for (int y = 0; y < side; ++y) {
        raw += char(0);
        for (int x = 0; x < side; ++x) {
            const bool green = ((x / 8) + (y / 8)) % 2 == 0;
            raw += char(green ? 0x20 : 0xFF);
            raw += char(green ? 0xA0 : 0xFF);
            raw += char(green ? 0x30 : 0xFF);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBig(header, side);
    appendBig(header, side);
    header += char(8); // bits
    header += char(2); // RGB
    header += std::string(3, '\0');
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", std::string());
    return png;
}

// A box from (0, 0, 0) to (w, h, d) in the file's units, Y up, every face mapped to the whole
// texture.
std::string boxObj(const char* library, const char* material, float w, float h, float d) {
    std::ostringstream obj;
    obj << "mtllib " << library << "\n";
    const float xs[] = {0, w}, ys[] = {0, h}, zs[] = {0, d};
    for (float z : zs)
        for (float y : ys)
            for (float x : xs)
                obj << "v " << x << " " << y << " " << z << "\n";
    obj << "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl " << material << "\n";
    // Counter-clockwise seen from outside, as OBJ files turn their front faces.
    const int faces[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    for (const auto& face : faces)
        obj << "f " << face[0] << "/1 " << face[1] << "/2 " << face[2] << "/3 " << face[3] << "/4\n";
    return obj.str();
}

bool writeZip(const fs::path& path, const Entries& entries) {
    zipFile file = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    if (!file)
        return false;
    bool ok = true;
    for (const auto& [name, bytes] : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(file, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(file, bytes.data(), unsigned(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(file) == ZIP_OK;
    }
    return zipClose(file, nullptr) == ZIP_OK && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillo_make_sh3d <output folder> <Home.xml sources>...\n");
        return 2;
    }
    const fs::path output = argv[1];
    fs::create_directories(output);
    const Entries models = {
        {"models/chair.obj", boxObj("chair.mtl", "fabric", 60, 90, 60)},
        {"models/chair.mtl", "newmtl fabric\nKd 1 1 1\nmap_Kd chair.png\n"},
        {"models/chair.png", checkerPng()},
        {"models/door.obj", boxObj("door.mtl", "wood", 90, 210, 5)},
        {"models/door.mtl", "newmtl wood\nKd 0.55 0.35 0.2\n"},
    };
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::ostringstream xml;
        xml << in.rdbuf();
        Entries entries = {{"Home", "serialized home"}, {"Home.xml", xml.str()}};
        entries.insert(entries.end(), models.begin(), models.end());
        const fs::path target = output / (fs::path(argv[i]).stem().string() + ".sh3d");
        if (!writeZip(target, entries)) {
            std::fprintf(stderr, "quillo_make_sh3d: %s could not be written\n", target.string().c_str());
            return 1;
        }
    }
    return writeZip(output / "old.sh3d", {{"Home", "serialized home"}}) ? 0 : 1;
}
