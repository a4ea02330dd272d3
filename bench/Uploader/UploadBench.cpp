// 64 MiB posted to the local HTTPS fake through the uploader's link and streamed body, next to a
// bare curl_easy_perform that reads the same file through its read function. Each run reports
// the growth of the peak resident memory over the run ("peak_growth_kib").
#include "Plugins/social-nets-uploader/HttpLink.h"
#include "Plugins/social-nets-uploader/MultipartInputStream.h"
#include "Plugins/social-nets-uploader/YouTube.h"

#include "Core/Foundation/System/CXSettings.h"
#include "bench/BenchPeakMemory.h"
#include "Tests/Uploader/FakeHttpsServer.h"
#include "Tests/Uploader/PollSocketLoop.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <fstream>

using namespace zelkcore;

namespace {

constexpr size_t kBodySize = 64u << 20;

struct Fixture {
    Fixture()
        : server(R"({"/upload": {"status": 201, "reason": "Created"},
            "/upload/youtube/v3/videos": {"status": 200, "reason": "OK", "headers": {"Location": "{self}/session"}},
            "/session": {"status": 200, "reason": "OK", "body": "{\"id\":\"v\"}"}})") {
        std::ofstream out(folder.path() / "body.bin", std::ios::binary);
        std::string block(1 << 20, 'b');
        for (size_t i = 0; i < kBodySize / block.size(); ++i)
            out << block;
        path = (folder.path() / "body.bin").string();
        CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
    }
    quillotest::TemporaryFolder folder;
    quillotest::FakeHttpsServer server;
    std::string path;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

using quillobench::peakResidentKib;
using quillobench::resetPeakResident;

void BM_UploadThroughLink(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.server.isRunning()) {
        state.SkipWithError("no local TLS fake");
        return;
    }
    long growth = 0;
    for (auto _ : state) {
        resetPeakResident();
        const long before = peakResidentKib();
        quillotest::PollSocketLoop loop;
        auto stream = MultipartInputStream::create(MultipartInputStream::RawStream);
        stream->addFileData(f.path);
        HttpLink::HttpRequest request;
        request.method = "POST";
        request.url = f.server.url("/upload");
        request.headers = {{"Content-Type", "application/octet-stream"}};
        request.bodyStream = stream;
        bool done = false;
        auto link = HttpLink::create(loop);
        link->doHttpRequest(request, [](void* context, const HttpLink::HttpResponse& response) {
            if (response.error.code != ShareError::InProgress)
                *static_cast<bool*>(context) = true;
            return HttpLink::Continue;
        }, &done);
        loop.runUntil([&] { return done; }, std::chrono::seconds(120));
        growth = std::max(growth, peakResidentKib() - before);
    }
    state.counters["peak_growth_kib"] = double(growth);
    state.SetBytesProcessed(int64_t(state.iterations() * kBodySize));
}

size_t readFile(char* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, 1, size * count, static_cast<FILE*>(file));
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_UploadBareCurl(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.server.isRunning()) {
        state.SkipWithError("no local TLS fake");
        return;
    }
    long growth = 0;
    for (auto _ : state) {
        resetPeakResident();
        const long before = peakResidentKib();
        FILE* file = std::fopen(f.path.c_str(), "rb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, f.server.url("/upload").c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, f.server.authority().c_str());
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, file);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(kBodySize));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        std::fclose(file);
        growth = std::max(growth, peakResidentKib() - before);
    }
    state.counters["peak_growth_kib"] = double(growth);
    state.SetBytesProcessed(int64_t(state.iterations() * kBodySize));
}

// The whole video flow with a held token: the ticket, then the file PUT to the upload location.
void BM_VideoUploadThroughService(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.server.isRunning()) {
        state.SkipWithError("no local TLS fake");
        return;
    }
    CXSettings::setStringValueForKey(f.server.url(""), "VSShareVideoApiURL");
    long growth = 0;
    for (auto _ : state) {
        resetPeakResident();
        const long before = peakResidentKib();
        quillotest::PollSocketLoop loop;
        CXSocketWatcher::main() = &loop;
        bool ended = false;
        {
            YouTubeImpl service("bench-client");
            service.setAccessToken("bench-token");
            service.uploadFile(f.path, "video/mp4", {}, SocialNetService::Private,
                               [](void* context, SocialNetService::ProgressInfo& info) {
                                   if (info.state == SocialNetService::Done || info.state == SocialNetService::Failed)
                                       *static_cast<bool*>(context) = true;
                                   return SocialNetService::Continue;
                               },
                               &ended);
            loop.runUntil([&] { return ended; }, std::chrono::seconds(120));
            if (service.getState() != SocialNetService::Done)
                state.SkipWithError("the upload did not end well");
        }
        CXSocketWatcher::main() = nullptr;
        growth = std::max(growth, peakResidentKib() - before);
    }
    CXSettings::removeValueForKey("VSShareVideoApiURL");
    state.counters["peak_growth_kib"] = double(growth);
    state.SetBytesProcessed(int64_t(state.iterations() * kBodySize));
}

} // namespace

// The bare transfer goes first, so that the process-wide TLS set-up is not counted as the link's.
BENCHMARK(BM_UploadBareCurl)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_UploadThroughLink)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_VideoUploadThroughService)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
