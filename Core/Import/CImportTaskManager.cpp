/*
 * Keeps the list of download tasks in step with the folders below "Downloads" and passes commands
 * and transfers on to the task with the matching GUID. At start the list is rebuilt from disk,
 * then the downloader receives this object as its delegate, through which transfers are bound to
 * tasks by attachTask and the tasks are continued by attachingDidEnd. New tasks enter the list
 * only when their creation succeeded. Tasks leave it through removeTask or cleanFinishedTasks,
 * which also call their cleanup.
 */
#include "Core/Import/CImportTaskManager.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Import/CAdditionalContentImportTask.h"
#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Import/CDownloadTask.h"
#include "Core/Import/CImportTask.h"

#include <pplx/pplxtasks.h>

#include <algorithm>

namespace zelkcore {

CImportTaskManager::CImportTaskManager() = default;

CImportTaskManager::~CImportTaskManager() {
    // The tasks go first: they leave their transfers to the downloader, whose worker keeps the
    // records of unfinished transfers for the next start.
    m_tasks.clear();
    m_downloader.reset();
}

// Null while there is no CGlobals singleton, so callers have to check the result.
CImportTaskManager* CImportTaskManager::getImportTaskManager() {
    CGlobals* globals = CGlobals::getSingleton();
    return globals ? globals->getImportTaskManager() : nullptr;
}

void CImportTaskManager::init() {
    if (!m_downloader)
        m_downloader = std::make_shared<CBackgroundDownloader>();
    // The tasks must be in the list before the downloader gets its delegate: attachTask cancels a
    // transfer whose GUID belongs to no listed task, so the reverse order could throw away
    // downloads that are still wanted.
    restoreTasks();
    m_downloader->init(this);
    // Only ended tasks of type 0 go here. Ended tasks of type 1 stay listed, so a failed one can
    // still be found by its address and restarted.
    cleanFinishedTasks(CleanImportTasks);
}

void CImportTaskManager::restoreTasks() {
    const std::string& data = CXSettings::getApplicationDataPath();
    if (data.empty())
        return;
    const std::string root = data + "/Downloads";
    if (!CXFileManager::directoryExistsAtPath(root)) {
        // Without the folder there is nothing to restore; it is created so that later tasks find
        // their root.
        CXFileManager::createDirectoryAtPath(root, true);
        return;
    }
    std::vector<std::string> names;
    CXFileManager::contentsOfDirectoryAtPath(root, names);
    // A directory listing comes in no guaranteed order; sorting by folder name gives the list the
    // same order at every start.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string folder = root + "/" + name;
        // Hidden entries and plain files are passed over, so the removal below touches only
        // visible folders.
        if (name.empty() || name[0] == '.' || !CXFileManager::directoryExistsAtPath(folder))
            continue;
        bool newer = false;
        if (std::shared_ptr<CImportTask> task = CImportTask::createTaskByTaskInfo(folder, m_downloader, &newer)) {
            // Three outcomes: a readable task joins the list, a folder written by a newer version
            // stays on disk but is not listed, and any other folder is deleted with its contents.
            m_tasks.push_back(task);
        } else if (!newer) {
            CXLogMessage(0, "The download folder %s holds no readable task and is removed", folder.c_str());
            CXFileManager::removeItemAtPath(folder);
        }
    }
}

std::shared_ptr<CImportTask> CImportTaskManager::createImportTask(const std::string& url, int creationType,
                                                                  const std::string& fileName) {
    std::shared_ptr<CImportTask> task = CImportTask::createTask(m_downloader, url, creationType, fileName);
    // A null task is handed back to the caller but never listed, so the loops over m_tasks can use
    // each entry without a check.
    if (task)
        m_tasks.push_back(task);
    return task;
}

std::shared_ptr<CImportTask> CImportTaskManager::createAdditionalContentImportTask(const std::string& url,
                                                                                   int creationType,
                                                                                   const std::string& fileName) {
    std::shared_ptr<CImportTask> task =
        CAdditionalContentImportTask::createTask(m_downloader, url, creationType, fileName);
    if (task)
        m_tasks.push_back(task);
    return task;
}

std::shared_ptr<CImportTask>
CImportTaskManager::createOrRestartAdditionalContentImportTask(const std::string& url, int creationType,
                                                               const std::string& fileName) {
    if (url.empty())
        return nullptr;
    for (const auto& task : m_tasks) {
        // A finished task does not count, so the same address can be fetched again by a new task.
        // A canceled or failed one is restarted, while one in any other state is returned as it
        // is; in both cases creationType and fileName go unused.
        if (task->getURL() != url || task->getState() == CImportTask::Finished)
            continue;
        if (task->getState() == CImportTask::Canceled || task->getState() == CImportTask::Failed)
            task->restart();
        return task;
    }
    return createAdditionalContentImportTask(url, creationType, fileName);
}

std::shared_ptr<CImportTask> CImportTaskManager::getImportTaskAtIndex(size_t index) const {
    return index < m_tasks.size() ? m_tasks[index] : nullptr;
}

std::shared_ptr<CImportTask> CImportTaskManager::getImportTaskByGuid(const std::string& guid) const {
    if (guid.empty())
        return nullptr;
    for (const auto& task : m_tasks)
        if (task->getGUID() == guid)
            return task;
    return nullptr;
}

// False means either that no task has this GUID or that the task itself refused; resumeTask,
// cancelTask and restartTask answer in the same way.
bool CImportTaskManager::suspendTask(const std::string& guid) {
    std::shared_ptr<CImportTask> task = getImportTaskByGuid(guid);
    return task && task->suspend();
}

bool CImportTaskManager::resumeTask(const std::string& guid) {
    std::shared_ptr<CImportTask> task = getImportTaskByGuid(guid);
    return task && task->resume();
}

bool CImportTaskManager::cancelTask(const std::string& guid) {
    std::shared_ptr<CImportTask> task = getImportTaskByGuid(guid);
    return task && task->cancel();
}

bool CImportTaskManager::restartTask(const std::string& guid) {
    std::shared_ptr<CImportTask> task = getImportTaskByGuid(guid);
    return task && task->restart();
}

void CImportTaskManager::removeTask(const std::string& guid) {
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(), [&](const std::shared_ptr<CImportTask>& task) {
        return task->getGUID() == guid;
    });
    if (found == m_tasks.end())
        return;
    // The copy keeps the task alive for the cleanup below, since erase drops the list's reference
    // and invalidates the iterator.
    const std::shared_ptr<CImportTask> task = *found;
    m_tasks.erase(found);
    task->cleanup();
    // Those who list the tasks learn that one has left, as they learn of every other change: on
    // the main thread, with the GUID it had.
    pplx::create_task(
        [guid]() {
            // The closure holds a copy of the GUID and not the task, which may be gone by the time
            // this runs. A receiver that looks the GUID up in the manager then finds nothing.
            CXEventCenter::postNotification(CImportTask::kChangedNotification, nullptr,
                                            {{CImportTask::kGuidKey, guid}});
        },
        pplx::task_options(pplx::details::apple_idle_ui_scheduler::instance()))
        .then([](const pplx::task<void>& previous) { pplx::log_exceptions(previous, "removeTask"); });
}

void CImportTaskManager::clearAllFinishedTasks() { cleanFinishedTasks(CleanAll); }

// A task goes only when its type is selected and its state is an ended one. With flags 1, a failed
// task of type 0 is cleaned up while a failed task of type 1 stays; a type other than 0 or 1 stays
// even with CleanAll.
void CImportTaskManager::cleanFinishedTasks(unsigned flags) {
    std::vector<std::shared_ptr<CImportTask>> kept;
    for (const auto& task : m_tasks) {
        const bool typed = (task->getTaskType() == 0 && (flags & CleanImportTasks)) ||
                           (task->getTaskType() == 1 && (flags & CleanContentTasks));
        if (typed && CImportTask::isEndedState(task->getState()))
            task->cleanup();
        else
            kept.push_back(task);
    }
    // The survivors are gathered in a second list in their old order, so m_tasks is not altered
    // while it is being walked.
    m_tasks.swap(kept);
}

bool CImportTaskManager::attachTask(std::shared_ptr<CDownloadTask> task) {
    const std::string guid = task ? task->getGuid() : std::string();
    if (guid.empty())
        return false;
    std::shared_ptr<CImportTask> owner = getImportTaskByGuid(guid);
    if (!owner) {
        // With no task to receive its file, the transfer is stopped instead of running on unowned.
        task->cancel();
        CXLogMessage(0, "CImportTaskManager::attachTasks task not found and has been canceled!");
        return false;
    }
    if (!owner->attach(task)) {
        CXLogMessage(0, "CImportTaskManager::attachTasks task not attached!");
        return false;
    }
    return true;
}

void CImportTaskManager::attachingDidEnd() {
    // The loop runs over a copy, so a finalize that leads to a change of m_tasks neither breaks
    // the iteration nor destroys a task still to be visited.
    const std::vector<std::shared_ptr<CImportTask>> tasks = m_tasks;
    for (const auto& task : tasks)
        task->finalize();
}

} // namespace zelkcore
