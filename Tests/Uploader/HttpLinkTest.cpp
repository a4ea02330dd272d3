/*
 * Drives HttpLink against a local TLS server that stores the raw bytes of the requests it reads,
 * so the checks cover both what the handler is told and what went over the wire. A request is
 * started with doHttpRequest and then moves on while the test runs the PollSocketLoop; results
 * arrive in a Reports object through its static callback. The fixture registers the fake's
 * authority under "APExtraCAFile" before a request is made and removes it afterwards. Tests that
 * need another certificate, or no server, do without the fixture.
 */
#include "Plugins/social-nets-uploader/HttpLink.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Uploader/FakeHttpsServer.h"
#include "Tests/Uploader/MultipartByPython.h"
#include "Tests/Uploader/PollSocketLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

using namespace zelkcore;
using quillotest::FakeHttpsServer;
using quillotest::PollSocketLoop;
using quillotest::partsByPython;

namespace {

// The first three statuses sit around the success range: 201 inside it, 199 just below and 300
// just above. 16777217 is 16 MiB plus one byte and 70000 is more than 64 KiB; both answers are
// expected to be refused as too large.
const char kRoutes[] = R"({
  "/created": {"status": 201, "reason": "Created", "headers": {"X-Id": "42"}, "body": "{\"id\":1}"},
  "/empty": {"status": 200, "reason": "OK"},
  "/early": {"status": 199, "reason": "Early"},
  "/choices": {"status": 300, "reason": "Multiple Choices"},
  "/moved": {"status": 302, "reason": "Found", "headers": {"Location": "/created"}},
  "/drop": {"drop": true},
  "/huge": {"status": 200, "reason": "OK", "body_size": 16777217},
  "/longheader": {"status": 200, "reason": "OK", "header_size": 70000}
})";

// Every report of one request, and whether its final one came.
struct Reports {
    std::vector<HttpLink::HttpResponse> all;
    HttpLink::ProgressAction answer = HttpLink::Continue;
    bool cancelOnFirst = false;
    // Takes the first report that is not InProgress, so it stays empty while a request is still
    // uploading. A caller that must rule out a second final report has to look at the list itself.
    std::optional<HttpLink::HttpResponse> final() const {
        for (const auto& response : all)
            if (response.error.code != ShareError::InProgress)
                return response;
        return std::nullopt;
    }
    // Static so that it fits a plain callback with a context pointer. The Reports object behind
    // that pointer has to stay in place for as long as the link may still report.
    static HttpLink::ProgressAction record(void* context, const HttpLink::HttpResponse& response) {
        auto* self = static_cast<Reports*>(context);
        self->all.push_back(response);
        return self->cancelOnFirst ? HttpLink::Cancel : self->answer;
    }
};

class HttpLinkTest : public testing::Test {
protected:
    // A skip here keeps the test body from running, so a machine without openssl or python3 shows
    // skipped tests and not failures.
    void SetUp() override {
        if (!m_server.isRunning())
            GTEST_SKIP() << "no local TLS fake could be started";
        // Has to be set before the first request, because the server's certificate is signed by an
        // authority made for this run alone.
        CXSettings::setStringValueForKey(m_server.authority(), "APExtraCAFile");
    }
    void TearDown() override { CXSettings::removeValueForKey("APExtraCAFile"); }

    // Sends the request and runs the loop until its final report (or a second past a cancel).
    Reports send(HttpLink::HttpRequest request, bool cancelOnFirst = false) {
        // Declared before the link, so the link is destroyed first and cannot be left holding a
        // pointer to a dead Reports.
        Reports reports;
        reports.cancelOnFirst = cancelOnFirst;
        auto link = HttpLink::create(m_loop);
        const ShareError started = link->doHttpRequest(request, &Reports::record, &reports);
        EXPECT_EQ(started.code, ShareError::Success) << started;
        if (cancelOnFirst) {
            // The first report cancels; nothing may follow it.
            EXPECT_TRUE(m_loop.runUntil([&] { return !reports.all.empty(); }));
            // The condition is never true, so the loop runs for the full second. A report arriving
            // in that time lands in the list, where the caller's count of one would expose it.
            m_loop.runUntil([] { return false; }, std::chrono::milliseconds(1000));
        } else
            EXPECT_TRUE(m_loop.runUntil([&] { return reports.final().has_value(); }));
        return reports;
    }

    static HttpLink::HttpRequest post(const std::string& url, const std::string& body) {
        HttpLink::HttpRequest request;
        request.method = "POST";
        request.url = url;
        request.headers = {{"Authorization", "Bearer abc"}, {"Content-Type", "text/plain"}};
        request.body.assign(body.begin(), body.end());
        return request;
    }

    // GoogleTest builds a new fixture for each test, so every test gets its own server and its
    // request numbers start again at 1.
    FakeHttpsServer m_server{kRoutes};
    PollSocketLoop m_loop;
};

} // namespace

// Escaping works on bytes and gives upper-case hex: the two UTF-8 bytes C3 A9 become %C3%A9, and a
// space becomes %20 and not a plus sign. The query comes out ordered by key, so b then a is
// written as a=1 and then b=x%20y.
TEST(HttpLinkEscapeTest, EscapesEverythingButUnreservedCharactersAndBuildsQueries) {
    const std::pair<const char*, const char*> escapes[] = {
        {"aZ09-._~", "aZ09-._~"}, {"a b", "a%20b"}, {"/", "%2F"}, {"&=", "%26%3D"},
        {"\xC3\xA9", "%C3%A9"},   {"", ""},         {":?#[]@!$'()*+,;", "%3A%3F%23%5B%5D%40%21%24%27%28%29%2A%2B%2C%3B"},
    };
    for (const auto& [text, escaped] : escapes)
        EXPECT_EQ(HttpLink::urlEscape(text), escaped) << text;
    EXPECT_EQ(HttpLink::prepareQuery({}), "");
    EXPECT_EQ(HttpLink::prepareQuery({{"b", "x y"}, {"a", "1"}}), "?a=1&b=x%20y");
}

TEST_F(HttpLinkTest, SendsExactlyTheCallersRequestAndGivesTheFinalResponse) {
    const Reports reports = send(post(m_server.url("/created?q=1"), "hello"));
    // A body held in memory brings no progress reports, so the final response is the one report
    // expected.
    ASSERT_EQ(reports.all.size(), 1u);
    const HttpLink::HttpResponse& response = reports.all[0];
    EXPECT_EQ(response.error.code, ShareError::Success) << response.error;
    EXPECT_EQ(response.statusCode, 201);
    EXPECT_EQ(response.statusLine, "HTTP/1.1 201 Created");
    EXPECT_EQ(response.headers.at("X-Id"), "42");
    // The body handed over is one byte longer than what was received: eight characters of JSON and
    // then a NUL, nine in all. Code that takes the body's size as the content length has to allow
    // for that.
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), std::string("{\"id\":1}\0", 9));
    EXPECT_FLOAT_EQ(response.progress, 100.0f);
    // Cuts the 18 characters before the port off the address, since the port differs from run to
    // run and the Host line must carry it.
    const std::string port = m_server.url("").substr(std::string("https://127.0.0.1:").size());
    // Compares the whole request, so an extra header such as a User-Agent would fail here.
    // Content-Length is added by the link, 5 for "hello".
    EXPECT_EQ(m_server.recorded(1), "POST /created?q=1 HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                                        "\r\nAuthorization: Bearer abc\r\nContent-Type: text/plain\r\n"
                                        "Content-Length: 5\r\n\r\nhello");
}

TEST_F(HttpLinkTest, OnlyA2xxStatusIsSuccessAndRedirectsAreNotFollowed) {
    struct Case {
        const char* path;
        ShareError::ErrorCode code;
        const char* statusLine;
    };
    const Case cases[] = {
        {"/empty", ShareError::Success, "HTTP/1.1 200 OK"},
        {"/choices", ShareError::HttpError, "HTTP/1.1 300 Multiple Choices"},
        {"/moved", ShareError::HttpError, "HTTP/1.1 302 Found"},
    };
    // Requests are recorded as 1.bin, 2.bin and so on. After the three cases the next would be
    // 4.bin, and its absence shows that the 302 did not lead to a request for /created. The check
    // has to come before /early and /drop are sent, as those add records of their own.
    int requests = 0;
    for (const Case& c : cases) {
        const Reports reports = send(post(m_server.url(c.path), "x"));
        ++requests;
        ASSERT_TRUE(reports.final()) << c.path;
        EXPECT_EQ(reports.final()->error.code, c.code) << c.path;
        EXPECT_EQ(reports.final()->statusLine, c.statusLine) << c.path;
        if (c.code == ShareError::HttpError) {
            EXPECT_EQ(reports.final()->error.message, c.statusLine);
        }
    }
    // The redirect's target was never asked for.
    EXPECT_FALSE(std::filesystem::exists(m_server.recordPath(requests + 1)));

    // Status 199 belongs to the interim 1xx range, so the test asks just for some failure and
    // leaves the exact code open.
    const Reports early = send(post(m_server.url("/early"), "x"));
    ASSERT_TRUE(early.final());
    EXPECT_NE(early.final()->error.code, ShareError::Success);
    // A connection closed without an answer is told apart from a bad status: the code is
    // ErrorDuringPost rather than HttpError, and statusCode stays 0.
    const Reports dropped = send(post(m_server.url("/drop"), "x"));
    ASSERT_TRUE(dropped.final());
    EXPECT_EQ(dropped.final()->error.code, ShareError::ErrorDuringPost);
    EXPECT_EQ(dropped.final()->statusCode, 0);
}

// One route has too long a body, the other too long a header block. Both must end in a single
// report with an empty body, so a caller is never given a cut-off answer as if it were whole.
TEST_F(HttpLinkTest, AnOversizedAnswerEndsTheRequestWithOneHttpError) {
    for (const char* path : {"/huge", "/longheader"}) {
        const Reports reports = send(post(m_server.url(path), "x"));
        ASSERT_EQ(reports.all.size(), 1u) << path;
        EXPECT_EQ(reports.all[0].error.code, ShareError::HttpError) << path << ": " << reports.all[0].error;
        EXPECT_TRUE(reports.all[0].body.empty()) << path;
    }
}

// These refusals come back as the return value of doHttpRequest, and the handler is not called. A
// caller must therefore check that value, or it would wait for a report that does not come.
TEST_F(HttpLinkTest, AnInsecureAddressIsRefusedBeforeAnythingIsSent) {
    auto link = HttpLink::create(m_loop);
    Reports reports;
    for (const char* url : {"http://127.0.0.1:1/created", "ftp://127.0.0.1/x"}) {
        HttpLink::HttpRequest request = post(url, "x");
        EXPECT_EQ(link->doHttpRequest(request, &Reports::record, &reports).code, ShareError::CantPostRequest);
    }
    HttpLink::HttpRequest injected = post(m_server.url("/created"), "x");
    // Written out as it stands, this value would end its own line and start a second header,
    // X-Injected.
    injected.headers["X-A"] = "1\r\nX-Injected: 2";
    EXPECT_EQ(link->doHttpRequest(injected, &Reports::record, &reports).code, ShareError::WrongArgument);
    HttpLink::HttpRequest request = post(m_server.url("/created"), "x");
    EXPECT_EQ(link->doHttpRequest(request, nullptr, nullptr).code, ShareError::WrongArgument);
    // Gives the loop 300 ms, so that a report or a connection queued by one of the refused calls
    // would show up before the two checks below.
    m_loop.runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(reports.all.empty());
    EXPECT_FALSE(std::filesystem::exists(m_server.recordPath(1)));
}

// The authority is registered in each round, so the failure must come from the certificate itself:
// one is not signed by that authority, one names wrong.invalid, and one has run out.
TEST(HttpLinkCertificateTest, AnUnverifiedPeerGetsNoRequest) {
    for (const auto certificate : {FakeHttpsServer::SelfSigned, FakeHttpsServer::WrongHost, FakeHttpsServer::Expired}) {
        FakeHttpsServer server(kRoutes, certificate);
        if (!server.isRunning())
            GTEST_SKIP() << "no local TLS fake could be started";
        CXSettings::setStringValueForKey(server.authority(), "APExtraCAFile");
        PollSocketLoop loop;
        Reports reports;
        auto link = HttpLink::create(loop);
        HttpLink::HttpRequest request;
        request.method = "POST";
        request.url = server.url("/created");
        request.body = {'x'};
        // Starting still succeeds, because the certificate is seen only during the handshake. The
        // failure then arrives through the handler.
        ASSERT_EQ(link->doHttpRequest(request, &Reports::record, &reports).code, ShareError::Success);
        ASSERT_TRUE(loop.runUntil([&] { return reports.final().has_value(); }));
        EXPECT_EQ(reports.final()->error.code, ShareError::ErrorDuringPost) << reports.final()->error;
        EXPECT_EQ(reports.final()->statusCode, 0);
        // The handshake fails before any HTTP is written, so the request, with whatever
        // credentials it might hold, does not reach the peer.
        EXPECT_FALSE(std::filesystem::exists(server.recordPath(1))) << certificate;
        CXSettings::removeValueForKey("APExtraCAFile");
    }
}

TEST_F(HttpLinkTest, AStreamedBodyReportsRisingProgressThenTheResponseAndACancelEndsIt) {
    quillotest::TemporaryFolder folder;
    std::string bytes(100000, 'q');
    std::ofstream(folder.path() / "big.bin", std::ios::binary) << bytes;
    // Builds a new stream per request, since a stream that has been read to its end hands out
    // nothing more.
    auto makeRequest = [&] {
        auto stream = MultipartInputStream::create(MultipartInputStream::RawStream);
        EXPECT_EQ(stream->addFileData((folder.path() / "big.bin").string()).code, ShareError::Success);
        HttpLink::HttpRequest request;
        request.method = "PUT";
        request.url = m_server.url("/created");
        request.headers = {{"Content-Type", "application/octet-stream"}};
        request.bodyStream = stream;
        return request;
    };
    const Reports reports = send(makeRequest());
    // Three is the least that fits the order of reports: some progress, then "Uploaded.", then the
    // response.
    ASSERT_GE(reports.all.size(), 3u);
    const HttpLink::HttpResponse& last = reports.all.back();
    EXPECT_EQ(last.error.code, ShareError::Success);
    EXPECT_EQ(last.statusCode, 201);
    float previous = -1.0f;
    // Stops before the last entry, which is the response. Starting from -1 lets a first report of
    // 0 percent pass, and equal neighbours are allowed. Afterwards "previous" holds the value of
    // the "Uploaded." report, which must be 100.
    for (size_t i = 0; i + 1 < reports.all.size(); ++i) {
        EXPECT_EQ(reports.all[i].error.code, ShareError::InProgress);
        EXPECT_EQ(reports.all[i].statusCode, 0);
        EXPECT_GE(reports.all[i].progress, previous);
        previous = reports.all[i].progress;
    }
    EXPECT_EQ(reports.all[reports.all.size() - 2].error.message, "Uploaded.");
    EXPECT_FLOAT_EQ(previous, 100.0f);
    const std::string recorded = m_server.recorded(1);
    EXPECT_EQ(recorded.rfind("PUT /created HTTP/1.1\r\n", 0), 0u);
    // The caller set no Content-Length here; the link has taken it from the stream's size.
    EXPECT_NE(recorded.find("\r\nContent-Length: 100000\r\n"), std::string::npos);
    EXPECT_EQ(recorded.substr(recorded.size() - bytes.size()), bytes);

    // Here the cancel is the handler's return value, given on the first progress report. No final
    // report follows, so a caller that cancels must do its own clean-up.
    const Reports cancelled = send(makeRequest(), true);
    ASSERT_EQ(cancelled.all.size(), 1u);
    EXPECT_EQ(cancelled.all[0].error.code, ShareError::InProgress);
}

TEST_F(HttpLinkTest, ACancelWhileTheServiceStillReadsOrHoldsTheRequestClosesTheConnection) {
    // Bodies read slowly and answered only after a long hold: each request is in flight when it is
    // cancelled, the small one held once it is all there, the larger one still being read.
    FakeHttpsServer slow(R"({"/held": {"read_rate": 256, "hold": 30, "status": 200, "reason": "OK", "body": "{}"},
                             "/read": {"read_rate": 256, "hold": 30, "status": 200, "reason": "OK", "body": "{}"}})");
    ASSERT_TRUE(slow.isRunning());
    // Replaces the authority set by the fixture, as this second server has its own. TearDown
    // removes the key whichever value it holds.
    CXSettings::setStringValueForKey(slow.authority(), "APExtraCAFile");
    const std::pair<const char*, size_t> cases[] = {{"/held", 1800}, {"/read", 8000}};
    for (const auto& [path, size] : cases) {
        SCOPED_TRACE(path);
        Reports reports;
        auto link = HttpLink::create(m_loop);
        HttpLink::HttpRequest request = post(slow.url(path), std::string(size, 'p'));
        ASSERT_EQ(link->doHttpRequest(request, &Reports::record, &reports).code, ShareError::Success);
        const std::string reading = std::string("reading ") + path;
        // Waiting for the server's own log line makes sure that it has begun to read the request.
        // A cancel before that would not test a request in flight.
        ASSERT_TRUE(m_loop.runUntil([&] { return slow.events().find(reading) != std::string::npos; })) << slow.events();
        // The 1800-byte body gets 1500 ms to arrive in full and reach the hold; the 8000-byte one
        // gets 300 ms, so that it is cancelled partway.
        m_loop.runUntil([] { return false; }, std::chrono::milliseconds(size < 4096 ? 1500 : 300));
        const size_t before = reports.all.size();
        // Cancels from outside the handler, unlike the handler's own return value in the streamed
        // test.
        link->cancel();
        const std::string closed = std::string("closed ") + path + " after ";
        // The server must notice the closed connection within ten seconds, which shows that the
        // link really dropped it and did not just stop reporting.
        EXPECT_TRUE(m_loop.runUntil([&] { return slow.events().find(closed) != std::string::npos; },
                                    std::chrono::seconds(10)))
            << slow.events();
        EXPECT_EQ(reports.all.size(), before) << "nothing reaches the handler after a cancel";
    }
}

namespace {

// sha256sum prints the 64 hex digits first and the file name after them, so the first 64
// characters are the digest. The temporary output stream closes at the end of its statement, which
// puts the bytes on disk before the command reads them. The path goes between single quotes and so
// must not contain one.
std::string sha256Hex(const std::string& bytes, const std::filesystem::path& scratch) {
    std::ofstream(scratch, std::ios::binary) << bytes;
    const std::string command = "sha256sum '" + scratch.string() + "'";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, pipe))
            out = buffer;
        ::pclose(pipe);
    }
    return out.substr(0, 64);
}

} // namespace

TEST_F(HttpLinkTest, AMultipartPhotoUploadArrivesWholeAsAStandardParserReadsIt) {
    quillotest::TemporaryFolder folder;
    // 7919 is odd, so any 256 neighbouring bytes of the pattern hold every byte value once, NUL,
    // CR and LF included. The first values are 13, 252 and 235, of which the first two are then
    // overwritten. The six-byte replacement further down keeps the length at 100000.
    std::string jpeg(100000, '\0');
    for (size_t i = 0; i < jpeg.size(); ++i)
        jpeg[i] = char((i * 7919 + 13) & 0xff);
    jpeg[0] = char(0xFF), jpeg[1] = char(0xD8); // a JPEG's start of image
    // Bytes that look like a delimiter must not end the part.
    jpeg.replace(5000, 6, "\r\n--\r\n");
    const auto path = folder.path() / "photo.jpg";
    std::ofstream(path, std::ios::binary) << jpeg;

    auto stream = MultipartInputStream::create(MultipartInputStream::Multipart);
    ASSERT_EQ(stream->addStringData("Kitchen, north view", "title", "").code, ShareError::Success);
    ASSERT_EQ(stream->addFileData(path.string(), "media", "image/jpeg").code, ShareError::Success);
    HttpLink::HttpRequest request;
    request.method = "POST";
    request.url = m_server.url("/created");
    // Read after both parts are added, because the size grows with each part.
    request.headers = {{"Content-Type", "multipart/form-data; boundary=" + stream->getBoundary()},
                       {"Content-Length", std::to_string(stream->size())}};
    request.bodyStream = stream;
    const Reports reports = send(request);
    ASSERT_TRUE(reports.final());
    EXPECT_EQ(reports.final()->error.code, ShareError::Success);
    EXPECT_EQ(reports.final()->statusCode, 201);
    // Progress reports carry status 0, so counting the other ones gives the number of final
    // responses.
    size_t finals = 0;
    for (const auto& response : reports.all)
        finals += response.statusCode != 0;
    EXPECT_EQ(finals, 1u);

    const std::string recorded = m_server.recorded(1);
    ASSERT_FALSE(recorded.empty());
    // Skips the blank line that ends the headers; what remains must be as long as the size the
    // stream announced.
    EXPECT_EQ(recorded.size() - (recorded.find("\r\n\r\n") + 4), stream->size());
    // The parser prints None for a part without a file name, and 19 is the length of "Kitchen,
    // north view". The lines follow the order in which the parts were added.
    EXPECT_EQ(partsByPython(m_server.recordPath(1)),
              "title|None|text/plain|19|" + sha256Hex("Kitchen, north view", folder.path() / "t") + "\n" +
                  "media|photo.jpg|image/jpeg|100000|" + sha256Hex(jpeg, folder.path() / "j") + "\n");
}

namespace {

// A loop that counts how often a timer is disarmed.
struct CountingLoop : PollSocketLoop {
    // A negative time disarms the timer, and the comparison adds 1 for such a call. The call is
    // still passed on, so the loop works as usual.
    void startTimer(const void* owner, long milliseconds, std::function<void()> callback) override {
        disarms += milliseconds < 0;
        PollSocketLoop::startTimer(owner, milliseconds, std::move(callback));
    }
    int disarms = 0;
};

} // namespace

// Neither cancel() nor destruction may disarm the timer when the link has no request running,
// since other links can share the loop.
TEST(HttpLinkLoopTest, AnIdleLinkLeavesTheLoopsTimerToTheLinkThatRuns) {
    CountingLoop loop;
    auto idle = HttpLink::create(loop);
    idle->cancel();
    idle.reset();
    EXPECT_EQ(loop.disarms, 0);
}
