#pragma once

namespace zelkcore {

class CBuildingStorey;

// What a storey knows of its rooms and of the joints between its walls. Joints are never edited
// by hand: when a wall changes, the joints are marked invalid, and the next update rebuilds all of
// them from the walls' geometry.
class CRoomDatabase {
public:
    explicit CRoomDatabase(CBuildingStorey* storey);
    CRoomDatabase(const CRoomDatabase&) = delete;
    CRoomDatabase& operator=(const CRoomDatabase&) = delete;
    ~CRoomDatabase();

    // Marks the joints for rebuilding and, for storey walls (type 0), the rooms as well.
    void invalidateWallConnections(int wallType);
    bool areWallConnectionsValid() const { return m_wallConnectionsValid; }
    bool areRoomsValid() const { return m_roomsValid; }
    // Rebuilds every joint of the storey's walls through the project's undoable command object when
    // they are marked invalid; nothing when they are valid or the storey has no project.
    void updateWallConnectionsIfRequired();

private:
    CBuildingStorey* m_pStorey;
    bool m_wallConnectionsValid = true;
    bool m_roomsValid = true;
};

} // namespace zelkcore
