// ClientUtils: scene-tree helpers and effects.
#include "Client/World/ClientUtils.h"
#include "Platform/Base/Console.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Timers.h"
#include "Platform/Scene/Transform.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Client {

// Result buffer of FindDeepMulChild, which clears and refills it, so a reference returned by an
// earlier call shows the newest search.
std::vector<plat::GameObject*> ClientUtils::trans_list;

namespace {
// Depth-first search below t; t itself is not tested. A child's whole subtree is searched before
// its next sibling: with children A (holding an X) and X, the X inside A is returned.
plat::GameObject* Deep(plat::Transform& t, std::string_view name) {
  for (std::size_t i = 0; i < t.childCount(); ++i) {
    plat::Transform* c = t.GetChild(i);
    if (c->gameObject()->name() == name) return c->gameObject();
    if (plat::GameObject* found = Deep(*c, name)) return found;
  }
  return nullptr;
}
// Unlike Deep, this tests t itself and goes on after a match, appending parents before their
// children.
void Collect(plat::Transform& t, std::string_view name, std::vector<plat::GameObject*>& out) {
  if (t.gameObject()->name() == name) out.push_back(t.gameObject());
  for (std::size_t i = 0; i < t.childCount(); ++i) Collect(*t.GetChild(i), name, out);
}
// The service is looked up at the moment of destruction, because UIAddEffect's timer can get here
// long after the effect was created.
void DestroyThroughAssets(plat::GameObject* go) {
  if (auto assets = Tavorine::CoreUtils::assetService())
    assets->Destroy(go);
  else
    plat::Destroy(go);
}
}  // namespace

namespace {
template <class Map, class Store>
void Preload(plat::GameObject* owner, const std::vector<std::string>& names, std::function<void(const Map&)> callback,
             Store store) {
  auto assets = Tavorine::CoreUtils::assetService();
  if (names.empty() || !assets) {
    // Nothing to wait for: answer at once rather than never.
    if (callback) callback(Map{});
    return;
  }
  // State of one batch, shared by its load callbacks through req, so it outlives Preload and goes
  // away with the last of them.
  struct Request {
    plat::Weak<plat::GameObject> owner;
    Map map;
    std::size_t count = 0, total = 0;
    std::function<void(const Map&)> done;
  };
  auto req = std::make_shared<Request>();
  req->owner = plat::MakeWeak(owner);
  // Set before the first load starts, so a load that answers at once already compares against the
  // full total.
  req->total = names.size();
  req->done = std::move(callback);
  for (const std::string& name : names)
    assets->LoadAssetAsync(
        name, Tavorine::AssetType::Of<plat::GameObject>(),
        [req, name, store](const std::shared_ptr<Tavorine::IAsset>& handle) {
          // Returning before the count is raised means done can no longer run for this batch.
          if (!req->owner) {
            req->map.clear();  // the owner went away: no answer
            return;
          }
          plat::GameObject* go = handle ? handle->asset<plat::GameObject>() : nullptr;
          if (go)
            store(req->map, go, handle);
          else
            plat::Console::Error("asset load fail :" + (handle ? handle->assetName() : name));
          // Failed loads count too, otherwise one bad name would hold back the answer. With three
          // distinct names and one failure, the third answer makes count 3 and done receives two
          // entries.
          if (++req->count == req->total && req->done) req->done(req->map);
        },
        owner);
}
}  // namespace

void ClientUtils::PreLoadRes(plat::GameObject* owner, const std::vector<std::string>& names,
                             std::function<void(const ObjectMap&)> callback) {
  Preload<ObjectMap>(owner, names, std::move(callback),
                     [](ObjectMap& m, plat::GameObject* go, const std::shared_ptr<Tavorine::IAsset>&) {
                       // The key is the loaded object's own name, not the requested one. Objects
                       // with equal names overwrite each other and the last to arrive stays.
                       m[go->name()] = go;
                     });
}

void ClientUtils::PreLoadResHandles(plat::GameObject* owner, const std::vector<std::string>& names,
                                    std::function<void(const HandleMap&)> callback) {
  Preload<HandleMap>(owner, names, std::move(callback),
                     [](HandleMap& m, plat::GameObject* go, const std::shared_ptr<Tavorine::IAsset>& h) {
                       // Storing the handle shares ownership of it, which PreLoadRes does not do
                       // for its caller.
                       m[go->name()] = h;
                     });
}

plat::GameObject* ClientUtils::FindDeepChild(plat::GameObject* obj, std::string_view name) {
  if (!obj) return nullptr;
  // The transform's own lookup goes first, so its match wins over one that Deep would reach
  // earlier.
  if (plat::Transform* t = obj->transform().Find(name)) return t->gameObject();
  return Deep(obj->transform(), name);
}

const std::vector<plat::GameObject*>& ClientUtils::FindDeepMulChild(plat::GameObject* obj, std::string_view name) {
  // Cleared even for a null obj, which therefore gives an empty list instead of the previous
  // results.
  trans_list.clear();
  if (obj) Collect(obj->transform(), name, trans_list);
  return trans_list;
}

bool ClientUtils::DestroyAllChild(plat::GameObject* node) {
  if (!node || node->transform().childCount() == 0) return false;
  // Weak references are gathered before anything is destroyed, since destroying changes the child
  // list being indexed and may take a later entry with it.
  std::vector<plat::Weak<plat::GameObject>> children;
  for (std::size_t i = node->transform().childCount(); i-- > 0;)
    children.push_back(plat::MakeWeak(node->transform().GetChild(i)->gameObject()));
  for (auto& w : children)
    if (plat::GameObject* c = w.get()) DestroyThroughAssets(c);
  return true;
}

void ClientUtils::UIAddEffect(const std::string& effectName, plat::GameObject* parent,
                              std::function<void(plat::GameObject*)> callback, bool autoremove, float removeTime) {
  auto assets = Tavorine::CoreUtils::assetService();
  if (!assets) return;
  // The instance may arrive after the parent is gone; it is then set up without a parent and still
  // handed to the callback.
  plat::Weak<plat::GameObject> parentHandle = plat::MakeWeak(parent);
  assets->Instantiate(effectName, [=](plat::GameObject* go) {
    if (!go) return;
    go->SetName(effectName);
    go->SetActive(true);
    if (plat::GameObject* p = parentHandle.get()) go->transform().SetParent(&p->transform(), true);
    // Scale and position are local values, so they are set after the parent.
    go->transform().SetLocalScale(plat::Vector3::one);
    go->transform().SetLocalPosition(plat::Vector3::zero);
    if (callback) callback(go);
    if (autoremove) {
      // Weak, because the effect may be destroyed by other means before the timer fires.
      plat::Weak<plat::GameObject> effect = plat::MakeWeak(go);
      plat::Timers::After(removeTime, [effect] {
        if (plat::GameObject* e = effect.get()) DestroyThroughAssets(e);
      });
    }
  });
}

void ClientUtils::AddEffect(const std::string& effectName, plat::Vector3 position,
                            std::function<void(plat::GameObject*)> callback) {
  auto assets = Tavorine::CoreUtils::assetService();
  if (!assets) return;
  // No removal is scheduled here; the effect stays until someone destroys it, for which the
  // callback hands it out.
  assets->Instantiate(effectName, [=](plat::GameObject* go) {
    if (!go) return;
    go->SetName(effectName);
    go->SetActive(true);
    go->transform().SetPosition(position);
    go->transform().SetLocalScale(plat::Vector3::one);
    if (callback) callback(go);
  });
}

// Relies on UIAddEffect renaming the instance to effectName, so the same text finds it under the
// parent.
plat::GameObject* ClientUtils::GetEffect(std::string_view effectName, plat::GameObject* parent) {
  if (!parent) return nullptr;
  plat::Transform* t = parent->transform().Find(effectName);
  return t ? t->gameObject() : nullptr;
}

}  // namespace Client
