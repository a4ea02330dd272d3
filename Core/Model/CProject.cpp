#include "Core/Model/CProject.h"

#include "Core/Commands/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/CXOgreLock.h"

namespace zelkcore {

CProject::CProject(UIController* uiController) : m_pUIController(uiController) {
    CGlobals* globals = CGlobals::getSingleton();
    if (globals && isOgreAlive()) {
        m_pSceneManager = globals->createNewSceneManager();
        globals->registerProject(this);
    }
}

CProject::~CProject() {
    if (CGlobals* globals = CGlobals::getSingleton(); globals && isOgreAlive())
        globals->unregisterProject(this);
    destroy();
    delete m_pUIController;
}

void CProject::destroy() {
    if (!m_pSceneManager || !isOgreAlive())
        return;
    CXOgreLock::lock();
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->destroySceneManager(m_pSceneManager);
    m_pSceneManager = nullptr;
    CXOgreLock::unlock();
}

CSceneManager* CProject::getSceneManager() const { return isOgreAlive() ? m_pSceneManager : nullptr; }

} // namespace zelkcore
