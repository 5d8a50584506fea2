/*
 * Implements hold, repeat and click behaviour for the press components. UIPressBtn leaves the
 * waiting to a platform timer that release or exit cancels, while LongPressBtn adds up frame time
 * in Update and so can fire again and again. The button and toggle at the end add sound, and for
 * the toggle a callback list, around the toolkit's own click handling. SwitchToggle follows a
 * toggle's value by listening to it.
 */
#include "Client/Toolkit/Press/PressButtons.h"

#include "Client/Toolkit/Common/UISound.h"
#include "Client/Toolkit/Press/EventTriggers.h"
#include "Platform/Scene/Time.h"
#include "Platform/UI/ExecuteEvents.h"
#include "Tavorine/Core/Input/InputHandler.h"

namespace Client {

// `isPress`, the timer id and the callback list are not registered; the list is reached through
// the three PressClick methods.
void UIPressBtn::Reflect(plat::TypeBuilder<UIPressBtn>& t) {
  t.Field("OnPointUpCallback", &UIPressBtn::OnPointUpCallback)
      .Field("tims", &UIPressBtn::tims)
      .Field("IsPassEvent", &UIPressBtn::IsPassEvent)
      .Method("Register", &UIPressBtn::Register)
      .Method("AddPressClick", &UIPressBtn::AddPressClick)
      .Method("RemovePressClick", &UIPressBtn::RemovePressClick)
      .Method("RemoveAllPressClick", &UIPressBtn::RemoveAllPressClick)
      .Method("OnPress", &UIPressBtn::OnPress);
}

// The timer's lambda holds a raw `this`, so a pending timer must not outlive the object.
UIPressBtn::~UIPressBtn() { CancelTimer(); }

// Id 0 means no timer is pending, so this may be called at any time and more than once.
void UIPressBtn::CancelTimer() {
  if (timerPress) plat::Timers::Cancel(timerPress);
  timerPress = 0;
}

// Runs the hold callbacks once more, but only between the moment the hold has fired and the
// release or exit.
void UIPressBtn::OnPress() {
  if (isPress && pressCallback.size()) pressCallback();
}

void UIPressBtn::OnPointerDown(plat::PointerEventData& e) {
  // A second press before a release restarts the wait; otherwise two timers would run and the
  // older id would be lost.
  CancelTimer();
  // Hands the press on to the input handler's object as well, so the background reacts although
  // this button caught the pointer. Without an instance the press is simply kept here.
  if (IsPassEvent)
    if (Tavorine::InputHandler* bg = Tavorine::InputHandler::Instance())
      plat::ExecuteEvents::Execute<plat::IPointerDownHandler>(bg->gameObject(), e);
  // The delay is read now. With `tims` at 0.5, a release after 0.3 seconds cancels the timer and
  // the hold callbacks never run for that press.
  timerPress = plat::Timers::After(
      tims,
      [this] {
        // The id is cleared and `isPress` set before the callbacks, so a callback that calls
        // OnPress or triggers a cancel finds the state already up to date.
        timerPress = 0;
        isPress = true;
        if (pressCallback.size()) pressCallback();
      },
      plat::MakeWeak(this));
}

// The release callback runs after short presses too, not just after a completed hold. The state is
// cleared first, so `isPress` is already false inside it.
void UIPressBtn::OnPointerUp(plat::PointerEventData&) {
  isPress = false;
  CancelInvoke("OnPress");
  CancelTimer();
  if (OnPointUpCallback) OnPointUpCallback();
}

// Leaving the button ends the hold as a release does, but does not run OnPointUpCallback.
void UIPressBtn::OnPointerExit(plat::PointerEventData&) {
  isPress = false;
  CancelInvoke("OnPress");
  CancelTimer();
}

void LongPressBtn::Reflect(plat::TypeBuilder<LongPressBtn>& t) {
  t.Field("action", &LongPressBtn::action)
      .Field("releaseAction", &LongPressBtn::releaseAction)
      .Field("reqHoldTimeFristTime", &LongPressBtn::reqHoldTimeFristTime)
      .Field("reqHoldTimeOtherTime", &LongPressBtn::reqHoldTimeOtherTime);
}

void LongPressBtn::OnPointerDown(plat::PointerEventData& e) {
  pointerDown = true;
  clips.PlayDown();
  if (IsPassEvent) PassPointerEvent(e, true);
}

// With delays 0.5 and 0.1 the action runs when the timer first exceeds 0.5, then each time it
// exceeds 0.1. The timer restarts from 0, so time beyond the threshold is dropped, and at most one
// action runs per frame.
void LongPressBtn::Update() {
  if (!pointerDown) return;
  pointerDownTimer += plat::Time::deltaTime();
  const float threshold = isOtherDown ? reqHoldTimeOtherTime : reqHoldTimeFristTime;
  if (pointerDownTimer > threshold) {
    if (action) action();
    isOtherDown = true;
    pointerDownTimer = 0;
    // A repeat delay of 0 or less means fire once. Without this stop the threshold would be passed
    // again on nearly every frame. `isOtherDown` stays true, so the release action still follows.
    if (reqHoldTimeOtherTime <= 0) pointerDown = false;
  }
}

// `releaseAction` pairs with a hold that reached its first delay; a short tap skips it. The flag
// must be read before Reset clears it.
void LongPressBtn::OnPointerUp(plat::PointerEventData& e) {
  if (isOtherDown && releaseAction) releaseAction();
  Reset();
  clips.PlayUp();
  if (IsPassEvent) PassPointerEvent(e, false);
}

// Brings back the state before a press, so the next hold starts with the first delay again.
void LongPressBtn::Reset() {
  pointerDown = false;
  isOtherDown = false;
  pointerDownTimer = 0;
}

void SwitchToggle::Reflect(plat::TypeBuilder<SwitchToggle>& t) { t.Method("IsOn", &SwitchToggle::IsOn); }

// Exactly one of the two objects is meant to show: `ison` true shows m_onObj and hides m_closeObj.
// Either reference may be empty or gone and is then skipped.
void SwitchToggle::IsOn(bool ison) {
  if (plat::GameObject* g = m_closeObj.get()) g->SetActive(!ison);
  if (plat::GameObject* g = m_onObj.get()) g->SetActive(ison);
}

// Only later changes are followed; the toggle's present value is not applied here. Without a
// GameToggle on the same object nothing is connected.
void SwitchToggle::Awake() {
  if (auto* toggle = GetComponent<GameToggle>())
    toggle->onValueChanged.AddListener(plat::Delegate<void(bool)>::Bind(this, &SwitchToggle::IsOn));
}

}  // namespace Client

void GameButton::Reflect(plat::TypeBuilder<GameButton>& t) {
  t.Field("AutoPlaySound", &GameButton::AutoPlaySound)
      .Field("AutoPlayRewardSound", &GameButton::AutoPlayRewardSound)
      .Method("SetSound", &GameButton::SetSound)
      .Method("SetMute", &GameButton::SetMute);
}

void GameButton::OnPointerClick(plat::PointerEventData& e) {
  plat::Button::OnPointerClick(e);
  // Every click the button receives sounds, usable or not.
  if (AutoPlaySound) Tavorine::Toolkit::UISound::PlayOneShot(SoundAssetName);
  // Independent of the first sound: with both flags set, one click starts both.
  if (AutoPlayRewardSound) Tavorine::Toolkit::UISound::PlayOneShot(RewardSounedAssetName);
}

void GameToggle::Reflect(plat::TypeBuilder<GameToggle>& t) {
  t.Field("AutoPlaySound", &GameToggle::AutoPlaySound)
      .Method("AddListener", &GameToggle::AddListener)
      .Method("RemoveListener", &GameToggle::RemoveListener)
      .Method("RemoveAllClickListener", &GameToggle::RemoveAllClickListener)
      .Method("SetSound", &GameToggle::SetSound)
      .Method("SetMute", &GameToggle::SetMute);
}

// The listeners run last, once the toolkit has handled the click. They run on every click that
// arrives here, whereas `onValueChanged` reports the value.
void GameToggle::OnPointerClick(plat::PointerEventData& e) {
  if (AutoPlaySound) Tavorine::Toolkit::UISound::PlayOneShot(SoundAssetName);
  plat::Toggle::OnPointerClick(e);
  if (clickCallBack.size()) clickCallBack();
}
