#pragma once

#include "Core/Rooms/ERoomHint.h"

#include <vector>

namespace zelkcore {

// The rooms an object stands in, as the room database's hints. The room database fills the list;
// an emptied list marks the registration invalid, so that the next update registers the object
// again.
class CRoomObject {
public:
    CRoomObject();
    virtual ~CRoomObject();
    CRoomObject(const CRoomObject&) = delete;
    CRoomObject& operator=(const CRoomObject&) = delete;

    const std::vector<ERoomHint>& getRoomHints() const { return m_roomHints; }
    // Appends the hint unless the list holds it already.
    void addRoomHint(ERoomHint hint);
    void clearRoomHints();

private:
    std::vector<ERoomHint> m_roomHints;
};

} // namespace zelkcore
