#pragma once

namespace zelkcore {

// The arc-wall edit a continuous command keeps between its steps. Nothing makes one until arc
// walls can be edited; the command object only owns it.
class ArcWallModificator {
public:
    ArcWallModificator() = default;
    ArcWallModificator(const ArcWallModificator&) = delete;
    ArcWallModificator& operator=(const ArcWallModificator&) = delete;
    ~ArcWallModificator() = default;
};

} // namespace zelkcore
