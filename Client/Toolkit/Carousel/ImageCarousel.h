#pragma once
// An endless carousel of equally sized cells, the direct children of the component's own
// rectangle. Drags move the cells along one axis; on release they glide to the nearest cell in
// TweenStepCount equal steps; a cell that runs past the view's edge moves to the other end.
#include <cstdint>

#include "Platform/Math/Vector2.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Enum.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/RectTransform.h"

namespace Client {

class ImageCarousel : public plat::Behaviour,
                      public plat::IBeginDragHandler,
                      public plat::IInitializePotentialDragHandler,
                      public plat::IDragHandler,
                      public plat::IEndDragHandler {
  PLAT_COMPONENT(ImageCarousel, plat::Behaviour, "Client.ImageCarousel")

 public:
  enum class Axis : std::int32_t { Horizontal = 0, Vertical = 1 };
  PLAT_NESTED_ENUM(Axis, "Client.ImageCarousel+Axis", Horizontal, Vertical)

  static void Reflect(plat::TypeBuilder<ImageCarousel>& t);
  ImageCarousel() = default;
  ImageCarousel(const ImageCarousel& o);

  plat::Vector2 CellSize;
  plat::Vector2 Spacing;
  Axis MoveAxis = Axis::Horizontal;
  std::int32_t TweenStepCount = 50;
  bool AutoLoop = false;
  float LoopSpace = 1;
  std::int32_t LoopDir = 1;
  bool Drag = true;
  plat::Delegate<void(std::int32_t)> OnIndexChange;

  // Runs once: takes the own size as the cell size when none is set, the own rectangle as the
  // view and the first child as the header.
  void AwakeCarousel();
  // Snaps `ind - CurrentIndex()` cells on; nothing during a snap or for the current index.
  void MoveToIndex(std::int32_t ind);
  // Parents `t` to the view as the last cell, one pitch after the previous last.
  void AddChild(plat::RectTransform* t);
  std::int32_t CurrentIndex() const { return m_index; }
  int CellCount() const;
  static plat::RectTransform* GetChild(const plat::RectTransform* parent, int index);

  // The canvas-element face: Rebuild does nothing; the two completion calls are not supported.
  void Rebuild(int /*executing*/) {}
  [[noreturn]] void LayoutComplete();
  [[noreturn]] void GraphicUpdateComplete();

  void OnBeginDrag(plat::PointerEventData& e) override;
  void OnInitializePotentialDrag(plat::PointerEventData&) override {}
  void OnDrag(plat::PointerEventData& e) override;
  void OnEndDrag(plat::PointerEventData& e) override;

  void OnEnable() override;
  void Update() override;

  // State, visible to tests and inspectors.
  bool dragging() const { return m_Dragging; }
  bool normalizing() const { return m_IsNormalizing; }
  plat::Vector2 pendingCorrection() const { return m_CurrentPos; }
  int currentStep() const { return m_currentStep; }
  plat::RectTransform* header() const { return header_.get(); }

  bool ContentIsLongerThanRect() const;
  // -1: the first cell's leading edge is inside the view; 1: the last cell's trailing edge is;
  // 0: neither.
  int GetBoundaryState() const;
  plat::Vector2 CalcCorrectDeltaPos() const;

 private:
  plat::Vector2 Pitch() const;
  int AxisIndex() const { return MoveAxis == Axis::Horizontal ? 0 : 1; }
  void Layout();
  void LoopCell(int state);
  void TweenToCorrect();
  void EndSnap();
  void MoveCells(plat::Vector2 by);
  void StartSnap(plat::Vector2 correction);
  void ReportIndex();

  bool m_Dragging = false;
  bool m_IsNormalizing = false;
  plat::Vector2 m_CurrentPos;
  std::int32_t m_currentStep = 0;
  plat::Weak<plat::RectTransform> viewRectTran;
  plat::Vector2 m_PrePos;
  std::int32_t m_index = 0;
  std::int32_t m_preIndex = 0;
  plat::Weak<plat::RectTransform> header_;
  float currTimeDelta = 0;
  bool awake = false;
};

}  // namespace Client
