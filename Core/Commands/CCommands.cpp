#include "Core/Commands/CCommands.h"

namespace zelkcore {

CCommands::CCommands(CProject* project, CUndoManager* undoManager) : m_pProject(project), m_pUndoManager(undoManager) {}

CCommands::~CCommands() = default;

} // namespace zelkcore
