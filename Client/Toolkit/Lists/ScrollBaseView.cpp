/*
 * Passes each drag event to the chain for its phase, in order, skipping empty handlers; all
 * handlers get the same event object, so a change made by one is seen by the next.
 */
#include "Client/Toolkit/Lists/ScrollBaseView.h"

namespace Tavorine {

void ScrollBaseView::Reflect(plat::TypeBuilder<ScrollBaseView>&) {}

namespace {
void Run(const std::vector<ScrollBaseView::DragHandler>& chain, plat::PointerEventData& e) {
  for (std::size_t i = 0; i < chain.size(); ++i)
    if (chain[i]) chain[i](e);
}
}  // namespace

void ScrollBaseView::OnBeginDrag(plat::PointerEventData& e) {
  Run(onBeginDrag, e);
}
void ScrollBaseView::OnDrag(plat::PointerEventData& e) {
  Run(onDrag, e);
}
void ScrollBaseView::OnEndDrag(plat::PointerEventData& e) {
  Run(onEndDrag, e);
}

}  // namespace Tavorine
