#include "Core/Import/CBackgroundDownloader.h"

#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CBackgroundDownloaderAttachDelegate.h"
#include "Core/Import/CBackgroundDownloaderDelegate.h"
#include "Core/Import/CDownloadTask.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

namespace zelkcore {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxResumes = 5;
constexpr auto kResumeDelay = std::chrono::milliseconds(500);
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool isHttps(const std::string& url) { return url.size() > 8 && lowered(url.substr(0, 8)) == "https://"; }

// The file name of a Content-Disposition value, unquoted; empty without one.
std::string dispositionFileName(const std::string& value) {
    const std::string low = lowered(value);
    size_t at = low.find("filename=");
    if (at == std::string::npos)
        return std::string();
    std::string name = value.substr(at + 9);
    if (!name.empty() && name.front() == '"') {
        const size_t end = name.find('"', 1);
        name = name.substr(1, end == std::string::npos ? std::string::npos : end - 1);
    } else {
        name = name.substr(0, name.find(';'));
    }
    return trimmed(name);
}

// The last path component of an address, without query or fragment.
std::string urlFileName(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        const size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    return path;
}

uint64_t fileSize(const std::string& path) {
    CXFileManager::FileInfo info;
    return CXFileManager::getFileInfo(path, info) ? info.size : 0;
}

} // namespace

std::string CBackgroundDownloader::safeFileName(const std::string& name) {
    const size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    base.erase(std::remove_if(base.begin(), base.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }),
               base.end());
    base = trimmed(base);
    if (base == "." || base == "..")
        return std::string();
    return base;
}

std::string CBackgroundDownloader::deliveredFilePath(const std::string& temporaryPath,
                                                     const std::string& suggestedName) {
    std::string name = safeFileName(suggestedName);
    if (name.empty())
        name = "Untitled";
    std::string stem = CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(temporaryPath));
    std::replace(stem.begin(), stem.end(), '.', '_');
    return CXFileManager::stringByAppendingPathComponent(
        CXFileManager::stringByDeletingLastPathComponent(temporaryPath), name + "." + stem);
}

// ---- The worker ------------------------------------------------------------------------------

struct CBackgroundDownloader::Worker {
    struct Transfer {
        Worker* worker = nullptr;
        std::shared_ptr<CDownloadTask> task;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        FILE* file = nullptr;
        CDownloadTask::Record record;
        uint64_t offset = 0;
        uint64_t received = 0;
        bool decided = false;
        bool refused = false;
        bool tooLarge = false;
        bool restartFromZero = false;
        bool restarted = false;
        int resumes = 0;
        Clock::time_point retryAt{};
        bool waiting = false;
        Clock::time_point lastProgress{};
        uint64_t reported = 0;
        // Fields of the answer being read; a redirect starts them again.
        std::string etag, lastModified, disposition, contentRange, modelId;
        uint64_t contentLength = 0;
        bool hasLength = false;
        uint64_t maxBodySize = kMaxBodySize;
        std::optional<std::vector<std::string>> redirectHosts;
        long status = 0;
        bool redirectRefused = false;
        std::string authorities;
        char error[CURL_ERROR_SIZE] = {};
    };
    enum class Command { Start, Suspend, Cancel, Quit };

    CBackgroundDownloader* m_owner;
    std::weak_ptr<bool> m_alive;
    std::string m_authorities;
    CURLM* m_multi = nullptr;
    std::thread m_thread;
    std::mutex m_lock;
    std::deque<std::pair<Command, std::shared_ptr<CDownloadTask>>> m_commands;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    bool m_quit = false;

    Worker(CBackgroundDownloader* owner, std::weak_ptr<bool> alive) : m_owner(owner), m_alive(std::move(alive)) {
        m_multi = curl_multi_init();
        m_thread = std::thread([this] { run(); });
    }

    ~Worker() {
        post(Command::Quit, nullptr);
        if (m_thread.joinable())
            m_thread.join();
        for (auto& transfer : m_transfers)
            close(*transfer, true);
        if (m_multi)
            curl_multi_cleanup(m_multi);
    }

    void post(Command command, std::shared_ptr<CDownloadTask> task) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // The setting is read on the main thread, where it changes.
            if (command == Command::Start)
                m_authorities = CXSettings::getStringValueForKey("APExtraCAFile", "");
            m_commands.emplace_back(command, std::move(task));
        }
        if (m_multi)
            curl_multi_wakeup(m_multi);
    }

    // Runs `block` on the main thread while the downloader lives.
    void onMain(std::function<void(CBackgroundDownloader&)> block) {
        CXRunLoop::main().performBlock([alive = m_alive, owner = m_owner, block = std::move(block)]() {
            if (alive.lock())
                block(*owner);
        });
    }

    void run() {
        while (true) {
            std::deque<std::pair<Command, std::shared_ptr<CDownloadTask>>> commands;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                commands.swap(m_commands);
            }
            for (auto& [command, task] : commands) {
                if (command == Command::Quit)
                    return;
                handle(command, task);
            }
            const Clock::time_point now = Clock::now();
            for (auto& transfer : m_transfers)
                if (transfer->waiting && now >= transfer->retryAt) {
                    transfer->waiting = false;
                    request(*transfer);
                }
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                for (size_t i = 0; i < m_transfers.size(); ++i)
                    if (m_transfers[i]->easy == message->easy_handle) {
                        finished(i, message->data.result);
                        break;
                    }
            }
            // Bytes that came within the interval of the report before them are told once the
            // interval is over, so that a transfer that stalls shows all it has.
            for (auto& transfer : m_transfers)
                if (transfer->easy && transfer->offset + transfer->received != transfer->reported)
                    progress(*transfer, false);
            curl_multi_poll(m_multi, nullptr, 0, 100, nullptr);
        }
    }

    Transfer* find(const std::shared_ptr<CDownloadTask>& task, size_t* index = nullptr) {
        for (size_t i = 0; i < m_transfers.size(); ++i)
            if (m_transfers[i]->task == task) {
                if (index)
                    *index = i;
                return m_transfers[i].get();
            }
        return nullptr;
    }

    void handle(Command command, const std::shared_ptr<CDownloadTask>& task) {
        size_t index = 0;
        Transfer* transfer = find(task, &index);
        if (command == Command::Start) {
            if (transfer)
                return;
            auto made = std::make_unique<Transfer>();
            made->worker = this;
            made->task = task;
            made->record = task->getRecord();
            transfer = made.get();
            m_transfers.push_back(std::move(made));
            if (!open(*transfer) || !request(*transfer))
                fail(m_transfers.size() - 1, "the transfer could not be made");
            return;
        }
        if (command == Command::Suspend) {
            if (transfer) {
                close(*transfer, true);
                m_transfers.erase(m_transfers.begin() + long(index));
            }
            return;
        }
        // Cancel.
        if (transfer) {
            close(*transfer, false);
            m_transfers.erase(m_transfers.begin() + long(index));
        }
        task->removeFiles();
        task->setState(CDownloadTask::State::Completed, CDownloadTask::Ending::CanceledByUser);
        onMain([task](CBackgroundDownloader& owner) { owner.reportEnd(task); });
    }

    bool open(Transfer& transfer) {
        const std::string partial = transfer.task->getPartialPath();
        if (!CXFileManager::directoryExistsAtPath(transfer.task->getFolder()) &&
            !CXFileManager::createDirectoryAtPath(transfer.task->getFolder(), true))
            return false;
        // Without a validator nobody can tell whether the bytes kept belong to the same file.
        if (transfer.record.etag.empty() && transfer.record.lastModified.empty())
            CXFileManager::removeItemAtPath(partial);
        transfer.file = CXFileManager::fopen_utf8(partial.c_str(), "ab");
        return transfer.file != nullptr;
    }

    void close(Transfer& transfer, bool keepRecord) {
        if (transfer.easy) {
            curl_multi_remove_handle(m_multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
        }
        if (transfer.headers) {
            curl_slist_free_all(transfer.headers);
            transfer.headers = nullptr;
        }
        if (transfer.file) {
            std::fflush(transfer.file);
            std::fclose(transfer.file);
            transfer.file = nullptr;
        }
        if (keepRecord) {
            transfer.record.bytes = fileSize(transfer.task->getPartialPath());
            transfer.task->updateRecord(transfer.record);
            transfer.task->saveRecord();
        }
    }

    bool request(Transfer& transfer) {
        if (transfer.easy) {
            curl_multi_remove_handle(m_multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
        }
        if (transfer.headers) {
            curl_slist_free_all(transfer.headers);
            transfer.headers = nullptr;
        }
        std::fflush(transfer.file);
        transfer.offset = transfer.restartFromZero ? 0 : fileSize(transfer.task->getPartialPath());
        if (transfer.restartFromZero && ::ftruncate(::fileno(transfer.file), 0) != 0)
            return false;
        transfer.restartFromZero = false;
        transfer.received = 0;
        transfer.decided = false;
        transfer.etag.clear();
        transfer.lastModified.clear();
        transfer.disposition.clear();
        transfer.contentRange.clear();
        transfer.hasLength = false;
        transfer.contentLength = 0;
        transfer.maxBodySize = m_owner->getMaxBodySize();
        if (const uint64_t own = transfer.task->getMaxBodySize(); own > 0 && own < transfer.maxBodySize)
            transfer.maxBodySize = own;
        transfer.redirectHosts = transfer.task->getRedirectHosts();
        CURL* easy = curl_easy_init();
        if (!easy)
            return false;
        transfer.easy = easy;
        curl_easy_setopt(easy, CURLOPT_URL, transfer.record.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Further authorities join the system's: its certificate folder stays in use.
        std::string authorities;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            authorities = m_authorities;
        }
        transfer.authorities = authorities;
        if (!transfer.authorities.empty()) {
            curl_easy_setopt(easy, CURLOPT_CAINFO, transfer.authorities.c_str());
            curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
        }
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer.maxBodySize));
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::header);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
        if (transfer.offset > 0) {
            const std::string range = "Range: bytes=" + std::to_string(transfer.offset) + "-";
            const std::string& validator =
                transfer.record.etag.empty() ? transfer.record.lastModified : transfer.record.etag;
            transfer.headers = curl_slist_append(transfer.headers, range.c_str());
            transfer.headers = curl_slist_append(transfer.headers, ("If-Range: " + validator).c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
        }
        return curl_multi_add_handle(m_multi, easy) == CURLM_OK;
    }

    static size_t header(char* data, size_t size, size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        const std::string line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            const size_t space = line.find(' ');
            transfer.status = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
            transfer.etag.clear();
            transfer.lastModified.clear();
            transfer.disposition.clear();
            transfer.contentRange.clear();
            transfer.modelId.clear();
            transfer.hasLength = false;
            return size * count;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            return size * count;
        const std::string name = lowered(trimmed(line.substr(0, colon)));
        const std::string value = trimmed(line.substr(colon + 1));
        if (name == "etag")
            transfer.etag = value;
        else if (name == "last-modified")
            transfer.lastModified = value;
        else if (name == "content-disposition")
            transfer.disposition = value;
        else if (name == "content-range")
            transfer.contentRange = value;
        else if (name == "x-3dwarehouse-modelid")
            transfer.modelId = value;
        else if (name == "location" && transfer.status >= 300 && transfer.status < 400 &&
                 !isAllowedRedirect(transfer, value)) {
            // Stopped before it is followed: nothing is asked of the other host.
            transfer.refused = true;
            transfer.redirectRefused = true;
            return 0;
        }
        else if (name == "content-length") {
            try {
                transfer.contentLength = std::stoull(value);
                transfer.hasLength = true;
            } catch (const std::exception&) {
                transfer.hasLength = false;
            }
        }
        return size * count;
    }

    // A redirect within the current host always is allowed; one to another host must name one the
    // transfer allows, when it has a list. The target is read as libcurl will follow it, from the
    // address of the answer that redirects; one libcurl could not follow is refused.
    static bool isAllowedRedirect(const Transfer& transfer, const std::string& location) {
        if (!transfer.redirectHosts)
            return true;
        char* effective = nullptr;
        curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
        const std::string current = effective && *effective ? effective : transfer.record.url;
        const std::string host = CModelBrowserSite::redirectHostOf(current, location);
        if (host.empty())
            return false;
        if (host == CModelBrowserSite::hostOf(current))
            return true;
        const auto& hosts = *transfer.redirectHosts;
        return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
    }

    // Takes the answer's status: true when its body belongs to the file.
    static bool decide(Transfer& transfer) {
        transfer.decided = true;
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status == 416 && !transfer.restarted) {
            // The kept bytes do not fit the file any more: ask for all of it.
            transfer.restartFromZero = true;
            return false;
        }
        uint64_t expected = 0;
        if (status == 206 && transfer.offset > 0) {
            unsigned long long first = 0, last = 0, total = 0;
            if (std::sscanf(transfer.contentRange.c_str(), "bytes %llu-%llu/%llu", &first, &last, &total) != 3 ||
                first != transfer.offset || last < first || last + 1 != total ||
                (transfer.hasLength && transfer.contentLength != last - first + 1)) {
                transfer.refused = true;
                return false;
            }
            expected = total;
        } else if (status == 200) {
            if (transfer.offset > 0 && ::ftruncate(::fileno(transfer.file), 0) != 0) {
                transfer.refused = true;
                return false;
            }
            transfer.offset = 0;
            expected = transfer.hasLength ? transfer.contentLength : 0;
        } else {
            transfer.refused = true;
            return false;
        }
        if (expected > transfer.maxBodySize) {
            transfer.refused = true;
            transfer.tooLarge = true;
            return false;
        }
        transfer.record.expected = expected;
        transfer.record.etag = transfer.etag;
        transfer.record.lastModified = transfer.lastModified;
        // A continued transfer keeps the id of its first answer when this one has none.
        if (!transfer.modelId.empty() || status == 200)
            transfer.record.modelId = transfer.modelId;
        std::string suggested = dispositionFileName(transfer.disposition);
        if (CBackgroundDownloader::safeFileName(suggested).empty()) {
            char* effective = nullptr;
            curl_easy_getinfo(transfer.easy, CURLINFO_EFFECTIVE_URL, &effective);
            suggested = urlFileName(effective ? effective : transfer.record.url);
        }
        transfer.record.suggestedName = CBackgroundDownloader::safeFileName(suggested);
        transfer.record.bytes = transfer.offset;
        transfer.task->updateRecord(transfer.record);
        transfer.task->saveRecord();
        return true;
    }

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto& transfer = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (!transfer.decided && !decide(transfer))
            return 0;
        if (transfer.refused || transfer.restartFromZero)
            return 0;
        const uint64_t total = transfer.offset + transfer.received + bytes;
        // Checked as the bytes come: a body without a length is not stopped by curl's own cap.
        if (total > transfer.maxBodySize || (transfer.record.expected > 0 && total > transfer.record.expected)) {
            transfer.refused = true;
            transfer.tooLarge = total > transfer.maxBodySize;
            return 0;
        }
        if (std::fwrite(data, 1, bytes, transfer.file) != bytes)
            return 0;
        transfer.received += bytes;
        transfer.worker->progress(transfer, false);
        return bytes;
    }

    void progress(Transfer& transfer, bool force) {
        const Clock::time_point now = Clock::now();
        if (!force && now - transfer.lastProgress < kProgressInterval)
            return;
        transfer.lastProgress = now;
        const uint64_t written = transfer.offset + transfer.received;
        transfer.reported = written;
        const uint64_t expected = transfer.record.expected;
        onMain([task = transfer.task, written, expected](CBackgroundDownloader& owner) {
            owner.reportProgress(task, written, expected);
        });
    }

    void fail(size_t index, const char* reason) {
        Transfer& transfer = *m_transfers[index];
        CXLogMessage(0, "Download of %s failed: %s", transfer.record.url.c_str(), reason);
        close(transfer, false);
        transfer.task->removeFiles();
        transfer.task->setState(CDownloadTask::State::Completed, CDownloadTask::Ending::Error);
        onMain([task = transfer.task](CBackgroundDownloader& owner) { owner.reportEnd(task); });
        m_transfers.erase(m_transfers.begin() + long(index));
    }

    void finished(size_t index, CURLcode result) {
        Transfer& transfer = *m_transfers[index];
        if (result == CURLE_OK && !transfer.decided)
            decide(transfer);
        if (transfer.restartFromZero) {
            transfer.restarted = true;
            transfer.record.etag.clear();
            transfer.record.lastModified.clear();
            if (!request(transfer))
                fail(index, "the transfer could not be made again");
            return;
        }
        if (transfer.refused) {
            fail(index, transfer.tooLarge          ? "the body is larger than a download may be"
                        : transfer.redirectRefused ? "it is redirected to a host that is not allowed"
                                                   : "the server's answer does not fit the request");
            return;
        }
        const bool cut = result == CURLE_PARTIAL_FILE || result == CURLE_RECV_ERROR || result == CURLE_SEND_ERROR ||
                         result == CURLE_GOT_NOTHING || result == CURLE_OPERATION_TIMEDOUT;
        if (cut && transfer.resumes < kMaxResumes && (!transfer.record.etag.empty() || !transfer.record.lastModified.empty())) {
            ++transfer.resumes;
            std::fflush(transfer.file);
            progress(transfer, true);
            curl_multi_remove_handle(m_multi, transfer.easy);
            curl_easy_cleanup(transfer.easy);
            transfer.easy = nullptr;
            transfer.waiting = true;
            transfer.retryAt = Clock::now() + kResumeDelay;
            return;
        }
        if (result != CURLE_OK) {
            fail(index, transfer.error[0] ? transfer.error : curl_easy_strerror(result));
            return;
        }
        const uint64_t total = transfer.offset + transfer.received;
        if (transfer.record.expected > 0 && total != transfer.record.expected) {
            fail(index, "the body is shorter than announced");
            return;
        }
        progress(transfer, true);
        close(transfer, false);
        const std::string partial = transfer.task->getPartialPath();
        const std::string delivered = CBackgroundDownloader::deliveredFilePath(partial, transfer.record.suggestedName);
        CXFileManager::removeItemAtPath(delivered);
        if (!CXFileManager::moveItemAtPathToPath(partial, delivered))
            CXLogMessage(0, "Delegate::didFinishDownloadingToURL : fail to move file from callback's location %s to "
                            "new location %s",
                         partial.c_str(), delivered.c_str());
        CXFileManager::removeItemAtPath(transfer.task->getRecordPath());
        transfer.task->setState(CDownloadTask::State::Completed, CDownloadTask::Ending::None);
        onMain([task = transfer.task, delivered](CBackgroundDownloader& owner) { owner.reportDelivery(task, delivered); });
        m_transfers.erase(m_transfers.begin() + long(index));
    }
};

// ---- The downloader --------------------------------------------------------------------------

CBackgroundDownloader::CBackgroundDownloader(const std::string& root)
    : m_root(root), m_alive(std::make_shared<bool>(true)) {
    if (m_root.empty() && !CXSettings::getApplicationDataPath().empty())
        m_root = CXSettings::getApplicationDataPath() + "/Downloads";
}

CBackgroundDownloader::~CBackgroundDownloader() {
    m_alive.reset();
    m_worker.reset();
    for (const auto& task : m_tasks)
        task->forgetDownloader();
    m_tasks.clear();
}

void CBackgroundDownloader::init(CBackgroundDownloaderAttachDelegate* attachDelegate) {
    m_attachDelegate = attachDelegate;
    if (!m_worker)
        m_worker = std::make_unique<Worker>(this, m_alive);
    // The transfers that a former run left: each is taken up again by a range request.
    std::vector<std::shared_ptr<CDownloadTask>> found;
    std::vector<std::string> names;
    if (!m_root.empty() && CXFileManager::contentsOfDirectoryAtPath(m_root, names)) {
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string folder = CXFileManager::stringByAppendingPathComponent(m_root, name);
            const std::string recordPath = CXFileManager::stringByAppendingPathComponent(folder, CDownloadTask::kRecordFileName);
            if (!CXFileManager::fileExistsAtPath(recordPath))
                continue;
            std::string text;
            if (FILE* file = CXFileManager::fopen_utf8(recordPath.c_str(), "rb")) {
                char buffer[4096];
                size_t read = 0;
                while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < 128 * 1024)
                    text.append(buffer, read);
                std::fclose(file);
            }
            CDownloadTask::Record record;
            if (!CDownloadTask::readRecord(text, record)) {
                CXLogMessage(0, "The transfer record %s cannot be read; it is left alone", recordPath.c_str());
                continue;
            }
            found.push_back(std::make_shared<CDownloadTask>(this, folder, record, CDownloadTask::State::Completed,
                                                            CDownloadTask::Ending::Interrupted));
        }
    }
    CXRunLoop::main().performBlock([alive = std::weak_ptr<bool>(m_alive), this, found]() {
        if (!alive.lock())
            return;
        for (const auto& task : found)
            attachDownloadTask(task);
        if (m_attachDelegate)
            m_attachDelegate->attachingDidEnd();
    });
}

std::shared_ptr<CDownloadTask> CBackgroundDownloader::createDownloadTask(const std::string& url,
                                                                         const std::string& guid,
                                                                         const std::string& folder) {
    if (url.empty() || !isHttps(url) || folder.empty() || !m_worker)
        return nullptr;
    static std::atomic<uint32_t> counter{0};
    std::random_device device;
    CDownloadTask::Record record;
    record.guid = guid;
    record.url = url;
    char name[64];
    std::snprintf(name, sizeof name, "download_%08x%04x.tmp", unsigned(device()), unsigned(++counter & 0xffff));
    record.partialName = name;
    auto task = std::make_shared<CDownloadTask>(this, folder, record, CDownloadTask::State::Suspended,
                                                CDownloadTask::Ending::None);
    // A stale partial file of an earlier transfer in that folder is no part of this one.
    if (!task->saveRecord())
        return nullptr;
    m_tasks.push_back(task);
    return task;
}

std::shared_ptr<CDownloadTask> CBackgroundDownloader::resumeTaskFromData(const std::shared_ptr<CDownloadTask>& task) {
    if (!task || !task->isResumableFromData() || !m_worker)
        return nullptr;
    auto resumed = std::make_shared<CDownloadTask>(this, task->getFolder(), task->getRecord(),
                                                   CDownloadTask::State::Suspended, CDownloadTask::Ending::None);
    m_tasks.erase(std::remove(m_tasks.begin(), m_tasks.end(), task), m_tasks.end());
    m_tasks.push_back(resumed);
    return resumed;
}

void CBackgroundDownloader::removeTask(const std::shared_ptr<CDownloadTask>& task) {
    if (!task)
        return;
    const std::string guid = task->getGuid();
    const auto found = std::find_if(m_tasks.begin(), m_tasks.end(), [&](const std::shared_ptr<CDownloadTask>& listed) {
        return listed == task && listed->getGuid() == guid;
    });
    if (found != m_tasks.end())
        m_tasks.erase(found);
}

std::shared_ptr<CDownloadTask> CBackgroundDownloader::getTask(const CDownloadTask* task) const {
    for (const auto& listed : m_tasks)
        if (listed.get() == task)
            return listed;
    return nullptr;
}

std::shared_ptr<CDownloadTask> CBackgroundDownloader::attachDownloadTask(const std::shared_ptr<CDownloadTask>& task) {
    if (!task)
        return nullptr;
    if (std::shared_ptr<CDownloadTask> listed = getTask(task.get()))
        return listed;
    if (m_attachDelegate && !m_attachDelegate->attachTask(task)) {
        task->cancel();
        return nullptr;
    }
    m_tasks.push_back(task);
    return task;
}

void CBackgroundDownloader::startTransfer(const std::shared_ptr<CDownloadTask>& task) {
    if (!m_worker || !task)
        return;
    task->setState(CDownloadTask::State::Running, CDownloadTask::Ending::None);
    m_worker->post(Worker::Command::Start, task);
}

void CBackgroundDownloader::stopTransfer(const std::shared_ptr<CDownloadTask>& task, bool cancel) {
    if (!m_worker || !task)
        return;
    if (!cancel)
        task->setState(CDownloadTask::State::Suspended, CDownloadTask::Ending::None);
    m_worker->post(cancel ? Worker::Command::Cancel : Worker::Command::Suspend, task);
}

std::shared_ptr<CDownloadTask> CBackgroundDownloader::adopt(const std::shared_ptr<CDownloadTask>& task) {
    if (std::shared_ptr<CDownloadTask> listed = getTask(task.get()))
        return listed;
    return attachDownloadTask(task);
}

void CBackgroundDownloader::reportProgress(const std::shared_ptr<CDownloadTask>& task, uint64_t written,
                                           uint64_t expected) {
    if (std::shared_ptr<CDownloadTask> listed = adopt(task))
        if (CBackgroundDownloaderDelegate* delegate = listed->getDelegate())
            delegate->progress(written, expected);
}

void CBackgroundDownloader::reportDelivery(const std::shared_ptr<CDownloadTask>& task, const std::string& path) {
    std::shared_ptr<CDownloadTask> listed = adopt(task);
    if (!listed)
        return;
    listed->setDownloadedFileLocation(path);
    if (CBackgroundDownloaderDelegate* delegate = listed->getDelegate())
        delegate->completed(path, std::make_shared<BackgoundTaskInfo>());
}

void CBackgroundDownloader::reportEnd(const std::shared_ptr<CDownloadTask>& task) {
    std::shared_ptr<CDownloadTask> listed = adopt(task);
    CBackgroundDownloaderDelegate* delegate = listed ? listed->getDelegate() : nullptr;
    if (!delegate)
        return;
    if (listed->isCancelled())
        delegate->canceled();
    else if (!listed->isResumableFromData())
        delegate->error();
}

} // namespace zelkcore
