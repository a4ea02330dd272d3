#pragma once

#include "Core/Import/CBackgroundDownloaderDelegate.h"

#include <pplx/pplxtasks.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace zelkcore {

class CBackgroundDownloader;
class CDownloadTask;
class CRootSerializer;

// One download of a model file that survives restarts of the program. The task keeps its state in
// a folder of its own below "Downloads" in the application data folder, stores the received file
// there and announces every change with "ImportTaskChangedNotification" on the main thread.
class CImportTask : public CBackgroundDownloaderDelegate, public std::enable_shared_from_this<CImportTask> {
public:
    enum TaskState : int32_t {
        Initializing = 0,
        Downloading = 1,
        Suspended = 2,
        Downloaded = 3,
        ReadyToUnpack = 4,
        Unpacking = 5,
        Installing = 6,
        Canceled = 7,
        Failed = 8,
        Finished = 9,
        Starting = 10,
        Resuming = 11,
        Canceling = 12,
    };
    enum ImportTaskCreationType : int { StartImmediately = 0, CreateSuspended = 1 };

    static const char* const mTaskInfoFileName;
    static constexpr const char* kChangedNotification = "ImportTaskChangedNotification";
    static constexpr const char* kGuidKey = "ImportTaskGuid";

    explicit CImportTask(std::weak_ptr<CBackgroundDownloader> downloader);
    ~CImportTask() override;
    CImportTask(const CImportTask&) = delete;
    CImportTask& operator=(const CImportTask&) = delete;

    // A started task, or null for an empty address or file name or without a downloader. The file
    // name is reduced to a plain name, so that the file stays inside the task's folder.
    static std::shared_ptr<CImportTask> createTask(std::weak_ptr<CBackgroundDownloader> downloader,
                                                   const std::string& url, int creationType,
                                                   const std::string& fileName);
    // The task kept in `folderPath`, or null; `newer` tells that its file was written by a newer
    // version of the program, which this one must not take for a damaged one.
    static std::shared_ptr<CImportTask> createTaskByTaskInfo(const std::string& folderPath,
                                                             std::weak_ptr<CBackgroundDownloader> downloader,
                                                             bool* newer = nullptr);

    bool start();
    bool resume();
    bool suspend();
    bool cancel();
    bool restart();
    bool attach(const std::shared_ptr<CDownloadTask>& task);

    // --- Transfer callbacks ---
    void progress(uint64_t written, uint64_t expected) override;
    void completed(const std::string& path, std::shared_ptr<BackgoundTaskInfo> info) override;
    void error() override;
    void canceled() override;

    virtual int getTaskType() const { return 0; }
    virtual std::string getUIStateText() const { return std::string(); }
    // Continues the task from its state after a start of the program.
    virtual void finalize();
    // Deletes the folder of an ended task.
    virtual void cleanup();
    virtual void serialize(CRootSerializer& serializer);

    void sendTaskChangedNotification();

    std::string constructTaskFolderPath() const;
    std::string constructTaskContentFolderPath() const;
    std::string constructTaskContentFilePath() const;

    const std::string& getURL() const { return m_url; }
    const std::string& getGUID() const { return m_guid; }
    const std::string& getFileName() const { return m_fileName; }
    const std::string& getFolderName() const { return m_folderName; }
    TaskState getState() const;
    float getPercent() const { return m_percent; }
    std::string getDiagnosticMessage() const;
    bool hasDownloadTask() const { return bool(m_downloadTask); }
    // The model site's id of the file as its server named it; empty until the answer came, or
    // when it named none.
    std::string getModelId() const;
    // The largest model a plain model task takes.
    static constexpr uint64_t kMaxModelBytes = uint64_t(512) << 20;
    static bool isEndedState(TaskState state) { return state == Canceled || state == Failed || state == Finished; }

protected:
    void setState(TaskState state, const std::string& message, bool notify = true);
    bool writeTaskInfo();
    void createTaskFolder();
    bool completeDownloading(const std::string& path);
    void completeTaskAsync(const pplx::cancellation_token& token);
    void initNew(const std::string& url, const std::string& fileName);
    pplx::cancellation_token token() const;

    std::string m_url;
    uint64_t m_expectedBytes = 0;
    uint64_t m_writtenBytes = 0;
    float m_percent = 0.0f;
    std::string m_guid;
    TaskState m_state = Initializing;
    std::string m_fileName;
    std::string m_folderName;
    std::string m_diagnosticMessage;
    mutable std::recursive_mutex m_lock;
    pplx::cancellation_token_source m_cancellation;
    std::shared_ptr<BackgoundTaskInfo> m_transferInfo;
    std::weak_ptr<CBackgroundDownloader> m_downloader;
    std::shared_ptr<CDownloadTask> m_downloadTask;
    std::string m_modelId;
};

} // namespace zelkcore
