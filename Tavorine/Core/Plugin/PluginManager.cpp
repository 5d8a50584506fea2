#include "Tavorine/Core/Plugin/PluginManager.h"

#include <algorithm>
#include <ctime>

#include "Platform/Base/MainThreadCheck.h"
#include "Platform/Runtime/DateTime.h"
#include "Platform/Runtime/Errors.h"

namespace Tavorine {

namespace {
std::shared_ptr<IPluginManager>& Slot() {
  static std::shared_ptr<IPluginManager> instance;
  return instance;
}
}  // namespace

bool PluginManagerByNameLinked();

void PluginManager::Reflect(plat::TypeBuilder<PluginManager>& t) {
  PluginManagerByNameLinked();  // the by-name face of the interface
  t.Implements<IPluginManager>();
  t.Static("Instance", &PluginManager::Instance);
  // Read as a property by a module: PluginManager.Instance.
  t.StaticProperty("Instance", [] { return plat::Value(PluginManager::Instance()); });
  t.Method("FindModule", &PluginManager::FindModuleNamed);
  t.Method("GetInitTime", &PluginManager::GetInitTime);
  t.Method("GetNowTime", &PluginManager::GetNowTime);
}

std::shared_ptr<IPluginManager> PluginManager::Instance() {
  std::shared_ptr<IPluginManager>& s = Slot();
  if (!s) s = std::make_shared<PluginManager>();
  return s;
}

std::shared_ptr<IPluginManager> PluginManager::Current() { return Slot(); }

PluginManager::~PluginManager() = default;

std::int64_t PluginManager::WallClockMilliseconds() {
  // The zone's offset is looked up (localtime_r, which takes the C library's zone lock) once per
  // UTC second rather than every frame; offsets only change on whole seconds.
  using plat::DateTime, plat::TimeSpan;
  const std::int64_t utc = DateTime::UtcNow().Ticks();
  const std::int64_t second = utc / TimeSpan::kTicksPerSecond;
  thread_local std::int64_t cachedSecond = -1, offset = 0;
  if (second != cachedSecond) {
    const std::time_t t = std::time_t(second - DateTime::kUnixEpochTicks / TimeSpan::kTicksPerSecond);
    std::tm tm{};
    localtime_r(&t, &tm);
    offset = std::int64_t(tm.tm_gmtoff) * TimeSpan::kTicksPerSecond;
    cachedSecond = second;
  }
  return (utc + offset) / TimeSpan::kTicksPerMillisecond;
}

void PluginManager::WaitInitAsync(Action complete) {
  if (!complete) return;
  completeAction_.push_back(complete);
  if (isInitialized_) complete();
}

void PluginManager::Complete() {
  isInitialized_ = true;
  const std::vector<Action> fire = completeAction_;
  for (const Action& a : fire) a();
}

// The lifecycle passes: the list is read by index with its length re-read (a plug-in registered
// during a pass is called in it too), and the plug-in being called is held, so it outlives its
// own removal.
template <class Fn>
void PluginManager::EachPlugin(Fn&& fn) {
  for (std::size_t i = 0; i < plugins_.size(); ++i) {
    std::shared_ptr<IPlugin> p = plugins_[i].second;
    fn(*p);
  }
}

void PluginManager::BeforeInit() {
  PLAT_MAIN_THREAD_ONLY("PluginManager::BeforeInit");
  EachPlugin([](IPlugin& p) { p.BeforeInit(); });
}

void PluginManager::Init() {
  PLAT_MAIN_THREAD_ONLY("PluginManager::Init");
  initTime_ = WallClockMilliseconds();
  std::weak_ptr<PluginManager> self = weak_from_this();
  EachPlugin([&self](IPlugin& p) {
    p.Init();
    p.WaitInitAsync([self] {
      std::shared_ptr<PluginManager> m = self.lock();
      if (!m) return;
      if (++m->loadedCount_ == static_cast<std::int32_t>(m->plugins_.size())) m->Complete();
    });
  });
}

void PluginManager::AfterInit() {
  PLAT_MAIN_THREAD_ONLY("PluginManager::AfterInit");
  EachPlugin([](IPlugin& p) { p.AfterInit(); });
}

struct PluginManager::Pass {
  PluginManager& m;
  explicit Pass(PluginManager& manager) : m(manager) { ++m.passes_; }
  ~Pass() {
    if (--m.passes_ == 0 && !m.retired_.empty()) {
      auto gone = std::move(m.retired_);
      m.retired_.clear();
    }
  }
};

// The frame passes call through the list's own pointers (no reference count taken per plug-in
// per frame); a Pass keeps a plug-in removed meanwhile alive until the outermost pass ends.
void PluginManager::Update() {
  PLAT_MAIN_THREAD_ONLY("PluginManager::Update");
  nowTime_ = WallClockMilliseconds();
  Pass pass(*this);
  for (std::size_t i = 0; i < plugins_.size(); ++i) plugins_[i].second->Update();
}

void PluginManager::LateUpdate() {
  PLAT_MAIN_THREAD_ONLY("PluginManager::LateUpdate");
  Pass pass(*this);
  for (std::size_t i = 0; i < plugins_.size(); ++i) plugins_[i].second->LateUpdate();
}

void PluginManager::BeforeShut() {
  PLAT_MAIN_THREAD_ONLY("PluginManager::BeforeShut");
  EachPlugin([](IPlugin& p) { p.BeforeShut(); });
}

void PluginManager::Shut() {
  PLAT_MAIN_THREAD_ONLY("PluginManager::Shut");
  // Keeps this manager alive to the end of the call even when Instance() held the last reference.
  std::shared_ptr<PluginManager> keep = weak_from_this().lock();
  struct Empty {
    PluginManager* m;
    ~Empty() {
      // Move out first: destroying plug-ins and modules may run code that looks at the registry.
      auto plugins = std::move(m->plugins_);
      auto modules = std::move(m->modules_);
      m->plugins_.clear();
      m->modules_.clear();
      if (m->passes_ > 0)  // shut from inside a frame pass: the plug-in being called lives on
        for (auto& p : plugins) m->retired_.push_back(std::move(p.second));
      std::shared_ptr<IPluginManager>& s = Slot();
      if (s.get() == static_cast<IPluginManager*>(m)) s.reset();
    }
  } empty{this};
  EachPlugin([](IPlugin& p) { p.Shut(); });
}

std::shared_ptr<IModule> PluginManager::FindModule(std::string_view strModuleName) {
  auto it = modules_.find(strModuleName);
  return it == modules_.end() ? nullptr : it->second;
}

void PluginManager::Registered(std::shared_ptr<IPlugin> plugin) {
  PLAT_MAIN_THREAD_ONLY("PluginManager::Registered");
  if (!plugin) throw plat::ArgumentNullError("Registered: the plug-in is null");
  std::string name = plugin->GetPluginName();
  if (FindPlugin(name)) throw plat::DuplicateKeyError("a plug-in named " + name + " is already registered");
  plugins_.emplace_back(std::move(name), plugin);
  plugin->Install();
}

void PluginManager::UnRegistered(const std::shared_ptr<IPlugin>& plugin) {
  PLAT_MAIN_THREAD_ONLY("PluginManager::UnRegistered");
  if (!plugin) return;
  std::shared_ptr<IPlugin> keep = plugin;
  const std::string name = plugin->GetPluginName();
  auto it = std::find_if(plugins_.begin(), plugins_.end(), [&](const auto& e) { return e.first == name; });
  if (it != plugins_.end()) {
    if (passes_ > 0) retired_.push_back(it->second);
    plugins_.erase(it);
  }
  keep->Uninstall();
}

void PluginManager::AddModule(std::string strModuleName, std::shared_ptr<IModule> pModule) {
  PLAT_MAIN_THREAD_ONLY("PluginManager::AddModule");
  if (modules_.contains(strModuleName))
    throw plat::DuplicateKeyError("a module is already registered under " + strModuleName);
  modules_.emplace(std::move(strModuleName), std::move(pModule));
}

void PluginManager::RemoveModule(std::string_view strModuleName) {
  PLAT_MAIN_THREAD_ONLY("PluginManager::RemoveModule");
  auto it = modules_.find(strModuleName);
  if (it != modules_.end()) modules_.erase(it);
}

std::string PluginManager::Verify() const {
  for (std::size_t i = 0; i < plugins_.size(); ++i) {
    const auto& [name, p] = plugins_[i];
    if (!p) return "plug-in entry " + std::to_string(i) + " (" + name + ") is empty";
    if (p->GetPluginName() != name)
      return "plug-in entry " + std::to_string(i) + " is listed as " + name + " but is named " + p->GetPluginName();
    for (std::size_t j = 0; j < i; ++j)
      if (plugins_[j].first == name) return "two plug-ins are listed as " + name;
  }
  for (const auto& [key, m] : modules_)
    if (!m) return "the module entry " + key + " is empty";
  if (passes_ < 0) return "the frame-pass depth is negative";
  if (passes_ == 0 && !retired_.empty()) return "removed plug-ins are kept after the frame passes ended";
  return {};
}

std::shared_ptr<IPlugin> PluginManager::PluginAt(std::size_t i) const {
  return i < plugins_.size() ? plugins_[i].second : nullptr;
}

std::shared_ptr<IPlugin> PluginManager::FindPlugin(std::string_view name) const {
  for (const auto& [n, p] : plugins_)
    if (n == name) return p;
  return nullptr;
}

}  // namespace Tavorine
