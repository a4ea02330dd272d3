// Writes the shipped materials of the content bundle from the checked-in material table: one
// read-only material script per row, written by the catalog's own script writer, and for each
// textured row a 512 × 512 tileable PNG drawn here from the row's recipe and seed. Every drawing
// step wraps at the image's edges, and all randomness comes from the row's seed through a fixed
// integer hash, so the same table gives the same bytes on every build.
// Usage: quillo_content <materials.tsv> <bundle's Materials folder>
// (quillo_content --roof-templates <folder> writes the roof templates instead, --project-templates
// <folder> the project templates)
#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Environment/CGlobals.h"
#include "Core/Materials/CBaseOrganizer.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialOrganizer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSize = 512;
constexpr double kTwoPi = 6.283185307179586;

struct Colour {
    double r = 1.0, g = 1.0, b = 1.0;
};

struct Row {
    std::string id;
    std::string fullName;
    Colour colour;
    Colour accent;
    double opacity = 1.0;
    double tileU = 1.0, tileV = 1.0;
    std::string recipe;
    std::map<std::string, double> parameters;
    uint64_t seed = 0;

    double parameter(const std::string& key, double fallback) const {
        const auto found = parameters.find(key);
        return found == parameters.end() ? fallback : found->second;
    }
};

bool parseColour(const std::string& text, Colour& out) {
    if (text.size() != 7 || text[0] != '#')
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str() + 1, &end, 16);
    if (*end)
        return false;
    out = {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
    return true;
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

bool readTable(const std::string& path, std::vector<Row>& rows, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> cells = splitAt(line, '\t');
        Row row;
        const auto fail = [&](const char* what) {
            error = path + ":" + std::to_string(number) + ": " + what;
            return false;
        };
        if (cells.size() != 10)
            return fail("ten tab-separated cells expected");
        row.id = cells[0];
        row.fullName = cells[1];
        if (row.id.size() != 38 || row.id.front() != '{' || row.id.back() != '}')
            return fail("the id is no braced GUID");
        if (row.fullName.find('/') == std::string::npos)
            return fail("the full name has no category");
        if (!parseColour(cells[2], row.colour) || (cells[3] != "-" && !parseColour(cells[3], row.accent)))
            return fail("a colour is no #rrggbb");
        if (cells[3] == "-")
            row.accent = row.colour;
        row.opacity = std::atof(cells[4].c_str());
        row.tileU = std::atof(cells[5].c_str());
        row.tileV = std::atof(cells[6].c_str());
        if (!(row.opacity > 0.0 && row.opacity <= 1.0) || !(row.tileU > 0.0) || !(row.tileV > 0.0))
            return fail("opacity or tile size out of range");
        row.recipe = cells[7];
        if (cells[8] != "-") {
            for (const std::string& pair : splitAt(cells[8], ',')) {
                const size_t equals = pair.find('=');
                if (equals == std::string::npos)
                    return fail("a parameter is no key=value");
                row.parameters[pair.substr(0, equals)] = std::atof(pair.c_str() + equals + 1);
            }
        }
        row.seed = std::strtoull(cells[9].c_str(), nullptr, 10);
        rows.push_back(std::move(row));
    }
    return true;
}

// ---- deterministic, wrapping noise ----

uint64_t mix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A value in [0, 1) for a lattice point.
double hash01(uint64_t seed, int64_t a, int64_t b = 0, int64_t c = 0) {
    const uint64_t h = mix64(seed ^ mix64(uint64_t(a) * 0x100000001B3ull ^ mix64(uint64_t(b) + 0x51ED27ull) ^
                                          mix64(uint64_t(c) * 0x2545F4914F6CDD1Dull)));
    return double(h >> 11) * (1.0 / 9007199254740992.0);
}

int wrap(int64_t value, int period) {
    const int64_t m = value % period;
    return int(m < 0 ? m + period : m);
}

double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

// Value noise over a lattice of periodX × periodY cells across the image, so it wraps.
double valueNoise(double x, double y, int periodX, int periodY, uint64_t seed) {
    const double u = x / kSize * periodX, v = y / kSize * periodY;
    const int64_t iu = int64_t(std::floor(u)), iv = int64_t(std::floor(v));
    const double fu = smooth(u - double(iu)), fv = smooth(v - double(iv));
    const auto at = [&](int64_t a, int64_t b) { return hash01(seed, wrap(a, periodX), wrap(b, periodY)); };
    const double top = at(iu, iv) + (at(iu + 1, iv) - at(iu, iv)) * fu;
    const double bottom = at(iu, iv + 1) + (at(iu + 1, iv + 1) - at(iu, iv + 1)) * fu;
    return top + (bottom - top) * fv;
}

// Octaves of value noise, each twice as fine; about [0, 1].
double fractal(double x, double y, int periodX, int periodY, int octaves, uint64_t seed) {
    double sum = 0.0, amplitude = 0.5, total = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, periodX << i, periodY << i, mix64(seed + uint64_t(i)));
        total += amplitude;
        amplitude *= 0.5;
    }
    return sum / total;
}

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

Colour mixColour(const Colour& a, const Colour& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scaled(const Colour& c, double factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

// The colour of one pixel of a recipe.
using Painter = Colour (*)(const Row&, int x, int y);

Colour paintNoise(const Row& row, int x, int y) {
    const int scale = std::max(1, int(row.parameter("scale", 16)));
    const int octaves = std::max(1, int(row.parameter("octaves", 5)));
    double t = fractal(x, y, scale, scale, octaves, row.seed);
    if (row.parameter("veins", 0) > 0) {
        // Marble: thin dark veins along a warped diagonal that repeats a whole number of times.
        const double phase = kTwoPi * (2.0 * x + 1.0 * y) / kSize + 7.0 * t;
        t = std::pow(1.0 - std::fabs(std::sin(phase)), 6.0);
    } else {
        t = clamp01((t - 0.5) * 2.2 + 0.5);
    }
    const double speckle = row.parameter("speckle", 0);
    if (speckle > 0)
        t = clamp01(t + (hash01(row.seed ^ 0x5EC, x, y) - 0.5) * speckle);
    return mixColour(row.colour, row.accent, t);
}

Colour paintBrushed(const Row& row, int x, int y) {
    // Streaks along x: coarse across the streaks, long along them.
    double t = fractal(x, y, 2, 128, 3, row.seed) * 0.7 + hash01(row.seed, wrap(y, kSize)) * 0.3;
    const int ribs = int(row.parameter("ribs", 0));
    if (ribs > 0) {
        // Standing seams of a metal roof: a ridge every 512 / ribs pixels along x.
        const double c = std::cos(kTwoPi * ribs * x / kSize);
        t = clamp01(t * 0.5 + std::pow(std::max(0.0, c), 24.0) * 0.8);
    }
    return mixColour(row.colour, row.accent, clamp01(t));
}

// Periodic cells: one feature point in each of n × n squares; grout where two cells meet.
Colour paintCells(const Row& row, int x, int y) {
    const int n = std::max(1, int(row.parameter("cells", 8)));
    const double grout = row.parameter("grout", 0.08);
    const double cell = double(kSize) / n;
    const double u = (x + 0.5) / cell, v = (y + 0.5) / cell;
    const int64_t cu = int64_t(std::floor(u)), cv = int64_t(std::floor(v));
    double nearest = 1e9, second = 1e9;
    int64_t bestU = 0, bestV = 0;
    for (int64_t dv = -1; dv <= 1; ++dv)
        for (int64_t du = -1; du <= 1; ++du) {
            const int64_t a = cu + du, b = cv + dv;
            const int wa = wrap(a, n), wb = wrap(b, n);
            const double px = double(a) + 0.15 + 0.7 * hash01(row.seed, wa, wb, 1);
            const double py = double(b) + 0.15 + 0.7 * hash01(row.seed, wa, wb, 2);
            const double d = std::hypot(px - u, py - v);
            if (d < nearest) {
                second = nearest;
                nearest = d;
                bestU = wa;
                bestV = wb;
            } else if (d < second) {
                second = d;
            }
        }
    const double tone = 0.75 + 0.5 * hash01(row.seed, bestU, bestV, 3);
    const double surface = fractal(x, y, 16, 16, 3, row.seed + 9);
    Colour c = scaled(mixColour(row.colour, row.accent, 0.35 * surface), tone);
    if (second - nearest < grout)
        c = mixColour(row.accent, scaled(row.accent, 0.8), surface);
    return c;
}

Colour paintPlanks(const Row& row, int x, int y) {
    const int rows = std::max(1, int(row.parameter("rows", 8)));
    const int lengths = std::max(1, int(row.parameter("lengths", 2)));
    const int seam = int(row.parameter("seams", 2));
    const double grainAmount = row.parameter("grain", 1.0);
    const int height = kSize / rows;
    const int band = y / height;
    // Each band starts its planks at an offset of its own; planks wrap around the image.
    const int length = kSize / lengths;
    const int offset = int(hash01(row.seed, band, 0, 4) * length);
    const int along = wrap(x + offset, kSize);
    const int plank = along / length;
    const double tone = 0.85 + 0.3 * hash01(row.seed, band, plank, 5);
    const double grain = fractal(x, y, 2, rows * 8, 4, row.seed + uint64_t(band) * 131 + uint64_t(plank));
    const double rings = 0.5 + 0.5 * std::sin(kTwoPi * rows * 6 * y / kSize + 9.0 * grain);
    Colour c = scaled(mixColour(row.colour, row.accent, grainAmount * (0.55 * grain + 0.35 * rings)), tone);
    if (y % height < seam || along % length < seam)
        c = scaled(row.accent, 0.6);
    return c;
}

Colour paintBricks(const Row& row, int x, int y) {
    const int rows = std::max(1, int(row.parameter("rows", 32)));
    const int cols = std::max(1, int(row.parameter("cols", 10)));
    const double mortar = row.parameter("mortar", 3);
    const bool shade = row.parameter("shade", 0) > 0;
    const double height = double(kSize) / rows, width = double(kSize) / cols;
    const int course = int(y / height);
    // Every second course is laid half a brick along, which needs an even number of courses to wrap.
    const double shifted = x + ((course % 2) ? width / 2.0 : 0.0);
    const double along = std::fmod(shifted, double(kSize));
    const int brick = int(along / width) % cols;
    const double inX = along - brick * width, inY = y - course * height;
    const double surface = fractal(x, y, 32, 32, 4, row.seed);
    if (inY < mortar || inX < mortar)
        return scaled(row.accent, 0.9 + 0.2 * surface);
    const double tone = 0.8 + 0.4 * hash01(row.seed, course, brick, 6);
    Colour c = scaled(mixColour(row.colour, scaled(row.colour, 0.7), surface), tone);
    if (shade)
        c = scaled(c, 0.7 + 0.3 * (inY / height)); // the lower edge of an overlapping tile catches the light
    return c;
}

Colour paintTiles(const Row& row, int x, int y) {
    const int cols = std::max(1, int(row.parameter("cols", 4)));
    const int rows = std::max(1, int(row.parameter("rows", 4)));
    const int grout = int(row.parameter("grout", 3));
    const int width = kSize / cols, height = kSize / rows;
    const int tx = x / width, ty = y / height;
    // Grout lines lie on both sides of each tile edge, so the image's edges fall inside grout.
    const int inX = x % width, inY = y % height;
    const double surface = fractal(x, y, 8, 8, 3, row.seed);
    if (inX < grout / 2 + grout % 2 || inX >= width - grout / 2 || inY < grout / 2 + grout % 2 ||
        inY >= height - grout / 2)
        return scaled(row.accent, 0.95 + 0.1 * surface);
    const double tone = 0.92 + 0.16 * hash01(row.seed, tx, ty, 7);
    return scaled(mixColour(row.colour, scaled(row.colour, 0.85), surface), tone);
}

Painter painterOf(const std::string& recipe) {
    static const std::map<std::string, Painter> painters = {{"noise", paintNoise},   {"brushed", paintBrushed},
                                                            {"cells", paintCells},   {"planks", paintPlanks},
                                                            {"bricks", paintBricks}, {"tiles", paintTiles}};
    const auto found = painters.find(recipe);
    return found == painters.end() ? nullptr : found->second;
}

// Written beside the final name and moved over it, so a broken build never leaves half a file.
bool replaceFile(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush())
            return false;
    }
    fs::rename(temporary, path, error);
    return !error;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool drawTexture(const Row& row, Painter painter, const fs::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_surface_flush(surface);
    unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto byte = [](double v) { return uint32_t(std::lround(clamp01(v) * 255.0)); };
    for (int y = 0; y < kSize; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(stride));
        for (int x = 0; x < kSize; ++x) {
            const Colour c = painter(row, x, y);
            line[x] = 0xFF000000u | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
        }
    }
    cairo_surface_mark_dirty(surface);
    std::string png;
    const bool encoded = cairo_surface_write_to_png_stream(surface, appendBytes, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return encoded && replaceFile(path, png);
}

// The texture's name below the textures folder: its category's folder and the display name.
std::string textureNameOf(const Row& row) {
    const size_t slash = row.fullName.find('/');
    std::string file = row.fullName.substr(slash + 1);
    for (char& c : file)
        c = (c == ' ' || c == '/') ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return row.fullName.substr(0, slash) + "/" + file + ".png";
}

// A read-only material of the row: lit, its colour or its texture, glass see-through.
Ogre::MaterialPtr buildMaterial(const Row& row, const std::string& textureName) {
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().create(row.id, zelkcore::CGlobals::getContentGroupName());
    if (material->getNumTechniques() == 0)
        material->createTechnique()->createPass();
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    if (textureName.empty()) {
        const Ogre::ColourValue colour(float(row.colour.r), float(row.colour.g), float(row.colour.b),
                                       float(row.opacity));
        pass->setAmbient(colour);
        pass->setDiffuse(colour);
    } else {
        pass->setAmbient(Ogre::ColourValue(0.8f, 0.8f, 0.8f));
        pass->setDiffuse(Ogre::ColourValue::White);
        pass->createTextureUnitState(textureName);
    }
    // A glossy paint has a bright, tight highlight; everything else a faint broad one.
    const auto gloss = row.parameters.find("gloss");
    if (gloss != row.parameters.end()) {
        const float g = float(gloss->second);
        pass->setSpecular(Ogre::ColourValue(g, g, g, 1.0f));
        pass->setShininess(64.0f);
    } else {
        pass->setSpecular(Ogre::ColourValue(0.05f, 0.05f, 0.05f, 1.0f));
    }
    if (row.opacity < 1.0) {
        pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
        pass->setDepthWriteEnabled(false);
    }
    zelkcore::CMaterialAttributes attributes;
    attributes.m_fullNames = zelkcore::CBaseOrganizer::trimAndQuoteString(row.fullName);
    attributes.m_flags = zelkcore::CMaterialAttributes::kReadOnly;
    // The model units (metres) that one repeat of the texture covers, as texture placements keep them.
    attributes.m_tileSizeU = float(row.tileU);
    attributes.m_tileSizeV = float(row.tileV);
    zelkcore::CMaterialAttributes::set(material.get(), attributes);
    return material;
}

} // namespace

// The roof templates, in RoofTemplates.cpp.
int writeRoofTemplates(const char* folder);
// The project templates, in ProjectTemplates.cpp.
int writeProjectTemplates(const char* folder);
// The object library, in LibraryContent.cpp.
int writeLibraryContent(const char* table, const char* set, const char* bundle);

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--roof-templates")
        return writeRoofTemplates(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--project-templates")
        return writeProjectTemplates(argv[2]);
    if (argc == 5 && std::string(argv[1]) == "--library")
        return writeLibraryContent(argv[2], argv[3], argv[4]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <materials.tsv> <Materials folder>\n", argv[0]);
        return 2;
    }
    // The catalog looks at the user's scripts when it starts; a build never reads a user's folder.
    setenv("XDG_DATA_HOME", "/nonexistent/quillo-content", 1);
    std::vector<Row> rows;
    std::string error;
    if (!readTable(argv[1], rows, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const fs::path folder = argv[2];
    Ogre::LogManager logs;
    logs.createLog("MaterialContent.log", true, false, true);
    Ogre::Root root("", "", "");
    Ogre::DefaultHardwareBufferManager buffers;
    Ogre::DefaultTextureManager textures;
    Ogre::ResourceGroupManager::getSingleton().createResourceGroup(zelkcore::CGlobals::getContentGroupName());
    zelkcore::CMaterialOrganizer catalog;

    // Scripts of rows no longer in the table must not linger in the bundle.
    std::error_code ignored;
    fs::remove_all(folder / "scripts", ignored);
    fs::remove_all(folder / "textures", ignored);
    for (const Row& row : rows) {
        std::string textureName;
        if (row.recipe != "plain") {
            const Painter painter = painterOf(row.recipe);
            if (!painter) {
                std::fprintf(stderr, "%s: unknown recipe %s\n", row.fullName.c_str(), row.recipe.c_str());
                return 1;
            }
            textureName = textureNameOf(row);
            if (!drawTexture(row, painter, folder / "textures" / textureName)) {
                std::fprintf(stderr, "%s: the texture could not be written\n", row.fullName.c_str());
                return 1;
            }
        }
        Ogre::MaterialPtr material = buildMaterial(row, textureName);
        std::string script;
        if (!catalog.exportMaterialToString(material, script) ||
            !replaceFile(folder / "scripts" / (row.id + zelkcore::CMaterialOrganizer::m_saMaterialFileExtension), script)) {
            std::fprintf(stderr, "%s: the script could not be written\n", row.fullName.c_str());
            return 1;
        }
        zelkcore::CMaterialAttributes::erase(material.get());
        Ogre::MaterialManager::getSingleton().remove(material);
    }
    return 0;
}
