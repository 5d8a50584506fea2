#pragma once
// The framework entry: the component on the main scene that boots the framework and hands it
// the frame. At start it makes the invariant culture current, sets the console filter from the
// framework preference "LogType", takes the plug-in manager and registers the plug-ins: the
// default plug-in (OnAddPlugin) or, with the configuration switch on, what "Plugin.xml" in the
// read-only content folder names. It shuts the registry down once, when the application quits or
// the component is destroyed, whichever comes first.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Tavorine/Core/Plugin/IPluginManager.h"

namespace Tavorine {

class GameApp : public plat::Behaviour {
  PLAT_COMPONENT(GameApp, plat::Behaviour, "Tavorine.GameApp")

 public:
  // The class OnAddPlugin creates by name (the services library registers it).
  static constexpr std::string_view kDefaultPluginClass = "Tavorine.CorePlugin";
  static constexpr std::string_view kLogTypeKey = "LogType";

  GameApp() = default;
  GameApp(const GameApp&) = delete;  // a second entry of the same framework is never wanted

  // ---- scene settings ----
  bool isUsePluginConfig_ = false;
  // Default of the console filter, replaced at start by the stored preference.
  plat::LogType logLevel = plat::LogType::Exception;
  // Expansion-file path handed to the asset module on the configuration-file path.
  std::string obbPath_;

  // ---- overridable hooks ----
  // Registers the default plug-in with the manager.
  virtual void OnAddPlugin();
  virtual void OnInitialized() {}
  virtual void OnAfterInitialized() {}

  // Reads "Plugin.xml" and registers what it names, then runs Init (when the file has arrived).
  void LoadPluginFromFile();
  // The initialisation passes; on completion AfterInit, and the frame passes are enabled.
  void Init();

  const std::shared_ptr<IPluginManager>& PluginManagerRef() const { return pluginManager_; }
  bool CanUpdate() const { return canUpdate_; }
  float StartTime() const { return startTime_; }

  // ---- scene callbacks ----
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 protected:
  std::shared_ptr<IPluginManager> pluginManager_;
  bool canUpdate_ = false;
  float startTime_ = 0.0f;

 private:
  void OnPluginFile(const std::string& path, std::vector<std::uint8_t> bytes);
  void OnManagerComplete();
  void Shutdown();
};

}  // namespace Tavorine
