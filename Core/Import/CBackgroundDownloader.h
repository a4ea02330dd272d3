#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CBackgroundDownloaderAttachDelegate;
class CDownloadTask;

// Runs the download tasks' transfers over https on one worker thread and hands their progress and
// endings to their delegates on the main thread. A transfer keeps its partial file and its record
// in the folder it was made for; when the downloader starts it finds the records below its root
// folder and reports those transfers, interrupted and resumable, to its attach delegate.
class CBackgroundDownloader {
public:
    // The largest body taken.
    static constexpr uint64_t kMaxBodySize = uint64_t(2) << 30;

    // `root` holds one folder per transfer; empty means "Downloads" in the application data folder.
    explicit CBackgroundDownloader(const std::string& root = std::string());
    virtual ~CBackgroundDownloader();
    CBackgroundDownloader(const CBackgroundDownloader&) = delete;
    CBackgroundDownloader& operator=(const CBackgroundDownloader&) = delete;

    // Starts the worker and reports the transfers found below the root, then calls the delegate's
    // attachingDidEnd(), both later on the main thread.
    void init(CBackgroundDownloaderAttachDelegate* attachDelegate);

    // A new suspended transfer whose files go to `folder`; null for an address that is not https.
    std::shared_ptr<CDownloadTask> createDownloadTask(const std::string& url, const std::string& guid,
                                                      const std::string& folder);
    // A new suspended transfer that continues an interrupted one; null when it is not resumable.
    std::shared_ptr<CDownloadTask> resumeTaskFromData(const std::shared_ptr<CDownloadTask>& task);
    void removeTask(const std::shared_ptr<CDownloadTask>& task);
    std::shared_ptr<CDownloadTask> getTask(const CDownloadTask* task) const;
    // The listed transfer, or the new one adopted once the attach delegate has claimed it.
    std::shared_ptr<CDownloadTask> attachDownloadTask(const std::shared_ptr<CDownloadTask>& task);
    size_t getTaskCount() const { return m_tasks.size(); }
    // The largest body this downloader takes, kMaxBodySize unless lowered, as tests do so that a
    // body past the cap need not be gigabytes long. Applies to the transfers started after it.
    void setMaxBodySize(uint64_t bytes) { m_maxBodySize = bytes; }
    uint64_t getMaxBodySize() const { return m_maxBodySize; }

    // The name a delivered file is given in its folder: the suggested name reduced to a plain file
    // name ("Untitled" without one), a dot, and the delivered file's name without its extension
    // with each dot made an underscore.
    static std::string deliveredFilePath(const std::string& temporaryPath, const std::string& suggestedName);
    // The last component of a name that may hold folders of either kind of slash; empty for a
    // name that has none left ("", ".", "..").
    static std::string safeFileName(const std::string& name);

    // --- Called by the transfers (main thread) ---
    void startTransfer(const std::shared_ptr<CDownloadTask>& task);
    void stopTransfer(const std::shared_ptr<CDownloadTask>& task, bool cancel);

private:
    struct Worker;
    // The listed transfer, adopting an unknown one through the attach delegate.
    std::shared_ptr<CDownloadTask> adopt(const std::shared_ptr<CDownloadTask>& task);
    void reportProgress(const std::shared_ptr<CDownloadTask>& task, uint64_t written, uint64_t expected);
    void reportDelivery(const std::shared_ptr<CDownloadTask>& task, const std::string& path);
    void reportEnd(const std::shared_ptr<CDownloadTask>& task);

    std::string m_root;
    CBackgroundDownloaderAttachDelegate* m_attachDelegate = nullptr;
    std::vector<std::shared_ptr<CDownloadTask>> m_tasks;
    std::shared_ptr<bool> m_alive;
    std::atomic<uint64_t> m_maxBodySize{kMaxBodySize};
    std::unique_ptr<Worker> m_worker;
    friend struct Worker;
};

} // namespace zelkcore
