/*
 * Publishes the ClientUtils helpers to the runtime type registry and keeps cached access to two
 * world managers. Registration runs from the initialiser of a namespace-scope constant at the end,
 * and it also installs the sprite loader that PolygonImage uses. Many entries are small adapters:
 * they turn raw object pointers into weak handles, wrap runtime delegates as std::function, or
 * pick one overload of a helper. The manager accessors look the instance up again whenever their
 * weak reference has gone empty.
 */
#include "Client/World/ClientUtils.h"

#include "Client/Toolkit/Language/LanguageText.h"
#include "Client/Toolkit/Masks/PolygonImage.h"
#include "Client/World/LevelDetailManager.h"
#include "Platform/Animation/Animator.h"
#include "Platform/Animation/Skeleton.h"
#include "Platform/Render/SpriteRenderer.h"
#include "Platform/UI/LayoutGroup.h"
#include "Platform/UI/Text.h"
#include "Client/World/MapManager.h"
#include "Platform/Runtime/DateTime.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Scene/EngineObject.h"
#include "Platform/Scene/GameObject.h"

namespace Client {

// Weak, so the cache neither keeps the manager alive nor leaves a dangling pointer once it is
// gone.
plat::Weak<LevelDetailManager> ClientUtils::s_lodManager;

// The cached reference is tried first, and LevelDetailManager::Instance() is asked only when it
// yields null. The result can be null, so callers must check it.
LevelDetailManager* ClientUtils::lodManager() {
  if (LevelDetailManager* m = s_lodManager.get()) return m;
  LevelDetailManager* m = LevelDetailManager::Instance();
  // A null instance is stored as an empty reference, so the next call asks again and a manager
  // that appears later is still found.
  s_lodManager = m ? plat::MakeWeak(m) : plat::Weak<LevelDetailManager>();
  return m;
}

// Besides expiring with its manager, this cache can be emptied on purpose through ClearCore.
plat::Weak<MapManager> ClientUtils::s_mapManager;

// Works as lodManager() does: a live cached manager is returned directly, otherwise the instance
// is fetched, remembered and returned, null included.
MapManager* ClientUtils::mapManager() {
  if (MapManager* m = s_mapManager.get()) return m;
  MapManager* m = MapManager::Instance();
  s_mapManager = m ? plat::MakeWeak(m) : plat::Weak<MapManager>();
  return m;
}

// Only the map manager is forgotten; the level-detail cache is left as it is. The next
// mapManager() call fetches the instance afresh.
void ClientUtils::ClearCore() { s_mapManager = nullptr; }

namespace {
using ObjectCallback = plat::Delegate<void(plat::Weak<plat::GameObject>)>;
using MapCallback = plat::Delegate<void(std::map<std::string, plat::Weak<plat::GameObject>>)>;
using Done = plat::Delegate<void()>;

// Turns a runtime delegate into a std::function and keeps the difference between "no callback" and
// "callback".
std::function<void()> Wrap(Done cb) {
  // An empty delegate must become an empty function: a lambda around it would test as callable,
  // and the receiver could no longer tell that no callback was given.
  if (!cb) return nullptr;
  // Captured by copy, because the load may call back after the caller's delegate object has gone.
  return [cb] { cb(); };
}

// Registers the type first, then attaches the static methods to the entry through the builder. The
// registered names are what the runtime looks up, so renaming a C++ method must not change its
// string here.
const plat::Type& RegisterClientUtils() {
  plat::Type& t = plat::TypeRegistry::Get().Register({"Client.ClientUtils", std::string(plat::kFrameworkAssembly),
                                                      plat::TypeKind::Class, plat::TypeOrigin::Framework, nullptr,
                                                      &typeid(ClientUtils)});
  plat::TypeBuilder<ClientUtils> b(t);
  using U = ClientUtils;
  // Methods whose signature already suits the runtime are passed by address; the others go through
  // a lambda. The leading + turns a captureless lambda into a plain function pointer.
  b.Static("lodManager", +[] { return plat::MakeWeak(U::lodManager()); })
      .Static("mapManager", +[] { return plat::MakeWeak(U::mapManager()); })
      .Static("ClearCore", &U::ClearCore)
      .Static("SafeFormat", +[](std::string s, std::vector<int> arr) { return U::SafeFormat(std::move(s), arr); })
      .Static("CurrencyFormat", &U::CurrencyFormat)
      .Static("FormatComma", &U::FormatComma)
      .Static("NumberSymbol", &U::NumberSymbol)
      .Static("PerctangleToDecimal", +[](std::string s) { return U::PerctangleToDecimal(s); })
      .Static("FormatDecimal", &U::FormatDecimal)
      .Static("FormatF2", &U::FormatF2)
      .Static("FormatCountDown", &U::FormatCountDown)
      .Static("FormatTime", &U::FormatTime)
      .Static("FormatTimeCityBuff", &U::FormatTimeCityBuff)
      .Static("FormatTimeSplit", &U::FormatTimeSplit)
      .Static("FormatTimeTroop", &U::FormatTimeTroop)
      .Static("FormatTimeUpgrad", &U::FormatTimeUpgrad)
      .Static("TimeSpanDays", +[](plat::DateTime a, plat::DateTime b) { return U::TimeSpanDays(a, b); })
      .Static("SubStringGetTotalIndex", +[](std::string s) { return U::SubStringGetTotalIndex(s); })
      .Static("SubStringUTF8", +[](std::string s, int a, int b) { return U::SubStringUTF8(s, a, b); })
      .Static("ClearRichText", +[](std::string s) { return U::ClearRichText(s); })
      .Static("StringToHtmlColor", +[](std::string s) { return U::StringToHtmlColor(s); })
      .Static("HexRGBToColor", +[](std::string s) { return U::HexRGBToColor(s); })
      .Static("FindDeepChild", +[](plat::GameObject* o, std::string n) { return plat::MakeWeak(U::FindDeepChild(o, n)); })
      .Static("FindDeepMulChild",
              +[](plat::GameObject* o, std::string n) {
                std::vector<plat::Weak<plat::GameObject>> out;
                // The order of the found objects is kept, and no match gives an empty list. Weak
                // handles let the receiver hold the list without pinning the objects.
                for (plat::GameObject* g : U::FindDeepMulChild(o, n)) out.push_back(plat::MakeWeak(g));
                return out;
              })
      .Static("DestroyAllChild", &U::DestroyAllChild)
      .Static("PreLoadRes",
              +[](plat::GameObject* owner, std::vector<std::string> names, MapCallback cb) {
                // This lambda is passed even when cb is empty, so the test for an empty delegate
                // has to sit inside it.
                U::PreLoadRes(owner, names, [cb](const U::ObjectMap& m) {
                  if (!cb) return;
                  std::map<std::string, plat::Weak<plat::GameObject>> out;
                  // The handles go into a new map under the same keys, as the delegate's parameter
                  // type differs from ObjectMap.
                  for (const auto& [k, v] : m) out[k] = plat::MakeWeak(v);
                  cb(out);
                });
              })
      .Static("UIAddEffect",
              +[](std::string name, plat::GameObject* parent, ObjectCallback cb, bool autoremove, float t) {
                // The helper always receives a callable here, unlike with Wrap, and the inner test
                // makes it do nothing when no delegate was given.
                U::UIAddEffect(name, parent, [cb](plat::GameObject* g) { if (cb) cb(plat::MakeWeak(g)); }, autoremove, t);
              })
      .Static("AddEffect",
              +[](std::string name, plat::Vector3 pos, ObjectCallback cb) {
                // The object reaches the delegate as a weak handle, so a receiver that stores it
                // must check that it is still alive before use.
                U::AddEffect(name, pos, [cb](plat::GameObject* g) { if (cb) cb(plat::MakeWeak(g)); });
              })
      .Static("GetEffect", +[](std::string name, plat::GameObject* parent) { return plat::MakeWeak(U::GetEffect(name, parent)); })
      .Static("LoadSprite", +[](PolygonImage* image, std::string name, bool nativeSize, Done cb) {
        // LoadSprite is registered twice under one name, for PolygonImage and for SpriteRenderer.
        // The lambda's parameter types select the C++ overload, which a bare &U::LoadSprite could
        // not do.
        U::LoadSprite(image, name, nativeSize, Wrap(cb));
      })
      .Static("LoadSprite", +[](plat::SpriteRenderer* r, std::string name, Done cb) { U::LoadSprite(r, name, Wrap(cb)); })
      .Static("LoadSkeletonAnim", +[](plat::SkeletonGraphic* g, std::string name, Done cb) {
        // The graphic and the animation variants share a name in the same way, told apart by their
        // first parameter.
        U::LoadSkeletonAnim(g, name, Wrap(cb));
      })
      .Static("LoadSkeletonAnim", +[](plat::SkeletonAnimation* s, std::string name, Done cb) {
        U::LoadSkeletonAnim(s, name, Wrap(cb));
      })
      .Static("PlaySkeletonAnim", +[](plat::SkeletonGraphic* g, std::string skin, std::string anim, bool loop) {
        U::PlaySkeletonAnim(g, skin, anim, loop);
      })
      .Static("ShowChild", +[](plat::Transform* node, int n, const plat::Type* type) {
        // ShowChild takes the type by reference, so a null pointer has to be refused before it is
        // dereferenced; the runtime caller gets an argument error that names the parameter.
        if (!type) throw plat::ArgumentNullError("type");
        U::ShowChild(node, n, *type);
      })
      .Static("UIReLayout", +[](plat::GameObject* o) { U::UIReLayout(o); })
      .Static("UIReLayout", +[](plat::Component* c) { U::UIReLayout(c); })
      .Static("GetPreferredSize", &U::GetPreferredSize)
      .Static("PlayUIAnimation", +[](plat::Animator* a, std::string state) { U::PlayUIAnimation(a, state); })
      .Static("GetAnimationLength", +[](plat::Animator* a, std::string clip) { return U::GetAnimationLength(a, clip); })
      .Static("GetAnimationLength", +[](plat::Animator* a, int index) { return U::GetAnimationLength(a, index); })
      .Static("Print", +[](plat::Value obj, std::string name) { U::Print(obj, name); })
      .Static("TranslatorSDK", +[](LanguageText* label) { U::TranslatorSDK(label); })
      .Static("FormatBeyondText", +[](LanguageText* label, std::string content) { U::FormatBeyondText(label, content); })
      .Static("TextSetColor", +[](plat::Text* label, std::string rgb) { U::TextSetColor(label, rgb); })
      .Static("TextSetColor", +[](plat::Text* label, plat::Color c) { U::TextSetColor(label, c); })
      .Static("ImageSetColor", +[](PolygonImage* image, std::string rgb) { U::ImageSetColor(image, rgb); })
      .Static("ImageSetColor", +[](plat::SpriteRenderer* r, std::string rgb) { U::ImageSetColor(r, rgb); });
  // The toolkit's polygon images load their sprites through here.
  PolygonImage::SetSpriteLoader([](PolygonImage* image, const std::string& name, bool nativeSize,
                                   std::function<void()> cb) { U::LoadSprite(image, name, nativeSize, std::move(cb)); });
  return t;
}
// Initialising this constant is what runs the registration. Nothing here reads it, hence
// maybe_unused, but removing it would leave the type unregistered and the sprite loader unset.
[[maybe_unused]] const plat::Type& kClientUtilsType = RegisterClientUtils();
}  // namespace

}  // namespace Client
