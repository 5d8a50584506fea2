/*
 * Exercises the web client against a loopback server, with a few local and refused addresses mixed
 * in. Simple exchanges go through Run, which drains the main-thread queue until the result is
 * there. Tests of timing, abort, progress and shutdown call Send themselves and pump the queue by
 * hand, because a completion runs only inside a drain. The callbacks write to locals of the test
 * by reference, so they must have run or been dropped before the test returns.
 */
#include <thread>

#include "Platform/Web/Web.h"
#include "Support/TempDir.h"
#include "WebFixture.h"

using namespace plat;
using namespace webtest;
using namespace std::string_literals;
using namespace std::chrono_literals;

TEST_F(WebTest, GetGivesStatusHeadersAndBody) {
  const WebResult r = Run(WebRequest::Get(server.Url("/hello")));
  EXPECT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello world");
  EXPECT_EQ(r.error, "");
  // Asked for in another case on purpose: header names match without regard to case. The "?" keeps
  // a missing header apart from an empty one.
  EXPECT_EQ(r.Header("x-SERVER").value_or("?"), "test");
  EXPECT_EQ(r.Header("Content-Length").value_or("?"), "11");
  EXPECT_FALSE(r.Header("X-None"));
  // Both numbers are the length of "hello world".
  EXPECT_EQ(r.downloaded, 11);
  EXPECT_EQ(r.total, 11);
}

TEST_F(WebTest, CompletionArrivesLaterOnTheMainThreadExactlyOnce) {
  testsupport::TempDir tmp;
  testsupport::WriteFile(tmp / "f.txt", "local");
  // One address for each way a request can end: an HTTP answer, a file that exists, one that does
  // not, a refused connection, a scheme that is not supported and no address at all. Each has to
  // reach the callback by the same route.
  const std::string urls[] = {
      server.Url("/hello"),
      "file://" + (tmp / "f.txt").string(),
      (tmp / "missing.txt").string(),
      "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/",
      "ftp://127.0.0.1/x",  // refused before any transfer
      "",
  };
  for (const auto& url : urls) {
    int calls = 0;
    std::thread::id on;
    client.Send(WebRequest::Get(url), [&](const WebResult&) {
      ++calls;
      on = std::this_thread::get_id();
    });
    // Even an address refused at once must not call back from inside Send, or a caller could be
    // re-entered before it holds the operation.
    EXPECT_EQ(calls, 0) << url;
    // Posted by the transfer thread, but not run there.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (MainThread::Pending() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    // Read before any drain: exactly one completion is queued, and it has not run yet.
    EXPECT_EQ(MainThread::Pending(), 1u) << url;
    EXPECT_EQ(calls, 0) << url;
    ASSERT_TRUE(DrainUntil([&] { return calls > 0; })) << url;
    EXPECT_EQ(on, std::this_thread::get_id()) << url;
    // Leaves time for a second completion to be posted; the drain after it would run that one and
    // raise the count to 2.
    std::this_thread::sleep_for(20ms);
    MainThread::Drain();
    EXPECT_EQ(calls, 1) << url;
  }
}

TEST_F(WebTest, PostSendsHeadersAndABinaryBody) {
  // The s suffix keeps the bytes after the embedded null, where a plain literal would end the
  // string. With \xff and \x80 it also shows that the body is not treated as text.
  const std::string body = "{\"version\":\"1.2.3\"}\0\xff\x80 tail"s;
  WebRequest req = WebRequest::Post(server.Url("/echo"), body,
                                    {{"Content-Type", "application/x-www-form-urlencoded"},
                                     {"X-Custom", "v 1"}});
  const WebResult r = Run(req);
  EXPECT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.body, body);
  EXPECT_EQ(r.Header("X-Got-Content-Type").value_or("?"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.Header("X-Got-Custom").value_or("?"), "v 1");

  // An empty body is a valid POST and must come back as empty, not as an error.
  const WebResult empty = Run(WebRequest::Post(server.Url("/echo"), ""));
  EXPECT_TRUE(empty.Ok()) << empty.error;
  EXPECT_EQ(empty.body, "");
}

TEST_F(WebTest, HeaderWithALineBreakIsRefusedUnsent) {
  const int before = server.requests;
  // A line break in the value, a line break in the name, and an empty name.
  for (const auto& h : {std::pair{"X-A"s, "1\r\nX-Injected: 2"s}, std::pair{"X-A\nB"s, "1"s}, std::pair{""s, "1"s}}) {
    const WebResult r = Run(WebRequest::Post(server.Url("/echo"), "b", {h}));
    EXPECT_TRUE(r.networkError);
    EXPECT_NE(r.error.find("invalid request header"), std::string::npos) << r.error;
  }
  // An unchanged count means the refusal came before anything went out.
  EXPECT_EQ(server.requests, before);
}

TEST_F(WebTest, HeadGivesTheLengthWithoutTheBody) {
  const WebResult r = Run(WebRequest::Head(server.Url("/bytes")));
  EXPECT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(r.Header("Content-Length").value_or("?"), "1000");
  // No body arrives to be counted, so the 1000 comes from the announced length.
  EXPECT_EQ(r.total, 1000);
}

TEST_F(WebTest, ErrorStatusIsAnHttpErrorAndAClosedPortANetworkError) {
  const WebResult notFound = Run(WebRequest::Get(server.Url("/missing")));
  EXPECT_TRUE(notFound.httpError);
  EXPECT_FALSE(notFound.networkError);
  EXPECT_EQ(notFound.status, 404);
  // For an HTTP error the text is the status line of the answer.
  EXPECT_EQ(notFound.error, "HTTP/1.1 404 Not Found");

  const WebResult closed = Run(WebRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"));
  EXPECT_TRUE(closed.networkError);
  EXPECT_FALSE(closed.httpError);
  // No answer came, so there is no status to give; this sets it apart from the 404 above.
  EXPECT_EQ(closed.status, 0);
  EXPECT_EQ(closed.body, "");
  EXPECT_FALSE(closed.error.empty());
}

TEST_F(WebTest, RedirectsAreFollowedOnlyToHttp) {
  const WebResult ok = Run(WebRequest::Get(server.Url("/redirect")));
  EXPECT_TRUE(ok.Ok()) << ok.error;
  EXPECT_EQ(ok.body, "hello world");
  EXPECT_EQ(ok.Header("X-Server").value_or("?"), "test");  // headers of the final answer

  const WebResult toFile = Run(WebRequest::Get(server.Url("/redirect-file")));
  // A redirect to a file counts as a network error, and nothing of the file may show up in the
  // body.
  EXPECT_TRUE(toFile.networkError);
  EXPECT_EQ(toFile.body, "");
}

TEST_F(WebTest, TimeoutEndsASlowRequestAsANetworkError) {
  WebRequest req = WebRequest::Get(server.Url("/slow"));
  req.timeout = 200ms;
  const auto start = std::chrono::steady_clock::now();
  const WebResult r = Run(req);
  EXPECT_TRUE(r.networkError);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
  // Well above the 200 ms limit for slow machines, yet below the 5 s the server takes, so only the
  // timeout can end the request in time.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

TEST_F(WebTest, BodyOverTheCapFailsAsANetworkErrorNamingTheCap) {
  WebRequest req = WebRequest::Get(server.Url("/bytes"));  // 1000 bytes
  // The cap is inclusive: 1000 bytes fail at 999 and pass at 1000.
  req.maxBodyBytes = 999;
  const WebResult over = Run(req);
  EXPECT_TRUE(over.networkError);
  EXPECT_NE(over.error.find("larger than 999 bytes"), std::string::npos) << over.error;
  req.maxBodyBytes = 1000;
  EXPECT_TRUE(Run(req).Ok());
}

TEST_F(WebTest, StallTimeoutEndsATransferThatStopsReceiving) {
  WebRequest req = WebRequest::Get(server.Url("/slow"));  // headers only after 5 s
  // No overall timeout is set here; the silence before the headers alone has to end the transfer,
  // between the 1 s limit and the server's 5 s.
  req.stallTimeout = 1s;
  const auto start = std::chrono::steady_clock::now();
  const WebResult r = Run(req);
  EXPECT_TRUE(r.networkError) << r.status;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

TEST_F(WebTest, AbortCompletesOnceAsAborted) {
  std::optional<WebResult> got;
  int calls = 0;
  WebOperation op = client.Send(WebRequest::Get(server.Url("/slow")), [&](const WebResult& r) {
    got = r;
    ++calls;
  });
  std::this_thread::sleep_for(100ms);  // the transfer is under way
  MainThread::Drain();
  // Checked after a drain, so the operation is really unfinished and not just waiting for its
  // completion to run.
  EXPECT_FALSE(op.Done());
  op.Abort();
  // The second call must change nothing; the count at the end would show an extra completion.
  op.Abort();
  ASSERT_TRUE(DrainUntil([&] { return got.has_value(); }, 2s));
  EXPECT_TRUE(op.Done());
  EXPECT_TRUE(got->networkError);
  EXPECT_EQ(got->error, "Request aborted");
  // The operation keeps the same result that the callback was given.
  EXPECT_EQ(op.Result().error, "Request aborted");
  std::this_thread::sleep_for(20ms);
  MainThread::Drain();
  EXPECT_EQ(calls, 1);
}

TEST_F(WebTest, BytesSoFarAndProgressWhileRunning) {
  // Set before the request, so the server holds back the second half and the numbers below stand
  // still while they are checked.
  server.releaseDrip = false;
  WebOperation op = client.Send(WebRequest::Get(server.Url("/drip")));
  ASSERT_TRUE(DrainUntil([&] { return op.Received().size() == 500; }));
  EXPECT_FALSE(op.Done());
  EXPECT_EQ(op.Downloaded(), 500);
  EXPECT_EQ(op.Total(), 1000);
  EXPECT_FLOAT_EQ(op.Progress(), 0.5f);
  // The argument is an offset: with 500 bytes received, 400 gives the last 100.
  EXPECT_EQ(op.Received(400), Pattern().substr(400, 100));
  server.releaseDrip = true;
  ASSERT_TRUE(DrainUntil([&] { return op.Done(); }));
  EXPECT_EQ(op.Result().body, Pattern());
  EXPECT_EQ(op.Received(990), Pattern().substr(990));
  EXPECT_FLOAT_EQ(op.Progress(), 1.0f);
}

TEST_F(WebTest, ShutdownJoinsDropsUnfinishedCallbacksAndRefusesLaterSends) {
  int calls = 0;
  client.Send(WebRequest::Get(server.Url("/slow")), [&](const WebResult&) { ++calls; });
  std::this_thread::sleep_for(50ms);
  const auto start = std::chrono::steady_clock::now();
  client.Shutdown();
  // The slow answer needs 5 s, so a return within 2 s means the transfer was cut short and not
  // waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  std::optional<WebResult> late;
  client.Send(WebRequest::Get(server.Url("/hello")), [&](const WebResult& r) { late = r; });
  // A refusal after shutdown also goes through the queue and never runs inside Send.
  EXPECT_FALSE(late);
  ASSERT_TRUE(DrainUntil([&] { return late.has_value(); }));
  EXPECT_TRUE(late->networkError);
  EXPECT_NE(late->error.find("shut down"), std::string::npos);
  // Checked after the drains above, so a completion of the first request left in the queue would
  // have been counted.
  EXPECT_EQ(calls, 0);
}

TEST_F(WebTest, FacadeRunsRequestsAndStartsAgainAfterShutdown) {
  // The second round needs a working client again after the first round's shutdown.
  for (int round = 0; round < 2; ++round) {
    std::optional<WebResult> got;
    Web::Get(server.Url("/hello"), [&](const WebResult& r) { got = r; });
    ASSERT_TRUE(DrainUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->body, "hello world");
    // TearDown shuts down only the fixture's own client, so the facade has to be stopped here.
    Web::Shutdown();
  }
}
