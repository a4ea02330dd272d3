// The materials of the built content bundle: every row of the material table is a read-only
// material that the catalog registers, its texture tiles, the ids the model uses by default are
// rows of it, and generating the content again gives the same bytes.
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "Tests/Support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using zelkcore::CGlobals;
using zelkcore::CMaterialAttributes;
using zelkcore::CMaterialOrganizer;

// Holds the built content against the material table, which serves both tests as the list of what
// must exist. The first test works on files: it finds a script for each row, measures the textures
// and runs the content tool into a temporary folder. The second starts the application's globals
// twice over emptied data folders and asks the catalog for the same rows. Folders are compared as
// maps from relative path to bytes, so two trees in different places can be equal.
const fs::path kBundleMaterials = fs::path(QUILLO_TEST_RESOURCES_DIR) / "Content" / "Content.bundle" / "Materials";

// Three of the table's ten columns: the first, the second and the eighth. The recipe "plain" marks
// a material without a texture.
struct TableRow {
    std::string id, fullName, recipe;
};

// Reads the table line by line, skipping empty lines and those that begin with #. A file that
// cannot be opened gives an empty list, which the row count in the first test would reveal.
std::vector<TableRow> table() {
    std::vector<TableRow> rows;
    std::ifstream in(QUILLO_MATERIAL_TABLE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        // Lines with another number of cells are passed over. Since getline yields no cell after a
        // final tab, a line whose tenth column is empty has nine cells and is not counted.
        if (cells.size() == 10)
            rows.push_back({cells[0], cells[1], cells[7]});
    }
    return rows;
}

// The scripts and textures of the library's furniture, which the library's content step writes.
bool isFurnitureFile(const std::string& relative) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The path must be relative to the Materials folder.
    return relative.rfind("scripts/Furniture_", 0) == 0 || relative.rfind("textures/Furniture/", 0) == 0;
}

std::map<std::string, std::string> filesBelow(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // A missing folder gives an empty map instead of the exception that the directory iterator
    // would throw.
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            // The key is the path below the folder, so files from two roots can be matched by
            // name.
            files[entry.path().lexically_relative(folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    return files;
}

// The mean colour difference of two pixel columns (or rows).
double meanDifference(const zelkcore::CXPixelBuffer& image, int a, int b, bool columns) {
    double sum = 0.0;
    // A column is as long as the image is high, and a row as long as it is wide.
    const int n = columns ? image.getHeight() : image.getWidth();
    for (int i = 0; i < n; ++i) {
        const uint32_t p = columns ? image.getPixel(a, i) : image.getPixel(i, a);
        const uint32_t q = columns ? image.getPixel(b, i) : image.getPixel(i, b);
        // Takes the three lower bytes of a pixel and leaves the top one out.
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
    }
    // The result is per channel, from 0 to 255. Two columns that differ by 6 in one channel along
    // their whole length give 6n / 3n = 2.
    return sum / (3.0 * n);
}

TEST(ShippedMaterials, theTableHasItsKindsEachTextureTilesAndAGenerationGivesTheSameBytes) {
    const std::vector<TableRow> rows = table();
    // 56 library materials and the new-material sheet's templates: eight matte and eight glossy paints.
    ASSERT_EQ(rows.size(), 72u);
    std::map<std::string, int> categories;
    int plain = 0;
    for (const TableRow& row : rows) {
        plain += row.recipe == "plain";
        // The category is the text before the first slash of the full name; plain rows are counted
        // separately and not by category.
        if (row.recipe != "plain")
            ++categories[row.fullName.substr(0, row.fullName.find('/'))];
        EXPECT_TRUE(fs::exists(kBundleMaterials / "scripts" / (row.id + ".zelk_material"))) << row.fullName;
    }
    EXPECT_EQ(plain, 36);
    // The counts add up to 36, which with the 36 plain rows makes the 72 of the table. The maps
    // are compared whole, so an extra category fails as well as a missing one.
    const std::map<std::string, int> textured = {{"Wood", 6},    {"Bricks", 4},  {"Stone", 6},
                                                 {"Tiles", 5},   {"Plaster", 3}, {"Roofing", 5},
                                                 {"Ground", 4},  {"Carpet", 2},  {"Metal", 1}};
    EXPECT_EQ(categories, textured);

    // A seamless texture changes no more across its wrapped edges than between some two
    // neighbouring pixel columns (or rows) inside it.
    int textures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kBundleMaterials / "textures")) {
        // The furniture's own textures are the library's, not the table's.
        if (entry.path().extension() != ".png" || isFurnitureFile(entry.path().lexically_relative(kBundleMaterials).string()))
            continue;
        ++textures;
        zelkcore::CXImage image;
        ASSERT_TRUE(image.initWithContentsOfFile(entry.path().string())) << entry.path();
        const zelkcore::CXPixelBuffer& pixels = *image.getNativeImage();
        ASSERT_EQ(pixels.getWidth(), 512);
        ASSERT_EQ(pixels.getHeight(), 512);
        for (const bool columns : {true, false}) {
            double largest = 0.0;
            // Covers the 511 neighbouring pairs from 0-1 to 510-511. The largest difference is the
            // measure, not the mean, because a pattern with hard joints may well have one of them
            // at its edge.
            for (int i = 0; i < 511; ++i)
                largest = std::max(largest, meanDifference(pixels, i, i + 1, columns));
            // Column 511 meets column 0 when the texture repeats. The extra 1.0 leaves room for
            // nearly even textures, where the largest inner step is itself tiny.
            EXPECT_LE(meanDifference(pixels, 511, 0, columns), largest + 1.0)
                << entry.path().filename() << (columns ? ": left and right" : ": top and bottom");
        }
    }
    // As many as the textured rows counted above.
    EXPECT_EQ(textures, 36);

    quillotest::TemporaryFolder again;
    // The quotes keep paths with spaces in one piece for the shell, and the tool's output is
    // thrown away.
    const std::string command = std::string("'") + QUILLO_CONTENT_TOOL + "' '" + QUILLO_MATERIAL_TABLE + "' '" +
                                again.path().string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto built = filesBelow(kBundleMaterials);
    const auto regenerated = filesBelow(again.path());
    // The tool was given the material table alone, so furniture files can be in the bundle but not
    // in the new folder.
    std::erase_if(built, [](const auto& file) { return isFurnitureFile(file.first); });
    // With equal counts, finding every built name among the new files is enough to show that both
    // sets are the same.
    ASSERT_EQ(built.size(), regenerated.size());
    for (const auto& [name, bytes] : built) {
        const auto other = regenerated.find(name);
        ASSERT_NE(other, regenerated.end()) << name;
        // Comparing inside EXPECT_TRUE keeps the raw bytes of a picture out of the failure
        // message.
        EXPECT_TRUE(other->second == bytes) << name << " differs between two generations";
    }
}

// The ids the model and the settings use when nothing else is chosen.
const char* const kDefaultIds[] = {
    "{7aab4d66-75f4-6743-bfdb-e7d72898935b}", // first wall side: red brick
    "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}", // second wall side, ceilings, openings
    "{25950c93-ee9f-9741-b5d1-31d1deaca3a8}", // panels
    "{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}", // floors, mouldings
    "{f432ed18-2d94-1547-b6ac-1288fc1b07ae}", // room floors
    "{0f31b085-982e-784c-82b3-76dc5c55bf67}", // roof slopes
    "{eaac05ef-604d-0e45-baea-4624cd28293d}", // fascias and soffits
    "{91555e03-18f6-0547-a158-02eb21792b28}", // building slab sides
    "{6ea97e2d-867d-714d-80b5-b8885ce48512}", // terrain
    "{02c573d5-2bb6-634b-91e8-59c10beed3eb}", // back boxes
    "{fe931f07-f9cf-3740-84ab-6f546136e565}", // the composer's template
};

TEST(ShippedMaterials, registerReadOnlyUnderTheirNamesAndASecondStartWritesNothing) {
    quillotest::FreshUserDefaults defaults;
    const fs::path data = zelkcore::CXSettings::getApplicationDataPath();
    // Both folders are removed so that the first start has to fill them from nothing.
    fs::remove_all(data / "Materials");
    fs::remove_all(data / "Content");
    const std::vector<TableRow> rows = table();
    std::map<std::string, std::string> afterFirst;
    for (int start = 0; start < 2; ++start) {
        // Created inside the loop, the globals are destroyed at the end of a round, so the second
        // round is a real new start over the files of the first.
        CGlobals globals;
        ASSERT_TRUE(globals.init(false)) << "see " << (data / "QuilloOgre.log");
        CMaterialOrganizer* catalog = globals.getMaterialOrganizer();
        ASSERT_NE(catalog, nullptr);
        for (const TableRow& row : rows) {
            const Ogre::MaterialPtr material = catalog->getMaterialById(row.id);
            ASSERT_TRUE(material) << row.fullName;
            EXPECT_EQ(CMaterialOrganizer::getMaterialNameById(row.id), row.fullName);
            EXPECT_FALSE(CMaterialOrganizer::isMaterialEditable(row.id)) << row.fullName;
            // Looking up by name must lead to the same object as looking up by id, not to an equal
            // copy.
            EXPECT_EQ(catalog->getMaterialByName(row.fullName), material);
            EXPECT_TRUE(catalog->isPresentMaterialInLibraryById(row.id)) << row.fullName;
            const Ogre::Vector2 tile = CMaterialOrganizer::getMaterialTileSize(material);
            EXPECT_GT(tile.x, 0.001f);
            // A texture unit must be present exactly when the recipe is not plain, so a lost
            // texture and an unexpected one both fail.
            const bool textured = material->getTechnique(0)->getPass(0)->getNumTextureUnitStates() > 0;
            EXPECT_EQ(textured, row.recipe != "plain") << row.fullName;
        }
        for (const char* id : kDefaultIds)
            EXPECT_TRUE(catalog->getMaterialById(id)) << id;
        const std::vector<std::string> favourites =
            zelkcore::CBaseOrganizer::splitQuotedList(CMaterialOrganizer::mPredefMatItems);
        EXPECT_EQ(favourites.size(), 31u);
        for (const std::string& libraryId : favourites) {
            // The entries are library ids, not bare material ids: the helper splits off the kind
            // and the guid, and the catalog is asked for the guid.
            const zelkcore::CMaterialObjectGuidHelper helper(libraryId);
            EXPECT_EQ(helper.m_kind, zelkcore::CMaterialObjectGuidHelper::kMaterial) << libraryId;
            EXPECT_TRUE(catalog->getMaterialById(helper.m_guid)) << libraryId;
        }
        // Both snapshots are taken while the globals are still alive, so they show the same moment
        // of a start. The comparison covers names and contents: an added, missing or changed file
        // fails.
        if (start == 0)
            afterFirst = filesBelow(data / "Materials");
        else
            EXPECT_EQ(filesBelow(data / "Materials"), afterFirst) << "the second start wrote a file";
    }
}

} // namespace
