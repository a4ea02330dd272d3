#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Library/CTypeAndRepresentation.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Tests/Foundation/System/ScopedMainLoop.h"
#include "Tests/Support/MemorySerializer.h"

#include <gtest/gtest.h>

#include <pplx/pplxtasks.h>

namespace {

using namespace zelkcore;
using quillotest::MemorySerializer;

// A document reader of a given version.
class VersionedReader : public MemorySerializer {
public:
    VersionedReader(uint32_t version, std::map<std::string, std::string> values)
        : MemorySerializer(CRootSerializer::SM_Reader, std::move(values)) {
        m_serializeVersion = version;
    }
};

TEST(CDrawingInfo, hatchSettingsAreWrittenOnlyAsFarAsTheyDiffer) {
    CDrawingInfo settings;
    settings.m_flags = CDrawingInfo::kStroke | CDrawingInfo::kHatch;
    MemorySerializer writer(0);
    settings.serialize(writer);
    std::vector<std::string> keys;
    for (const auto& [key, value] : writer.values())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"fill2DImageTintColor", "flags", "stroke2DColor"}))
        << "the default pattern is not written";

    CDrawingInfo read;
    read.m_hatchPattern = "OTHER";
    MemorySerializer reader(CRootSerializer::SM_Reader, writer.values());
    read.serialize(reader);
    EXPECT_EQ(read.m_flags, 5);
    EXPECT_EQ(read.m_hatchPattern, "OTHER") << "a name missing from the document leaves the one held";

    CDrawingInfo untouched;
    MemorySerializer empty(CRootSerializer::SM_Reader);
    untouched.m_flags = 7;
    untouched.serialize(empty);
    EXPECT_EQ(untouched.m_flags, 7) << "without flags nothing is read";
}

TEST(CRepresentation, settersChangeTheIndexedSettingsOnlyAndShouldHatchNeedsAVisibleColour) {
    CObjPointer<CRepresentation> representation(new CRepresentation(PLAN_VIEW, 1.0f));
    ASSERT_NE(representation->getFirstDrawingInfo(), nullptr);
    CDrawingInfo* settings = representation->getDrawingInfo(0);
    const CDrawingInfo before = *settings;
    const CXColor red(1.0f, 0.0f, 0.0f, 1.0f);

    representation->setStrokeColor(red, 1);
    representation->setFillColor(red, 1);
    representation->setHatchPattern("AR-BRSTD", 1);
    representation->setHatchPattern("", 0);
    EXPECT_EQ(settings->m_strokeColor, before.m_strokeColor);
    EXPECT_EQ(settings->m_fillColor, before.m_fillColor);
    EXPECT_EQ(settings->m_hatchPattern, "ANSI31");

    representation->setStrokeColor(red, 0);
    representation->setFillColor(CXColor(0.5f, 1.0f), 0);
    representation->setHatchPattern("AR-BRSTD", 0);
    EXPECT_EQ(settings->m_strokeColor, red);
    EXPECT_EQ(settings->m_fillColor, CXColor(0.5f, 1.0f));
    EXPECT_EQ(settings->m_hatchPattern, "AR-BRSTD");

    settings->m_flags = CDrawingInfo::kStroke | CDrawingInfo::kHatch;
    const std::pair<float, bool> alphas[] = {{0.0f, false}, {1.0f / 255.0f, true}, {1.0f, true}};
    for (const auto& [alpha, hatches] : alphas) {
        representation->setHatchColor(CXColor(0.2f, alpha), 0);
        EXPECT_EQ(representation->shouldHatch(0), hatches) << alpha;
    }
    EXPECT_FALSE(representation->shouldHatch(1));
    settings->m_flags = CDrawingInfo::kStroke;
    EXPECT_FALSE(representation->shouldHatch(0));
}

TEST(CRepresentItemRecords, olderDocumentsKeepTheirSizeKeysAndBoxes) {
    for (const uint32_t version : {235u, 236u}) {
        SCOPED_TRACE(version);
        VersionedReader reader(version, {{"flags", "0"}, {"imageFlags", "1"}, {"image2Dsize", "3,4"}});
        CObjPointer<CRepresentItemImage> image(new CRepresentItemImage());
        image->serialize(reader);
        EXPECT_EQ(image->isAutomatic(), version == 235);
        EXPECT_FLOAT_EQ(image->get2DBounds().size.width, version == 235 ? 3.0f : 0.0f);
    }

    MemorySerializer nullBox(0);
    nullBox.storeValue(key_aabb, Ogre::AxisAlignedBox());
    const std::string nullText = nullBox.values().at("aabb");
    for (const uint32_t version : {237u, 238u}) {
        SCOPED_TRACE(version);
        VersionedReader reader(version, {{"mesh3Dname", "box.mesh"}, {"aabb", "0,0,0,1,2,3"}});
        CObjPointer<CRepresentItem3D> item(new CRepresentItem3D());
        item->serialize(reader);
        MemorySerializer writer(0);
        item->serialize(writer);
        if (version == 237)
            EXPECT_EQ(writer.values().at("aabb"), nullText) << "an older box is computed again";
        else
            EXPECT_NE(writer.values().at("aabb"), nullText);
    }
}

TEST(CTypeAndRepresentation, automaticReductionSwitchesKeepTheValueInUse) {
    quillotest::ScopedMainLoop loop;
    auto shared = std::make_shared<CTypeAndRepresentation>(nullptr, CObjPointer<CProduct>());
    CTypeAndRepresentation& model = *shared;
    model.setLod0ValueAuto(true).wait();
    EXPECT_EQ(model.m_currentLod0.first, ELM_None) << "without 3D controls nothing is requested";

    model.m_enable3DControls = true;
    model.m_item3D = CObjPointer<CRepresentItem3D>(new CRepresentItem3D());
    model.m_usedVertexCount = 250;
    model.m_fullVertexCount = 1000;
    pplx::task<void> request = model.setLod0ValueAuto(true);
    EXPECT_EQ(model.m_currentLod0, CTypeAndRepresentation::Lod0Setting(ELM_Automatic, -1.0f));
    EXPECT_EQ(model.m_lodPending, 1);
    ASSERT_TRUE(loop.runUntil([&] { return request.is_done(); }));
    EXPECT_EQ(model.m_lodPending, 0) << "the request is carried out on the main queue";

    request = model.setLod0ValueAuto(false);
    EXPECT_EQ(model.m_currentLod0, CTypeAndRepresentation::Lod0Setting(ELM_Manual, 0.25f));
    ASSERT_TRUE(loop.runUntil([&] { return request.is_done(); }));
    model.setLod0ValueAuto(false).wait();
    EXPECT_EQ(model.m_lodPending, 0) << "the setting in force is not requested again";
    EXPECT_FLOAT_EQ(model._getEffectiveLod0Value(), 0.25f);
}

} // namespace
