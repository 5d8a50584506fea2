/*
 * Covers partial content: explicit ranges, resuming from bytes held in memory, and downloads to a
 * file. A download collects its bytes in a ".part" file beside the target and moves it into place
 * only on success, so the target holds either the old content or the complete new one. The
 * server's pattern body shows bytes that are lost, repeated or shifted.
 */
#include <thread>

#include "Support/TempDir.h"
#include "WebFixture.h"

using namespace plat;
using namespace webtest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

TEST_F(WebTest, RangedGetGivesThePartWith206) {
  // The end may be the total length itself; the server answers with the remaining bytes.
  WebRequest req = WebRequest::Get(server.Url("/bytes"));
  // The last offset is 999, so 900 bytes come back.
  req.headers = {{"Range", "bytes=100-1000"}};
  const WebResult r = Run(req);
  EXPECT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.status, 206);
  EXPECT_EQ(r.body, Pattern().substr(100));
  EXPECT_TRUE(r.Header("Content-Range"));
}

TEST_F(WebTest, ResumeInMemoryAppendsA206AndRestartsOnA200) {
  struct Case {
    const char* path;
    std::size_t held;
    bool ok;
  } cases[] = {
      {"/bytes", 300, true},    // 206: appended
      {"/bytes", 0, true},      // nothing held: a plain GET
      {"/norange", 300, true},  // 200: the whole body replaces what was held
      {"/badrange", 300, false},  // a part from another offset would corrupt the body
  };
  for (const auto& c : cases) {
    WebRequest req = WebRequest::Get(server.Url(c.path));
    req.resume = true;
    // The held bytes are a true prefix of the body, so appending the other 700 to 300 gives the
    // whole pattern.
    req.held = Pattern().substr(0, c.held);
    const WebResult r = Run(req);
    if (!c.ok) {
      EXPECT_TRUE(r.networkError) << c.path;
      // The range answer starts at another offset than the one asked for, and the error has to say
      // so.
      EXPECT_NE(r.error.find("offset"), std::string::npos) << r.error;
      continue;
    }
    EXPECT_TRUE(r.Ok()) << c.path << ": " << r.error;
    EXPECT_EQ(r.body, Pattern()) << c.path << " " << c.held;
    // Counts the held bytes as well: 300 held and 700 received give 1000.
    EXPECT_EQ(r.downloaded, 1000) << c.path;
    EXPECT_EQ(r.total, 1000) << c.path;
  }
}

TEST_F(WebTest, DownloadToFileResumesThePartAndMovesItIntoPlace) {
  testsupport::TempDir tmp;
  const fs::path target = tmp / "dl/bundle.bin";
  struct Case {
    const char* path;
    // Without resume the part on disk must be discarded, not continued.
    bool resume;
  } cases[] = {{"/bytes", true}, {"/norange", true}, {"/bytes", false}};
  for (const auto& c : cases) {
    // A successful case moves the part away and replaces the target, so each case lays out both
    // again.
    fs::remove_all(tmp / "dl");
    // The first 400 bytes of the real body, so a correct append yields exactly the pattern.
    testsupport::WriteFile(fs::path(target.string() + ".part"), Pattern().substr(0, 400));
    testsupport::WriteFile(target, "old version");
    WebRequest req = WebRequest::Get(server.Url(c.path));
    req.toFile = target;
    req.resume = c.resume;
    const WebResult r = Run(req);
    EXPECT_TRUE(r.Ok()) << c.path << ": " << r.error;
    EXPECT_EQ(r.body, "");
    EXPECT_EQ(r.downloaded, 1000);
    EXPECT_EQ(testsupport::ReadFile(target), Pattern()) << c.path << " resume " << c.resume;
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
  }
}

TEST_F(WebTest, FailedDownloadLeavesTheTargetAndKeepsThePart) {
  testsupport::TempDir tmp;
  const fs::path target = tmp / "t.bin", part = tmp / "t.bin.part";
  testsupport::WriteFile(target, "old version");
  // Not a prefix of the pattern, so it can be recognised wherever it survives.
  testsupport::WriteFile(part, "0123");

  WebRequest notFound = WebRequest::Get(server.Url("/missing"));
  notFound.toFile = target;
  // Even with resume set, the body of the 404 must not be appended to the part.
  notFound.resume = true;
  const WebResult r = Run(notFound);
  EXPECT_TRUE(r.httpError);
  EXPECT_EQ(testsupport::ReadFile(target), "old version");
  EXPECT_EQ(testsupport::ReadFile(part), "0123");

  server.releaseDrip = false;
  WebRequest drip = WebRequest::Get(server.Url("/drip"));
  // Resume stays off, so the part starts over and "0123" must not remain in front of the new
  // bytes.
  drip.toFile = target;
  std::optional<WebResult> got;
  WebOperation op = client.Send(drip, [&](const WebResult& x) { got = x; });
  // The server holds the rest back, so the abort lands at exactly 500 bytes.
  ASSERT_TRUE(DrainUntil([&] { return op.Downloaded() == 500; }));
  op.Abort();
  ASSERT_TRUE(DrainUntil([&] { return got.has_value(); }));
  EXPECT_TRUE(got->networkError);
  EXPECT_EQ(testsupport::ReadFile(target), "old version");
  EXPECT_EQ(testsupport::ReadFile(part), Pattern().substr(0, 500));  // ready for a resume
}
