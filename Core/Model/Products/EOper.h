#pragma once

#include <cstdint>

namespace zelkcore {

// The interactive operation a product takes part in. The tools and the operation data define the
// other values; a product only stores them.
enum EOper : int32_t {
    EOper_None = 0,
    // New products being placed.
    EOper_NewProducts = 1,
    // A handle drag that carries the walls joined at the moved ends.
    EOper_HandleWithJoined = 2,
    // A handle drag of one product alone.
    EOper_Handle = 3,
    // Moving the selection in the plan.
    EOper_PlanMove = 4,
    // Moving in the 3D view.
    EOper_Move3D = 5,
    // A dependent product: it stays in this operation until it ends, whatever is begun meanwhile.
    EOper_Dependent = 6,
    // A wall that follows a joined wall dragged with EOper_HandleWithJoined.
    EOper_JoinedFollower = 7,
    // Collecting the data of the products, for a copy.
    EOper_DataCollection = 8,
    // Moved or resized through a dimension bound to it.
    EOper_ByBoundMeasurement = 10,
    // The enclosing group of an operated member.
    EOper_GroupOfMember = 11,
};

} // namespace zelkcore
