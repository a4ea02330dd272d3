/*
 * Waits on a loopback port for the browser request that carries a sign-in's answer, and passes its
 * query to the owner. start opens a listener and a lifetime timer, both watched by the loop;
 * accept takes in connections, readFrom collects and checks a request head, and answer sends a
 * page and closes. The receiver is called from a posted task, with false after the accepted
 * request or with true when the time ran out first. start and stop raise the shared number in
 * m_generation, so callbacks left from an earlier run do nothing.
 */
#include "Plugins/social-nets-uploader/LoopbackRedirectReceiver.h"

#include "Plugins/social-nets-uploader/Logger.h"

#include "Core/Foundation/System/CXSocketWatcher.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace zelkcore {

namespace {

const char kLogFile[] = "LoopbackRedirectReceiver";

const char kSignedInPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Quillo</title></head>"
    "<body><p>The sign-in is complete. You can close this page and go back to Quillo.</p></body></html>";
const char kRefusedPage[] =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Quillo</title></head>"
    "<body><p>This address does not answer this request.</p></body></html>";

} // namespace

LoopbackRedirectReceiver::LoopbackRedirectReceiver(CXSocketWatcher& loop, RandomSource random)
    : m_loop(loop), m_random(std::move(random)) {}

LoopbackRedirectReceiver::~LoopbackRedirectReceiver() { stop(); }

// Ends an earlier run first. The members are set only after every system call has succeeded, so on
// false the descriptors opened here are closed again, nothing is watched and the receiver will not
// be called.
bool LoopbackRedirectReceiver::start(Validator validator, Receiver receiver, int lifetimeSeconds) {
    stop();
    // The path is the receiver's secret for this sign-in: a page that did not get it from the
    // provider cannot answer in its place.
    const std::string path = OAuthTexts::randomText(m_random, 16);
    if (path.empty()) {
        SHARE_LOG(Error, kLogFile, "No random path for the sign-in's answer\n");
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SHARE_LOG(Error, kLogFile, "%s", ("socket() failed: " + Logger::formatErrno(errno) + "\n").c_str());
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one. getsockname below writes the choice back into the
    // same structure, in network order, and the address is built from it.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The text is made before the descriptor is closed, because close may change errno.
        SHARE_LOG(Error, kLogFile, "%s", ("Can't listen on 127.0.0.1: " + Logger::formatErrno(errno) + "\n").c_str());
        ::close(fd);
        return false;
    }
    const int timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    itimerspec due{};
    // An it_value of zero would disarm the timer, so a lifetime of 0 or less becomes one second.
    // The interval stays zero, which makes it fire once.
    due.it_value.tv_sec = lifetimeSeconds > 0 ? lifetimeSeconds : 1;
    if (timer < 0 || ::timerfd_settime(timer, 0, &due, nullptr) != 0) {
        SHARE_LOG(Error, kLogFile, "%s", ("timerfd failed: " + Logger::formatErrno(errno) + "\n").c_str());
        if (timer >= 0)
            ::close(timer);
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_timer = timer;
    m_path = "/" + path;
    m_address = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + m_path;
    m_validator = std::move(validator);
    m_receiver = std::move(receiver);
    m_answered = false;
    ++*m_generation;
    // The callbacks capture a bare this, so they touch it only after two tests: the lock fails
    // once the receiver is destroyed, and the number differs once it was stopped or started again.
    std::weak_ptr<uint64_t> alive = m_generation;
    const uint64_t generation = *m_generation;
    m_loop.watchSocket(m_listener, CXSocketWatcher::Readable, [this, alive, generation](int, int) {
        if (auto g = alive.lock(); g && *g == generation)
            accept();
    });
    m_loop.watchSocket(m_timer, CXSocketWatcher::Readable, [this, alive, generation](int, int) {
        if (auto g = alive.lock(); g && *g == generation)
            expire();
    });
    return true;
}

// May be called at any time and more than once; the destructor, start and expire rely on that. A
// call to the receiver that is posted but has not yet run is dropped too.
void LoopbackRedirectReceiver::stop() {
    ++*m_generation;
    // close erases the entry, so each round starts again from begin() and holds no iterator across
    // the call.
    while (!m_connections.empty())
        close(m_connections.begin()->first);
    for (int* fd : {&m_listener, &m_timer}) {
        if (*fd < 0)
            continue;
        m_loop.watchSocket(*fd, CXSocketWatcher::None, {});
        ::close(*fd);
        *fd = -1;
    }
    m_address.clear();
    m_path.clear();
    m_validator = nullptr;
    m_receiver = nullptr;
}

void LoopbackRedirectReceiver::accept() {
    // Takes every connection that is waiting; the listener does not block, so accept4 fails when
    // none is left and ends the loop.
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Idle connections cannot keep the browser's answer out: a full table drops one of them.
        if (m_connections.size() >= kMaxConnections)
            close(m_connections.begin()->first);
        m_connections[fd] = {};
        std::weak_ptr<uint64_t> alive = m_generation;
        const uint64_t generation = *m_generation;
        m_loop.watchSocket(fd, CXSocketWatcher::Readable, [this, alive, generation](int ready, int) {
            if (auto g = alive.lock(); g && *g == generation)
                readFrom(ready);
        });
    }
}

// Called each time data is ready. The text is gathered per connection, so a head that comes in
// several pieces is put together over several calls.
void LoopbackRedirectReceiver::readFrom(int fd) {
    auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    // This reference points into the table, and both answer and close erase the entry; that is why
    // each use of them below leaves the function.
    std::string& received = found->second.received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.append(buffer, size_t(n));
            if (received.size() > kMaxRequest)
                return answer(fd, 400, "Bad Request", kRefusedPage);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n < 0 && errno == EINTR)
            continue;
        return close(fd); // closed or failed before a whole request came
    }
    // An unfinished head waits for the next event. A peer that never completes it is closed at the
    // latest when the timer runs out and expire calls stop.
    const size_t headEnd = received.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return;
    // "GET <target> HTTP/1.x"
    const std::string line = received.substr(0, received.find("\r\n"));
    // With "GET /p?a=1 HTTP/1.1" first is 3 and second is 10, so the target is the 6 characters
    // "/p?a=1"; the mark at 2 splits it into the path "/p" and the query "a=1".
    const size_t first = line.find(' ');
    const size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
    if (line.compare(0, 4, "GET ") != 0 || second == std::string::npos || line.compare(second + 1, 5, "HTTP/") != 0)
        return answer(fd, 400, "Bad Request", kRefusedPage);
    const std::string target = line.substr(first + 1, second - first - 1);
    const size_t mark = target.find('?');
    const std::string path = target.substr(0, mark);
    const Query query = OAuthTexts::parseQuery(mark == std::string::npos ? std::string() : target.substr(mark + 1));
    // The path is compared first, so the validator sees only queries sent to this run's path. A
    // refusal does not end the wait: a browser asking for an icon gets a 400, and the real answer
    // can still come.
    if (m_answered || path != m_path || !m_validator || !m_validator(query)) {
        SHARE_LOG(Warning, kLogFile, "A request that is not the sign-in's answer was refused\n");
        return answer(fd, 400, "Bad Request", kRefusedPage);
    }
    // Set before the receiver is told, so a repeated request is refused in the meantime. The
    // listener stays open until the owner calls stop or the timer fires.
    m_answered = true;
    answer(fd, 200, "OK", kSignedInPage);
    std::weak_ptr<uint64_t> alive = m_generation;
    const uint64_t generation = *m_generation;
    m_loop.post([this, alive, generation, query]() {
        auto g = alive.lock();
        if (!g || *g != generation || !m_receiver)
            return;
        // The owner may stop or drop this receiver from the call.
        Receiver receiver = m_receiver;
        receiver(query, false);
    });
}

void LoopbackRedirectReceiver::answer(int fd, int status, const char* reason, const char* page) {
    const size_t length = std::strlen(page);
    std::string response = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: " +
                           std::to_string(length) + "\r\nConnection: close\r\n\r\n";
    response.append(page, length);
    // The answer is small: one send on a fresh socket takes it whole, a peer that reads nothing
    // loses it.
    (void)::send(fd, response.data(), response.size(), MSG_NOSIGNAL);
    // Forgets the connection as well, so the caller must not touch its entry afterwards.
    close(fd);
}

// The watch is removed while the descriptor is still open: once it is closed, the next accept4 may
// return the same number.
void LoopbackRedirectReceiver::close(int fd) {
    m_loop.watchSocket(fd, CXSocketWatcher::None, {});
    m_connections.erase(fd);
    ::close(fd);
}

void LoopbackRedirectReceiver::expire() {
    // Taken before stop, which clears m_receiver.
    Receiver receiver = m_receiver;
    const bool answered = m_answered;
    SHARE_LOG(Info, kLogFile, "The sign-in's answer did not come in time\n");
    stop();
    if (!receiver || answered)
        return;
    // The number is read after stop has raised it, so the posted call belongs to the stopped
    // state: a new start or stop before it runs cancels it. It captures its own copy of the
    // receiver and not this.
    std::weak_ptr<uint64_t> alive = m_generation;
    const uint64_t generation = *m_generation;
    m_loop.post([alive, generation, receiver]() {
        if (auto g = alive.lock(); g && *g == generation)
            receiver({}, true);
    });
}

} // namespace zelkcore
