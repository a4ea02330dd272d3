#pragma once

namespace zelkcore {

// What a wall is for; walls join only walls of their own type.
enum EWallType : int {
    // A wall of a storey: the storey's rooms are found from these walls.
    EWT_StoreyWall = 0,
    // A free-standing wall with an elevation of its own; its two end heights may be unlinked.
    EWT_FreeWall = 1,
    // A wall under a roof, cut at the top by the roof sides.
    EWT_LoftWall = 2,
};

} // namespace zelkcore
