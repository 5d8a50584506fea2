/*
 * Carries the first screen from the version answer to the main scene. Start checks the scene
 * references and sends the request; OnVersionAnswer either ends on a panel or starts ContentFlow,
 * which updates catalogs, downloads content, loads the code modules and opens the scene. Child
 * routines report through a Flag setter that their parent awaits, and failures of the flow meet in
 * EndOnPanel. That sets flowStopped and stops the routines, so the version callback and
 * LoadMainScene test the flag before acting. Pending catalogs are stored before the update and
 * cleared after the download, which lets a later run resume.
 */
#include "Tavorine/Startup/HotUpDateEntry.h"

#include <algorithm>
#include <exception>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Text.h"
#include "Platform/Web/Web.h"
#include "Tavorine/Startup/PendingCatalogs.h"
#include "Tavorine/Startup/StartupBridge.h"
#include "Tavorine/Startup/StartupPrefs.h"
#include "Tavorine/Startup/VersionCheck.h"

namespace Tavorine {

namespace {

using plat::Console;

// Awaits a catalog operation. Keep it in a named local: GCC 12 mishandles temporaries with
// destructors inside a co_await expression.
struct OpDone {
  plat::OpHandle h;
  bool isDone() const { return h.IsDone(); }
};

// Awaits a completion callback: Set it from the callback, co_await it in the routine.
struct Flag {
  // Held by shared_ptr because the setter copies the pointer: the callback can still write after
  // this Flag was replaced or its routine is gone.
  std::shared_ptr<std::optional<bool>> v = std::make_shared<std::optional<bool>>();
  std::function<void(bool)> Setter() const {
    return [v = v](bool ok) { *v = ok; };
  }
  bool isDone() const { return v->has_value(); }
  // Reads false while unset, so it tells failure from success only after isDone().
  bool value() const { return v->value_or(false); }
};

// Fills the first {0} and then the first {1}; a marker the pattern lacks is ignored. The pattern
// "第 {0} 次重试下载" with "2" gives "第 2 次重试下载".
std::string Replace(std::string pattern, std::string_view a, std::string_view b = {}) {
  if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, a);
  if (auto at = pattern.find("{1}"); at != std::string::npos) pattern.replace(at, 3, b);
  return pattern;
}

}  // namespace

// The order is the load order. LoadAllAssemblies divides its progress by a literal 4, so a change
// in the number of entries needs a change there too.
const std::vector<std::string> HotUpDateEntry::dllAddresses = {"DLL_Hotfix", "DLL_Game", "DLL_Mendo", "DLL_Native"};

// The default loader is built on first use and kept, so a host can still set codeLoader after
// construction, up to the first module or metadata load.
ICodeModuleLoader& HotUpDateEntry::Loader() {
  if (!codeLoader) codeLoader = std::make_shared<SignedCodeLoader>(ImageVerifier::BuildDefault());
  return *codeLoader;
}

void HotUpDateEntry::Awake() {
  // In field order: 512 connections per host, DNS refresh 1000 ms, keep-alive on, idle 10000 ms,
  // interval 100 ms. Set before Start sends the first request.
  StartupBridge::ApplyNetworkSettings({512, 1000, true, 10000, 100});
  mainPanelCanvasGroup = GetOrAddCanvasGroup(MainPanel.get());
  errorPanelCanvasGroup = GetOrAddCanvasGroup(ErrorPanel.get());
  if (auto* p = MainPanel.get()) p->SetActive(true);
  if (auto* g = mainPanelCanvasGroup.get()) g->alpha = 1.0f;
  if (auto* g = errorPanelCanvasGroup.get()) g->alpha = 0.0f;
  if (auto* p = ErrorPanel.get()) p->SetActive(false);
}

// Reuses a group already on the object. A null target gives an empty reference, which the callers
// test before they touch alpha.
plat::Weak<plat::CanvasGroup> HotUpDateEntry::GetOrAddCanvasGroup(plat::GameObject* target) {
  if (!target) return {};
  auto* g = target->GetComponent<plat::CanvasGroup>();
  if (!g) g = target->AddComponent<plat::CanvasGroup>();
  return plat::MakeWeak(g);
}

void HotUpDateEntry::Start() {
  // A missing reference stops the start before any request is sent. The panel code tests each
  // widget for null, so it can run even with the very references found missing.
  if (!ValidateUiReferences()) {
    ShowErrorAndQuit(Texts().GetUiReferenceErrorMessage());
    return;
  }
  InitializeUi();
  if (auto* g = mainPanelCanvasGroup.get()) g->alpha = 1.0f;
  SetMainStatus(Texts().GetCheckingVersionText(), 0.05f);
  SendVersionCheck();
}

bool HotUpDateEntry::ValidateUiReferences() {
  // Does not return at the first gap: each missing reference is logged, so one run lists them all.
  bool ok = true;
  auto check = [&ok](bool present, const char* name) {
    if (present) return;
    Console::Error(std::string("热更新 UI 缺少 ") + name + " 引用");
    ok = false;
  };
  check(bool(MainPanel), "MainPanel");
  check(bool(MainSlider), "MainSlider");
  check(bool(MainStatus), "MainStatus");
  check(bool(ErrorText), "ErrorText");
  check(bool(ErrorButtonText), "ErrorButtonText");
  check(bool(ErrorPanel), "ErrorPanel");
  check(bool(CloseBtn), "CloseBtn");
  return ok;
}

void HotUpDateEntry::InitializeUi() {
  if (auto* s = MainSlider.get()) {
    s->minValue = 0.0f;
    s->maxValue = 1.0f;
    s->SetValue(0.0f);
  }
  if (auto* t = MainStatus.get()) t->SetText(Texts().GetLoadingText());
  if (auto* t = ErrorText.get()) t->SetText("");
  if (auto* t = ErrorButtonText.get()) t->SetText(Texts().GetRestartText());
}

// Widgets are optional here, and the listener is told even when they are gone. Bar and listener
// get the same clamped value, so 1.2 reaches both as 1.0.
void HotUpDateEntry::SetMainStatus(std::string_view status, float progress) {
  if (auto* t = MainStatus.get()) t->SetText(std::string(status));
  if (auto* s = MainSlider.get()) s->SetValue(std::clamp(progress, 0.0f, 1.0f));
  if (statusListener) statusListener(status, std::clamp(progress, 0.0f, 1.0f));
}

// ---- version check ----

void HotUpDateEntry::SendVersionCheck() {
  if (versionServer.empty()) {
    Console::Info("first screen: no version server is set; starting from the installed content");
    // A made-up good answer takes the same path as a real one, so the hasStarted guard and the
    // first status line apply here too.
    OnVersionAnswer(false, {}, R"({"needdownload":false,"err":""})");
    return;
  }
  std::string url;
  // An address that VersionEndpoint rejects by throwing ends on the panel instead of escaping from
  // Start.
  try {
    url = VersionEndpoint(versionServer);
  } catch (const std::exception& e) {
    ShowErrorAndQuit(Texts().GetInitializationErrorText(e.what()));
    return;
  }
  plat::WebRequest req = plat::WebRequest::Post(url, WriteCheckVisonRequest({plat::Application::version()}),
                                                {{"Content-Type", "application/x-www-form-urlencoded"}});
  req.timeout = versionTimeout;
  // Bounds the answer held in memory, since the body comes from outside the process.
  req.maxBodyBytes = std::int64_t(kMaxVersionAnswerBytes);
  // The answer may come after this component was destroyed; the handle then gives null and the
  // answer is dropped.
  auto self = Handle<HotUpDateEntry>();
  plat::Web::Send(std::move(req), [self](const plat::WebResult& r) {
    if (auto* s = self.get()) s->OnVersionAnswer(!r.Ok(), r.error, r.body);
  });
}

// The checks run in order of precedence: transport failure, unreadable body, the server's err
// text, needdownload, and only then the start. An answer with both err and needdownload therefore
// shows the error, not the update prompt.
void HotUpDateEntry::OnVersionAnswer(bool failed, std::string_view errorText, std::string_view body) {
  // The request is not a routine, so StopAllRoutines does not cancel it; a late answer must not
  // replace the panel already shown.
  if (flowStopped) return;
  // The panel and the error line show only the classified text; the cause goes to the log too.
  if (failed) {
    Console::Warning("first screen: the version check failed: " + std::string(errorText));
    return ShowErrorAndQuit(Texts().GetInitializationErrorText(errorText));
  }
  CheckVisonResponse answer;
  try {
    answer = ParseCheckVisonResponse(body);
  } catch (const std::exception& e) {
    // An answer that cannot be read ends on the panel rather than leaving the screen waiting.
    Console::Warning(std::string("first screen: ") + e.what());
    return ShowErrorAndQuit(Texts().GetInitializationErrorText(e.what()));
  }
  if (!answer.err.empty()) return ShowErrorAndQuit(Texts().GetInitializationErrorText(answer.err));
  if (answer.needdownload) return ShowUpdateRequired();
  // Guards the start only. A second good answer is logged and ignored, while a failure or
  // needdownload arriving later still ends the running flow.
  if (hasStarted) {
    Console::Warning("热更新流程已经启动，忽略重复启动请求");
    return;
  }
  hasStarted = true;
  SetMainStatus(Texts().GetInitializingResourcesText(), 0.1f);
  StartContentFlow();
}

// Neither tests nor sets hasStarted; that is left to OnVersionAnswer, so a direct caller has to
// avoid starting two flows itself.
void HotUpDateEntry::StartContentFlow() { StartRoutine(ContentFlow()); }

// ---- content flow ----

plat::Routine HotUpDateEntry::ContentFlow() {
  // Each step below awaits its operation, releases the handle on both outcomes, and on failure
  // shows the panel and leaves at once.
  if (flowStopped) co_return;
  // Every local that lives across a suspension is declared once, at the top: GCC 12 gives
  // same-named or loop-scoped ones in a coroutine the wrong lifetimes.
  const StartupTexts t = Texts();
  Flag codeLoaded, downloaded;
  SetMainStatus(t.GetInitializingResourcesText(), 0.1f);
  const auto init = plat::ContentCatalog::Initialize();
  const OpDone initDone{init};
  co_await initDone;
  if (!init.Succeeded()) {
    std::string message = t.GetContentorixInitErrorMessage();
    if (!init.Error().empty()) message += "\n" + init.Error();
    init.Release();
    ShowErrorAndQuit(message);
    co_return;
  }
  init.Release();
  // Catalogs left by an earlier run that did not get as far as a finished download.
  std::vector<std::string> pending = GetPendingCatalogs();
  SetMainStatus(t.GetCheckingResourcesText(), 0.2f);
  const auto check = plat::ContentCatalog::CheckForCatalogUpdates();
  const OpDone checkDone{check};
  co_await checkDone;
  std::vector<std::string> found;
  if (check.Succeeded()) {
    // Copied out because the handle that owns the list is released before the merge below.
    if (const auto* list = check.Result()) found = *list;
    Console::Info(Replace("服务器检查到 {0} 个 Catalog 需要更新", std::to_string(found.size())));
  } else {
    Console::Warning("检查 Catalog 更新失败: " + check.Error());
    // A failed check is fatal only with nothing left over. With "a" still pending the flow goes on
    // and updates "a" alone.
    if (pending.empty()) {
      check.Release();
      ShowErrorAndQuit(t.GetResourceUpdateErrorMessage());
      co_return;
    }
  }
  check.Release();
  // Leftovers come first and repeats are skipped: pending a, b and found b, c give a, b, c.
  for (const auto& id : found)
    if (std::find(pending.begin(), pending.end(), id) == pending.end()) pending.push_back(id);

  if (pending.empty()) {
    Console::Info("没有需要更新的 Catalog，直接加载程序集和场景");
    // With nothing to update there is no download stage, so code loading takes over the bar from
    // 0.4 rather than 0.85.
    StartRoutine(LoadAllAssemblies(codeLoaded.Setter(), 0.4f));
    co_await codeLoaded;
    if (!codeLoaded.value()) {
      ShowErrorAndQuit(t.GetAssemblyLoadErrorMessage());
      co_return;
    }
    LoadMainScene();
    co_return;
  }

  // Stored before the update starts. If the update, the size query or the download fails, or the
  // process dies, the next run finds the list again even when its own check reports nothing new.
  SavePendingCatalogs(&pending);
  SetMainStatus(t.GetUpdatingResourcesText(), 0.3f);
  const auto update = plat::ContentCatalog::UpdateCatalogs(pending);
  const OpDone updateDone{update};
  co_await updateDone;
  if (!update.Succeeded()) {
    // The text is copied before the release, as it is still needed for the panel afterwards.
    const std::string error = update.Error();
    update.Release();
    ShowErrorAndQuit(t.GetCatalogUpdateErrorMessage(error));
    co_return;
  }
  // Gathers the keys of all updated locators into one list, used for both the size query and the
  // download. Without a result it stays empty.
  std::vector<std::string> keys;
  if (const auto* locators = update.Result())
    for (const auto& l : *locators) keys.insert(keys.end(), l.keys.begin(), l.keys.end());
  update.Release();

  SetMainStatus(t.GetPreparingDownloadText(), 0.4f);
  const auto size = plat::ContentCatalog::GetDownloadSize(keys);
  const OpDone sizeDone{size};
  co_await sizeDone;
  if (!size.Succeeded()) {
    const std::string error = size.Error();
    size.Release();
    ShowErrorAndQuit(t.GetDownloadSizeErrorMessage(error));
    co_return;
  }
  // A missing result counts as 0 bytes and so takes the branch without a download.
  const std::int64_t bytes = size.Result() ? *size.Result() : 0;
  size.Release();
  if (bytes <= 0) {
    Console::Info("所有资源已存在本地，无需下载");
    SetMainStatus(t.GetLoadingGameFilesText(), 0.85f);
  } else {
    // 5 is the total number of attempts, the first one included.
    StartRoutine(DownloadWithRetry(keys, bytes, downloaded.Setter(), 5));
    co_await downloaded;
    if (!downloaded.value()) {
      ShowErrorAndQuit(t.GetResourceDownloadErrorMessage());
      co_return;
    }
  }
  // Reached only when the content is present, either downloaded or with nothing to fetch. A
  // failure in the code loading below therefore does not bring the catalog update back on the next
  // run.
  SavePendingCatalogs(nullptr);
  StartRoutine(LoadAllAssemblies(codeLoaded.Setter(), 0.85f));
  co_await codeLoaded;
  if (!codeLoaded.value()) {
    ShowErrorAndQuit(t.GetAssemblyLoadErrorMessage());
    co_return;
  }
  LoadMainScene();
}

// retryCount counts failed attempts. With maxRetries 5 there are at most five downloads, with
// waits of 2, 4, 6 and 8 seconds between them, 20 in all. Only network errors use up the count
// step by step; other failures end the loop at once.
plat::Routine HotUpDateEntry::DownloadWithRetry(std::vector<std::string> downloadKeys, std::int64_t totalSizeBytes,
                                                std::function<void(bool)> onComplete, int maxRetries) {
  const StartupTexts t = Texts();
  int retryCount = 0;
  bool success = false;
  plat::AsyncHandle<bool> op;
  while (retryCount < maxRetries && !success && !flowStopped) {
    if (retryCount > 0) {
      SetMainStatus(t.GetRetryingDownloadText(retryCount, maxRetries), 0.4f);
      Console::Info(Replace("第 {0} 次重试下载", std::to_string(retryCount)));
      co_await plat::WaitForSeconds{float(retryCount * 2)};
    } else {
      SetMainStatus(t.GetDownloadProgressText(0.0f), 0.4f);
    }
    op = {};
    try {
      op = plat::ContentCatalog::DownloadDependencies(downloadKeys);
    } catch (const std::exception& e) {
      Console::Error(std::string("创建下载任务失败: ") + e.what());
      // Leaves the loop past op.Release(), since no operation was created to release.
      break;
    }
    // Polled frame by frame instead of awaited, so that the bar moves during the download.
    while (!op.IsDone() && !flowStopped) {
      const plat::DownloadStatus st = op.GetDownloadStatus();
      // Prefers the operation's own total, then the size queried earlier, then its percentage,
      // which avoids a division by zero. The quotient is taken in double because byte counts can
      // exceed what float holds exactly.
      float fraction = st.totalBytes > 0       ? float(double(st.downloadedBytes) / double(st.totalBytes))
                       : totalSizeBytes > 0 ? float(double(st.downloadedBytes) / double(totalSizeBytes))
                                            : op.PercentComplete();
      fraction = std::clamp(fraction, 0.0f, 1.0f);
      // Maps the download onto 0.4 to 0.85 of the bar: 30 of 120 bytes is 0.25, shown as 0.5125.
      SetMainStatus(t.GetDownloadProgressText(fraction), 0.4f + 0.45f * fraction);
      co_await plat::NextFrame{};
    }
    if (op.Succeeded()) {
      SetMainStatus(t.GetDownloadCompleteText(), 0.85f);
      Console::Info("下载成功！");
      success = true;
    } else if (op.IsDone()) {
      const std::string message = op.Error().empty() ? std::string("未知错误") : op.Error();
      Console::Error(Replace("下载失败 (第 {0} 次): {1}", std::to_string(retryCount + 1), message));
      if (IsNetworkError(message)) {
        ++retryCount;
        SetMainStatus(t.GetNetworkRetryText(retryCount, maxRetries), 0.4f);
      } else {
        SetMainStatus(t.GetDownloadFailedText(message), 0.4f);
        // Raising the count to the limit ends the loop, as repeating would not help an error that
        // is not the network's.
        retryCount = maxRetries;
      }
    }
    op.Release();
  }
  if (!success) {
    SetMainStatus(t.GetDownloadFailedAfterRetriesText(), 0.4f);
    Console::Error("所有重试均失败，下载中止");
  }
  // Reports exactly once, after the loop, whichever way it ended; the parent waits on this call.
  if (onComplete) onComplete(success);
}

// ---- start-up code ----

plat::Routine HotUpDateEntry::LoadAllAssemblies(std::function<void(bool)> onComplete, float startProgress) {
  if (flowStopped) {
    onComplete(false);
    co_return;
  }
  const StartupTexts t = Texts();
  SetMainStatus(t.GetLoadingGameFilesText(), startProgress);
  // The part of the bar left up to 0.95: 0.55 when starting at 0.4, 0.1 when starting at 0.85.
  const float range = 0.95f - startProgress;
  Flag aot, dll;
  // The metadata must succeed before any module is requested.
  StartRoutine(LoadMetadataForAOTAssembly(kAotAddress, aot.Setter()));
  co_await aot;
  if (!aot.value()) {
    onComplete(false);
    co_return;
  }
  for (std::size_t i = 0; i < dllAddresses.size(); ++i) {
    if (flowStopped) {
      onComplete(false);
      co_return;
    }
    // The first fifth of the range stands for the metadata, the rest is split over the modules.
    // From 0.85 the steps show 0.87, 0.89, 0.91 and 0.93.
    SetMainStatus(t.GetLoadingGameFilesText(), startProgress + range * (0.2f + 0.8f * float(i) / 4.0f));
    // A new Flag for each module: the old one still holds the previous true, so the wait would end
    // at once and count this module as loaded.
    dll = Flag{};
    StartRoutine(LoadHotFixAssembly(dllAddresses[i], dll.Setter()));
    co_await dll;
    if (!dll.value()) {
      onComplete(false);
      co_return;
    }
  }
  SetMainStatus(t.GetLoadingGameFilesText(), 0.95f);
  onComplete(true);
}

// One address can give several assets, and each must be non-empty and return 0 from the loader.
// The first bad one ends the loop and fails the whole step, as does an empty set.
plat::Routine HotUpDateEntry::LoadMetadataForAOTAssembly(std::string aotAddress, std::function<void(bool)> onComplete) {
  const auto h = plat::ContentCatalog::LoadAllText(aotAddress);
  const OpDone hDone{h};
  co_await hDone;
  bool result = false;
  const auto* assets = h.Result();
  if (!h.Succeeded() || !assets || assets->empty()) {
    Console::Error(Replace(Replace("加载 AOT 资源失败 ({0}): 状态 {1}, {2}", aotAddress),
                           h.Succeeded() ? "Succeeded" : "Failed", h.Error()));
  } else {
    Console::Info(Replace("加载 AOT 元数据资源个数: {0}, 状态: {1}", std::to_string(assets->size()), "Succeeded"));
    result = true;
    for (const auto& asset : *assets) {
      // A view into the asset's own bytes, so the handle is released only after the loop.
      const std::string_view bytes = asset.bytes;
      if (bytes.empty()) {
        Console::Error("加载到的 aotAsset 为空或字节数组为空: " + aotAddress);
        result = false;
        break;
      }
      // Loader() may build the default loader here, so an exception from that is also caught and
      // reported as a failure.
      try {
        const int ret = Loader().LoadMetadataForAOTAssembly(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        Console::Info(Replace("加载元数据: {0}, ret: {1}", aotAddress, std::to_string(ret)));
        if (ret != 0) {
          Console::Error(Replace("AOT 元数据加载返回失败 ({0}): {1}", aotAddress, std::to_string(ret)));
          result = false;
          break;
        }
      } catch (const std::exception& e) {
        Console::Error("元数据补充加载失败 (" + aotAddress + "): " + e.what() + "\n");
        result = false;
        break;
      }
    }
  }
  h.Release();
  onComplete(result);
}

plat::Routine HotUpDateEntry::LoadHotFixAssembly(std::string dllAddress, std::function<void(bool)> onComplete) {
  if (loadedDllAddresses.count(dllAddress)) {
    Console::Info("热更 DLL 已处理，跳过重复加载: " + dllAddress);
    onComplete(true);
    co_return;
  }
  loadedDllAddresses.insert(dllAddress);
  const auto h = plat::ContentCatalog::LoadAsset<plat::TextAsset>(dllAddress);
  const OpDone hDone{h};
  co_await hDone;
  bool result = false;
  if (h.Succeeded()) {
    const plat::TextAsset* asset = h.Result();
    // A null asset becomes an empty view and shares the error path of an asset without bytes.
    const std::string_view bytes = asset ? std::string_view(asset->bytes) : std::string_view{};
    if (bytes.empty()) {
      Console::Error("加载到的 DLL Asset 为空或字节数组为空: " + dllAddress);
    } else {
      try {
        const LoadedAssembly a =
            Loader().Load(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        // The set only chooses the log line; a name seen before counts as success too.
        if (loadedAssemblyNames.insert(a.simpleName).second)
          Console::Info("热更 DLL 加载成功: " + dllAddress + ", " + a.fullName);
        else
          Console::Info("热更 DLL 已加载，跳过重复程序集: " + dllAddress + ", " + a.fullName);
        result = true;
      } catch (const std::exception& e) {
        Console::Error("加载热更 DLL 失败 (" + dllAddress + "): " + e.what() + "\n");
      }
    }
  } else {
    Console::Error("加载 DLL 资源失败 (" + dllAddress + "): " + h.Error());
  }
  // Released after the loader has finished with the bytes, and before the parent is told to go on.
  h.Release();
  onComplete(result);
}

void HotUpDateEntry::LoadMainScene() {
  // A valid handle means a scene load was already started, so a second call does nothing.
  if (flowStopped || mainSceneHandle.IsValid()) return;
  SetMainStatus(Texts().GetEnteringGameText(), 0.96f);
  mainSceneHandle = plat::ContentCatalog::LoadScene(kMainScene, false, true, 100);
  // The completion can run after the scene change destroyed this component, hence the handle
  // instead of this.
  auto self = Handle<HotUpDateEntry>();
  mainSceneHandle.OnCompleted([self](const plat::AsyncHandle<plat::SceneInstance>& h) {
    // A loaded main scene replaces the first one, and this component with it.
    if (h.Succeeded()) {
      if (auto* s = self.get()) s->SetMainStatus(s->Texts().GetLoadCompleteText(), 1.0f);
      Console::Info("主场景加载成功");
      return;
    }
    auto* s = self.get();
    if (!s) return;
    // Copied before the release below, which gives up the same operation that h refers to.
    const std::string error = h.Error();
    s->mainSceneHandle.Release();
    s->mainSceneHandle = {};
    s->ShowErrorAndQuit(s->Texts().GetMainSceneLoadErrorMessage(error));
  });
}

// ---- pending catalogs ----

std::vector<std::string> HotUpDateEntry::GetPendingCatalogs() {
  const std::string text = StartupPrefs::GetString(PENDING_CATALOGS_KEY, "");
  auto ids = ParsePendingCatalogs(text);
  // An unreadable record counts as nothing pending, so only the catalog check decides. The record
  // is not deleted here.
  if (!ids) {
    Console::Warning("PendingCatalogs JSON 解析失败，忽略损坏的待更新记录");
    return {};
  }
  return *ids;
}

void HotUpDateEntry::SavePendingCatalogs(const std::vector<std::string>* catalogs) {
  // Null and an empty list both remove the key, so an empty record is not written.
  if (!catalogs || catalogs->empty()) {
    StartupPrefs::DeleteKey(PENDING_CATALOGS_KEY);
    return;
  }
  StartupPrefs::SetString(PENDING_CATALOGS_KEY, WritePendingCatalogs(*catalogs));
}

// ---- panels ----

void HotUpDateEntry::EndOnPanel(std::string title, std::string caption, std::function<void()> onClick) {
  if (auto* p = MainPanel.get()) p->SetActive(false);
  if (auto* p = ErrorPanel.get()) p->SetActive(true);
  if (auto* tx = ErrorText.get()) tx->SetText(std::move(title));
  if (auto* tx = ErrorButtonText.get()) tx->SetText(std::move(caption));
  if (auto* b = CloseBtn.get()) {
    // Leaves the button with just this panel's action, even if another panel was set up before.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(plat::Delegate<void()>(std::move(onClick)));
  }
  // Set before the routines are stopped, for callbacks that outlive them. The fade has to start
  // after StopAllRoutines, or it would be stopped with the rest.
  flowStopped = true;
  StopAllRoutines();
  if (auto* g = errorPanelCanvasGroup.get()) {
    g->alpha = 0.0f;
    StartRoutine(FadeCanvasGroup(errorPanelCanvasGroup, 1.0f, 1.5f));
  }
}

// Nothing quits here: the message is logged and shown, and the application restarts only when the
// button is clicked.
void HotUpDateEntry::ShowErrorAndQuit(std::string_view errorMessage) {
  Console::Error(errorMessage);
  EndOnPanel(Texts().GetErrorPanelText(errorMessage), Texts().GetRestartText(), [] { RestartAndroidApp(); });
}

void HotUpDateEntry::ShowUpdateRequired() {
  // The click comes at some later time, so the button holds a handle that turns null with the
  // component.
  auto self = Handle<HotUpDateEntry>();
  EndOnPanel(Texts().GetUpdateRequiredText(), Texts().GetUpdateText(), [self] {
    if (auto* s = self.get()) s->StartIntent();
  });
}

plat::Routine HotUpDateEntry::FadeCanvasGroup(plat::Weak<plat::CanvasGroup> canvasGroup, float targetAlpha,
                                              float duration) {
  // Linear in unscaled time: from 0 to 1 over 1.5 seconds, alpha is 0.5 after 0.75 seconds.
  if (!canvasGroup) co_return;
  const float from = canvasGroup->alpha;
  float elapsed = 0.0f;
  while (true) {
    elapsed += plat::Time::unscaledDeltaTime();
    // Fetched anew on each pass, since the group can be destroyed between frames.
    auto* g = canvasGroup.get();
    if (!g) co_return;
    // Tested before the division, so a duration of 0 sets the target at once; it also ends on the
    // exact target value.
    if (elapsed >= duration) {
      g->alpha = targetAlpha;
      co_return;
    }
    g->alpha = from + (targetAlpha - from) * std::min(1.0f, elapsed / duration);
    co_await plat::NextFrame{};
  }
}

// ---- platform ----

void HotUpDateEntry::StartIntent() {
  // Naming the store's package limits the intent to that app instead of any app that takes the
  // URI.
  StartIntent("bazaar://details?id=" + std::string(UPDATE_PACKAGE_NAME), std::string(kStorePackage));
}

void HotUpDateEntry::StartIntent(const std::string& uri, const std::string& packageName) {
  // StartActivity throws when the host has set no sink. Caught and logged here, the prompt stays
  // up and the button can be clicked again.
  try {
    StartupBridge::StartActivity({StartupBridge::kActionView, uri, packageName, 0});
  } catch (const std::exception& e) {
    Console::Error(std::string("Intent failed: ") + e.what());
  }
}

void HotUpDateEntry::RestartAndroidApp() {
  // In the editor a restart is skipped altogether. Otherwise the restarter gets only the package
  // identifier and the flag; action and URI stay empty.
  if (plat::Application::isEditor()) return;
  StartupBridge::Restart({"", "", plat::Application::identifier(), StartupBridge::kFlagNewTaskClearTask});
}

}  // namespace Tavorine
