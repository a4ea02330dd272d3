#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zelkcore {

class CBackgroundDownloader;
class CBackgroundDownloaderDelegate;

// One transfer of the background downloader. Its bytes go to a partial file in the folder it was
// made for, and a record beside that file ("Transfer.xml": identity, address, partial file, bytes
// and the validators of the answer) lets the next start of the program continue it by a range
// request. The state is read from any thread; it changes on the downloader's worker and through
// the calls below, which the main thread makes.
class CDownloadTask : public std::enable_shared_from_this<CDownloadTask> {
public:
    enum class State { Running = 0, Suspended = 1, Completed = 3 };
    // Why a completed transfer ended.
    enum class Ending { None, Error, CanceledByUser, Interrupted };

    // What the record beside the partial file holds.
    struct Record {
        std::string guid;
        std::string url;
        std::string partialName; // a plain file name inside the folder
        uint64_t bytes = 0;
        uint64_t expected = 0;
        std::string etag;
        std::string lastModified;
        std::string suggestedName;
        // The model site's id of the file, from the answer's "X-3DWarehouse-ModelID" header.
        std::string modelId;
    };
    static constexpr const char* kRecordFileName = "Transfer.xml";
    // The record's text; reading refuses anything but a well-formed record whose partial file name
    // is a plain name.
    static std::string writeRecord(const Record& record);
    static bool readRecord(const std::string& text, Record& record);

    CDownloadTask(CBackgroundDownloader* downloader, const std::string& folder, const Record& record, State state,
                  Ending ending);
    ~CDownloadTask();
    CDownloadTask(const CDownloadTask&) = delete;
    CDownloadTask& operator=(const CDownloadTask&) = delete;

    CBackgroundDownloaderDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(CBackgroundDownloaderDelegate* delegate) { m_delegate = delegate; }
    const std::string& getDownloadedFileLocation() const { return m_downloadedFileLocation; }
    void setDownloadedFileLocation(const std::string& path) { m_downloadedFileLocation = path; }

    bool isRunning() const { return m_state == State::Running; }
    bool isSuspended() const { return m_state == State::Suspended; }
    bool isCompleted() const { return m_state == State::Completed; }
    bool isSuccessfullyCompleted(bool& noError) const;
    bool isCancelled() const { return isCompleted() && m_ending == Ending::CanceledByUser; }
    // Ended without an answer of the server against it: the next request asks for the rest.
    bool isResumableFromData() const { return isCompleted() && m_ending == Ending::Interrupted; }
    std::string getUrl() const;
    std::string getGuid() const;
    const std::string& getFolder() const { return m_folder; }
    Record getRecord() const;
    std::string getPartialPath() const;
    std::string getRecordPath() const;

    void suspend();
    void resume();
    void cancel();
    // The largest body this transfer takes, below the downloader's own cap; 0 for no cap of its
    // own. Applies from the next start of the transfer.
    void setMaxBodySize(uint64_t bytes) { m_maxBodySize = bytes; }
    uint64_t getMaxBodySize() const { return m_maxBodySize; }
    // The hosts (lower case) a redirect of this transfer may lead to; a redirect elsewhere fails
    // the transfer unfollowed. Unset, a redirect may lead to any https address. Applies from the
    // next start of the transfer.
    void setRedirectHosts(std::vector<std::string> hosts) {
        std::lock_guard<std::mutex> lock(m_redirectLock);
        m_redirectHosts = std::move(hosts);
    }
    std::optional<std::vector<std::string>> getRedirectHosts() const {
        std::lock_guard<std::mutex> lock(m_redirectLock);
        return m_redirectHosts;
    }

    // --- For the downloader's worker ---
    void setState(State state, Ending ending);
    void updateRecord(const Record& record);
    // Writes the record beside the partial file; false when it cannot be written.
    bool saveRecord() const;
    void removeFiles() const;
    void forgetDownloader() { m_downloader = nullptr; }

private:
    CBackgroundDownloader* m_downloader;
    const std::string m_folder;
    mutable std::mutex m_lock;
    Record m_record;
    std::atomic<State> m_state;
    std::atomic<Ending> m_ending;
    CBackgroundDownloaderDelegate* m_delegate = nullptr;
    std::atomic<uint64_t> m_maxBodySize{0};
    mutable std::mutex m_redirectLock;
    std::optional<std::vector<std::string>> m_redirectHosts;
    std::string m_downloadedFileLocation;
};

} // namespace zelkcore
