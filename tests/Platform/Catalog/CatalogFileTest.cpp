/*
 * Exercises the catalog's JSON form and the index built over it: round trips, the reasons given
 * for malformed documents, the rules for relative paths, and the resolving of keys and labels. Doc
 * and Entry compose JSON text so that a case can spoil one part while the rest stays valid. The
 * index test skips the text and fills a Catalog directly.
 */
#include <gtest/gtest.h>

#include "CatalogFixture.h"
#include "Platform/Catalog/CatalogIndex.h"

namespace {

using plat::Catalog;
using plat::CatalogError;
using plat::CatalogIndex;

// Well-formed as a digest, being 64 hex digits; no file is read here, so it need not match any
// content.
const std::string kSha(64, 'a');

// The pieces are pasted in as raw JSON: the caller puts the commas between entries, and head
// replaces the whole header so that a case can drop or change a field.
std::string Doc(const std::string& entries, const std::string& head = R"("format": 1, "id": "main", "version": "v")") {
  return "{" + head + R"(, "entries": [)" + entries + "]}";
}
// extra follows the last field and so must begin with a comma. file is not escaped, so "a\\\\b" in
// a case is a\\b in the JSON and a\b once parsed.
std::string Entry(const std::string& key, const std::string& extra = "", const std::string& file = "a/b.txt") {
  return R"({"key": ")" + key + R"(", "file": ")" + file + R"(", "size": 3, "sha256": ")" + kSha +
         R"(", "type": "text")" + extra + "}";
}

TEST(CatalogFile, WriteThenParseKeepsEverythingInOrder) {
  Catalog c{"main", "v7", {}};
  // B is added before A, so a writer or parser that sorted by key would fail the checks below.
  c.entries.push_back({"B", "x/b.bytes", 10, kSha, "bytes", {}, {"L"}});
  c.entries.push_back({"A", "a.png", 0, std::string(64, '0'), "image", {"B"}, {"L", "M"}});
  const Catalog back = plat::ParseCatalog(plat::WriteCatalog(c));
  EXPECT_EQ(back.id, "main");
  EXPECT_EQ(back.version, "v7");
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[0].key, "B");
  EXPECT_EQ(back.entries[1].file, "a.png");
  EXPECT_EQ(back.entries[1].deps, std::vector<std::string>{"B"});
  EXPECT_EQ(back.entries[1].labels, (std::vector<std::string>{"L", "M"}));
  EXPECT_EQ(back.entries[0].size, 10);
}

TEST(CatalogFile, EmbeddedNulsSurviveAWriteAndRead) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after the NUL. "v\0" and "7" are separate literals because \07
  // would be read as a single octal escape.
  Catalog c{"ma\0in"s, "v\0" "7"s, {}};
  // The entry depends on its own key, so a key cut at the NUL on one side only would be refused as
  // unknown.
  c.entries.push_back({"K\0ey"s, "x/b.bytes", 10, kSha, "bytes", {"K\0ey"s}, {"L\0b"s}});
  const Catalog back = plat::ParseCatalog(plat::WriteCatalog(c));
  EXPECT_EQ(back.id, c.id);
  EXPECT_EQ(back.version, c.version);
  ASSERT_EQ(back.entries.size(), 1u);
  EXPECT_EQ(back.entries[0].key, c.entries[0].key);
  EXPECT_EQ(back.entries[0].deps, c.entries[0].deps);
  EXPECT_EQ(back.entries[0].labels, c.entries[0].labels);
}

TEST(CatalogFile, MalformedDocumentsAreRejectedWithTheReason) {
  // In the first deep case 512 brackets fill offsets 0 to 511, so the one at offset 512 is the
  // first beyond the limit.
  struct Case {
    std::string doc, reason;
  } cases[] = {
      {"{", "offset"},
      {std::string(2'000'000, '['), "offset 512: nested deeper than 512 levels"},
      {"{\"format\": 1, \"entries\": [" + std::string(100'000, '['), "nested deeper"},
      {"[]", "not an object"},
      {Doc("", R"("format": 2, "id": "main", "version": "v")"), "format"},
      {Doc("", R"("format": 1, "version": "v")"), "\"id\""},
      {Doc(Entry("A") + "," + Entry("A")), "repeated key"},
      {Doc(Entry("A", R"(, "deps": ["Z"])")), "unknown key \"Z\""},
      {Doc(Entry("A", "", "../evil.txt")), "unsafe"},
      {Doc(Entry("A", "", "/etc/passwd")), "unsafe"},
      {Doc(Entry("A", "", "a//b")), "unsafe"},
      {Doc(Entry("A", "", "a\\\\b")), "unsafe"},
      {Doc(R"({"key": "A", "file": "a", "size": -1, "sha256": ")" + kSha + R"(", "type": "text"})"), "size"},
      {Doc(R"({"key": "A", "file": "a", "size": 1, "sha256": "ABC", "type": "text"})"), "sha256"},
      {Doc(R"({"key": "A", "file": "a", "size": 1, "sha256": ")" + kSha + R"(", "type": "Te xt"})"), "type"},
      {Doc(Entry("A", R"(, "labels": [1])")), "labels"},
      {Doc(R"({"file": "a", "size": 1, "sha256": ")" + kSha + R"(", "type": "text"})"), "\"key\""},
  };
  for (const auto& c : cases) {
    try {
      plat::ParseCatalog(c.doc);
      ADD_FAILURE() << "accepted: " << c.doc;
    } catch (const CatalogError& e) {
      // Only a fragment of the message is required, so its wording around the reason may change.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(CatalogFile, SafeRelativePaths) {
  // Dots are refused only as a whole path component; "..a" and "b.." are ordinary names.
  for (const char* ok : {"a", "a/b.c", "x y/z", "..a/b.."}) EXPECT_TRUE(plat::IsSafeRelativePath(ok)) << ok;
  for (const char* bad : {"", "/a", "a/", "a/../b", "..", "./a", "a\\b"}) EXPECT_FALSE(plat::IsSafeRelativePath(bad)) << bad;
}

TEST(CatalogIndex, ResolvesKeysAndLabelsWithDependenciesOnceEach) {
  Catalog c{"main", "v", {}};
  // The key doubles as the file name, and the order of the calls below fixes the indices: A is 0,
  // E is 4.
  auto add = [&](std::string k, std::vector<std::string> deps, std::vector<std::string> labels) {
    c.entries.push_back({k, k, 1, kSha, "text", std::move(deps), std::move(labels)});
  };
  add("A", {"B"}, {});
  add("B", {"C"}, {"L"});
  add("C", {"A"}, {});  // a cycle must not loop
  add("D", {}, {"L"});
  add("E", {}, {});
  const CatalogIndex idx(c);
  const std::vector<std::string> a{"A"};
  EXPECT_EQ(idx.Resolve(a).entries, (std::vector<std::size_t>{0, 1, 2}));
  const std::vector<std::string> l{"L", "D"};
  // L marks B and D; B brings in C, and C brings in A. D is also asked for by name but appears
  // once, and the result is in catalog order, not the order of discovery.
  EXPECT_EQ(idx.Resolve(l).entries, (std::vector<std::size_t>{0, 1, 2, 3}));
  const std::vector<std::string> unknown{"E", "nope"};
  EXPECT_EQ(idx.Resolve(unknown).unknown, "nope");
  // The cycle leads back to A, yet an entry is not listed among its own dependencies.
  EXPECT_EQ(idx.DepsOf(0), (std::vector<std::size_t>{1, 2}));
  // Keys come first in catalog order, then the labels, with L listed once though two entries carry
  // it.
  EXPECT_EQ(idx.LocatorKeys(), (std::vector<std::string>{"A", "B", "C", "D", "E", "L"}));
}

}  // namespace
