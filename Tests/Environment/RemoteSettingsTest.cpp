#include "Core/Foundation/System/CSettings.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Foundation/System/ScopedMainLoop.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

// The environment with a collector the user allowed to count.
struct Consenting {
    Consenting() {
        auto owned = std::make_unique<CLocalStatisticsCollector>();
        collector = owned.get();
        globals.setStatisticsCollector(std::move(owned));
        CSettings::getSingleton()->APSetSendUsageStatistics(true);
    }
    ~Consenting() { CSettings::getSingleton()->APSetSendUsageStatistics(false); }
    FreshUserDefaults defaults;
    CGlobals globals;
    CLocalStatisticsCollector* collector = nullptr;
};

TEST(RemoteSettings, theDocumentSetsTheStatisticsModeItsWhiteListAndThePrivacyQuestion) {
    Consenting environment;
    CXSettings::setStringValueForKey("https://example.org/models", "VSGoogle3DWarehouseURL");
    CSettings& settings = *CSettings::getSingleton();
    // A list before the mode element is not read.
    ASSERT_TRUE(settings.applyRemoteSettings(
        "<settings><white_list_events><event_name>Early</event_name></white_list_events>"
        "<collect_statistics_mode>use_white_list</collect_statistics_mode>"
        "<white_list_events><event_name>Export</event_name><event_name></event_name>"
        "<event_name>Render</event_name></white_list_events>"
        "<ask_accept_3dwarehouse_privacy_policy>YES</ask_accept_3dwarehouse_privacy_policy>"
        "<shareToFacebook_mode>using_open_graph</shareToFacebook_mode>"
        "<warehouse_privacy_policy_url>https://example.org/privacy</warehouse_privacy_policy_url>"
        "<unknown>1</unknown></settings>"));
    EXPECT_EQ(environment.collector->getMode(), ESCM_WhiteList);
    EXPECT_EQ(environment.collector->getWhiteList(), (std::vector<std::string>{"Export", "Render"}));
    EXPECT_TRUE(settings.m_askAccept3DWarehousePrivacyPolicy);
    EXPECT_EQ(settings.m_facebookSharingMode, 0);
    // No system sharing service exists: the element never switches Facebook to one.
    ASSERT_TRUE(settings.applyRemoteSettings(
        "<settings><shareToFacebook_mode>using_sharing_service</shareToFacebook_mode></settings>"));
    EXPECT_EQ(settings.m_facebookSharingMode, 0);
    EXPECT_EQ(settings.m_twitterSharingMode, 0);
    EXPECT_EQ(settings.m_warehousePrivacyPolicyURL, "https://example.org/privacy");

    // An insecure address, or one off the site, is not taken; "no" does not waive the question;
    // other values keep what they were.
    for (const char* address : {"http://example.org/other", "https://elsewhere.example/privacy",
                                "https://example.org.elsewhere.example/privacy", "javascript:alert(1)"}) {
        ASSERT_TRUE(settings.applyRemoteSettings(
            std::string("<settings><ask_accept_3dwarehouse_privacy_policy>no</ask_accept_3dwarehouse_privacy_policy>"
                        "<collect_statistics_mode>some</collect_statistics_mode><shareToFacebook_mode>x"
                        "</shareToFacebook_mode><warehouse_privacy_policy_url>") +
            address + "</warehouse_privacy_policy_url></settings>"));
        EXPECT_TRUE(settings.m_askAccept3DWarehousePrivacyPolicy) << address;
        EXPECT_EQ(environment.collector->getMode(), ESCM_WhiteList);
        EXPECT_EQ(settings.m_facebookSharingMode, 0);
        EXPECT_EQ(settings.m_warehousePrivacyPolicyURL, "https://example.org/privacy") << address;
    }
    // Each word that means yes raises a question that was off; any other word leaves it off.
    for (const char* yes : {"Y", "1", "TRUE", "yes"}) {
        settings.m_askAccept3DWarehousePrivacyPolicy = false;
        ASSERT_TRUE(settings.applyRemoteSettings(std::string("<s><ask_accept_3dwarehouse_privacy_policy>") + yes +
                                                 "</ask_accept_3dwarehouse_privacy_policy></s>"));
        EXPECT_TRUE(settings.m_askAccept3DWarehousePrivacyPolicy) << yes;
    }
    settings.m_askAccept3DWarehousePrivacyPolicy = false;
    ASSERT_TRUE(settings.applyRemoteSettings("<s><ask_accept_3dwarehouse_privacy_policy>on</ask_accept_3dwarehouse_privacy_policy></s>"));
    EXPECT_FALSE(settings.m_askAccept3DWarehousePrivacyPolicy);
    settings.m_askAccept3DWarehousePrivacyPolicy = true;
    // Without a site no policy address is taken at all.
    CXSettings::removeValueForKey("VSGoogle3DWarehouseURL");
    settings.m_warehousePrivacyPolicyURL.clear();
    ASSERT_TRUE(settings.applyRemoteSettings(
        "<s><warehouse_privacy_policy_url>https://example.org/privacy</warehouse_privacy_policy_url></s>"));
    EXPECT_EQ(settings.m_warehousePrivacyPolicyURL, "");

    // What is no XML changes nothing.
    for (const char* bad : {"", "not xml <", "<a><b></a>"})
        EXPECT_FALSE(settings.applyRemoteSettings(bad)) << bad;
    EXPECT_FALSE(settings.applyRemoteSettings("<s>" + std::string(70 * 1024, 'x') + "</s>")) << "too large";
    ASSERT_TRUE(settings.applyRemoteSettings("<s><collect_statistics_mode>all</collect_statistics_mode></s>"));
    EXPECT_EQ(environment.collector->getMode(), ESCM_All);
}

// A local https server run by the engine's own TLS tools, with a certificate for 127.0.0.1 made
// here; it serves the files of its folder.
class LocalHttpsServer {
public:
    explicit LocalHttpsServer(const std::filesystem::path& folder) : m_folder(folder) {
        const std::string make = "cd '" + folder.string() +
                                 "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem "
                                 "-days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            return;
        for (int attempt = 0; attempt < 5 && !m_pid; ++attempt) {
            const int port = 20000 + int((getpid() * 7 + attempt * 131) % 20000);
            const pid_t pid = fork();
            if (pid == 0) {
                if (chdir(folder.c_str()) != 0)
                    _exit(1);
                const std::string accept = "127.0.0.1:" + std::to_string(port);
                execlp("openssl", "openssl", "s_server", "-quiet", "-accept", accept.c_str(), "-cert", "cert.pem",
                       "-key", "key.pem", "-WWW", static_cast<char*>(nullptr));
                _exit(1);
            }
            if (pid > 0 && listening(port)) {
                m_pid = pid;
                m_port = port;
            } else if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    ~LocalHttpsServer() {
        if (m_pid) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool isRunning() const { return m_pid != 0; }
    std::string url(const char* file) const { return "https://127.0.0.1:" + std::to_string(m_port) + "/" + file; }
    std::string certificate() const { return (m_folder / "cert.pem").string(); }

private:
    static bool listening(int port) {
        for (int i = 0; i < 100; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(uint16_t(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
            close(fd);
            if (connected)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::filesystem::path m_folder;
    pid_t m_pid = 0;
    int m_port = 0;
};

// Runs the main loop until the load hands its answer over, or the time passes.
std::optional<bool> load(ScopedMainLoop& loop, std::chrono::milliseconds wait = std::chrono::seconds(20)) {
    std::optional<bool> applied;
    CSettings::getSingleton()->loadRemoteSettings([&](bool result) { applied = result; });
    loop.runUntil([&] { return applied.has_value(); }, wait);
    return applied;
}

TEST(RemoteSettings, onlyAVerifiedHttpsServerIsAskedAndAnswered) {
    ScopedMainLoop loop;
    Consenting environment;
    TemporaryFolder folder;
    std::ofstream(folder.path() / "settings.xml")
        << "<settings><warehouse_privacy_policy_url>https://example.org/from-server</warehouse_privacy_policy_url>"
           "</settings>";
    CSettings& settings = *CSettings::getSingleton();
    settings.m_warehousePrivacyPolicyURL.clear();
    CXSettings::setStringValueForKey("https://example.org/models", "VSGoogle3DWarehouseURL");

    // No address, or an insecure one: no request, no answer.
    CXSettings::removeValueForKey("VSRemoteSettingsURL");
    EXPECT_FALSE(load(loop, std::chrono::milliseconds(300)).has_value());
    CXSettings::setStringValueForKey("http://127.0.0.1:1/settings.xml", "VSRemoteSettingsURL");
    EXPECT_FALSE(load(loop, std::chrono::milliseconds(300)).has_value());

    LocalHttpsServer server(folder.path());
    if (!server.isRunning())
        GTEST_SKIP() << "no local TLS server could be started";
    CXSettings::setStringValueForKey(server.url("settings.xml"), "VSRemoteSettingsURL");
    CXSettings::setStringValueForKey("", "APExtraCAFile");
    const std::optional<bool> unverified = load(loop);
    ASSERT_TRUE(unverified.has_value());
    EXPECT_FALSE(*unverified) << "a certificate no known authority signed is refused";
    EXPECT_EQ(settings.m_warehousePrivacyPolicyURL, "");

    CXSettings::setStringValueForKey(server.certificate(), "APExtraCAFile");
    const std::optional<bool> verified = load(loop);
    ASSERT_TRUE(verified.has_value());
    EXPECT_TRUE(*verified);
    EXPECT_EQ(settings.m_warehousePrivacyPolicyURL, "https://example.org/from-server");
    CXSettings::removeValueForKey("VSRemoteSettingsURL");
    CXSettings::removeValueForKey("APExtraCAFile");
    CXSettings::removeValueForKey("VSGoogle3DWarehouseURL");
}

} // namespace
} // namespace quillotest
