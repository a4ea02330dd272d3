#include "Core/Rooms/CRoomDatabase.h"

#include "Core/Walls/CWall.h"

namespace zelkcore {

CRoomDatabase::CRoomDatabase(CBuildingStorey* storey) : m_pStorey(storey) {}

CRoomDatabase::~CRoomDatabase() = default;

void CRoomDatabase::invalidateWallConnections(int wallType) {
    m_wallConnectionsValid = false;
    if (wallType == EWT_StoreyWall)
        m_roomsValid = false;
}

} // namespace zelkcore
