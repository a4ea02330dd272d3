/*
 * Stores typed values as short texts and reads them back, with the texts and limits that each type
 * accepts or refuses. A MemorySerializer in mode 0 collects the written texts in a map; one in
 * reader mode is given such a map, so a test can feed it the writer's output or texts of its own.
 * Many checks also look at the target after a refused read, since several types must keep their
 * old value. The remaining tests cover class names, resources copied to and from files, and a
 * package that cannot be read.
 */
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Serialization/ZipUtils.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestLocales.h"

#include <OgreAxisAlignedBox.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace {

using quillotest::MemorySerializer;
using zelkcore::CRootSerializer;

TEST(CRootSerializerTypedValues, vectorsAndQuaternionsAreWrittenShortestAndReadBackExactly) {
    MemorySerializer writer(0);
    // The third number is held as -1234567.875, the nearest float. The text -1234567.9 is the
    // shortest that leads back to it, just as one third needs the eight digits 0.33333334.
    const Ogre::Vector3 v(0.1f, 1.0f / 3, -1234567.89f);
    writer.storeValue("v", v);
    writer.storeValue("q", Ogre::Quaternion::IDENTITY);
    writer.storeValue("tiny", Ogre::Vector3(1e-30f, 0, -0.0f));
    // Ogre's constructor takes w first but the text has it last. Read in the wrong order, the
    // identity would become a half turn about x.
    EXPECT_EQ(writer.values().at("q"), "0,0,0,1"); // x, y, z, w
    EXPECT_EQ(writer.values().at("v"), "0.1,0.33333334,-1234567.9");

    MemorySerializer reader(CRootSerializer::SM_Reader, writer.values());
    Ogre::Vector3 readV;
    Ogre::Quaternion readQ;
    ASSERT_TRUE(reader.loadValue("v", readV));
    ASSERT_TRUE(reader.loadValue("q", readQ));
    // The bytes are compared, so each component has to come back bit for bit.
    EXPECT_EQ(std::memcmp(&readV, &v, sizeof v), 0);
    EXPECT_EQ(readQ, Ogre::Quaternion::IDENTITY);
    Ogre::Vector3 tiny;
    ASSERT_TRUE(reader.loadValue("tiny", tiny));
    EXPECT_EQ(tiny.x, 1e-30f);
    // A zero is stored without its sign, so that the same model always gives the same bytes.
    EXPECT_EQ(writer.values().at("tiny"), "1e-30,0,0");
    // The sign bit is asked for because -0.0f and 0.0f compare as equal.
    EXPECT_FALSE(std::signbit(tiny.z));
}

TEST(CRootSerializerTypedValues, onlyTheExactNumberOfNumbersIsRead) {
    struct Case {
        const char* text;
        bool ok;
        Ogre::Vector3 value;
    };
    // Refused rows expect this value back. With "1,2,x" two numbers are fine before the third
    // fails, and they must not have reached the target.
    const Ogre::Vector3 kept(7, 8, 9);
    // Blanks and tabs around numbers, exponents and a plus sign are accepted; other separators,
    // gaps and a wrong count are not.
    const Case cases[] = {
        {"1,2,3", true, {1, 2, 3}},
        {"  1 ,\t2 , 3  ", true, {1, 2, 3}},
        {"1e2,-0.5,+3", true, {100, -0.5f, 3}},
        {"1;2;3", false, kept},
        {"1,2", false, kept},
        {"1,2,3,4", false, kept},
        {"1,,3", false, kept},
        {"1,2,x", false, kept},
        {"", false, kept},
    };
    for (const Case& c : cases) {
        MemorySerializer reader(CRootSerializer::SM_Reader, {{"v", c.text}});
        Ogre::Vector3 v = kept;
        EXPECT_EQ(reader.loadValue("v", v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
    MemorySerializer reader(CRootSerializer::SM_Reader, {{"q", "1,0,0"}});
    Ogre::Quaternion q = Ogre::Quaternion::ZERO;
    // Three numbers are no quaternion, and a missing key fails in the same way: the value stays as
    // it was.
    EXPECT_FALSE(reader.loadValue("q", q));
    EXPECT_FALSE(reader.loadValue("missing", q));
    EXPECT_EQ(q, Ogre::Quaternion::ZERO);
    // Texts longer than a number field are cut where the writer's buffer would end.
    MemorySerializer padded(CRootSerializer::SM_Reader, {{"v", "1,2,3" + std::string(200, ' ')}});
    Ogre::Vector3 v;
    // The numbers lie in the first five characters, so the cut takes away only blanks.
    EXPECT_TRUE(padded.loadValue("v", v));
    // Here the numbers are the last 5 of 130 characters. The cut takes at least part of them, so
    // three numbers are no longer found.
    std::string overlongText(125, ' ');
    overlongText += "1,2,3";
    MemorySerializer overlong(CRootSerializer::SM_Reader, {{"v", overlongText}});
    EXPECT_FALSE(overlong.loadValue("v", v));
}

} // namespace

namespace {

using zelkcore::EClassIdentification;

// Reads `text` under the key "k" as a T; the result and the value after the read.
template <class T> std::pair<bool, T> readAs(const char* text, T initial) {
    MemorySerializer reader(CRootSerializer::SM_Reader, {{"k", text}});
    T value = initial;
    const bool ok = reader.loadValue("k", value);
    // The value is handed back even after a failed read, so a test can see whether the initial
    // value was left alone.
    return {ok, value};
}

TEST(CRootSerializerTypedValues, integersAreReadWholeAndWithinTheirTypesRange) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    };
    // The prefix sets the base: 0x1F is 31 and 010 is octal 8, which is why 08 fails, as 8 is no
    // octal digit. The whole text has to be a number, and 2147483648 is one more than an int
    // holds. Refused texts leave the 99.
    const Case signedCases[] = {
        {"12", true, 12}, {" -7 ", true, -7}, {"+7", true, 7},           {"0x1F", true, 31},
        {"010", true, 8}, {"08", false, 99},  {"1.5", false, 99},        {"12abc", false, 99},
        {"", false, 99},  {"0x", false, 99},  {"2147483648", false, 99}, {"-2147483648", true, INT_MIN},
    };
    for (const Case& c : signedCases) {
        const auto [ok, value] = readAs<int>(c.text, 99);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
    // Unsigned values are decimal and never negative: a count of "-1" must not become 4294967295.
    const Case unsignedCases[] = {
        {"4294967295", true, 4294967295LL}, {"-1", false, 99},   {" 42 ", true, 42},
        {"4294967296", false, 99},          {"0x10", false, 99}, {"- 1", false, 99},
    };
    // Without the prefix rule of signed numbers 0x10 is refused, and 4294967296 is one more than
    // 32 bits hold.
    for (const Case& c : unsignedCases) {
        const auto [ok, value] = readAs<unsigned>(c.text, 99u);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, static_cast<unsigned>(c.value)) << '"' << c.text << '"';
    }
    // Cut down to 16 bits, 70000 would turn into 4464. It is refused and the 5 stays.
    EXPECT_EQ(readAs<short>("70000", 5), std::make_pair(false, short(5)));
    EXPECT_EQ(readAs<unsigned short>("65535", 5), std::make_pair(true, static_cast<unsigned short>(65535)));
    // Both ends of the 64-bit range have to be read without a detour through a smaller type or a
    // double.
    EXPECT_EQ(readAs<long long>("-9223372036854775808", 5LL), std::make_pair(true, LLONG_MIN));
    EXPECT_EQ(readAs<unsigned long long>("18446744073709551615", 5ULL), std::make_pair(true, ULLONG_MAX));

    // A bool is read as a number, and a number other than 0 is true; the word "true" is not a
    // number and is refused.
    EXPECT_EQ(readAs<bool>("2", false), std::make_pair(true, true));
    EXPECT_EQ(readAs<bool>("0x1", false), std::make_pair(true, true));
    EXPECT_EQ(readAs<bool>("0", true), std::make_pair(true, false));
    EXPECT_EQ(readAs<bool>("true", false), std::make_pair(false, false));

    MemorySerializer writer(0);
    writer.storeValue("b", true);
    // The smallest int has no positive counterpart, so code that negates first and then prints the
    // digits would overflow here.
    writer.storeValue("i", INT_MIN);
    writer.storeValue("u", 4294967295u);
    writer.storeValue("ll", LLONG_MIN);
    EXPECT_EQ(writer.values().at("b"), "1");
    EXPECT_EQ(writer.values().at("i"), "-2147483648");
    EXPECT_EQ(writer.values().at("u"), "4294967295");
    EXPECT_EQ(writer.values().at("ll"), "-9223372036854775808");
}

TEST(CRootSerializerTypedValues, floatsAreWrittenShortestInsteadOfRoundedToSixDigits) {
    MemorySerializer writer(0);
    writer.storeValue("tenth", 0.1f);
    writer.storeValue("far", 100000.03f); // 100 m and 0.03 mm in millimetres: six digits would drop it
    writer.storeValue("big", 1e6f);
    // Several values under one key are joined by commas, also when an int is followed by floats as
    // in the next line.
    writer.storeValue("pair", 3.0f, -0.25f);
    writer.storeValue("mixed", 7, 0.5f, 1.0f, 2.0f, 1e-7f);
    const double doubles[] = {0.1, 1.0 / 3, -1e-300};
    // Doubles get as many digits as a double needs: one third takes sixteen here, against eight
    // for a float.
    writer.storeValue("doubles", doubles, 3);
    // A count of 0 allows a null pointer. The key is still written, with an empty text, so a
    // reader can tell an empty array from a missing one.
    writer.storeValue("none", static_cast<const float*>(nullptr), 0);
    EXPECT_EQ(writer.values().at("tenth"), "0.1");
    EXPECT_EQ(writer.values().at("far"), "100000.03");
    EXPECT_EQ(writer.values().at("big"), "1e+06");
    EXPECT_EQ(writer.values().at("pair"), "3,-0.25");
    EXPECT_EQ(writer.values().at("mixed"), "7,0.5,1,2,1e-07");
    EXPECT_EQ(writer.values().at("doubles"), "0.1,0.3333333333333333,-1e-300");
    EXPECT_EQ(writer.values().at("none"), "");

    // Whole numbers take a quicker path that must agree with the shortest form.
    struct Whole {
        float value;
        const char* text;
    };
    // The exponent form is used where it is shorter: 1e+05 has five characters, 100000 has six.
    // 10000 is as long as 1e+04 and stays plain, and 123456 would only grow with an exponent.
    const Whole wholes[] = {{0.0f, "0"},         {-0.0f, "0"},         {-12.0f, "-12"},      {10000.0f, "10000"},
                            {99999.0f, "99999"}, {-99999.0f, "-99999"}, {100000.0f, "1e+05"}, {123456.0f, "123456"}};
    for (const Whole& w : wholes) {
        writer.storeValue("whole", w.value);
        EXPECT_EQ(writer.values().at("whole"), w.text) << w.value;
        // The same numbers go through the double overload, which has to give the same texts.
        const double d = w.value;
        writer.storeValue("wholeDouble", &d, 1);
        EXPECT_EQ(writer.values().at("wholeDouble"), w.text) << w.value;
    }
}

TEST(CRootSerializerTypedValues, numbersIgnoreTheLocaleOfTheProcess) {
    QUILLO_REQUIRE_LOCALE("de_DE.UTF-8");
    // A toolkit may switch the process to the user's locale; documents must not follow it.
    const std::string previous = setlocale(LC_ALL, nullptr);
    // German writes a decimal comma. Following it, 0.5 would become "0,5", which reads as two
    // numbers, and reading "1.5,2.5" would stop at the first point.
    setlocale(LC_ALL, "de_DE.UTF-8");
    MemorySerializer writer(0);
    writer.storeValue("f", 0.5f);
    const double d = 1234.5;
    writer.storeValue("d", &d, 1);
    MemorySerializer reader(CRootSerializer::SM_Reader, {{"f", "0.25"}, {"v", "1.5,2.5"}});
    float f = 0;
    std::vector<double> v;
    const bool readF = reader.loadValue("f", f);
    const bool readV = reader.loadValue("v", v);
    // The locale is put back before the expectations, so that they and later tests run in the old
    // one. Its name was copied into a string because a later setlocale call may overwrite the text
    // it returned.
    setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(writer.values().at("f"), "0.5");
    EXPECT_EQ(writer.values().at("d"), "1234.5");
    EXPECT_TRUE(readF);
    EXPECT_EQ(f, 0.25f);
    EXPECT_TRUE(readV);
    EXPECT_EQ(v, (std::vector<double>{1.5, 2.5}));
}

TEST(CRootSerializerTypedValues, fixedGroupsAllowBlanksButNotOtherCounts) {
    float a = 9, b = 9;
    MemorySerializer reader(CRootSerializer::SM_Reader, {{"blanks", "  3 , 4  "},
                                                         {"semicolon", "3;4"},
                                                         {"three", "3,4,5"},
                                                         {"mixed", " 2 , 1,2,3,4"},
                                                         {"mixedFloat", "2.5,1,2,3,4"},
                                                         {"colour", "1,0,0"},
                                                         {"rgba", "1,0.5,0,0.25"}});
    // Blanks may stand on both sides of a number here, also before the comma, which the array
    // overload further down does not accept.
    EXPECT_TRUE(reader.loadValue("blanks", a, b));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_FALSE(reader.loadValue("semicolon", a, b));
    EXPECT_FALSE(reader.loadValue("three", a, b));
    EXPECT_EQ(a, 3);
    int i = 0;
    float f[4] = {};
    // The first number goes into an int, the other four into floats.
    EXPECT_TRUE(reader.loadValue("mixed", i, f[0], f[1], f[2], f[3]));
    EXPECT_EQ(i, 2);
    EXPECT_EQ(f[3], 4);
    // The first field has to be a whole number, so 2.5 is refused and not cut down to 2.
    EXPECT_FALSE(reader.loadValue("mixedFloat", i, f[0], f[1], f[2], f[3]));

    // Three numbers are not a colour: the old colour stays.
    zelkcore::CXColor colour(0.2f, 0.3f, 0.4f, 0.5f);
    EXPECT_FALSE(reader.loadValue("colour", colour));
    EXPECT_EQ(colour, zelkcore::CXColor(0.2f, 0.3f, 0.4f, 0.5f));
    EXPECT_TRUE(reader.loadValue("rgba", colour));
    // The text gives red, green, blue and alpha in the order of the constructor.
    EXPECT_EQ(colour, zelkcore::CXColor(1, 0.5f, 0, 0.25f));
}

TEST(CRootSerializerTypedValues, arraysStopAtTheFirstBadNumber) {
    MemorySerializer reader(CRootSerializer::SM_Reader, {{"short", "1,2"},
                                                         {"spaced", "1, 2,\t3"},
                                                         {"blankBeforeComma", "1 ,2"},
                                                         {"long", "1,2,3,4"},
                                                         {"empty", ""},
                                                         {"blanks", "  "},
                                                         {"bad", "1,2,x,4"}});
    float values[3] = {7, 7, 7};
    // Unlike the fixed groups, an array is changed by a failed read: 1 and 2 are stored and the
    // missing third place is set to 0, replacing the 7. Callers that need the old values have to
    // keep a copy.
    EXPECT_FALSE(reader.loadValue("short", values, 3));
    EXPECT_EQ(std::vector<float>(values, values + 3), (std::vector<float>{1, 2, 0}));
    EXPECT_TRUE(reader.loadValue("spaced", values, 3));
    EXPECT_EQ(std::vector<float>(values, values + 3), (std::vector<float>{1, 2, 3}));
    // A blank after a comma is skipped, but one before a comma ends the reading. So only the 1
    // arrives, and the 2 and 3 of the read before are replaced by zeros.
    EXPECT_FALSE(reader.loadValue("blankBeforeComma", values, 3));
    EXPECT_EQ(std::vector<float>(values, values + 3), (std::vector<float>{1, 0, 0}));
    EXPECT_TRUE(reader.loadValue("long", values, 3)); // further text is ignored
    // Asking for no numbers succeeds on an empty text, which matches how an array of count 0 is
    // written.
    EXPECT_TRUE(reader.loadValue("empty", values, 0));
    float untouched[2] = {5, 5};
    // Without the key nothing is touched; the filling with zeros happens only when there is a text
    // to read.
    EXPECT_FALSE(reader.loadValue("missing", untouched, 2));
    EXPECT_EQ(untouched[0], 5);

    std::vector<double> doubles{9};
    EXPECT_TRUE(reader.loadValue("long", doubles)); // appended, not replaced
    EXPECT_EQ(doubles, (std::vector<double>{9, 1, 2, 3, 4}));
    doubles.clear();
    // For a vector, an empty or blank text is a valid list of no numbers, not an error.
    EXPECT_TRUE(reader.loadValue("empty", doubles));
    EXPECT_TRUE(reader.loadValue("blanks", doubles));
    EXPECT_TRUE(doubles.empty());
    // The numbers before the bad one are kept and the 4 behind it is not reached, so after a
    // failure the vector holds a part of the list.
    EXPECT_FALSE(reader.loadValue("bad", doubles));
    EXPECT_EQ(doubles, (std::vector<double>{1, 2}));
}

TEST(CRootSerializerTypedValues, boxesAreNullInfiniteOrTwoOrderedCorners) {
    struct Case {
        const char* text;
        bool ok;
        Ogre::AxisAlignedBox::Extent extent;
    };
    // The two words have to match exactly: a trailing blank or small letters make the text neither
    // a word nor six numbers.
    const Case cases[] = {
        {"NULL", true, Ogre::AxisAlignedBox::EXTENT_NULL},
        {"INFINITE", true, Ogre::AxisAlignedBox::EXTENT_INFINITE},
        {"NULL ", false, Ogre::AxisAlignedBox::EXTENT_FINITE},
        {"null", false, Ogre::AxisAlignedBox::EXTENT_FINITE},
        {"0,0,0 , 1,2,3", true, Ogre::AxisAlignedBox::EXTENT_FINITE},
        {"0,0,0,1,2", false, Ogre::AxisAlignedBox::EXTENT_FINITE},
        // Swapped corners and NaN would trip the engine's assertions later.
        {"1,0,0,0,1,1", false, Ogre::AxisAlignedBox::EXTENT_FINITE},
        {"nan,0,0,1,1,1", false, Ogre::AxisAlignedBox::EXTENT_FINITE},
    };
    // Refused rows expect EXTENT_FINITE because this starting box is finite and has to survive.
    const Ogre::AxisAlignedBox initial(-1, -1, -1, 1, 1, 1);
    for (const Case& c : cases) {
        auto [ok, box] = readAs<Ogre::AxisAlignedBox>(c.text, initial);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        const auto extent = box.isNull()       ? Ogre::AxisAlignedBox::EXTENT_NULL
                            : box.isInfinite() ? Ogre::AxisAlignedBox::EXTENT_INFINITE
                                               : Ogre::AxisAlignedBox::EXTENT_FINITE;
        EXPECT_EQ(extent, c.extent) << '"' << c.text << '"';
        // The extent alone would not show a changed corner of a finite box, so after a refusal the
        // whole box is compared.
        if (!ok) {
            EXPECT_EQ(box, initial) << '"' << c.text << '"';
        }
    }
    // The first three numbers are the minimum, the last three the maximum.
    EXPECT_EQ(readAs<Ogre::AxisAlignedBox>("0,0,0 , 1,2,3", initial).second.getMaximum(), Ogre::Vector3(1, 2, 3));

    MemorySerializer writer(0);
    // A box made without arguments is null in Ogre, so it is written as the word and not as
    // corners.
    writer.storeValue("null", Ogre::AxisAlignedBox());
    writer.storeValue("infinite", Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE));
    writer.storeValue("finite", Ogre::AxisAlignedBox(0.1f, -2, 0, 1, 2, 3));
    EXPECT_EQ(writer.values().at("null"), "NULL");
    EXPECT_EQ(writer.values().at("infinite"), "INFINITE");
    EXPECT_EQ(writer.values().at("finite"), "0.1,-2,0,1,2,3");
}

TEST(CRootSerializerClassNames, everyIdHasItsNameAndUnknownOnesAreRefused) {
    // clang-format off
    const char* const names[] = {
        "Root",      "Project",      "Product",     "SpatialStructure", "Element",    "BuildingElement",
        "BuildingStorey", "Site",    "Building",    "Wall",             "RoomSlab",   "Opening",
        "Moulding",  "Furniture",    "OpenFilling", "Door",             "Window",     "Text",
        "Column",    "Measurement",  "Light",       "LayoutGuide",      "Camera",     "UserCamera",
        "ScaleDependentProduct", "Image", "PendingElement", "Compass",  "Group",      "MovieTrack",
        "BuildingSlab", "Panel",     "SlabOpening", "Stairs",           "WallPanel",  "PlanarTerrain",
        "Roof",      "RoofSide",     "RoofDormer",  "Sprite",           "PathBasedBlock",
    };
    // clang-format on
    for (unsigned id = 0; id <= zelkcore::ECI_Last; ++id) {
        // The position in the table is the class id, so a new class needs its name at the same
        // index. Going from id to name and back shows that both directions agree.
        EXPECT_STREQ(CRootSerializer::EClassIdentificationToStr(static_cast<EClassIdentification>(id)), names[id]);
        EClassIdentification read = zelkcore::ECI_Root;
        EXPECT_TRUE(CRootSerializer::EClassIdentificationFromStr(names[id], read));
        EXPECT_EQ(read, id);
    }

    // Refusals are reported on stderr, so the output is caught from here until the log is fetched
    // below.
    testing::internal::CaptureStderr();
    EClassIdentification kept = zelkcore::ECI_Door;
    // Names are compared with their case, so "wall" is not "Wall", and the id passed in stays as
    // it was.
    EXPECT_FALSE(CRootSerializer::EClassIdentificationFromStr("wall", kept));
    EXPECT_EQ(kept, zelkcore::ECI_Door);
    EXPECT_EQ(CRootSerializer::EClassIdentificationToStr(static_cast<EClassIdentification>(41)), nullptr);
    MemorySerializer writer(0);
    // The table above covers the ids 0 to 40, so 41 has no name. Storing it writes no key at all,
    // which the empty map shows at the end.
    writer.storeValue("class", static_cast<EClassIdentification>(41));
    MemorySerializer reader(CRootSerializer::SM_Reader, {{"empty", ""}});
    // An empty text is no class name either, and the read fails.
    EXPECT_FALSE(reader.loadValue("empty", kept));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("CRootSerializer: unrecognized class: wall"), std::string::npos) << log;
    EXPECT_NE(log.find("CRootSerializer: unrecognized classID: 41"), std::string::npos) << log;
    EXPECT_TRUE(writer.values().empty());
}

// Resources kept in a map, to see what the file variants of reading and writing hand over.
class ResourceSerializer : public MemorySerializer {
public:
    using MemorySerializer::readResource;
    using MemorySerializer::writeResource;
    ResourceSerializer() : MemorySerializer(0) {}
    // An override hides the base class overloads of the same name. The using lines above bring the
    // file variants back, and those end up in the two overrides here.
    std::shared_ptr<zelkcore::CXData> readResource(const std::string&, const std::string& name, uint32_t) override {
        auto found = resources.find(name);
        // A missing name gives null, which the file variant has to report as false.
        return found == resources.end() ? nullptr : found->second;
    }
    bool writeResource(std::shared_ptr<zelkcore::CXData> data, const std::string&, const std::string& name,
                       uint32_t) override {
        // The map keeps the data it was handed, so the test sees exactly what the file variant
        // passed on.
        resources[name] = data;
        return true;
    }
    std::map<std::string, std::shared_ptr<zelkcore::CXData>> resources;
};

TEST(CRootSerializerResources, fileVariantsGzipOnlyWhenAskedAndOnlyOnce) {
    quillotest::TemporaryFolder folder;
    const std::string mesh(5000, 'm');
    ResourceSerializer serializer;
    serializer.resources["Meshes/a.mesh"] = zelkcore::CXData::dataWithBytes(mesh.data(), mesh.size());
    // The test does not create the folder "out" itself; writing the file has to cope with a parent
    // that is not there yet.
    const std::string plain = (folder.path() / "out/plain.mesh").string();
    const std::string gzipped = (folder.path() / "out/gzipped.mesh").string();
    ASSERT_TRUE(serializer.readResource("", "Meshes/a.mesh", 0, plain));
    ASSERT_TRUE(serializer.readResource("", "Meshes/a.mesh", CRootSerializer::RRF_Gzipped, gzipped));
    EXPECT_FALSE(serializer.readResource("", "Meshes/missing.mesh", 0, plain + ".2"));
    // The length of 5000 bytes shows that without the flag the file holds the data as it is.
    EXPECT_EQ(zelkcore::CXData::dataWithContentsOfFile(plain.c_str())->length(), mesh.size());
    EXPECT_TRUE(zelkcore::ZipUtils::hasGzipHeader(zelkcore::CXData::dataWithContentsOfFile(gzipped.c_str())));

    // Writing a file: gzip data is not gzipped a second time.
    ASSERT_TRUE(serializer.writeResource(gzipped, "", "Meshes/b.mesh", CRootSerializer::WRF_Gzip));
    // The same flag on plain data does compress it, while d.mesh below is stored unchanged because
    // no flag is given.
    ASSERT_TRUE(serializer.writeResource(plain, "", "Meshes/c.mesh", CRootSerializer::WRF_Gzip));
    ASSERT_TRUE(serializer.writeResource(plain, "", "Meshes/d.mesh", 0));
    // A file that cannot be read gives false, and no entry may be stored under its name, as the
    // count at the end checks.
    EXPECT_FALSE(serializer.writeResource((folder.path() / "missing").string(), "", "Meshes/e.mesh", 0));
    const auto same = [](const std::shared_ptr<zelkcore::CXData>& a, const std::shared_ptr<zelkcore::CXData>& b) {
        // The lengths are compared first, so memcmp does not run past the end of the shorter data.
        return a->length() == b->length() && std::memcmp(a->bytes(), b->bytes(), a->length()) == 0;
    };
    EXPECT_TRUE(
        same(serializer.resources.at("Meshes/b.mesh"), zelkcore::CXData::dataWithContentsOfFile(gzipped.c_str())));
    EXPECT_TRUE(zelkcore::ZipUtils::hasGzipHeader(serializer.resources.at("Meshes/c.mesh")));
    EXPECT_EQ(serializer.resources.at("Meshes/d.mesh")->length(), mesh.size());
    EXPECT_EQ(serializer.resources.count("Meshes/e.mesh"), 0u);
}

TEST(CRootSerializerTypedValues, rawTextIntoABufferOfNoRoomFails) {
    MemorySerializer reader(CRootSerializer::SM_Reader, {{"k", "abcdef"}});
    char buffer[4] = {'x', 'x', 'x', 'x'};
    unsigned length = 0;
    // The length is the room in the buffer on entry. With 0 there is no place even for the closing
    // zero, so the read fails and writes nothing.
    EXPECT_FALSE(reader.loadValue("k", buffer, length));
    EXPECT_EQ(buffer[0], 'x');
    length = sizeof buffer;
    // Four bytes hold three characters and the closing zero. The text is cut to "abc" and still
    // counts as read, and length comes back as 3, without the zero.
    EXPECT_TRUE(reader.loadValue("k", buffer, length));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(length, 3u);
}

} // namespace

namespace {

TEST(CRootSerializerRichValues, textsAndPathsTravelAsTheirTextForms) {
    using zelkcore::CXBezierPath;
    using zelkcore::CXText;
    MemorySerializer writer(0);
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint({0, 0});
    path->lineToPoint({1.5f, 0});
    path->closePath();
    auto text = std::make_shared<CXText>();
    text->setRtfText("{\\rtf1\\ansi {\\fonttbl\\f0\\fswiss DejaVu Sans;}\\f0\\fs24 Living room}");
    writer.storeValue("shape", path);
    writer.storeValue("label", text);
    // A null path writes no key, unlike an empty array, which leaves an empty text.
    writer.storeValue("none", std::shared_ptr<CXBezierPath>());
    // The stored text is the one getText(true) gives, so comparing these texts after reading
    // compares the paths.
    EXPECT_EQ(writer.values().at("shape"), path->getText(true));
    EXPECT_EQ(writer.values().count("none"), 0u);

    MemorySerializer reader(CRootSerializer::SM_Reader, writer.values());
    std::shared_ptr<CXBezierPath> readPath;
    std::shared_ptr<CXText> readText;
    ASSERT_TRUE(reader.loadValue("shape", readPath));
    ASSERT_TRUE(reader.loadValue("label", readText));
    EXPECT_EQ(readPath->getText(true), path->getText(true));
    // The label was stored with its RTF markup; read back, its string holds only the words,
    // without font table and size.
    EXPECT_EQ(readText->getAttributedString().getUTF8string(), "Living room");
    EXPECT_FALSE(reader.loadValue("missing", readPath));

    MemorySerializer damaged(CRootSerializer::SM_Reader, {{"shape", "M 0 0 L nan 1 Z"}});
    std::shared_ptr<CXBezierPath> refused;
    // A coordinate that is not a number makes the whole path fail, though the commands around it
    // are well formed.
    EXPECT_FALSE(damaged.loadValue("shape", refused));
}

TEST(CRootSerializerTypedValues, textureTransformsRoundTripAsFiveFloatsAndAShortTextLeavesTheValue) {
    using zelkcore::CTextureTransform;
    MemorySerializer writer(0);
    // The five numbers are written in the order given here, with the shortest text for each.
    const CTextureTransform transform{0.025f, 0.5f, 0.1f, -0.2f, 45.0f};
    writer.storeValue("t", transform);
    EXPECT_EQ(writer.values().at("t"), "0.025,0.5,0.1,-0.2,45");

    auto values = writer.values();
    values["short"] = "1,2,3,4";
    MemorySerializer reader(CRootSerializer::SM_Reader, values);
    CTextureTransform read;
    ASSERT_TRUE(reader.loadValue("t", read));
    EXPECT_EQ(read, transform);
    CTextureTransform kept = transform;
    // Four numbers do not fill a transform. The read fails and none of the four may have reached
    // the old value.
    EXPECT_FALSE(reader.loadValue("short", kept));
    EXPECT_EQ(kept, transform);
}

} // namespace

namespace {

// A package is a folder: when it cannot be read, no zip reader is tried on it.
TEST(CRootSerializerReaders, aPackageThatCannotBeReadIsNotOpenedAsAZipFile) {
    quillotest::TemporaryFolder folder;
    const std::filesystem::path package = folder.path() / "broken.qllo";
    std::filesystem::create_directories(package);
    std::FILE* file = std::fopen((package / "project.xml").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The text ends inside the start tag of the project, so the package exists but its document
    // cannot be parsed.
    std::fputs("<?xml version=\"1.0\"?><Project", file);
    // Closing writes out the buffered text, so the reader below finds it on disk.
    std::fclose(file);
    testing::internal::CaptureStderr();
    const auto reader = CRootSerializer::createDocumentReader(package.string(), CRootSerializer::SM_Reader);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(reader);
    // unzOpen is the minizip call that opens an archive; its name in the log would show that a zip
    // reader was tried on the folder.
    EXPECT_EQ(log.find("unzOpen"), std::string::npos) << log;
}

} // namespace
