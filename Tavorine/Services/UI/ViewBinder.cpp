/*
 * Loads window templates, binds their copies to views and relays window events to callbacks kept
 * on the object. The static Create asks the asset module for a template; its completion handler
 * copies it, puts a binder on the copy, points the view at both and runs the caller's callback,
 * while a failure goes to LoadFailedListeners instead. Animation events come in by name through
 * OnMessage and end in the same methods that code calls directly.
 */
#include "Tavorine/Services/UI/ViewBinder.h"

#include "Platform/Base/Console.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Prefab.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/ILogService.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Plugin/PluginManager.h"
#include "Tavorine/Services/UI/GameView.h"

namespace Tavorine {
namespace {

// Falls back to the platform console, so a failure is still reported when there is no log service.
void LogError(const std::string& message) {
  if (auto log = CoreUtils::logService()) log->Error(message);
  else plat::Console::Error(message);
}

// Runs a callback held by a binder: one that throws is logged, the caller goes on.
void Raise(const Action& a, const char* what) {
  if (!a) return;
  try {
    a();
  } catch (const std::exception& e) {
    plat::Console::Exception(std::string(e.what()) + " [in ViewBinder." + what + "]");
  }
}

}  // namespace

void ViewBinder::Reflect(plat::TypeBuilder<ViewBinder>& t) {
  t.Field("openAniEndCallback", &ViewBinder::openAniEndCallback)
      .Field("onWinCloseCallback", &ViewBinder::onWinCloseCallback)
      .Field("onWinFocusCallback", &ViewBinder::onWinFocusCallback)
      .Field("onPrewarmCallback", &ViewBinder::onPrewarmCallback)
      .Field("onMenuBackCallback", &ViewBinder::onMenuBackCallback)
      .Field("onCloseAnimatorCallback", &ViewBinder::onCloseAnimatorCallback)
      .Field("IsAniCloseing", &ViewBinder::IsAniCloseing)
      .Field("m_hotfixViewComps", &ViewBinder::m_hotfixViewComps)
      .Property("HasSortingOrder", &ViewBinder::HasSortingOrder)
      .Property("SortingOrder", &ViewBinder::SortingOrder);
  // Create is overloaded, so the cast picks the loading form. The object form is registered under
  // the same name through CreateOn, which hands out a weak reference instead of a raw pointer.
  t.Static("Create", static_cast<void (*)(const std::string&, std::shared_ptr<GameView>, Action)>(&ViewBinder::Create));
  t.Static("Create", &ViewBinder::CreateOn);
  t.Method("AddHotFixViewComponent", &ViewBinder::AddHotFixViewComponent);
  t.Method("RemoveHotFixViewComponent", &ViewBinder::RemoveHotFixViewComponent);
  t.Method("GetHotFixViewComponent", &ViewBinder::GetHotFixViewComponent);
  t.Method("OnWinClose", &ViewBinder::OnWinClose);
  t.Method("OnWinPrewarm", &ViewBinder::OnWinPrewarm);
  t.Method("OnWinFocus", &ViewBinder::OnWinFocus);
  t.Method("RunDefaultAni", &ViewBinder::RunDefaultAni);
  t.Method("OnMenuBack", &ViewBinder::OnMenuBack);
  t.Method("CloseAnimatorCallback", &ViewBinder::CloseAnimatorCallback);
  t.Method("SetSortingArg", &ViewBinder::SetSortingArg);
}

plat::DelegateList<void(std::shared_ptr<GameView>, const std::string&)>& ViewBinder::LoadFailedListeners() {
  // Built on first use and shared by all binders, so a listener can be added before any window is
  // loaded.
  static plat::DelegateList<void(std::shared_ptr<GameView>, const std::string&)> l;
  return l;
}

void ViewBinder::Create(const std::string& assetName, std::shared_ptr<GameView> view, Action cbAction) {
  auto assets = PluginManager::Instance()->FindModule<IAssetService>();
  // Captures by value because the load's completion handler keeps a copy and may run after Create
  // has returned; the view stays alive until then.
  auto fail = [assetName, view] {
    LogError("not find asset name: [" + assetName + "]");
    LoadFailedListeners()(view, assetName);
  };
  // With no asset module the listeners are told before Create returns, so a caller must have its
  // own state ready before calling.
  if (!assets) {
    fail();
    return;
  }
  assets->LoadAssetAsync<plat::GameObject>(
      assetName,
      [assetName, view, cbAction, fail](const std::shared_ptr<IAsset>& handle) {
        // A null handle and an asset that is not a scene object both end up as a null template and
        // take the same failure path.
        plat::GameObject* tmpl = handle ? handle->asset<plat::GameObject>() : nullptr;
        if (!tmpl) {
          fail();
          return;
        }
        auto service = CoreUtils::assetService();
        plat::GameObject* copy = service ? service->Instantiate(*tmpl) : plat::Instantiate(*tmpl);
        if (!copy) {
          fail();
          return;
        }
        handle->Attack(copy);
        ViewBinder* binder = Create(copy);
        // The view is linked before cbAction runs, so the callback can already use its object. A
        // null view is allowed: the copy is still made and the callback still runs.
        if (view) {
          view->vb = plat::MakeWeak(binder);
          view->gameObject = plat::MakeWeak(copy);
        }
        if (cbAction) cbAction();
      },
      nullptr);
}

ViewBinder* ViewBinder::Create(plat::GameObject* obj) {
  if (!obj) return nullptr;
  // Reusing a binder that is already there keeps its callbacks and hosted views when Create is
  // called again on the same object.
  ViewBinder* b = obj->GetComponent<ViewBinder>();
  if (!b) b = obj->AddComponent<ViewBinder>();
  if (b) b->SetEnabled(true);
  return b;
}

std::shared_ptr<GameView> ViewBinder::AddHotFixViewComponent(std::shared_ptr<GameView> view) {
  // Nothing checks for duplicates: a view added twice is listed twice, and each removal takes out
  // only the first match.
  m_hotfixViewComps.push_back(view);
  return view;
}

void ViewBinder::RemoveHotFixViewComponent(const std::shared_ptr<GameView>& view) {
  auto it = std::find(m_hotfixViewComps.begin(), m_hotfixViewComps.end(), view);
  if (it != m_hotfixViewComps.end()) m_hotfixViewComps.erase(it);
}

std::shared_ptr<GameView> ViewBinder::GetHotFixViewComponent(const plat::Type* type) const {
  if (!type) return nullptr;
  for (const auto& v : m_hotfixViewComps) {
    if (!v) continue;
    // The text form of a module view is its module's; a framework view's is its full name.
    std::string text = plat::Value(v).ToString();
    // For example, "Game.UI.ShopView" has its last dot at index 7, so "ShopView" is compared with
    // the type's short name; text without a dot is compared whole.
    const std::size_t dot = text.rfind('.');
    if (dot != std::string::npos && dot > 0) text = text.substr(dot + 1);  // ".X" stays whole
    if (text == type->Name()) return v;
  }
  return nullptr;
}

void ViewBinder::OnWinClose() { Raise(onWinCloseCallback, "onWinCloseCallback"); }
void ViewBinder::OnWinPrewarm() { Raise(onPrewarmCallback, "onPrewarmCallback"); }
void ViewBinder::OnWinFocus() { Raise(onWinFocusCallback, "onWinFocusCallback"); }
void ViewBinder::RunDefaultAni() { Raise(openAniEndCallback, "openAniEndCallback"); }

// A callback that throws counts as not having used the back key, so the window manager goes on
// with its own rule for the layer.
bool ViewBinder::OnMenuBack() {
  if (!onMenuBackCallback) return false;
  try {
    return onMenuBackCallback();
  } catch (const std::exception& e) {
    plat::Console::Exception(std::string(e.what()) + " [in ViewBinder.onMenuBackCallback]");
    return false;
  }
}

void ViewBinder::CloseAnimatorCallback() {
  // IsAniCloseing is still true while the callback runs. Raise swallows standard exceptions, so
  // the flag is cleared even when the callback throws one.
  Raise(onCloseAnimatorCallback, "onCloseAnimatorCallback");
  IsAniCloseing = false;
}

void ViewBinder::SetSortingArg(UILayer layer, bool hasSortingOrder, std::int32_t sortingOrder) {
  layer_ = layer;
  hasSortingOrder_ = hasSortingOrder;
  sortingOrder_ = sortingOrder;
}

void ViewBinder::OnDestroy() {
  BehaviourBinder::OnDestroy();
  // Others may still share these views after the object is gone, so their link to it is cut before
  // the list lets them go.
  for (const auto& v : m_hotfixViewComps)
    if (v) v->gameObject = {};
  m_hotfixViewComps.clear();
}

bool ViewBinder::OnMessage(std::string_view m) {
  // The result tells whether the name was handled; OnWinClose and OnWinFocus cannot be reached by
  // message.
  if (m == "CloseAnimatorCallback") return CloseAnimatorCallback(), true;
  if (m == "RunDefaultAni") return RunDefaultAni(), true;
  if (m == "OnWinPrewarm") return OnWinPrewarm(), true;
  return false;
}

}  // namespace Tavorine
