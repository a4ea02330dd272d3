#pragma once

namespace zelkcore {

class CProject;
class CUndoManager;

// The command object of a project: every user-visible model change goes through it. With an undo
// manager its commands register their undo records there.
class CCommands {
public:
    CCommands(CProject* project, CUndoManager* undoManager);
    CCommands(const CCommands&) = delete;
    CCommands& operator=(const CCommands&) = delete;
    virtual ~CCommands();

    CProject* getProject() const { return m_pProject; }
    CUndoManager* getUndoManager() const { return m_pUndoManager; }

private:
    CProject* m_pProject;
    CUndoManager* m_pUndoManager;
};

} // namespace zelkcore
