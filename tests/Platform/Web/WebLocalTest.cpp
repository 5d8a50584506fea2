/*
 * Checks that the client serves local files through the same Run call and result type as HTTP,
 * from plain paths and file URLs, for reading, for a length query and for copying to another file.
 */
#include "Support/TempDir.h"
#include "WebFixture.h"

using namespace plat;
using namespace webtest;
using namespace std::string_literals;

TEST_F(WebTest, LocalFilesAreReadFromPathsAndFileUrls) {
  testsupport::TempDir tmp;
  // Eight bytes with a null and a non-ASCII one, so a text read or a stop at the null would change
  // the length.
  const std::string bytes = "bin\0ary\xff"s;
  testsupport::WriteFile(tmp / "dir with space/a.bin", bytes);
  const std::string path = (tmp / "dir with space/a.bin").string();
  for (const std::string& url : {path, "file://" + path, "FILE://" + path, "file://localhost" + path}) {
    const WebResult r = Run(WebRequest::Get(url));
    EXPECT_TRUE(r.Ok()) << url << ": " << r.error;
    EXPECT_EQ(r.body, bytes) << url;
    // No HTTP exchange takes place, so success comes without a status.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.downloaded, 8);
    EXPECT_EQ(r.total, 8);
  }
  const WebResult head = Run(WebRequest::Head(path));
  EXPECT_TRUE(head.Ok());
  EXPECT_EQ(head.body, "");
  EXPECT_EQ(head.Header("Content-Length").value_or("?"), "8");
}

TEST_F(WebTest, MissingOrUnreadableLocalFileGivesAnErrorAndNoBytes) {
  testsupport::TempDir tmp;
  // Besides the missing file, a folder and a URL without a path must fail too.
  for (const std::string& url :
       {(tmp / "missing.bin").string(), "file://" + (tmp / "missing.bin").string(), tmp.path().string(),
        "file://"s}) {
    const WebResult r = Run(WebRequest::Get(url));
    EXPECT_TRUE(r.networkError) << url;
    EXPECT_FALSE(r.httpError) << url;
    EXPECT_FALSE(r.error.empty()) << url;
    EXPECT_EQ(r.body, "") << url;
  }
}

TEST_F(WebTest, LocalFileCanBeCopiedToAFile) {
  testsupport::TempDir tmp;
  testsupport::WriteFile(tmp / "src.bin", "payload");
  WebRequest req = WebRequest::Get((tmp / "src.bin").string());
  req.toFile = tmp / "out/dst.bin";
  const WebResult r = Run(req);
  EXPECT_TRUE(r.Ok()) << r.error;
  // The bytes go to the file only, and the target's folder is created on the way.
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(testsupport::ReadFile(tmp / "out/dst.bin"), "payload");
  EXPECT_FALSE(std::filesystem::exists(tmp / "out/dst.bin.part"));
}
