#pragma once

#include "Tests/Support/TemporaryFolder.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QUILLO_SOURCE_DIR
#error "QUILLO_SOURCE_DIR names the source tree"
#endif

namespace quillotest {

// The recording HTTPS fake of Tests/Support on 127.0.0.1, with certificates made for this run: a
// test authority (ca.pem, for "APExtraCAFile") and a server certificate it signed for 127.0.0.1
// (and localhost, the same fake under another host's name),
// one it signed for another host, one signed by nobody, or one it signed whose time has run out.
class FakeHttpsServer {
public:
    enum Certificate { Verified, WrongHost, SelfSigned, Expired };

    // `routes` is the JSON of the fake's answers.
    FakeHttpsServer(const std::string& routes, Certificate certificate = Verified) {
        const std::string dir = m_folder.path().string();
        std::ofstream(m_folder.path() / "routes.json") << routes;
        std::filesystem::create_directories(m_folder.path() / "records");
        const std::string make =
            "(cd '" + dir +
            "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Quillo Test CA' "
            "&& printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\\n' > ip.ext && printf 'subjectAltName=DNS:wrong.invalid\\n' > host.ext "
            "&& openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=127.0.0.1' "
            "&& openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile ip.ext -out verified.pem "
            "&& openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile host.ext -out wronghost.pem "
            "&& openssl x509 -req -in server.csr -signkey server.key -days 2 -extfile ip.ext -out selfsigned.pem) "
            ">/dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            return;
        if (certificate == Expired) {
            const std::string expire = "python3 '" + std::string(QUILLO_SOURCE_DIR) +
                                       "/Tests/Support/make_expired_certificate.py' '" + dir + "' >/dev/null 2>&1";
            if (std::system(expire.c_str()) != 0)
                return;
        }
        const char* cert = certificate == Verified    ? "verified.pem"
                           : certificate == WrongHost ? "wronghost.pem"
                           : certificate == Expired   ? "expired.pem"
                                                      : "selfsigned.pem";
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            const std::string script = std::string(QUILLO_SOURCE_DIR) + "/Tests/Support/fake_https_server.py";
            const std::string certPath = dir + "/" + cert, keyPath = dir + "/server.key";
            const std::string routesPath = dir + "/routes.json", records = dir + "/records";
            ::execlp("python3", "python3", script.c_str(), "--cert", certPath.c_str(), "--key", keyPath.c_str(),
                     "--routes", routesPath.c_str(), "--record-dir", records.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* stream = ::fdopen(out[0], "r");
        char line[32] = {};
        if (stream && std::fgets(line, sizeof line, stream))
            m_port = std::atoi(line);
        if (stream)
            std::fclose(stream);
    }
    ~FakeHttpsServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    FakeHttpsServer(const FakeHttpsServer&) = delete;
    FakeHttpsServer& operator=(const FakeHttpsServer&) = delete;

    bool isRunning() const { return m_port > 0; }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }
    std::string authority() const { return (m_folder.path() / "ca.pem").string(); }
    // The bytes of the n-th request (from 1), empty when there is none.
    std::string recorded(int n) const {
        std::ifstream in(m_folder.path() / "records" / (std::to_string(n) + ".bin"), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // How many requests the fake has recorded so far.
    int recordedCount() const {
        int n = 0;
        while (std::filesystem::exists(recordPath(n + 1)))
            ++n;
        return n;
    }
    // The fake's own log of the sign-ins it played, one line an event.
    std::string events() const {
        std::ifstream in(m_folder.path() / "records" / "events.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path recordPath(int n) const { return m_folder.path() / "records" / (std::to_string(n) + ".bin"); }

private:
    TemporaryFolder m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace quillotest
