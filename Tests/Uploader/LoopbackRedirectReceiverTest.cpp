#include "Plugins/social-nets-uploader/LoopbackRedirectReceiver.h"

#include "Tests/Uploader/FakeBrowser.h"
#include "Tests/Uploader/PollSocketLoop.h"

#include <gtest/gtest.h>

#include <future>

using namespace zelkcore;
using quillotest::FakeBrowser;
using quillotest::PollSocketLoop;

namespace {

struct ReceiverTest : testing::Test {
    // One GET while the loop runs; the status, or 0 when nobody answered.
    long get(const std::string& url, std::string* page = nullptr) {
        // The GET blocks until it is answered, and the answer needs this thread to run the loop,
        // so calling it directly would hang.
        auto status = std::async(std::launch::async, [url, page] { return FakeBrowser::get(url, page); });
        loop.runUntil([&] { return status.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        // Runs on for 50 ms, so that a callback coming just after the answer is still counted.
        loop.runUntil([] { return false; }, std::chrono::milliseconds(50));
        return status.get();
    }
    PollSocketLoop loop;
    std::vector<LoopbackRedirectReceiver::Query> delivered;
    int expired = 0;
    // The second argument tells an expiry from an accepted query. The cast to void gives both
    // branches the same type.
    LoopbackRedirectReceiver::Receiver record = [this](const LoopbackRedirectReceiver::Query& query, bool late) {
        late ? void(++expired) : delivered.push_back(query);
    };
};

} // namespace

TEST_F(ReceiverTest, AnswersOneAcceptedRequestOnItsPathAndRefusesEveryOther) {
    LoopbackRedirectReceiver receiver(loop);
    ASSERT_TRUE(receiver.start([](const auto& query) { return query.count("code") && query.at("state") == "s1"; },
                               record));
    const std::string address = receiver.address();
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u);
    const std::string path = address.substr(address.find('/', 7));
    EXPECT_GE(path.size(), 20u);

    const std::string root = address.substr(0, address.size() - path.size());
    // A wrong path, a longer path, a wrong state and an oversized query are all refused, and none
    // of them uses up the one answer that is accepted below.
    EXPECT_EQ(get(root + "/?code=c&state=s1"), 400);
    EXPECT_EQ(get(root + path + "x?code=c&state=s1"), 400);
    EXPECT_EQ(get(address + "?code=c&state=s2"), 400);
    EXPECT_EQ(get(address + "?code=c&state=s1&pad=" + std::string(20000, 'p')), 400);
    EXPECT_TRUE(delivered.empty());

    std::string page;
    EXPECT_EQ(get(address + "?code=4%2Fa%20b&state=s1", &page), 200);
    EXPECT_NE(page.find("go back to Quillo"), std::string::npos) << page;
    ASSERT_EQ(delivered.size(), 1u);
    // The query arrives decoded: %2F becomes a slash and %20 a space.
    EXPECT_EQ(delivered[0].at("code"), "4/a b");
    EXPECT_EQ(get(address + "?code=c&state=s1"), 400) << "a second answer is refused";
    EXPECT_EQ(delivered.size(), 1u);

    receiver.stop();
    EXPECT_FALSE(receiver.isListening());
    EXPECT_EQ(get(address + "?code=c&state=s1"), 0) << "nothing listens after stop";
}

TEST_F(ReceiverTest, EndsUnansweredAfterItsLifetimeAndNeedsRandomness) {
    LoopbackRedirectReceiver receiver(loop);
    // Accepts anything, so the lifetime of 1 is what ends the wait.
    ASSERT_TRUE(receiver.start([](const auto&) { return true; }, record, 1));
    const std::string address = receiver.address();
    EXPECT_TRUE(loop.runUntil([&] { return expired > 0; }, std::chrono::seconds(5)));
    EXPECT_EQ(expired, 1);
    EXPECT_FALSE(receiver.isListening());
    EXPECT_EQ(get(address + "?code=c"), 0);
    EXPECT_TRUE(delivered.empty());

    // A source of random bytes that reports failure must stop the start, as the path could not be
    // made hard to guess.
    LoopbackRedirectReceiver unlucky(loop, [](uint8_t*, size_t) { return false; });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(unlucky.start([](const auto&) { return true; }, record));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(unlucky.isListening());
    EXPECT_EQ(unlucky.address(), "");
}
