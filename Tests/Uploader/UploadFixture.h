#pragma once

#include "Plugins/social-nets-uploader/SocialNetService.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Support/ScopedEnvironment.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Uploader/FakeBrowser.h"
#include "Tests/Uploader/FakeHttpsServer.h"
#include "Tests/Uploader/PollSocketLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quillotest {

// What `command` writes on its standard output, empty when it cannot run.
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// Whether this run is the one inside the test's own session bus and unlocked keyring.
inline bool inKeyringSession() { return std::getenv("QUILLO_IN_KEYRING_SESSION") != nullptr; }

// Runs the tests that `filter` names again inside a new session bus with an unlocked keyring of
// their own, and expects that one test ran there and passed; skips without the tools for it.
// The unlocked daemon takes its bus name a moment after it starts: a test that asked before would
// have the bus start a second, locked one, which can only prompt, so the run waits for the name.
inline void runInKeyringSession(const std::string& filter) {
    if (std::system("command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null && "
                    "command -v dbus-send >/dev/null") != 0)
        GTEST_SKIP() << "no session bus runner or keyring here";
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command =
        "QUILLO_IN_KEYRING_SESSION=1 dbus-run-session -- sh -c 'printf quillo | gnome-keyring-daemon --unlock "
        "--components=secrets >/dev/null 2>&1; for i in $(seq 200); do dbus-send --session --print-reply "
        "--dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner "
        "string:org.freedesktop.secrets 2>/dev/null | grep -q \"boolean true\" && break; sleep 0.05; done; "
        "exec \"$0\" --gtest_filter=" +
        filter + " 2>&1' '" + std::string(self) + "'; echo \"exit=$?\"";
    const std::string out = commandOutput(command);
    EXPECT_NE(out.find("exit=0"), std::string::npos) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// A route of the recording fake that gives `answers` one after the other.
inline std::string sequence(std::initializer_list<const char*> answers) {
    std::string text = R"({"sequence": [)";
    for (const char* answer : answers)
        text += std::string(text.back() == '[' ? "" : ",") + answer;
    return text + "]}";
}

// One report of an upload as the share window got it.
struct UploadReport {
    zelkcore::SocialNetService::FlowState state;
    zelkcore::ShareError::ErrorCode code;
    std::string message;
    float progress;
};

// What every share window does with an upload's reports: it keeps them, and opens the sign-in
// page in the browser when the service asks for it.
struct ShareWindow {
    std::vector<UploadReport> reports;
    std::unique_ptr<FakeBrowser> browser;
    // The test authority the browser trusts.
    std::string authority;

    void record(const zelkcore::SocialNetService::ProgressInfo& info) {
        reports.push_back({info.state, info.error.code, info.error.message, info.progress});
    }
    void openSignInPage(zelkcore::SocialNetService& service) {
        if (browser)
            browser->join();
        browser = std::make_unique<FakeBrowser>(service.getRequestTokenUrl(), authority);
    }
    // The Done and Failed reports, in order.
    std::vector<const UploadReport*> finals() const {
        std::vector<const UploadReport*> found;
        for (const UploadReport& report : reports)
            if (report.state == zelkcore::SocialNetService::Failed || report.state == zelkcore::SocialNetService::Done)
                found.push_back(&report);
        return found;
    }
    // The first final report, none before it comes.
    const UploadReport* final() const {
        const auto found = finals();
        return found.empty() ? nullptr : found.front();
    }
    int count(zelkcore::SocialNetService::FlowState state) const {
        int n = 0;
        for (const UploadReport& report : reports)
            n += report.state == state;
        return n;
    }
};

// The frame of one service's upload tests against the recording HTTPS fake: the tokens go to no
// Secret Service (but in a keyring session of the test's own), the link runs on a main loop of
// the test, the log is captured and must hold none of the flow's secrets, and the service's
// addresses point at the fake. `Window` is a ShareWindow with a static `callback`.
template <class Service, class Window>
class UploadFixture : public testing::Test {
protected:
    // `secrets` never reach the log; `addresses` are the settings pointed at the fake, each with
    // its path there.
    UploadFixture(std::vector<std::string> secrets, std::vector<std::pair<std::string, std::string>> addresses)
        : m_secrets(std::move(secrets)), m_addresses(std::move(addresses)) {}

    void SetUp() override {
        if (!inKeyringSession())
            m_bus.emplace("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillo-test-bus");
        CXSocketWatcher::main() = &loop;
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        service.reset();
        const std::string log = testing::internal::GetCapturedStderr();
        for (const std::string& secret : m_secrets)
            EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in: " << log;
        server.reset();
        CXSocketWatcher::main() = nullptr;
        zelkcore::CXSettings::removeValueForKey("APExtraCAFile");
        for (const auto& [key, path] : m_addresses)
            zelkcore::CXSettings::removeValueForKey(key.c_str());
        m_bus.reset();
    }

    // A new fake with `routes`, the service's addresses pointed at it and a fresh window; the
    // service made before is gone. False when no fake could start.
    bool startFake(const std::string& routes) {
        service.reset();
        server = std::make_unique<FakeHttpsServer>(routes);
        if (!server->isRunning())
            return false;
        zelkcore::CXSettings::setStringValueForKey(server->authority(), "APExtraCAFile");
        for (const auto& [key, path] : m_addresses)
            zelkcore::CXSettings::setStringValueForKey(server->url(path), key.c_str());
        window = Window{};
        window.authority = server->authority();
        return true;
    }
    // Starts the upload and runs the loop to its final report, and a little past it.
    zelkcore::ShareError runUpload(const std::string& path, const std::string& mimeType,
                                   const zelkcore::SocialNetService::StringMap& params,
                                   zelkcore::SocialNetService::Privacy privacy) {
        const zelkcore::ShareError started =
            service->uploadFile(path, mimeType, params, privacy, &Window::callback, &window);
        if (started.code == zelkcore::ShareError::Success) {
            EXPECT_TRUE(loop.runUntil([&] { return !window.finals().empty(); })) << "no final report";
            loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
        }
        if (window.browser)
            window.browser->join();
        return started;
    }
    // The paths of the requests the fake got, in order.
    std::vector<std::string> requestPaths() const {
        std::vector<std::string> paths;
        for (int n = 1; n <= server->recordedCount(); ++n) {
            const std::string bytes = server->recorded(n);
            const size_t begin = bytes.find(' ') + 1;
            paths.push_back(bytes.substr(begin, bytes.find_first_of(" ?", begin) - begin));
        }
        return paths;
    }

    PollSocketLoop loop;
    TemporaryFolder folder;
    std::unique_ptr<FakeHttpsServer> server;
    std::unique_ptr<Service> service;
    Window window;

private:
    std::vector<std::string> m_secrets;
    std::vector<std::pair<std::string, std::string>> m_addresses;
    std::optional<ScopedEnvironment> m_bus;
};

} // namespace quillotest
