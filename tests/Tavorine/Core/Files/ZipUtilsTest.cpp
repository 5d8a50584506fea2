/*
 * Builds real archives in a temporary folder, unpacks them with ZipUtils and compares the
 * resulting tree and messages. The blocking call returns a single space on success and text
 * starting with "1; " on failure. The asynchronous call reports through callbacks instead: a
 * total, then one progress event per file, or an error. Many cases check that entries cannot write
 * outside the target folder, either by name or through symbolic links.
 */
#include "Tavorine/Core/Files/ZipUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "Support/TempDir.h"

namespace fs = std::filesystem;

namespace Tavorine {
namespace {

// data holds the contents of a file or the target of a link; folders ignore it.
struct Entry {
  std::string name;
  std::string data;
  enum Kind { File, Dir, Link } kind = File;
};

// Writes a real archive with libzip; names are stored exactly as given.
void MakeZip(const fs::path& path, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& e : entries) {
    zip_int64_t idx;
    if (e.kind == Entry::Dir) {
      idx = zip_dir_add(z, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // The final 0 leaves the buffer with the caller. libzip reads it only when the archive is
      // closed, so entries must stay alive until zip_close.
      zip_source_t* src = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
      idx = zip_file_add(z, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      // A successful add takes over the source, so it is freed here only on failure; freeing it in
      // both cases would release it twice.
      if (idx < 0) zip_source_free(src);
    }
    ASSERT_GE(idx, 0) << e.name << ": " << zip_strerror(z);
    // For Unix entries the high 16 bits of the attributes hold the file mode. The link type with
    // 0777 is octal 120777, or 0xA1FF, giving 0xA1FF0000.
    if (e.kind == Entry::Link)
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  ASSERT_EQ(zip_close(z), 0);
}

// Every path under `root`, relative, sorted.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> out;
  if (!fs::exists(root)) return out;
  for (auto& e : fs::recursive_directory_iterator(root)) out.push_back(fs::relative(e.path(), root).string());
  // Directory iteration has no fixed order, so sorting makes the lists comparable.
  std::sort(out.begin(), out.end());
  return out;
}

class Zip : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  fs::path zip = dir / "a.zip";
  // The target sits one level below box, so an entry such as ../evil would land in box, where the
  // tests can see it.
  fs::path out = dir / "box" / "out";
};

TEST_F(Zip, ExtractsFoldersAndFilesInOrder) {
  std::string big(50000, 'x');
  big[12345] = 'y';
  MakeZip(zip, {{"top.txt", "top"}, {"sub/", "", Entry::Dir}, {"sub/deep/f.bin", big}, {"a\\b", "bs"},
                {"empty/", "", Entry::Dir}});
  // Longer than the new "top", so a file overwritten without truncation would keep a visible tail.
  testsupport::WriteFile(out / "top.txt", "old content that is longer");
  std::string padded(" ");  // the archive path is trimmed
  padded += zip.string();
  padded += '\n';
  EXPECT_EQ(ZipUtils::unZipFile(padded, out.string()), " ");
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a\\b", "empty", "sub", "sub/deep", "sub/deep/f.bin", "top.txt"}));
  EXPECT_EQ(testsupport::ReadFile(out / "top.txt"), "top");  // replaced, not appended
  EXPECT_EQ(testsupport::ReadFile(out / "sub/deep/f.bin"), big);
  EXPECT_EQ(testsupport::ReadFile(out / "a\\b"), "bs");  // a backslash is part of the name
}

TEST_F(Zip, HostileEntriesAreRefusedAndNothingLandsOutside) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
  };
  const Case cases[] = {
      {"parent step", {{"ok.txt", "1"}, {"../evil", "x"}, {"after.txt", "2"}}},
      {"nested parent step", {{"ok.txt", "1"}, {"d/../../evil", "x"}}},
      {"absolute", {{"ok.txt", "1"}, {"/abs", "x"}}},
      {"symlink entry", {{"ok.txt", "1"}, {"link", "..", Entry::Link}, {"link/evil", "x"}}},
      {"parent folder entry", {{"ok.txt", "1"}, {"../", "", Entry::Dir}}},
  };
  for (const auto& c : cases) {
    // Each case starts from an empty box; files left by an earlier case would blur the tree
    // comparison.
    fs::remove_all(dir / "box");
    MakeZip(zip, c.entries);
    std::string r = ZipUtils::unZipFile(zip.string(), out.string());
    EXPECT_TRUE(r.starts_with("1; ")) << c.what << ": " << r;
    // Entries before the refused one stay; nothing after it, nothing beside the target.
    EXPECT_EQ(Tree(dir / "box"), (std::vector<std::string>{"out", "out/ok.txt"})) << c.what;
  }
  EXPECT_FALSE(fs::exists("/abs"));
}

TEST_F(Zip, LinkAlreadyInTheTargetIsNotFollowed) {
  fs::create_directories(out);
  fs::create_directories(dir / "outside");
  fs::create_directory_symlink(dir / "outside", out / "l");
  fs::create_symlink(dir / "outside" / "f", out / "f");
  // The first name passes through a linked folder; the second is itself a link whose target does
  // not exist yet, so following it would create outside/f.
  for (const char* name : {"l/evil", "f"}) {
    MakeZip(zip, {{name, "x"}});
    EXPECT_TRUE(ZipUtils::unZipFile(zip.string(), out.string()).starts_with("1; ")) << name;
  }
  EXPECT_TRUE(fs::is_empty(dir / "outside"));
}

TEST_F(Zip, MissingOrCorruptArchive) {
  EXPECT_TRUE(ZipUtils::unZipFile((dir / "none.zip").string(), out.string()).starts_with("1; "));
  // Starts with the zip signature, so a check of the first bytes alone would accept it.
  testsupport::WriteFile(zip, "PK\x03\x04 not really a zip");
  EXPECT_TRUE(ZipUtils::unZipFile(zip.string(), out.string()).starts_with("1; "));
}

// Collects callback events in order with the thread of the latest one. The lock covers both
// fields, as callbacks arrive on another thread.
struct Recorder {
  std::mutex m;
  std::vector<std::string> events;
  std::thread::id thread;
  void Add(std::string e) {
    std::lock_guard l(m);
    thread = std::this_thread::get_id();
    events.push_back(std::move(e));
  }
};

// Waits for the work to finish before returning, which keeps the captured references valid during
// the callbacks and lets the caller read rec without locking.
void RunAsync(const fs::path& zip, const fs::path& out, Recorder& rec) {
  ZipUtils::unZipFileAsync(
      zip.string(), out.string(), [&] { rec.Add("error"); },
      [&](std::int64_t total) { rec.Add("total " + std::to_string(total)); },
      [&](std::int64_t done, std::int64_t total, const std::string& path) {
        rec.Add(std::to_string(done) + "/" + std::to_string(total) + " " + fs::relative(path, out).string());
      })
      .get();
}

TEST_F(Zip, AsyncReportsCountThenProgressOnTheWorker) {
  MakeZip(zip, {{"d/", "", Entry::Dir}, {"d/a", "1"}, {"b", "2"}});
  Recorder rec;
  RunAsync(zip, out, rec);
  // The archive has three entries but the total is 2, because folders are neither counted nor
  // reported.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"total 2", "1/2 d/a", "2/2 b"}));
  EXPECT_NE(rec.thread, std::this_thread::get_id());
}

TEST_F(Zip, AsyncEdgeCases) {
  MakeZip(zip, {{"d/", "", Entry::Dir}, {"d/e/", "", Entry::Dir}});
  Recorder folders;
  RunAsync(zip, out, folders);
  // Only folders: the total is 0 and no progress follows, yet the folders are still created.
  EXPECT_EQ(folders.events, (std::vector<std::string>{"total 0"}));
  EXPECT_TRUE(fs::is_directory(out / "d/e"));

  Recorder missing;
  RunAsync(dir / "none.zip", out, missing);
  // An archive that cannot be opened gives the error alone, with no total before it.
  EXPECT_EQ(missing.events, (std::vector<std::string>{"error"}));

  MakeZip(zip, {{"a", "1"}, {"../evil", "x"}});
  Recorder hostile;
  RunAsync(zip, out, hostile);
  // The total is announced before the refused entry is reached and includes it, so a listener can
  // see 1/2 followed by an error and must not wait for 2/2.
  EXPECT_EQ(hostile.events, (std::vector<std::string>{"total 2", "1/2 a", "error"}));
  EXPECT_FALSE(fs::exists(dir / "box" / "evil"));
}

}  // namespace
}  // namespace Tavorine
