#pragma once
// The first screen: before any framework module exists it asks the version server whether this
// version may run, brings the content catalog up to date, downloads updated content with
// retries, loads the supplementary metadata "AOT_ALL" and the four start-up code modules, and
// loads "MainScene", which replaces the first scene and brings up the framework entry. A status
// line and a progress bar show each step; a failure ends on the error panel (its button
// restarts the application), a version that must be replaced on the update prompt (its button
// opens the store page, on every click).
//
// Everything runs on the main thread: the steps that wait are routines of this component, and
// ShowErrorAndQuit / ShowUpdateRequired stop them for good.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Catalog/ContentCatalog.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/Scene/Routine.h"
#include "Tavorine/Startup/CodeModuleLoader.h"
#include "Tavorine/Startup/StartupTexts.h"

namespace plat {
class GameObject;
class Slider;
class Text;
class Button;
class CanvasGroup;
}  // namespace plat

namespace Tavorine {

class HotUpDateEntry : public plat::Behaviour {
  PLAT_COMPONENT(HotUpDateEntry, plat::Behaviour, "Tavorine.HotUpDateEntry")

 public:
  HotUpDateEntry() = default;
  HotUpDateEntry(const HotUpDateEntry&) = delete;

  // ---- scene settings ----
  plat::Weak<plat::GameObject> MainPanel;
  plat::Weak<plat::Slider> MainSlider;
  plat::Weak<plat::Text> MainStatus;
  plat::Weak<plat::Text> ErrorText;
  plat::Weak<plat::Text> ErrorButtonText;
  bool UsePersian = false;
  plat::Weak<plat::GameObject> ErrorPanel;
  plat::Weak<plat::Button> CloseBtn;

  // ---- host settings (never built in) ----
  // The version server (VersionCheck.h); empty: no check, the flow starts at once, as with
  // packaged content and no network.
  std::string versionServer;
  std::chrono::milliseconds versionTimeout{10000};
  // Loads the start-up code; by default signed images checked against the hot-fix host's key.
  std::shared_ptr<ICodeModuleLoader> codeLoader;
  // Told every status line and progress shown (a headless host shows them on its console).
  std::function<void(std::string_view status, float progress)> statusListener;

  static constexpr std::string_view UPDATE_PACKAGE_NAME = "com.morlask.ostrelmandavine";
  static constexpr std::string_view kStorePackage = "com.farsitel.bazaar";
  static constexpr const char* kMainScene = "MainScene";
  static constexpr const char* kAotAddress = "AOT_ALL";
  static const std::vector<std::string> dllAddresses;

  // ---- state, readable by tests ----
  std::set<std::string> loadedAssemblyNames;
  std::set<std::string> loadedDllAddresses;
  bool hasStarted = false;
  bool flowStopped = false;
  plat::AsyncHandle<plat::SceneInstance> mainSceneHandle;
  plat::Weak<plat::CanvasGroup> mainPanelCanvasGroup;
  plat::Weak<plat::CanvasGroup> errorPanelCanvasGroup;

  void Awake() override;
  void Start() override;

  bool ValidateUiReferences();
  void InitializeUi();
  void SetMainStatus(std::string_view status, float progress);
  void ShowErrorAndQuit(std::string_view errorMessage);
  void ShowUpdateRequired();
  plat::Routine FadeCanvasGroup(plat::Weak<plat::CanvasGroup> canvasGroup, float targetAlpha, float duration);
  static plat::Weak<plat::CanvasGroup> GetOrAddCanvasGroup(plat::GameObject* target);

  // The version answer's text, as the request's completion reads it (public for tests).
  void OnVersionAnswer(bool failed, std::string_view errorText, std::string_view body);
  void StartContentFlow();

  plat::Routine LoadAllAssemblies(std::function<void(bool)> onComplete, float startProgress);
  plat::Routine LoadMetadataForAOTAssembly(std::string aotAddress, std::function<void(bool)> onComplete);
  plat::Routine LoadHotFixAssembly(std::string dllAddress, std::function<void(bool)> onComplete);
  void LoadMainScene();
  plat::Routine DownloadWithRetry(std::vector<std::string> downloadKeys, std::int64_t totalSizeBytes,
                                  std::function<void(bool)> onComplete, int maxRetries);

  static std::vector<std::string> GetPendingCatalogs();
  static void SavePendingCatalogs(const std::vector<std::string>* catalogs);

  void StartIntent();
  static void StartIntent(const std::string& uri, const std::string& packageName);
  static void RestartAndroidApp();

  StartupTexts Texts() const { return StartupTexts(UsePersian); }

 private:
  plat::Routine ContentFlow();
  ICodeModuleLoader& Loader();
  void SendVersionCheck();
  void EndOnPanel(std::string title, std::string caption, std::function<void()> onClick);
};

}  // namespace Tavorine
