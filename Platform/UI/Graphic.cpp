/*
 * Builds a graphic's mesh and material state and decides whether a point already inside its
 * rectangle counts as a hit. PopulateMesh and UpdateMaterial each clear the dirty flag they
 * answer; the layout flag is not cleared here.
 */
#include "Platform/UI/Graphic.h"

#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"

namespace plat {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  t.Method("SetAllDirty", &Graphic::SetAllDirty);
  t.Method("SetVerticesDirty", &Graphic::SetVerticesDirty);
}

RectTransform* Graphic::rectTransform() const {
  const GameObject* g = gameObject();
  return g ? dynamic_cast<RectTransform*>(&g->transform()) : nullptr;
}

Canvas* Graphic::canvas() const {
  const GameObject* g = gameObject();
  return g ? Canvas::Of(*g) : nullptr;
}

// Walks from this object towards the root and stops at the first active filter that refuses the
// point.
bool Graphic::Raycast(Vector2 point, const Camera* cam) {
  for (const Transform* t = transform(); t; t = t->parent()) {
    GameObject& g = *t->gameObject();
    for (std::size_t i = 0, n = g.componentCount(); i < n; ++i) {
      Component* c = g.GetComponentAt(i);
      if (auto* f = dynamic_cast<ICanvasRaycastFilter*>(c); f && c->isActiveAndEnabled())
        if (!f->IsRaycastLocationValid(point, cam)) return false;
    }
    // Tested after the filters of the same object, so those on the root canvas still count. A
    // nested or disabled canvas does not end the walk.
    const Canvas* canvas = g.GetComponent<Canvas>();
    if (canvas && canvas->isActiveAndEnabled() && canvas->isRootCanvas()) break;
  }
  return true;
}

void Graphic::PopulateMesh(VertexHelper& vh) {
  OnPopulateMesh(vh);
  if (GameObject* g = gameObject())
    for (std::size_t i = 0, n = g->componentCount(); i < n; ++i) {
      Component* c = g->GetComponentAt(i);
      if (auto* m = dynamic_cast<IMeshModifier*>(c); m && c->isActiveAndEnabled()) m->ModifyMesh(vh);
    }
  verticesDirty_ = false;
}

void Graphic::UpdateMaterial() {
  // The list ends up with exactly one entry, which is null when no material is set.
  renderer_.materials.assign(1, std::shared_ptr<Object>(material));
  renderer_.texture = mainTexture();
  materialDirty_ = false;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  const Color32 c = color;
  UIVertex q[4];
  // Runs around the rectangle from the minimum corner, so corners 0 and 2 are opposite.
  // Image::OnPopulateMesh reads its extents from those two and depends on this order.
  const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    q[i].position = {corners[i].x, corners[i].y, 0.0f};
    q[i].color = c;
    q[i].uv0 = {uvs[i].x, uvs[i].y, 0.0f, 0.0f};
  }
  vh.AddUIVertexQuad(q);
}

}  // namespace plat
