#pragma once

#include "Core/Import/CImportTask.h"

namespace zelkcore {

// The download of a content pack: a zip that is unpacked and whose top-level folders are installed
// into the user's "Content" folder, replacing installed ones with roll-back on failure, after which
// the library and the materials take the new packs in.
class CAdditionalContentImportTask : public CImportTask {
public:
    using CImportTask::CImportTask;

    // As for a model download, except that an empty file name is accepted.
    static std::shared_ptr<CImportTask> createTask(std::weak_ptr<CBackgroundDownloader> downloader,
                                                   const std::string& url, int creationType,
                                                   const std::string& fileName);

    int getTaskType() const override { return 1; }
    std::string getUIStateText() const override;
    static std::string getUIStateText(int state);
    void finalize() override;

    // The steps of the installation; each one that fails sets the state and answers false.
    bool unpackDownloadedContentAsync(const pplx::cancellation_token& token);
    bool unzipContent(const pplx::cancellation_token& token, const std::string& zipPath, const std::string& target);
    bool installContentAsync(const pplx::cancellation_token& token);

    std::string constructTaskUnpackingFolderPath() const;
    std::string constructTaskUnpackedContentFolderPath() const;
    std::string constructTaskUnpackedTempContentFolderPath() const;

    // The user's "Content" folder.
    static std::string contentFolderPath();

private:
    void runInstallChain();
    void refreshContent();
};

} // namespace zelkcore
