#pragma once

namespace zelkcore {

// Backs the user's libraries up into zip files and restores them.
class CLibrariesBackuper {
public:
    CLibrariesBackuper() = delete;

    // Puts back the libraries from the recovery copy that an interrupted restore left in the
    // application data folder; does nothing when there is none.
    static void checkAndRollBackRecoveryCopy();
};

} // namespace zelkcore
