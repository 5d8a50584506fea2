/*
 * Runs plat::BuildCatalog on temporary folders and checks what it derives from the files, what
 * catalog-source.json overrides and when the version changes. The first test takes one good folder
 * through several rebuilds; the second feeds it faulty source files and expects a CatalogError
 * that tells the cause.
 */
#include <gtest/gtest.h>

#include "CatalogFixture.h"
#include "Platform/Catalog/CatalogBuilder.h"

namespace cattest {
namespace {

TEST(CatalogBuilder, ListsFilesWithTypesKeysSizesAndHashes) {
  testsupport::TempDir d;
  testsupport::WriteFile(d / "ui/Main.template.json", "{}");
  testsupport::WriteFile(d / "scenes/MainScene.scene.json", "[]");
  testsupport::WriteFile(d / "img/Icon.PNG", "png");
  testsupport::WriteFile(d / "code/Hotfix.dll.bytes", "dll");
  testsupport::WriteFile(d / "notes.txt", "hi");
  testsupport::WriteFile(d / "README", "raw");
  testsupport::WriteFile(d / ".hidden/x.txt", "no");
  testsupport::WriteFile(d / "catalog.json", "old output");
  testsupport::WriteFile(d / "settings.json", "{}");
  // The deps list names keys, not files: "notes" is the key derived from notes.txt.
  testsupport::WriteFile(d / "catalog-source.json", R"({"id": "base", "assets": {
      "code/Hotfix.dll.bytes": {"key": "DLL_Hotfix", "labels": ["boot"], "deps": ["notes"]}}})");

  const plat::Catalog c = plat::BuildCatalog(d.path());
  EXPECT_EQ(c.id, "base");
  // Flattening each entry to file=key:type lets one comparison cover order, keys and types.
  // Entries are sorted by file in byte order, so README precedes code. The hidden folder,
  // catalog.json, settings.json and catalog-source.json must not appear.
  std::vector<std::string> got;
  for (const auto& e : c.entries) got.push_back(e.file + "=" + e.key + ":" + e.type);
  EXPECT_EQ(got, (std::vector<std::string>{"README=README:bytes", "code/Hotfix.dll.bytes=DLL_Hotfix:bytes",
                                           "img/Icon.PNG=img/Icon:image", "notes.txt=notes:text",
                                           "scenes/MainScene.scene.json=scenes/MainScene:scene",
                                           "ui/Main.template.json=ui/Main:template"}));
  // Entry 1 is code/Hotfix.dll.bytes, whose content "dll" is 3 bytes long.
  EXPECT_EQ(c.entries[1].size, 3);
  EXPECT_EQ(c.entries[1].sha256, plat::Sha256Hex("dll"));
  EXPECT_EQ(c.entries[1].labels, std::vector<std::string>{"boot"});
  EXPECT_EQ(c.entries[1].deps, std::vector<std::string>{"notes"});

  // The derived version follows the content; an explicit one wins.
  const std::string v1 = c.version;
  // Rebuilding an untouched folder must give the same version, so it cannot depend on the time of
  // the build.
  EXPECT_EQ(plat::BuildCatalog(d.path()).version, v1);
  testsupport::WriteFile(d / "notes.txt", "changed");
  EXPECT_NE(plat::BuildCatalog(d.path()).version, v1);
  EXPECT_EQ(plat::BuildCatalog(d.path(), {"other", "7"}).version, "7");
  // The id passed by the caller also beats "base" from the source file.
  EXPECT_EQ(plat::BuildCatalog(d.path(), {"other", "7"}).id, "other");
}

TEST(CatalogBuilder, InconsistentSourcesAreErrors) {
  struct Case {
    std::string source, error;
  } cases[] = {
      {R"({"assets": {"a.txt": {"key": "b"}}})", "repeated key"},
      {R"({"assets": {"a.txt": {"deps": ["zzz"]}}})", "unknown key \"zzz\""},
      {R"({"assets": {"gone.txt": {}}})", "\"gone.txt\" is not a file"},
      {R"({"assets": [1]})", "\"assets\""},
      {"{", "catalog-source.json"},
  };
  // Each case gets a fresh folder with a.txt and b.txt. In the first, a.txt is given the key "b",
  // which b.txt already derives from its own name.
  for (const auto& k : cases) {
    testsupport::TempDir d;
    testsupport::WriteFile(d / "a.txt", "a");
    testsupport::WriteFile(d / "b.txt", "b");
    testsupport::WriteFile(d / "catalog-source.json", k.source);
    try {
      plat::BuildCatalog(d.path());
      // Reached only when nothing was thrown; without it an accepted bad source would pass
      // unnoticed.
      ADD_FAILURE() << "accepted " << k.source;
    } catch (const plat::CatalogError& e) {
      EXPECT_NE(std::string(e.what()).find(k.error), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace cattest
