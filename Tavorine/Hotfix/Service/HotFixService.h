#pragma once
// The framework module that brings the game-rules module into the process and keeps it running.
// Registered under Tavorine.IHotFixService; "Plugin.xml" names one of its classes, which picks
// the mode and the image:
//
//   Tavorine.HotFixService_Interpreter  the image is Lua 5.4 bytecode
//   Tavorine.HotFixService_Reflect      the image is a native module
//   Tavorine.HotFixService              reports NativeCode; runs the Lua image like the first
//
// Every mode reads the image "Hotfix.dll.bytes"; a content folder holds the image of one mode.
//
// BeforeInit finds the asset module. Init waits for it, then takes the first screen's "Hotfix" code
// module when it is an image of this mode (CodeModules.h), else reads the image and its signature
// "<image>.sig" from the content folder (a hot-fix copy wins when a hot-fix number is set, and
// is only checked against the signature beside it), unscrambles the image and loads it into the
// host, which refuses it unless it is signed by the trusted key. The service completes only
// then: a missing, corrupt or unsigned image is logged as an error and leaves it uninitialised,
// so the module is never entered. AfterInit creates "Hotfix.Game" and calls its
// Initialize(plug-in manager, "HotFixService"); Update calls its Update() every frame; Shut
// calls its Shut() and closes the host. The service catches nothing from module code.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Hotfix/HotfixApp.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

namespace Tavorine {

class IAssetService;

class HotFixService : public Module, public IHotFixService {
  PLAT_TYPE(HotFixService, Module, "Tavorine.HotFixService")

 public:
  static void Reflect(plat::TypeBuilder<HotFixService>& t);

  static constexpr std::string_view kImageFile = "Hotfix.dll.bytes";
  static constexpr std::string_view kEntryType = "Hotfix.Game";
  static constexpr std::string_view kServiceName = "HotFixService";
  // The start-up code module (CodeModules.h) run instead of the content folder's image.
  static constexpr std::string_view kStartupModule = "Hotfix";

  // Trusts the key of the build setting TAV_HOTFIX_PUBLIC_KEY.
  HotFixService();
  explicit HotFixService(ImageVerifier verifier);
  // Runs over the given host instead of making one.
  explicit HotFixService(std::unique_ptr<HotfixApp> app);
  ~HotFixService() override;

  void BeforeInit() override;
  // plat::InvalidOperationError when no asset module was found.
  void Init() override;
  void AfterInit() override;
  void Update() override;
  void Shut() override;

  HotfixMode GetHotfixMode() override { return HotfixDebugMode(); }
  using IHotFixService::Instantiate;
  std::shared_ptr<IHotfixObject> Instantiate(std::string_view rTypeName, const plat::ArgList& rArgs) override;
  plat::Value Instantiate(const plat::Type& type) override;
  plat::Value Invoke(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                     const plat::ArgList& rArgs) override;
  plat::Value InvokeParent(const IHotfixObject* rHotfixObj, std::string_view rParentType,
                           std::string_view rMethodName, const plat::ArgList& rArgs) override;
  plat::Value InvokeStatic(std::string_view rTypeName, std::string_view rMethodName,
                           const plat::ArgList& rArgs) override;
  plat::Value GetAppdomain() override;
  plat::Value InstantiateFrameworkObject(std::string_view rTypeName, const plat::ArgList& rArgs) override;

  // Which mode this class runs; Reflect picks the reflection host, anything else the interpreter.
  virtual HotfixMode HotfixDebugMode() { return HotfixMode::NativeCode; }

  // The host, made on first use for the class's mode and never replaced.
  HotfixApp& App();
  // The image this class reads from the content folder.
  std::string_view ImageFile() { return kImageFile; }
  // The entry object's handle; null until AfterInit.
  const std::shared_ptr<IHotfixObject>& HotFixMain() const { return mHotFixMain; }

 private:
  void LoadHotfixFile();
  void OnImage(const std::string& from, std::vector<std::uint8_t> image);
  void OnSignature(const std::string& from, std::vector<std::uint8_t> image, std::vector<std::uint8_t> sig);

  std::shared_ptr<IAssetService> mAssetService;
  std::unique_ptr<HotfixApp> mApp;
  std::shared_ptr<IHotfixObject> mHotFixMain;
  ImageVerifier mVerifier;
  bool mLoadStarted = false;
};

}  // namespace Tavorine
