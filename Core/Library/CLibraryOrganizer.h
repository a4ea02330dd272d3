#pragma once

namespace zelkcore {

// The object library. The global environment creates the one instance and builds its index when
// the engine is configured.
class CLibraryOrganizer {
public:
    CLibraryOrganizer();
    ~CLibraryOrganizer();
    CLibraryOrganizer(const CLibraryOrganizer&) = delete;
    CLibraryOrganizer& operator=(const CLibraryOrganizer&) = delete;

    // The library held by the global environment; null without it.
    static CLibraryOrganizer* getOrganizer();

    // Builds the library index from the resource roots.
    void init();
};

} // namespace zelkcore
