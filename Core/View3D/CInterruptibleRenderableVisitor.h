#pragma once

#include "Core/View3D/CSubmissionThrottle.h"

#include <OgreSceneManager.h>

#include <functional>

namespace zelkcore {

// The engine's visitor of queued renderables, asking between small runs of them whether the frame
// should stop; once told so it draws nothing more until the next frame begins. A frame of a large
// furnished home takes seconds in a software driver, all of it on the main thread, where the
// user's next key waits for it. Every frame's drawing also goes through the submission throttle,
// in runs no longer than its next fence allows.
class CInterruptibleRenderableVisitor : public Ogre::SceneManager::SceneMgrQueuedRenderableVisitor {
public:
    // A frame begins: with a check, it is asked from now on; without one the frame runs whole.
    void beginFrame(std::function<bool()> check);
    // The frame ended; whether it stopped before its end.
    bool endFrame();
    // A scene of the current context was drawn (a view's or a shadow texture's).
    void endScene() { m_throttle.endScene(); }

    void visit(const Ogre::Pass* pass, Ogre::RenderableList& renderables) override;
    void visit(Ogre::RenderablePass* renderablePass) override;

private:
    bool shouldStop();

    std::function<bool()> m_check;
    CSubmissionThrottle m_throttle;
    bool m_interrupted = false;
};

} // namespace zelkcore
