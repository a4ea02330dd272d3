// The lamp editor's model: lights edited on a copy in a private preview, written back in one step.
#include "Core/View3D/CLightSourceEditorUtils.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CColorLine3D.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreAxisAlignedBox.h>
#include <OgreBillboardSet.h>
#include <OgreLight.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace quillotest {
namespace {

// Adds nothing to the engine set-up. Each test builds its own project and declares the editor
// after it, so the editor and its preview are destroyed while the project still exists.
class LightSourceEditor : public EngineSuite {};

TEST_F(LightSourceEditor, withoutAFurnitureSelectedThereIsNothingToEditAndApplyChangesNothing) {
    CommandsTestProject f;
    // The project does hold a furniture that could be edited; it is the missing selection that
    // leaves the editor empty.
    f.addFurniture();
    CLightSourceEditorUtils editor(f.project.get(), nullptr);
    EXPECT_EQ(editor.getEditedCopy(), nullptr);
    EXPECT_EQ(editor.getLightsCount(), 0u);
    EXPECT_EQ(editor.addLight(), nullptr);
    EXPECT_FALSE(editor.apply());
    // A refused apply must not leave an empty step on the undo stack.
    EXPECT_FALSE(f.stack().canUndo());
}

TEST_F(LightSourceEditor, aLampGetsLightsEditedOnItsCopyAndTheEditIsOneUndoStep) {
    CommandsTestProject f;
    CObjPointer<CFurniture> lamp = f.addFurniture();
    // Selected before the editor is built, because the copy is expected to be there straight after
    // construction.
    f.select({lamp.get()});
    CLightSourceEditorUtils editor(f.project.get(), nullptr);
    ASSERT_NE(editor.getEditedCopy(), nullptr);
    ASSERT_EQ(editor.getSourceProduct(), lamp.get());
    EXPECT_NE(editor.getEditedCopy(), lamp.get());

    // With nothing selected a white point light stands on the middle of the copy's top, facing down.
    CLight* first = editor.addLight();
    ASSERT_NE(first, nullptr);
    // Flag 0 asks for the box without the lights, so the expected place depends on the lamp's
    // shape alone. The box comes from the source lamp but serves for the copy, which has the same
    // shape.
    const Ogre::AxisAlignedBox box = lamp->getLocalAABB(0);
    ASSERT_TRUE(box.isFinite());
    EXPECT_EQ(first->getType(), CLight::ELT_Point);
    EXPECT_TRUE(first->getPosition().positionEquals(
        Ogre::Vector3(box.getCenter().x, box.getCenter().y, box.getMaximum().z), 1e-5f));
    EXPECT_TRUE(first->getDirection().positionEquals(Ogre::Vector3::NEGATIVE_UNIT_Z, 1e-6f));
    EXPECT_FLOAT_EQ(first->getDiffuseColour().getRed(), 1.0f);
    // A new light becomes the selection at once, which later matters both for adding further
    // lights and for removing.
    EXPECT_EQ(editor.getSelection(), CLightSourceEditorUtils::Indices{0});
    // Edits stay on the copy until apply is called.
    EXPECT_EQ(lamp->asLightOwner()->getLightsCount(), 0u) << "the lamp itself is untouched";

    // A spot of inner 72 degrees narrowed to 60 gets an inner angle of 48.
    editor.setLightType({0}, CLight::ELT_Spot);
    // The inner angle becomes four fifths of the new outer one: 60 * 0.8 = 48. The light stores
    // radians, hence the conversion in the checks.
    editor.setOuterSpotAngleValue({0}, 60.0f);
    EXPECT_NEAR(Ogre::Radian(first->getSpotInnerAngle()).valueDegrees(), 48.0f, 1e-3);
    EXPECT_NEAR(Ogre::Radian(first->getSpotOuterAngle()).valueDegrees(), 60.0f, 1e-3);
    const float yaw = 30.6f;
    // The null pointer leaves the other angle alone. The value 30.6 lies between two whole
    // degrees, so reading back 31 shows rounding and not cutting off.
    editor.setRotationValues({0}, &yaw, nullptr);
    float shownYaw = 0;
    ASSERT_TRUE(editor.getRotationValues({0}, &shownYaw, nullptr));
    EXPECT_NEAR(shownYaw, 31.0f, 1e-4) << "whole degrees";
    editor.setLuminosity({0}, 12.0f);
    EXPECT_FLOAT_EQ(first->getLuminosity(), 10.0f) << "e^12 is clamped";

    // Positions stay inside the light's limits.
    const float far = 1e6f;
    // Only x is given, far beyond any limit; the check compares it with the upper corner the
    // editor reports for this light.
    editor.setPosValues({0}, &far, nullptr, nullptr);
    EXPECT_LE(first->getPosition().x, editor.getLightSourceMinMaxPos(0).second.x + 1e-4f);

    // Five lights, selection {3, 1}: removing them selects the light that was index 2.
    for (int i = 0; i < 4; ++i)
        editor.addLight();
    ASSERT_EQ(editor.getLightsCount(), 5u);
    // The pointer is kept because indices shift on removal, and it is the only way to recognise
    // this light afterwards.
    CLight* third = editor.getLightAt(2);
    // Adding lights has changed the selection, so it is emptied before the wanted one is built up.
    editor.deselectAll();
    editor.selectLightAtIndex(3);
    editor.selectLightAtIndex(1);
    // Selecting index 1 twice and then the missing index 9 must change nothing. The selection
    // keeps the order of picking, so it reads {3, 1} and not {1, 3}.
    editor.selectLightAtIndex(1);
    editor.selectLightAtIndex(9);
    ASSERT_EQ(editor.getSelection(), (CLightSourceEditorUtils::Indices{3, 1}));
    // An empty list stands for the current selection. Of lights 0 to 4, those at 0, 2 and 4
    // remain, so the former index 2 is now index 1.
    editor.removeLights({});
    ASSERT_EQ(editor.getLightsCount(), 3u);
    EXPECT_EQ(editor.getSelection(), CLightSourceEditorUtils::Indices{1});
    EXPECT_EQ(editor.getLightAt(1), third);

    // The preset goes back to 0 when the user moves the preview camera.
    editor.setCameraPreset(1);
    editor.previewCameraMovedByUser();
    EXPECT_EQ(editor.getCameraPreset(), 0);

    ASSERT_TRUE(editor.apply());
    f.endPass();
    ASSERT_EQ(lamp->asLightOwner()->getLightsCount(), 3u);
    EXPECT_FLOAT_EQ(lamp->asLightOwner()->getLightAt(0)->getLuminosity(), 10.0f);
    ASSERT_TRUE(f.stack().canUndo());
    // The lamp began without lights, so a single undo has to bring the count from 3 straight to 0.
    // That the stack is then empty also shows that the edits in the preview recorded no steps of
    // their own.
    f.stack().undo();
    EXPECT_EQ(lamp->asLightOwner()->getLightsCount(), 0u) << "one step takes the whole edit back";
    EXPECT_FALSE(f.stack().canUndo());
}

// The shown positions are divided by the copy's largest scale component: one not above 0 would
// give infinite or turned positions.
TEST_F(LightSourceEditor, aCopyWhoseLargestScaleIsNotAboveZeroTakesNoPositions) {
    CommandsTestProject f;
    CObjPointer<CFurniture> lamp = f.addFurniture();
    // One number fills all three components, so the largest of them is -0.5 and no positive
    // divisor is left.
    lamp->setPlacementData(CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3(-0.5f)));
    f.select({lamp.get()});
    CLightSourceEditorUtils editor(f.project.get(), nullptr);
    CLight* light = editor.addLight();
    ASSERT_NE(light, nullptr);
    // The position given by addLight is the reference: the request for x = 2 must be dropped
    // whole, not clamped or turned round.
    const Ogre::Vector3 before = light->getPosition();
    const float x = 2.0f;
    editor.setPosValues({0}, &x, nullptr, nullptr);
    EXPECT_TRUE(light->getPosition().positionEquals(before, 1e-6f)) ;
    EXPECT_TRUE(std::isfinite(light->getPosition().x));
}

// The further settings of the selected lights: a null pointer keeps its part, the glow stays
// within the largest size, and the falloff keeps both angles.
TEST_F(LightSourceEditor, coloursFalloffGlowAndAttenuationChangeOnlyWhatIsGiven) {
    CommandsTestProject f;
    CObjPointer<CFurniture> lamp = f.addFurniture();
    f.select({lamp.get()});
    CLightSourceEditorUtils editor(f.project.get(), nullptr);
    CLight* light = editor.addLight();
    ASSERT_NE(light, nullptr);
    const CXColor red(1, 0, 0, 1);
    // Only the diffuse colour is passed; the null pointer stands for the specular one.
    editor.setColors({0}, &red, nullptr);
    CXColor diffuse, specular;
    ASSERT_TRUE(editor.getColors({0}, &diffuse, &specular));
    EXPECT_EQ(diffuse.getRed(), 1.0f);
    EXPECT_EQ(diffuse.getGreen(), 0.0f);
    EXPECT_EQ(specular.getGreen(), light->getSpecularColour().getGreen());

    const float linear = 0.25f;
    // Read before the change, so that the constant part can be shown to survive a call that sets
    // the linear part alone.
    const float constantBefore = light->getAttenuationConstant();
    editor.setAttenuationValues({0}, nullptr, &linear, nullptr);
    // Starting at -1 makes it visible if the getter reports success without writing a value.
    float c = -1, l = -1, q = -1;
    ASSERT_TRUE(editor.getAttenuationValues({0}, &c, &l, &q));
    EXPECT_EQ(c, constantBefore);
    EXPECT_EQ(l, 0.25f);
    // The range is derived from the attenuation and the luminosity, so changing one coefficient
    // has to recalculate it or the light would reach as far as before.
    EXPECT_EQ(light->getAttenuationRange(), light->calcAttenuationRange(light->getLuminosity())) << "the range follows";

    float value = 0.0f;
    EXPECT_FALSE(editor.getFalloffValue({0}, value)) << "a point light has no falloff";
    editor.setLightType({0}, CLight::ELT_Spot);
    // Taken after the change to a spot, so that the comparison covers the falloff call alone and
    // not what the change of type does to the angles.
    const float inner = light->getSpotInnerAngle(), outer = light->getSpotOuterAngle();
    editor.setFalloffValue({0}, 2.0f);
    ASSERT_TRUE(editor.getFalloffValue({0}, value));
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(light->getSpotInnerAngle(), inner);
    EXPECT_EQ(light->getSpotOuterAngle(), outer);

    // One number sets both sides of the glow, and a request above the limit is reduced, not
    // refused.
    editor.setGlowSize({0}, 1000.0f);
    EXPECT_LE(light->getBillboardSize().width, 1000.0f);
    EXPECT_EQ(light->getBillboardSize().width, light->getBillboardSize().height);
    EXPECT_LT(light->getBillboardSize().width, 1000.0f) << "kept within the largest glow size";

    editor.setLightCastShadows({0}, false);
    EXPECT_FALSE(light->getCastShadows());
    editor.setLightOnOff({0}, false);
    EXPECT_FALSE(light->isVisible());
}

// The preview marks the selected lights (a star at each, a cone along a spot), titles them by
// kind, and offers the shipped glows, each with its texture; a glow set on a light without one
// makes it, an empty name takes it away.
TEST_F(LightSourceEditor, markersFollowTheSelectionAndTheShippedGlowsAreOffered) {
    CommandsTestProject f;
    CObjPointer<CFurniture> lamp = f.addFurniture();
    f.select({lamp.get()});
    CLightSourceEditorUtils editor(f.project.get(), nullptr);
    ASSERT_NE(editor.getLightMarkers(), nullptr);
    ASSERT_NE(editor.getSpotCones(), nullptr);
    // The marker objects exist from the start and are only shown or hidden, so callers can fetch
    // them before any light is selected.
    EXPECT_FALSE(editor.getLightMarkers()->isVisible()) << "hidden until a light is selected";
    EXPECT_TRUE(editor.isAxesVisible());
    editor.setAxesVisibility(false);
    EXPECT_FALSE(editor.isAxesVisible());
    // The preview box is at least half a storey high, however small the lamp; the small margin
    // allows for rounding.
    EXPECT_GE(editor.getBoxSize(), f.project->getCurrentBuildingStorey()->getHeight() / 2.0f - 1e-4f);
    EXPECT_GT(editor.getAxisSize(), 0.0f);

    CLight* light = editor.addLight();
    ASSERT_NE(light, nullptr);
    // Titles count from one while indices count from zero, and an index without a light gives an
    // empty title.
    EXPECT_EQ(editor.getLightTitle(0), "Point Light #1");
    EXPECT_EQ(editor.getLightTitle(1), "");
    // Selection and type changes reach the markers through this call, so it is repeated before
    // each group of marker checks.
    editor.updateLightPointAndSpotDirCone();
    EXPECT_TRUE(editor.getLightMarkers()->isVisible());
    EXPECT_TRUE(editor.getLightMarkers()->isAttached());
    // The points are taken in pairs, one line for each pair: 32 / 2 = 16.
    EXPECT_EQ(editor.getLightMarkers()->getPoints().size(), 32u) << "sixteen rays";
    EXPECT_FALSE(editor.getSpotCones()->isAttached()) << "a point light has no cone";

    editor.setLightType({0}, CLight::ELT_Spot);
    EXPECT_EQ(editor.getLightTitle(0), "Spotlight #1");
    editor.updateLightPointAndSpotDirCone();
    EXPECT_TRUE(editor.getSpotCones()->isAttached());
    EXPECT_TRUE(editor.getSpotCones()->isVisible());
    // Seven lines of two points each: six along the cone and one for its axis.
    EXPECT_EQ(editor.getSpotCones()->getPoints().size(), 14u) << "six rays of the cone and its axis";
    // The star stands where the light is.
    const Ogre::Vector3 at = light->getOgreLight()->getDerivedPosition();
    // The markers are drawn in scene space, so the first point is compared with the derived
    // position and not with the light's place in the lamp.
    EXPECT_TRUE(editor.getLightMarkers()->getPoints().front().positionEquals(at, 1e-4f));

    // With a light selected, the new one takes over its settings instead of starting as a white
    // point light.
    ASSERT_NE(editor.addLight(), nullptr) << "a copy of the selected spot";
    // The answer has three states: one common value, mixed when the lights differ, and empty when
    // none of the indices exists, as with 7 below.
    EXPECT_TRUE(editor.isAllSpotLight({0, 1}).isSingle());
    EXPECT_TRUE(editor.isAllSpotLight({0, 1}).getValue());
    editor.setLightType({1}, CLight::ELT_Point);
    EXPECT_TRUE(editor.isAllSpotLight({0, 1}).isMixed());
    EXPECT_TRUE(editor.isAllSpotLight({7}).isEmpty());
    editor.deselectAll();
    // Deselecting alone is not what is checked here; the update after it hides both markers.
    editor.updateLightPointAndSpotDirCone();
    EXPECT_FALSE(editor.getLightMarkers()->isVisible());
    EXPECT_FALSE(editor.getSpotCones()->isVisible());

    const std::vector<std::string>& names = CLightSourceEditorUtils::getGlowMaterialNames();
    // The order is part of the contract: the first name is the plain glow without a texture, so
    // the list of textures below has 39 entries and starts at what is index 1 here.
    ASSERT_EQ(names.size(), 40u);
    EXPECT_EQ(names[1], "fx/LightMaterial_23");
    EXPECT_EQ(names[3], "fx/LightMaterial_3");
    EXPECT_EQ(names[23], "fx/LightMaterial_1");
    EXPECT_EQ(names[39], "fx/SunMaterial");
    std::vector<std::pair<std::string, std::string>> glows;
    editor.getGlowMaterialAndTexturePathes(glows);
    ASSERT_EQ(glows.size(), 39u) << "every glow but the plain one has a texture";
    EXPECT_EQ(glows.front().first, "fx/LightMaterial_23");
    EXPECT_EQ(glows.back().first, "fx/SunMaterial");
    // The offered paths must lead to real files on disk, since a name without its picture would be
    // useless in a list of glows.
    for (const auto& glow : glows)
        EXPECT_TRUE(std::filesystem::exists(glow.second)) << glow.first << ": " << glow.second;

    editor.setLightGlowMaterial({0}, "");
    EXPECT_EQ(light->getBillboardSet(), nullptr);
    EXPECT_TRUE(light->getBBSMatName().empty());
    // The light has no glow at this point, so a new one is made, starting with a size of 0.5.
    editor.setLightGlowMaterial({0}, "fx/FireMaterial");
    ASSERT_NE(light->getBillboardSet(), nullptr);
    EXPECT_EQ(light->getBillboardSet()->getMaterialName(), "fx/FireMaterial");
    EXPECT_EQ(light->getBillboardSize().width, 0.5f);
    // The glow hangs from the light's own scene node, so it follows when the light is moved.
    EXPECT_EQ(light->getBillboardSet()->getParentSceneNode(), light->getSceneNode());
}

} // namespace
} // namespace quillotest
