/*
 * Runs an AddressAssetService against real files and zip archives in a temporary folder to pin
 * down where LoadFile takes its bytes from. The fixture puts the same relative name in four
 * places, each with its own text, so the text read back names the source that won. Each test sets
 * the archive paths it needs, then reads synchronously or waits for the callback.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <system_error>

#include "Tavorine/Core/Version/VersionUtil.h"
#include "Tavorine/Services/Assets/AssetFixture.h"

namespace assettest {
namespace {

using Bytes = Tavorine::IAssetService::Bytes;

std::string Text(const Bytes& b) { return std::string(b.begin(), b.end()); }

void MakeZip(const std::filesystem::path& file, const std::map<std::string, std::string>& entries) {
  std::filesystem::create_directories(file.parent_path());
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, bytes] : entries) {
    // The last argument 0 leaves the buffer with the map. libzip reads it only in zip_close, so
    // the entries must outlive that call.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

struct LoadFileTest : AssetTest {
  void SetUp() override {
    AssetTest::SetUp();
    content = (tmp / "content").string();
    testsupport::WriteFile(tmp / "content/cfg/a.txt", "folder");
    testsupport::WriteFile(tmp / "plain.txt", "plain");
    MakeZip(tmp / "app.apk", {{"assets/cfg/a.txt", "package"}, {"assets/cfg/b.txt", "package b"}});
    MakeZip(tmp / "main.obb", {{"assets/cfg/a.txt", "obb"}});
    testsupport::WriteFile(tmp / "broken.obb", "not a zip");
    // The number is set before the path is asked for, so the copy lands in the folder that belongs
    // to hot-fix 1.
    Tavorine::VersionUtil::SetHotfixNumber(1);
    testsupport::WriteFile(Tavorine::VersionUtil::HotfixRuntimePath() + "/cfg/a.txt", "hotfix");
  }
  // Starts from the current settings and changes one field, so the rest of the configuration
  // survives.
  void Package(const std::string& path) {
    plat::AppSettings s = plat::Application::Settings();
    s.packagePath = path;
    plat::Application::Configure(s);
  }
  std::string content;
  Tavorine::AddressAssetService files;
};

TEST_F(LoadFileTest, APackagedFileComesFromTheHotfixCopyTheExpansionFileOrThePackage) {
  struct Case {
    const char* what;
    std::string rel;
    int hotfix;
    bool readHotfix;
    std::string obb, package, want;
  };
  const std::string apk = (tmp / "app.apk").string(), obb = (tmp / "main.obb").string();
  const Case cases[] = {
      {"hot-fix copy wins", "cfg/a.txt", 1, true, "", apk, "hotfix"},
      {"not asked for the copy", "cfg/a.txt", 1, false, "", apk, "package"},
      {"no hot-fix number", "cfg/a.txt", 0, true, "", apk, "package"},
      {"no copy of that file", "cfg/b.txt", 1, true, "", apk, "package b"},
      {"expansion file, never the package", "cfg/b.txt", 0, true, obb, apk, ""},
      {"expansion file", "cfg/a.txt", 0, false, obb, apk, "obb"},
      {"no package file: the content folder", "cfg/a.txt", 0, true, "", "", "folder"},
      {"missing entry", "cfg/none.txt", 0, true, "", apk, ""},
      {"missing file in the content folder", "cfg/none.txt", 0, true, "", "", ""},
  };
  // Every row sets the number, the expansion file and the package, so nothing carries over from
  // the row before.
  for (const Case& c : cases) {
    Tavorine::VersionUtil::SetHotfixNumber(c.hotfix);
    files.SetOBBPath(c.obb);
    Package(c.package);
    EXPECT_EQ(Text(files.LoadFile(content + "/" + c.rel, c.readHotfix)), c.want) << c.what;
  }
}

TEST_F(LoadFileTest, PlainPathsAreReadAsTheyAreAndAMissingOneIsAnError) {
  EXPECT_EQ(Text(files.LoadFile((tmp / "plain.txt").string(), true)), "plain");
  EXPECT_THROW(files.LoadFile((tmp / "none.txt").string(), true), std::system_error);
}

TEST_F(LoadFileTest, ABrokenExpansionFileGivesNoBytesAndAClearError) {
  files.SetOBBPath((tmp / "broken.obb").string());
  // A damaged archive is not an exception, and the content folder's own copy of a.txt is not used
  // instead.
  EXPECT_TRUE(files.LoadFile(content + "/cfg/a.txt", false).empty());
  EXPECT_TRUE(Logged("broken.obb"));
}

TEST_F(LoadFileTest, TheAsynchronousReadAlwaysTakesTheHotfixCopyAndCallsBackLater) {
  struct Case {
    std::string path, want;
  };
  // No flag asks for the hot-fix copy here, yet the first path yields it. The missing file yields
  // empty bytes where the synchronous read throws.
  for (const Case& c : {Case{content + "/cfg/a.txt", "hotfix"}, Case{(tmp / "plain.txt").string(), "plain"},
                        Case{(tmp / "none.txt").string(), ""}}) {
    bool called = false;
    Bytes got;
    files.LoadFileAsync(c.path, [&](Bytes b) {
      called = true;
      got = std::move(b);
    });
    EXPECT_FALSE(called) << c.path;
    // The callback writes to locals by reference, so the wait has to finish inside this iteration.
    ASSERT_TRUE(WaitFor([&] { return called; })) << c.path;
    EXPECT_EQ(Text(got), c.want) << c.path;
  }
}

}  // namespace
}  // namespace assettest
