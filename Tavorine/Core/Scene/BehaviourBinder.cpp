/*
 * Hosts a list of entities on one component and forwards the frame events to them. Each of the
 * three update hooks goes through Pass, which runs the matching delegate first and then the hook
 * of every hosted entity that wants updates. Entities may be added or removed from inside a hook:
 * while passDepth_ is above zero removals leave null slots, and the outermost pass closes them at
 * its end. Code that walks the list must therefore expect nulls.
 */
#include "Tavorine/Core/Scene/BehaviourBinder.h"

#include <algorithm>
#include <string>

#include "Platform/Runtime/Errors.h"

namespace Tavorine {

void BehaviourBinder::Reflect(plat::TypeBuilder<BehaviourBinder>& t) {
  t.Field("updateCallback", &BehaviourBinder::updateCallback)
      .Field("fixedUpdateCallback", &BehaviourBinder::fixedUpdateCallback)
      .Field("lateUpdateCallback", &BehaviourBinder::lateUpdateCallback)
      .Method("AddHotFixComponent", &BehaviourBinder::AddHotFixComponent)
      .Method("RemoveHotFixComponent", &BehaviourBinder::RemoveHotFixComponent)
      .MethodFn("GetHotFixComponent", [](BehaviourBinder& b, const plat::Type* type) {
        // The reflected form receives a pointer, which can be null, while the native method takes
        // a reference.
        if (!type) throw plat::ArgumentNullError("GetHotFixComponent: no type given");
        return b.GetHotFixComponent(*type);
      })
      .Names({"type"});
  // The hooks, so a module class deriving from the binder can call the framework's own.
  PLAT_METHOD(t, Update);
  PLAT_METHOD(t, FixedUpdate);
  PLAT_METHOD(t, LateUpdate);
  PLAT_METHOD(t, OnDestroy);
  PLAT_METHOD(t, OnBecameVisible);
  PLAT_METHOD(t, OnBecameInvisible);
}

std::shared_ptr<ScenoLikeEntity> BehaviourBinder::AddHotFixComponent(std::shared_ptr<ScenoLikeEntity> tmp) {
  if (!tmp) throw plat::ArgumentNullError("AddHotFixComponent: the entity is null");
  // Listed before its hooks run, so OnEnable and Start can already look it up or remove it.
  // Duplicates are accepted: an entity added twice is updated twice and needs two removals.
  hotfixComps_.push_back(tmp);
  tmp->OnEnable();
  tmp->Start();
  return tmp;
}

std::shared_ptr<ScenoLikeEntity> BehaviourBinder::GetHotFixComponent(const plat::Type& type) const {
  const std::string& want = type.Name();
  for (const auto& e : hotfixComps_) {
    if (!e) continue;
    const std::string text = e->ToString();
    // "Game.Ui.Panel" is compared as "Panel". Text without a dot, or with its only dot in front,
    // is compared whole.
    const std::size_t dot = text.rfind('.');
    const std::string_view name =
        (dot != std::string::npos && dot > 0) ? std::string_view(text).substr(dot + 1) : std::string_view(text);
    if (name == want) return e;
  }
  return nullptr;
}

void BehaviourBinder::RemoveHotFixComponent(const std::shared_ptr<ScenoLikeEntity>& entity) {
  if (!entity) return;
  auto it = std::find(hotfixComps_.begin(), hotfixComps_.end(), entity);
  if (it == hotfixComps_.end()) return;
  // `entity` may refer to the very slot that is cleared below, so a copy keeps the object alive
  // for the final call.
  std::shared_ptr<ScenoLikeEntity> keep = entity;
  // Erasing during a pass would shift the rest: with A, B, C and A removed at index 0, B moves to
  // 0 and index 1 is already C, so B would miss its turn.
  if (passDepth_ > 0) {
    *it = nullptr;
    holes_ = true;
  } else {
    hotfixComps_.erase(it);
  }
  // Called last, when the entity has left the list, so a repeated removal from inside OnDestroy
  // finds nothing unless it was added twice.
  keep->OnDestroy();
}

std::size_t BehaviourBinder::HostedCount() const {
  return static_cast<std::size_t>(std::count_if(hotfixComps_.begin(), hotfixComps_.end(),
                                                [](const auto& e) { return e != nullptr; }));
}

void BehaviourBinder::Pass(const plat::Delegate<void()>& callback, void (IScenoLike::*hook)()) {
  // A copy: the callback may replace itself while it runs.
  if (const plat::Delegate<void()> cb = callback) cb();
  // The callback has run before the depth rises, so an entity it adds is still counted in n and
  // takes part in this pass.
  struct Depth {
    BehaviourBinder& b;
    explicit Depth(BehaviourBinder& x) : b(x) { ++b.passDepth_; }
    ~Depth() {
      // Being a destructor, this also runs when a hook throws. A nested pass only lowers the depth
      // from 2 to 1 and leaves the null slots to the outer one, whose indexes must stay valid.
      if (--b.passDepth_ == 0 && b.holes_) {
        std::erase(b.hotfixComps_, nullptr);
        b.holes_ = false;
      }
    }
  } depth(*this);
  const std::size_t n = hotfixComps_.size();  // entities added during the pass wait for the next
  for (std::size_t i = 0; i < n && i < hotfixComps_.size(); ++i) {
    std::shared_ptr<ScenoLikeEntity> e = hotfixComps_[i];  // survives its own removal
    // needUpdate is read when the entity's turn comes, so an earlier hook can still switch off a
    // later entity in the same pass.
    if (e && e->needUpdate) ((*e).*hook)();
  }
}

void BehaviourBinder::Update() { Pass(updateCallback, &IScenoLike::Update); }
void BehaviourBinder::FixedUpdate() { Pass(fixedUpdateCallback, &IScenoLike::FixedUpdate); }
void BehaviourBinder::LateUpdate() { Pass(lateUpdateCallback, &IScenoLike::LateUpdate); }

void BehaviourBinder::OnDestroy() {
  // A hook may destroy the binder's object mid-pass; the slots are then emptied in place so the
  // running loop keeps its indexes. The entities are released without a call to their own
  // OnDestroy.
  if (passDepth_ > 0) {
    for (auto& e : hotfixComps_) e = nullptr;
    holes_ = true;
  } else {
    hotfixComps_.clear();
  }
}

}  // namespace Tavorine
