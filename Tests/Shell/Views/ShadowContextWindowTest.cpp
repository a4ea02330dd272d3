// Two documents' 3D views draw the engine's shadow pass in one process; the first window closes and
// the second draws on. The shadow textures are drawn in the GL context they were made in: made in the
// first window's, they took the second view down at its next shadow pass.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Views/I3DView.h"

#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderTexture.h>
#include <OgreRenderWindow.h>
#include <OgreTexture.h>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// The GL context the render system switches to before it draws into the target.
void* contextOf(Ogre::RenderTarget* target) {
    void* context = nullptr;
    if (target)
        target->getCustomAttribute("GLCONTEXT", &context);
    return context;
}

class ShadowContextWindow : public ShellTest {
protected:
    IMainWindow* openWindowWith3D() {
        quillo::MyDocument* document = m_delegate.newDocument();
        IMainWindow* window = document->getMainWindowController();
        window->resize(800, 600);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->setMainWindowViewMode(IMainWindow::kView3D, false);
        quillo::I3DView* view = window->get3DView();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isResizeSettling(); }, 15000));
        view->drawFrameNow();
        QApplication::processEvents();
        return window;
    }

    // Every shadow texture of the project's scene is drawn in `context`.
    static void expectShadowTexturesIn(CProject* project, void* context) {
        CXOgreLockGuard lock;
        CSceneManager* manager = project->getSceneManager();
        ASSERT_NE(manager, nullptr);
        for (size_t i = 0; i < manager->getShadowTextureConfigList().size(); ++i) {
            const Ogre::TexturePtr& texture = manager->getShadowTexture(i);
            if (texture && texture->getBuffer()) {
                EXPECT_EQ(contextOf(texture->getBuffer()->getRenderTarget()), context) << "shadow texture " << i;
            }
        }
    }
};

TEST_F(ShadowContextWindow, closingTheWindowThatDrewFirstLeavesTheOtherViewsShadowPassWhole) {
    IMainWindow* first = openWindowWith3D();
    IMainWindow* second = openWindowWith3D();
    ASSERT_NE(first->get3DView(), nullptr);
    ASSERT_NE(second->get3DView(), nullptr);
    first->get3DView()->drawFrameNow();
    second->get3DView()->drawFrameNow();
    QApplication::processEvents();

    void* primary = contextOf(CView3DResourcer::getFirst3DRenderWindow());
    ASSERT_NE(primary, nullptr);
    expectShadowTexturesIn(first->getProject(), primary);
    expectShadowTexturesIn(second->getProject(), primary);

    QPointer<IMainWindow> closed(first);
    ASSERT_TRUE(m_delegate.closeDocument(first->getDocument()));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(closed.isNull());

    // The shadow pass of this draw ran into the closed window's context and crashed.
    quillo::I3DView* view = second->get3DView();
    view->drawFrameNow();
    QApplication::processEvents();
    EXPECT_NE(view->getViewResourcer(), nullptr);
    expectShadowTexturesIn(second->getProject(), primary);

    // A document opened afterwards draws too.
    IMainWindow* third = openWindowWith3D();
    third->get3DView()->drawFrameNow();
    view->drawFrameNow();
    QApplication::processEvents();
    expectShadowTexturesIn(third->getProject(), primary);
}

} // namespace
} // namespace quillotest
