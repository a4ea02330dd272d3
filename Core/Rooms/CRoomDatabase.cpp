#include "Core/Rooms/CRoomDatabase.h"

#include "Core/Commands/CCommands.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"

namespace zelkcore {

CRoomDatabase::CRoomDatabase(CBuildingStorey* storey) : m_pStorey(storey) {}

CRoomDatabase::~CRoomDatabase() = default;

CCommands* CRoomDatabase::undoableCommands() const {
    return m_pStorey ? m_pStorey->getCommands(true) : nullptr;
}

void CRoomDatabase::invalidateWallConnections(int wallType) {
    m_wallConnectionsValid = false;
    if (wallType == EWT_StoreyWall)
        m_roomsValid = false;
}

void CRoomDatabase::updateIfRequired(bool) {
    updateWallConnectionsIfRequired();
}

void CRoomDatabase::updateWallConnectionsIfRequired() {
    if (m_wallConnectionsValid || m_rebuilding)
        return;
    CCommands* commands = undoableCommands();
    // Undo and redo restore the joints with their own records; a rebuild then would record over
    // the step being replayed.
    if (!commands || commands->isUndoingOrRedoing())
        return;
    // The rebuild's own splits, merges and removals read the storey again; they must not start
    // another rebuild.
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_rebuilding);
    CWallConnector connector{CObjPointer<CBuildingStorey>(m_pStorey)};
    connector.rebuildAllConnections(commands);
    // The rebuild's own edits mark the joints invalid again; they are what the rebuild made.
    m_wallConnectionsValid = true;
}

} // namespace zelkcore
