#include "Core/Import/CAdditionalContentImportTask.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Serialization/ZipUtils.h"

#include <pplx/pplxtasks.h>

#include <algorithm>
#include <vector>

namespace zelkcore {

namespace {

constexpr const char* kBackupSuffix = ".~tmp";

void failIfNeeded(bool done) {
    if (!done)
        pplx::cancel_current_task();
}

} // namespace

std::shared_ptr<CImportTask> CAdditionalContentImportTask::createTask(std::weak_ptr<CBackgroundDownloader> downloader,
                                                                      const std::string& url, int creationType,
                                                                      const std::string& fileName) {
    if (url.empty() || downloader.expired())
        return nullptr;
    auto task = std::make_shared<CAdditionalContentImportTask>(downloader);
    task->initNew(url, fileName);
    if (!task->start())
        return nullptr;
    if (creationType == StartImmediately)
        task->resume();
    return task;
}

std::string CAdditionalContentImportTask::getUIStateText(int state) {
    static const char* const texts[] = {"Initializing", "Downloading", "Suspended",   "Preparing to unpack",
                                        "Preparing to unpack", "Unpacking", "Installing", "Canceled",
                                        "Failed",        "Finished",   "Starting",    "Resuming",
                                        "Canceling"};
    if (state < 0 || state >= int(sizeof texts / sizeof texts[0]))
        return std::string();
    return texts[state];
}

std::string CAdditionalContentImportTask::getUIStateText() const { return getUIStateText(getState()); }

std::string CAdditionalContentImportTask::contentFolderPath() {
    const std::string& data = CXSettings::getApplicationDataPath();
    return data.empty() ? std::string() : data + "/Content";
}

std::string CAdditionalContentImportTask::constructTaskUnpackingFolderPath() const {
    // Inside the task's own folder: the shared temporary folder would give every program and user
    // on the machine the same predictable "TaskN", where one pack's unpacking meets another's.
    const std::string folder = constructTaskFolderPath();
    return folder.empty() ? folder : folder + "/Unpacking";
}

std::string CAdditionalContentImportTask::constructTaskUnpackedContentFolderPath() const {
    const std::string folder = constructTaskUnpackingFolderPath();
    return folder.empty() ? folder : folder + "/UnpackedContent";
}

std::string CAdditionalContentImportTask::constructTaskUnpackedTempContentFolderPath() const {
    const std::string folder = constructTaskUnpackingFolderPath();
    return folder.empty() ? folder : folder + "/UnpackedContent.tmp";
}

void CAdditionalContentImportTask::finalize() {
    switch (getState()) {
    case Downloaded:
    case ReadyToUnpack:
    case Unpacking:
    case Installing:
        runInstallChain();
        break;
    case Canceling:
        canceled();
        break;
    case Downloading:
        // A download that was running when the program ended and that no transfer continues.
        if (!m_downloadTask)
            setState(Failed, std::string());
        break;
    default:
        break;
    }
}

void CAdditionalContentImportTask::runInstallChain() {
    std::weak_ptr<CImportTask> weak = weak_from_this();
    const pplx::cancellation_token cancellation = token();
    auto locked = [weak]() {
        std::shared_ptr<CAdditionalContentImportTask> task =
            std::static_pointer_cast<CAdditionalContentImportTask>(weak.lock());
        if (!task)
            pplx::cancel_current_task();
        return task;
    };
    // The steps check the token themselves, so that a cancel ends the task as cancelled; a step that
    // fails cancels itself, and the steps after it do not run.
    const pplx::task_options onMain(pplx::details::apple_ui_scheduler::instance());
    pplx::create_task([locked, cancellation]() { failIfNeeded(locked()->unpackDownloadedContentAsync(cancellation)); })
        .then([locked](const pplx::task<void>& unpacked) {
            unpacked.get();
            (void)locked();
        })
        .then([locked, cancellation]() { failIfNeeded(locked()->installContentAsync(cancellation)); }, onMain)
        .then([locked, cancellation]() { locked()->completeTaskAsync(cancellation); })
        .then([](const pplx::task<void>& previous) {
            pplx::log_exceptions(previous, "CAdditionalContentImportTask::installChain");
        });
}

bool CAdditionalContentImportTask::unpackDownloadedContentAsync(const pplx::cancellation_token& cancellation) {
    const TaskState state = getState();
    if (state != ReadyToUnpack && state != Unpacking)
        return true;
    if (cancellation.is_canceled()) {
        setState(Canceled, std::string());
        return false;
    }
    const std::string zip = constructTaskContentFilePath();
    if (zip.empty() || !CXFileManager::fileExistsAtPath(zip)) {
        setState(Failed, "CAdditionalContentImportTask::unpackDownloadedContentAsync: content file did not exist at "
                         "location " + zip);
        return false;
    }
    const std::string temporary = constructTaskUnpackedTempContentFolderPath();
    CXFileManager::removeItemAtPath(temporary);
    CXFileManager::createDirectoryAtPath(temporary, true);
    setState(Unpacking, std::string());
    if (!unzipContent(cancellation, zip, temporary))
        return false;
    const std::string unpacked = constructTaskUnpackedContentFolderPath();
    CXFileManager::removeItemAtPath(unpacked);
    if (!CXFileManager::moveItemAtPathToPath(temporary, unpacked) &&
        !CXFileManager::copyItemAtPathToPath(temporary, unpacked)) {
        setState(Failed, "CAdditionalContentImportTask::unpackDownloadedContentAsync: items from "
                         "unpackedTempContentPath haven't copied into unpackedContentPath");
        return false;
    }
    setState(Installing, std::string());
    CXFileManager::removeItemAtPath(temporary);
    CXFileManager::removeItemAtPath(constructTaskContentFolderPath());
    return true;
}

bool CAdditionalContentImportTask::unzipContent(const pplx::cancellation_token& cancellation,
                                                const std::string& zipPath, const std::string& target) {
    if (cancellation.is_canceled()) {
        setState(Canceled, std::string());
        return false;
    }
    // The unpacking keeps every entry inside the target and within the size limits; one refused
    // entry refuses the whole pack.
    std::vector<std::string> names;
    if (!ZipUtils::unzipFileToFolder(zipPath, target, &names)) {
        CXFileManager::removeItemAtPath(target);
        CXFileManager::createDirectoryAtPath(target, true);
        setState(Failed, names.empty() ? "CAdditionalContentImportTask::unzipContent: Bad zip file!"
                                       : "CAdditionalContentImportTask::unzipContent: failed with error -1");
        return false;
    }
    // Resource forks of the archiver are no part of a pack.
    CXFileManager::removeItemAtPath(target + "/__MACOSX");
    if (cancellation.is_canceled()) {
        setState(Canceled, std::string());
        return false;
    }
    return true;
}

bool CAdditionalContentImportTask::installContentAsync(const pplx::cancellation_token& cancellation) {
    if (getState() != Installing)
        return true;
    if (cancellation.is_canceled()) {
        setState(Canceled, std::string());
        return false;
    }
    const std::string unpacked = constructTaskUnpackedContentFolderPath();
    const std::string content = contentFolderPath();
    if (unpacked.empty() || !CXFileManager::directoryExistsAtPath(unpacked) || content.empty()) {
        setState(Failed, "CAdditionalContentImportTask::installContentAsync: content at unpackedContentPath is absent))");
        return false;
    }
    CXFileManager::createDirectoryAtPath(content, true);
    std::vector<std::string> items;
    CXFileManager::contentsOfDirectoryAtPath(unpacked, items);
    std::sort(items.begin(), items.end());
    std::vector<std::string> installed, backups;
    bool failed = false;
    for (const std::string& item : items) {
        if (failed)
            break;
        if (item.empty() || item[0] == '.')
            continue;
        const std::string target = content + "/" + item;
        if (CXFileManager::directoryExistsAtPath(target)) {
            const std::string backup = target + kBackupSuffix;
            CXFileManager::removeItemAtPath(backup);
            if (!CXFileManager::moveItemAtPathToPath(target, backup)) {
                failed = true;
                continue;
            }
            backups.push_back(backup);
        } else if (CXFileManager::fileExistsAtPath(target)) {
            // A plain file of that name is the user's: it is not replaced.
            failed = true;
            continue;
        }
        if (CXFileManager::moveItemAtPathToPath(unpacked + "/" + item, target))
            installed.push_back(target);
        else
            failed = true;
    }
    if (failed) {
        for (const std::string& target : installed)
            CXFileManager::removeItemAtPath(target);
        for (const std::string& backup : backups)
            CXFileManager::moveItemAtPathToPath(backup, backup.substr(0, backup.size() - std::string(kBackupSuffix).size()));
        CXFileManager::removeItemAtPath(constructTaskUnpackingFolderPath());
        setState(Failed, "CAdditionalContentImportTask::installContentAsync: some items at unpackedContentPath did "
                         "not copy properly)");
        return false;
    }
    setState(Finished, std::string());
    CXFileManager::removeItemAtPath(constructTaskUnpackingFolderPath());
    for (const std::string& backup : backups)
        CXFileManager::removeItemAtPath(backup);
    refreshContent();
    return true;
}

void CAdditionalContentImportTask::refreshContent() {
    CGlobals* globals = CGlobals::getSingleton();
    if (globals) {
        const std::vector<CGlobals::ResourceRoot> before = globals->getResourceRoots();
        globals->initContentResPaths();
        globals->updateOgreResourceLocations();
        std::vector<CGlobals::ResourceRoot> roots;
        globals->getAdditionalContentPaths(roots);
        std::vector<std::pair<std::string, int>> added;
        for (const CGlobals::ResourceRoot& root : roots)
            if (std::find(before.begin(), before.end(), root) == before.end())
                added.emplace_back(root.first, int(root.second));
        if (CLibraryOrganizer* library = globals->getLibraryOrganizer())
            library->convertAdditionalContents(added);
        if (CMaterialOrganizer* materials = globals->getMaterialOrganizer())
            materials->importMaterialsFromAdditionalContents(added);
        if (CLibraryOrganizer* library = globals->getLibraryOrganizer())
            library->resetAndInitLibrary();
    }
    CXEventCenter::postNotification("Material View Update Notification");
    CXEventCenter::postNotification("Library View Update Notification");
    CXEventCenter::postNotification("AdditionalContentInstalled");
}

} // namespace zelkcore
