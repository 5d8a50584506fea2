/*
 * Holds the entry's text and focus, and turns selection, clicks, Backspace and submit into edits.
 * Changes to the text go through Set, which applies the line and length rules, refreshes the
 * display and then notifies. Focus gates typing, and losing it raises onEndEdit once.
 */
#include "Platform/UI/InputField.h"

#include "Platform/Input/Input.h"
#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/UI/Graphic.h"
#include "Platform/UI/Text.h"
#include "Platform/UI/Utf16.h"

namespace plat {

void InputField::Reflect(TypeBuilder<InputField>& t) {
  t.Property("text", &InputField::text, &InputField::SetText)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("readOnly", &InputField::readOnly)
      .Property("isFocused", &InputField::isFocused);
  t.Method("ActivateInputField", &InputField::ActivateInputField);
  t.Method("DeactivateInputField", &InputField::DeactivateInputField);
}

void InputField::SetText(std::string v) { Set(std::move(v), true); }
void InputField::SetTextWithoutNotify(std::string v) { Set(std::move(v), false); }

void InputField::Set(std::string v, bool notify) {
  // Line breaks go first, so they do not use up the character limit.
  if (lineType == LineType::SingleLine) std::erase(v, '\n');
  if (characterLimit > 0) {
    std::u16string u = ToUtf16(v);
    // With a limit of 2, a letter followed by a surrogate pair is 3 units; the cut leaves the
    // letter and a high half, which is dropped, so only the letter stays.
    if (u.size() > static_cast<std::size_t>(characterLimit)) {
      u.resize(static_cast<std::size_t>(characterLimit));
      // Never keep half of a surrogate pair.
      if (!u.empty() && u.back() >= 0xD800 && u.back() <= 0xDBFF) u.pop_back();
      v = ToUtf8(u);
    }
  }
  if (v == text_) return;
  text_ = std::move(v);
  // Shown before notifying, so listeners find the text and display already up to date.
  Show();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::Show() {
  if (Text* t = textComponent.get()) t->SetText(text_);
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  Select();
  // Set here too, so focus does not depend on OnSelect being delivered.
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that deactivates the field again does not raise it
  // twice.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::AppendText(std::string_view typed) {
  if (!focused_ || readOnly) return;
  std::string s(typed);
  if (lineType != LineType::MultiLineNewline) std::erase(s, '\n');
  Set(text_ + s, true);
}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  if (IsActive() && IsInteractable()) focused_ = true;
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_ || readOnly) return;
  if (Input::GetKeyDown(KeyCode::Backspace) && !text_.empty()) {
    std::u16string u = ToUtf16(text_);
    u.pop_back();
    // After a low half is removed, its high half goes too, so one Backspace deletes the whole
    // pair.
    if (!u.empty() && u.back() >= 0xD800 && u.back() <= 0xDBFF) u.pop_back();
    Set(ToUtf8(u), true);
    e.Use();
  }
}

// The first submit on an unfocused field only focuses it. Otherwise it adds a line break or ends
// the edit, with onSubmit raised before onEndEdit.
void InputField::OnSubmit(BaseEventData&) {
  if (!focused_) {
    ActivateInputField();
    return;
  }
  if (lineType == LineType::MultiLineNewline) {
    AppendText("\n");
    return;
  }
  onSubmit.Invoke(text_);
  DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button == InputButton::Left) ActivateInputField();
}

}  // namespace plat
