#include "Core/Rooms/CRoomDatabase.h"

#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"

namespace zelkcore {

CRoomDatabase::CRoomDatabase(CBuildingStorey* storey) : m_pStorey(storey) {}

CRoomDatabase::~CRoomDatabase() = default;

void CRoomDatabase::invalidateWallConnections(int wallType) {
    m_wallConnectionsValid = false;
    if (wallType == EWT_StoreyWall)
        m_roomsValid = false;
}

void CRoomDatabase::updateWallConnectionsIfRequired() {
    if (m_wallConnectionsValid || !m_pStorey)
        return;
    CCommands* commands = m_pStorey->getCommands(true);
    if (!commands)
        return;
    CWallConnector connector{CObjPointer<CBuildingStorey>(m_pStorey)};
    connector.rebuildAllConnections(commands);
    // The rebuild's own edits mark the joints invalid again; they are what the rebuild made.
    m_wallConnectionsValid = true;
}

} // namespace zelkcore
