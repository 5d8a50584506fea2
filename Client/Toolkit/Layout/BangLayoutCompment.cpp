/*
 * Applies the safe-area insets to a node's edges and takes them back when the state changes. Awake
 * removes a saved preview, scales the platform's insets and then either disables the component or
 * calls EnableBang; Update repeats take-back and apply when the orientation changes.
 * UpdateBangLayout works out the direction from the flags as they stand, so it runs before the
 * Preview bit is changed, and SafeAreaInsets is replaced between a take-back and the next apply.
 */
#include "Client/Toolkit/Layout/BangLayoutCompment.h"

#include "Platform/App/Application.h"
#include "Platform/Base/Console.h"
#include "Platform/Runtime/Text.h"
#include "Platform/Scene/Instantiate.h"
#include "Platform/UI/RectTransform.h"
#include "Tavorine/Core/CoreUtils.h"

namespace Client {

namespace {
std::function<plat::Vector4()>& Source() {
  static std::function<plat::Vector4()> s;
  return s;
}
plat::RectTransform* RectOf(const plat::Weak<plat::GameObject>& g) {
  plat::GameObject* o = g.get();
  return o ? dynamic_cast<plat::RectTransform*>(&o->transform()) : nullptr;
}
constexpr float kNoInset = 0.0001f;
}  // namespace

void BangLayoutCompment::Reflect(plat::TypeBuilder<BangLayoutCompment>& t) {
  t.Property("BangLayout", &BangLayoutCompment::BangLayout, &BangLayoutCompment::SetBangLayout)
      .Static("DefaultSafeAreaInsets", &BangLayoutCompment::DefaultSafeAreaInsets);
}

plat::Vector4 BangLayoutCompment::getSafeAreaInset() { return Source() ? Source()() : plat::Vector4{}; }
float BangLayoutCompment::getScreenScale() { return Tavorine::CoreUtils::getScreenScale(); }
void BangLayoutCompment::SetSafeAreaSource(std::function<plat::Vector4()> source) { Source() = std::move(source); }
int BangLayoutCompment::CurrentOrientation() {
  // A square screen counts as landscape. Neither result is 0, which leaves 0 free to mean that
  // EnableBang has not run.
  return plat::Application::screenWidth() >= plat::Application::screenHeight() ? 3 : 1;
}

plat::RectTransform* BangLayoutCompment::gui() const {
  return gameObject() ? dynamic_cast<plat::RectTransform*>(&gameObject()->transform()) : nullptr;
}
plat::RectTransform* BangLayoutCompment::marginPanel() const { return RectOf(panel_); }
plat::RectTransform* BangLayoutCompment::marginLeft() const { return RectOf(left_); }
plat::RectTransform* BangLayoutCompment::marginRight() const { return RectOf(right_); }

void BangLayoutCompment::SetBangLayout(std::int32_t value) {
  const std::int32_t old = _bang_Layout;
  _bang_Layout = value;
  OnBangLayoutPropertyChanged(old, value);
}

void BangLayoutCompment::SetStyle(BangLayoutStyle style, bool bEnable) {
  // A flag already in the asked state changes nothing: applying the margins twice would move
  // the edges twice.
  if (GetStyle(style) == bEnable) return;
  if (style == BangLayoutStyle_Preview || GetStyle(BangLayoutStyle_Preview)) UpdateBangLayout(style);
  SetBangLayout(bEnable ? (_bang_Layout | style) : (_bang_Layout & ~style));
}

void BangLayoutCompment::Adopt(plat::GameObject* panel) {
  plat::Transform* l = panel->transform().Find("Left");
  plat::Transform* r = panel->transform().Find("Right");
  if (!l || !r) {
    plat::Console::Warning("BangLayoutCompment: a margin panel needs the children \"Left\" and \"Right\"");
    return;
  }
  panel->SetName("BangMargin");
  panel_ = plat::MakeWeak(panel);
  left_ = plat::MakeWeak(l->gameObject());
  right_ = plat::MakeWeak(r->gameObject());
}

void BangLayoutCompment::Forget() {
  panel_ = {};
  left_ = {};
  right_ = {};
}

bool BangLayoutCompment::UpdateBangLayout(BangLayoutStyle style) {
  const bool p = GetStyle(BangLayoutStyle_Preview), f = GetStyle(style);
  // The change is not stored yet, so the old bits tell the direction. Top being ticked under
  // Preview gives p true and f false: apply. Top being cleared gives true and true: take back.
  // Preview being switched on finds p false and each set flag true: apply as well.
  const bool apply = p != f;
  plat::RectTransform* rect = gui();
  const plat::Vector4& in = SafeAreaInsets;
  switch (style) {
    case BangLayoutStyle_Preview: {
      plat::GameObject* panel = panel_.get();
      // On apply the panel has to be in place before the loop below runs, since the bottom margin
      // and the filler images look it up.
      if (plat::GameObject* tmpl = marginTemplate.get()) {
        if (p) {
          if (panel) plat::EngineObject::DestroyImmediate(panel);
          Forget();
        } else if (!panel && rect) {
          Adopt(plat::Instantiate(*tmpl, rect));
        }
      } else if (panel) {
        if (p) {
          panel->SetActive(true);  // as the layout tools expect (see the closing note)
          Forget();
        } else {
          Adopt(panel);
        }
      }
      for (std::int32_t v = BangLayoutStyle_Top; v <= BangLayoutStyle_RightImage; v <<= 1)
        if (_bang_Layout & v) UpdateBangLayout(static_cast<BangLayoutStyle>(v));
      return false;
    }
    case BangLayoutStyle_Top:
    case BangLayoutStyle_Bottom:
    case BangLayoutStyle_Left:
    case BangLayoutStyle_Right: {
      const float inset = style == BangLayoutStyle_Top ? in.z : style == BangLayoutStyle_Bottom ? in.w
                        : style == BangLayoutStyle_Left ? in.x : in.y;
      if (!rect || inset < kNoInset) return false;
      // The same inset is added on apply and subtracted on take-back, so it must not change in
      // between. A left inset of 88 moves lo.x from 0 to 88 and later back to 0; on the right hi.x
      // goes from 0 to -88.
      const float d = apply ? inset : -inset;
      plat::Vector2 lo = rect->offsetMin(), hi = rect->offsetMax();
      if (style == BangLayoutStyle_Top) hi.y -= d;
      if (style == BangLayoutStyle_Bottom) lo.y += d;
      if (style == BangLayoutStyle_Left) lo.x += d;
      if (style == BangLayoutStyle_Right) hi.x -= d;
      rect->SetOffsetMin(lo);
      rect->SetOffsetMax(hi);
      // The panel is a child of this node, so its lower edge moves the other way by the same
      // amount: when the node's bottom rises by 42, the panel reaches 42 further down.
      if (style == BangLayoutStyle_Bottom)
        if (plat::RectTransform* panel = marginPanel()) {
          plat::Vector2 plo = panel->offsetMin();
          plo.y -= d;
          panel->SetOffsetMin(plo);
        }
      return true;
    }
    case BangLayoutStyle_LeftImage:
    case BangLayoutStyle_RightImage: {
      const bool left = style == BangLayoutStyle_LeftImage;
      const float inset = left ? in.x : in.y;
      plat::RectTransform* image = left ? marginLeft() : marginRight();
      if (!image || inset < kNoInset) return false;
      image->sizeDelta.x = apply ? inset : 0.0f;
      return true;
    }
    default:
      return false;
  }
}

// Needs the Preview bit clear: with it set, the update would take the new insets off instead of
// adding them.
void BangLayoutCompment::EnableBang() {
  _screenOrientation = CurrentOrientation();
  SafeAreaInsets = getSafeAreaInset() * getScreenScale();
  UpdateBangLayout(BangLayoutStyle_Preview);
  SetBangLayout(_bang_Layout | BangLayoutStyle_Preview);
}

void BangLayoutCompment::Awake() {
  if (plat::Application::isEditor()) return;
  const plat::Vector4 platform = getSafeAreaInset();
  plat::Console::Info(plat::Format("SafeArea:{0}", plat::Value(platform)));
  // Values below Top hold no margin flag, so there is nothing to apply, and _screenOrientation
  // stays 0, which keeps Update idle.
  if (_bang_Layout < BangLayoutStyle_Top) return;
  if (GetStyle(BangLayoutStyle_Preview)) {
    // Saved in the previewed state: take the margins back first.
    UpdateBangLayout(BangLayoutStyle_Preview);
    SetBangLayout(_bang_Layout & ~BangLayoutStyle_Preview);
  }
  // SafeAreaInsets is overwritten only now: the take-back above needs the insets the node was
  // saved with.
  SafeAreaInsets = platform * getScreenScale();
  if (platform.x == 0 && platform.y == 0 && platform.z == 0 && platform.w == 0) SetEnabled(false);
  else EnableBang();
}

void BangLayoutCompment::Update() {
  const int now = CurrentOrientation();
  if (_screenOrientation == 0 || _screenOrientation == now) return;
  // The old insets are taken back before new ones are read, and the bit is cleared in between
  // because the second update reads it to know that it must apply.
  UpdateBangLayout(BangLayoutStyle_Preview);
  SetBangLayout(_bang_Layout & ~BangLayoutStyle_Preview);
  SafeAreaInsets = getSafeAreaInset() * getScreenScale();
  _screenOrientation = now;
  UpdateBangLayout(BangLayoutStyle_Preview);
  SetBangLayout(_bang_Layout | BangLayoutStyle_Preview);
}

// Null stands for no object, no insets or a component already there, so the caller must test the
// result before going on with AddFeature.
BangLayoutCompment* BangLayoutCompment::BeginAddFeacture(plat::GameObject* object) {
  const plat::Vector4 scaled = getSafeAreaInset() * getScreenScale();
  if (!object || (scaled.x == 0 && scaled.y == 0 && scaled.z == 0 && scaled.w == 0)) return nullptr;
  if (object->GetComponent<BangLayoutCompment>()) return nullptr;
  return object->AddComponent<BangLayoutCompment>();
}

void BangLayoutCompment::AddFeature(plat::GameObject* margin) {
  plat::RectTransform* rect = gui();
  if (!margin || !rect) return;
  margin->transform().SetParent(rect, false);
  Adopt(margin);
}

}  // namespace Client
