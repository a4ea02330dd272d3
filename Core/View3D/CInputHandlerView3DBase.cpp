/*
 * Gives the 3D view's tools null-tolerant access to what they work on, reached from the view
 * through its project. A missing view or project makes a lookup answer null, so callers test the
 * result. Cursor names and help texts are resolved without a view, and the help texts are shared
 * by all tools.
 */
#include "Core/View3D/CInputHandlerView3DBase.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/Cursors.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CView3DResourcer.h"

#include <cstring>
#include <map>
#include <mutex>

namespace zelkcore {

void CInputHandlerView3DBase::notifyHelpContextChanged() {
    if (UIController* controller = ui())
        controller->updateHelpInterface(m_pView);
}

ECursorType CInputHandlerView3DBase::cursorNamed(const char* name) {
    // Types before ECT_ResizeHorizontal are not searched, types without a name are skipped, and
    // the first match wins.
    for (int type = int(ECT_ResizeHorizontal); type <= int(ECT_Last); ++type)
        if (const char* named = Cursors::getCursorName(ECursorType(type)); named && std::strcmp(named, name) == 0)
            return ECursorType(type);
    return ECT_Arrow;
}

CProject* CInputHandlerView3DBase::project() const { return m_pView ? m_pView->getProject() : nullptr; }

Ogre::Camera* CInputHandlerView3DBase::camera() const { return m_pView ? m_pView->getViewCamera() : nullptr; }

CCollisionDetection* CInputHandlerView3DBase::collision() const {
    CProject* owner = project();
    return owner ? owner->getCollisionDetection() : nullptr;
}

CCommands* CInputHandlerView3DBase::undoableCommands() const {
    CProject* owner = project();
    return owner ? owner->getCommands(true) : nullptr;
}

CCommands* CInputHandlerView3DBase::plainCommands() const {
    CProject* owner = project();
    return owner ? owner->getCommands(false) : nullptr;
}

UIController* CInputHandlerView3DBase::ui() const {
    CProject* owner = project();
    return owner ? owner->getUIController() : nullptr;
}

void CInputHandlerView3DBase::updateCursor(bool force) {
    if (m_pView)
        m_pView->setDefaultCursor(m_pView->getCursor(nullptr), force);
}

void CInputHandlerView3DBase::suppressCollisions(bool suppress) {
    CCollisionDetection* detection = collision();
    if (!detection)
        return;
    // The flag is cleared before the fall, because useOnlyGravity does nothing while collisions
    // are suppressed.
    detection->setForceSuppress(suppress);
    if (!suppress && m_pView)
        detection->useOnlyGravity(m_pView->getViewCamera());
}

const std::string& CInputHandlerView3DBase::helpText(const char* key) {
    static std::mutex guard;
    static std::map<std::string, std::string> texts;
    std::lock_guard<std::mutex> lock(guard);
    auto found = texts.find(key);
    if (found == texts.end())
        found = texts.emplace(key, std::string(CXLocalizedString(key))).first;
    // The reference stays valid after the lock is released: map nodes do not move on insertion,
    // and entries are neither erased nor changed.
    return found->second;
}

} // namespace zelkcore
