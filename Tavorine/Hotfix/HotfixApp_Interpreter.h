#pragma once
// The interpreter host: runs the game-rules module in Lua 5.4 (see Lua/ClassLib.lua for how a
// module declares its classes). A type or method the module does not have gives an empty result.
#include <memory>

#include "Tavorine/Hotfix/HotfixApp.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

namespace Tavorine {

class LuaDomain;

class HotfixApp_Interpreter final : public HotfixApp {
 public:
  explicit HotfixApp_Interpreter(ImageVerifier verifier);
  ~HotfixApp_Interpreter() override;

  using HotfixApp::Instantiate;
  // Each successful Load makes a new domain; handles of the previous one are inert from then on.
  // A failed Load leaves no domain.
  void Load(std::span<const std::uint8_t> rDLLBytes, std::span<const std::uint8_t> rSignature,
            const plat::Bytes* rPDBBytes = nullptr) override;
  std::shared_ptr<IHotfixObject> Instantiate(std::string_view rTypeName, const plat::ArgList& rArgs) override;
  plat::Value Instantiate(const plat::Type& type) override;
  plat::Value Invoke(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                     const plat::ArgList& rArgs) override;
  void InvokeNoResult(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                      const plat::ArgList& rArgs) override;
  plat::Value InvokeParent(const IHotfixObject* rHotfixObj, std::string_view rParentType,
                           std::string_view rMethodName, const plat::ArgList& rArgs) override;
  plat::Value InvokeStatic(std::string_view rTypeName, std::string_view rMethodName,
                           const plat::ArgList& rArgs) override;
  std::vector<const plat::Type*> GetTypes() override;
  void printMemory() override;
  // Keeps the domain (handles stay usable) but collects its garbage: boxes of host objects the
  // module no longer reaches, such as the hot-fix service itself read through CoreUtils.hotService,
  // would otherwise keep the service, and with it this domain, alive after shut-down.
  void Close() override;
  plat::Value GetAppDomain() override;
  plat::Value InstantiateFrameworkObject(std::string_view rTypeName, const plat::ArgList& rArgs) override;

  const std::shared_ptr<LuaDomain>& Domain() const { return mApp; }

 private:
  // result null: no result wanted.
  void Call(const IHotfixObject* rHotfixObj, std::string_view rMethodName, const plat::ArgList& rArgs,
            plat::Value* result);
  plat::Value CallByNames(std::string_view type, const IHotfixObject* self, std::string_view method,
                          const plat::ArgList& args);

  ImageVerifier verifier_;
  std::shared_ptr<LuaDomain> mApp;
};

}  // namespace Tavorine
