/*
 * Passes calls on a handle to the host that made it, as long as that host still exists. A vanished
 * host gives an empty result, and so does a null object for calls that need one.
 */
#include "Tavorine/Hotfix/HotfixObject.h"

namespace Tavorine {

plat::Value HotfixObject::Invoke(std::string_view rMethodName, const plat::ArgList& rArgs) {
  HotfixApp* app = mApp.get();
  if (!app || mObject.IsNull()) return {};
  return app->Invoke(this, rMethodName, rArgs);
}

void HotfixObject::InvokeNoResult(std::string_view rMethodName, const plat::ArgList& rArgs) {
  HotfixApp* app = mApp.get();
  if (!app || mObject.IsNull()) return;
  app->InvokeNoResult(this, rMethodName, rArgs);
}

plat::Value HotfixObject::InvokeParent(std::string_view rParentType, std::string_view rMethodName,
                                       const plat::ArgList& rArgs) {
  HotfixApp* app = mApp.get();
  if (!app || mObject.IsNull()) return {};
  return app->InvokeParent(this, rParentType, rMethodName, rArgs);
}

// Does not test mObject: only the stored type name is needed.
plat::Value HotfixObject::InvokeStatic(std::string_view rMethodName, const plat::ArgList& rArgs) {
  HotfixApp* app = mApp.get();
  if (!app) return {};
  return app->InvokeStatic(mTypeName, rMethodName, rArgs);
}

}  // namespace Tavorine
