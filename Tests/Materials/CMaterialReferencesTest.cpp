/*
 * Checks two ways a material reference is carried: as one id text with a prefix, a slash-separated
 * name and a guid in braces, and as a byte buffer. The first test splits ids through the helper's
 * constructor and then builds ids from name and guid. The second sends references through asData
 * and fromData, then feeds fromData shortened, empty and null input. The tests share only the
 * constant guid, so neither depends on the other having run.
 */
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Materials/CTextureTransform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/Foundation/Data/CXData.h"

namespace {

using zelkcore::CMaterialInfo;
using zelkcore::CMaterialObjectGuidHelper;
using zelkcore::CTextureTransform;
using zelkcore::CXData;

const std::string kGuid = "{6ea97e2d-867d-714d-80b5-b8885ce48512}";

TEST(CMaterialObjectGuidHelper, parsesMaterialObjectAndCategoryIds) {
    const struct {
        std::string id;
        // In this table 0 goes with the material prefix, 1 with object, 2 with category, and 3
        // with text that fits none of them. A material without a guid stays kind 0 and its name
        // doubles as the guid, while an object without one falls to 3.
        int kind;
        std::string guid, categoryPath, fullName, name;
    } cases[] = {
        {"Material_Bricks/Red brick" + kGuid, 0, kGuid, "Bricks", "Bricks/Red brick", "Red brick"},
        {"Material_Red" + kGuid, 0, kGuid, "/", "Red", "Red"},
        {"Material_" + kGuid, 0, kGuid, "", "", ""},
        {"Material_Old/Plain", 0, "Old/Plain", "Old", "Old/Plain", "Plain"},
        {"Object_Doors/Interior/Oak" + kGuid, 1, kGuid, "Doors/Interior", "Doors/Interior/Oak", "Oak"},
        {"Object_" + kGuid, 1, kGuid, "", "", ""},
        {"Object_Doors/Oak", 3, "", "", "", ""},
        {"Category_Bricks/Old", 2, "", "Bricks/Old", "Bricks/Old", "Old"},
        {"Category_", 2, "", "/", "/", "/"},
        {"", 3, "", "", "", ""},
        {"xMaterial_Red" + kGuid, 3, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const CMaterialObjectGuidHelper parsed(c.id);
        EXPECT_EQ(parsed.m_kind, c.kind) << c.id;
        EXPECT_EQ(parsed.m_guid, c.guid) << c.id;
        EXPECT_EQ(parsed.m_categoryPath, c.categoryPath) << c.id;
        EXPECT_EQ(parsed.m_fullName, c.fullName) << c.id;
        EXPECT_EQ(parsed.m_name, c.name) << c.id;
    }
    // A second argument that is not in guid form is dropped, and an empty name gives an empty id
    // even with a good guid.
    EXPECT_EQ(CMaterialObjectGuidHelper::createMaterialFullNameGuid("Bricks/Red", "x"), "Material_Bricks/Red");
    EXPECT_EQ(CMaterialObjectGuidHelper::createMaterialFullNameGuid("", kGuid), "");
    EXPECT_EQ(CMaterialObjectGuidHelper::createMaterialFullNameGuid("Bricks/Red", kGuid), "Material_Bricks/Red" + kGuid);
    EXPECT_EQ(CMaterialObjectGuidHelper::createObjectFullNameGuid("Doors/Oak", kGuid), "Object_Doors/Oak" + kGuid);
    EXPECT_EQ(CMaterialObjectGuidHelper::createCategoryPrefixGuid("Bricks"), "Category_Bricks");
}

// The length is passed explicitly, so zero bytes inside the text reach the buffer instead of
// ending it.
std::shared_ptr<CXData> bytes(const std::string& text) { return CXData::dataWithBytes(text.data(), text.size()); }

TEST(CMaterialInfo, writesAndReadsItsByteFormAndRefusesCutBuffers) {
    // Without the engine a material is unknown, so a reference without placement stays without.
    const CMaterialInfo plain(kGuid, "Bricks/Red", nullptr);
    EXPECT_EQ(plain.m_transform, nullptr);
    const auto plainData = plain.asData();
    // 38 bytes of guid, 10 of "Bricks/Red" and one terminating zero for each text make 50.
    ASSERT_EQ(plainData->length(), kGuid.size() + 10 + 2);
    const auto plainBack = CMaterialInfo::fromData(plainData);
    ASSERT_TRUE(plainBack);
    EXPECT_EQ(plainBack->m_materialId, kGuid);
    EXPECT_EQ(plainBack->m_fullName, "Bricks/Red");
    EXPECT_EQ(plainBack->m_transform, nullptr);

    const CTextureTransform placement{2.0f, 0.5f, 0.25f, 0.0f, 90.0f};
    const CMaterialInfo placed(kGuid, "Bricks/Red", &placement);
    const auto placedData = placed.asData();
    // The two terminators plus five 4-byte floats give the 22, so the buffer holds 70 bytes and
    // the cut copy below 69.
    ASSERT_EQ(placedData->length(), kGuid.size() + 10 + 22);
    const auto placedBack = CMaterialInfo::fromData(placedData);
    ASSERT_TRUE(placedBack && placedBack->m_transform);
    EXPECT_EQ(*placedBack->m_transform, placement);

    // One byte short of a placement is read without one.
    const auto shortData = CXData::dataWithBytes(placedData->bytes(), placedData->length() - 1);
    const auto shortBack = CMaterialInfo::fromData(shortData);
    ASSERT_TRUE(shortBack);
    EXPECT_EQ(shortBack->m_transform, nullptr);

    EXPECT_FALSE(CMaterialInfo::fromData(nullptr));
    EXPECT_FALSE(CMaterialInfo::fromData(CXData::dataWithLength(0)));
    // Texts that do not end within the buffer are no reference.
    EXPECT_FALSE(CMaterialInfo::fromData(bytes(kGuid)));
    // The guid is terminated here but the name is not, which is still refused.
    EXPECT_FALSE(CMaterialInfo::fromData(bytes(kGuid + std::string(1, '\0') + "Bricks/Red")));
    // Two zero bytes are two terminated empty texts, the smallest buffer accepted here.
    const auto empty = CMaterialInfo::fromData(bytes(std::string(2, '\0')));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->m_materialId, "");
}

} // namespace
