#include "Tavorine/Core/Plugin/Plugin.h"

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

Plugin::Plugin(std::string name) : name_(std::move(name)) {}

std::shared_ptr<IPluginManager> Plugin::Manager() const {
  std::shared_ptr<IPluginManager> m = pluginManager_.lock();
  if (!m) throw plat::InvalidOperationError("plug-in " + name_ + ": its plug-in manager was shut down");
  return m;
}

// Each pass holds the module it calls, so a module that removes itself survives its own call.

void Plugin::BeforeInit() {
  for (std::size_t i = 0; i < moduleList_.size(); ++i)
    if (std::shared_ptr<IModule> m = moduleList_[i]) m->BeforeInit();
}

void Plugin::Init() {
  if (modules_.empty()) {
    OnInitialized();
    return;
  }
  plat::Weak<Plugin> self = WeakSelf(this);
  for (std::size_t i = 0; i < moduleList_.size(); ++i) {
    std::shared_ptr<IModule> m = moduleList_[i];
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
        plat::Console::Warning("plug-in " + p->name_ + ": " + what + " completed more than once; each completion counts");
      if (++p->loadedCount_ == static_cast<std::int32_t>(p->modules_.size())) p->OnInitialized();
    });
  }
}

void Plugin::AfterInit() {
  for (std::size_t i = 0; i < moduleList_.size(); ++i)
    if (std::shared_ptr<IModule> m = moduleList_[i]) m->AfterInit();
}

struct Plugin::Pass {
  Plugin& p;
  explicit Pass(Plugin& plugin) : p(plugin) { ++p.passes_; }
  ~Pass() {
    if (--p.passes_ == 0 && !p.retired_.empty()) {
      auto gone = std::move(p.retired_);  // destroyed outside the member: destructors may add more
      p.retired_.clear();
    }
  }
};

void Plugin::Retire(std::shared_ptr<IModule> m) {
  if (passes_ > 0 && m) retired_.push_back(std::move(m));
}

// The list is read again after every call: a module may add or remove modules, and the pass
// sees the list as it stands (the rule the other passes follow with their own copies).
template <class Call>
void Plugin::EachInitialized(Call call) {
  Pass pass(*this);
  for (std::size_t i = 0; i < moduleList_.size(); ++i) {
    IModule* m = moduleList_[i].get();
    if (i < asModule_.size() && asModule_[i].entry == m && asModule_[i].module) {
      Module* fast = asModule_[i].module;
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
  for (std::size_t i = 0; i < moduleList_.size(); ++i)
    if (std::shared_ptr<IModule> m = moduleList_[i]) m->BeforeShut();
}

void Plugin::Shut() {
  for (std::size_t i = 0; i < moduleList_.size(); ++i)
    if (std::shared_ptr<IModule> m = moduleList_[i]) m->Shut();
  Module::Shut();
}

void Plugin::Uninstall() {
  if (std::shared_ptr<IPluginManager> pm = pluginManager_.lock())
    for (const auto& [key, m] : modules_) pm->RemoveModule(key);
  modules_.clear();
  for (auto& m : moduleList_) Retire(std::move(m));
  moduleList_.clear();
  asModule_.clear();
}

void Plugin::AddModule(std::string name, std::shared_ptr<IModule> module) {
  if (modules_.contains(name))
    throw plat::DuplicateKeyError("plug-in " + name_ + " already holds a module under " + name);
  Manager()->AddModule(name, module);
  asModule_.resize(moduleList_.size(), {nullptr, nullptr});  // entries out of step are not used
  asModule_.push_back({module.get(), dynamic_cast<Module*>(module.get())});
  moduleList_.push_back(module);
  modules_.emplace(std::move(name), std::move(module));
}

void Plugin::RemoveModule(std::string_view name) {
  auto it = modules_.find(name);
  if (it == modules_.end()) return;
  std::shared_ptr<IModule> m = std::move(it->second);
  modules_.erase(it);
  if (std::shared_ptr<IPluginManager> pm = pluginManager_.lock()) pm->RemoveModule(name);
  auto pos = std::find(moduleList_.begin(), moduleList_.end(), m);
  if (pos == moduleList_.end()) return;
  if (const auto at = std::size_t(pos - moduleList_.begin()); at < asModule_.size())
    asModule_.erase(asModule_.begin() + std::ptrdiff_t(at));
  Retire(std::move(*pos));
  moduleList_.erase(pos);
}

}  // namespace Tavorine
