#pragma once

#include <string>

namespace zelkcore {

// Turns a content id into the address and name of its pack and starts its download. The two
// tables are property lists of the application's resources, from content id to text.
class CAdditionalContentManager {
public:
    CAdditionalContentManager() = delete;

    static constexpr const char* kUrlTableName = "AdditionalContentURLs.plist";
    static constexpr const char* kNameTableName = "AdditionalContentNames.plist";

    static std::string getContentDownloadingUrl(const std::string& contentId);
    // "Untitled" when the table has no entry for the id; empty without a table.
    static std::string getContentFileName(const std::string& contentId);
    static bool isContentInstalled(const std::string& contentId, bool& installed);
    // True when a download task of the pack was started or found.
    static bool checkAndDownloadIfNeed(const std::string& contentId, bool startNow);

    // Another folder to take the tables from; empty returns to the application's resources.
    static void setTablesFolder(const std::string& folder);
};

} // namespace zelkcore
