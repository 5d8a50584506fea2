/*
 * Holds the process-wide list of plug-ins and the table of modules by key, and runs the lifecycle
 * and frame passes over the plug-ins in registration order. Registered lists a plug-in and then
 * installs it, which is when its modules arrive through AddModule. Init counts completions until
 * Complete fires the waiting callbacks. Shut empties both containers and clears the slot that
 * Instance and Current read. Nothing here locks the shared state, so calls must stay on one
 * thread.
 */
#include "Tavorine/Core/PluginManager.h"

#include <algorithm>
#include <ctime>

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

// Once Shut has cleared the slot, the next call makes a fresh manager with no plug-ins. Use
// Current where a lookup must not bring one into being.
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
  // The cache is per thread and so needs no lock. No date from year 1 onwards gives second -1, so
  // the first call looks the offset up.
  thread_local std::int64_t cachedSecond = -1, offset = 0;
  if (second != cachedSecond) {
    // Ticks count from year 1 and time_t from 1970, so the seconds between the two are taken off
    // first.
    const std::time_t t = std::time_t(second - DateTime::kUnixEpochTicks / TimeSpan::kTicksPerSecond);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Two hours east of UTC, 7,200 seconds become 72,000,000,000 ticks, which adds 7,200,000 to
    // the milliseconds returned.
    offset = std::int64_t(tm.tm_gmtoff) * TimeSpan::kTicksPerSecond;
    cachedSecond = second;
  }
  return (utc + offset) / TimeSpan::kTicksPerMillisecond;
}

void PluginManager::WaitInitAsync(Action complete) {
  if (!complete) return;
  mCompleteAction.push_back(complete);
  if (mIsInitialized) complete();
}

// The flag is set first, so a callback that calls WaitInitAsync has its new action run at once.
// Looping over a copy keeps that append from disturbing the iteration or running the action twice.
void PluginManager::Complete() {
  mIsInitialized = true;
  const std::vector<Action> fire = mCompleteAction;
  for (const Action& a : fire) a();
}

// Every loop reads the list by index with its length re-read, and holds the plug-in it calls.

void PluginManager::BeforeInit() {
  for (std::size_t i = 0; i < mPlugins.size(); ++i) {
    std::shared_ptr<IPlugin> p = mPlugins[i].second;
    p->BeforeInit();
  }
}

void PluginManager::Init() {
  mInitTime = WallClockMilliseconds();
  std::weak_ptr<PluginManager> self = weak_from_this();
  for (std::size_t i = 0; i < mPlugins.size(); ++i) {
    std::shared_ptr<IPlugin> p = mPlugins[i].second;
    p->Init();
    // A plug-in that finished inside its Init is counted here immediately, the others later. With
    // three plug-ins, two done at once and one waiting, the count stands at 2 until the last makes
    // it 3 and calls Complete. The weak pointer lets a late completion find the manager gone.
    p->WaitInitAsync([self] {
      std::shared_ptr<PluginManager> m = self.lock();
      if (!m) return;
      if (++m->mLoadedCount == static_cast<std::int32_t>(m->mPlugins.size())) m->Complete();
    });
  }
}

void PluginManager::AfterInit() {
  for (std::size_t i = 0; i < mPlugins.size(); ++i) {
    std::shared_ptr<IPlugin> p = mPlugins[i].second;
    p->AfterInit();
  }
}

// Counts nested frame passes: a LateUpdate started inside Update raises the depth to 2, and
// removed plug-ins are released only when it is back at 0. Being a destructor, the release also
// happens when a plug-in throws. The list is moved to a local first, so plug-in destructors that
// reach the manager find mRetired empty.
struct PluginManager::Pass {
  PluginManager& m;
  explicit Pass(PluginManager& manager) : m(manager) { ++m.mPasses; }
  ~Pass() {
    if (--m.mPasses == 0 && !m.mRetired.empty()) {
      auto gone = std::move(m.mRetired);
      m.mRetired.clear();
    }
  }
};

void PluginManager::Update() {
  // Set before the plug-ins run, so they all read the same GetNowTime during one frame.
  mNowTime = WallClockMilliseconds();
  Pass pass(*this);
  for (std::size_t i = 0; i < mPlugins.size(); ++i) mPlugins[i].second->Update();
}

void PluginManager::LateUpdate() {
  Pass pass(*this);
  for (std::size_t i = 0; i < mPlugins.size(); ++i) mPlugins[i].second->LateUpdate();
}

void PluginManager::BeforeShut() {
  for (std::size_t i = 0; i < mPlugins.size(); ++i) {
    std::shared_ptr<IPlugin> p = mPlugins[i].second;
    p->BeforeShut();
  }
}

void PluginManager::Shut() {
  // Keeps this manager alive to the end of the call even when Instance() held the last reference.
  std::shared_ptr<PluginManager> keep = weak_from_this().lock();
  // The emptying sits in a destructor so that it also runs when a plug-in's Shut throws. It is
  // declared after keep and therefore destroyed before it, while the manager is still held.
  struct Empty {
    PluginManager* m;
    ~Empty() {
      // Move out first: destroying plug-ins and modules may run code that looks at the registry.
      auto plugins = std::move(m->mPlugins);
      auto modules = std::move(m->mModules);
      m->mPlugins.clear();
      m->mModules.clear();
      if (m->mPasses > 0)  // shut from inside a frame pass: the plug-in being called lives on
        for (auto& p : plugins) m->mRetired.push_back(std::move(p.second));
      std::shared_ptr<IPluginManager>& s = Slot();
      // Another manager in the slot is left alone. The reset comes before the two locals are
      // destroyed, so destructors run from there no longer find this manager through Current.
      if (s.get() == static_cast<IPluginManager*>(m)) s.reset();
    }
  } empty{this};
  for (std::size_t i = 0; i < mPlugins.size(); ++i) {
    std::shared_ptr<IPlugin> p = mPlugins[i].second;
    p->Shut();
  }
}

std::shared_ptr<IModule> PluginManager::FindModule(std::string_view strModuleName) {
  auto it = mModules.find(strModuleName);
  return it == mModules.end() ? nullptr : it->second;
}

void PluginManager::Registered(std::shared_ptr<IPlugin> plugin) {
  if (!plugin) throw plat::ArgumentNullError("Registered: the plug-in is null");
  std::string name = plugin->GetPluginName();
  if (FindPlugin(name)) throw plat::DuplicateKeyError("a plug-in named " + name + " is already registered");
  // Listed before Install, so the plug-in can be found while it adds its modules. If Install
  // throws, it stays listed.
  mPlugins.emplace_back(std::move(name), plugin);
  plugin->Install();
}

// The entry is matched by name, not by pointer, and Uninstall runs even when none is found. The
// extra reference keeps the plug-in alive through Uninstall if the caller's pointer is reset
// meanwhile.
void PluginManager::UnRegistered(const std::shared_ptr<IPlugin>& plugin) {
  if (!plugin) return;
  std::shared_ptr<IPlugin> keep = plugin;
  const std::string name = plugin->GetPluginName();
  auto it = std::find_if(mPlugins.begin(), mPlugins.end(), [&](const auto& e) { return e.first == name; });
  if (it != mPlugins.end()) {
    if (mPasses > 0) mRetired.push_back(it->second);
    mPlugins.erase(it);
  }
  keep->Uninstall();
}

void PluginManager::AddModule(std::string strModuleName, std::shared_ptr<IModule> pModule) {
  // emplace alone would silently keep the old module, so a taken key is reported before anything
  // changes.
  if (mModules.contains(strModuleName))
    throw plat::DuplicateKeyError("a module is already registered under " + strModuleName);
  mModules.emplace(std::move(strModuleName), std::move(pModule));
}

// An unknown key is ignored, so removing a key twice is harmless.
void PluginManager::RemoveModule(std::string_view strModuleName) {
  auto it = mModules.find(strModuleName);
  if (it != mModules.end()) mModules.erase(it);
}

std::shared_ptr<IPlugin> PluginManager::PluginAt(std::size_t i) const {
  return i < mPlugins.size() ? mPlugins[i].second : nullptr;
}

std::shared_ptr<IPlugin> PluginManager::FindPlugin(std::string_view name) const {
  for (const auto& [n, p] : mPlugins)
    if (n == name) return p;
  return nullptr;
}

}  // namespace Tavorine
