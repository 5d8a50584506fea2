#pragma once
// The reflection host: the game-rules module is a native module (Native/NativeModuleAbi.h) whose
// types are in the runtime type registry, and it is driven through the registry by name. A type
// or method the module does not have is an error (plat::TypeLoadError, plat::MissingMemberError).
#include <memory>

#include "Tavorine/Hotfix/HotfixApp.h"
#include "Tavorine/Hotfix/ImageVerifier.h"

namespace Tavorine {

class NativeModule;

class HotfixApp_Reflect final : public HotfixApp {
 public:
  explicit HotfixApp_Reflect(ImageVerifier verifier);
  ~HotfixApp_Reflect() override;

  using HotfixApp::Instantiate;
  void Load(std::span<const std::uint8_t> rDLLBytes, std::span<const std::uint8_t> rSignature,
            const plat::Bytes* rPDBBytes = nullptr) override;
  std::shared_ptr<IHotfixObject> Instantiate(std::string_view rTypeName, const plat::ArgList& rArgs) override;
  plat::Value Instantiate(const plat::Type& type) override { return type.Create(); }
  plat::Value Invoke(const IHotfixObject* rHotfixObj, std::string_view rMethodName,
                     const plat::ArgList& rArgs) override;
  plat::Value InvokeParent(const IHotfixObject* rHotfixObj, std::string_view rParentType,
                           std::string_view rMethodName, const plat::ArgList& rArgs) override;
  plat::Value InvokeStatic(std::string_view rTypeName, std::string_view rMethodName,
                           const plat::ArgList& rArgs) override;
  std::vector<const plat::Type*> GetTypes() override;
  void printMemory() override {}
  void Close() override {}
  plat::Value GetAppDomain() override { return {}; }
  plat::Value InstantiateFrameworkObject(std::string_view rTypeName, const plat::ArgList& rArgs) override;

  const std::shared_ptr<const NativeModule>& Module() const { return mApp; }

 private:
  const plat::Type& Require(std::string_view typeName) const;
  const plat::Method& Lookup(std::string_view type, std::string_view method, std::size_t arity) const;
  plat::Value Create(std::string_view typeName, const plat::ArgList& args) const;
  plat::Value CallOn(const IHotfixObject* handle, std::string_view type, std::string_view method,
                     const plat::ArgList& args, bool own) const;

  ImageVerifier verifier_;
  std::shared_ptr<const NativeModule> mApp;
};

}  // namespace Tavorine
