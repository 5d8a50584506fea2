/*
 * Builds one complete window-manager world per test and takes it down again, so that nothing
 * static leaks into the next test. SetUp configures the fake application and input, makes the
 * scene, and then registers the asset and window modules before the plug-in manager initialises
 * them. Tests store templates under asset keys, describe windows as records and open them; the
 * asset module posts each load to the main thread, so progress needs frames, which the stepping
 * helper supplies. Clicks and key presses go through the scripted input and are stepped in the
 * same way. Teardown silences the views first and resets the shared platform state last.
 */
#include "WindowTestSupport.h"

#include "Platform/Scene/Layers.h"
#include "Tavorine/Services/UI/UIEnums.h"

namespace uimgr_test {

Log* TestView::log = nullptr;
bool TestView::hold = false;
std::vector<Tavorine::Action> TestView::held;

void WindowTest::SetUp() {
  console_.emplace();
  plat::AppSettings s;
  s.screenWidth = 800;
  s.screenHeight = 600;
  s.dpi = 160;
  s.platform = "Android";
  plat::Application::Configure(s);
  plat::PlayerLoop::Reset();
  plat::MainThread::Bind();
  // The input system owns the source through the unique_ptr; script is a borrowed pointer that
  // TearDown's ResetSource ends.
  script = &plat::Input::SetSource(std::make_unique<plat::ScriptedInputSource>());
  UIInfo::UIInfoDic.clear();
  TestView::log = &log;
  TestView::hold = false;
  TestView::held.clear();
  plat::GameObject::Create("EventSystem")->AddComponent<plat::EventSystem>();
  MakeRoot();
  assets = std::make_shared<TemplateAssets>();
  ui = std::make_shared<Tavorine::UIManager>();
  auto pm = Tavorine::PluginManager::Instance();
  plugin = std::make_shared<Tavorine::Plugin>("UIManagerTest");
  pm->Registered(plugin);
  // Both modules must be in the plug-in before BeforeInit and Init run below.
  plugin->AddModule<Tavorine::IAssetService>(assets);
  plugin->AddModule<Tavorine::IUIManager>(ui);
  pm->BeforeInit();
  pm->Init();
}

void WindowTest::TearDown() {
  // Cleared before Shut, so views destroyed during shutdown find no log and Note writes nothing.
  TestView::log = nullptr;
  TestView::held.clear();
  // Current may be null when a test has already shut the manager. An exception from Shut is
  // swallowed so that the resets below still run.
  if (auto m = Tavorine::PluginManager::Current()) {
    try {
      m->Shut();
    } catch (...) {
    }
  }
  Tavorine::CoreUtils::ClearCore();
  ui.reset();
  plugin.reset();
  assets.reset();
  UIInfo::UIInfoDic.clear();
  plat::PlayerLoop::Reset();
  plat::MainThread::Clear();
  plat::Input::ResetSource();
  plat::Application::Reset();
  console_.reset();
}

void WindowTest::MakeRoot(const std::vector<std::string>& skip) {
  root = plat::GameObject::Create("UIRoot");
  root->AddComponent<plat::Canvas>();
  plat::GameObject::Create("UICamera", &root->transform())->AddComponent<plat::Camera>();
  plat::GameObject* container = plat::GameObject::CreateWith<plat::RectTransform>("Container", &root->transform());
  auto stretch = [](plat::GameObject* g) {
    auto& rt = static_cast<plat::RectTransform&>(g->transform());
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
  };
  stretch(container);
  for (int i = 0; i < Tavorine::kUILayerCount; ++i) {
    std::string name(Tavorine::UILayerName(static_cast<Tavorine::UILayer>(i)));
    // A skipped layer gets no container at all, which lets a test see how the manager copes
    // without it; Container then returns null for that layer.
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    stretch(plat::GameObject::CreateWith<plat::RectTransform>(name, &container->transform()));
  }
}

void WindowTest::Template(const std::string& key, std::function<void(plat::GameObject&)> extra) {
  // The root is named after the last part of the key: "ui/Shop" gives "Shop". Without a slash,
  // rfind gives npos, npos + 1 wraps to 0 and the whole key is used.
  plat::Prefab p{key.substr(key.rfind('/') + 1)};
  plat::GameObject& r = p.root();
  plat::GameObject* close = plat::GameObject::CreateWith<plat::RectTransform>("btn_close", &r.transform());
  close->AddComponent<plat::Button>();
  if (extra) extra(r);
  // emplace would keep an existing entry, so the old template is erased first and the latest call
  // for a key wins.
  assets->templates.erase(key);
  assets->templates.emplace(key, std::move(p));
}

void WindowTest::AddCloseAnimation(plat::GameObject& r) {
  auto clip = std::make_shared<plat::AnimationClip>("WindowClose", 0.5f);
  clip->AddEvent({0.5f, "CloseAnimatorCallback"});
  auto ctl = std::make_shared<plat::AnimatorController>("Window");
  ctl->AddState("Idle", nullptr);
  ctl->AddState("Close", clip);
  r.AddComponent<plat::Animator>()->SetController(ctl);
}

InfoPtr WindowTest::Record(const plat::Type& view, Tavorine::UILayer layer, Tavorine::UIAddMode add,
                           Tavorine::UICloseMode close, Tavorine::EnumMaskStatus mask, std::int32_t id,
                           std::int32_t group) {
  auto vi = std::make_shared<Tavorine::UIViewInfo>(Tavorine::UIViewType::Window, layer, add, close);
  std::string asset = view.Name();
  return UIInfo::Make("UI_" + asset, &view, vi, mask, {}, id, group);
}

void WindowTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // A frame is 1/30 s, so the 0.5 s close clip takes about 15 steps.
    plat::PlayerLoop::Step(1.0f / 30.0f);
    if (auto pm = Tavorine::PluginManager::Current()) pm->Update();
  }
}

bool WindowTest::Open(const InfoPtr& info, plat::Value data) {
  bool done = false;
  ui->ShowUI(info, [&done] { done = true; }, std::move(data));
  // If the callback already ran inside ShowUI no frame is stepped; otherwise the loop ends with
  // the frame that ran it.
  for (int i = 0; i < 5 && !done; ++i) Step();
  return done;
}

void WindowTest::Click(plat::Vector2 p) {
  // Press and release go into separate frames, so the event system sees the button down in one and
  // up in the next.
  script->PushMouse(p, true);
  Step();
  script->PushMouse(p, false);
  Step();
}

void WindowTest::Back() {
  script->PushKey(plat::KeyCode::Escape);
  Step();
  script->PushIdle();  // let go, so the next press is a new one
  Step();
}

plat::GameObject* WindowTest::Container(Tavorine::UILayer layer) const {
  plat::Transform* t = root->transform().Find("Container/" + std::string(Tavorine::UILayerName(layer)));
  return t ? t->gameObject() : nullptr;
}

std::vector<std::string> WindowTest::Children(Tavorine::UILayer layer) const {
  std::vector<std::string> out;
  plat::GameObject* c = Container(layer);
  if (!c) return out;
  // Destroyed objects may still hang under the container, so they are left out of the names.
  for (std::size_t i = 0; i < c->transform().childCount(); ++i)
    if (!c->transform().GetChild(i)->gameObject()->IsDestroyed())
      out.push_back(c->transform().GetChild(i)->gameObject()->name());
  return out;
}

int WindowTest::Logged(std::string_view part) const { return console_->Count(part); }

}  // namespace uimgr_test
