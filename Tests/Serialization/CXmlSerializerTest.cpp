/*
 * Drives the XML document serializer through the CRootSerializer interface, mostly in memory. A
 * writer builds a tree from nested beginGroup(), store and endGroup() calls, writeDocumentToData()
 * turns it into bytes, and createDocumentReader() opens those bytes for the matching beginGroup()
 * and load calls. Some tests compare the exact text, others compare the values that come back, and
 * others feed in hand-written or fixture documents to see what is refused. Failures are expected
 * as results rather than exceptions: a null reader, a false return, or null data from the writer.
 * The small helpers at the top carry bytes, text and fixtures between these steps.
 */
#include "Core/Serialization/CXmlSerializer.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXDateTime.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Tests/Support/TemporaryFolder.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace {

using namespace zelkcore;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// SF_Zipped is the format whose writeDocumentToData() the tests compare as plain XML text. The
// default mode of 0 lacks the keep bit, so such a writer yields its document once; a test that
// writes twice has to pass SM_KeepAfterWriting.
CObjPointer<CRootSerializer> newWriter(uint32_t mode = 0) {
    return CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, mode);
}

// Null data becomes an empty string, so a failed write shows up as a text mismatch instead of a
// crash. The length is passed explicitly because nothing here relies on a terminating NUL.
std::string textOf(const std::shared_ptr<CXData>& data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The result is null when the document is refused, so callers test it before they use it.
CObjPointer<CRootSerializer> readerOf(const std::string& xml, uint32_t mode = CRootSerializer::SM_Reader) {
    return CRootSerializer::createDocumentReader(CXData::dataWithBytes(xml.data(), xml.size()), mode);
}

// QUILLO_SOURCE_DIR has to be a string literal supplied by the build; with it the lookup does not
// depend on the directory the tests run in.
std::shared_ptr<CXData> fixture(const char* name) {
    const std::string path = std::string(QUILLO_SOURCE_DIR) + "/Tests/Data/Serialization/" + name;
    return CXData::dataWithContentsOfFile(path.c_str());
}

// Stricter than ==: it tells 0.0 from -0.0 and accepts a NaN with the same bits. Use it only for
// types without padding bytes, since padding would be compared too.
template <class T> bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Pins the output byte for byte, so a change in indentation, attribute order or escaping fails
// here even if the reader would still accept the document.
TEST(CXmlSerializer, writesDocumentGroupsValuesListsAndTextsAsIndentedXml) {
    CObjPointer<CRootSerializer> writer = newWriter();
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->getFormat(), CRootSerializer::SF_Zipped);
    // The second argument does not reach the document: the expected Project element carries no
    // count. A list that needs one stores it itself under the WKK_Count key, as Site does below.
    ASSERT_TRUE(writer->beginGroup(key_Project, 3));
    writer->storeValue(key_isTemplate, false);
    ASSERT_TRUE(writer->beginGroup(key_Site, 1));
    writer->storeValue(writer->wkey2str(WKK_Count), 1);
    ASSERT_TRUE(writer->beginGroup(writer->ikey2str(0), 2));
    writer->storeValue(writer->wkey2str(WKK_Class), ECI_Furniture);
    writer->storeValue(key_customName, std::string("Chair & \"table\" <2>"));
    // A null name closes the innermost open group. That suits groups named by ikey2str(), whose
    // text lives in a buffer that the next call overwrites.
    writer->endGroup(nullptr);
    writer->endGroup(key_Site);
    // storeCDATA() makes a child element where storeValue() makes an attribute, so the line break
    // and the angle brackets stay as they are in the output.
    writer->storeCDATA(key_projectDescription, "Line one\n<two>");
    writer->endGroup(key_Project);

    // Document is never opened by the test; the writer supplies it with the version and generator.
    // In attributes &, the double quote and < are escaped while > stays as it is, and a group
    // without children closes itself with " />".
    const std::string expected =
        std::string("<?xml version=\"1.0\"?>\n") + "<Document serializeVersion=\"280\" generator=\"" +
        CXSettings::getDocumentGenerator() +
        "\">\n"
        "\t<Project isTemplate=\"0\">\n"
        "\t\t<Site count=\"1\">\n"
        "\t\t\t<_0 class=\"Furniture\" customName=\"Chair &amp; &quot;table&quot; &lt;2>\" />\n"
        "\t\t</Site>\n"
        "\t\t<projectDescription><![CDATA[Line one\n<two>]]></projectDescription>\n"
        "\t</Project>\n"
        "</Document>\n";
    EXPECT_EQ(textOf(writer->writeDocumentToData()), expected);
    // Without the keep bit the tree is gone once written.
    EXPECT_EQ(writer->writeDocumentToData(), nullptr);
}

// (A zero is stored without its sign, so the zeros here are plain ones.)
TEST(CXmlSerializer, everyValueTypeSurvivesASaveAndReopenBitExactly) {
    // Picked to break a writer that prints too few digits or mishandles the ends of the range: 1/3
    // has no finite decimal form, FLT_TRUE_MIN is the smallest denormal, 16777216 is 2^24, where
    // whole numbers stop being exact in a float, and both infinities must come back.
    const float floats[] = {0.1f,       1.0f / 3, 100000.03f,  0.0f,        FLT_MIN, FLT_TRUE_MIN, FLT_MAX,  -FLT_MAX,
                            123456.79f, 1e-30f,   16777216.0f, 3.14159274f, 2.5e-8f, -7.0e22f,     INFINITY, -INFINITY};
    const double doubles[] = {
        0.1, 1.0 / 3, M_PI, DBL_MAX, DBL_TRUE_MIN, 0.0, 1e-300, 100000.00003, -123456789.123456789};
    const _GUID guid = {0x0a1b2c3d, 0x4e5f, 0x6071, {0x82, 0x93, 0xa4, 0xb5, 0xc6, 0xd7, 0xe8, 0xf9}};
    // The axis is normalised because the angle and axis constructor gives a unit quaternion only
    // for a unit axis.
    const Ogre::Quaternion turn(Ogre::Radian(0.3f), Ogre::Vector3(0.2f, 0.3f, 0.9f).normalisedCopy());
    Ogre::Matrix4 matrix;
    matrix.makeTransform(Ogre::Vector3(0.1f, 200.7f, -3), Ogre::Vector3(1, 2, 0.3f), turn);
    CPolyContour contour;
    // 10.000000001 needs double precision: neighbouring floats near 10 are about 0.000001 apart,
    // so a detour through float would turn it into 10 and fail the vertex check further down.
    const gpc_vertex outer[] = {{0, 0}, {10.000000001, 0}, {10, 7.3}, {0.1, 7.3}};
    const gpc_vertex hole[] = {{2, 2}, {3, 2}, {3, 1.0 / 3}};
    // The last argument is the contour type, 0 for an outer contour and 1 for a hole.
    contour.add_contour(outer, 4, 0);
    contour.add_contour(hole, 3, 1);
    // The same text goes into an attribute and into a CDATA section. In an attribute the tab and
    // the line break must be written as character references, because XML normalisation turns raw
    // ones into blanks.
    const std::string text = "tab\there, line\nbreak, <markup> & \"quotes\" 'single', UTF-8: \xC3\xA4\xE2\x82\xAC";

    CObjPointer<CRootSerializer> writer = newWriter();
    ASSERT_TRUE(writer->beginGroup("values", 0));
    // The letter in front of the index is needed since an XML name cannot begin with a digit. The
    // 16 values get the keys f0 to f15, and the read loop has to build the same ones.
    for (size_t i = 0; i < std::size(floats); ++i)
        writer->storeValue(("f" + std::to_string(i)).c_str(), floats[i]);
    writer->storeValue("doubles", doubles, static_cast<unsigned>(std::size(doubles)));
    writer->storeValue("floats", floats, static_cast<unsigned>(std::size(floats)));
    writer->storeValue("five", 1.1f, 2.2f, 3.3f, 4.4f, 5.5f);
    writer->storeValue("intFloats", INT_MIN, 0.1f, 0.2f, 0.3f, 0.4f);
    writer->storeValue("bool", true);
    writer->storeValue("short", static_cast<short>(SHRT_MIN));
    writer->storeValue("int", INT_MAX);
    // The width of long differs between platforms. The limits come from the same build that reads
    // them back, so the check holds for 32 and 64 bits alike.
    writer->storeValue("long", LONG_MIN);
    writer->storeValue("longLong", LLONG_MAX);
    writer->storeValue("ushort", static_cast<unsigned short>(USHRT_MAX));
    writer->storeValue("uint", UINT_MAX);
    writer->storeValue("ulong", ULONG_MAX);
    writer->storeValue("ulongLong", ULLONG_MAX);
    writer->storeValue("guid", guid);
    writer->storeValue("class", ECI_PathBasedBlock);
    writer->storeValue("colour", CXColor(0.1f, 0.2f, 0.3f, 0.4f));
    writer->storeValue("point", CXPoint(100000.03f, -0.1f));
    writer->storeValue("size", CXSize(0.3f, 1e-3f));
    writer->storeValue("rect", CXRect(-1.1f, 2.2f, 3.3f, 4.4f));
    writer->storeValue("date", CXDateTime(-1234567890123456LL));
    writer->storeValue("vector", Ogre::Vector3(0.1f, 1.0f / 3, -100000.03f));
    writer->storeValue("quaternion", turn);
    writer->storeValue("matrix", matrix);
    writer->storeValue("box", Ogre::AxisAlignedBox(-0.1f, -0.2f, -0.3f, 1.0f / 3, 2, 3));
    // A default constructed box is the null box, which has no corners to store, so this state
    // needs a notation of its own.
    writer->storeValue("nullBox", Ogre::AxisAlignedBox());
    writer->storeValue("contour", contour);
    writer->storeValue("text", text);
    writer->storeCDATA("cdata", text);
    // "]]>" would end a CDATA section early. The writer escapes this text as ordinary character
    // data instead, which the search for "x]]&gt;y" confirms.
    writer->storeCDATA("closing", "x]]>y");
    writer->storeCDATA("emptyText", "");
    writer->endGroup("values");
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    ASSERT_TRUE(data);
    EXPECT_NE(textOf(data).find("x]]&gt;y"), std::string::npos);
    EXPECT_NE(textOf(data).find("<emptyText><![CDATA[]]></emptyText>"), std::string::npos);

    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->getSerializeVersion(), 280u);
    ASSERT_TRUE(reader->beginGroup("values", 0));
    for (size_t i = 0; i < std::size(floats); ++i) {
        // 42 is not among the stored values, so a load that returns true without assigning is
        // caught by the bit comparison.
        float f = 42;
        EXPECT_TRUE(reader->loadValue(("f" + std::to_string(i)).c_str(), f)) << i;
        EXPECT_TRUE(sameBits(f, floats[i])) << i << ": " << floats[i] << " read as " << f;
    }
    // The vector overload takes its size from the document, whereas the array overload used for
    // the floats is told how many elements to expect.
    std::vector<double> readDoubles;
    EXPECT_TRUE(reader->loadValue("doubles", readDoubles));
    ASSERT_EQ(readDoubles.size(), std::size(doubles));
    for (size_t i = 0; i < std::size(doubles); ++i)
        EXPECT_TRUE(sameBits(readDoubles[i], doubles[i])) << i << ": " << doubles[i];
    float readFloats[std::size(floats)];
    EXPECT_TRUE(reader->loadValue("floats", readFloats, static_cast<unsigned>(std::size(floats))));
    EXPECT_EQ(std::memcmp(readFloats, floats, sizeof floats), 0);
    float five[5];
    // Checking the fifth value is enough to show that all the separators before it were stepped
    // over correctly.
    EXPECT_TRUE(reader->loadValue("five", five[0], five[1], five[2], five[3], five[4]));
    EXPECT_EQ(five[4], 5.5f);
    int i = 0;
    float four[4];
    EXPECT_TRUE(reader->loadValue("intFloats", i, four[0], four[1], four[2], four[3]));
    EXPECT_EQ(i, INT_MIN);
    EXPECT_EQ(four[0], 0.1f);

    bool b = false;
    short s = 0;
    int n = 0;
    long l = 0;
    long long ll = 0;
    unsigned short us = 0;
    unsigned u = 0;
    unsigned long ul = 0;
    unsigned long long ull = 0;
    // && keeps the value from being examined when the load has failed. The variables start at zero
    // or false, and none of the stored values equals that, so an untouched variable fails too.
    EXPECT_TRUE(reader->loadValue("bool", b) && b);
    EXPECT_TRUE(reader->loadValue("short", s) && s == SHRT_MIN);
    EXPECT_TRUE(reader->loadValue("int", n) && n == INT_MAX);
    EXPECT_TRUE(reader->loadValue("long", l) && l == LONG_MIN);
    EXPECT_TRUE(reader->loadValue("longLong", ll) && ll == LLONG_MAX);
    EXPECT_TRUE(reader->loadValue("ushort", us) && us == USHRT_MAX);
    EXPECT_TRUE(reader->loadValue("uint", u) && u == UINT_MAX);
    EXPECT_TRUE(reader->loadValue("ulong", ul) && ul == ULONG_MAX);
    EXPECT_TRUE(reader->loadValue("ulongLong", ull) && ull == ULLONG_MAX);

    _GUID readGuid = ZelkNullGuid;
    EXPECT_TRUE(reader->loadValue("guid", readGuid));
    EXPECT_EQ(readGuid, guid);
    EClassIdentification classId = ECI_Root;
    EXPECT_TRUE(reader->loadValue("class", classId));
    EXPECT_EQ(classId, ECI_PathBasedBlock);
    CXColor colour;
    EXPECT_TRUE(reader->loadValue("colour", colour));
    EXPECT_EQ(colour, CXColor(0.1f, 0.2f, 0.3f, 0.4f));
    CXPoint point;
    CXSize size;
    CXRect rect;
    CXDateTime date;
    EXPECT_TRUE(reader->loadValue("point", point));
    EXPECT_EQ(point, CXPoint(100000.03f, -0.1f));
    EXPECT_TRUE(reader->loadValue("size", size));
    EXPECT_EQ(size, CXSize(0.3f, 1e-3f));
    EXPECT_TRUE(reader->loadValue("rect", rect));
    EXPECT_EQ(rect.origin, CXPoint(-1.1f, 2.2f));
    EXPECT_EQ(rect.size, CXSize(3.3f, 4.4f));
    EXPECT_TRUE(reader->loadValue("date", date));
    EXPECT_EQ(date, CXDateTime(-1234567890123456LL));

    Ogre::Vector3 vector;
    Ogre::Quaternion quaternion;
    Ogre::Matrix4 readMatrix;
    // nullBox starts as a finite unit box, so isNull() can hold afterwards only if the load really
    // set the null state.
    Ogre::AxisAlignedBox box, nullBox(0, 0, 0, 1, 1, 1);
    EXPECT_TRUE(reader->loadValue("vector", vector));
    EXPECT_EQ(vector, Ogre::Vector3(0.1f, 1.0f / 3, -100000.03f));
    EXPECT_TRUE(reader->loadValue("quaternion", quaternion));
    EXPECT_TRUE(sameBits(quaternion, turn));
    EXPECT_TRUE(reader->loadValue("matrix", readMatrix));
    EXPECT_TRUE(sameBits(readMatrix, matrix));
    EXPECT_TRUE(reader->loadValue("box", box));
    EXPECT_EQ(box, Ogre::AxisAlignedBox(-0.1f, -0.2f, -0.3f, 1.0f / 3, 2, 3));
    EXPECT_TRUE(reader->loadValue("nullBox", nullBox));
    EXPECT_TRUE(nullBox.isNull());

    // Hole flags are not stored: the hole comes back as a second outer contour, vertices exact.
    CPolyContour readContour;
    EXPECT_TRUE(reader->loadValue("contour", readContour));
    ASSERT_EQ(readContour.getContourCount(), 2);
    EXPECT_EQ(readContour.getContourType(1), 0);
    const gpc_polygon& polygon = readContour.getPolygon();
    ASSERT_EQ(polygon.contour[0].num_vertices, 4);
    // Exact equality is intended here, as contour vertices have to keep full double precision.
    EXPECT_EQ(polygon.contour[0].vertex[1].x, 10.000000001);
    EXPECT_EQ(polygon.contour[1].vertex[2].y, 1.0 / 3);

    // empty starts with text so that loading the stored empty string must visibly clear it. An
    // empty entry loads with true, while a missing one gives false.
    std::string readText, cdata, closing, empty = "not empty";
    char cut[8] = "unread";
    unsigned length = 0;
    EXPECT_FALSE(reader->loadValue("text", cut, length)); // no room, not even for the NUL
    EXPECT_STREQ(cut, "unread");
    // length is the buffer capacity on entry and the number of characters on return. With 8 bytes,
    // 7 characters and the NUL fit, so the text is cut after "tab\ther"; the cut still counts as
    // success.
    length = sizeof cut;
    EXPECT_TRUE(reader->loadValue("text", cut, length));
    EXPECT_STREQ(cut, "tab\ther");
    EXPECT_EQ(length, 7u);
    EXPECT_TRUE(reader->loadValue("text", readText));
    EXPECT_EQ(readText, text);
    EXPECT_TRUE(reader->loadCDATA("cdata", cdata));
    EXPECT_EQ(cdata, text);
    EXPECT_TRUE(reader->loadCDATA("closing", closing));
    EXPECT_EQ(closing, "x]]>y");
    EXPECT_TRUE(reader->loadCDATA("emptyText", empty));
    EXPECT_EQ(empty, "");
    EXPECT_FALSE(reader->loadCDATA("missing", empty));
    EXPECT_TRUE(reader->endGroup("values"));
}

// The border lies between 199, which is refused, and 200, which opens. A refusal is a null reader,
// so callers never hold a reader for an unsupported version.
TEST(CXmlSerializer, versionsAtOrBelow199AndDamagedDocumentsGiveNoReader) {
    struct Case {
        const char* attribute;
        bool opens;
        uint32_t version;
    };
    const Case cases[] = {
        {"", false, 0},
        {"serializeVersion=\"199\"", false, 0},
        {"serializeVersion=\"200\"", true, 200},
        {"serializeVersion=\"280\"", true, 280},
        // Newer documents are read all the same; the caller offers them as a copy.
        {"serializeVersion=\"281\"", true, 281},
        {"serializeVersion=\" 250 \"", true, 250},
        // A negative version must not wrap round to a huge, "newer" one.
        {"serializeVersion=\"-1\"", false, 0},
        {"serializeVersion=\"abc\"", false, 0},
        {"serializeVersion=\"2.8e2\"", false, 0},
    };
    for (const Case& c : cases) {
        CObjPointer<CRootSerializer> reader = readerOf(std::string("<Document ") + c.attribute + "/>");
        EXPECT_EQ(static_cast<bool>(reader), c.opens) << c.attribute;
        // Only an opened document can be asked for its version; in the refused rows the version
        // column is just a filler.
        if (reader) {
            EXPECT_EQ(reader->getSerializeVersion(), c.version) << c.attribute;
        }
    }

    struct Fixture {
        const char* name;
        bool opens;
    };
    const Fixture fixtures[] = {
        {"truncated.xml", false},  {"wrong-root.xml", false},       {"old-version-199.xml", false},
        {"no-version.xml", false}, {"newer-version-281.xml", true}, {"damaged-values.xml", true},
    };
    for (const Fixture& f : fixtures) {
        const std::shared_ptr<CXData> data = fixture(f.name);
        // Without this check a fixture that could not be loaded would look like a refused document
        // and let the rows that expect no reader pass.
        ASSERT_TRUE(data) << f.name;
        EXPECT_EQ(static_cast<bool>(CRootSerializer::createDocumentReader(data, 3)), f.opens) << f.name;
    }
    // Two different kinds of nothing are tried: a data object of length zero and no data object at
    // all.
    const char noData[] = "";
    EXPECT_FALSE(CRootSerializer::createDocumentReader(CXData::dataWithBytes(noData, 0), 1));
    EXPECT_FALSE(CRootSerializer::createDocumentReader(std::shared_ptr<CXData>(), 1));
    EXPECT_FALSE(readerOf("not xml at all"));
    EXPECT_FALSE(readerOf("<Document serializeVersion=\"280\"><Project></Document>"));
}

// The document as a whole is well formed and opens. Each wrong value is refused by its own load
// call, and the loads after it still work.
TEST(CXmlSerializer, wrongValuesInADocumentAreRefusedOneByOne) {
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(fixture("damaged-values.xml"), 3);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->beginGroup(key_Project, 0));
    bool isTemplate = false;
    // 7 serves as a marker: a refused load must leave the caller's default alone, while the
    // precision after it is really replaced by -1.
    int metricIndex = 7, precision = 7;
    _GUID guid = ZelkNullGuid;
    EXPECT_FALSE(reader->loadValue(key_isTemplate, isTemplate));
    EXPECT_FALSE(reader->loadValue(key_defaultMetricIndex, metricIndex));
    EXPECT_EQ(metricIndex, 7);
    EXPECT_TRUE(reader->loadValue(key_formattingPrecision, precision));
    EXPECT_EQ(precision, -1);
    EXPECT_FALSE(reader->loadValue(key_GUID, guid));
    // Numbers that are not finite are numbers to the serializer; the records sanitise them, as the
    // placement does.
    float height = 0;
    EXPECT_TRUE(reader->loadValue(key_storeyHeight, height));
    EXPECT_TRUE(std::isnan(height));
    // The placement reads its own keys from the group that is open now, so it has to run while
    // Project is current. It ends up with zero location, identity rotation and unit scale.
    CAxis2Placement placement;
    placement.serialize(*reader);
    EXPECT_EQ(placement.m_location, Ogre::Vector3(0, 0, 0));
    EXPECT_EQ(placement.m_direction, Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(placement.m_scale, Ogre::Vector3(1, 1, 1));

    // A count of -1 is no count; a huge one is bounded by what the group holds.
    ASSERT_TRUE(reader->beginGroup(key_Site, 0));
    EXPECT_EQ(reader->loadListCount(), 0u);
    // The list count read as 0, yet the item can still be opened by name; the count does not limit
    // beginGroup().
    ASSERT_TRUE(reader->beginGroup(reader->ikey2str(0), 0));
    EClassIdentification classId = ECI_Root;
    // Captures what the load writes to stderr to keep it out of the test output. Google Test
    // allows one stderr capture at a time, so each CaptureStderr() needs its GetCapturedStderr()
    // before the next.
    CaptureStderr();
    EXPECT_FALSE(reader->loadValue(reader->wkey2str(WKK_Class), classId));
    GetCapturedStderr();
    reader->endGroup(nullptr);
    reader->endGroup(key_Site);
    CPolyContour contour;
    CaptureStderr();
    // The load returns true although one contour is dropped; only the log and the contour count
    // reveal it.
    EXPECT_TRUE(reader->loadValue("contour", contour));
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(contour.getContourCount(), 1); // the second contour holds a NaN and is refused
    EXPECT_NE(log.find("not finite"), std::string::npos) << log;
    EXPECT_TRUE(reader->endGroup(key_Project));
}

// What the reader accepted when it read integers with the C library: blanks around the number, any
// notation of strtoll's base 0 for signed types, decimal without a minus sign for unsigned ones, the
// range of long long and then of the type, and the text cut to 127 characters first.
template <class T> std::optional<T> readByTheCLibrary(std::string text) {
    // The cut comes before any parsing, so whatever stands behind the 127th character can neither
    // spoil nor extend the number.
    text = text.substr(0, 127);
    const char* p = text.c_str();
    // strtoll would skip blanks by itself, but the minus test for unsigned types needs p to stand
    // on the sign.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    char* end = nullptr;
    // The C library sets errno on overflow but never clears it, so an old ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    long long value = 0;
    if constexpr (std::is_signed_v<T>) {
        // Base 0 takes the notation from the prefix: "0x1F" is 31 and "010" is 8. "08" stops after
        // the 0, and the leftover 8 refuses it below.
        value = std::strtoll(p, &end, 0);
    } else {
        // strtoull accepts a minus sign and wraps the result, so "-1" would become the largest
        // value. The sign is therefore refused first, which also refuses "-0".
        if (*p == '-')
            return std::nullopt;
        const unsigned long long u = std::strtoull(p, &end, 10);
        // Catches 65536 for unsigned short. For unsigned long long this can never be true; there
        // ERANGE reports the overflow.
        if (u > std::numeric_limits<T>::max())
            return std::nullopt;
        // Values above LLONG_MAX turn negative here, and the final cast to T restores them:
        // 18446744073709551615 becomes -1 and then itself again.
        value = static_cast<long long>(u);
    }
    // end equals p when no digits were found, as for "", "-" or "+-1".
    if (end == p || errno == ERANGE)
        return std::nullopt;
    while (*end == ' ' || (*end >= '\t' && *end <= '\r'))
        ++end;
    // Anything but blanks after the number refuses the whole text, so "12abc" and "1 2" do not
    // pass as 12 and 1.
    if (*end != '\0')
        return std::nullopt;
    if constexpr (std::is_signed_v<T>) {
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
            return std::nullopt;
    }
    return static_cast<T>(value);
}

// Item i is read from key "v" plus i, so texts must be the same list, in the same order, as the
// one written. A refused text must leave the 42 in place, and since no text stands for 42, an
// accepted one must replace it.
template <class T> void expectReadAsTheCLibraryDoes(CRootSerializer& reader, const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
        T value = T(42);
        const bool ok = reader.loadValue(("v" + std::to_string(i)).c_str(), value);
        const std::optional<T> expected = readByTheCLibrary<T>(texts[i]);
        EXPECT_EQ(ok, expected.has_value()) << '"' << texts[i] << '"';
        EXPECT_EQ(value, expected.value_or(T(42))) << '"' << texts[i] << '"';
    }
}

TEST(CXmlSerializer, integersReadStraightFromTheDocumentAcceptAndRefuseWhatTheCLibraryDid) {
    // Covers signs, prefixes, blanks and both sides of each type's limits. In the long entries,
    // "1" with 200 blanks and an "x" is cut to a plain 1, the one with 100 blanks is 102
    // characters long and refused for its "x", and 130 zeros before a "1" are cut to 0.
    const std::vector<std::string> texts = {
        "0", "-0", "+0", "12", " \t-7 \n", "+7", "0x1F", "0X1f", "-0x10", "+0x10", "0x", "0xg", "0x 1", "010",
        "08", "0777", "-017", "00", "1.5", "12abc", "", " ", "-", "+", "+-1", "--1", "- 1", "1 2", "1e3",
        "2147483647", "2147483648", "-2147483648", "-2147483649", "32767", "32768", "-32769", "65535", "65536",
        "4294967295", "4294967296", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "18446744073709551615", "18446744073709551616", "0x7fffffffffffffff",
        "0x8000000000000000", "-0x8000000000000000", "99999999999999999999999", "\xD9\xA1",
        // Cut to 127 characters, the trailing "x" is never seen; without the cut it is.
        "1" + std::string(200, ' ') + "x", "1" + std::string(100, ' ') + "x",
        std::string(130, '0') + "1",
    };
    CObjPointer<CRootSerializer> writer = newWriter();
    ASSERT_TRUE(writer->beginGroup("numbers", 0));
    // Stored as strings, so the texts reach the document as given instead of being formatted as
    // numbers.
    for (size_t i = 0; i < texts.size(); ++i)
        writer->storeValue(("v" + std::to_string(i)).c_str(), texts[i]);
    writer->endGroup("numbers");
    CObjPointer<CRootSerializer> reader =
        CRootSerializer::createDocumentReader(writer->writeDocumentToData(), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader && reader->beginGroup("numbers", 0));
    // Loading does not use up a value, so one open group serves all six types.
    expectReadAsTheCLibraryDoes<short>(*reader, texts);
    expectReadAsTheCLibraryDoes<int>(*reader, texts);
    expectReadAsTheCLibraryDoes<long long>(*reader, texts);
    expectReadAsTheCLibraryDoes<unsigned short>(*reader, texts);
    expectReadAsTheCLibraryDoes<unsigned>(*reader, texts);
    expectReadAsTheCLibraryDoes<unsigned long long>(*reader, texts);
}

TEST(CXmlSerializer, listCountsAreBoundedByTheItemsPresent) {
    CObjPointer<CRootSerializer> reader = readerOf("<Document serializeVersion=\"280\">"
                                                   "<products count=\"4000000000\"><_0/><_1/></products>"
                                                   "<small count=\"1\"><_0/><_1/></small></Document>");
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->beginGroup(key_products, 0));
    // Entries are attributes and child elements together: the count attribute plus two items make
    // 3. The bound is therefore an upper limit that stops a huge count, not the exact number of
    // items.
    EXPECT_EQ(reader->getCurrentGroupEntryCount(), 3u);
    EXPECT_EQ(reader->loadListCount(), 3u);
    reader->endGroup(key_products);
    ASSERT_TRUE(reader->beginGroup("small", 0));
    // A count below the bound is returned unchanged, even though more items follow.
    EXPECT_EQ(reader->loadListCount(), 1u);
}

TEST(CXmlSerializer, aFailedGroupNeitherPopsItsParentNorPassesForASavedDocument) {
    // Reading: an unchecked group that is missing leaves the reader where it was.
    CObjPointer<CRootSerializer> reader = readerOf("<Document serializeVersion=\"280\">"
                                                   "<Project a=\"1\"><Site b=\"2\"/></Project><Tail c=\"3\"/>"
                                                   "</Document>");
    ASSERT_TRUE(reader);
    int value = 0;
    ASSERT_TRUE(reader->beginGroup(key_Project, 0));
    EXPECT_FALSE(reader->beginGroup("Missing", 0));
    // This endGroup() belongs to the failed beginGroup() and must close nothing. Loading "a" right
    // after proves that Project is still the current group.
    EXPECT_FALSE(reader->endGroup("Missing"));
    EXPECT_TRUE(reader->loadValue("a", value) && value == 1);
    // A caller that checks and skips its endGroup() is not confused with the one above.
    if (reader->beginGroup("AlsoMissing", 0))
        reader->endGroup("AlsoMissing");
    ASSERT_TRUE(reader->beginGroup(key_Site, 0));
    EXPECT_TRUE(reader->loadValue("b", value) && value == 2);
    EXPECT_TRUE(reader->endGroup(key_Site));
    EXPECT_TRUE(reader->endGroup(key_Project));
    // Tail is a sibling of Project, so finding it shows that the reader has returned to exactly
    // the Document level.
    ASSERT_TRUE(reader->beginGroup("Tail", 0));
    EXPECT_TRUE(reader->loadValue("c", value) && value == 3);

    // Writing: a group name may appear once under one parent. The second one fails, its endGroup()
    // leaves nothing, the following groups land where they belong, and the writer says it failed.
    CObjPointer<CRootSerializer> writer = newWriter(CRootSerializer::SM_KeepAfterWriting);
    ASSERT_TRUE(writer->beginGroup(key_Project, 0));
    ASSERT_TRUE(writer->beginGroup(key_Site, 0));
    EXPECT_TRUE(writer->endGroup(key_Site));
    CaptureStderr();
    EXPECT_FALSE(writer->beginGroup(key_Site, 0));
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("'Site'"), std::string::npos) << log;
    EXPECT_FALSE(writer->endGroup(key_Site));
    ASSERT_TRUE(writer->beginGroup(key_InterfaceSettings, 0));
    EXPECT_TRUE(writer->endGroup(key_InterfaceSettings));
    EXPECT_TRUE(writer->endGroup(key_Project));
    // Document is the group the writer opened itself, and it can be closed once.
    EXPECT_TRUE(writer->endGroup("Document"));
    EXPECT_FALSE(writer->endGroup("Document")); // only the document node is left
    // One failed group makes the whole document unavailable, so a caller cannot save a file that
    // silently lacks data.
    EXPECT_EQ(writer->writeDocumentToData(), nullptr);

    // The same among many children, where names are looked up through an index.
    CObjPointer<CRootSerializer> list = newWriter();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(list->beginGroup(list->ikey2str(i), 0));
        list->endGroup(nullptr);
    }
    CaptureStderr();
    EXPECT_FALSE(list->beginGroup(list->ikey2str(5), 0));
    GetCapturedStderr();
    // The name is built anew, though the index is the same, because ikey2str() hands out a shared
    // buffer.
    EXPECT_FALSE(list->endGroup(list->ikey2str(5)));
    EXPECT_EQ(list->writeDocumentToData(), nullptr);

    // A writer whose groups all succeed but one value key is no XML name fails the same way.
    CObjPointer<CRootSerializer> badKey = newWriter();
    CaptureStderr();
    // The blank makes the key an invalid XML name. The call gives the test nothing to check, so
    // the failure surfaces only when the document is written.
    badKey->storeValue("two words", 1);
    GetCapturedStderr();
    EXPECT_EQ(badKey->writeDocumentToData(), nullptr);
}

TEST(CXmlSerializer, groupsListsAndKeysBehaveAsTheFormDefines) {
    CObjPointer<CRootSerializer> writer = newWriter(CRootSerializer::SM_KeepAfterWriting);
    EXPECT_STREQ(writer->wkey2str(WKK_SerializeVersion), "serializeVersion");
    EXPECT_STREQ(writer->wkey2str(WKK_Class), "class");
    EXPECT_STREQ(writer->wkey2str(WKK_Count), "count");
    EXPECT_EQ(writer->wkey2str(static_cast<CRootSerializerWellKnownKey>(5)), nullptr);
    const char* first = writer->ikey2str(1);
    const char* second = writer->ikey2str(23);
    // Compares the addresses, not the texts. A caller must use or copy an ikey2str() result before
    // asking for the next one.
    EXPECT_EQ(first, second); // one buffer: the first text is gone
    EXPECT_STREQ(first, "_23");

    // A list long enough to be looked up through the name index, written and read out of order.
    const unsigned count = 300;
    ASSERT_TRUE(writer->beginGroup(key_products, count));
    writer->storeValue(writer->wkey2str(WKK_Count), count);
    for (unsigned i = 0; i < count; ++i) {
        ASSERT_TRUE(writer->beginGroup(writer->ikey2str(static_cast<int>(i)), 1));
        writer->storeValue(key_flags, i);
        writer->storeValue(key_flags, i * 2); // a second store replaces the first
        writer->endGroup(nullptr);
    }
    writer->endGroup(key_products);
    // With products closed, these values land on the Document element itself, which is why the
    // search below expects "scale" as the last attribute before its closing bracket.
    writer->storeValue(key_scale, 0.5f);
    writer->storeValue(key_targetScale, 0.25f); // the same text "scale"
    const std::shared_ptr<CXData> kept = writer->writeDocumentToData();
    ASSERT_TRUE(kept);
    EXPECT_EQ(textOf(writer->writeDocumentToData()), textOf(kept)); // the keep bit allows a second write
    EXPECT_NE(textOf(kept).find("scale=\"0.25\">"), std::string::npos);

    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(kept, 1);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->beginGroup(key_products, 0));
    ASSERT_EQ(reader->loadListCount(), count);
    for (unsigned k = 0; k < count; ++k) {
        // 7 and 300 share no factor, so k * 7 modulo 300 visits each index once in a scattered
        // order: 0, 7, 14 up to 294, then 1, 8 and so on.
        const unsigned i = (k * 7) % count;
        ASSERT_TRUE(reader->beginGroup(reader->ikey2str(static_cast<int>(i)), 0)) << i;
        unsigned flags = 0;
        EXPECT_TRUE(reader->loadValue(key_flags, flags));
        EXPECT_EQ(flags, i * 2);
        EXPECT_TRUE(reader->endGroup(nullptr));
    }
    // The items run from _0 to _299, so this name is the first one past the end.
    EXPECT_FALSE(reader->beginGroup(reader->ikey2str(static_cast<int>(count)), 0));

    // Where a damaged document repeats a name among many children, the first one is read.
    std::string xml = "<Document serializeVersion=\"280\"><L>";
    // i % 12 gives _0 to _11 and then _0 to _7 again. _5 thus occurs with v 5 and with v 17, and
    // the value read tells which one was found.
    for (int i = 0; i < 20; ++i)
        xml += "<_" + std::to_string(i % 12) + " v=\"" + std::to_string(i) + "\"/>";
    CObjPointer<CRootSerializer> repeated = readerOf(xml + "</L></Document>");
    ASSERT_TRUE(repeated && repeated->beginGroup("L", 0));
    ASSERT_TRUE(repeated->beginGroup("_5", 0));
    int v = -1;
    EXPECT_TRUE(repeated->loadValue("v", v));
    EXPECT_EQ(v, 5);
}

TEST(CXmlSerializer, factoriesPickTheForm) {
    // SF_Default is resolved when the writer is created, so getFormat() reports the package format
    // and never SF_Default.
    EXPECT_EQ(CRootSerializer::createDocumentWriter(CRootSerializer::SF_Default, 0)->getFormat(),
              CRootSerializer::SF_Package);
    EXPECT_EQ(CRootSerializer::createDocumentWriter(CRootSerializer::SF_Package, 0)->getFormat(),
              CRootSerializer::SF_Package);
    EXPECT_EQ(CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0)->getFormat(),
              CRootSerializer::SF_Zipped);
    EXPECT_EQ(CRootSerializer::createDocumentWriter(CRootSerializer::SF_Dictionary, 0)->getFormat(),
              CRootSerializer::SF_Dictionary);
    // 4 matches none of the formats the factory knows, and it answers with a null writer instead
    // of falling back to the default.
    EXPECT_FALSE(CRootSerializer::createDocumentWriter(static_cast<CRootSerializer::SerializationFormat>(4), 0));

    // A folder holding "project.xml" is a package; the XML file itself is no zip.
    quillotest::TemporaryFolder folder;
    const std::string file = (folder.path() / "project.xml").string();
    const std::shared_ptr<CXData> document = fixture("newer-version-281.xml");
    ASSERT_TRUE(document && document->writeToFile(file.c_str(), false));
    CaptureStderr();
    EXPECT_FALSE(CRootSerializer::createDocumentReader(file, 3));
    GetCapturedStderr();
    // The string overload takes a path rather than XML text. The same bytes that were refused as a
    // file open here through their folder, and version 281 shows that the content came from the
    // fixture.
    CObjPointer<CRootSerializer> package = CRootSerializer::createDocumentReader(folder.path().string(), 3);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->getFormat(), CRootSerializer::SF_Package);
    EXPECT_EQ(package->getSerializeVersion(), 281u);
}

} // namespace
