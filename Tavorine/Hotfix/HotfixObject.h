#pragma once
// The one handle implementation, made by both hosts. It refers to its host, never to the module's
// world, and outlives neither safely: once the host is gone every call returns an empty result.
#include <memory>
#include <string>

#include "Tavorine/Hotfix/HotfixApp.h"

namespace Tavorine {

class HotfixObject final : public IHotfixObject {
 public:
  HotfixObject(HotfixApp& rApp, std::string rTypeName) : mTypeName(std::move(rTypeName)), mApp(rApp.WeakSelf()) {}

  const std::string& TypeName() const override { return mTypeName; }
  const plat::Value& Object() const override { return mObject; }
  plat::Value Invoke(std::string_view rMethodName, const plat::ArgList& rArgs) override;
  plat::Value InvokeParent(std::string_view rParentType, std::string_view rMethodName,
                           const plat::ArgList& rArgs) override;
  plat::Value InvokeStatic(std::string_view rMethodName, const plat::ArgList& rArgs) override;

  // Set once by the creating host.
  void SetObject(plat::Value o) { mObject = std::move(o); }

 private:
  std::string mTypeName;
  plat::Weak<HotfixApp> mApp;
  plat::Value mObject;
};

}  // namespace Tavorine
