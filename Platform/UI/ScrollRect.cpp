/*
 * Scrolls by writing the content's anchoredPosition, while its limits are measured in the
 * viewport's space. A drag stores its starting points in OnBeginDrag, and OnDrag places the
 * content from them until OnEndDrag. LateUpdate takes over between drags with inertia and the pull
 * back to the bounds; during a drag it measures the velocity that inertia will use later. Offset
 * is the shared measure of how far the content lies outside the view, and it reads the current
 * position, so the content has to be moved before it is called.
 */
#include "Platform/UI/ScrollRect.h"

#include <cmath>

#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/RectTransform.h"

namespace plat {
namespace {

// The result grows ever more slowly and stays below viewSize: with a view of 200, an overshoot of
// 100 gives about 43. The sign follows the overshoot.
float RubberDelta(float overStretching, float viewSize) {
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretching < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("inertia", &ScrollRect::inertia)
      .Field("velocity", &ScrollRect::velocity)
      .Property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::SetNormalizedPosition)
      .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::SetHorizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::SetVerticalNormalizedPosition);
  t.Method("StopMovement", &ScrollRect::StopMovement);
}

// The velocity, drag state, previous-frame records and onValueChanged are not taken over, so a
// copy starts at rest with its own event.
ScrollRect::ScrollRect(const ScrollRect& o)
    : Behaviour(o),
      content(o.content),
      viewport(o.viewport),
      horizontal(o.horizontal),
      vertical(o.vertical),
      movementType(o.movementType),
      elasticity(o.elasticity),
      inertia(o.inertia),
      decelerationRate(o.decelerationRate),
      scrollSensitivity(o.scrollSensitivity) {}

const RectTransform* ScrollRect::View() const {
  if (const RectTransform* v = viewport.get()) return v;
  // This is null when the object has a plain transform; ScreenToView then fails and viewRect is
  // empty.
  return dynamic_cast<const RectTransform*>(transform());
}

bool ScrollRect::ScreenToView(Vector2 screen, Vector2& out) const {
  const RectTransform* v = View();
  return v && RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, screen, nullptr, out);
}

Rect ScrollRect::viewRect() const {
  const RectTransform* v = View();
  return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
  const RectTransform* c = content.get();
  if (!c) return {};
  // The content may sit under other scales than the viewport, so its corners go through screen
  // pixels, the space both share.
  const Rect s = c->screenRect();
  Vector2 a, b;
  if (!ScreenToView(s.min(), a) || !ScreenToView(s.max(), b)) return {};
  return Rect::MinMaxRect(a.x, a.y, b.x, b.y);
}

float ScrollRect::Normalized(int axis) const {
  const Rect view = viewRect(), c = contentBounds();
  const float hidden = c.size()[axis] - view.size()[axis];
  // Leaving here when the content fits also keeps a zero out of the division below. Otherwise, a
  // view starting at 0 and 100 long over content 300 long starting at -50 gives 50 / 200 = 0.25.
  if (hidden <= 0.0f) return view.min()[axis] > c.min()[axis] ? 1.0f : 0.0f;
  return (view.min()[axis] - c.min()[axis]) / hidden;
}

void ScrollRect::SetNormalized(int axis, float v) {
  RectTransform* c = content.get();
  if (!c) return;
  const Rect view = viewRect(), b = contentBounds();
  const float hidden = b.size()[axis] - view.size()[axis];
  // This is Normalized solved for the content's minimum: v = 0.25 with 200 hidden puts it 50 below
  // the view's. The value is not clamped, and the horizontal and vertical switches are not
  // consulted.
  const float wantMin = view.min()[axis] - v * hidden;
  const float delta = wantMin - b.min()[axis];
  if (std::fabs(delta) < 0.001f) return;
  // Convert the view-space move into the content's parent units.
  const Vector2 shift = axis == 0 ? Vector2{delta, 0} : Vector2{0, delta};
  const RectTransform* vw = View();
  const Transform* parent = c->parent();
  auto* pr = parent ? dynamic_cast<const RectTransform*>(parent) : nullptr;
  // Multiplying by the view's scale gives pixels and dividing by the parent's gives its units, so
  // 10 view units at scale 2 become 20 units in a parent at scale 1.
  Vector2 scaleView{1, 1}, scaleParent{1, 1};
  if (vw && vw->gameObject()) scaleView = FrameOf(*vw->gameObject()).scale;
  if (pr && pr->gameObject()) scaleParent = FrameOf(*pr->gameObject()).scale;
  c->anchoredPosition += Vector2::Scale(shift, scaleView) / scaleParent;
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
  SetNormalized(0, v.x);
  SetNormalized(1, v.y);
}

Vector2 ScrollRect::Offset() const {
  Vector2 off;
  if (movementType == MovementType::Unrestricted) return off;
  const Rect view = viewRect(), b = contentBounds();
  for (int a = 0; a < 2; ++a) {
    // A locked axis reports 0, so it is neither pulled back nor clamped.
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    const float vmin = view.min()[a], vmax = view.max()[a], cmin = b.min()[a], cmax = b.max()[a];
    if (b.size()[a] <= view.size()[a]) {
      // Smaller than the view: pinned to the far end (top / left), as content is laid out.
      off[a] = a == 1 ? vmax - cmax : vmin - cmin;
    } else if (cmin > vmin) {
      // Content longer than the view can leave a gap at one end at most. For a view from 0 to 100,
      // content from 20 to 320 gives -20, and content from -220 to 80 gives 20 in the next branch.
      off[a] = vmin - cmin;
    } else if (cmax < vmax) {
      off[a] = vmax - cmax;
    }
  }
  return off;
}

void ScrollRect::MoveContent(Vector2 to) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!horizontal) to.x = c->anchoredPosition.x;
  if (!vertical) to.y = c->anchoredPosition.y;
  c->anchoredPosition = to;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  // Pressing stops coasting content at once, before a drag begins.
  velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  // dragging_ is set last, so OnDrag runs only with both starting points recorded.
  if (!ScreenToView(e.position, pointerStart_)) return;
  contentStart_ = content->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!ScreenToView(e.position, local)) return;
  // Measuring from the start of the drag, not from the last event, keeps the content in step with
  // the pointer after it was held back at a bound.
  Vector2 pos = contentStart_ + (local - pointerStart_);
  MoveContent(pos);
  const Vector2 off = Offset();
  if (movementType == MovementType::Clamped) {
    MoveContent(content->anchoredPosition + off);
  } else if (movementType == MovementType::Elastic) {
    const Rect view = viewRect();
    Vector2 p = content->anchoredPosition;
    // Adding off.x returns to the bound, and subtracting the damped part lets the content hang
    // past it. With off.x = -100 and a view of 200 wide it ends about 43 beyond the bound instead
    // of 100.
    if (horizontal && off.x != 0.0f) p.x = p.x + off.x - RubberDelta(off.x, view.width);
    if (vertical && off.y != 0.0f) p.y = p.y + off.y - RubberDelta(off.y, view.height);
    MoveContent(p);
  }
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  // No check for an active component here, so a drag also ends when the scroll area was disabled
  // meanwhile.
  if (e.button == InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  Vector2 d = e.scrollDelta;
  d.y = -d.y;  // wheel up shows what is above
  if (vertical && !horizontal) {
    // With one axis free, the stronger wheel direction drives it, so a sideways wheel still
    // scrolls a vertical list.
    if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
    d.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
    d.y = 0;
  }
  Vector2 p = content->anchoredPosition + d * scrollSensitivity;
  MoveContent(p);
  if (movementType == MovementType::Clamped) MoveContent(content->anchoredPosition + Offset());
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  if (!dragging_ && dt > 0.0f) {
    const Vector2 off = Offset();
    Vector2 p = c->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && off[a] != 0.0f) {
        // Eased back to the bounds over about `elasticity` seconds.
        const float k = elasticity > 0.0f ? std::min(1.0f, dt / elasticity) : 1.0f;
        // With elasticity 0.1 and a frame of 0.02 s, k is 0.2, so an offset of 50 shrinks to 40
        // and then 32. Such steps would not arrive by themselves, hence the jump over the last
        // half unit.
        float step = off[a] * k;
        if (std::fabs(off[a] - step) < 0.5f) step = off[a];
        p[a] += step;
        velocity[a] = 0.0f;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of the frame rate: at 0.135 a
        // velocity of 1000 falls to 135 in one second. Below 1 it is cut to zero.
        velocity[a] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity[a]) < 1.0f) velocity[a] = 0.0f;
        p[a] += velocity[a] * dt;
      } else {
        velocity[a] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Offset reads the content's real position, so the step is applied first and corrected
      // afterwards.
      MoveContent(p);
      p = c->anchoredPosition + Offset();
    }
    MoveContent(p);
  }
  if (dragging_ && inertia && dt > 0.0f) {
    const Vector2 now = c->anchoredPosition;
    const Vector2 v = (now - prevPosition_) / dt;
    // Blending smooths out uneven pointer frames: at 0.02 s the newest speed counts for a fifth,
    // and from 0.1 s on it replaces the old one.
    velocity = Vector2::Lerp(velocity, v, std::min(1.0f, dt * 10.0f));
  }
  const Rect view = viewRect(), b = contentBounds();
  // Comparing measured bounds notices movement from outside this class too. The first pass merely
  // records them, as the event also requires havePrev_.
  const bool moved = !havePrev_ || !(b.min() == prevContent_.min()) || !(b.size() == prevContent_.size()) ||
                     !(view.size() == prevView_.size());
  prevContent_ = b;
  prevView_ = view;
  prevPosition_ = c->anchoredPosition;
  // The records are written before the listeners run, so a listener that moves the content causes
  // another event in the next frame.
  if (moved && havePrev_) onValueChanged.Invoke(normalizedPosition());
  havePrev_ = true;
}

}  // namespace plat
