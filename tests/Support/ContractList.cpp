#include "Support/ContractList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Platform/Runtime/TypeRegistry.h"

namespace testsupport {
namespace {

bool HasMethod(const plat::Type& t, const std::string& name, bool isStatic) {
  for (const plat::Type* x = &t; x; x = x->Base())
    for (const plat::Method& m : x->Methods())
      if (m.name == name && m.isStatic == isStatic) return true;
  return false;
}

}  // namespace

void ExpectContractListRegistered(const std::string& path) {
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cols(line);
    std::string type, member, kind;
    std::getline(cols, type, '\t');
    std::getline(cols, member, '\t');
    std::getline(cols, kind, '\t');
    SCOPED_TRACE(type + " " + member + " " + kind);
    ++rows;
    const plat::Type* t = plat::TypeRegistry::Get().Find(type);
    ASSERT_NE(t, nullptr);
    if (kind == "method" || kind == "static-method") {
      EXPECT_TRUE(HasMethod(*t, member, kind == "static-method"));
    } else if (kind == "constructor") {
      EXPECT_FALSE(t->Constructors().empty());
    } else if (kind == "enum-value") {
      EXPECT_NE(t->FindEnum(member), nullptr);
    } else if (kind == "static-field" || kind == "static-property") {
      EXPECT_NE(t->FindMember(member, plat::BindingFlags::Default), nullptr);
    } else {
      EXPECT_NE(t->FindMember(member), nullptr);
    }
  }
  EXPECT_GT(rows, 0);
}

}  // namespace testsupport
