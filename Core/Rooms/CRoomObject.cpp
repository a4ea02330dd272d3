/*
 * Keeps an object's room hints in the order they were first added, with a linear search to refuse
 * repeated ones.
 */
#include "Core/Rooms/CRoomObject.h"

#include <algorithm>

namespace zelkcore {

CRoomObject::CRoomObject() = default;

CRoomObject::~CRoomObject() = default;

void CRoomObject::addRoomHint(ERoomHint hint) {
    if (std::find(m_roomHints.begin(), m_roomHints.end(), hint) == m_roomHints.end())
        m_roomHints.push_back(hint);
}

void CRoomObject::clearRoomHints() { m_roomHints.clear(); }

} // namespace zelkcore
