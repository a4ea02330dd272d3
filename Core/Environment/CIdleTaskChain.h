#pragma once

#include <functional>

namespace zelkcore {

// Background work that must not hold up the user, done a piece at a time: each round runs its
// step on the idle pass, pauses a frame's length on a background thread, then runs `again` on the
// main queue (where the caller schedules the next round while work is left). The whole chain is
// cancelled with the application's global cancellation.
class CIdleTaskChain {
public:
    CIdleTaskChain() = delete;

    // One round; a failure in it is logged with the message.
    static void scheduleRound(std::function<void()> step, std::function<void()> again, const char* message);
};

} // namespace zelkcore
