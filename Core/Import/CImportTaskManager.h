#pragma once

namespace zelkcore {

// The owner of the process's download tasks: model downloads and content packs.
class CImportTaskManager {
public:
    CImportTaskManager();
    ~CImportTaskManager();
    CImportTaskManager(const CImportTaskManager&) = delete;
    CImportTaskManager& operator=(const CImportTaskManager&) = delete;

    // Prepares the application data folder's "Downloads", where tasks keep their state.
    void init();
};

} // namespace zelkcore
