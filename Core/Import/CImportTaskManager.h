#pragma once

#include "Core/Import/CBackgroundDownloaderAttachDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CBackgroundDownloader;
class CImportTask;

// The owner of the process's download tasks: model downloads and content packs. It restores them
// from "Downloads" at start, owns the downloader, binds the transfers it reports to their tasks and
// offers the downloads window's operations by task identity. Main thread only.
class CImportTaskManager : public CBackgroundDownloaderAttachDelegate {
public:
    enum ECleanTaskFlags : unsigned { CleanImportTasks = 1, CleanContentTasks = 2, CleanAll = 255 };

    CImportTaskManager();
    ~CImportTaskManager() override;
    CImportTaskManager(const CImportTaskManager&) = delete;
    CImportTaskManager& operator=(const CImportTaskManager&) = delete;

    static CImportTaskManager* getImportTaskManager();

    void init();

    std::shared_ptr<CImportTask> createImportTask(const std::string& url, int creationType, const std::string& fileName);
    std::shared_ptr<CImportTask> createAdditionalContentImportTask(const std::string& url, int creationType,
                                                                   const std::string& fileName);
    // The unfinished pack task of that address (restarted when it ended without success), else a new one.
    std::shared_ptr<CImportTask> createOrRestartAdditionalContentImportTask(const std::string& url, int creationType,
                                                                            const std::string& fileName);

    size_t getImportTasksCount() const { return m_tasks.size(); }
    std::shared_ptr<CImportTask> getImportTaskAtIndex(size_t index) const;
    std::shared_ptr<CImportTask> getImportTaskByGuid(const std::string& guid) const;

    bool suspendTask(const std::string& guid);
    bool resumeTask(const std::string& guid);
    bool cancelTask(const std::string& guid);
    bool restartTask(const std::string& guid);
    // The task leaves the list (its folder goes when it has ended); a change notification with
    // its GUID follows on the main thread, so that lists of the tasks drop it.
    void removeTask(const std::string& guid);
    void clearAllFinishedTasks();
    void cleanFinishedTasks(unsigned flags);

    bool attachTask(std::shared_ptr<CDownloadTask> task) override;
    void attachingDidEnd() override;

    const std::shared_ptr<CBackgroundDownloader>& getDownloader() const { return m_downloader; }

private:
    void restoreTasks();

    std::shared_ptr<CBackgroundDownloader> m_downloader;
    std::vector<std::shared_ptr<CImportTask>> m_tasks;
};

} // namespace zelkcore
