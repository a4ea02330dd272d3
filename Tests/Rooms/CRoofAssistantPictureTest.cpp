// The roof assistant's "Current" entry shows the edited roof rendered off screen.
#include "Core/Rooms/CRoofAssistant.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/EngineSuite.h"

#include <gtest/gtest.h>

namespace quillotest {
namespace {

using namespace zelkcore;

// Built on the engine suite because the picture is really rendered; the pixels are read back and
// compared.
class RoofAssistantPicture : public EngineSuite {};

TEST_F(RoofAssistantPicture, theCurrentEntryIsTheProjectRenderedOffScreen) {
    CommandsTestProject p;
    CObjPointer<CRoof> roof = CRoof::createCustomRoof(p.ground, Ogre::Vector3::ZERO);
    auto outline = std::make_shared<CXBezierPath>();
    // The outline is 10 by 6 and centred on the origin, where the roof stands.
    outline->appendBezierPathWithRect(CXRect(-5, -3, 10, 6));
    roof->setCustomContour(outline);
    roof->invalidateModel();
    p.ground->addProduct(roof.get());
    p.commands->rebuildAllRoofs();
    p.endPass();
    // The scene a document window would show: the roof's sides meshed.
    roof->afterLoadEvent(MODEL_VIEW);
    // The sides need their scene nodes placed and their meshes built by hand here, as no document
    // window does it; without them there would be no roof surface to render.
    for (const auto& product : roof->getProducts()) {
        product->updateSceneNodePlacement();
        product->updateRepresentation(MODEL_VIEW);
    }
    p.select({roof.get()});

    CRoofAssistant assistant(p.project.get(), nullptr, true);
    std::vector<CRoofAssistant::RoofTemplateInfo> templates;
    assistant.loadRoofTemplates(templates, true);
    ASSERT_FALSE(templates.empty());
    ASSERT_EQ(templates.front().identifier, "Current");
    ASSERT_TRUE(templates.front().thumbnail);
    const CXData& png = *templates.front().thumbnail;
    CXImage picture;
    // The thumbnail is held as encoded image bytes, so it is decoded before its size and pixels
    // can be read.
    ASSERT_TRUE(picture.initWithData(png.bytes(), png.length()));
    EXPECT_EQ(picture.getSize(), CXSize(256, 256));
    const std::shared_ptr<CXPixelBuffer>& pixels = picture.getNativeImage();
    ASSERT_TRUE(pixels);
    // The roof, in the middle of the picture, stands out from the background round it.
    const uint32_t corner = pixels->getPixel(2, 2) & 0xFFFFFF;
    int roofPixels = 0;
    // The middle 64 by 64 pixels of the 256 by 256 picture, from 96 to 159 both ways.
    for (int y = 96; y < 160; ++y)
        for (int x = 96; x < 160; ++x)
            if ((pixels->getPixel(x, y) & 0xFFFFFF) != corner)
                ++roofPixels;
    // More than 3072 of these 4096 pixels must differ from the background, so a thin line or a few
    // stray pixels are not enough.
    EXPECT_GT(roofPixels, 64 * 64 * 3 / 4);

    std::vector<CRoofAssistant::RoofTemplateInfo> plain;
    assistant.loadRoofTemplates(plain, false);
    ASSERT_FALSE(plain.empty());
    EXPECT_FALSE(plain.front().thumbnail) << "no picture unless asked for";
}

} // namespace
} // namespace quillotest
