// Every member the contract list names for the world map is registered under its type.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Platform/Runtime/TypeRegistry.h"
#include "Client/World/ClientUtils.h"
#include "Client/World/Common.h"
#include "Client/World/GridCollide.h"
#include "Client/World/LevelDetailComponents.h"
#include "Client/World/WorldCamera.h"

namespace {

bool HasMethod(const plat::Type& t, const std::string& name, bool isStatic) {
  for (const plat::Type* x = &t; x; x = x->Base())
    for (const plat::Method& m : x->Methods())
      if (m.name == name && m.isStatic == isStatic) return true;
  return false;
}

TEST(WorldContract, EveryListedMemberIsRegistered) {
  // The classes register when their files are linked in.
  (void)Client::WorldCamera::StaticType();
  (void)Client::LevelDetailCamera::StaticType();
  (void)Client::GridCollideMgr::StaticType();
  (void)&Client::Common::ToNumber;
  (void)&Client::ClientUtils::lodManager;
  std::ifstream in(TAV_WORLD_CONTRACT);
  ASSERT_TRUE(in) << TAV_WORLD_CONTRACT;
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

}  // namespace
