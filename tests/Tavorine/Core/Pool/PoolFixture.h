/*
 * Gives pool tests a small running engine around the real pool manager. SetUp installs the fake
 * asset service and a holder object; from then on a spawn asks the service for a template, the
 * service queues its completion on the main thread, and Frame runs it. Probes on the instances
 * write to one global message list, while a console hook collects errors in the fixture. Pool
 * manager, console and player loop are global, so TearDown has to undo what SetUp and the test
 * left in them.
 */
#pragma once
// A scene with the pools' holder, an asset service stand-in that loads templates built in the
// test one frame later, and a record of the pool messages and console errors.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Console.h"
#include "Platform/Base/MainThread.h"
#include "Platform/Scene/Engine.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "Tavorine/Core/Pool/ObjectPoolHandler.h"
#include "Tavorine/Core/Pool/ObjectPoolItem.h"
#include "Tavorine/Core/Pool/ObjectPoolMgr.h"

namespace pooltest {

// The pool creates the probes by itself and gives a test no chance to pass them a target, hence
// one global list. SetUp clears it, and tests clear it again to look at a single step.
inline std::vector<std::string>& Messages() {
  static std::vector<std::string> m;
  return m;
}

// Records the pool messages its object receives as "<object>:<message>".
class Probe : public plat::Behaviour {
  PLAT_COMPONENT(Probe, plat::Behaviour, "Tests.Pool.Probe")

 public:
  Probe() = default;
  Probe(const Probe&) = default;
  bool OnMessage(std::string_view m) override {
    Messages().push_back(gameObject()->name() + ":" + std::string(m));
    return true;
  }
};

// Asset handle that just counts: Attack and Retain add a reference, Release takes one away, and
// nothing is freed at zero. Tests read refs directly.
class FakeAsset : public Tavorine::IAsset {
 public:
  FakeAsset(std::string name, plat::GameObject* tpl) : name_(std::move(name)), tpl_(tpl) {}
  const std::string& assetName() const override { return name_; }
  plat::Scene* scene() const override { return nullptr; }
  void UnloadScene() override {}
  // Answers for the exact type GameObject alone. The pointer is borrowed from the prefab in
  // FakeAssets, and null stands for a template that does not exist.
  void* asset(const std::type_info& t) const override { return t == typeid(plat::GameObject) ? tpl_ : nullptr; }
  void Attack(plat::EngineObject* owner) override {
    // The owner is noted weakly, so the record does not keep it alive or dangle after its
    // destruction.
    owners.push_back(plat::MakeWeak(owner));
    ++refs;
  }
  void Release() override { --refs; }
  void Retain() override { ++refs; }
  int Process() override { return 0; }
  int refs = 0;
  std::vector<plat::Weak<plat::EngineObject>> owners;

 private:
  std::string name_;
  plat::GameObject* tpl_;
};

// Serves scene-object loads from `templates`, completing in the next main-thread drain.
class FakeAssets : public Tavorine::Module, public Tavorine::IAssetService {
 public:
  void SetOBBPath(std::string_view) override {}
  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view name, const Tavorine::AssetType&,
                                                   AssetCallback completed,
                                                   plat::EngineObject* owner) override {
    // Counts each request, also for unknown names, so a test can prove that a reused instance
    // caused no load.
    ++loads;
    auto it = templates.find(std::string(name));
    // An unknown name still gives a valid handle, just one without a template inside.
    auto h = std::make_shared<FakeAsset>(std::string(name), it == templates.end() ? nullptr : &it->second->root());
    // The load takes its reference before completion, so refs is already 1 when the callback runs.
    h->Attack(owner);
    handles.push_back(h);
    // Handle and callback are captured by value, because the caller's locals may be gone when the
    // queue is drained. The caller gets its handle back before the callback runs.
    plat::MainThread::Post([h, completed] { completed(h); });
    return h;
  }
  plat::GameObject& Template(const std::string& name) {
    auto& p = templates[name];
    // Call this once per name: a second call destroys the earlier prefab, to which existing
    // handles still point.
    p = std::make_unique<plat::Prefab>(name);
    return p->root();
  }
  int loads = 0;
  std::map<std::string, std::unique_ptr<plat::Prefab>> templates;
  std::vector<std::shared_ptr<FakeAsset>> handles;
};

struct PoolTest : ::testing::Test {
  void SetUp() override {
    plat::Console::SetEcho(false);
    plat::PlayerLoop::Reset();
    // Makes the test's thread the main thread before any load posts work to it.
    plat::MainThread::Bind();
    Messages().clear();
    // The hook captures the fixture, so TearDown must remove it before the fixture is destroyed.
    hook = plat::Console::AddHook([this](std::string_view m, std::string_view, plat::LogType t) {
      if (t == plat::LogType::Error) errors.emplace_back(m);
    });
    filter = plat::Console::Filter();
    plat::Console::SetFilter(plat::LogType::Log);
    assets = std::make_shared<FakeAssets>();
    Tavorine::CoreUtils::assetService(assets);
    holder = plat::GameObject::Create("Holder");
    holder->AddComponent<Tavorine::ObjectPoolHandler>();
    Frame();  // the handler starts
  }
  void TearDown() override {
    // The manager outlives the fixture, so the pools go first, while asset service and scene still
    // exist.
    Tavorine::ObjectPoolMgr::GetInstance().ClearAllPool();
    Tavorine::CoreUtils::ClearCore();
    plat::PlayerLoop::Reset();
    plat::Console::RemoveHook(hook);
    plat::Console::SetFilter(filter);
    plat::Console::SetEcho(true);
  }
  static void Frame(float dt = 0.0f) { plat::PlayerLoop::Step(dt); }
  static Tavorine::ObjectPool& Pool(const std::string& name) {
    return Tavorine::ObjectPoolMgr::GetInstance().GetPool(name);
  }
  // A poolable template named `name` with a probe.
  plat::GameObject& PoolTemplate(const std::string& name) {
    plat::GameObject& t = assets->Template(name);
    t.AddComponent<Tavorine::ObjectPoolItem>();
    t.AddComponent<Probe>();
    return t;
  }
  // Spawns from the pool of `name`, running frames until the instance arrives.
  plat::GameObject* Spawn(const std::string& name) {
    plat::GameObject* got = nullptr;
    Pool(name).Spawn(name, [&](plat::GameObject* g) { got = g; });
    // A parked instance needs no frame and a first load needs one. After three frames the result
    // may still be null, so tests check it.
    for (int i = 0; i < 3 && !got; ++i) Frame();
    return got;
  }
  // Searches for part of the text, and in errors alone; the hook drops warnings and plain logs.
  bool Logged(const std::string& part) const {
    for (const auto& e : errors)
      if (e.find(part) != std::string::npos) return true;
    return false;
  }

  std::shared_ptr<FakeAssets> assets;
  plat::GameObject* holder = nullptr;
  std::vector<std::string> errors;
  int hook = 0;
  plat::LogType filter = plat::LogType::Exception;
};

}  // namespace pooltest
