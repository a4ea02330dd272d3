#pragma once

#include "Core/Model/CRoot.h"

namespace zelkcore {

class CSceneManager;
class UIController;

// The root of one open document. It owns its interface controller and its scene manager, and is
// known to the global environment while the engine runs.
class CProject : public CRoot {
public:
    // Takes the controller over; it may be null (projects of previews, the clipboard, libraries).
    explicit CProject(UIController* uiController);
    ~CProject() override;

    // Releases the engine parts of the project; does nothing once they are gone or without an
    // engine. The destructor calls it too.
    void destroy();

    UIController* getUIController() const { return m_pUIController; }
    // Null when the engine is not running.
    CSceneManager* getSceneManager() const;

private:
    UIController* m_pUIController = nullptr;
    CSceneManager* m_pSceneManager = nullptr;
};

} // namespace zelkcore
