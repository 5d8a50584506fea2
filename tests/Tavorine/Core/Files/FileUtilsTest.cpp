/*
 * Tests MD5 digests of files and the choice between a packaged file and its hot-fix copy. A copy
 * is looked for under the persistent folder, then version, then hot-fix number, then the path
 * relative to the content folder. If no copy qualifies, the caller's path comes back unchanged.
 */
#include "Tavorine/Core/Files/FileUtils.h"

#include <gtest/gtest.h>

#include "Support/TempDir.h"

namespace Tavorine {
namespace {

TEST(FileUtils, Md5OfFiles) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "empty", "");
  testsupport::WriteFile(dir / "abc", "abc");
  std::string big;  // larger than one read chunk, so the digest is streamed
  for (int i = 0; i < 100000; ++i) big += "1234567890";
  testsupport::WriteFile(dir / "big", big);
  EXPECT_EQ(FileUtils::GetFileMd5((dir / "empty").string()), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(FileUtils::GetFileMd5((dir / "abc").string()), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(FileUtils::GetFileMd5((dir / "big").string()), "061e54a2c394516de5111bc20625f03c");
  // An unreadable path gives an empty string, which cannot be confused with an empty file, whose
  // digest is still 32 hex digits.
  EXPECT_EQ(FileUtils::GetFileMd5((dir / "missing").string()), "");
  EXPECT_EQ(FileUtils::GetFileMd5(dir.path().string()), "");
}

// dir must stay the first member, since the initialisers of content and version use it.
class HotfixPath : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string content = (dir / "content").string();
  VersionSettings version{"1.2.3", (dir / "persist").string()};
};

TEST_F(HotfixPath, CopyInTheHotfixFolderWins) {
  testsupport::WriteFile(dir / "persist/1.2.3/4/Config/a.bin", "new");
  EXPECT_EQ(FileUtils::ResolveHotfixPath(content + "/Config/a.bin", content, version, 4),
            "file://" + version.persistentDataPath + "/1.2.3/4/Config/a.bin");
}

TEST_F(HotfixPath, PackagedFileWhenNoCopyOrNoHotfix) {
  testsupport::WriteFile(dir / "persist/1.2.3/4/a.bin", "new");
  struct Case {
    std::string path;
    std::int32_t hotfix;
  };
  // The only copy belongs to hot-fix 4, and number 5 does not fall back to it. The path content +
  // "x/a.bin" shares the folder's text but not its separator, so a bare prefix test would wrongly
  // accept it. The last case has nothing after the folder and would otherwise resolve to the
  // hot-fix folder itself.
  for (const auto& c : {Case{content + "/b.bin", 4},            // no copy
                        Case{content + "/a.bin", 0},            // hot-fix number 0
                        Case{content + "/a.bin", 5},            // copy of another hot-fix
                        Case{content + "x/a.bin", 4},           // not inside the folder
                        Case{(dir / "elsewhere/a.bin").string(), 4},
                        Case{content + "/", 4}})
    EXPECT_EQ(FileUtils::ResolveHotfixPath(c.path, content, version, c.hotfix), c.path) << c.path;
}

TEST_F(HotfixPath, FolderNamedLikeTheFileIsNoCopy) {
  // The name exists but is a folder, so a plain existence check would pick it; only a file counts
  // as a copy.
  std::filesystem::create_directories(dir / "persist/1.2.3/4/a.bin");
  EXPECT_EQ(FileUtils::ResolveHotfixPath(content + "/a.bin", content, version, 4), content + "/a.bin");
}

}  // namespace
}  // namespace Tavorine
