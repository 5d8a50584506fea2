/*
 * Declares the hold components, a drag helper and the game's versions of standard controls. The
 * hold components keep settings and callbacks in public fields next to the running state of the
 * current press, and pointer events move that state on. Copy constructors are written by hand so
 * that a clone takes over settings but neither listeners nor a press in progress. GameButton and
 * GameToggle sit outside the namespace, and SwitchToggle comes after GameToggle because it works
 * with one.
 */
#pragma once
// Press-and-hold behaviours and the game's own button and toggle, which play their click sounds.
#include <string>

#include "Client/Toolkit/Press/BtnAnimation.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/ComponentType.h"
#include "Platform/Scene/Timers.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/Selectable.h"

// A hold that fires once after `tims` seconds of scaled game time.
namespace Client {

class UIPressBtn : public plat::Behaviour,
                   public plat::IPointerDownHandler,
                   public plat::IPointerUpHandler,
                   public plat::IPointerExitHandler {
  PLAT_COMPONENT(UIPressBtn, plat::Behaviour, "Client.UIPressBtn")

 public:
  using Callback = plat::Delegate<void()>;
  static void Reflect(plat::TypeBuilder<UIPressBtn>& t);
  UIPressBtn() = default;
  // Takes the two settings only. Copying `timerPress` would let the clone's destructor cancel the
  // timer of the original, and copied callbacks would report the clone's holds to the original's
  // listeners.
  UIPressBtn(const UIPressBtn& o) : plat::Behaviour(o), IsPassEvent(o.IsPassEvent), tims(o.tims) {}
  ~UIPressBtn() override;

  // Single callback for the release; assigning it replaces the earlier one, unlike the list below.
  Callback OnPointUpCallback;
  // When true, a press is also sent to the input handler behind the UI.
  bool IsPassEvent = false;
  // True from the moment the hold fires until release or exit, so it is still false during the
  // wait.
  bool isPress = false;
  // Pending hold timer, or 0 for none. Change it only together with the timer itself.
  plat::TimerId timerPress = 0;
  // Run in one go when the hold completes, and again by OnPress while the hold lasts.
  plat::DelegateList<void()> pressCallback;
  float tims = 0;

  // Takes effect from the next press; a wait already running keeps the delay it was started with.
  void Register(float times, bool isBgActived) {
    tims = times;
    IsPassEvent = isBgActived;
  }
  void AddPressClick(Callback cb) { pressCallback.Add(std::move(cb)); }
  void RemovePressClick(const Callback& cb) { pressCallback.Remove(cb); }
  void RemoveAllPressClick() { pressCallback.Clear(); }
  void OnPress();

  void OnPointerDown(plat::PointerEventData& e) override;
  void OnPointerUp(plat::PointerEventData& e) override;
  void OnPointerExit(plat::PointerEventData& e) override;

 private:
  void CancelTimer();
};

// A hold that fires after a first delay, then again every `reqHoldTimeOtherTime` while held.
class LongPressBtn : public plat::Behaviour, public plat::IPointerDownHandler, public plat::IPointerUpHandler {
  PLAT_COMPONENT(LongPressBtn, plat::Behaviour, "Client.LongPressBtn")

 public:
  using Callback = plat::Delegate<void()>;
  static void Reflect(plat::TypeBuilder<LongPressBtn>& t);
  LongPressBtn() = default;
  // The callbacks and the press state start fresh. Of `clips` only the two animations are taken;
  // its first member is left empty, and Start runs Setup for the clone itself.
  LongPressBtn(const LongPressBtn& o)
      : plat::Behaviour(o),
        reqHoldTimeFristTime(o.reqHoldTimeFristTime),
        reqHoldTimeOtherTime(o.reqHoldTimeOtherTime),
        clips{{}, o.clips.DownAnimation, o.clips.UpAnimation},
        IsPassEvent(o.IsPassEvent) {}

  // True while Update should count. It also turns false after a one-time hold has fired, so false
  // does not prove that the pointer is up.
  bool pointerDown = false;
  // Seconds counted since the press or since the last time the action fired.
  float pointerDownTimer = 0;
  // Set once the first delay has passed in this press. It selects the repeat delay and allows the
  // release action.
  bool isOtherDown = false;
  // Delay in seconds before the first action; the comparison is strict, so 0 fires on the first
  // frame that adds time.
  float reqHoldTimeFristTime = 0;
  // Delay between further actions; 0 or less makes the hold fire only once.
  float reqHoldTimeOtherTime = 0;
  Callback action;
  Callback releaseAction;
  PressClips clips;
  bool IsPassEvent = false;

  void OnPointerDown(plat::PointerEventData& e) override;
  void OnPointerUp(plat::PointerEventData& e) override;
  void Start() override { clips.Setup(*this); }
  void Update() override;
  void Reset();
};

class SwitchToggle;

// While its object is dragged the graphic stops catching ray casts (so what lies under the drag
// gets the pointer); at drag end it catches them again.
class DragDisableBtn : public plat::Behaviour, public plat::IDragHandler, public plat::IEndDragHandler {
  PLAT_COMPONENT(DragDisableBtn, plat::Behaviour, "Client.DragDisableBtn")

 public:
  DragDisableBtn() = default;
  DragDisableBtn(const DragDisableBtn& o) : plat::Behaviour(o), RaycastTarger(o.RaycastTarger) {}
  // Weak, so the graphic may be destroyed during a drag; both handlers then do nothing.
  plat::Weak<plat::Graphic> RaycastTarger;
  // Repeated for every drag event, which is harmless because it sets the same value. A drag that
  // gets no end event leaves the graphic switched off.
  void OnDrag(plat::PointerEventData&) override {
    if (plat::Graphic* g = RaycastTarger.get()) g->raycastTarget = false;
  }
  void OnEndDrag(plat::PointerEventData&) override {
    if (plat::Graphic* g = RaycastTarger.get()) g->raycastTarget = true;
  }
};

}  // namespace Client

// Adds up to two sounds to a toolkit button, chosen by asset name. The names are only looked at
// when a click arrives, so they can be changed at any time.
class GameButton : public plat::Button {
  PLAT_COMPONENT(GameButton, plat::Button, "GameButton")

 public:
  static void Reflect(plat::TypeBuilder<GameButton>& t);
  GameButton() = default;
  GameButton(const GameButton& o)
      : plat::Button(o),
        AutoPlaySound(o.AutoPlaySound),
        SoundAssetName(o.SoundAssetName),
        AutoPlayRewardSound(o.AutoPlayRewardSound),
        RewardSounedAssetName(o.RewardSounedAssetName) {}

  bool AutoPlaySound = true;
  std::string SoundAssetName = "Sound_Ui_CommonClickButton";
  bool AutoPlayRewardSound = false;
  std::string RewardSounedAssetName = "Sound_Ui_CommonReward";

  void SetSound(const std::string& soundName) { SoundAssetName = soundName; }
  // Silences the click sound only; the reward sound has its own flag. Setting AutoPlaySound to
  // true undoes it.
  void SetMute() { AutoPlaySound = false; }
  void OnPointerClick(plat::PointerEventData& e) override;
};

// Adds a click sound and a parameterless callback list to the toolkit toggle, next to its
// `onValueChanged`.
class GameToggle : public plat::Toggle {
  PLAT_COMPONENT(GameToggle, plat::Toggle, "GameToggle")

 public:
  using Callback = plat::Delegate<void()>;
  static void Reflect(plat::TypeBuilder<GameToggle>& t);
  GameToggle() = default;
  // The click listeners are not copied, so a cloned toggle starts with an empty `clickCallBack`.
  GameToggle(const GameToggle& o) : plat::Toggle(o), AutoPlaySound(o.AutoPlaySound), SoundAssetName(o.SoundAssetName) {}

  bool AutoPlaySound = true;
  std::string SoundAssetName = "Sound_Ui_CommonSidePage";
  plat::DelegateList<void()> clickCallBack;

  void AddListener(Callback cb) { clickCallBack.Add(std::move(cb)); }
  void RemoveListener(const Callback& cb) { clickCallBack.Remove(cb); }
  void RemoveAllClickListener() { clickCallBack.Clear(); }
  void SetSound(const std::string& soundName) { SoundAssetName = soundName; }
  void SetMute() { AutoPlaySound = false; }
  void OnPointerClick(plat::PointerEventData& e) override;
};

namespace Client {

class SwitchToggle : public plat::Behaviour {
  PLAT_COMPONENT(SwitchToggle, plat::Behaviour, "Client.SwitchToggle")

 public:
  static void Reflect(plat::TypeBuilder<SwitchToggle>& t);
  SwitchToggle() = default;
  SwitchToggle(const SwitchToggle& o) : plat::Behaviour(o), m_onObj(o.m_onObj), m_closeObj(o.m_closeObj) {}
  // Shown for on and for off, in this order. The references are weak, so this component does not
  // keep the objects alive.
  plat::Weak<plat::GameObject> m_onObj, m_closeObj;
  void IsOn(bool ison);
  void Awake() override;
};

}  // namespace Client

// The game's own slider and input field: templates name these types; they behave as the toolkit's.
class GameSlider : public plat::Slider {
  PLAT_COMPONENT(GameSlider, plat::Slider, "GameSlider")

 public:
  GameSlider() = default;
  // There is no state of its own to leave out, so the default copy is enough, here and in
  // GameInput.
  GameSlider(const GameSlider&) = default;
};

class GameInput : public plat::InputField {
  PLAT_COMPONENT(GameInput, plat::InputField, "GameInput")

 public:
  GameInput() = default;
  GameInput(const GameInput&) = default;
};
