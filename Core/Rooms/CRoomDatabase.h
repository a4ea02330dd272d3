#pragma once

namespace zelkcore {

class CBuildingStorey;
class CCommands;
class CPolyContour;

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
    // Brings what is stale up to date, the joints first; `registerRoomObjects` asks for the room
    // objects to be registered again rather than only the floor captions refreshed.
    void updateIfRequired(bool registerRoomObjects);
    // Rebuilds every joint of the storey's walls through the project's undoable command object when
    // they are marked invalid, so that the rebuild's records join the undo group under way; nothing
    // when they are valid, while that object undoes or redoes, during a rebuild already running, or
    // when the storey has no project.
    void updateWallConnectionsIfRequired();

    // The contours of the last room detection: of all walls, of the storey walls, and the outer
    // outline of the storey walls; null while none has run.
    const CPolyContour* getAllWallsContour() const { return nullptr; }
    const CPolyContour* getStoreyWallsContour() const { return nullptr; }
    const CPolyContour* getStoreyWallsExternalContour() const { return nullptr; }

private:
    CCommands* undoableCommands() const;

    CBuildingStorey* m_pStorey;
    bool m_wallConnectionsValid = true;
    bool m_roomsValid = true;
    bool m_rebuilding = false;
};

} // namespace zelkcore
