/*
 * Opens, stacks, masks and closes the game's windows. A show request runs from ShowUI through
 * LoadUIAsync to OnLoaded, which places the finished object; a close runs from CloseUI through
 * CloseAnimatorUI to OnCloseUI and, unless the window is just hidden, to RemoveViewFromLayer.
 * Three shared tables must agree along the way: uiCache maps a view class to its record,
 * layerStacks lists the records of each layer, and uiStack orders the stacking windows. InitUIRoot
 * has to run first, because it finds the containers that windows are placed in. Module code can
 * re-enter the manager from hooks and listeners, so lists are copied before such calls.
 */
#include "Tavorine/Services/UI/UIManager.h"

#include <algorithm>
#include <cmath>

#include "Platform/Animation/Animator.h"
#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Input/Input.h"
#include "Platform/Physics/Camera.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Find.h"
#include "Platform/Scene/Instantiate.h"
#include "Platform/Scene/Layers.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Selectable.h"
#include "Tavorine/Core/CoreUtils.h"
#include "Tavorine/Core/Interfaces/IAssetService.h"
#include "Tavorine/Core/Interfaces/IHotFixService.h"
#include "Tavorine/Services/UI/Empty4Raycast.h"
#include "Tavorine/Services/UI/GameView.h"
#include "Tavorine/Services/UI/UIBridges.h"
#include "Tavorine/Hotfix/Lua/LuaDomain.h"
#include "Tavorine/Services/UI/UIRootTemplate.h"
#include "Tavorine/Services/UI/ViewBinder.h"

namespace Tavorine {
namespace {

using plat::Console;
using InfoPtr = std::shared_ptr<UIInfo>;

// Windows recognised by asset name. The finger window stays out of uiStack, the two guides get
// focus again even when already visible, the guides and the army selection are skipped when a
// close shows the stack again, and the scout selection sets the pop flag by itself.
constexpr std::string_view kFinger = "UI_Win_Finger";
constexpr std::string_view kGuide = "UI_Win_Guide";
constexpr std::string_view kFuncGuide = "UI_Win_FuncGuide";
constexpr std::string_view kArmySelect = "UI_Pop_ArmySelect";
constexpr std::string_view kScoutSelect = "UI_Pop_ScoutSelect";
// What the catalog module's fallback template is called once copied.
constexpr std::string_view kFallbackCopy = "Fallback(Clone)";

const char* Flag(bool b) { return b ? "True" : "False"; }

// These are the two statuses for which AddMask creates a dark image. ShowLastMask uses the test to
// keep a single dark mask active.
bool IsDarkMask(EnumMaskStatus s) { return s == EnumMaskStatus::kOnlyShow || s == EnumMaskStatus::kTouchClose; }

plat::GameObject* ObjectOf(const UIInfo& i) { return i.uiObj.get(); }

void Remove(std::vector<InfoPtr>& v, const InfoPtr& x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it != v.end()) v.erase(it);
}

bool Contains(const std::vector<InfoPtr>& v, const InfoPtr& x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// Zero offsets make the rectangle coincide with its anchors. An object without a RectTransform has
// just its scale reset.
void ResetPlacement(plat::GameObject& g) {
  if (auto* rt = dynamic_cast<plat::RectTransform*>(&g.transform())) {
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
  }
  g.transform().SetLocalScale({1, 1, 1});
}

// Objects go back through the asset service when there is one, matching InitUIRoot, which also
// prefers the service for instantiating.
void Destroy(plat::GameObject* g) {
  if (!g) return;
  if (auto assets = CoreUtils::assetService()) assets->Destroy(g);
  else plat::EngineObject::DestroyImmediate(g);
}

// Runs a module callback: one that throws is logged and the manager goes on.
void Run(const Action& a, const char* what) {
  if (!a) return;
  try {
    a();
  } catch (const std::exception& e) {
    Console::Exception(std::string(e.what()) + " [in UIManager " + what + "]");
  }
}

// Takes any callable, where Run takes an Action that may be empty. The exception ends here, so the
// steps after the guarded call still run.
template <class F>
void Guard(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Console::Exception(std::string(e.what()) + " [in UIManager " + what + "]");
  }
}

// A template because the same members go into two descriptors, the manager's and the interface's;
// C decides which receiver type the calls unpack.
template <class C>
void ReflectInterface(plat::TypeBuilder<C>& t) {
  t.Method("SetExitGame", &C::SetExitGame);
  t.Method("AddShowUIListener", &C::AddShowUIListener);
  t.Method("RemoveShowUIListener", &C::RemoveShowUIListener);
  t.Method("AddCloseUIListener", &C::AddCloseUIListener);
  t.Method("RemoveCloseUIListener", &C::RemoveCloseUIListener);
  t.Method("OpenUIByID", &C::OpenUIByID);
  t.Method("ShowUI", &C::ShowUI);
  t.Method("HideUI", &C::HideUI);
  t.Method("CloseUI", &C::CloseUI);
  t.Method("CloseAll", &C::CloseAll);
  t.Method("CloseLayerUI", &C::CloseLayerUI);
  t.Method("CloseGroupUI", &C::CloseGroupUI);
  // ExistUI(record) and ExistUI(id) share a name and a parameter count: told apart by the value.
  plat::Method exist;
  exist.name = "ExistUI";
  exist.params = {plat::Parameter{{}, &plat::Object::StaticType()}};
  exist.returnType = &plat::TypeOf<bool>();
  // A number selects the id overload and any other value is read as a record.
  exist.call = [](const plat::Value& self, std::span<const plat::Value> a) -> plat::Value {
    IUIManager& m = plat::detail::ReceiverOf<C>(self);
    if (a[0].IsNumber()) return plat::Value(m.ExistUI(a[0].As<std::int32_t>()));
    return plat::Value(m.ExistUI(a[0].As<std::shared_ptr<UIInfo>>()));
  };
  exist.callOwn = exist.call;
  t.Descriptor().AddMethod(std::move(exist));
  t.Method("LayerCount", &C::LayerCount);
  t.Method("GetUI", &C::GetUI);
  // Scene objects go out as handles that read null once destroyed.
  auto handle = [&t](std::string name, std::size_t arity, plat::Invoker call) {
    // Every parameter is described as a 32-bit integer, which fits the three uses below: two take
    // no argument and one takes a layer index.
    plat::Method m;
    m.name = std::move(name);
    m.params.assign(arity, plat::Parameter{{}, &plat::TypeOf<std::int32_t>()});
    m.returnType = &plat::Object::StaticType();
    m.call = std::move(call);
    m.callOwn = m.call;
    t.Descriptor().AddMethod(std::move(m));
  };
  handle("GetCanvas", 0, [](const plat::Value& self, std::span<const plat::Value>) {
    return plat::Value(plat::MakeWeak(plat::detail::ReceiverOf<C>(self).GetCanvas()));
  });
  handle("GetUICamera", 0, [](const plat::Value& self, std::span<const plat::Value>) {
    return plat::Value(plat::MakeWeak(plat::detail::ReceiverOf<C>(self).GetUICamera()));
  });
  handle("GetUILayer", 1, [](const plat::Value& self, std::span<const plat::Value> a) {
    return plat::Value(plat::MakeWeak(plat::detail::ReceiverOf<C>(self).GetUILayer(a[0].As<std::int32_t>())));
  });
  t.Method("IsHasPopView", &C::IsHasPopView);
  t.Method("PopLastWindowView", &C::PopLastWindowView);
  t.Method("SetGuideStatus", &C::SetGuideStatus);
  t.Method("AddUIPopStack", &C::AddUIPopStack);
  t.Method("RemoveUIPopStack", &C::RemoveUIPopStack);
  t.Method("ClearUIPopStack", &C::ClearUIPopStack);
}

}  // namespace

void UIManager::Reflect(plat::TypeBuilder<UIManager>& t) {
  t.Implements<IUIManager>();
  t.Constructor<>();
  ReflectInterface(t);
  // The interface's own descriptor carries the same members, for callers that look them up by
  // the service's registered name.
  auto& iface = const_cast<plat::Type&>(IUIManager::StaticType());
  // ShowUI with three parameters serves as the marker that the interface was already filled, so a
  // second pass does not add its methods twice.
  if (!iface.FindMethod("ShowUI", 3)) {
    plat::TypeBuilder<IUIManager> ib(iface);
    ReflectInterface(ib);
  }
  t.Field("screenScale", &UIManager::screenScale).Field("HasPopView", &UIManager::HasPopView);
}

UIManager::UIManager() {
  // The delegate is kept in a member so that the destructor can remove the very listener that was
  // added; otherwise the static list would go on calling a destroyed manager.
  failHook_ = plat::Delegate<void(std::shared_ptr<GameView>, const std::string&)>::Bind(this, &UIManager::OnLoadFailed);
  ViewBinder::LoadFailedListeners().Add(failHook_);
}

UIManager::~UIManager() { ViewBinder::LoadFailedListeners().Remove(failHook_); }

// ---- passes ----

void UIManager::BeforeInit() {
  if (auto pm = pluginManager_.lock())
    assetService_ = std::dynamic_pointer_cast<IAssetService>(pm->FindModule(ModuleKey<IAssetService>()));
}

void UIManager::Init() {
  InitUIRoot();
  isInitialized_ = true;  // without running completion callbacks: later waits fire at once
}

// Binds the manager to the scene's UIRoot, or to an instance of the built-in template when the
// scene has none. A missing root is tolerated: the handles become null and each layer is logged as
// an error.
void UIManager::InitUIRoot() {
  Console::Info("UIManager InitUIRoot " + std::to_string(plat::Time::realtimeSinceStartup()));
  plat::GameObject* root = plat::GameObject::Find("UIRoot");
  if (!root) {
    const plat::Prefab p = UIRootTemplate::Build();
    root = assetService_ ? assetService_->Instantiate(p.root()) : plat::Instantiate(p.root());
    if (root) root->SetName("UIRoot");
    Console::Warning("场景中没有找到UIRoot，已使用内置的UIRoot，请把UIRoot放到场景中");
  }
  uiRoot = plat::MakeWeak(root);
  trans = plat::MakeWeak(root ? &root->transform() : nullptr);
  canvas = plat::MakeWeak(root ? root->GetComponent<plat::Canvas>() : nullptr);
  uicamera = plat::MakeWeak(root ? root->GetComponentInChildren<plat::Camera>(true) : nullptr);
  screenScale = 1.0f;
  CoreUtils::setScreenScale(1.0f);
  // Both tables are rebuilt for layers 0 to 12. A layer whose container is missing still gets an
  // empty stack but no entry in layers, so LayerContainer returns null for it.
  layers.clear();
  layerStacks.clear();
  for (int i = 0; i < kUILayerCount; ++i) {
    const std::string name(UILayerName(static_cast<UILayer>(i)));
    layerStacks[i] = {};
    // The enum name is part of the path: layer 5 is looked up as "Container/WindowLayer".
    plat::Transform* t = root ? root->transform().Find("Container/" + name) : nullptr;
    if (t) {
      layers[i] = plat::MakeWeak(t);
    } else {
      Console::Error("Can not find layer transform " + name);
      Console::Info("error layer " + name);
    }
  }
  // The drag threshold is a tenth of an inch in pixels, rounded up: 320 dpi gives 32 and 163 dpi
  // gives 17.
  if (plat::EventSystem* es = plat::EventSystem::current())
    es->pixelDragThreshold = static_cast<int>(std::ceil(plat::Application::dpi() / 10.0f));
}

// Platforms on which Escape counts as the back key. The two editor names are accepted only while
// the application reports that it runs in an editor.
bool UIManager::BackKeyPlatform() {
  const std::string p = plat::Application::platform();
  if (p == "Android" || p == "WindowsPlayer") return true;
  return plat::Application::isEditor() && (p == "OSXEditor" || p == "WindowsEditor");
}

void UIManager::BridgeViews() {
  auto hot = CoreUtils::hotService();
  if (!hot || hot->GetHotfixMode() != HotfixMode::Interpreter) return;
  // Each loaded image has its own domain: it gets the view bridges once.
  if (auto d = hot->GetAppdomain().As<std::shared_ptr<LuaDomain>>(); d && d != bridged_.lock()) {
    InstallUIBridges(*d);
    // Held weakly, so the manager does not keep an old domain alive; once it expires, Update
    // bridges the next one.
    bridged_ = d;
  }
}

void UIManager::Update() {
  // The module may make its back-key handlers and views as soon as its image runs.
  if (bridged_.expired()) BridgeViews();
  // While guide status is set the back key does nothing at all: neither handlers, windows nor the
  // exit action see it.
  if (!plat::Input::GetKeyDown(plat::KeyCode::Escape) || isGuideStatus_ || !BackKeyPlatform()) return;
  if (!uiPopStack_.empty()) {
    // The copy keeps the handler alive while it runs, even if it removes itself from the stack.
    // The newest handler takes the key and the windows are not asked.
    std::shared_ptr<UIPopValue> h = uiPopStack_.back();
    Guard("back-key handler", [&] { h->InvokePopMethod(); });
    return;
  }
  bool used = false;
  Guard("back key", [&] { used = PopLastWindowView(); });
  if (!used) Run(gameExit_, "exit action");
}

// Returns true when the back key is used up, and Update runs the exit action on false. An empty
// stack is therefore the first way to reach the exit action.
bool UIManager::PopLastWindowView() {
  if (uiStack.empty()) return false;
  InfoPtr top = uiStack.back();
  // A window that refuses the back key still uses it up, so nothing beneath it closes and the game
  // does not exit.
  if (!top->CanAndroidBack) return true;
  if (ViewBinder* b = top->gameView.get(); b && b->OnMenuBack()) return true;
  // Windows on these four layers close with their animation, since force is false. On any other
  // layer the key counts as unused.
  switch (top->layer()) {
    case UILayer::WindowLayer:
    case UILayer::WindowPopLayer:
    case UILayer::TipLayer:
    case UILayer::BrowserLayer:
      CloseUI(top, true, true, false);
      return true;
    default:
      return false;
  }
}

// ---- showing ----

bool UIManager::Stacks(const UIInfo& i) { return i.addMode() == UIAddMode::Stack && i.assetName != kFinger; }

// A record is loading from the moment LoadUIAsync puts it in the cache until OnLoaded sets its
// object.
bool UIManager::Loading(const UIInfo& i) const {
  auto it = uiCache.find(i.viewClass);
  return it != uiCache.end() && it->second.get() == &i && !ObjectOf(i);
}

// Looks in the registry of all records with ids, not in uiIdDic, which holds just those that have
// been shown.
void UIManager::OpenUIByID(std::int32_t uiid, Action callback, plat::Value data) {
  auto it = UIInfo::UIInfoDic.find(uiid);
  if (it == UIInfo::UIInfoDic.end() || !it->second) {
    Console::Error("尚未添加UIID或UIID错误：" + std::to_string(uiid));
    return;
  }
  ShowUI(it->second, std::move(callback), std::move(data));
}

// Shows a window by one of two paths. A view class that is not cached starts a load, and the rest
// happens in OnLoaded. A cached one is brought to the front at once and, if it was inactive, gets
// its mask, data and focus again.
void UIManager::ShowUI(InfoPtr info, Action callback, plat::Value data) {
  if (!info) {
    Console::Error("ShowUI: no window record");
    return;
  }
  Console::Info("ShowUI:" + info->ViewClassName() + " " + info->assetName);
  if (!info->viewClass) {
    Console::Error("ShowUI: " + info->assetName + " names no view class");
    return;
  }
  // Set before the load starts, so ExistUI and GetUI find the id while the window is still
  // loading; DropLoading takes it out again if the load fails.
  if (info->uiId > 0) uiIdDic[info->uiId] = info;
  // The cache is keyed by view class, so a second record with the same class acts on the record
  // already cached, which is why the code below works with e and not info.
  auto found = uiCache.find(info->viewClass);
  if (found != uiCache.end()) {
    // Shown again during its closing animation: the close happens now.
    InfoPtr e = found->second;
    ViewBinder* b = e->gameView.get();
    if (ObjectOf(*e) && b && b->IsAniCloseing) {
      // The animator is stopped and the callback cleared before the direct OnCloseUI call;
      // otherwise the end of the animation could close the window a second time.
      if (auto* anim = ObjectOf(*e)->GetComponent<plat::Animator>()) anim->speed = 0.0f;
      b->IsAniCloseing = false;
      b->onCloseAnimatorCallback = {};
      OnCloseUI(e, e->closeManual, e->closeForced);
    }
    // The close may have erased the entry. A PopWin window is now gone and loads afresh, while a
    // Hide window is still cached and is simply activated again.
    found = uiCache.find(info->viewClass);
  }
  if (found == uiCache.end()) {
    currentLoadingUI = info;
    LoadUIAsync(info, std::move(callback), std::move(data));
    return;
  }
  InfoPtr e = found->second;
  if (Stacks(*e) && !Contains(uiStack, e)) uiStack.push_back(e);
  plat::GameObject* obj = ObjectOf(*e);
  if (!obj) return;  // still loading
  // Read before SetActive, because it decides whether the window is returning from being hidden
  // and needs new data and focus.
  const bool wasActive = obj->activeSelf();
  obj->SetActive(true);
  // The mask moves to the end first and the window after it, which leaves the window drawn
  // directly over its own mask.
  if (plat::GameObject* m = e->maskObj.get()) m->transform().SetAsLastSibling();
  obj->transform().SetAsLastSibling();
  UpdatePopView(*e);
  auto refocus = [&] {
    AddMask(e);
    if (e->View) e->View->data = data;
    if (ViewBinder* b = e->gameView.get()) b->OnWinFocus();
  };
  if (!wasActive) refocus();
  // A linked child goes back under its parent and stops here, without opening links of its own.
  if (InfoPtr parent = e->ParentUI()) {
    PlaceChild(e, parent);
    if (ViewBinder* b = e->gameView.get()) b->OnWinFocus();
    return;
  }
  // An ordinary window that was already visible keeps its old data; only these two take the new
  // data and focus in that case.
  if (wasActive && (e->assetName == kGuide || e->assetName == kFuncGuide)) refocus();
  LinkUIHandle(e, std::move(callback));
}

void UIManager::LoadUIAsync(const InfoPtr& info, Action callback, plat::Value data) {
  if (uiCache.contains(info->viewClass)) {
    Console::Warning("已经加载了界面了" + info->ViewClassName());
    return;
  }
  // Entered before any module code runs, so that Loading is true and a repeated ShowUI finds the
  // record instead of starting a second load.
  uiCache[info->viewClass] = info;
  std::shared_ptr<GameView> view;
  try {
    // The bridges must be in place before the class is instantiated, because a Lua class derived
    // from GameView needs the bridge to be created.
    BridgeViews();
    auto hot = CoreUtils::hotService();
    if (hot) view = hot->Instantiate<GameView>(*info->viewClass);
    else if (info->viewClass->CanCreate()) view = std::dynamic_pointer_cast<GameView>(info->viewClass->CreateObject());
  } catch (const std::exception& e) {
    DropLoading(info, std::string("its view class cannot be made: ") + e.what());
    return;
  }
  if (!view) {
    DropLoading(info, "the module has no view class " + info->ViewClassName());
    return;
  }
  // Lets OnLoadFailed, which is given just the view, find the record it belongs to.
  loadingViews_[view.get()] = info;
  auto self = WeakSelf(this);
  std::weak_ptr<UIInfo> weakInfo = info;
  std::weak_ptr<GameView> weakView = view;
  // Captures the manager, record and view weakly, so a load that finishes after any of them is
  // gone does nothing.
  Action done = [self, weakInfo, weakView, callback, data] {
    UIManager* m = self.get();
    InfoPtr i = weakInfo.lock();
    std::shared_ptr<GameView> v = weakView.lock();
    if (!m || !i || !v) return;
    m->OnLoaded(i, v, callback, data);
  };
  // The view is kept by the record from here on, so the module need not hold it while it loads.
  info->View = view;
  try {
    view->LoadUI(done);
  } catch (const std::exception& e) {
    // Removed before the drop, so a later failure notice for this view finds nothing to do.
    loadingViews_.erase(view.get());
    DropLoading(info, std::string("its view failed to load: ") + e.what());
  }
}

// Undoes everything a show request set up. Each table entry is compared with the record first,
// because another record may have taken the same view class or id in the meantime.
void UIManager::DropLoading(const InfoPtr& info, const std::string& why) {
  Console::Error("ShowUI: " + info->assetName + " (" + info->ViewClassName() + ") is not shown: " + why);
  auto it = uiCache.find(info->viewClass);
  if (it != uiCache.end() && it->second == info) uiCache.erase(it);
  if (auto id = uiIdDic.find(info->uiId); id != uiIdDic.end() && id->second == info) uiIdDic.erase(id);
  Remove(uiStack, info);
  if (currentLoadingUI == info) currentLoadingUI = nullptr;
  if (!ObjectOf(*info)) info->View = nullptr;
}

// The listener list is shared by all binders, so failures of views this manager is not loading
// arrive here too and are ignored.
void UIManager::OnLoadFailed(std::shared_ptr<GameView> view, const std::string& assetName) {
  auto it = loadingViews_.find(view.get());
  if (it == loadingViews_.end()) return;
  InfoPtr info = it->second.lock();
  loadingViews_.erase(it);
  if (info && Loading(*info)) DropLoading(info, "its template " + assetName + " could not be loaded");
}

// Finishes a load. It first checks that the window is still wanted, then places it as a linked
// child or as a window of its layer. The listeners are told last, and the early returns skip them.
void UIManager::OnLoaded(const InfoPtr& info, const std::shared_ptr<GameView>& view, Action callback,
                         plat::Value data) {
  loadingViews_.erase(view.get());
  ViewBinder* binder = view->vb.get();
  plat::GameObject* obj = binder ? binder->gameObject() : nullptr;
  auto cached = uiCache.find(info->viewClass);
  // Wanted means that the cache still holds this very record and that the record has no object
  // yet. Anything else leaves the new object surplus.
  if (cached == uiCache.end() || cached->second != info || ObjectOf(*info)) {
    // Closed (or replaced) while it loaded: the object is not wanted any more.
    Console::Warning("ShowUI: " + info->assetName + " was closed while it loaded; its object is destroyed");
    if (obj && obj != ObjectOf(*info)) Destroy(obj);
    return;
  }
  if (!obj) {
    DropLoading(info, "its view finished loading without an object");
    return;
  }
  // From here on Loading is false for this record, so a CloseUI issued by the hooks below takes
  // the normal closing path.
  info->uiObj = plat::MakeWeak(obj);
  UpdatePopView(*info);
  if (obj->name() == kFallbackCopy) Console::Error("ShowUI: " + info->assetName + " was loaded as the fallback template");
  if (!obj->activeSelf()) Console::Warning("asset " + info->assetName + " obj is not visable");

  if (InfoPtr parent = info->ParentUI()) {
    // View, binder and data are set before OnViewStart, so that the hook already finds them
    // through the record.
    info->View = view;
    info->gameView = plat::MakeWeak(binder);
    view->data = data;
    Guard("OnViewStart", [&] { view->OnViewStart(); });
    PlaceChild(info, parent);
    binder->OnWinFocus();
    Run(callback, "show callback");
    ViewBinder* parentBinder = parent->gameView.get();
    if (!parentBinder) {
      Console::Error("parentUI is null:" + info->assetName);
      CloseUI(info, true, false, false);
      return;
    }
    // Closing the parent tells the child.
    Action before = parentBinder->onWinCloseCallback;
    plat::Weak<ViewBinder> child = plat::MakeWeak(binder);
    // The previous callback is called first, so several children chain up: after two loads,
    // closing the parent tells the first child and then the second. The child is held weakly and
    // skipped once destroyed.
    parentBinder->onWinCloseCallback = [before, child] {
      if (before) before();
      if (ViewBinder* c = child.get()) c->OnWinClose();
    };
  } else {
    info->gameView = plat::MakeWeak(binder);
    // Runs before the mask is made, because AddMask takes its position from the window's place in
    // the container.
    AddToLayer(info, *obj);
    info->View = view;
    view->data = data;
    Guard("OnViewStart", [&] { view->OnViewStart(); });
    if (!ObjectOf(*info)) return;  // the start hook closed it
    AddCloseButtonEvent(info);
    binder->OnWinFocus();
    // The record must be in uiStack before ShowLastMask, which walks that stack to decide whose
    // dark mask stays visible.
    if (Stacks(*info) && !Contains(uiStack, info)) uiStack.push_back(info);
    AddMask(info);
    ShowLastMask();
    LinkUIHandle(info, callback);
    if (currentLoadingUI == info) currentLoadingUI = nullptr;
  }
  Tell(onShowUIEvent_, info, "show listener");
}

// A child sits under its parent's mask object when there is one, otherwise in the parent's layer
// container. Its offsets and scale are then reset, unlike AddToLayer, which keeps the template's
// placement.
void UIManager::PlaceChild(const InfoPtr& child, const InfoPtr& parent) {
  ViewBinder* b = child->gameView.get();
  plat::GameObject* obj = b ? b->gameObject() : ObjectOf(*child);
  if (!obj) return;
  plat::Transform* under = nullptr;
  if (plat::GameObject* m = parent->maskObj.get()) under = &m->transform();
  else under = LayerContainer(parent->layer());
  obj->transform().SetParent(under, false);
  ResetPlacement(*obj);
}

// Opens the linked children and runs the callback once as many children have reported as there are
// links. With two links the first report makes the count 1 and the second makes it 2, which fires
// it. Without links it fires at once.
void UIManager::LinkUIHandle(const InfoPtr& info, Action done) {
  if (info->linkUI.empty()) {
    Run(done, "show callback");
    return;
  }
  // Shared, because each child receives its own copy of the counter action and all copies must
  // count together.
  auto count = std::make_shared<std::size_t>(0);
  const std::size_t total = info->linkUI.size();
  Action counter = [count, total, done] {
    if (++*count == total) Run(done, "show callback");
  };
  const std::vector<InfoPtr> links = info->linkUI;
  for (const InfoPtr& child : links) {
    if (!child) continue;
    // Set before ShowUI, since both OnLoaded and the cached path ask ParentUI to decide whether
    // this is a child.
    child->SetParentUI(info);
    ShowUI(child, counter, {});
  }
}

// ---- masks and placing ----

void UIManager::AddMask(const InfoPtr& info) {
  const EnumMaskStatus s = info->maskStatus;
  if (s == EnumMaskStatus::kNone || s == EnumMaskStatus::KNoMaskTouchScale) return;
  // An existing mask is just switched on again, so a window keeps one mask across repeated shows.
  if (plat::GameObject* m = info->maskObj.get()) {
    m->SetActive(true);
    return;
  }
  plat::GameObject* window = ObjectOf(*info);
  const std::string name = (info->viewClass ? info->viewClass->Name() : std::string("UI")) + "Mask";
  plat::GameObject* mask = plat::GameObject::CreateWith<plat::RectTransform>(name, LayerContainer(info->layer()));
  mask->SetLayer(plat::Layers::NameToLayer("UI"));
  // The mask takes over the window's sibling index and so lands right behind it: a window at 3
  // gets its mask at 3 and moves to 4. This applies only when both share a parent.
  if (window && window->transform().parent() == mask->transform().parent())
    mask->transform().SetSiblingIndex(window->transform().GetSiblingIndex());
  auto& rt = static_cast<plat::RectTransform&>(mask->transform());
  rt.SetLocalScale({1, 1, 1});
  // Anchors from corner to corner with zero extra size stretch the mask over the whole container.
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  rt.anchoredPosition = {0, 0};
  // These two statuses get an Empty4Raycast instead of an image; the others get black at 80
  // percent opacity.
  if (s == EnumMaskStatus::kTouchCloseAlpha || s == EnumMaskStatus::kNoMaskNoTouch) {
    mask->AddComponent<Empty4Raycast>();
  } else {
    mask->AddComponent<plat::Image>()->color = plat::Color(0, 0, 0, 0.8f);
  }
  if (s == EnumMaskStatus::kTouchClose || s == EnumMaskStatus::kTouchCloseAlpha) {
    auto* button = mask->AddComponent<plat::Button>();
    auto self = WeakSelf(this);
    std::weak_ptr<UIInfo> weak = info;
    // Weak captures keep the button from prolonging the life of the record or the manager. The
    // view may veto the close through IsAllowClickMaskClose.
    button->onClick.AddListener([self, weak] {
      Console::Info(">>>关闭111");
      InfoPtr i = weak.lock();
      UIManager* m = self.get();
      if (!i || !m) return;
      if (i->View) {
        if (!i->View->IsAllowClickMaskClose) return;
        Console::Info(i->ToString() + ">>>关闭222");
      }
      m->CloseUI(i, true, false, false);
    });
  }
  info->maskObj = plat::MakeWeak(mask);
}

// Walks from the top of the stack down and leaves one dark mask active. With dark masks on A, B
// and C, and C on top, C's stays on and the others go off, so the darkening does not add up. Masks
// of other statuses are not touched.
void UIManager::ShowLastMask() {
  bool shown = false;
  for (auto it = uiStack.rbegin(); it != uiStack.rend(); ++it) {
    plat::GameObject* m = (*it)->maskObj.get();
    if (!m || !IsDarkMask((*it)->maskStatus)) continue;
    m->SetActive(!shown);
    shown = true;
  }
}

plat::Transform* UIManager::LayerContainer(UILayer layer) {
  auto it = layers.find(static_cast<std::int32_t>(layer));
  return it == layers.end() ? nullptr : it->second.get();
}

void UIManager::AddToLayer(const InfoPtr& info, plat::GameObject& obj) {
  plat::Transform& t = obj.transform();
  auto* rt = dynamic_cast<plat::RectTransform*>(&t);
  // Placement is read before reparenting and written back afterwards, so the window keeps the
  // position, size and scale of its template inside the container.
  const plat::Vector2 pos = rt ? rt->anchoredPosition : plat::Vector2{};
  const plat::Vector2 size = rt ? rt->sizeDelta : plat::Vector2{};
  const plat::Vector3 local = t.localPosition();
  const plat::Vector3 scale = t.localScale();
  const std::int32_t layer = static_cast<std::int32_t>(info->layer());
  std::vector<InfoPtr>& list = layerStacks[layer];
  // A Replace window removes the last window of its layer at once, without a closing animation.
  // The binder is told before its object goes.
  if (info->addMode() == UIAddMode::Replace && !list.empty()) {
    InfoPtr last = list.back();
    if (last != info && ObjectOf(*last)) {
      if (ViewBinder* b = last->gameView.get()) b->OnWinClose();
      RemoveViewFromLayer(last);
    }
  }
  plat::Transform* container = LayerContainer(info->layer());
  if (!container) {
    Console::Error("Error layer index " + std::to_string(layer));
    t.SetParent(nullptr, false);
  } else {
    t.SetParent(container, false);
  }
  layerStacks[layer].push_back(info);
  if (rt) {
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
  } else {
    t.SetLocalPosition(local);
  }
  t.SetLocalScale(scale);
}

void UIManager::AddCloseButtonEvent(const InfoPtr& info) {
  plat::GameObject* obj = ObjectOf(*info);
  if (!obj) {
    Console::Error("assetName:" + info->assetName);
    return;
  }
  plat::Button* button = nullptr;
  // The first path that leads to an object with a Button wins; an object found without one does
  // not end the search. A window with neither simply gets no close listener.
  for (const char* path : {"btn_close", "pl_mes/btn_close"})
    if (plat::Transform* t = obj->transform().Find(path))
      if ((button = t->gameObject()->GetComponent<plat::Button>())) break;
  if (!button) return;
  Console::Info("find close button");
  auto self = WeakSelf(this);
  std::weak_ptr<UIInfo> weak = info;
  button->onClick.AddListener([self, weak] {
    if (UIManager* m = self.get())
      if (InfoPtr i = weak.lock()) m->CloseUI(i, true, false, false);
  });
}

// ---- the pop-view flag ----

void UIManager::UpdatePopView(const UIInfo& i) {
  // Only raises the flag; RecomputePopView is what lowers it. The comparison means ChatLayer (3)
  // and above, so a record with isJumpPopCheck set counts on WindowLayer (5) but not on
  // FullViewLayer (1).
  if ((static_cast<int>(i.layer()) > static_cast<int>(UILayer::FullViewMenuLayer) && i.isJumpPopCheck) ||
      i.assetName == kScoutSelect)
    HasPopView = true;
}

void UIManager::RecomputePopView() {
  // Recounts from the windows in uiStack that are active, so it has to run after an object has
  // been hidden or its handle cleared.
  HasPopView = std::any_of(uiStack.begin(), uiStack.end(), [](const InfoPtr& i) {
    plat::GameObject* o = ObjectOf(*i);
    return o && o->activeSelf() && static_cast<int>(i->layer()) > static_cast<int>(UILayer::FullViewMenuLayer) &&
           i->isJumpPopCheck;
  });
}

// ---- closing ----

void UIManager::CloseUI(InfoPtr info, bool IsManual, bool IsForceClose, bool returnToLogin) {
  if (!info) {
    Console::Error("CloseUI: no window record");
    return;
  }
  // There is no object to close yet, so the request is withdrawn. If the load still finishes,
  // OnLoaded sees that the cache entry is gone and destroys the object.
  if (Loading(*info)) {
    Console::Warning("CloseUI: " + info->assetName + " is closed while it loads");
    DropLoading(info, "it was closed while it loaded");
    return;
  }
  const std::string flags = std::string(Flag(IsManual)) + ":IsManual---" + Flag(IsForceClose) + ":IsForceClose";
  if (!info->linkUI.empty() && !returnToLogin) {
    bool ready = true;
    // A child of this window that has no object yet holds back the close, and the call returns
    // without closing. With returnToLogin the check is skipped.
    for (const InfoPtr& c : info->linkUI)
      if (c && !ObjectOf(*c) && c->ParentUI() == info) ready = false;
    Console::Info(info->assetName + "关闭11111" + flags);
    if (!ready) return;
    CloseAnimatorUI(info, IsManual, IsForceClose);
    Console::Info(info->assetName + "关闭22222" + flags);
    return;
  }
  CloseAnimatorUI(info, IsManual, IsForceClose);
  Console::Info(info->assetName + "关闭33333" + flags);
}

void UIManager::CloseAnimatorUI(const InfoPtr& info, bool IsManual, bool IsForceClose) {
  plat::GameObject* obj = ObjectOf(*info);
  if (!obj) {
    Console::Warning("CloseUI: " + info->assetName + " is not open");
    return;
  }
  ViewBinder* b = info->gameView.get();
  plat::Animator* anim = obj->GetComponent<plat::Animator>();
  // The animation is skipped for a forced close and for a window lacking an animator or a binder
  // to report its end.
  if (IsForceClose || !anim || !b) {
    OnCloseUI(info, IsManual, IsForceClose);
    return;
  }
  // A second close request during the animation is ignored, so the first request's flags stand.
  if (b->IsAniCloseing) return;
  b->IsAniCloseing = true;
  // Stored on the record so that ShowUI can finish the close with the same flags if it interrupts
  // the animation.
  info->closeManual = IsManual;
  info->closeForced = IsForceClose;
  auto self = WeakSelf(this);
  std::weak_ptr<UIInfo> weak = info;
  b->onCloseAnimatorCallback = [self, weak, IsManual, IsForceClose] {
    if (UIManager* m = self.get())
      if (InfoPtr i = weak.lock()) m->OnCloseUI(i, IsManual, IsForceClose);
  };
  // ShowUI sets the speed to zero when it interrupts a close, so a hidden and reused window needs
  // it restored before playing again.
  anim->speed = 1.0f;
  anim->Play("Close", -1, 0.0f);
}

// The actual close, reached directly or when the animation ends. It tells the binder, removes the
// children, applies the close mode, shows the stack beneath again and informs the listeners, in
// that order. A record without an object is ignored, which makes a repeated call harmless.
void UIManager::OnCloseUI(const InfoPtr& info, bool IsManual, bool IsForceClose) {
  (void)IsManual;
  plat::GameObject* obj = ObjectOf(*info);
  if (!obj) return;
  // The binder's close first: it also tells the linked children, whose objects go at once here.
  if (ViewBinder* b = info->gameView.get()) b->OnWinClose();
  // The first link stands for all of them: if its parent is this window, the children were opened
  // from here. They are removed before the mask they may be placed under is destroyed.
  if (!info->linkUI.empty() && info->linkUI.front() && info->linkUI.front()->ParentUI() == info) {
    const std::vector<InfoPtr> links = info->linkUI;
    for (const InfoPtr& c : links) RemoveViewFromLayer(c);
  }
  if (!ObjectOf(*info)) return;  // a close callback closed it already
  // PopAll and PopWin destroy the window. Hide keeps object and cache entry for the next ShowUI
  // unless the close is forced. Move and Recycle leave the object as it is.
  switch (info->closeMode()) {
    case UICloseMode::PopAll:
    case UICloseMode::PopWin:
      RemoveViewFromLayer(info);
      break;
    case UICloseMode::Hide:
      if (IsForceClose) {
        RemoveViewFromLayer(info);
      } else {
        if (plat::GameObject* o = ObjectOf(*info)) o->SetActive(false);
        if (plat::GameObject* m = info->maskObj.get()) m->SetActive(false);
        RecomputePopView();
      }
      break;
    case UICloseMode::Move:
    case UICloseMode::Recycle:
      break;
  }
  if (Stacks(*info)) {
    auto at = std::find(uiStack.begin(), uiStack.end(), info);
    if (at != uiStack.end()) {
      const bool wasTop = at + 1 == uiStack.end();
      uiStack.erase(at);
      // Only closing the top window brings back those below; one taken from the middle leaves the
      // rest alone.
      if (wasTop && !uiStack.empty()) {
        tempStackUIList_ = uiStack;
        const std::vector<InfoPtr> again = tempStackUIList_;
        // Goes from bottom to top over a copy. Each ShowUI moves its window to the front, so this
        // order rebuilds the stacking, and the copy stays valid if a call changes uiStack.
        for (const InfoPtr& i : again) {
          if (i->assetName == kGuide || i->assetName == kFuncGuide || i->assetName == kArmySelect) continue;
          ViewBinder* b = i->gameView.get();
          if (!b || b->IsAniCloseing) continue;
          ShowUI(i, {}, {});
        }
      }
    }
  }
  // Switches on the mask nearest the top, which ShowLastMask may have turned off while the closed
  // window covered it.
  for (auto it = uiStack.rbegin(); it != uiStack.rend(); ++it)
    if (plat::GameObject* m = (*it)->maskObj.get()) {
      m->SetActive(true);
      break;
    }
  Tell(onCloseUIEvent_, info, "close listener");
}

// Takes a window out of the tables and destroys its mask and object. It leaves uiStack alone:
// OnCloseUI and BulkClose look after that. Entries are erased only if they still name this record,
// and a null link is accepted.
void UIManager::RemoveViewFromLayer(const InfoPtr& info) {
  if (!info) return;
  if (auto it = uiCache.find(info->viewClass); it != uiCache.end() && it->second == info) uiCache.erase(it);
  if (auto it = uiIdDic.find(info->uiId); it != uiIdDic.end() && it->second == info) uiIdDic.erase(it);
  const std::int32_t layer = static_cast<std::int32_t>(info->layer());
  std::vector<InfoPtr>& list = layerStacks[layer];
  if (list.empty())
    Console::Info(info->ViewClassName() + "移除界面错误" + std::to_string(layer) + "  " + std::to_string(list.size()));
  Remove(list, info);
  ViewBinder* b = info->gameView.get();
  plat::GameObject* obj = ObjectOf(*info);
  if (b && info->View) {
    // This local reference keeps the view alive until the hook returns, even if the hook clears
    // the record's own.
    std::shared_ptr<GameView> view = info->View;
    Guard("OnViewDestroy", [&] { view->OnViewDestroy(); });
    Console::Info("===>>>>移除界面: " + (obj ? obj->name() : std::string("null")));
  } else {
    Console::Info("uiInfo.gameView:" + (b ? b->name() : std::string("null")));
  }
  Destroy(info->maskObj.get());
  info->maskObj = {};
  if (obj) {
    Console::Info("销毁界面:" + info->assetName);
    Destroy(obj);
  }
  // The record is reused for later openings, so its parent and handles are cleared; otherwise the
  // next show would treat it as a child again.
  info->SetParentUI(nullptr);
  info->gameView = {};
  info->uiObj = {};
  RecomputePopView();
}

// Hides the window with all its links but keeps the cache and stacks, so the next ShowUI activates
// the same object without loading. No close hook or listener is called.
void UIManager::HideUI(InfoPtr info) {
  if (!info) return;
  for (const InfoPtr& c : std::vector<InfoPtr>(info->linkUI))
    if (c) HideUI(c);
  if (plat::GameObject* o = ObjectOf(*info)) o->SetActive(false);
  if (plat::GameObject* m = info->maskObj.get()) m->SetActive(false);
  RecomputePopView();
}

void UIManager::BulkClose(bool (*match)(const UIInfo&, std::int32_t), std::int32_t arg, bool force,
                          bool returnToLogin) {
  // Gathers the stacked windows first, then those found only in a layer list, each once. Stacked
  // ones come bottom first, so a window closed directly is not the top until the last, and
  // OnCloseUI does not keep showing the others again.
  infoList.clear();
  for (const InfoPtr& i : uiStack)
    if (match(*i, arg)) infoList.push_back(i);
  for (auto& [layer, list] : layerStacks)
    for (const InfoPtr& i : list)
      if (match(*i, arg) && !Contains(infoList, i)) infoList.push_back(i);
  // Copied because closing calls module code, which may start another bulk close and refill
  // infoList.
  const std::vector<InfoPtr> todo = infoList;
  for (const InfoPtr& i : todo) {
    CloseUI(i, true, force, returnToLogin);
    // Removed even when the closing animation is still playing. OnCloseUI then does not find the
    // window in uiStack later, and so does not show those beneath it again.
    Remove(uiStack, i);
  }
}

void UIManager::CloseAll(bool force, bool returnToLogin) {
  BulkClose([](const UIInfo&, std::int32_t) { return true; }, 0, force, returnToLogin);
}

void UIManager::CloseLayerUI(UILayer layer, bool force, bool returnToLogin) {
  BulkClose([](const UIInfo& i, std::int32_t l) { return static_cast<std::int32_t>(i.layer()) == l; },
            static_cast<std::int32_t>(layer), force, returnToLogin);
}

void UIManager::CloseGroupUI(std::int32_t group, bool force, bool returnToLogin) {
  // Group 0 is the default of a record without a group, so asking for it closes nothing.
  BulkClose([](const UIInfo& i, std::int32_t g) { return g != 0 && i.group == g; }, group, force, returnToLogin);
}

// ---- queries ----

bool UIManager::ExistUI(const InfoPtr& info) {
  // Searches the cache, so a window that is loading or hidden counts as existing.
  return info && std::any_of(uiCache.begin(), uiCache.end(), [&](const auto& e) { return e.second == info; });
}

bool UIManager::ExistUI(std::int32_t uiId) { return uiIdDic.contains(uiId); }

std::int32_t UIManager::LayerCount(UILayer layer) {
  std::int32_t n = 0;
  for (const auto& [l, list] : layerStacks)
    for (const InfoPtr& i : list)
      if (i->layer() == layer && !Contains(infoList, i)) ++n;
  return n;
}

InfoPtr UIManager::GetUI(std::int32_t uiId) {
  auto it = uiIdDic.find(uiId);
  return it == uiIdDic.end() ? nullptr : it->second;
}

plat::Transform* UIManager::GetUILayer(std::int32_t index) {
  auto it = layers.find(index);
  // Falls back to the root's transform when the index is unknown or the container has been
  // destroyed, whereas LayerContainer returns null.
  if (it != layers.end() && it->second) return it->second.get();
  return trans.get();
}

void UIManager::AddUIPopStack(std::shared_ptr<UIPopValue> h) {
  // The newest entry gets the back key first; a null handler is ignored, so Update can call the
  // top one without a check.
  if (h) uiPopStack_.push_back(std::move(h));
}

void UIManager::RemoveUIPopStack(std::shared_ptr<UIPopValue> h) {
  auto it = std::find(uiPopStack_.begin(), uiPopStack_.end(), h);
  if (it != uiPopStack_.end()) uiPopStack_.erase(it);
}

void UIManager::Tell(const plat::DelegateList<void(std::shared_ptr<UIInfo>)>& list, const InfoPtr& info,
                     const char* what) {
  // The snapshot lets listeners add or remove themselves during the round. Each is guarded
  // separately, so one that throws does not keep the rest from being told.
  const auto fire = list.Snapshot();
  if (!fire) return;
  for (const auto& l : *fire) Guard(what, [&] { l(info); });
}

}  // namespace Tavorine
