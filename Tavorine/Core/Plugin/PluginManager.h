#pragma once
// The one registry of the process: plug-ins by name (kept in registration order) and every
// module of every plug-in by key. It drives the passes the framework entry hands it:
//
//   BeforeInit, Init (+ WaitInitAsync)  plug-ins in registration order, each over its modules
//   AfterInit                           once every plug-in has completed (the entry calls it)
//   Update, LateUpdate                  every frame, to the modules that have completed
//   BeforeShut, Shut                    Shut empties the registry and clears Instance()
//
// It catches nothing: an error from a module leaves the pass and propagates to the caller; the
// next pass starts again at the first plug-in. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Tavorine/Core/Plugin/IPluginManager.h"
#include "Tavorine/Core/Containers/StringMap.h"

namespace Tavorine {

class PluginManager : public plat::Object,
                      public IPluginManager,
                      public std::enable_shared_from_this<PluginManager> {
  PLAT_TYPE(PluginManager, plat::Object, "Tavorine.PluginManager")

 public:
  static void Reflect(plat::TypeBuilder<PluginManager>& t);

  // The current manager; makes a new, empty one when there is none.
  static std::shared_ptr<IPluginManager> Instance();
  // The current manager or null, without making one.
  static std::shared_ptr<IPluginManager> Current();

  PluginManager() = default;
  ~PluginManager() override;
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;

  // Overridable, as for Module.
  bool Initialized() override { return isInitialized_; }
  void WaitInitAsync(Action complete) override;

  void BeforeInit() final;
  void Init() final;
  void AfterInit() final;
  void Update() final;
  void LateUpdate() final;
  void BeforeShut() final;
  // Shuts every module down, then empties the registry and clears Instance(); the registry is
  // emptied even when a module's Shut throws (the error still propagates).
  void Shut() final;

  using IPluginManager::FindModule;
  using IPluginManager::RemoveModule;
  std::shared_ptr<IModule> FindModule(std::string_view strModuleName) final;
  void Registered(std::shared_ptr<IPlugin> plugin) final;
  void UnRegistered(const std::shared_ptr<IPlugin>& plugin) final;
  void AddModule(std::string strModuleName, std::shared_ptr<IModule> pModule) final;
  void RemoveModule(std::string_view strModuleName) final;
  std::int64_t GetInitTime() final { return initTime_; }
  std::int64_t GetNowTime() final { return nowTime_; }

  // Registered plug-ins, in registration order.
  std::size_t PluginCount() const { return plugins_.size(); }
  std::shared_ptr<IPlugin> PluginAt(std::size_t i) const;
  std::shared_ptr<IPlugin> FindPlugin(std::string_view name) const;

  // Checks the registry's invariants: every plug-in present, under its own name, once; no empty
  // module entry; plug-ins kept past their removal only while a frame pass runs. Returns what is
  // broken, or "" when all hold. For tests and debugging; it walks every list.
  std::string Verify() const;

  // Local time in 100-ns ticks since 0001-01-01, divided by 10,000.
  static std::int64_t WallClockMilliseconds();

 private:
  void Complete();
  template <class Fn>
  void EachPlugin(Fn&& fn);
  std::shared_ptr<IModule> FindModuleNamed(const std::string& name) { return FindModule(name); }

  bool isInitialized_ = false;
  std::int32_t loadedCount_ = 0;
  std::vector<Action> completeAction_;
  std::int64_t initTime_ = 0;
  std::int64_t nowTime_ = 0;
  std::vector<std::pair<std::string, std::shared_ptr<IPlugin>>> plugins_;  // registration order
  StringMap<std::shared_ptr<IModule>> modules_;
  // As in Plugin: the frame passes call plug-ins through plain pointers, and a plug-in taken out
  // during a pass lives until the outermost pass ends.
  struct Pass;
  int passes_ = 0;
  std::vector<std::shared_ptr<IPlugin>> retired_;
};

}  // namespace Tavorine
