#include "Tavorine/Hotfix/Service/HotFixService.h"

#include <exception>
#include <filesystem>

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Files/FileUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Hotfix/CodeModules.h"
#include "Tavorine/Hotfix/HotfixApp_Interpreter.h"
#include "Tavorine/Hotfix/HotfixApp_Reflect.h"

namespace Tavorine {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kDecrypted = "LoadHotfixFile的CoreUtils.Decrypt(rDLLBytes)执行完成！";

// The signature of the image read from `from` (a path or a "file://" address) is the file beside
// it, read as it stands: a hot-fix copy is never checked against the packaged signature, nor the
// packaged image against a hot-fix one.
std::string SignatureBeside(const std::string& from) {
  std::string sig = from + std::string(kImageSignatureSuffix);
  return sig.starts_with("file://") ? sig : "file://" + sig;
}

void LogNotLoaded(const std::string& from, std::string_view why) {
  plat::Console::Error("HotFixService: the game-rules module " + from + " is not loaded: " + std::string(why));
}

}  // namespace

bool HotfixByNameLinked();

void HotFixService::Reflect(plat::TypeBuilder<HotFixService>& t) {
  HotfixByNameLinked();  // the by-name face of the interface
  t.Implements<IHotFixService>();
  t.Constructor<>();
  t.Method("GetHotfixMode", &HotFixService::GetHotfixMode);
  t.Method("GetAppdomain", &HotFixService::GetAppdomain);
}

HotFixService::HotFixService() : HotFixService(ImageVerifier::BuildDefault()) {}

HotFixService::HotFixService(ImageVerifier verifier) : mVerifier(std::move(verifier)) {}

HotFixService::HotFixService(std::unique_ptr<HotfixApp> app)
    : mApp(std::move(app)), mVerifier(ImageVerifier::BuildDefault()) {}

HotFixService::~HotFixService() = default;

HotfixApp& HotFixService::App() {
  // Made here rather than in the constructor, where the class's own HotfixDebugMode is not yet
  // the one that answers.
  if (!mApp) {
    if (HotfixDebugMode() == HotfixMode::Reflect)
      mApp = std::make_unique<HotfixApp_Reflect>(mVerifier);
    else
      mApp = std::make_unique<HotfixApp_Interpreter>(mVerifier);
  }
  return *mApp;
}

void HotFixService::BeforeInit() {
  App();
  if (auto pm = pluginManager_.lock()) mAssetService = pm->FindModule<IAssetService>();
}

void HotFixService::Init() {
  if (!mAssetService)
    throw plat::InvalidOperationError("HotFixService: no asset module is registered under " +
                                      ModuleKey<IAssetService>() + "; the game-rules module is not loaded");
  plat::Weak<HotFixService> self = WeakSelf(this);
  mAssetService->WaitInitAsync([self] {
    if (HotFixService* s = self.get()) s->LoadHotfixFile();
  });
}

void HotFixService::LoadHotfixFile() {
  // The asset module fires its callbacks again on a later completion; the image is read once.
  if (mLoadStarted) return;
  mLoadStarted = true;
  // The first screen's "Hotfix" code module, when it is an image of this mode, is the one to run
  // (it may be a downloaded update); the host checks its signature again on load.
  const CodeModuleKind kind = HotfixDebugMode() == HotfixMode::Reflect ? CodeModuleKind::Native : CodeModuleKind::Lua;
  if (const CodeModule* m = CodeModules::Find(kStartupModule); m && m->kind == kind) {
    plat::Console::Info("HotFixService: running the start-up code module " + m->fullName);
    return OnSignature("code module " + m->simpleName, m->image, m->signature);
  }
  const std::string path = (std::filesystem::path(plat::Application::streamingAssetsPath()) / ImageFile()).string();
  const std::string from = FileUtils::ResolveHotfixPath(path);
  plat::Weak<HotFixService> self = WeakSelf(this);
  CoreUtils::LoadFileAsync(from, [self, from](Bytes image) {
    if (HotFixService* s = self.get()) s->OnImage(from, std::move(image));
  });
}

void HotFixService::OnImage(const std::string& from, Bytes image) {
  if (image.empty()) return LogNotLoaded(from, "the file is missing, empty or unreadable");
  plat::Weak<HotFixService> self = WeakSelf(this);
  CoreUtils::LoadFileAsync(SignatureBeside(from), [self, from, image = std::move(image)](Bytes sig) mutable {
    if (HotFixService* s = self.get()) s->OnSignature(from, std::move(image), std::move(sig));
  });
}

void HotFixService::OnSignature(const std::string& from, Bytes image, Bytes sig) {
  try {
    CoreUtils::Decrypt(image);
    plat::Console::Info(std::string(kDecrypted));
    App().Load(image, sig);
  } catch (const std::exception& e) {
    // Runs from the main-thread queue, where nothing could report it.
    return LogNotLoaded(from, e.what());
  }
  OnInitialized();
}

void HotFixService::AfterInit() {
  mHotFixMain = Instantiate(kEntryType, plat::ArgList::Empty());
  if (!mHotFixMain) return;
  plat::Value manager = std::dynamic_pointer_cast<plat::Object>(pluginManager_.lock());
  mHotFixMain->Invoke("Initialize", {std::move(manager), plat::Value(kServiceName)});
}

void HotFixService::Update() {
  Module::Update();
  if (mHotFixMain) mHotFixMain->InvokeNoResult("Update", plat::ArgList::Empty());
}

void HotFixService::Shut() {
  Module::Shut();
  HotfixApp& app = App();
  try {
    if (mHotFixMain) mHotFixMain->Invoke("Shut", plat::ArgList::Empty());
  } catch (...) {
    app.Close();  // in every case; the module's error still passes on
    throw;
  }
  app.Close();
}

std::shared_ptr<IHotfixObject> HotFixService::Instantiate(std::string_view rTypeName, const plat::ArgList& rArgs) {
  return App().Instantiate(rTypeName, rArgs);
}

plat::Value HotFixService::Instantiate(const plat::Type& type) { return App().Instantiate(type); }

plat::Value HotFixService::InstantiateFrameworkObject(std::string_view rTypeName, const plat::ArgList& rArgs) {
  return App().InstantiateFrameworkObject(rTypeName, rArgs);
}

plat::Value HotFixService::Invoke(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                                  const plat::ArgList& rArgs) {
  if (!rHotfixObj) return {};
  return App().Invoke(rHotfixObj, rMethodName, rArgs);
}

plat::Value HotFixService::InvokeParent(const IHotfixObject* rHotfixObj, std::string_view rParentType,
                                        std::string_view rMethodName, const plat::ArgList& rArgs) {
  if (!rHotfixObj) return {};
  return App().InvokeParent(rHotfixObj, rParentType, rMethodName, rArgs);
}

plat::Value HotFixService::InvokeStatic(std::string_view rTypeName, std::string_view rMethodName,
                                        const plat::ArgList& rArgs) {
  return App().InvokeStatic(rTypeName, rMethodName, rArgs);
}

plat::Value HotFixService::GetAppdomain() { return App().GetAppDomain(); }

}  // namespace Tavorine
