// The asset module as the game-rules module calls it by name (Tavorine.IAssetService), and the
// handles it hands out (Tavorine.IAsset). Callbacks are the module's functions; scene objects
// reach it as scene handles.
#include <memory>

#include "Platform/Catalog/TextAsset.h"  // a plain struct: no link to the catalog
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/GameObject.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"

namespace Tavorine {
namespace {

using Bytes = IAssetService::Bytes;
using InstanceDone = plat::Delegate<void(plat::Value instance)>;

// Scene objects cross as weak handles, so a value held by a module does not keep the object alive.
// Null becomes an empty value.
plat::Value SceneValue(plat::GameObject* go) {
  return go ? plat::Value(plat::MakeWeak(go)) : plat::Value();
}

// A handle as a module holds it.
class AssetHandle final : public plat::Object {
  PLAT_TYPE(AssetHandle, plat::Object, "Tavorine.IAsset")

 public:
  // Shares the IAsset but not its reference count: dropping this handle does not call Release, so
  // a module must do that itself or name an owner.
  explicit AssetHandle(std::shared_ptr<IAsset> a) : asset_(std::move(a)) {}
  AssetHandle() = default;

  // A load that gave nothing, such as one for an empty key, becomes an empty value rather than an
  // empty handle, so the caller can test for null. Each call wraps the asset in a new handle, so
  // two handles may stand for the same asset.
  static plat::Value Of(const std::shared_ptr<IAsset>& a) {
    return a ? plat::Value(std::make_shared<AssetHandle>(a)) : plat::Value();
  }
  // Every registered member goes through here, so a default-constructed handle raises an error
  // instead of dereferencing null.
  IAsset& Get() const {
    if (!asset_) throw plat::InvalidOperationError("Tavorine.IAsset: an empty handle");
    return *asset_;
  }
  // The loaded object: an object template's root, a text asset's text; null while loading.
  plat::Value asset() const {
    // Each query gives null for another type, so the order decides nothing for a finished load,
    // and an unfinished one falls through both to the empty value.
    if (auto* go = Get().asset<plat::GameObject>()) return SceneValue(go);
    if (auto* text = Get().asset<plat::TextAsset>()) return plat::Value(text->bytes);
    return {};
  }

  static void Reflect(plat::TypeBuilder<AssetHandle>& t) {
    t.PropertyFn("asset", [](AssetHandle& h) { return h.asset(); })
        .PropertyFn("assetName", [](AssetHandle& h) { return h.Get().assetName(); })
        .MethodFn("Attack", [](AssetHandle& h, plat::EngineObject* owner) { h.Get().Attack(owner); })
        .Names({"obj"})
        .MethodFn("Release", [](AssetHandle& h) { h.Get().Release(); })
        .MethodFn("Retain", [](AssetHandle& h) { h.Get().Retain(); })
        .MethodFn("UnloadScene", [](AssetHandle& h) { h.Get().UnloadScene(); });
  }

 private:
  std::shared_ptr<IAsset> asset_;
};

// What a module's load asks for: an object template unless it names another type.
const AssetType& LoadTypeOf(const plat::Type* type) {
  // Null is what the overloads without a type pass in. Types are compared by address, so a derived
  // type does not match. As this runs while the arguments are evaluated, a refused type throws
  // before any load starts.
  if (!type || type == &plat::GameObject::StaticType()) return AssetType::Of<plat::GameObject>();
  if (type == &plat::BuiltinType(plat::Builtin::String)) return AssetType::Of<plat::TextAsset>();
  throw plat::InvalidCastError("IAssetService.LoadAssetAsync: assets of type " + type->FullName() +
                               " cannot be loaded by a module (object templates and texts can)");
}

// The delegate is captured by value because the load ends after the registering call has returned.
// An empty delegate is allowed: the load still runs and nobody is told.
IAssetService::AssetCallback Completion(plat::Delegate<void(plat::Value)> completed) {
  return [completed](const std::shared_ptr<IAsset>& a) {
    if (completed) completed(AssetHandle::Of(a));
  };
}

// The same for scene objects: a null instance reaches the module as an empty value.
IAssetService::InstanceCallback InstanceCompletion(InstanceDone completed) {
  return [completed](plat::GameObject* go) {
    if (completed) completed(SceneValue(go));
  };
}

}  // namespace

// Each entry adapts one service operation: the module's delegate is wrapped in a std::function,
// and handles and scene objects come back as values. Entries that share a name differ in their
// parameter lists, so a new overload must differ there too.
PLAT_EXTEND(IAssetService, AssetsByName, t) {
  t.Implements<IModule>();  // so the lifecycle members are found by this interface's name too
  t.MethodFn("LoadFile", [](IAssetService& s, const std::string& path, bool readHotfix) {
     return s.LoadFile(path, readHotfix);
   }).Names({"path", "readHotfix"});
  // The bytes are moved into the delegate call to spare a copy of the file. A failed read arrives
  // as an empty list, the same as an empty file.
  t.MethodFn("LoadFileAsync", [](IAssetService& s, const std::string& path, plat::Delegate<void(Bytes)> completed) {
     s.LoadFileAsync(path, [completed](Bytes b) {
       if (completed) completed(std::move(b));
     });
   }).Names({"path", "completed"});
  // LoadAssetAsync<T>: the type comes first when it is not an object template.
  t.MethodFn("LoadAssetAsync", [](IAssetService& s, const std::string& name, plat::Delegate<void(plat::Value)> done) {
     return AssetHandle::Of(s.LoadAssetAsync(name, LoadTypeOf(nullptr), Completion(done)));
   }).Names({"assetName", "completed"});
  // Kept apart from the form without an owner because passing null here is not the same as leaving
  // it out: a null owner counts as already gone, so the unload pass may release the load once it
  // is 30 s old.
  t.MethodFn("LoadAssetAsync", [](IAssetService& s, const std::string& name, plat::Delegate<void(plat::Value)> done,
                                  plat::EngineObject* owner) {
     return AssetHandle::Of(s.LoadAssetAsync(name, LoadTypeOf(nullptr), Completion(done), owner));
   }).Names({"assetName", "completed", "autoDestroyOwner"});
  // A null type is accepted and means an object template, as in the forms without one.
  t.MethodFn("LoadAssetAsync", [](IAssetService& s, const plat::Type* type, const std::string& name,
                                  plat::Delegate<void(plat::Value)> done) {
     return AssetHandle::Of(s.LoadAssetAsync(name, LoadTypeOf(type), Completion(done)));
   }).Names({"type", "assetName", "completed"});
  t.MethodFn("LoadAssetAsync", [](IAssetService& s, const plat::Type* type, const std::string& name,
                                  plat::Delegate<void(plat::Value)> done, plat::EngineObject* owner) {
     return AssetHandle::Of(s.LoadAssetAsync(name, LoadTypeOf(type), Completion(done), owner));
   }).Names({"type", "assetName", "completed", "autoDestroyOwner"});
  // Takes no type, since a scene is not read through the handle's asset property; the module keeps
  // the handle to call UnloadScene later.
  t.MethodFn("LoadSceneAssetAsync", [](IAssetService& s, const std::string& name, bool addictive,
                                       plat::Delegate<void(plat::Value)> done) {
     return AssetHandle::Of(s.LoadSceneAssetAsync(name, addictive, Completion(done)));
   }).Names({"assetName", "addictive", "completed"});
  t.MethodFn("Instantiate", [](IAssetService& s, const std::string& name, InstanceDone done) {
     s.Instantiate(name, InstanceCompletion(done));
   }).Names({"assetName", "completed"});
  // Works at once and returns the copy, with no callback. The service takes a reference, so null
  // has to be refused before it is dereferenced.
  t.MethodFn("Instantiate", [](IAssetService& s, plat::GameObject* original) {
     if (!original) throw plat::ArgumentNullError("IAssetService.Instantiate: no object to copy");
     return SceneValue(s.Instantiate(*original));
   }).Names({"original"});
  // This and the next two differ only in pace. With 40 requests queued, this one makes them all in
  // the next pass, InstantiateOnePerFrame needs 40 passes, and InstantiateSlowly at least 2, at up
  // to 20 each.
  t.MethodFn("InstantiateNextFrame", [](IAssetService& s, const std::string& name, InstanceDone done) {
     s.InstantiateNextFrame(name, InstanceCompletion(done));
   }).Names({"assetName", "completed"});
  t.MethodFn("InstantiateOnePerFrame", [](IAssetService& s, const std::string& name, InstanceDone done) {
     s.InstantiateOnePerFrame(name, InstanceCompletion(done));
   }).Names({"assetName", "completed"});
  t.MethodFn("InstantiateSlowly", [](IAssetService& s, const std::string& name, InstanceDone done) {
     s.InstantiateSlowly(name, InstanceCompletion(done));
   }).Names({"assetName", "completed"});
  // Two entries instead of a default fade time, because the service has two operations: by default
  // the short one destroys immediately, while the other hands the time to the platform's Destroy.
  // A fade time of 0 is therefore not the same as none.
  t.MethodFn("Destroy", [](IAssetService& s, plat::EngineObject* obj) { s.Destroy(obj); }).Names({"obj"});
  t.MethodFn("Destroy", [](IAssetService& s, plat::EngineObject* obj, float fadeTime) {
     s.Destroy(obj, fadeTime);
   }).Names({"obj", "fadeTime"});
  // Runs the pass at once, but it releases only what is already due; assets still referenced stay
  // loaded.
  t.MethodFn("UnloadUnusedAssets", [](IAssetService& s) { s.UnloadUnusedAssets(); });
}

// Called from the registration of CoreUtils, so this file is linked wherever the core is.
bool AssetsByNameLinked() { return platExtended_AssetsByName; }

}  // namespace Tavorine
