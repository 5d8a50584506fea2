/*
 * Turns an authored flag set into edits of a node's anchors, alignment, scale, rotation or layout
 * group. Awake compares the saved state with the language and, if they disagree, toggles Preview
 * through SetStyle. SetStyle runs UpdateArabLayout and stores the flags afterwards; for Preview
 * that call walks the set flags and calls itself for each. SetArabLayout alone stores and notifies
 * without touching the node, so a change meant to be seen goes through SetStyle.
 */
#include "Client/Toolkit/Layout/ArabLayoutCompment.h"

#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Platform/App/Application.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/LayoutGroup.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Selectable.h"
#include "Platform/UI/Text.h"

namespace Client {

using plat::TextAnchor;

namespace {
// Scene objects reach the module's calls as borrowed pointers.
plat::Vector3 PosXBound(plat::RectTransform* rect) {
  if (!rect) throw plat::ArgumentNullError("CalculateArabLayoutStyle_PosX needs a rect");
  return ArabLayoutCompment::CalculateArabLayoutStyle_PosX(*rect);
}
}  // namespace

void ArabLayoutCompment::Reflect(plat::TypeBuilder<ArabLayoutCompment>& t) {
  t.Property("ArabLayout", &ArabLayoutCompment::ArabLayout, &ArabLayoutCompment::SetArabLayout)
      .Static("CalculateArabLayoutStyle_PosX", &PosXBound);
}

plat::RectTransform* ArabLayoutCompment::gui() const {
  return gameObject() ? dynamic_cast<plat::RectTransform*>(&gameObject()->transform()) : nullptr;
}

void ArabLayoutCompment::SetArabLayout(std::int32_t value) {
  const std::int32_t old = _arab_Layout;
  _arab_Layout = value;
  OnArabLayoutPropertyChanged(old, value);
}

void ArabLayoutCompment::SetStyle(ArabLayoutStyle style, bool bEnable) {
  // Guards the self-inverse actions: running one for a flag already in the asked state would undo
  // it.
  if (GetStyle(style) == bEnable) return;
  // With Preview on, a changed flag acts on the node at once; with Preview off it is merely
  // recorded. The result is ignored, so a flag is stored even when its component is absent.
  if ((GetStyle(ArabLayoutStyle_Preview) && style != ArabLayoutStyle_Preview) || style == ArabLayoutStyle_Preview)
    UpdateArabLayout(style);
  SetArabLayout(bEnable ? (_arab_Layout | style) : (_arab_Layout & ~style));
}

plat::Vector3 ArabLayoutCompment::CalculateArabLayoutStyle_PosX(plat::RectTransform& rect) {
  // Both anchors are read before either is written, since each new value comes from the opposite
  // old one. Anchors 0 and 0.25 become 0.75 and 1, so min stays below max, and a pivot of 0.25
  // becomes 0.75.
  const float minX = rect.anchorMin.x, maxX = rect.anchorMax.x;
  rect.anchorMin.x = 1.0f - maxX;
  rect.anchorMax.x = 1.0f - minX;
  rect.pivot.x = 1.0f - rect.pivot.x;
  return {-rect.anchoredPosition.x, rect.anchoredPosition.y, 0.0f};
}

namespace {
// Left and right exchanged; centred alignments stay.
TextAnchor MirrorAnchor(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
    case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
    case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
    case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
    case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
    case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
    default: return a;
  }
}
void FlipScaleX(plat::Transform& t) {
  plat::Vector3 s = t.localScale();
  s.x = -s.x;
  t.SetLocalScale(s);
}
}  // namespace

bool ArabLayoutCompment::UpdateArabLayout(ArabLayoutStyle style) {
  plat::RectTransform* rect = gui();
  plat::GameObject* g = gameObject();
  switch (style) {
    case ArabLayoutStyle_Preview:
      // Runs over 2, 4, 8 up to 1024. The value 4 has no enumerator and would end in the default
      // case. Starting above Preview keeps the recursion one level deep, and false is returned
      // whatever the single flags reported.
      for (std::int32_t v = ArabLayoutStyle_PosX; v <= ArabLayoutStyle_LayoutGroupFlipX; v <<= 1)
        if (_arab_Layout & v) UpdateArabLayout(static_cast<ArabLayoutStyle>(v));
      return false;
    case ArabLayoutStyle_PosX: {
      if (!rect) return false;
      const plat::Vector3 p = CalculateArabLayoutStyle_PosX(*rect);
      rect->anchoredPosition = {p.x, p.y};
      return true;
    }
    case ArabLayoutStyle_TextAlignX: {
      auto* text = g ? g->GetComponent<plat::Text>() : nullptr;
      if (!rect || !text) return false;
      text->alignment = MirrorAnchor(text->alignment);
      text->SetVerticesDirty();
      return true;
    }
    case ArabLayoutStyle_ImageFlipX: {
      auto* image = g ? g->GetComponent<plat::Image>() : nullptr;
      if (!rect || !image) return false;
      FlipScaleX(image->gameObject()->transform());
      return true;
    }
    case ArabLayoutStyle_LoadingBarFlipX: {
      auto* slider = g ? g->GetComponent<plat::Slider>() : nullptr;
      if (!rect || !slider) return false;
      using D = plat::Slider::Direction;
      // The else matters: a second plain if would turn the new direction straight back. Directions
      // other than these two stay as they are and still report true.
      if (slider->direction == D::LeftToRight) slider->direction = D::RightToLeft;
      else if (slider->direction == D::RightToLeft) slider->direction = D::LeftToRight;
      return true;
    }
    case ArabLayoutStyle_NodeFlipX:
      if (!rect) return false;
      FlipScaleX(*rect);
      return true;
    case ArabLayoutStyle_RotateFlip: {
      if (!rect) return false;
      // Just the z angle changes sign: a tilt of 30 is written as -30, and a second run restores
      // it.
      const plat::Vector3 e = rect->localEulerAngles();
      rect->SetLocalEulerAngles({e.x, e.y, -e.z});
      return true;
    }
    case ArabLayoutStyle_GridLayoutGroupFlipX: {
      auto* grid = g ? g->GetComponent<plat::GridLayoutGroup>() : nullptr;
      if (!rect || !grid) return false;
      using C = plat::GridLayoutGroup::Corner;
      switch (grid->startCorner) {
        case C::UpperLeft: grid->startCorner = C::UpperRight; break;
        case C::UpperRight: grid->startCorner = C::UpperLeft; break;
        case C::LowerLeft: grid->startCorner = C::LowerRight; break;
        case C::LowerRight: grid->startCorner = C::LowerLeft; break;
      }
      grid->childAlignment = MirrorAnchor(grid->childAlignment);
      grid->SetDirty();
      return true;
    }
    case ArabLayoutStyle_LayoutGroupFlipX: {
      auto* group = g ? g->GetComponent<plat::LayoutGroup>() : nullptr;
      if (!rect || !group) return false;
      group->childAlignment = MirrorAnchor(group->childAlignment);
      group->SetDirty();
      return true;
    }
    // The virtualised list is not part of this toolkit yet: a node cannot carry one, so the
    // flag finds its component missing.
    case ArabLayoutStyle_ListViewFlipX:
    default:
      return false;
  }
}

void ArabLayoutCompment::Awake() {
  if (plat::Application::isEditor()) return;
  // Preview should be the opposite of IsArabic, so equal values mean a wrong state. A node saved
  // with Preview set is taken back for Arabic; one saved with it clear is mirrored for another
  // language. In the two remaining cases nothing runs.
  if (GetStyle(ArabLayoutStyle_Preview) == LanguageUtils::IsArabic())
    SetStyle(ArabLayoutStyle_Preview, !GetStyle(ArabLayoutStyle_Preview));
}

}  // namespace Client
