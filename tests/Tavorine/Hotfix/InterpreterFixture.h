/*
 * Gives interpreter tests a host whose verifier holds the test key, so that LoadSource can sign
 * any Lua text and load it as an image.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "HotfixTestSupport.h"
#include "HotfixTestTypes.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixObject.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"

namespace hotfix_test {

// An interpreter host with Lua/Module.lua (source) loaded.
class InterpreterTest : public ::testing::Test {
 protected:
  InterpreterTest() : app(Key().Verifier()) {}

  void LoadSource(const std::string& source) {
    Bytes b = ToBytes(source);
    app.Load(b, Key().Sign(b));
  }
  void LoadModule() { LoadSource(std::string(ReadAsText(TAV_TEST_LUA_DIR "/Module.lua"))); }
  static std::string ReadAsText(const char* path) {
    Bytes b = ReadBinary(path);
    return std::string(b.begin(), b.end());
  }
  std::shared_ptr<Tavorine::IHotfixObject> Hero(const char* name = "Ann") {
    return app.Instantiate("HotfixTest.Hero", {plat::Value(name)});
  }
  // Searches the types the host lists, which are none before a load, and throws with the name when
  // it is absent.
  const plat::Type& TypeNamed(std::string_view name) {
    for (const plat::Type* t : app.GetTypes())
      if (t->FullName() == name) return *t;
    throw std::runtime_error("no type " + std::string(name));
  }

  // Declared before app, so it is constructed first and destroyed last and outlives whatever the
  // host logs.
  ConsoleCapture console;
  Tavorine::HotfixApp_Interpreter app;
};

}  // namespace hotfix_test
