/*
 * Sends HTTPS requests to a local fake server with HttpLink, driven by CXSocketWatcherQt on the Qt
 * event loop. doHttpRequest just starts a request; its outcome arrives later through the static
 * handler, which counts calls in a Seen. The tests therefore turn the loop themselves until a
 * final call has come or the time is up. They need a QCoreApplication and the fake's authority in
 * the settings before the links are created.
 */
#include "Core/Qt/CXSocketWatcherQt.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Plugins/social-nets-uploader/HttpLink.h"
#include "Tests/Uploader/FakeHttpsServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

using namespace zelkcore;

namespace {

// The link passes this back as a bare pointer, so it has to live as long as the request may call
// the handler.
struct Seen {
    int progress = 0;
    int finals = 0;
    int32_t status = 0;
    static HttpLink::ProgressAction handle(void* self, const HttpLink::HttpResponse& response) {
        auto* seen = static_cast<Seen*>(self);
        // Every code other than InProgress counts as the end, failures included, so the status has
        // to be checked as well. The ends are counted, not just flagged, so a second one would
        // show.
        if (response.error.code == ShareError::InProgress)
            ++seen->progress;
        else
            ++seen->finals, seen->status = response.statusCode;
        return HttpLink::Continue;
    }
};

} // namespace

// The application's loop carries the uploads: the HTTPS link runs on its socket notifiers and
// timer, and queued work runs after the caller returns.
TEST(CXSocketWatcherQtTest, CarriesAnHttpsRequestOnTheQtLoop) {
    // The fake answers this path with 201, a status that the checks below can tell from an
    // ordinary 200.
    quillotest::FakeHttpsServer server(R"({"/created": {"status": 201, "reason": "Created", "body": "{}"}})");
    if (!server.isRunning())
        GTEST_SKIP() << "no local TLS fake could be started";
    std::unique_ptr<QCoreApplication> own;
    // QCoreApplication keeps references to argc and argv, so they are static and outlive it. One
    // is made just when the process has none, since there can't be two.
    static int argc = 1;
    static char name[] = "QtTests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        own = std::make_unique<QCoreApplication>(argc, argv);
    CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
    {
        // The inner block destroys the link and the watcher before the setting is removed.
        CXSocketWatcherQt watcher;
        bool posted = false;
        watcher.post([&] { posted = true; });
        // A caller may post while it is still changing its own state, because the work waits for
        // the next turn of the loop.
        EXPECT_FALSE(posted) << "queued work never runs inside the caller";

        auto link = HttpLink::create(watcher);
        HttpLink::HttpRequest request;
        request.method = "POST";
        request.url = server.url("/created");
        request.headers = {{"Content-Type", "text/plain"}};
        const std::string body(200000, 'q');
        request.body.assign(body.begin(), body.end());
        Seen seen;
        // Success here means that the request was started; the server's answer comes through
        // Seen::handle.
        ASSERT_EQ(link->doHttpRequest(request, &Seen::handle, &seen).code, ShareError::Success);
        QElapsedTimer clock;
        clock.start();
        // After 20 seconds the loop gives up, and a request that never ended fails the count of
        // finals instead of hanging the test.
        while (seen.finals == 0 && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        EXPECT_TRUE(posted);
        EXPECT_EQ(seen.finals, 1);
        EXPECT_EQ(seen.status, 201);
        // The search is for a run of 1000 letters out of the 200000 sent, in what the server
        // recorded as its first request.
        EXPECT_NE(server.recorded(1).find(std::string(1000, 'q')), std::string::npos);
    }
    CXSettings::removeValueForKey("APExtraCAFile");
}

// Two links started in the same turn each keep their own timer: both requests end.
TEST(CXSocketWatcherQtTest, TwoHttpsRequestsStartedTogetherBothEnd) {
    quillotest::FakeHttpsServer server(R"({"/created": {"status": 201, "reason": "Created", "body": "{}"}})");
    if (!server.isRunning())
        GTEST_SKIP() << "no local TLS fake could be started";
    std::unique_ptr<QCoreApplication> own;
    static int argc = 1;
    static char name[] = "QtTests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        own = std::make_unique<QCoreApplication>(argc, argv);
    CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
    {
        CXSocketWatcherQt watcher;
        // Both links share one watcher, which has to keep their sockets and timers apart. If the
        // second timer replaced the first, the first request could wait for good.
        auto first = HttpLink::create(watcher), second = HttpLink::create(watcher);
        HttpLink::HttpRequest request;
        request.method = "GET";
        request.url = server.url("/created");
        // One Seen for each request, so an end of one can't pass for the other's.
        Seen seenFirst, seenSecond;
        ASSERT_EQ(first->doHttpRequest(request, &Seen::handle, &seenFirst).code, ShareError::Success);
        ASSERT_EQ(second->doHttpRequest(request, &Seen::handle, &seenSecond).code, ShareError::Success);
        QElapsedTimer clock;
        clock.start();
        // Turning goes on while either request is open; the first to end must not stop the other.
        while ((seenFirst.finals == 0 || seenSecond.finals == 0) && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(seenFirst.finals, 1);
        EXPECT_EQ(seenFirst.status, 201);
        EXPECT_EQ(seenSecond.finals, 1);
        EXPECT_EQ(seenSecond.status, 201);
    }
    CXSettings::removeValueForKey("APExtraCAFile");
}
