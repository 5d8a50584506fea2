/*
 * Reads a tab-separated list and looks up each row's type and member in the registry, reporting
 * mismatches as test failures. Blank lines and lines starting with # are skipped.
 */
#include "Support/ContractList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "Platform/Runtime/TypeRegistry.h"

namespace testsupport {
namespace {

bool HasMethod(const plat::Type& t, const std::string& name, bool isStatic) {
  // Walks up the base types, so an inherited method counts, provided it is static or not as asked.
  for (const plat::Type* x = &t; x; x = x->Base())
    for (const plat::Method& m : x->Methods())
      if (m.name == name && m.isStatic == isStatic) return true;
  return false;
}

}  // namespace

void ExpectContractListRegistered(const std::string& path, int minRows) {
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    for (std::size_t at = 0;;) {
      const std::size_t tab = line.find('\t', at);
      // In the last column tab is npos, and substr cuts the oversized length at the end of the
      // line.
      cols.push_back(line.substr(at, tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    ASSERT_EQ(cols.size(), 4u) << "type, member, kind, where: " << line;
    const std::string &type = cols[0], &member = cols[1], &kind = cols[2];
    SCOPED_TRACE(type + " " + member + " " + kind);
    ++rows;
    const plat::Type* t = plat::TypeRegistry::Get().Find(type);
    // Ends the whole check at the first unknown type, as the lines below use the pointer.
    ASSERT_NE(t, nullptr);
    if (kind == "method" || kind == "static-method") {
      EXPECT_TRUE(HasMethod(*t, member, kind == "static-method"));
    } else if (kind == "constructor") {
      EXPECT_FALSE(t->Constructors().empty());
    } else if (kind == "enum-value") {
      EXPECT_NE(t->FindEnum(member), nullptr);
    } else {
      const plat::Member* m = t->FindMember(member);
      ASSERT_NE(m, nullptr);
      // Other kinds only need the member to exist.
      if (kind.ends_with("field") || kind.ends_with("property")) EXPECT_EQ(m->isStatic, kind.starts_with("static"));
    }
  }
  // Without this an empty list would pass.
  EXPECT_GE(rows, minRows);
}

}  // namespace testsupport
