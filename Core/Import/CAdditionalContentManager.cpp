#include "Core/Import/CAdditionalContentManager.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXDictionary.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CAdditionalContentImportTask.h"
#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Import/CImportTaskManager.h"

#include <memory>

namespace zelkcore {

namespace {

std::string& tablesFolder() {
    static std::string folder;
    return folder;
}

std::shared_ptr<CXDictionary> table(const char* name) {
    const std::string folder = tablesFolder().empty() ? CXSettings::getApplicationResourcesPath() : tablesFolder();
    if (folder.empty())
        return nullptr;
    return CXDictionary::dictionaryWithContentsOfFile((folder + "/" + name).c_str());
}

} // namespace

void CAdditionalContentManager::setTablesFolder(const std::string& folder) { tablesFolder() = folder; }

std::string CAdditionalContentManager::getContentDownloadingUrl(const std::string& contentId) {
    std::string url;
    if (contentId.empty())
        return url;
    if (std::shared_ptr<CXDictionary> urls = table(kUrlTableName))
        if (!urls->getValueForKey(contentId.c_str(), url))
            url.clear();
    return url;
}

std::string CAdditionalContentManager::getContentFileName(const std::string& contentId) {
    if (contentId.empty())
        return std::string();
    std::shared_ptr<CXDictionary> names = table(kNameTableName);
    if (!names)
        return std::string();
    std::string name;
    if (!names->getValueForKey(contentId.c_str(), name))
        return "Untitled";
    // The name becomes a folder of "Content" and a file of the task's folder.
    name = CBackgroundDownloader::safeFileName(name);
    return name.empty() ? "Untitled" : name;
}

bool CAdditionalContentManager::isContentInstalled(const std::string& contentId, bool& installed) {
    const std::string name = getContentFileName(contentId);
    const std::string content = CAdditionalContentImportTask::contentFolderPath();
    if (contentId.empty() || name.empty() || content.empty())
        return false;
    installed = CXFileManager::directoryExistsAtPath(content + "/" + name);
    return true;
}

bool CAdditionalContentManager::checkAndDownloadIfNeed(const std::string& contentId, bool startNow) {
    const std::string url = getContentDownloadingUrl(contentId);
    if (url.empty())
        return false;
    const std::string name = getContentFileName(contentId);
    if (name.empty())
        return false;
    CGlobals* globals = CGlobals::getSingleton();
    CImportTaskManager* manager = globals ? globals->getImportTaskManager() : nullptr;
    if (!manager)
        return false;
    return bool(manager->createOrRestartAdditionalContentImportTask(
        url, startNow ? CImportTask::StartImmediately : CImportTask::CreateSuspended, name + ".zip"));
}

} // namespace zelkcore
