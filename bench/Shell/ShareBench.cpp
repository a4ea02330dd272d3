// The share window's Share for a 1280 x 720 PNG of the 3D view to the short-message service on the
// local HTTPS fake, timed from Share to the first byte of the upload reaching the fake (the head of
// its request), next to the export of the same picture to a file alone by the window's 3D view
// writer. The service holds its tokens already, so no sign-in runs. Needs an X server.
#include "bench/BenchWindow.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/Qt/CXSocketWatcherQt.h"
#include "Plugins/ExportPlugins.h"
#include "Plugins/social-nets-uploader/ClientCredentials.h"
#include "Plugins/social-nets-uploader/SocialNetsUploader.h"
#include "Tests/Uploader/FakeHttpsServer.h"
#include "UI/Qt/ImportExport/IExportViewController.h"
#include "UI/Qt/ImportExport/IImageEncoderOptions.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using namespace zelkcore;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The real uploader, whose short-message service is handed a stored pair each time it is made, as
// one that found its tokens in the keyring is.
class SignedInUploader : public SocialNetsUploader {
public:
    SignedInUploader() : m_inner(SocialNetsUploader::create()) {}
    void addService(OAuth::Service service) override {
        m_inner->addService(service);
        m_inner->doForEachService([](std::shared_ptr<SocialNetService>& held) {
            if (held && held->getType() == OAuth::Twitter) {
                held->setAccessToken("at-bench");
                held->setTokenSecret("ats-bench");
            }
            return true;
        });
    }
    void doForEachService(const ServiceFunction& function) override { m_inner->doForEachService(function); }
    bool uploadTo(OAuth::Service service, const std::string& path, const std::string& title,
                  const std::string& description, SocialNetService::Privacy privacy,
                  const std::vector<std::string>& tags, const ProgressFunction& progress) override {
        return m_inner->uploadTo(service, path, title, description, privacy, tags, progress);
    }
    bool resume(OAuth::Service service) override { return m_inner->resume(service); }
    void cancel(OAuth::Service service) override { m_inner->cancel(service); }
    void setProgress(const ProgressFunction& progress) override { m_inner->setProgress(progress); }
    std::string getResponseBody(OAuth::Service service) override { return m_inner->getResponseBody(service); }

private:
    std::shared_ptr<SocialNetsUploader> m_inner;
};

struct NoProgress : IProgressCallback {
    bool shouldCancelWhileSetProgress(float) override { return false; }
    bool wasCancelled() override { return false; }
};

struct ShareEnvironment : quillobench::BenchWindow {
    ShareEnvironment()
        : BenchWindow("quillo-share-bench", "ShareBench"),
          server(R"({"/upload": {"read_rate": 1048576, "status": 200, "reason": "OK",
              "body": "{\"id\":1,\"entities\":{\"media\":[{\"url\":\"https://t.example/p/1\"}]}}"}})") {
        if (!started || !server.isRunning()) {
            started = false;
            return;
        }
        // No keyring: the stored pair is the uploader's own.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillo-bench-bus", 1);
        // The uploads' sockets and timer on this loop, as the program's start installs them: without
        // it the link refuses every request.
        CXSocketWatcher::main() = &socketWatcher;
        quillo::registerExportPlugins();
        ClientCredentials::set(OAuth::Twitter, {"ckey-bench", "csecret-bench"});
        CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
        CXSettings::setStringValueForKey(server.url(""), "VSShareMessageApiURL");
        CXSettings::setStringValueForKey(server.url("/upload"), "VSShareMessageUploadURL");
        CXSettings::setIntValueForKey(kWidth, "APScreenshotWidth");
        CXSettings::setIntValueForKey(kHeight, "APScreenshotHeight");
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        view = new quillo::IExportViewController(window, std::make_shared<SignedInUploader>());
        view->setSheetEnder([this](int code) { ended = code; });
        view->setWhere(quillo::IExportViewController::kTwitter);
        view->show();
        folder = std::filesystem::temp_directory_path() / "quillo-share-bench-files";
        std::filesystem::create_directories(folder);
        // The first render builds the engine's shaders; that is no part of either.
        NoProgress progress;
        window->export3DViewHandlerWithFilename((folder / "warm.png").string(), quillo::IMainWindow::kImagePNG,
                                                kWidth, kHeight, quillo::IImageEncoderOptions(), nullptr, &progress);
    }
    ~ShareEnvironment() override {
        if (view) {
            view->cleanup();
            delete view;
        }
        if (CXSocketWatcher::main() == &socketWatcher)
            CXSocketWatcher::main() = nullptr;
        std::filesystem::remove_all(folder);
    }

    // Opens the view on the 3D view at the custom size of the settings, as PNG.
    void prepare() {
        ended = -1;
        view->setWhat(2);
        view->viewWillBeShown(2);
        for (QComboBox* popup : {view->sizes3dPopup(), view->format3dPopup()}) {
            const int tag = popup == view->sizes3dPopup() ? 5 : 0;
            for (int i = 0; i < popup->count(); ++i)
                if (popup->itemData(i).toInt() == tag)
                    popup->setCurrentIndex(i);
        }
        view->size3dSelected();
        view->format3DExportChanged();
        QApplication::processEvents();
    }
    // How many uploads the fake has begun to read.
    size_t reads() const {
        const std::string log = server.events();
        size_t n = 0;
        for (size_t at = log.find("reading /upload"); at != std::string::npos; at = log.find("reading /upload", at + 1))
            ++n;
        return n;
    }

    quillotest::FakeHttpsServer server;
    CXSocketWatcherQt socketWatcher;
    quillo::IExportViewController* view = nullptr;
    std::filesystem::path folder;
    int ended = -1;
};

ShareEnvironment& environment() {
    static ShareEnvironment s_environment;
    return s_environment;
}

void BM_ShareToFirstUploadByte(benchmark::State& state) {
    ShareEnvironment& shell = environment();
    if (!shell.started) {
        state.SkipWithError("no window or no local TLS fake");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        shell.prepare();
        const size_t before = shell.reads();
        state.ResumeTiming();
        shell.view->onShare();
        QElapsedTimer waited;
        waited.start();
        while (shell.reads() == before && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        state.PauseTiming();
        if (shell.reads() == before) {
            state.SkipWithError("the upload never reached the fake");
            return;
        }
        // The upload ends before the next Share.
        while (shell.ended < 0 && waited.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShareToFirstUploadByte)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ExportPictureToFile(benchmark::State& state) {
    ShareEnvironment& shell = environment();
    if (!shell.started) {
        state.SkipWithError("no window or no local TLS fake");
        return;
    }
    const std::string path = (shell.folder / "picture.png").string();
    for (auto _ : state) {
        NoProgress progress;
        if (!shell.window->export3DViewHandlerWithFilename(path, quillo::IMainWindow::kImagePNG, kWidth, kHeight,
                                                           quillo::IImageEncoderOptions(), nullptr, &progress)) {
            state.SkipWithError("the picture was not written");
            return;
        }
    }
}
BENCHMARK(BM_ExportPictureToFile)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
