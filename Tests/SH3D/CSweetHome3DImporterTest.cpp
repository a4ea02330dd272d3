// Home files written by the tests, read into a project whose controller keeps a real undo stack:
// the "Home.xml" text directly, or whole zipped archives.
#include "Plugins/SH3D/CSweetHome3DImporter.h"

#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/PickedProductInfo.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View3D/CLight.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"
#include "Plugins/SH3D/SH3DXml.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/MemoryBoundChild.h"
#include "Tests/Support/PngClaiming.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreImage.h>
#include <OgreRay.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

using SweetHomeImport = EngineSuite;
using quillotest::ChildOutcome;
using quillotest::runWithinAddedMemory;

// A box 50 cm wide in the file's units, with one named material.
const char* const kBoxObj = "mtllib box.mtl\n"
                            "v 0 0 0\nv 50 0 0\nv 50 0 40\nv 0 0 40\nv 0 90 0\nv 50 90 0\nv 50 90 40\nv 0 90 40\n"
                            "usemtl wood\n"
                            "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 5 1 4 8\n";
// Defines the "wood" that the box names in its usemtl line. The model asks for "box.mtl" by a bare
// name, so the two texts have to be stored side by side.
const char* const kBoxMtl = "newmtl wood\nKd 0.5 0.3 0.1\n";

// One home: the files beside "Home.xml" and the project it is read into.
struct Home {
    // Members are destroyed in reverse order, so the folder, declared first, outlives the project
    // that was read from it.
    TemporaryFolder folder;
    CommandsTestProject p;
    // The names handed to the importer as the contents of the archive. A file that lies in the
    // folder but is not listed here stands for one outside the archive.
    std::vector<std::string> entries;
    // The values reported while reading with progress, in the order they came, repeats included.
    std::vector<unsigned short> progress;

    // Writes the bytes unchanged, in binary mode, and lists the name. The stream is a temporary,
    // so the file is flushed and closed before the entry is listed. Folders in the name are made
    // first, because opening a stream does not create them.
    void put(const std::string& entry, const std::string& bytes) {
        const fs::path path = folder.path() / entry;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        entries.push_back(entry);
    }
    // Stores the box with its material file in the same folder: "models/box.obj" brings
    // "models/box.mtl", and a bare "box.obj" has an empty parent and brings "box.mtl".
    void putBox(const std::string& entry = "models/box.obj") {
        put(entry, kBoxObj);
        put((fs::path(entry).parent_path() / "box.mtl").string(), kBoxMtl);
    }
    // Wraps the body in a home element and imports it with the folder and the entries gathered so
    // far, so whatever the body names has to be put there before this call. The result is the
    // importer's own.
    bool read(const std::string& body, bool withProgress = false) {
        CSweetHome3DImporter importer("home.sh3d");
        if (withProgress)
            importer.setUpdateProps(
                [this](void*, unsigned short value) {
                    // False lets the import go on; a callback that returns true cancels it, as the
                    // cancel test does.
                    progress.push_back(value);
                    return false;
                },
                nullptr);
        const std::string xml = "<?xml version='1.0'?>\n<home>" + body + "</home>";
        const bool result = importer.importHomeXmlText(p.project.get(), xml, folder.path().string(), entries);
        // Runs after a failed import too, so that a test looking at the undo stack afterwards sees
        // it with the pass ended.
        p.endPass();
        return result;
    }
    CBuilding* building() const { return p.project->getSite()->findBuilding(0); }
    CBuildingStorey* storey(int n = 0) const { return building()->findStorey(n); }
    // Gathers the products of one kind from both lists of a structure, the ground storey unless
    // another is given. The cast is unchecked, so T has to be the class that the identifier stands
    // for or a base of it. Products inside groups or wall panels are not reached: a caller who
    // needs those has to go into them itself.
    template <class T> std::vector<T*> all(EClassIdentification id, CSpatialStructure* in = nullptr) const {
        std::vector<T*> found;
        CSpatialStructure* structure = in ? in : storey();
        for (const auto* list : {&structure->getProducts(), &structure->getAuxiliaryProducts()})
            for (const auto& product : *list)
                if (product && product->isKindOf(id))
                    found.push_back(static_cast<T*>(product.get()));
        return found;
    }
};

// Packs name and content pairs into a new zip in the given order and returns its path as a string,
// ready for the importer's constructor. The folder has to exist already.
std::string zipOf(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile file = zipOpen64(path.string().c_str(), APPEND_STATUS_CREATE);
    for (const auto& [entry, bytes] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(file, entry.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        zipWriteInFileInZip(file, bytes.data(), static_cast<unsigned>(bytes.size()));
        zipCloseFileInZip(file);
    }
    // Closing writes the zip's central directory, without which a reader finds no entries, so it
    // has to come before the path is given out.
    zipClose(file, nullptr);
    return path.string();
}

// --- Pure readers ---

TEST(SweetHomeReaders, coloursAreAlphaFirstAndNeedFourHexPairs) {
    // The first pair is the alpha and the rest are red, green and blue: in "FF336699", 0x33 is 51
    // and 51 / 255 = 0.2, 0x66 gives 0.4 and 0x99 gives 0.6. Lower case digits count as well. Six
    // digits are refused, not taken as an opaque colour.
    const struct {
        const char* text;
        bool parses;
        Ogre::ColourValue colour;
    } cases[] = {
        {"FF336699", true, Ogre::ColourValue(0.2f, 0.4f, 0.6f, 1.0f)},
        {"80ffffff", true, Ogre::ColourValue(1, 1, 1, 128.0f / 255.0f)},
        {"336699", false, Ogre::ColourValue()},
        {"FF33669G", false, Ogre::ColourValue()},
        {"", false, Ogre::ColourValue()},
    };
    for (const auto& c : cases) {
        // Starts as a half-transparent grey that no case expects, so that a refused text can be
        // seen to leave the caller's colour untouched.
        Ogre::ColourValue colour(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(CSweetHome3DImporter::parseColorFromXmlString(c.text, colour), c.parses) << c.text;
        const Ogre::ColourValue expected = c.parses ? c.colour : Ogre::ColourValue(0.5f, 0.5f, 0.5f, 0.5f);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(colour[size_t(i)], expected[size_t(i)], 1e-6) << c.text;
    }
}

TEST(SweetHomeReaders, entryNamesArePercentDecodedAsAHexScanReadsThem) {
    // The odd case is "%4g!": the hex scan takes the 4, stops at the g, and yet both characters
    // are used up, leaving the byte 4 and the "!". With no hex digit at all, as in "%zz", or fewer
    // than two characters after the sign, the text stays as it is. A plus sign is not a space.
    const std::pair<const char*, const char*> cases[] = {
        {"models%2Fchair.obj", "models/chair.obj"}, {"a%20b", "a b"},   {"100%", "100%"},
        {"x%4", "x%4"},                             {"%zz", "%zz"},     {"a+b", "a+b"},
        {"%4g!", "\x04!"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(CSweetHome3DImporter::urlDecode(given), expected) << given;
}

TEST(SweetHomeReaders, sizeScalesLeaveZeroNaNAndInfiniteSizesAlone) {
    // The scale is size over extent, 0.5 / 0.25 = 2. A zero, NaN or infinity on either side gives
    // 1, so that one odd number in a home cannot make a piece vanish or put a NaN into its
    // transform.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float size, extent, scale;
    } cases[] = {{0.5f, 0.25f, 2.0f}, {0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 1.0f}, {nan, 0.5f, 1.0f},
                 {0.5f, nan, 1.0f},   {0.5f, inf, 1.0f},  {inf, 0.5f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CSweetHome3DImporter::sizeScale(c.size, c.extent), c.scale) << c.size << " / " << c.extent;
}

TEST(SweetHomeReaders, modelRotationsAreTakenOnlyWhenTheyAreTurns) {
    // A turn needs a determinant of +1 and perpendicular unit axes. The determinant alone tells
    // out the scale (8) and the mirror (-1), but the skew also has a determinant of 1 and is
    // refused for its axes. Nine finite numbers are required.
    const std::pair<const char*, bool> cases[] = {
        {"1 0 0 0 0 -1 0 1 0", true},       // a quarter turn about x
        {"1 0 0 0 1 0 0 0 1", true},
        {"0 0 0 0 0 0 0 0 0", false},       // nothing to take apart
        {"2 0 0 0 2 0 0 0 2", false},       // a scale
        {"-1 0 0 0 1 0 0 0 1", false},      // a mirror
        {"1 0.5 0 0 1 0 0 0 1", false},     // a skew
        {"1 0 0 0 1 0 0 0 nan", false},
        {"1 0 0 0 1 0 0 0", false},
        {"1 0 0", false},
    };
    for (const auto& [text, taken] : cases) {
        // Zero has a determinant of 0, so the check below passes only if the parser really wrote
        // the matrix.
        Ogre::Matrix3 matrix = Ogre::Matrix3::ZERO;
        EXPECT_EQ(CSweetHome3DImporter::parseRotationMatrixFromXmlString(text, matrix), taken) << text;
        if (taken) {
            EXPECT_NEAR(matrix.Determinant(), 1.0f, 1e-5) << text;
        }
    }
}

TEST(SweetHomeReaders, numbersThatAreNoUsableLengthAreToldApartFromMissingOnes) {
    // One attribute for each way of being unusable: "nan" is no number, "1e400" is beyond a
    // double, "2e6" is finite but too large for a length, and "words" does not parse.
    TiXmlElement e("wall");
    e.SetAttribute("a", "12.5");
    e.SetAttribute("b", "nan");
    e.SetAttribute("c", "1e400");
    e.SetAttribute("d", "2e6");
    e.SetAttribute("f", "words");
    float value = 7.0f;
    // The factor turns the file's centimetres into metres: 12.5 * 0.01 = 0.125.
    EXPECT_EQ(sh3dxml::length(&e, "a", 0.01f, value), sh3dxml::Read::Ok);
    EXPECT_FLOAT_EQ(value, 0.125f);
    for (const char* bad : {"b", "c", "d", "f"})
        EXPECT_EQ(sh3dxml::length(&e, bad, 0.01f, value), sh3dxml::Read::Bad) << bad;
    EXPECT_EQ(sh3dxml::length(&e, "missing", 0.01f, value), sh3dxml::Read::Absent);
    // Still the value of the first read, so the four bad reads and the absent one have left the
    // output alone. Callers can therefore put a default into the variable beforehand.
    EXPECT_FLOAT_EQ(value, 0.125f);
}

TEST(SweetHomeReaders, nestingIsMeasuredAcrossQuotedValuesCommentsAndSelfClosedElements) {
    // Two hundred elements opened and not closed, far beyond the limit of 3 used below.
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep += "<g>";
    // What must not be counted: the "/>" inside a quoted value does not end its tag, tags in a
    // comment or a CDATA section open nothing, and three self-closed siblings stay at depth 2,
    // home and one child, instead of adding up to 4.
    const struct {
        std::string xml;
        bool fits;
    } cases[] = {
        {"<home><wall a='/>'/><wall/><wall></wall></home>", true},
        {"<home><!-- <a><a><a> --><![CDATA[<b><b>]]></home>", true},
        {"<home>" + std::string(300, ' ') + "<w/><w/><w/></home>", true},
        {deep, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sh3dxml::nestsNoDeeperThan(c.xml, 3), c.fits) << c.xml;
}

TEST(SweetHomeReaders, theNameTableHasEveryRowWithTransparencyInTheAlphaAndFlatRowsDull) {
    // A change to the table's rows has to change this number too.
    EXPECT_EQ(CSweetHome3DImporter::tableMaterialCount(), 134u);
    CBaseImporter::BaseMaterialInfo row;
    ASSERT_TRUE(CSweetHome3DImporter::tableMaterial("amber_trans", row));
    // The transparency sits in the alpha of both colours, so a record copied from this row is
    // translucent without a further field.
    EXPECT_FLOAT_EQ(row.diffuse.a, 0.16f);
    EXPECT_FLOAT_EQ(row.specular.a, 0.16f);
    ASSERT_TRUE(CSweetHome3DImporter::tableMaterial("flblonde", row));
    // A flat row has a black specular and the least shine, 1, so it shows no highlight.
    EXPECT_EQ(row.specular, Ogre::ColourValue(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(row.shininess, 1.0f);
    ASSERT_TRUE(CSweetHome3DImporter::tableMaterial("glasstransparent", row));
    EXPECT_LT(row.diffuse.a, 1.0f);
    EXPECT_FALSE(CSweetHome3DImporter::tableMaterial("Amber", row)) << "names are matched exactly";
}

// --- Materials ---

TEST_F(SweetHomeImport, shininessGivesTheRecordItsShineAndItsSpecular) {
    // No "x.sh3d" is made: this importer serves only to have its material update called.
    CSweetHome3DImporter importer("x.sh3d");
    // The record's shine is 128 times the file's: 0.25 gives 32 and 0.5 gives 64. A shininess of 0
    // gives 1 rather than 0, with a black specular, while a positive one beside a colour turns the
    // specular white.
    const struct {
        const char* colour;
        const char* shininess;
        float recordShininess;
        Ogre::ColourValue specular;
        Ogre::ColourValue diffuse;
    } cases[] = {
        {"FF336699", "0.25", 32.0f, Ogre::ColourValue(1, 1, 1, 1), Ogre::ColourValue(0.2f, 0.4f, 0.6f, 1)},
        {"FF336699", "0", 1.0f, Ogre::ColourValue(0, 0, 0, 1), Ogre::ColourValue(0.2f, 0.4f, 0.6f, 1)},
        // Without a colour or texture only the shine changes.
        {nullptr, "0.5", 64.0f, Ogre::ColourValue(0, 0, 0, 1), Ogre::ColourValue(0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        // The colour attribute is set only when the case has one, since an element without it is
        // the third case, not one with an empty colour.
        TiXmlElement e("pieceOfFurniture");
        if (c.colour)
            e.SetAttribute("color", c.colour);
        e.SetAttribute("shininess", c.shininess);
        CSweetHome3DImporter::SweetMaterialInfo info;
        // A shininess alone is enough for the element to count as saying something about its
        // material.
        ASSERT_TRUE(CSweetHome3DImporter::parseMaterialInfo(&e, info));
        CBaseImporter::BaseTexturedMaterialInfo record = CSweetHome3DImporter::freshMaterialRecord();
        importer.updateBaseMaterialBySweetMaterial(record, info);
        EXPECT_FLOAT_EQ(record.material.shininess, c.recordShininess) << c.shininess;
        EXPECT_EQ(record.material.specular, c.specular) << c.shininess;
        EXPECT_EQ(record.material.diffuse, c.diffuse) << c.shininess;
        if (c.colour) {
            // Ambient follows the diffuse at four fifths: green 0.4 gives 0.32.
            EXPECT_NEAR(record.material.ambient.g, 0.8f * 0.4f, 1e-6);
        }
    }
}

TEST(SweetHomeReaders, theLaterOfTwoMaterialsOfOneNameWins) {
    TiXmlDocument document;
    // The first "seat" is red and the last blue. The green one has an empty name, and "bare" has a
    // name but nothing to apply, so neither may leave an entry that would later be taken for a
    // material.
    document.Parse("<piece><material name='seat' color='FFFF0000'/><material name='' color='FF00FF00'/>"
                   "<material name='seat' color='FF0000FF'/><material name='bare'/></piece>");
    std::map<std::string, CSweetHome3DImporter::SweetMaterialInfo> map;
    ASSERT_TRUE(CSweetHome3DImporter::parseMaterialsInfoMap(document.RootElement(), map));
    ASSERT_EQ(map.size(), 1u) << "no name, or nothing said, gives no entry";
    EXPECT_EQ(map["seat"].color, Ogre::ColourValue(0, 0, 1, 1));
}

// --- Levels, progress, cameras and the compass ---

TEST_F(SweetHomeImport, theLevelNearestToZeroBecomesTheGroundStorey) {
    // In the first home the order in the document does not matter: "zero" comes second and still
    // is the ground. In the second both levels are 250 away from zero and the tie goes to "first",
    // which is listed earlier and is also the one above.
    const struct {
        const char* levels;
        const char* ground;
        int storeys;
    } cases[] = {
        {"<level id='a' name='upper' elevation='300'/><level id='b' name='zero' elevation='0'/>"
         "<level id='c' name='cellar' elevation='-250'/>",
         "zero", 3},
        {"<level id='a' name='first' elevation='250'/><level id='b' name='second' elevation='-250'/>", "first", 2},
    };
    for (const auto& c : cases) {
        Home home;
        ASSERT_TRUE(home.read(c.levels));
        EXPECT_EQ(home.building()->getStoreysCount(), c.storeys) << c.levels;
        ASSERT_NE(home.storey(0), nullptr);
        EXPECT_EQ(home.storey(0)->getCustomName(), c.ground) << c.levels;
        // Holds for the second home too, whose chosen level lay at 250: the ground storey ends up
        // at zero whatever the level's own elevation was.
        EXPECT_FLOAT_EQ(home.storey(0)->getElevation(), 0.0f);
    }
}

TEST_F(SweetHomeImport, aLevelWithAnElevationIndexJoinsTheStoreyBeforeItAndHeightsCarryOver) {
    Home home;
    // Three levels make two storeys: the mezzanine shares elevation 0 with the ground and has an
    // index, so it joins it. Its dimension line has to follow, although the level it names gets no
    // storey of its own.
    ASSERT_TRUE(home.read("<level id='a' name='ground' elevation='0' height='280'/>"
                          "<level id='b' name='mezzanine' elevation='0' elevationIndex='1'/>"
                          "<level id='c' name='upper' elevation='280'/>"
                          "<dimensionLine level='b' xStart='0' yStart='0' xEnd='100' yEnd='0' offset='20'/>"));
    ASSERT_EQ(home.building()->getStoreysCount(), 2);
    EXPECT_EQ(home.all<CMeasurement>(ECI_Measurement).size(), 1u) << "the joined level's dimension";
    // The mezzanine states no height either, so the 280 has to be carried from the ground level
    // across it: 280 cm is 2.8 m.
    EXPECT_NEAR(home.storey(1)->getHeight(), 2.8f, 1e-5) << "no height of its own: the level before's";
    EXPECT_EQ(home.storey(1)->getCustomName(), "upper");
    // The whole read shows up as an undoable action under the name the user sees in the menu.
    ASSERT_TRUE(home.p.stack().canUndo());
    EXPECT_STREQ(home.p.stack().undoActionName(), "Import from File…");
}

TEST_F(SweetHomeImport, progressRunsThroughTheRealPassAfterTheCount) {
    // Nine plain items without levels give the import enough work to pass through each tenth.
    Home home;
    std::string lines;
    for (int i = 0; i < 9; ++i)
        lines += "<dimensionLine xStart='0' yStart='" + std::to_string(i * 10) + "' xEnd='100' yEnd='0' offset='5'/>";
    ASSERT_TRUE(home.read(lines, true));
    const std::vector<unsigned short> expected{1, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    // The whole sequence is compared, so a value reported twice, a step back or a missing 100
    // fails as well. The 1 belongs to the count and the tens to the pass that builds the products.
    EXPECT_EQ(home.progress, expected);
}

TEST_F(SweetHomeImport, aCancelInEitherPassLeavesTheProjectAsItWasWithoutAStep) {
    // The first report ends the count; 30 falls in the middle of the real pass.
    for (const unsigned short cancelAt : {1, 30}) {
        Home home;
        // The importer is made here because the callback in Home::read does not cancel.
        CSweetHome3DImporter importer("home.sh3d");
        // Answers true from the chosen value on, so later reports would be cancelled too. With 30,
        // the reports 1, 10 and 20 are let through, by which time the real pass is under way.
        importer.setUpdateProps([cancelAt](void*, unsigned short value) { return value >= cancelAt; }, nullptr);
        // Two levels, so that a cancelled import that left its work behind would show a second
        // storey below.
        std::string body = "<level id='a' elevation='0'/><level id='b' elevation='300'/>";
        for (int i = 0; i < 8; ++i)
            body += "<wall id='w" + std::to_string(i) + "' xStart='0' yStart='" + std::to_string(i * 100) +
                    "' xEnd='300' yEnd='0'/>";
        EXPECT_FALSE(importer.importHomeXmlText(home.p.project.get(), "<home>" + body + "</home>",
                                                home.folder.path().string(), {}));
        home.p.endPass();
        // The storey count, the walls and the undo stack are looked at separately: the project
        // could be restored and still keep a step that undoes nothing.
        EXPECT_EQ(home.building()->getStoreysCount(), 1) << cancelAt;
        EXPECT_TRUE(home.all<CWall>(ECI_Wall).empty()) << cancelAt;
        EXPECT_FALSE(home.p.stack().canUndo()) << cancelAt;
    }
}

TEST_F(SweetHomeImport, malformedDocumentsFailWithoutAStep) {
    // A thousand groups opened one inside the other: not well formed, and deep enough to trouble a
    // reader that calls itself for each level.
    std::string deep = "<home>";
    for (int i = 0; i < 1000; ++i)
        deep += "<furnitureGroup>";
    // A tag cut off in the middle, an empty text, a text without any element, a declaration
    // without a root, and the deep nesting.
    const std::string cases[] = {"<home><level", "", "just text", "<?xml version='1.0'?>", deep};
    for (const std::string& xml : cases) {
        Home home;
        CSweetHome3DImporter importer("home.sh3d");
        EXPECT_FALSE(importer.importHomeXmlText(home.p.project.get(), xml, home.folder.path().string(), {}))
            << xml.substr(0, 40);
        // Ended as after a good import, so that a step left open by the failure would come to
        // light in the check of the stack.
        home.p.endPass();
        EXPECT_FALSE(home.p.stack().canUndo());
    }
}

TEST_F(SweetHomeImport, whatMakesAProjectNonEmpty) {
    // A null project counts as empty and is not dereferenced.
    EXPECT_TRUE(CSweetHome3DImporter::isProjectEmpty(nullptr));
    {
        CommandsTestProject p;
        EXPECT_TRUE(CSweetHome3DImporter::isProjectEmpty(p.project.get()));
        p.addFurniture();
        EXPECT_FALSE(CSweetHome3DImporter::isProjectEmpty(p.project.get())) << "a piece in the storey";
    }
    {
        CommandsTestProject p;
        // The added storey holds no pieces, so it is the number of storeys that makes the project
        // non-empty here.
        ASSERT_TRUE(p.commands->insertStoreyAboveSpecified(p.ground, false, true));
        EXPECT_FALSE(CSweetHome3DImporter::isProjectEmpty(p.project.get())) << "two storeys";
    }
    {
        Home home;
        // Of the two cameras only the stored one becomes a product, which the count below shows.
        ASSERT_TRUE(home.read("<camera attribute='storedCamera' name='Desk' x='100' y='200' z='170' yaw='0.5' "
                              "pitch='0.1'/><camera attribute='topCamera' x='1' y='1' z='1'/>"));
        // User cameras belong to the site, not to a storey, so Home::all without a structure would
        // not find them.
        const auto& aux = home.p.project->getSite()->getAuxiliaryProducts();
        size_t users = 0;
        for (const auto& product : aux)
            users += product && product->getClassId() == ECI_UserCamera;
        EXPECT_EQ(users, 1u) << "the top camera is not read";
        EXPECT_FALSE(CSweetHome3DImporter::isProjectEmpty(home.p.project.get())) << "a camera of the user";
    }
}

TEST_F(SweetHomeImport, theCompassMovesAndTheLocationNeedsBothAngles) {
    Home home;
    // Remembered before the import, because the first home gives a latitude without a longitude
    // and must leave both as they were.
    const float latitude = home.p.project->getLatitudeKoef(), longitude = home.p.project->getLongitudeKoef();
    ASSERT_TRUE(home.read("<compass x='-100' y='50' northDirection='0.5' latitude='0.7'/>"));
    EXPECT_FLOAT_EQ(home.p.project->getLatitudeKoef(), latitude);
    EXPECT_FLOAT_EQ(home.p.project->getLongitudeKoef(), longitude);
    // The sign turns because the file's y axis points down and the project's points up; the same
    // flip makes y='50' into -0.5 m below.
    EXPECT_FLOAT_EQ(home.p.project->getWorldOrientationAngle(), -0.5f);
    if (CCompass* compass = home.p.project->getCompass()) {
        EXPECT_FLOAT_EQ(compass->getLocation().x, -1.0f);
        EXPECT_FLOAT_EQ(compass->getLocation().y, -0.5f);
    }
    // A fresh project, so that the location seen is the one read here.
    Home located;
    ASSERT_TRUE(located.read("<compass longitude='0.5' latitude='0.7'/>"));
    // The project keeps the angles as fractions of their range: latitude over a quarter turn, 0.7
    // / 1.5708 = 0.446, and longitude over a half turn, 0.5 / 3.1416 = 0.159.
    EXPECT_NEAR(located.p.project->getLatitudeKoef(), 0.7 / (M_PI / 2), 1e-6);
    EXPECT_NEAR(located.p.project->getLongitudeKoef(), 0.5 / M_PI, 1e-6);

    // The home's time zone is kept when the program knows it; an unknown one is left out.
    const struct {
        const char* zone;
        const char* kept;
    } zones[] = {{"Europe/Paris", "Europe/Paris"}, {"Mars/Olympus", ""}, {"", ""}};
    for (const auto& z : zones) {
        Home zoned;
        // Both angles are given each time, so that the zone name is the one thing that differs
        // between the cases.
        ASSERT_TRUE(zoned.read(std::string("<compass longitude='0.04' latitude='0.85' timeZone='") + z.zone + "'/>"));
        EXPECT_EQ(zoned.p.project->getTimeZoneName(), z.kept) << z.zone;
    }
}

TEST_F(SweetHomeImport, backgroundImagesComeOnlyFromListedEntriesWithTwoDistinctScalePoints) {
    Home home;
    // The image below is told not to free this buffer, so the vector has to stay alive for as long
    // as the picture is used.
    std::vector<uint8_t> pixels(16 * 8 * 4, 200);
    Ogre::Image picture(Ogre::PF_BYTE_RGBA, 16, 8, 1, pixels.data(), false);
    picture.save((home.folder.path() / "plan.png").string());
    // Listed by hand, since the picture was saved by Ogre and not through put().
    home.entries.push_back("plan.png");
    // The file really exists one folder up, so that "../" would reach it: it has to be left out
    // for its name, not for being missing. The temporary folder's own name is part of it to keep
    // it apart from other runs.
    const fs::path outside = home.folder.path().parent_path() / ("outside_" + home.folder.path().filename().string() + ".png");
    picture.save(outside.string());
    const std::string scale = "scaleDistance='400' scaleDistanceXStart='0' scaleDistanceYStart='0' "
                              "scaleDistanceYEnd='0' ";
    // In the first element 400 cm lie across 8 pixels, half a metre each, so the 16 pixels are 8 m
    // wide. In the second both scale points are (0, 0), which gives no distance to divide by.
    ASSERT_TRUE(home.read("<backgroundImage image='plan.png' " + scale + "scaleDistanceXEnd='8'/>"
                          "<backgroundImage image='plan.png' " + scale + "scaleDistanceXEnd='0'/>"
                          "<backgroundImage image='../" + outside.filename().string() + "' " + scale +
                          "scaleDistanceXEnd='8'/>"));
    fs::remove(outside);
    size_t images = 0;
    // Both lists are searched so that an image put in the wrong place or made twice is counted
    // too.
    for (const auto* list : {&home.storey()->getProducts(), &home.storey()->getAuxiliaryProducts()})
        for (const auto& product : *list)
            if (product && product->getClassId() == ECI_Image) {
                ++images;
                EXPECT_NEAR(static_cast<CImage*>(product.get())->getRealSize().width, 8.0f, 1e-3)
                    << "4 m across 8 of its 16 pixels";
            }
    EXPECT_EQ(images, 1u) << "coinciding scale points and a name outside the archive give none";
}

// A picture whose header claims 60000 x 60000 pixels is left out without being decoded, within a
// bound far below what its pixels would take, and is named once as refused; the home opens.
TEST_F(SweetHomeImport, aPictureClaimingTooManyPixelsIsRefusedNamedAndTheHomeOpensWithoutIt) {
    const std::string scale = "scaleDistance='400' scaleDistanceXStart='0' scaleDistanceYStart='0' "
                              "scaleDistanceXEnd='8' scaleDistanceYEnd='0'";
    // The three places where a home can name this picture; each has to be refused on its own path.
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"home background", "<backgroundImage image='huge.png' " + scale + "/>"},
        {"level background", "<level id='a' name='ground' elevation='0'><backgroundImage image='huge.png' " + scale +
                                 "/></level>"},
        {"plan icon", "<pieceOfFurniture model='models/box.obj' planIcon='huge.png' x='0' y='0' width='50' "
                      "depth='40' height='90'/>"},
    };
    for (const auto& c : cases) {
        Home home;
        // Needed by the plan icon case, whose piece must have a model that loads.
        home.putBox();
        home.put("huge.png", quillotest::pngClaiming(60000, 60000));
        // Empties the list of refusals, so that names left by earlier work are not counted with
        // this one.
        CXPictureLimits::takeRefused();
        // The bound is 500 MiB. At four bytes a pixel the claimed picture would take 60000 * 60000
        // * 4 bytes, about 14.4 GB, so an attempt to decode it cannot fit. The checks inside
        // answer with true or false, since that is what the outcome carries back.
        const ChildOutcome outcome = runWithinAddedMemory(size_t(500) << 20, [&] {
            if (!home.read(c.body))
                return false;
            if (!home.all<CImage>(ECI_Image).empty())
                return false;
            // The piece itself may stay; what it must not have is a plan item that holds a loaded
            // picture.
            for (CProduct* piece : home.all<CProduct>(ECI_Furniture))
                if (const CRepresentation* plan = piece->getRepresentations().getFirstRepresentation(PLAN_VIEW))
                    for (const auto& item : plan->getItems())
                        if (item && item->get2DImage() && item->get2DImage()->getNativeImage())
                            return false;
            // Taking the list also empties it, hence the second call at the end, which has to find
            // nothing. One name, although the home may ask for the picture more than once.
            const std::vector<std::string> refused = CXPictureLimits::takeRefused();
            return refused.size() == 1 && refused[0].find("huge") != std::string::npos &&
                   CXPictureLimits::takeRefused().empty();
        });
        EXPECT_EQ(outcome, ChildOutcome::True) << c.what;
    }
}

// --- Walls, rooms and annotations ---

TEST_F(SweetHomeImport, wallsAreStraightOrArcsAndAWideArcIsCutAtItsMiddleFirst) {
    // The sign of the extent is the side to which the wall bulges. 1.5 is less than a half turn,
    // while 4.0 and -4.0 are more.
    const struct {
        const char* extent;
        bool straight;
    } cases[] = {{"0", true}, {"1.5", false}, {"4.0", false}, {"-4.0", false}};
    for (const auto& c : cases) {
        Home home;
        ASSERT_TRUE(home.read(std::string("<wall id='w' xStart='0' yStart='0' xEnd='400' yEnd='0' thickness='10' "
                                          "arcExtent='") +
                              c.extent + "'/>"));
        const std::vector<CWall*> walls = home.all<CWall>(ECI_Wall);
        ASSERT_FALSE(walls.empty()) << c.extent;
        EXPECT_EQ(walls.size() == 1, c.straight) << c.extent;
        bool fullLength = false, throughMiddle = false;
        const float extent = std::stof(c.extent);
        // The arc's middle lies above the middle of the chord by half the chord times the tangent
        // of a quarter of the extent. For 4.0 that is 2 * tan(1) = 3.11 m above x = 2, and for
        // -4.0 as far below.
        const CXPoint middle(2.0f, 2.0f * std::tan(std::fabs(extent) / 4.0f) * (extent > 0 ? 1.0f : -1.0f));
        for (CWall* wall : walls) {
            // Handles 0 and 2 are taken as the two ends of the wall's line.
            const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
            // The straight wall spans the whole 4 m; a piece of an arc that does so too would mean
            // that the arc was closed by its chord.
            fullLength |= std::hypot(b.x - a.x, b.y - a.y) > 3.99f;
            for (const CXPoint& end : {a, b})
                throughMiddle |= std::hypot(end.x - middle.x, end.y - middle.y) < 2e-3f;
        }
        EXPECT_EQ(fullLength, c.straight) << c.extent;
        // Past a half turn the arc is cut at its middle first, so some wall must end there to
        // within 2 mm. For 1.5 nothing is asked of where the cuts fall.
        if (std::fabs(extent) > M_PI) {
            EXPECT_TRUE(throughMiddle) << "the two arcs meet at the arc's middle";
        }
    }
}

TEST_F(SweetHomeImport, withoutLevelsTheStoreyTakesTheTallestWall) {
    Home home;
    // The two walls of height 900 are there to be skipped: if either counted, the storey would be
    // 9 m high instead of taking the 300 of wall "b".
    ASSERT_TRUE(home.read("<wall id='a' xStart='0' yStart='0' xEnd='400' yEnd='0' height='250'/>"
                          "<wall id='b' xStart='400' yStart='0' xEnd='400' yEnd='300' height='300'/>"
                          "<wall xStart='0' yStart='0' xEnd='0' yEnd='300' height='900'/>"
                          "<wall id='c' xStart='nan' yStart='0' xEnd='0' yEnd='300' height='900'/>"));
    EXPECT_EQ(home.all<CWall>(ECI_Wall).size(), 2u) << "no id, or a coordinate that is no number: skipped";
    EXPECT_NEAR(home.storey()->getHeight(), 3.0f, 1e-5);
}

// Three walls crowding one corner (a thin wall ending on a thicker one's end, a third overlapping
// that one's side) join one way or another by the order they are worked in: the same home gives
// the same rooms, numbered and outlined alike, from every import. Each import draws new identifiers
// for its walls, so a few imports meet several orders of them.
TEST_F(SweetHomeImport, theSameHomeGivesTheSameRoomsFromEveryImport) {
    // Plan coordinates in centimetres. In the crowded corner the wall at x = 421, 16 thick,
    // reaches to 429, and the one at 438.9, 20 thick, begins at 428.9: they overlap by a single
    // millimetre, which is what makes the order of joining matter.
    const struct {
        float xStart, yStart, xEnd, yEnd, thickness;
    } walls[] = {
        // The outer walls.
        {-4, -4, 843, -4, 26},
        {843, -4, 843, 598.5f, 26},
        {843, 598.5f, -4, 598.5f, 26},
        {-4, 598.5f, -4, -4, 26},
        // The crowded corner at (421, 341).
        {325.57f, 99.67f, 325.57f, 341.27f, 7.5f},
        {325.57f, 341.27f, 421, 341.24f, 7.5f},
        {421, 341.24f, 421, 99.67f, 16},
        {438.9f, 240.89f, 438.9f, 345.04f, 20},
    };
    // The stream's default of six significant digits is enough for these coordinates, so 598.5 and
    // 325.57 reach the file as written.
    std::ostringstream body;
    body << "<level id='a' elevation='0' height='250'/>";
    for (size_t i = 0; i < std::size(walls); ++i)
        body << "<wall id='w" << i << "' level='a' xStart='" << walls[i].xStart << "' yStart='" << walls[i].yStart
             << "' xEnd='" << walls[i].xEnd << "' yEnd='" << walls[i].yEnd << "' thickness='" << walls[i].thickness
             << "'/>";
    // The rooms in their numbering and the automatic slabs, to the millimetre.
    const auto roomsOf = [](Home& home) {
        // Everything compared is put into one text. Rounding to thousandths keeps tiny float
        // differences between imports from counting as different rooms.
        std::ostringstream print;
        const auto bounds = [&print](const CXRect& r) {
            print << std::lround(r.origin.x * 1000) << ' ' << std::lround(r.origin.y * 1000) << ' '
                  << std::lround(r.size.width * 1000) << ' ' << std::lround(r.size.height * 1000) << "; ";
        };
        CRoomDatabase* rooms = home.storey()->getRoomDatabase();
        // Brings the rooms up to date with the imported walls before they are counted.
        rooms->updateIfRequired(true);
        // Rooms are printed in the order of their numbers and not sorted, because the numbering is
        // part of what has to stay the same.
        for (int i = 0; i < rooms->getRoomsCount(); ++i)
            if (const CPolyContour* contour = rooms->getRoomContour(i, false))
                bounds(contour->getBounds());
        std::vector<std::string> slabs;
        for (CRoomSlab* slab : home.all<CRoomSlab>(ECI_RoomSlab))
            if (slab->isAutomatic()) {
                std::ostringstream one;
                one << slab->getSlabType() << ' ' << std::lround(slab->getCachedArea() * 1000);
                slabs.push_back(one.str());
            }
        // The order of the slabs in the storey is not part of the promise, so they are sorted
        // before printing, unlike the rooms.
        std::sort(slabs.begin(), slabs.end());
        for (const std::string& slab : slabs)
            print << slab << "; ";
        return print.str();
    };
    std::string first;
    for (int import = 0; import < 10; ++import) {
        // A new project for each round, so that nothing of the import before can influence the
        // joins.
        Home home;
        ASSERT_TRUE(home.read(body.str()));
        const std::string rooms = roomsOf(home);
        // The first import sets the text that the nine others are held against.
        if (import == 0)
            first = rooms;
        EXPECT_EQ(rooms, first) << "import " << import;
    }
}

// A thin wall lying inside a thick outer wall, joined to nothing, is the user's wall all the same:
// the import keeps it, with its length.
TEST_F(SweetHomeImport, aWallLyingInsideAnotherIsKept) {
    Home home;
    // The outer wall "o1" has its line at y = -3 and is 26 thick, so it covers -16 to 10. The wall
    // "in" runs from 3.84 to -1.44 and with half its 7.5 reaches from about -5.2 to 7.6: wholly
    // inside.
    ASSERT_TRUE(home.read("<level id='a' elevation='0' height='250'/>"
                          "<wall id='o1' level='a' xStart='0' yStart='-3' xEnd='1151.6' yEnd='-3' thickness='26'/>"
                          "<wall id='o2' level='a' xStart='1151.6' yStart='-3' xEnd='1151.6' yEnd='492' "
                          "thickness='26'/>"
                          "<wall id='o3' level='a' xStart='1151.6' yStart='492' xEnd='0' yEnd='492' thickness='26'/>"
                          "<wall id='o4' level='a' xStart='0' yStart='492' xEnd='0' yEnd='-3' thickness='26'/>"
                          "<wall id='in' level='a' xStart='884.3876' yStart='3.8373299' xEnd='1001.5' "
                          "yEnd='-1.4407774' thickness='7.5'/>"));
    double length = 0.0;
    size_t thin = 0;
    for (CWall* wall : home.all<CWall>(ECI_Wall)) {
        const CXPoint a = wall->getXYHandleLocation(0), b = wall->getXYHandleLocation(2);
        length += std::hypot(double(b.x - a.x), double(b.y - a.y));
        // Adds 1 for a wall 7.5 cm thick, the inner one; the outer walls are 26 cm. A split inner
        // wall would count twice.
        thin += std::fabs(wall->getThickness() - 0.075f) < 1e-5f;
    }
    EXPECT_EQ(thin, 1u);
    // Twice 11.516 m and twice 4.95 m (from -3 to 492) for the outer walls and about 1.17 m for
    // the inner one, 34.10 m in all. The sum shows a wall that was shortened, lost or doubled even
    // if the number of thin walls is right.
    const double expected = 2 * 11.516 + 2 * 4.95 + std::hypot(10.015 - 8.843876, 0.0528111);
    EXPECT_NEAR(length, expected, 1e-3);
}

TEST_F(SweetHomeImport, wallPatternsGiveThePlanLook) {
    Home home;
    // No thickness, height or level is given: the pattern alone decides the look in the plan.
    ASSERT_TRUE(home.read("<wall id='a' xStart='0' yStart='0' xEnd='400' yEnd='0' pattern='reversedHatchDown'/>"));
    const std::vector<CWall*> walls = home.all<CWall>(ECI_Wall);
    ASSERT_EQ(walls.size(), 1u);
    CRepresentation* plan = walls[0]->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_NE(plan, nullptr);
    const CDrawingInfo* info = plan->getDrawingInfo(0);
    ASSERT_NE(info, nullptr);
    // White lines on a black ground for this pattern, so both colours have to be set along with
    // the pattern name and the flag that turns hatching on.
    EXPECT_EQ(info->m_fillColor, CXColor(0, 0, 0, 1));
    EXPECT_EQ(info->m_hatchColor, CXColor(1, 1, 1, 1));
    EXPECT_EQ(info->m_hatchPattern, "ANSI31");
    EXPECT_TRUE(plan->shouldHatch(0));
}

TEST_F(SweetHomeImport, roomsMakeAFloorAndACeilingWithTheirCaptionAndMaterials) {
    // The label mode is 2 for a name alone, 3 for a name with the area shown, and 0 for neither.
    // The last room has a single point, and still gets its floor and ceiling.
    const struct {
        const char* room;
        bool floorVisible;
        int labelMode;
    } cases[] = {
        {"<room name='Kitchen' floorVisible='false' floorColor='FF336699'><point x='0' y='0'/><point x='300' y='0'/>"
         "<point x='300' y='300'/></room>",
         false, 2},
        {"<room name='Hall' areaVisible='true'><point x='0' y='0'/><point x='300' y='0'/><point x='0' y='300'/></room>",
         true, 3},
        {"<room><point x='100' y='100'/></room>", true, 0},
    };
    for (const auto& c : cases) {
        Home home;
        ASSERT_TRUE(home.read(c.room));
        const std::vector<CRoomSlab*> slabs = home.all<CRoomSlab>(ECI_RoomSlab);
        ASSERT_EQ(slabs.size(), 2u) << c.room;
        // The order of the two slabs in the storey is not relied on: the floor is told by its type
        // and the other must then be the ceiling.
        CRoomSlab* floor = slabs[0]->getSlabType() == ERST_Floor ? slabs[0] : slabs[1];
        CRoomSlab* ceiling = floor == slabs[0] ? slabs[1] : slabs[0];
        EXPECT_EQ(ceiling->getSlabType(), ERST_Ceiling);
        EXPECT_EQ(floor->isVisible(), c.floorVisible) << c.room;
        EXPECT_EQ(floor->getLabelMode(), c.labelMode) << c.room;
        const Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(floor->getMaterialNameAt(0), Ogre::RGN_AUTODETECT);
        ASSERT_TRUE(material) << c.room;
        // The kitchen's own colour, else the white of floors.
        const Ogre::ColourValue expected = std::string(c.room).find("FF336699") != std::string::npos
                                               ? Ogre::ColourValue(0.2f, 0.4f, 0.6f, 1)
                                               : Ogre::ColourValue(1, 1, 1, 1);
        const Ogre::ColourValue diffuse = material->getTechnique(0)->getPass(0)->getDiffuse();
        // Red, green and blue only; the alpha is not compared.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(diffuse[i], expected[i], 2e-3) << c.room;
    }
    // One point was enough above, none is not: without points the room makes no slab, even with a
    // name.
    Home none;
    ASSERT_TRUE(none.read("<room name='Void'/>"));
    EXPECT_TRUE(none.all<CRoomSlab>(ECI_RoomSlab).empty()) << "a room without points";
}

TEST_F(SweetHomeImport, labelsNeedTextAndTakeTheirStyle) {
    Home home;
    // Of the three labels the second has an empty text and the third no text element at all; both
    // would otherwise stand in the plan as texts that cannot be seen.
    ASSERT_TRUE(home.read("<label x='100' y='200' angle='0.5' color='FFFF0000'><text>North side</text>"
                          "<textStyle fontName='DejaVu Sans' fontSize='24' bold='true'/></label>"
                          "<label x='0' y='0'><text></text></label><label x='0' y='0'/>"));
    const std::vector<CText*> texts = home.all<CText>(ECI_Text);
    ASSERT_EQ(texts.size(), 1u) << "labels without text are left out";
    EXPECT_FLOAT_EQ(texts[0]->getLocation().x, 1.0f);
    // 200 cm down in the file is 2 m in the negative direction here.
    EXPECT_FLOAT_EQ(texts[0]->getLocation().y, -2.0f);
    CXTextAttributes style;
    // A missing element is accepted, since a label may come without a style.
    CSweetHome3DImporter::parseTextStyle(nullptr, style, 0.01f);
    TiXmlDocument document;
    document.Parse("<label><textStyle fontSize='24' italic='true'/></label>");
    CSweetHome3DImporter::parseTextStyle(document.RootElement(), style, 0.01f);
    // 24 * 0.01 = 0.24, and 0.24 cm at 72 points to 2.54 cm is 6.8 points, which goes to the
    // nearest whole size.
    EXPECT_FLOAT_EQ(style.getFontSize(), 7.0f) << "6.8 pt rounds to 7";
    EXPECT_TRUE(style.getTextFormatEffect(CXTextAttributes::ETFE_Italic));
}

// --- Furniture, openings and lights ---

TEST_F(SweetHomeImport, piecesFindTheirEncodedModelAndTakeTheFileSize) {
    Home home;
    home.putBox();
    // The first model name is found once "%2F" is read as a slash. The second names a file that
    // was not put, and the third one outside the folder; each is passed over without failing the
    // import.
    ASSERT_TRUE(home.read("<pieceOfFurniture name='Chest' model='models%2Fbox.obj' x='100' y='100' "
                          "width='100' depth='0' height='80' color='FF336699'/>"
                          "<pieceOfFurniture model='models/missing.obj' x='0' y='0' width='10' depth='10' height='10'/>"
                          "<pieceOfFurniture model='../box.obj' x='0' y='0'/>"));
    std::vector<CProduct*> pieces = home.all<CProduct>(ECI_Furniture);
    ASSERT_EQ(pieces.size(), 1u) << "missing and unlisted models are skipped";
    CProduct* chest = pieces[0];
    EXPECT_EQ(chest->getCustomName(), "Chest");
    EXPECT_FLOAT_EQ(chest->getLocation().x, 1.0f);
    EXPECT_FLOAT_EQ(chest->getLocation().y, -1.0f);
    EXPECT_FLOAT_EQ(chest->getScale().y, 1.0f) << "a depth of 0 keeps the scale";
    // The local box leaves out the piece's scale, so the two are multiplied to get the real size:
    // 100 cm wide is 1.0 m and 80 cm high is 0.8 m. The model's y, its height in the OBJ file, has
    // become z.
    const Ogre::AxisAlignedBox box = chest->getLocalAABB(0);
    ASSERT_TRUE(box.isFinite());
    EXPECT_NEAR(box.getSize().x * chest->getScale().x, 1.0f, 1e-3);
    EXPECT_NEAR(box.getSize().z * chest->getScale().z, 0.8f, 1e-3);
    const std::string material = static_cast<CElement*>(chest)->getMaterialNameAt(0);
    ASSERT_FALSE(material.empty());
    const Ogre::MaterialPtr engine = Ogre::MaterialManager::getSingleton().getByName(material, Ogre::RGN_AUTODETECT);
    ASSERT_TRUE(engine);
    const Ogre::ColourValue diffuse = engine->getTechnique(0)->getPass(0)->getDiffuse();
    // The colour given on the piece replaces the 0.5, 0.3, 0.1 of the model's own material file.
    EXPECT_NEAR(diffuse.r, 0.2f, 1e-3);
    EXPECT_NEAR(diffuse.b, 0.6f, 1e-3);
    // Without a plan icon of its own the piece shows its model's top view in the plan.
    EXPECT_EQ(chest->getAutoRepresentationUsage(PLAN_VIEW), 2);
}

TEST_F(SweetHomeImport, aSashMakesADoorAndTheWallShareSetsTheThicknesses) {
    Home home;
    home.putBox();
    // Both openings use the same model and lie on the wall. What tells them apart is the sash, and
    // without one the second becomes a window.
    ASSERT_TRUE(home.read("<wall id='w' xStart='0' yStart='0' xEnd='500' yEnd='0' thickness='20'/>"
                          "<doorOrWindow name='Front' model='models/box.obj' x='200' y='0' width='90' depth='20' "
                          "height='210' wallThickness='0.5'><sash xAxis='0' yAxis='0' width='90' startAngle='0' "
                          "endAngle='1.5'/></doorOrWindow>"
                          "<doorOrWindow model='models/box.obj' x='400' y='0' width='60' depth='20' height='100'/>"));
    // An opening may hang directly in the storey or sit among a wall's panels, so both are
    // searched.
    std::vector<CSlabOpening*> openings;
    for (const auto& product : home.storey()->getProducts())
        if (product && product->isKindOf(ECI_SlabOpening))
            openings.push_back(static_cast<CSlabOpening*>(product.get()));
    // The search in what was already found keeps an opening that is in both places from being
    // counted twice.
    for (CWall* wall : home.all<CWall>(ECI_Wall))
        for (const auto& panel : wall->getPanels())
            if (panel && panel->isKindOf(ECI_SlabOpening) &&
                std::find(openings.begin(), openings.end(), panel.get()) == openings.end())
                openings.push_back(static_cast<CSlabOpening*>(panel.get()));
    ASSERT_EQ(openings.size(), 2u);
    int doors = 0, windows = 0;
    for (CSlabOpening* opening : openings) {
        ASSERT_FALSE(opening->getFillings().empty());
        const COpenFilling* filling = opening->getFillings().front().get();
        doors += filling->getClassId() == ECI_Door;
        windows += filling->getClassId() == ECI_Window;
        // The counts below would also be right with door and window exchanged; the name ties the
        // door to the element with the sash.
        if (opening->getCustomName() == "Front") {
            EXPECT_EQ(filling->getClassId(), ECI_Door);
        }
        // Opening the saved home gives a piece without a sort height its height: the import leaves
        // none without.
        EXPECT_NE(filling->getSortHeight(), 0.0f);
    }
    EXPECT_EQ(doors, 1);
    EXPECT_EQ(windows, 1);
}

TEST_F(SweetHomeImport, lampsShineByTheirPowerAndEmptyGroupsAreDropped) {
    Home home;
    home.putBox();
    // Two lamps, one with a power and one without, then two groups: the only child of "Nothing"
    // has no model to load, while "Set" holds a piece and a nested group with another.
    ASSERT_TRUE(home.read("<light model='models/box.obj' x='0' y='0' width='50' depth='40' height='90' power='0.5'>"
                          "<lightSource x='0.5' y='0.5' z='0.9' color='FFFFFFFF'/></light>"
                          "<light model='models/box.obj' x='100' y='0' width='50' depth='40' height='90'>"
                          "<lightSource x='0.5' y='0.5' z='0.9' color='FFFFEE00'/></light>"
                          "<furnitureGroup name='Nothing'><pieceOfFurniture model='gone.obj'/></furnitureGroup>"
                          "<furnitureGroup name='Set'><pieceOfFurniture model='models/box.obj' x='0' y='300'/>"
                          "<furnitureGroup><pieceOfFurniture model='models/box.obj' x='50' y='300'/>"
                          "</furnitureGroup></furnitureGroup>"));
    std::vector<float> luminosities;
    for (CProduct* product : home.all<CProduct>(ECI_Furniture)) {
        EXPECT_NE(product->getSortHeight(), 0.0f) << "as opening the saved home would set it";
        // Null for a piece that is no lamp. A lamp whose light was lost or doubled is left out
        // here and shows up as a wrong count.
        if (CLightOwner* lamp = product->asLightOwner())
            if (lamp->getLightsCount() == 1)
                luminosities.push_back(lamp->getLightAt(0)->getLuminosity());
    }
    ASSERT_EQ(luminosities.size(), 2u);
    // Sorted so that the checks do not depend on the order of the lamps: 1.0 comes first, and the
    // lamp without a power, at exp(1.75) or about 5.75, second.
    std::sort(luminosities.begin(), luminosities.end());
    EXPECT_NEAR(luminosities[0], 1.0f, 1e-5) << "power 0.5";
    EXPECT_NEAR(luminosities[1], std::exp(1.75f), 1e-4) << "no power";
    // Home::all does not go into groups, so the nested group is not counted here but among the
    // products of "Set".
    const std::vector<CGroup*> groups = home.all<CGroup>(ECI_Group);
    ASSERT_EQ(groups.size(), 1u) << "a group whose children all fail is dropped";
    EXPECT_EQ(groups[0]->getCustomName(), "Set");
    EXPECT_EQ(groups[0]->getProducts().size(), 2u) << "its piece and its nested group";
}

TEST_F(SweetHomeImport, glassPanesTurnTranslucentAndMaterialsDefinedNowhereComeFromTheNameTable) {
    Home home;
    // The first object is recognised as glass by its name and uses a material that the file
    // defines. The second uses "amber", which is defined nowhere beside the model.
    home.put("lamp.obj", "mtllib lamp.mtl\n"
                         "v 0 0 0\nv 50 0 0\nv 50 50 0\nv 0 50 0\nv 0 0 50\nv 50 0 50\n"
                         "o sweethome3d_window_pane_1\nusemtl clear\nf 1 2 3 4\n"
                         "o body\nusemtl amber\nf 1 2 6 5\n");
    // Says nothing about transparency, so the alpha of 0.3 found below has to come from the pane's
    // name.
    home.put("lamp.mtl", "newmtl clear\nKd 0.9 0.9 0.9\n");
    ASSERT_TRUE(home.read("<pieceOfFurniture model='lamp.obj' x='0' y='0' width='50' depth='50' height='50'/>"));
    const std::vector<CElement*> pieces = home.all<CElement>(ECI_Furniture);
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_GE(pieces[0]->getMaterialNamesCount(), 2u);

    // Looks up the pass behind a material slot. It uses EXPECT and returns null on a miss, because
    // the ASSERT macros leave by a plain return and cannot stand in a function that returns a
    // value.
    const auto pass = [&](unsigned slot) {
        const Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(pieces[0]->getMaterialNameAt(slot), Ogre::RGN_AUTODETECT);
        EXPECT_TRUE(material) << pieces[0]->getMaterialNameAt(slot);
        return material ? material->getTechnique(0)->getPass(0) : nullptr;
    };
    // The slots follow the order in which the model uses its materials: the pane first, then the
    // body.
    const Ogre::Pass* pane = pass(0);
    const Ogre::Pass* body = pass(1);
    ASSERT_TRUE(pane && body);
    EXPECT_NEAR(pane->getDiffuse().a, 0.3f, 1e-3) << "the pane";
    EXPECT_NEAR(body->getDiffuse().r, 0.5755f, 1e-3) << "the table's amber";
    EXPECT_NEAR(body->getDiffuse().g, 0.2678f, 1e-3);
    // The ambient is four fifths of the diffuse for a row of the table too: 0.8 * 0.5755 = 0.46.
    EXPECT_NEAR(body->getAmbient().r, 0.8f * 0.5755f, 1e-3);
}

TEST_F(SweetHomeImport, aModelsOwnTextureIsFoundBesideTheModelAndAMissingOneLeavesItsColour) {
    for (const bool present : {true, false}) {
        Home home;
        home.put("models/box.obj", kBoxObj);
        // The texture is named without a folder, so it has to be looked for in "models", where the
        // material file lies, and not at the root of the archive.
        home.put("models/box.mtl", "newmtl wood\nKd 0.5 0.3 0.1\nmap_Kd wood.png\n");
        if (present) {
            std::vector<uint8_t> pixels(8 * 8 * 4, 90);
            Ogre::Image picture(Ogre::PF_BYTE_RGBA, 8, 8, 1, pixels.data(), false);
            picture.save((home.folder.path() / "models" / "wood.png").string());
            // The picture is both on disk and listed, as the entries of an archive are.
            home.entries.push_back("models/wood.png");
        }
        ASSERT_TRUE(home.read("<pieceOfFurniture model='models/box.obj' x='0' y='0' width='50' depth='40' "
                              "height='90'/>"));
        const std::vector<CElement*> pieces = home.all<CElement>(ECI_Furniture);
        ASSERT_EQ(pieces.size(), 1u) << present;
        const Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(pieces[0]->getMaterialNameAt(0), Ogre::RGN_AUTODETECT);
        ASSERT_TRUE(material) << pieces[0]->getMaterialNameAt(0);
        const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        const Ogre::ColourValue diffuse = pass->getDiffuse();
        if (present) {
            ASSERT_EQ(pass->getNumTextureUnitStates(), 1u) << "the texture beside the model";
            const std::string texture = pass->getTextureUnitState(0)->getTextureName();
            // The lookup goes to the program's own texture folder, because the folder the home was
            // read from is removed after the import.
            EXPECT_TRUE(fs::exists(CResourceLocator::constructTempUserPath(CResourceLocator::Textures, texture)))
                << texture << ": the program keeps its own copy once the archive's folder is gone";
            // The diffuse is multiplied with the texture, so the file's 0.5, 0.3, 0.1 would darken
            // the picture if it stayed.
            EXPECT_EQ(diffuse, Ogre::ColourValue(1, 1, 1, 1)) << "the texture shows unchanged";
        } else {
            // Texture units as such are allowed; what may not remain is one that names the picture
            // that could not be found.
            for (unsigned short unit = 0; unit < pass->getNumTextureUnitStates(); ++unit)
                EXPECT_EQ(pass->getTextureUnitState(unit)->getTextureName().find("wood"), std::string::npos);
            EXPECT_NEAR(diffuse.r, 0.5f, 1e-3) << "the material file's colour";
            EXPECT_NEAR(diffuse.b, 0.1f, 1e-3);
        }
    }
}

// The piece's faces keep the side the model turns out: seen from above, a box standing on a room's
// floor is met at its top, not at its bottom down on the floor where the floor's own face lies.
TEST_F(SweetHomeImport, aPieceOnAFloorIsPickedFromAboveAtItsTop) {
    Home home;
    home.putBox();
    // The room lies under the whole piece, so the ray meets both the box's bottom and the floor at
    // height 0, and its top at 0.9.
    ASSERT_TRUE(home.read("<room><point x='0' y='0'/><point x='400' y='0'/><point x='400' y='400'/>"
                          "<point x='0' y='400'/></room>"
                          "<pieceOfFurniture name='Chest' model='models/box.obj' x='200' y='200' width='50' "
                          "depth='40' height='90' angle='0.3'/>"));
    // Straight down from 5 m, a little off the piece's centre at (2, -2), so that it does not run
    // through the middle of the top face, where the edge between its two triangles passes.
    const Ogre::Ray down(Ogre::Vector3(2.01f, -2.02f, 5.0f), Ogre::Vector3::NEGATIVE_UNIT_Z);
    PickedProductInfo info;
    ASSERT_TRUE(home.p.project->getFirstProductPickedByRay(nullptr, down, info, false));
    ASSERT_TRUE(info.m_product);
    EXPECT_EQ(info.m_product->getCustomName(), "Chest");
    EXPECT_NEAR(info.m_point.z, 0.9f, 1e-3) << "the top of the piece";
}

// --- Archives ---

TEST_F(SweetHomeImport, archivesWithoutHomeXmlAreTheOldFormatAndNamesalikeOpenSideBySide) {
    TemporaryFolder folder;
    {
        CommandsTestProject p;
        // The archive opens but has an entry "Home" and no "Home.xml", which gives error code 1.
        CSweetHome3DImporter importer(zipOf(folder.path() / "old.sh3d", {{"Home", "serialized"}}));
        EXPECT_FALSE(importer.doImportToEmptyProject(p.project.get()));
        EXPECT_EQ(importer.getErrorCode(), 1);
        CSweetHome3DImporter broken((folder.path() / "none.sh3d").string());
        // Written after the importer was constructed, since the archive is looked at when the
        // import runs. The stream is a temporary and closes at once. A file that is no zip fails
        // with code 0, so a caller can tell it from the old format.
        std::ofstream(folder.path() / "none.sh3d") << "not a zip";
        EXPECT_FALSE(broken.doImportToEmptyProject(p.project.get()));
        EXPECT_EQ(broken.getErrorCode(), 0);
    }
    const std::string home = "<home><level id='a' name='Only' elevation='0'/>"
                             "<pieceOfFurniture model='box.obj' x='0' y='0' width='50' depth='40' height='90'/>"
                             "<backgroundImage image='../../x.png' scaleDistance='100' scaleDistanceXStart='0' "
                             "scaleDistanceYStart='0' scaleDistanceXEnd='0' scaleDistanceYEnd='0'/></home>";
    // Two folders, because the archives below need the same file name; they have to exist before
    // the zips are created.
    fs::create_directories(folder.path() / "one");
    fs::create_directories(folder.path() / "two");
    // Both archives get identical contents, so any name that the importer derives from the
    // archive's or the model's file name is the same for the two.
    const std::vector<std::pair<std::string, std::string>> entries{
        {"Home.xml", home}, {"box.obj", kBoxObj}, {"box.mtl", kBoxMtl}};
    const std::string first = zipOf(folder.path() / "one" / "Meshes.sh3d", entries);
    const std::string second = zipOf(folder.path() / "two" / "Meshes.sh3d", entries);
    // Both projects stay alive to the end, so the first still uses its meshes while the second is
    // read.
    CommandsTestProject a, b;
    CSweetHome3DImporter one(first), two(second);
    ASSERT_TRUE(one.doImportToEmptyProject(a.project.get()));
    ASSERT_TRUE(two.doImportToEmptyProject(b.project.get()));
    // Looked at only after both imports have run: checked in between, the first project could not
    // show a mesh taken away by the second.
    for (CommandsTestProject* p : {&a, &b}) {
        CBuildingStorey* storey = p->project->getSite()->findBuilding(0)->findStorey(0);
        ASSERT_NE(storey, nullptr);
        EXPECT_EQ(storey->getCustomName(), "Only");
        size_t pieces = 0;
        for (const auto& product : storey->getProducts())
            if (product && product->isKindOf(ECI_Furniture)) {
                ++pieces;
                auto* item = static_cast<CRepresentItem3D*>(
                    product->getRepresentations().getFirstRepresentation(MODEL_VIEW)->getItems().front().get());
                EXPECT_TRUE(item->get3DMesh()) << "the first import's meshes stay when the second runs";
            }
        EXPECT_EQ(pieces, 1u);
        EXPECT_EQ(storey->getAuxiliaryProducts().size(), 0u) << "a picture named outside the archive is not read";
    }
}

} // namespace
} // namespace quillotest
