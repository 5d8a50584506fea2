/*
 * Makes the time at which a load or an instantiation completes a decision of the test.
 * LoadAssetAsync, Instantiate and InstantiateSlowly queue the callback and return; DeliverLoads,
 * Pass and DeliverAll later run the callbacks, first in, first out within each queue. Objects come
 * from a factory registered under the name, or are bare ones if there is none. MapTest installs a
 * fresh MapAssets ahead of fetching the map manager, so the manager's requests reach its queues.
 */
#pragma once
// The map tests' asset service: text assets by key and scene objects made by name, every
// completion held until the test delivers it (in any order), the slow queue 20 per pass, and a
// record of what was destroyed.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Client/World/ClientUtils.h"
#include "Client/World/MapManager.h"
#include "Platform/Catalog/TextAsset.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Transform.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/Module.h"
#include "WorldTestSupport.h"

namespace worldtest {

class FakeText final : public Tavorine::IAsset {
 public:
  // key is moved from before text_ is built, so text_ takes its name from key_. That needs key_ to
  // stay declared ahead of text_, as members are initialised in declaration order.
  FakeText(std::string key, std::string bytes) : key_(std::move(key)), text_{key_, std::move(bytes)} {}
  const std::string& assetName() const override { return key_; }
  plat::Scene* scene() const override { return nullptr; }
  void UnloadScene() override {}
  void* asset(const std::type_info& t) const override {
    return t == typeid(plat::TextAsset) ? const_cast<plat::TextAsset*>(&text_) : nullptr;
  }
  void Attack(plat::EngineObject*) override { ++refs; }
  void Release() override { --refs; }
  void Retain() override { ++refs; }
  int Process() override { return refs > 0 ? 2 : 1; }
  int refs = 1;

 private:
  std::string key_;
  plat::TextAsset text_;
};

class MapAssets : public Tavorine::Module, public Tavorine::IAssetService {
  PLAT_TYPE(MapAssets, Tavorine::Module, "WorldTest.MapAssets")

 public:
  static void Reflect(plat::TypeBuilder<MapAssets>& t) { t.Implements<Tavorine::IAssetService>(); }
  void SetOBBPath(std::string_view) override {}

  std::map<std::string, std::string, std::less<>> texts;
  // Made for a name, else a bare object named "<name>(Clone)".
  std::map<std::string, std::function<plat::GameObject*()>, std::less<>> factories;
  struct Pending {
    std::string name;
    InstanceCallback done;
  };
  std::deque<Pending> now, slow;
  std::deque<std::function<void()>> loads;
  std::vector<std::string> destroyed;
  std::vector<std::shared_ptr<FakeText>> handles;

  std::shared_ptr<Tavorine::IAsset> LoadAssetAsync(std::string_view name, const Tavorine::AssetType&,
                                                   AssetCallback completed) override {
    auto it = texts.find(name);
    std::shared_ptr<FakeText> h = it == texts.end() ? nullptr : std::make_shared<FakeText>(std::string(name), it->second);
    if (h) handles.push_back(h);
    // An unknown name returns null and still queues a completion, which then receives null as
    // well.
    loads.push_back([h, completed] { completed(h); });
    return h;
  }
  void Instantiate(std::string_view name, InstanceCallback done) override { now.push_back({std::string(name), std::move(done)}); }
  void InstantiateSlowly(std::string_view name, InstanceCallback done) override {
    slow.push_back({std::string(name), std::move(done)});
  }
  void Destroy(plat::EngineObject* obj) override {
    if (!obj) return;
    // The name is read first, because the object is gone after DestroyImmediate.
    destroyed.push_back(obj->name());
    plat::DestroyImmediate(obj);
  }

  plat::GameObject* Make(const std::string& name) {
    if (auto f = factories.find(name); f != factories.end()) return f->second();
    return plat::GameObject::Create(name + "(Clone)");
  }
  // Completes the held text loads.
  void DeliverLoads() {
    while (!loads.empty()) {
      auto f = std::move(loads.front());
      loads.pop_front();
      f();
    }
  }
  // One pass: every immediate instantiation, then up to 20 slow ones.
  int Pass() {
    int n = 0;
    // The size is taken once, so instantiations asked for by a callback wait for the next pass.
    for (std::size_t k = now.size(); k > 0; --k, ++n) Run(now);
    // With 25 waiting, one pass runs 20 and the next 5.
    for (int k = 0; k < 20 && !slow.empty(); ++k, ++n) Run(slow);
    return n;
  }
  // Loads are delivered once, ahead of the passes; a load that an instantiation callback starts
  // stays held until the next delivery.
  void DeliverAll() {
    DeliverLoads();
    while (!now.empty() || !slow.empty()) Pass();
  }

 private:
  void Run(std::deque<Pending>& q) {
    // Taken off the queue before its callback runs, so a callback may queue more.
    Pending p = std::move(q.front());
    q.pop_front();
    p.done(Make(p.name));
  }
};

class MapTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    assets = std::make_shared<MapAssets>();
    Tavorine::CoreUtils::assetService(assets);
    Client::ClientUtils::ClearCore();
    map = Client::ClientUtils::mapManager();
  }
  void TearDown() override {
    Client::ClientUtils::ClearCore();
    WorldTest::TearDown();
  }
  std::shared_ptr<MapAssets> assets;
  Client::MapManager* map = nullptr;
};

}  // namespace worldtest
