#include "Core/Foundation/System/CXSystemLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono;

// A log daemon's socket at a path of the test's own.
struct Receiver {
    explicit Receiver(const std::string& path) : path(path) {
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Receiver() {
        if (fd >= 0)
            ::close(fd);
        ::unlink(path.c_str());
    }
    std::string next() const {
        char buffer[512];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        return n > 0 ? std::string(buffer, size_t(n)) : std::string();
    }
    std::string path;
    int fd = -1;
    bool bound = false;
};

struct CXSystemLogTest : testing::Test {
    void SetUp() override {
        char pattern[] = "/tmp/qlogXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/log";
    }
    void TearDown() override { ::rmdir(folder.c_str()); }

    std::string folder, path;
    steady_clock::time_point now = steady_clock::time_point() + hours(1);
    CXSystemLog::Clock clock = [this] { return now; };
};

TEST_F(CXSystemLogTest, withoutDaemonTriesOnceAnIntervalAndNotEveryMessage) {
    CXSystemLog log(path, seconds(60), clock);
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(log.write("lost"));
    EXPECT_EQ(log.connectionAttempts(), 1);
    now += seconds(59);
    EXPECT_FALSE(log.write("lost"));
    EXPECT_EQ(log.connectionAttempts(), 1);
    now += seconds(2);
    EXPECT_FALSE(log.write("lost"));
    EXPECT_EQ(log.connectionAttempts(), 2);
}

TEST_F(CXSystemLogTest, deliversEntriesToADaemonThatAppearsAndHoldsOffWhenItGoesAway) {
    CXSystemLog log(path, seconds(60), clock);
    EXPECT_FALSE(log.write("before"));
    {
        Receiver daemon(path);
        ASSERT_TRUE(daemon.bound);
        EXPECT_FALSE(log.write("still waiting"));
        EXPECT_EQ(daemon.next(), "");
        now += seconds(61);
        EXPECT_TRUE(log.write("5"));
        EXPECT_TRUE(log.write("6"));
        EXPECT_EQ(log.connectionAttempts(), 2);
        const std::string entry = daemon.next();
        EXPECT_EQ(entry.rfind("<13>", 0), 0u) << entry;
        const std::string tail = "[" + std::to_string(getpid()) + "]: ";
        EXPECT_EQ(entry.substr(entry.size() - tail.size() - 1), tail + "5") << entry;
        const std::string second = daemon.next();
        EXPECT_EQ(second.substr(second.size() - tail.size() - 1), tail + "6") << second;
    }
    // The daemon went: one more try at once, then none until the interval has passed.
    for (int i = 0; i < 100; ++i)
        EXPECT_FALSE(log.write("lost"));
    EXPECT_EQ(log.connectionAttempts(), 3);
}

} // namespace
