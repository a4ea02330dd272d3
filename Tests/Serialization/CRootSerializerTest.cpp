#include "Core/Serialization/CRootSerializer.h"
#include "Tests/Support/MemorySerializer.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using quillotest::MemorySerializer;
using zelkcore::CRootSerializer;

TEST(CRootSerializerTypedValues, vectorsAndQuaternionsAreWrittenShortestAndReadBackExactly) {
    MemorySerializer writer(0);
    const Ogre::Vector3 v(0.1f, 1.0f / 3, -1234567.89f);
    writer.storeValue("v", v);
    writer.storeValue("q", Ogre::Quaternion::IDENTITY);
    writer.storeValue("tiny", Ogre::Vector3(1e-30f, 0, -0.0f));
    EXPECT_EQ(writer.values().at("q"), "0,0,0,1"); // x, y, z, w
    EXPECT_EQ(writer.values().at("v"), "0.1,0.33333334,-1234567.9");

    MemorySerializer reader(CRootSerializer::SM_Reader, writer.values());
    Ogre::Vector3 readV;
    Ogre::Quaternion readQ;
    ASSERT_TRUE(reader.loadValue("v", readV));
    ASSERT_TRUE(reader.loadValue("q", readQ));
    EXPECT_EQ(std::memcmp(&readV, &v, sizeof v), 0);
    EXPECT_EQ(readQ, Ogre::Quaternion::IDENTITY);
    Ogre::Vector3 tiny;
    ASSERT_TRUE(reader.loadValue("tiny", tiny));
    EXPECT_EQ(tiny.x, 1e-30f);
    EXPECT_TRUE(std::signbit(tiny.z));
}

TEST(CRootSerializerTypedValues, onlyTheExactNumberOfNumbersIsRead) {
    struct Case {
        const char* text;
        bool ok;
        Ogre::Vector3 value;
    };
    const Ogre::Vector3 kept(7, 8, 9);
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
    EXPECT_FALSE(reader.loadValue("q", q));
    EXPECT_FALSE(reader.loadValue("missing", q));
    EXPECT_EQ(q, Ogre::Quaternion::ZERO);
    // Texts longer than a number field are cut where the writer's buffer would end.
    MemorySerializer padded(CRootSerializer::SM_Reader, {{"v", "1,2,3" + std::string(200, ' ')}});
    Ogre::Vector3 v;
    EXPECT_TRUE(padded.loadValue("v", v));
    MemorySerializer overlong(CRootSerializer::SM_Reader, {{"v", std::string(125, ' ') + "1,2,3"}});
    EXPECT_FALSE(overlong.loadValue("v", v));
}

} // namespace
