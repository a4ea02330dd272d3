#include "Core/Import/CImportTask.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Import/CAdditionalContentImportTask.h"
#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Import/CDownloadTask.h"
#include "Core/Serialization/CRootSerializer.h"

#include <pplx/pplxtasks.h>

#include <cmath>

namespace zelkcore {

const char* const CImportTask::mTaskInfoFileName = "TaskInfo.xml";

namespace {

// A model comes from the model browser's site: its size is bounded, and a redirect may lead only
// to a host of the site, as the first address had to be.
void limitModelTransfer(CDownloadTask& task) {
    task.setMaxBodySize(CImportTask::kMaxModelBytes);
    task.setRedirectHosts(CModelBrowserSite::allowedHosts());
}

std::string downloadsFolder() {
    std::string folder = CXSettings::getApplicationDataPath();
    if (!folder.empty())
        folder += "/Downloads";
    return folder;
}

} // namespace

CImportTask::CImportTask(std::weak_ptr<CBackgroundDownloader> downloader) : m_downloader(std::move(downloader)) {}

CImportTask::~CImportTask() {
    m_cancellation.cancel();
    if (m_downloadTask) {
        m_downloadTask->setDelegate(nullptr);
        if (std::shared_ptr<CBackgroundDownloader> downloader = m_downloader.lock())
            downloader->removeTask(m_downloadTask);
    }
}

void CImportTask::initNew(const std::string& url, const std::string& fileName) {
    m_url = url;
    m_fileName = CBackgroundDownloader::safeFileName(fileName);
    m_guid = IfcGloballyUniqueId::generateGUID();
    createTaskFolder();
    setState(Initializing, std::string(), false);
}

std::shared_ptr<CImportTask> CImportTask::createTask(std::weak_ptr<CBackgroundDownloader> downloader,
                                                     const std::string& url, int creationType,
                                                     const std::string& fileName) {
    if (url.empty() || downloader.expired() || CBackgroundDownloader::safeFileName(fileName).empty())
        return nullptr;
    auto task = std::make_shared<CImportTask>(downloader);
    task->initNew(url, fileName);
    if (!task->start())
        return nullptr;
    if (creationType == StartImmediately)
        task->resume();
    return task;
}

std::shared_ptr<CImportTask> CImportTask::createTaskByTaskInfo(const std::string& folderPath,
                                                               std::weak_ptr<CBackgroundDownloader> downloader,
                                                               bool* newer) {
    if (newer)
        *newer = false;
    if (folderPath.empty())
        return nullptr;
    const std::string path = CXFileManager::stringByAppendingPathComponent(folderPath, mTaskInfoFileName);
    std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
    if (!data || data->length() == 0)
        return nullptr;
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    if (!reader) {
        CXLogMessage(0, "The task file %s is no readable document; the task is skipped", path.c_str());
        return nullptr;
    }
    if (reader->getSerializeVersion() > CRootSerializer::ms_latestKnownSerializeVersion) {
        if (newer)
            *newer = true;
        CXLogMessage(0, "The task file %s comes from a newer version; the task is skipped", path.c_str());
        return nullptr;
    }
    int type = 0;
    if (!reader->loadValue("type", type))
        return nullptr;
    std::shared_ptr<CImportTask> task = type == 1 ? std::make_shared<CAdditionalContentImportTask>(downloader)
                                                  : std::make_shared<CImportTask>(downloader);
    task->serialize(*reader);
    task->m_folderName = CXFileManager::lastPathComponent(folderPath);
    return task;
}

void CImportTask::serialize(CRootSerializer& serializer) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!serializer.isReading()) {
        serializer.storeValue("type", getTaskType());
        serializer.storeValue("guid", m_guid);
        serializer.storeValue("url", m_url);
        serializer.storeValue("fileName", m_fileName);
        serializer.storeValue("state", int(m_state));
        serializer.storeValue("diagnosticMessage", m_diagnosticMessage);
        return;
    }
    serializer.loadValue("guid", m_guid);
    serializer.loadValue("url", m_url);
    std::string fileName;
    serializer.loadValue("fileName", fileName);
    // The name is joined to the task's folder: nothing may lead out of it.
    m_fileName = CBackgroundDownloader::safeFileName(fileName);
    int state = Initializing;
    serializer.loadValue("state", state);
    // Files of those versions were written before the installing state existed.
    if (serializer.getSerializeVersion() <= 275 && state >= Installing)
        ++state;
    if (state < Initializing || state > Canceling)
        state = Failed;
    m_state = TaskState(state);
    serializer.loadValue("diagnosticMessage", m_diagnosticMessage);
}

CImportTask::TaskState CImportTask::getState() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_state;
}

std::string CImportTask::getDiagnosticMessage() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_diagnosticMessage;
}

pplx::cancellation_token CImportTask::token() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_cancellation.get_token();
}

void CImportTask::setState(TaskState state, const std::string& message, bool notify) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_state = state;
        m_diagnosticMessage = message;
        writeTaskInfo();
    }
    if (notify)
        sendTaskChangedNotification();
}

bool CImportTask::writeTaskInfo() {
    const std::string folder = constructTaskFolderPath();
    if (m_folderName.empty() || folder.empty())
        return false;
    if (!CXFileManager::directoryExistsAtPath(folder))
        CXFileManager::createDirectoryAtPath(folder, true);
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Default, 0);
    if (!writer)
        return false;
    serialize(*writer);
    std::shared_ptr<CXData> data = writer->writeDocumentToData();
    if (!data)
        return false;
    const std::string path = CXFileManager::stringByAppendingPathComponent(folder, mTaskInfoFileName);
    return CXFileManager::writeToFileAtomically(path.c_str(), data->bytes(), data->length());
}

void CImportTask::sendTaskChangedNotification() {
    std::weak_ptr<CImportTask> weak = weak_from_this();
    if (weak.expired())
        return;
    pplx::create_task(
        [weak]() {
            if (std::shared_ptr<CImportTask> task = weak.lock())
                CXEventCenter::postNotification(kChangedNotification, nullptr, {{kGuidKey, task->getGUID()}});
        },
        pplx::task_options(pplx::details::apple_idle_ui_scheduler::instance()))
        .then([](const pplx::task<void>& previous) { pplx::log_exceptions(previous, "sendTaskChangedNotification"); });
}

void CImportTask::createTaskFolder() {
    if (!m_folderName.empty())
        return;
    const std::string root = downloadsFolder();
    if (root.empty())
        return;
    for (unsigned n = 0;; ++n) {
        const std::string name = "Task" + std::to_string(n);
        if (!CXFileManager::fileExistsAtPath(root + "/" + name)) {
            m_folderName = name;
            return;
        }
    }
}

std::string CImportTask::constructTaskFolderPath() const {
    const std::string root = downloadsFolder();
    return root.empty() || m_folderName.empty() ? std::string() : root + "/" + m_folderName;
}

std::string CImportTask::constructTaskContentFolderPath() const {
    const std::string folder = constructTaskFolderPath();
    return folder.empty() ? folder : folder + "/C";
}

std::string CImportTask::constructTaskContentFilePath() const {
    const std::string folder = constructTaskContentFolderPath();
    return folder.empty() ? folder : folder + "/" + m_fileName;
}

// ---- Operations ------------------------------------------------------------------------------

bool CImportTask::start() {
    m_writtenBytes = 0;
    m_expectedBytes = 0;
    m_percent = 0.0f;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_cancellation = pplx::cancellation_token_source();
    }
    if (m_url.empty()) {
        setState(Failed, "Url is empty");
        return false;
    }
    if (std::shared_ptr<CBackgroundDownloader> downloader = m_downloader.lock())
        m_downloadTask = downloader->createDownloadTask(m_url, m_guid, constructTaskFolderPath());
    if (!m_downloadTask) {
        setState(Failed, "Can not create download task.");
        return false;
    }
    m_downloadTask->setDelegate(this);
    if (getTaskType() == 0)
        limitModelTransfer(*m_downloadTask);
    setState(Suspended, std::string());
    return true;
}

bool CImportTask::resume() {
    if (m_url.empty() || m_downloader.expired() || !m_downloadTask) {
        setState(Failed, std::string());
        return false;
    }
    if (!m_downloadTask->isSuspended())
        return false;
    m_downloadTask->resume();
    setState(Downloading, std::string());
    return true;
}

bool CImportTask::suspend() {
    if (m_url.empty() || m_downloader.expired() || !m_downloadTask || !m_downloadTask->isRunning())
        return false;
    m_downloadTask->suspend();
    setState(Suspended, std::string());
    return true;
}

bool CImportTask::cancel() {
    const TaskState state = getState();
    switch (state) {
    case Downloaded:
    case ReadyToUnpack:
    case Unpacking:
    case Installing:
        setState(Canceling, std::string());
        m_cancellation.cancel();
        return true;
    case Failed:
    case Finished:
        return false;
    case Canceled:
        return true;
    default:
        break;
    }
    if ((state == Downloading || state == Suspended) && m_downloadTask) {
        m_downloadTask->cancel();
        m_cancellation.cancel();
        setState(Canceling, std::string());
        return true;
    }
    setState(Canceled, std::string());
    return true;
}

bool CImportTask::restart() {
    const TaskState state = getState();
    if ((state != Canceled && state != Failed) || m_downloadTask)
        return false;
    setState(Initializing, std::string());
    return start() && resume();
}

bool CImportTask::attach(const std::shared_ptr<CDownloadTask>& task) {
    if (!task || task->getGuid() != m_guid)
        return false;
    if (m_downloadTask)
        return true;
    if (task->getUrl() != m_url)
        CXLogMessage(0, "CImportTask::attachDownloadTask: urls are not identical!");
    bool noError = false;
    if (task->isSuspended()) {
        setState(Suspended, std::string());
    } else if (task->isRunning()) {
        setState(Downloading, std::string());
    } else if (task->isSuccessfullyCompleted(noError) && noError) {
        setState(task->getDownloadedFileLocation().empty() ? Downloading : Downloaded, std::string());
    } else if (task->isResumableFromData()) {
        std::shared_ptr<CBackgroundDownloader> downloader = m_downloader.lock();
        if (!downloader) {
            setState(Failed, "There is no downloader.");
            return false;
        }
        m_downloadTask = downloader->resumeTaskFromData(task);
        if (m_downloadTask) {
            m_downloadTask->setDelegate(this);
            if (getTaskType() == 0)
                limitModelTransfer(*m_downloadTask);
        }
        setState(Suspended, std::string());
        return resume();
    } else if (task->isCancelled()) {
        setState(Canceled, std::string());
    } else {
        setState(Failed, std::string());
    }
    m_downloadTask = task;
    m_downloadTask->setDelegate(this);
    if (getTaskType() == 0)
        limitModelTransfer(*m_downloadTask);
    return true;
}

// ---- Transfer callbacks ----------------------------------------------------------------------

std::string CImportTask::getModelId() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_modelId;
}

void CImportTask::progress(uint64_t written, uint64_t expected) {
    if (m_downloadTask) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_modelId = m_downloadTask->getRecord().modelId;
    }
    m_writtenBytes = written;
    m_expectedBytes = expected;
    if (written != 0 && expected != 0) {
        const float percent = float(double(written) / double(expected) * 100.0);
        if (std::isfinite(percent))
            m_percent = percent;
    }
    sendTaskChangedNotification();
}

void CImportTask::completed(const std::string& path, std::shared_ptr<BackgoundTaskInfo> info) {
    const TaskState state = getState();
    if (state == Canceling) {
        CXFileManager::removeItemAtPath(path);
        canceled();
        return;
    }
    if (state == Canceled) {
        CXFileManager::removeItemAtPath(path);
        return;
    }
    if (path.empty() || !CXFileManager::fileExistsAtPath(path)) {
        error();
        setState(Failed, "File is not exist at path received in method completed()");
        return;
    }
    if (m_downloadTask) {
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            m_modelId = m_downloadTask->getRecord().modelId;
        }
        m_downloadTask->setDelegate(nullptr);
        m_downloadTask.reset();
    }
    m_transferInfo = std::move(info);
    if (completeDownloading(path))
        finalize();
}

void CImportTask::error() {
    m_transferInfo.reset();
    m_writtenBytes = 0;
    m_expectedBytes = 0;
    m_percent = 0.0f;
    setState(Failed, std::string());
    if (m_downloadTask) {
        m_downloadTask->setDelegate(nullptr);
        if (std::shared_ptr<CBackgroundDownloader> downloader = m_downloader.lock())
            downloader->removeTask(m_downloadTask);
        m_downloadTask.reset();
    }
}

void CImportTask::canceled() {
    m_transferInfo.reset();
    m_writtenBytes = 0;
    m_expectedBytes = 0;
    m_percent = 0.0f;
    setState(Canceled, std::string());
    if (m_downloadTask) {
        m_downloadTask->setDelegate(nullptr);
        if (std::shared_ptr<CBackgroundDownloader> downloader = m_downloader.lock())
            downloader->removeTask(m_downloadTask);
        m_downloadTask.reset();
    }
}

bool CImportTask::completeDownloading(const std::string& path) {
    if (path.empty()) {
        setState(Failed, "CAdditionalContentImportTask::completeDownloadingAsync: downloadedFilePath is empty");
        return false;
    }
    const std::string target = constructTaskContentFilePath();
    bool stored = !target.empty() && !m_fileName.empty();
    if (stored) {
        const std::string folder = constructTaskContentFolderPath();
        if (!CXFileManager::directoryExistsAtPath(folder))
            CXFileManager::createDirectoryAtPath(folder, true);
        CXFileManager::removeItemAtPath(target);
        stored = CXFileManager::linkItemAtPathToPath(path, target) || CXFileManager::copyItemAtPathToPath(path, target);
    }
    if (!stored) {
        setState(Failed, "CAdditionalContentImportTask::completeDownloadingAsync: downloaded file hasn't copied "
                         "into persistent place))");
        return false;
    }
    setState(ReadyToUnpack, std::string());
    CXFileManager::removeItemAtPath(path);
    return true;
}

void CImportTask::finalize() {
    switch (getState()) {
    case Initializing:
        if (start())
            resume();
        break;
    case Suspended:
        resume();
        break;
    case Downloading:
        // A transfer that no longer exists cannot report its end.
        if (!m_downloadTask)
            setState(Failed, std::string());
        break;
    case Downloaded:
    case ReadyToUnpack: {
        std::weak_ptr<CImportTask> weak = weak_from_this();
        const pplx::cancellation_token cancellation = token();
        pplx::create_task(
            [weak, cancellation]() {
                std::shared_ptr<CImportTask> task = weak.lock();
                if (!task)
                    pplx::cancel_current_task();
                task->completeTaskAsync(cancellation);
            })
            .then([](const pplx::task<void>& previous) { pplx::log_exceptions(previous, "CImportTask::finalize"); });
        break;
    }
    case Canceling:
        canceled();
        break;
    default:
        break;
    }
}

void CImportTask::completeTaskAsync(const pplx::cancellation_token& cancellation) {
    if (cancellation.is_canceled()) {
        setState(Canceled, std::string());
        pplx::cancel_current_task();
    }
    setState(Finished, std::string());
}

void CImportTask::cleanup() {
    if (!isEndedState(getState()))
        return;
    const std::string folder = constructTaskFolderPath();
    if (!folder.empty())
        CXFileManager::removeItemAtPath(folder);
}

} // namespace zelkcore
