#pragma once
// A component that hands its drags to whatever is chained on its three delegates; lists nested
// in a paged view forward drags across their axis to it.
#include <functional>
#include <vector>

#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/EventHandlers.h"

namespace Tavorine {

class ScrollBaseView : public plat::Behaviour,
                       public plat::IBeginDragHandler,
                       public plat::IDragHandler,
                       public plat::IEndDragHandler {
  PLAT_COMPONENT(ScrollBaseView, plat::Behaviour, "Tavorine.ScrollBaseView")

 public:
  using DragHandler = std::function<void(plat::PointerEventData&)>;
  static void Reflect(plat::TypeBuilder<ScrollBaseView>& t);

  ScrollBaseView() = default;
  ScrollBaseView(const ScrollBaseView& o) : plat::Behaviour(o) {}

  // Each a chain, run in the order added.
  std::vector<DragHandler> onBeginDrag;
  std::vector<DragHandler> onDrag;
  std::vector<DragHandler> onEndDrag;

  void OnBeginDrag(plat::PointerEventData& e) override;
  void OnDrag(plat::PointerEventData& e) override;
  void OnEndDrag(plat::PointerEventData& e) override;
};

}  // namespace Tavorine
