#pragma once

#include "Plugins/social-nets-uploader/OAuthTexts.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class CXSocketWatcher;

namespace zelkcore {

// Where the system browser brings the user back after a sign-in: a listener on 127.0.0.1 at a
// free port that answers GET requests on one random path of its own. The first request whose
// query the owner accepts is answered with a page that sends the user back to Quillo and its
// query is handed on; any other request (another path, a query the owner refuses, a second
// answer) gets 400 and changes nothing. It stops on `stop`, when it goes, or after ten minutes.
class LoopbackRedirectReceiver {
public:
    using Query = std::map<std::string, std::string>;
    // Whether a query on the right path is the sign-in's answer; it must not change anything.
    using Validator = std::function<bool(const Query& query)>;
    // Called on the loop, after the answer went out, with the accepted query (or, on expiry,
    // with nothing and `expired` true).
    using Receiver = std::function<void(const Query& query, bool expired)>;

    static constexpr int kLifetimeSeconds = 600;
    static constexpr size_t kMaxRequest = 16384;
    static constexpr size_t kMaxConnections = 8;

    explicit LoopbackRedirectReceiver(CXSocketWatcher& loop, RandomSource random = &OAuthTexts::systemRandom);
    ~LoopbackRedirectReceiver();
    LoopbackRedirectReceiver(const LoopbackRedirectReceiver&) = delete;
    LoopbackRedirectReceiver& operator=(const LoopbackRedirectReceiver&) = delete;

    // Listens afresh (stopping an earlier listening first); false when no socket or no random
    // path could be had.
    bool start(Validator validator, Receiver receiver, int lifetimeSeconds = kLifetimeSeconds);
    void stop();
    bool isListening() const { return m_listener >= 0; }
    // "http://127.0.0.1:<port>/<path>", empty when not listening.
    const std::string& address() const { return m_address; }

private:
    struct Connection {
        std::string received;
    };
    void accept();
    void readFrom(int fd);
    void answer(int fd, int status, const char* reason, const char* page);
    void close(int fd);
    void expire();

    CXSocketWatcher& m_loop;
    RandomSource m_random;
    Validator m_validator;
    Receiver m_receiver;
    int m_listener = -1;
    int m_timer = -1;
    std::string m_path;
    std::string m_address;
    bool m_answered = false;
    std::map<int, Connection> m_connections;
    // Posted deliveries check that the receiver and its listening still exist.
    std::shared_ptr<uint64_t> m_generation = std::make_shared<uint64_t>(0);
};

} // namespace zelkcore
