#pragma once
// Modules and plug-ins that record what the registry does to them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Core/Plugin/Plugin.h"
#include "Tavorine/Core/Plugin/PluginManager.h"

namespace coretest {

using Trace = std::vector<std::string>;

// A module that writes "<name>.<pass>" into a trace. With `completeLater` its Init does not
// complete it; the test calls Complete().
class TraceModule : public Tavorine::Module {
 public:
  TraceModule(std::string name, Trace& trace, bool completeLater = false)
      : name_(std::move(name)), trace_(trace), later_(completeLater) {}

  void BeforeInit() override { Log("BeforeInit"); }
  void Init() override {
    Log("Init");
    if (onInit) onInit();
    if (!later_) OnInitialized();
  }
  void AfterInit() override { Log("AfterInit"); }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void BeforeShut() override { Log("BeforeShut"); }
  void Shut() override {
    Log("Shut");
    if (onShut) onShut();
    Module::Shut();
  }
  void Complete() { OnInitialized(); }

  std::function<void()> onInit, onUpdate, onShut;

 private:
  void Log(const char* pass) { trace_.push_back(name_ + "." + pass); }
  std::string name_;
  Trace& trace_;
  bool later_;
};

// A plug-in whose OnAddModule adds the given modules under their keys.
class ListPlugin : public Tavorine::Plugin {
 public:
  ListPlugin(std::string name, std::vector<std::pair<std::string, std::shared_ptr<Tavorine::IModule>>> mods = {})
      : Plugin(std::move(name)), mods_(std::move(mods)) {}
  void OnAddModule() override {
    for (auto& [k, m] : mods_) AddModule(k, m);
  }

 private:
  std::vector<std::pair<std::string, std::shared_ptr<Tavorine::IModule>>> mods_;
};

// Every test starts and ends without a manager.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { DropManager(); }
  void TearDown() override {
    if (auto m = std::dynamic_pointer_cast<Tavorine::PluginManager>(Tavorine::PluginManager::Current()))
      EXPECT_EQ(m->Verify(), "");
    DropManager();
  }
  static void DropManager() {
    if (auto m = Tavorine::PluginManager::Current()) {
      try {
        m->Shut();
      } catch (...) {
      }
    }
  }
  std::shared_ptr<Tavorine::IPluginManager> Manager() { return Tavorine::PluginManager::Instance(); }
  Trace trace;
};

}  // namespace coretest
