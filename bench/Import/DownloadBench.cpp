// 200 MiB downloaded from the local HTTPS fake through the background downloader, next to a bare
// curl_easy_perform of the same file into a file; and the main thread's work for one progress
// report of a download task (the task's bookkeeping and its change notification reaching a
// placeholder-like observer).
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Import/CBackgroundDownloader.h"
#include "Core/Import/CBackgroundDownloaderDelegate.h"
#include "Core/Import/CDownloadTask.h"
#include "Core/Import/CImportTask.h"
#include "Tests/Uploader/FakeHttpsServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace zelkcore;

namespace {

// Serves one large file from a local TLS server and fetches it through the downloader and through
// curl, checking that the transfers succeed. The fixture is shared and made on the first call, so
// writing the file is not timed. The downloader reports through a delegate while the benchmark
// pumps the main run loop. The progress benchmark feeds byte counts straight to a suspended import
// task instead.
constexpr size_t kBodySize = 200u << 20;

struct Fixture {
    Fixture() : server(routes()) {
        // Makes the fake's certificate authority known through the settings before any benchmark
        // creates a downloader.
        CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
    }
    std::string routes() {
        std::ofstream out(folder.path() / "body.bin", std::ios::binary);
        // Blocks of 1 MiB, written 200 times; kBodySize has to stay a multiple of the block, since
        // the division drops a remainder.
        std::string block(1 << 20, 'b');
        for (size_t i = 0; i < kBodySize / block.size(); ++i)
            out << block;
        return R"({"/body.bin": {"file": ")" + (folder.path() / "body.bin").string() + R"(", "etag": "\"b\""}})";
    }
    // Declared before the server on purpose: members are built in this order, and routes(), which
    // runs to build the server's argument, already writes into the folder.
    quillotest::TemporaryFolder folder;
    quillotest::FakeHttpsServer server;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Each way a task can finish sets ended, so the waiting loop stops on failure too; only
// completed() fills path, so an empty path means no file was delivered.
struct Done : CBackgroundDownloaderDelegate {
    bool ended = false;
    std::string path;
    void progress(uint64_t, uint64_t) override {}
    void completed(const std::string& delivered, std::shared_ptr<BackgoundTaskInfo>) override {
        path = delivered;
        ended = true;
    }
    void error() override { ended = true; }
    void canceled() override { ended = true; }
};

void BM_DownloadThroughDownloader(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.server.isRunning()) {
        state.SkipWithError("no local TLS fake");
        return;
    }
    CBackgroundDownloader downloader((f.folder.path() / "root").string());
    downloader.init(nullptr);
    auto& loop = static_cast<CXSimpleRunLoop&>(CXRunLoop::main());
    for (auto _ : state) {
        // Declared before the task, so it outlives this scope's reference to the task that holds
        // its address.
        Done done;
        std::shared_ptr<CDownloadTask> task =
            downloader.createDownloadTask(f.server.url("/body.bin"), "{B}", (f.folder.path() / "root/T").string());
        task->setDelegate(&done);
        task->resume();
        // Runs the main loop here until the delegate has been called; after five minutes without
        // an end the path is still empty and the check below reports a failure.
        loop.runUntil([&] { return done.ended; }, std::chrono::minutes(5));
        // The empty path is tested first because file_size throws for a file that does not exist.
        if (done.path.empty() || std::filesystem::file_size(done.path) != kBodySize)
            state.SkipWithError("the download failed");
        std::filesystem::remove(done.path);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}

// libcurl expects the number of bytes taken and aborts the transfer on any other value. fwrite
// counts items, hence the multiplication; a short write thus ends the transfer with an error.
size_t writeToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

void BM_DownloadWithCurlAlone(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.server.isRunning()) {
        state.SkipWithError("no local TLS fake");
        return;
    }
    const std::string authority = f.server.authority();
    const std::string target = (f.folder.path() / "curl.bin").string();
    for (auto _ : state) {
        // Opening with "wb" empties the file of the previous iteration.
        FILE* file = std::fopen(target.c_str(), "wb");
        CURL* curl = curl_easy_init();
        // The temporary string may end with this statement, since libcurl copies string options.
        curl_easy_setopt(curl, CURLOPT_URL, f.server.url("/body.bin").c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, authority.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        if (curl_easy_perform(curl) != CURLE_OK)
            state.SkipWithError("curl failed");
        curl_easy_cleanup(curl);
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}

// One progress report: the task's percent and the notification delivered to its observer.
void BM_ProgressReportOnMainThread(benchmark::State& state) {
    Fixture& f = fixture();
    auto downloader = std::make_shared<CBackgroundDownloader>((f.folder.path() / "root").string());
    downloader->init(nullptr);
    // Created suspended, so the task does not begin a transfer of its own and the reports come
    // from the loop below.
    std::shared_ptr<CImportTask> task =
        CImportTask::createTask(downloader, "https://127.0.0.1:1/m.obj", CImportTask::CreateSuspended, "m.obj");
    int seen = 0;
    // Only the address of this variable matters: it identifies the observer for adding and for
    // removing.
    const int observer = 0;
    CXEventCenter::addUserInfoObserver(&observer, [&](const CXEventCenter::UserInfo&) { ++seen; },
                                       CImportTask::kChangedNotification);
    auto& loop = static_cast<CXSimpleRunLoop&>(CXRunLoop::main());
    uint64_t written = 0;
    for (auto _ : state) {
        const int before = seen;
        task->progress(written += 4096, kBodySize);
        // Waits for the count to rise, so the time includes the delivery of the notification and
        // not just the call to progress().
        loop.runUntil([&] { return seen > before; }, std::chrono::seconds(5));
    }
    // The handler refers to the local seen, so it has to be removed before this function returns.
    CXEventCenter::removeObserver(&observer);
    task->cleanup();
    std::filesystem::remove_all(task->constructTaskFolderPath());
}

// A fixed count keeps the run short: three iterations already move 600 MiB.
BENCHMARK(BM_DownloadThroughDownloader)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DownloadWithCurlAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProgressReportOnMainThread)->Unit(benchmark::kMicrosecond);

} // namespace
