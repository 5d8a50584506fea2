// The module contract list, walked: every member docs/contract/*.tsv names (the files of every
// area, whoever added them) is reached by name from a Lua module and from a native module, each
// loaded through its real host. A failure names the file and line of the entry.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "Platform/Runtime/ByName.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixApp_Reflect.h"
#include "Tavorine/Hotfix/HotfixTestSupport.h"

namespace contract {
namespace {

namespace fs = std::filesystem;
using plat::Value;

// One line of a list. The file and line travel with the names through the walkers, so that a
// failure can point back to its source.
struct Entry {
  std::string file;
  int line;
  std::string type, member, kind;
};

// Every entry of every list, in file-name order. A malformed line is a failure naming it.
std::vector<Entry> ReadContract(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().extension() == ".tsv") files.push_back(f.path());
  // Directory iteration has no specified order; sorting keeps the entries and their failures in
  // the same order on every run.
  std::sort(files.begin(), files.end());
  std::vector<Entry> out;
  for (const fs::path& p : files) {
    std::ifstream in(p);
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
      // Counted before comments and blank lines are skipped, so the number matches the one an
      // editor shows.
      ++n;
      if (text.empty() || text[0] == '#') continue;
      std::vector<std::string> cols;
      std::size_t start = 0;
      // Cuts at each tab and leaves the rest for the push after the loop. Two tabs in a row give
      // an empty column, so the count still tells whether the line has its four.
      for (std::size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
        cols.push_back(text.substr(start, tab - start));
      cols.push_back(text.substr(start));
      const std::string where = p.filename().string() + ":" + std::to_string(n);
      if (cols.size() != 4) {
        // A non-fatal failure: the remaining lines are still read, and one run reports every
        // malformed line.
        ADD_FAILURE() << where << ": " << cols.size() << " columns, not type, member, kind, where";
        continue;
      }
      if (plat::byname::KindNamed(cols[2]) == plat::byname::MemberKind::None) {
        ADD_FAILURE() << where << ": unknown kind '" << cols[2] << "'";
        continue;
      }
      // The fourth column, where, is required above but not kept.
      out.push_back({p.filename().string(), n, cols[0], cols[1], cols[2]});
    }
  }
  return out;
}

// The walkers receive plain nested lists, so the order file, line, type, member, kind is the
// contract between this function and both of them.
Value AsValue(const std::vector<Entry>& entries) {
  std::vector<Value> list;
  for (const Entry& e : entries)
    list.push_back(Value::List({Value(e.file), Value(e.line), Value(e.type), Value(e.member), Value(e.kind)}));
  return Value::List(std::move(list));
}

std::vector<std::string> Strings(const Value& v) {
  std::vector<std::string> out;
  if (const auto* items = v.Items())
    for (const Value& s : items->items) out.push_back(s.As<std::string>());
  return out;
}

class ContractTest : public coretest::AppTest {
 protected:
  // Loads the walker script through the real interpreter host. The image is signed with the same
  // test key whose verifier the host was given. The walk returns one string per failed entry, so
  // an empty result means that everything was reached.
  std::vector<std::string> WalkInLua(const std::vector<Entry>& entries) {
    Tavorine::HotfixApp_Interpreter app(hotfix_test::Key().Verifier());
    const hotfix_test::Bytes walker = hotfix_test::ReadBinary(TAV_CONTRACT_LUA "/Walker.lua");
    app.Load(walker, hotfix_test::Key().Sign(walker));
    return Strings(app.InvokeStatic("Contract.Walker", "Walk", plat::ArgList{AsValue(entries)}));
  }
  // The same walk with a compiled module in the reflecting host; it takes the same list and
  // returns the same form of failures, so the tests can treat both alike.
  std::vector<std::string> WalkNatively(const std::vector<Entry>& entries) {
    Tavorine::HotfixApp_Reflect app(hotfix_test::Key().Verifier());
    const hotfix_test::Bytes walker = hotfix_test::ReadBinary(TAV_NATIVE_WALKER);
    app.Load(walker, hotfix_test::Key().Sign(walker));
    return Strings(app.InvokeStatic("Contract.NativeWalker", "Walk", plat::ArgList{AsValue(entries)}));
  }
};

TEST_F(ContractTest, EveryListedMemberIsReachableFromALuaModule) {
  const std::vector<Entry> entries = ReadContract(TAV_CONTRACT_DIR);
  // Without entries the walk would find no failures and the test would pass without checking
  // anything.
  ASSERT_FALSE(entries.empty());
  // Each string already starts with file and line, so the prefix completes a path such as
  // docs/contract/x.tsv:3.
  for (const std::string& f : WalkInLua(entries)) ADD_FAILURE() << "docs/contract/" << f;
}

TEST_F(ContractTest, EveryListedMemberIsReachableFromANativeModule) {
  const std::vector<Entry> entries = ReadContract(TAV_CONTRACT_DIR);
  ASSERT_FALSE(entries.empty());
  for (const std::string& f : WalkNatively(entries)) ADD_FAILURE() << "docs/contract/" << f;
}

// The walkers tell a missing type, a missing member and a member of another kind apart, and
// name the entry's file and line.
TEST_F(ContractTest, BothWalkersReportWhatIsMissingByFileAndLine) {
  // The first three entries are each wrong in one way: the type, the member, then the kind, as
  // Debug exists but is not static. The fourth is correct and must yield nothing, hence three
  // failures out of four.
  const std::vector<Entry> wrong = {
      {"x.tsv", 3, "Tavorine.NoSuchType", "Debug", "method"},
      {"x.tsv", 4, "Tavorine.ILogService", "NoSuchMember", "method"},
      {"x.tsv", 5, "Tavorine.ILogService", "Debug", "static-method"},
      {"x.tsv", 6, "Tavorine.ILogService", "Debug", "method"},
  };
  for (const auto& failures : {WalkInLua(wrong), WalkNatively(wrong)}) {
    // Fatal, because the lines below index the first three failures.
    ASSERT_EQ(failures.size(), 3u) << ::testing::PrintToString(failures);
    EXPECT_THAT(failures[0], ::testing::StartsWith("x.tsv:3: "));
    EXPECT_THAT(failures[0], ::testing::HasSubstr("Tavorine.NoSuchType"));
    EXPECT_THAT(failures[1], ::testing::StartsWith("x.tsv:4: "));
    EXPECT_THAT(failures[1], ::testing::HasSubstr("'NoSuchMember'"));
    EXPECT_THAT(failures[2], ::testing::StartsWith("x.tsv:5: "));
  }
}

}  // namespace
}  // namespace contract
