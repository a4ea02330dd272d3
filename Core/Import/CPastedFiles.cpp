/*
 * Sorts pasted or dropped files by extension and gives each picture a temporary folder of its own
 * for its copy. The path of a copy is the only record of that folder: removeCopy works the folder
 * out from it again, so the paths that copyPictures hands over must be passed back unchanged. The
 * two dialogs turn their own failure into a normal end, so a caller's continuation still runs.
 */
#include "Core/Import/CPastedFiles.h"

#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CXAlertDialog.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Import/CBaseImporter.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zelkcore {

namespace {

const char* const kImportFolderPrefix = "Import_";

} // namespace

void CPastedFiles::split(const std::vector<CXStorageItem>& items, std::vector<CXStorageItem>& pictures,
                         std::vector<std::string>& models) {
    for (const CXStorageItem& item : items) {
        const std::string extension = CXFileManager::pathExtension(item.fileURL());
        // The picture test comes first, so an extension that both tests accept is treated as a
        // picture.
        if (CBaseImporter::canImportFileAsImageWithExtension(extension))
            pictures.push_back(item);
        else if (CBaseImporter::canImportFileWithExtension(extension))
            models.push_back(item.fileURL());
    }
}

std::string CPastedFiles::newImportFolder() {
    _GUID guid;
    ZelkCreateGuid(&guid);
    char text[48];
    const std::string& temporary = CXSettings::getTmpDirectory();
    if (temporary.empty())
        return std::string();
    CXFileManager::createDirectoryAtPath(temporary, true);
    const std::string folder = CXFileManager::stringByAppendingPathComponent(
        temporary, std::string(kImportFolderPrefix) + getString16FromGuid(guid, text, sizeof text));
    // Only the result for the new folder counts; a failure to make the temporary folder shows up
    // here as well.
    return CXFileManager::createDirectoryAtPath(folder, false) ? folder : std::string();
}

pplx::task<std::vector<std::string>> CPastedFiles::copyPictures(const std::vector<CXStorageItem>& pictures) {
    std::vector<pplx::task<std::string>> copies;
    for (const CXStorageItem& item : pictures) {
        // One folder for each picture keeps two files of the same name from colliding.
        const std::string folder = newImportFolder();
        if (folder.empty())
            continue;
        // The folder is captured by value because the continuation can run after this loop has
        // moved on.
        copies.push_back(item.copyAsync(folder).then([folder](pplx::task<std::string> copied) {
            try {
                return copied.get();
            } catch (...) {
                // The exception stops here, as one failed copy would otherwise fail when_all and
                // lose the other paths; the empty string marks the gap that is filtered out below.
                CXFileManager::removeItemAtPath(folder);
                return std::string();
            }
        }));
    }
    if (copies.empty())
        return pplx::task_from_result(std::vector<std::string>());
    return pplx::when_all(copies.begin(), copies.end()).then([](std::vector<std::string> paths) {
        std::vector<std::string> copied;
        for (std::string& path : paths)
            if (!path.empty())
                copied.push_back(std::move(path));
        return copied;
    });
}

void CPastedFiles::removeCopy(const std::string& path) {
    const std::string folder = CXFileManager::stringByDeletingLastPathComponent(path);
    const std::string& temporary = CXSettings::getTmpDirectory();
    // The path has to have the form temporary/Import_x/file. Both the parent and the prefix are
    // tested before anything is deleted, so a picture opened from elsewhere keeps its folder.
    if (temporary.empty() || CXFileManager::stringByDeletingLastPathComponent(folder) != temporary ||
        CXFileManager::lastPathComponent(folder).rfind(kImportFolderPrefix, 0) != 0)
        return;
    CXFileManager::removeItemAtPath(folder);
}

pplx::task<void> CPastedFiles::showImportFailed(const std::string& path, void* window) {
    const std::string format = CXLocalizedString("%s file can not be imported.");
    const std::string name = CXFileManager::lastPathComponent(path);
    std::string title;
    const size_t at = format.find("%s");
    // The name is put in by hand rather than through a format call, so a "%" in a file name stays
    // plain text. The 2 skips "%s"; a translation without it is shown as it is.
    title = at == std::string::npos ? format : format.substr(0, at) + name + format.substr(at + 2);
    // A picture the limits refused says why instead of blaming its format.
    const std::vector<std::string> refused = CXPictureLimits::takeRefused();
    // Refusals are matched by file name alone, not by the full path.
    const bool tooLarge = std::find(refused.begin(), refused.end(), name) != refused.end();
    CXAlertDialog alert(title, tooLarge ? CXPictureLimits::refusalReason()
                                        : CXLocalizedString("Please ensure it has proper format and is not broken"));
    alert.m_defaultButtonTitle = CXLocalizedString("OK");
    alert.m_returnButton = CXAlertDialog::ResultDefault;
    return alert.showDialogAsync(window).then([](pplx::task<CXAlertDialog::Result> shown) {
        try {
            shown.get();
        } catch (...) {
        }
    });
}

pplx::task<int> CPastedFiles::askPictureKind(const char* first, const char* third, void* window) {
    CXAlertDialog alert(CXLocalizedString("How do you want to import picture?"), std::string());
    alert.m_defaultButtonTitle = CXLocalizedString(first);
    alert.m_cancelButtonTitle = CXLocalizedString("Cancel");
    alert.m_otherButtonTitle = CXLocalizedString(third);
    alert.m_escapeButton = CXAlertDialog::ResultCancel;
    return alert.showDialogAsync(window).then([](pplx::task<CXAlertDialog::Result> shown) {
        try {
            // The number comes straight from the Result enumeration, so callers depend on the
            // values of its constants.
            return int(shown.get());
        } catch (...) {
            return 0;
        }
    });
}

} // namespace zelkcore
