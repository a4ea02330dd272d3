// A material given through the project tree to one region of a block shows on that region in the
// document window's 3D view, and only there; undo takes it back. The screen is read back from the
// X server, as a user would see it.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Materials/CMaterialContourSubsets.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Views/I3DView.h"

#include <OgreCamera.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// The order is shared: index i here is entry i of the colours in makeFlatMaterials and the value
// dominant returns for that colour, so a block painted kFlat[1] is expected to probe as 1.
const char* const kFlat[] = {"treeMaterialTest/red", "treeMaterialTest/green", "treeMaterialTest/blue"};

// The channel of a pixel that clearly outweighs the others: 0 red, 1 green, 2 blue, -1 none.
int dominant(QRgb pixel) {
    // A channel must pass 120 and lead both others by more than 80, so at most one can win. (200,
    // 100, 100) gives 0, since 200 > 180; (200, 130, 0) gives -1, since 200 is not above 210.
    const int c[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    for (int i = 0; i < 3; ++i)
        if (c[i] > 120 && c[i] > c[(i + 1) % 3] + 80 && c[i] > c[(i + 2) % 3] + 80)
            return i;
    return -1;
}

// The flat materials live in Ogre's global material manager, not in a document, so each test has
// to remove them by name or the next creation under the same name would throw.
class TreeMaterialWindow : public ShellTest {
protected:
    // The documents go first: their meshes use the materials.
    void TearDown() override {
        ShellTest::TearDown();
        CXOgreLockGuard lock;
        for (const char* name : kFlat)
            Ogre::MaterialManager::getSingleton().remove(name, "Content");
    }
    static void makeFlatMaterials() {
        CXOgreLockGuard lock;
        const Ogre::ColourValue colours[] = {Ogre::ColourValue::Red, Ogre::ColourValue::Green, Ogre::ColourValue::Blue};
        for (int i = 0; i < 3; ++i) {
            Ogre::MaterialPtr flat = Ogre::MaterialManager::getSingleton().create(kFlat[i], "Content");
            Ogre::Pass* pass = flat->getTechnique(0)->getPass(0);
            // Without lighting the pixel colour does not depend on the scene's lights or the
            // face's angle, and without culling a face shows whichever way it is wound.
            pass->setLightingEnabled(false);
            pass->setCullingMode(Ogre::CULL_NONE);
            // SOURCE1 with a manual colour outputs that colour alone and ignores what the pass
            // computed before.
            pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL,
                                                                Ogre::LBS_CURRENT, colours[i]);
        }
    }
};

TEST_F(TreeMaterialWindow, aMaterialGivenThroughTheTreeToOneRegionShowsOnItAloneInThe3DView) {
    quillo::MyDocument* document = m_delegate.newDocument();
    IMainWindow* window = document->getMainWindowController();
    window->resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->setMainWindowViewMode(3, false);
    quillo::I3DView* view = window->get3DView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isResizeSettling(); }, 15000));
    makeFlatMaterials();

    CProject* project = window->getProject();
    UIController* controller = project->getUIController();
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    CObjPointer<CPathBasedBlock> block = CPathBasedBlock::createEmptyBlock(storey, 1.0f, Ogre::Vector3::ZERO, false);
    ASSERT_TRUE(block);
    storey->insertProduct(block.get(), nullptr);
    auto outline = std::make_shared<CXBezierPath>();
    outline->moveToPoint(CXPoint(0, 0));
    outline->lineToPoint(CXPoint(2, 0));
    outline->lineToPoint(CXPoint(2, 2));
    outline->lineToPoint(CXPoint(0, 2));
    outline->closePath();
    block->rebuildShapeFromGShape(outline);
    // Every slot starts blue, so the green dropped on one region below identifies it.
    for (unsigned slot = 0; slot < block->getMaterialNamesCount(); ++slot)
        block->setMaterialNameAt(slot, kFlat[2]);
    // Its sides as one region, then the front side (y = 0) cut off as a region of its own, without
    // steps of the user's.
    CCommands* plain = project->getCommands(false);
    const float h = block->getHeight();
    ASSERT_TRUE(plain->rebuildMaterialContour(CObjPointer<CProduct>(block.get())));
    // The point (1, 0, h / 2) is the middle of the front side, which picks the region to cut off.
    ASSERT_TRUE(plain->applyMaterialByDragAndDrop(CObjPointer<CProduct>(block.get()), Ogre::Vector3(1, 0, h / 2), 2,
                                                  kFlat[1], nullptr, false));
    const std::vector<MaterialContourSubset> regions = CMaterialContourSubsets(block.get()).getSubsets();
    ASSERT_GE(regions.size(), 2u);
    // The region count stands for "not found"; the assertion after the loop catches it.
    size_t front = regions.size();
    for (size_t i = 0; i < regions.size(); ++i)
        if (!regions[i].m_materialNames.empty() && regions[i].m_materialNames[0] == kFlat[1])
            front = i;
    ASSERT_LT(front, regions.size());
    for (unsigned slot = 0; slot < 2; ++slot)
        block->setMaterialNameAt(slot, kFlat[2]);
    controller->updateUserInterface(true, true);
    CUndoStack* stack = document->undoStack();
    // The open group is closed before the stack is emptied, so that the only step left to undo
    // later is the change made through the tree.
    stack->closeImplicitGroup();
    stack->removeAllActions();

    // Looking at the front and the right side (x = 2) from the front right.
    const Ogre::Vector3 eye(6.0f, -5.0f, h / 2 + 1.0f), target(1.0f, 1.0f, h / 2);
    // An Ogre camera looks along its own negative z, so z points from the target back to the eye.
    // Here it runs along (5, -6, 1), and up cross z gives (6, 5, 0), the camera's right. This
    // works only while the view is not vertical.
    const Ogre::Vector3 z = (eye - target).normalisedCopy();
    const Ogre::Vector3 x = Ogre::Vector3::UNIT_Z.crossProduct(z).normalisedCopy();
    view->getViewResourcer()->resetCameraTo(eye, Ogre::Quaternion(x, z.crossProduct(x), z), AdditionalCameraParameters(),
                                            false);
    Ogre::Camera* camera = view->camera();
    ASSERT_NE(camera, nullptr);
    // A cosine above 0.99 allows about 8 degrees of error: the probes mean nothing unless the
    // camera really took the pose.
    ASSERT_GT(camera->getDerivedDirection().dotProduct((target - eye).normalisedCopy()), 0.99f);
    // Draws a fresh frame, then projects the point with the camera's current matrices to find its
    // pixel on the screen.
    const auto probe = [&](const Ogre::Vector3& point) {
        view->getViewResourcer()->invalidateView();
        view->drawFrameNow();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // The frame reaches the screen asynchronously, so the read waits a little.
        QTest::qWait(100);
        const QImage shot = onScreen(*view);
        // Ogre divides by w when a Matrix4 multiplies a Vector3, so x and y come out between -1
        // and 1 for a point in view.
        const Ogre::Vector3 ndc = camera->getProjectionMatrix() * (camera->getViewMatrix() * point);
        // Image rows run downwards, hence 1 - y. In an 800 by 600 shot, (0.5, 0.5) lands on pixel
        // (600, 150).
        const int px = int((ndc.x + 1) / 2 * shot.width()), py = int((1 - ndc.y) / 2 * shot.height());
        // A coordinate of exactly 1 would give a pixel one past the edge; clamping keeps the read
        // inside the image.
        return dominant(shot.pixel(std::clamp(px, 0, shot.width() - 1), std::clamp(py, 0, shot.height() - 1)));
    };
    // Both points are face centres, away from edges where colours could mix, and the eye at x = 6,
    // y = -5 sees both faces.
    const Ogre::Vector3 frontFace(1.0f, 0.0f, h / 2), rightFace(2.0f, 1.0f, h / 2);
    // The colours are checked before the change too, so that the red seen later must come from it.
    ASSERT_EQ(probe(frontFace), 1) << "the front region is green";
    ASSERT_EQ(probe(rightFace), 2) << "the rest is blue";

    // The material entry of the front region, as the tree lists it.
    const int32_t leading = CMaterialContourSubsets::getFrontBackOffset(block.get()).first;
    const CProjectTreeItem owner(CObjPointer<CProduct>(block.get()), CProjectTreeItem::kMaterialOwner);
    CProjectTreeItem entry;
    for (size_t i = 0; i < CProjectTreeHelper::getMaterialChildrenCount(owner); ++i) {
        const CProjectTreeItem child = CProjectTreeHelper::getMaterialChildAt(owner, i);
        // Region materials follow the leading ones in the block's real numbering: with 2 leading
        // materials, region 1 has real index 3. The tree uses virtual indices, which are
        // translated before comparing.
        if (block->getRealMaterialIndexFromVirtual(child.getMaterialIndex()) == unsigned(leading) + front)
            entry = child;
    }
    ASSERT_TRUE(entry.isMaterialEntry());
    ASSERT_TRUE(CProjectTreeHelper::setMaterialForItems({entry}, kFlat[0], nullptr));
    controller->updateUserInterface(true, true);
    // Closing the group completes the step, so the single undo below takes back the whole material
    // change.
    stack->closeImplicitGroup();
    EXPECT_EQ(probe(frontFace), 0) << "the front region is red";
    EXPECT_EQ(probe(rightFace), 2) << "the other region keeps its material";

    ASSERT_TRUE(stack->canUndo());
    stack->undo();
    controller->updateUserInterface(true, true);
    EXPECT_EQ(probe(frontFace), 1) << "undo gives the front its green back";
    EXPECT_EQ(probe(rightFace), 2);

    // The local pointer still holds the block while the storey lets go of it.
    storey->removeProduct(block.get());
}

} // namespace
} // namespace quillotest
