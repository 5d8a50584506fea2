#include "Tavorine/Core/Plugin.h"

#include <algorithm>

#include "Platform/Base/Console.h"
#include "Platform/Runtime/Errors.h"

namespace Tavorine {

void Plugin::Reflect(plat::TypeBuilder<Plugin>& t) {
  t.Implements<IPlugin>();
  PLAT_METHOD(t, GetPluginName);
  PLAT_METHOD(t, OnAddModule);
  t.Method("AddModule", static_cast<void (Plugin::*)(std::string, std::shared_ptr<IModule>)>(&Plugin::AddModule));
}

Plugin::Plugin(std::string name) : mName(std::move(name)) {}

std::shared_ptr<IPluginManager> Plugin::Manager() const {
  std::shared_ptr<IPluginManager> m = mPluginManager.lock();
  if (!m) throw plat::InvalidOperationError("plug-in " + mName + ": its plug-in manager was shut down");
  return m;
}

// Each pass holds the module it calls, so a module that removes itself survives its own call.

void Plugin::BeforeInit() {
  for (std::size_t i = 0; i < mModuleList.size(); ++i)
    if (std::shared_ptr<IModule> m = mModuleList[i]) m->BeforeInit();
}

void Plugin::Init() {
  if (mModules.empty()) {
    OnInitialized();
    return;
  }
  plat::Weak<Plugin> self = WeakSelf(this);
  for (std::size_t i = 0; i < mModuleList.size(); ++i) {
    std::shared_ptr<IModule> m = mModuleList[i];
    if (!m) continue;
    m->Init();
    const plat::Object* obj = dynamic_cast<const plat::Object*>(m.get());
    std::string what = obj ? obj->GetType().FullName() : std::string("a module");
    m->WaitInitAsync([self, what = std::move(what), fired = 0]() mutable {
      Plugin* p = self.get();
      if (!p) return;  // a late completion after this plug-in is gone
      // Counted by firings: a module that completes twice counts twice, which can complete the
      // plug-in before another module has. Said on the console, as it is rarely meant.
      if (++fired == 2)
        plat::Console::Warning("plug-in " + p->mName + ": " + what + " completed more than once; each completion counts");
      if (++p->mLoadedCount == static_cast<std::int32_t>(p->mModules.size())) p->OnInitialized();
    });
  }
}

void Plugin::AfterInit() {
  for (std::size_t i = 0; i < mModuleList.size(); ++i)
    if (std::shared_ptr<IModule> m = mModuleList[i]) m->AfterInit();
}

struct Plugin::Pass {
  Plugin& p;
  explicit Pass(Plugin& plugin) : p(plugin) { ++p.mPasses; }
  ~Pass() {
    if (--p.mPasses == 0 && !p.mRetired.empty()) {
      auto gone = std::move(p.mRetired);  // destroyed outside the member: destructors may add more
      p.mRetired.clear();
    }
  }
};

void Plugin::Retire(std::shared_ptr<IModule> m) {
  if (mPasses > 0 && m) mRetired.push_back(std::move(m));
}

// The list is read again after every call: a module may add or remove modules, and the pass
// sees the list as it stands (the rule the other passes follow with their own copies).
template <class Call>
void Plugin::EachInitialized(Call call) {
  Pass pass(*this);
  for (std::size_t i = 0; i < mModuleList.size(); ++i) {
    IModule* m = mModuleList[i].get();
    if (i < mAsModule.size() && mAsModule[i].entry == m && mAsModule[i].module) {
      Module* fast = mAsModule[i].module;
      if (fast->Initialized()) call(*fast);
      continue;
    }
    if (m && m->Initialized()) call(*m);
  }
}

void Plugin::Update() {
  EachInitialized([](auto& m) { m.Update(); });
}

void Plugin::LateUpdate() {
  EachInitialized([](auto& m) { m.LateUpdate(); });
}

void Plugin::BeforeShut() {
  for (std::size_t i = 0; i < mModuleList.size(); ++i)
    if (std::shared_ptr<IModule> m = mModuleList[i]) m->BeforeShut();
}

void Plugin::Shut() {
  for (std::size_t i = 0; i < mModuleList.size(); ++i)
    if (std::shared_ptr<IModule> m = mModuleList[i]) m->Shut();
  Module::Shut();
}

void Plugin::Uninstall() {
  if (std::shared_ptr<IPluginManager> pm = mPluginManager.lock())
    for (const auto& [key, m] : mModules) pm->RemoveModule(key);
  mModules.clear();
  for (auto& m : mModuleList) Retire(std::move(m));
  mModuleList.clear();
  mAsModule.clear();
}

void Plugin::AddModule(std::string name, std::shared_ptr<IModule> module) {
  if (mModules.contains(name))
    throw plat::DuplicateKeyError("plug-in " + mName + " already holds a module under " + name);
  Manager()->AddModule(name, module);
  mAsModule.resize(mModuleList.size(), {nullptr, nullptr});  // entries out of step are not used
  mAsModule.push_back({module.get(), dynamic_cast<Module*>(module.get())});
  mModuleList.push_back(module);
  mModules.emplace(std::move(name), std::move(module));
}

void Plugin::RemoveModule(std::string_view name) {
  auto it = mModules.find(name);
  if (it == mModules.end()) return;
  std::shared_ptr<IModule> m = std::move(it->second);
  mModules.erase(it);
  if (std::shared_ptr<IPluginManager> pm = mPluginManager.lock()) pm->RemoveModule(name);
  auto pos = std::find(mModuleList.begin(), mModuleList.end(), m);
  if (pos == mModuleList.end()) return;
  if (const auto at = std::size_t(pos - mModuleList.begin()); at < mAsModule.size())
    mAsModule.erase(mAsModule.begin() + std::ptrdiff_t(at));
  Retire(std::move(*pos));
  mModuleList.erase(pos);
}

}  // namespace Tavorine
