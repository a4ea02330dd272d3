/*
 * Draws a real scene in the share dialog's 3D preview and checks when it draws, at what pixel size
 * and what the camera sees. The fixture opens a document, the test adds a wall to it, and the
 * preview gets its project and camera before the first draw. The picture is judged by the share of
 * red in its middle, once facing the wall and once turned away.
 */
#include "UI/Qt/ImportExport/IShareDialog3DView.h"

#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Shell/Window3DHelpers.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <OgreCamera.h>

#include <QApplication>
#include <QTest>

namespace quillotest {
namespace {

using quillo::IShareDialog3DView;
using namespace zelkcore;

class ShareDialog3DView : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        m_window = m_delegate.newDocument()->getMainWindowController();
        m_project = m_window->getProject();
    }

    quillo::IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
};

// The share of pixels in the middle of the image that are brick red.
double reddishShare(const QImage& image) {
    // Counts the middle third in each direction: a 200x150 image gives x 66 to 132 and y 50 to 99.
    // Red has to exceed both green and blue by more than 30, which leaves out greys. An image with
    // no pixels gives 0 and no division by zero.
    int red = 0, all = 0;
    for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y)
        for (int x = image.width() / 3; x < 2 * image.width() / 3; ++x, ++all) {
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red() > pixel.green() + 30 && pixel.red() > pixel.blue() + 30 ? 1 : 0;
        }
    return all ? double(red) / all : 0;
}

TEST_F(ShareDialog3DView, rendersTheSceneAtItsPixelSizeOnlyWhileShown) {
    // A wall right in front of the camera fills the middle of the picture; without it the sky does.
    CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
    addWallTo(storey, Ogre::Vector3(-20, 3, 0), CXPoint(20, 3), 0.3f);
    m_project->getUIController()->updateUserInterface(true, true);

    QWidget host;
    host.resize(240, 180);
    // The host is the Qt parent and deletes the preview at the end of the test, so destroy() below
    // ends the controller while the widget itself can still be asked about it.
    auto* preview = new IShareDialog3DView(&host);
    preview->setGeometry(0, 0, 200, 150);
    preview->setupViewContextAndProject(m_project->getViewContext(MODEL_VIEW), m_project, 16, Ogre::PM_SOLID);
    ASSERT_NE(preview->controller(), nullptr);
    preview->setCamera(Ogre::Vector3(0, 0, 1.5f), Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Z),
                       AdditionalCameraParameters());

    preview->updateLayeredContent();
    EXPECT_EQ(preview->renderCount(), 0) << "a preview not on screen draws nothing";

    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    preview->updateLayeredContent();
    ASSERT_EQ(preview->renderCount(), 1);
    const qreal ratio = preview->devicePixelRatioF();
    // The texture is measured in device pixels: at a ratio of 2 the 200x150 widget needs 400x300.
    EXPECT_EQ(preview->lastTextureSize(), QSize(int(200 * ratio), int(150 * ratio)));
    const QImage facing = preview->image();
    EXPECT_EQ(facing.size(), preview->lastTextureSize());

    // Same position, opposite quarter turn about z. The picture also gets smaller, which does not
    // disturb the comparison because reddishShare gives a ratio.
    preview->setCamera(Ogre::Vector3(0, 0, 1.5f),
                       Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Z), AdditionalCameraParameters());
    preview->resize(120, 90);
    preview->updateLayeredContent();
    EXPECT_EQ(preview->lastTextureSize(), QSize(int(120 * ratio), int(90 * ratio))) << "a resize makes a new texture";
    const QImage away = preview->image();
    EXPECT_GT(reddishShare(facing), 0.6) << "the brick wall fills the middle";
    EXPECT_LT(reddishShare(away), 0.05) << "looking away, sky and ground";

    preview->hide();
    // The count stays at the two draws made while the preview was shown.
    preview->updateLayeredContent();
    EXPECT_EQ(preview->renderCount(), 2);
    preview->destroy();
    EXPECT_EQ(preview->controller(), nullptr);
}

} // namespace
} // namespace quillotest
