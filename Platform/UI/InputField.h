#pragma once
// A one-line or multi-line text entry. Selecting it focuses it; typed text (from a soft keyboard
// or a test, through AppendText), Backspace and Return act while it is focused; deselecting or
// submitting ends the edit. The shown text goes to textComponent, the placeholder shows while it
// is empty. characterLimit counts UTF-16 code units (0: no limit).
#include <string>
#include <string_view>

#include "Platform/UI/Selectable.h"

namespace plat {

class Text;
class Graphic;

class InputField : public Selectable, public IUpdateSelectedHandler, public ISubmitHandler, public IPointerClickHandler {
  PLAT_COMPONENT(InputField, Selectable, "Platform.InputField")

 public:
  static void Reflect(TypeBuilder<InputField>& t);
  InputField() = default;
  InputField(const InputField&) = default;

  enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

  Weak<Text> textComponent;
  Weak<Graphic> placeholder;
  int characterLimit = 0;
  bool readOnly = false;
  LineType lineType = LineType::SingleLine;
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;
  UIEvent<std::string> onSubmit;

  const std::string& text() const { return text_; }
  // Cut to characterLimit; raises onValueChanged when it changed.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Typed text while focused (line breaks only in MultiLineNewline).
  void AppendText(std::string_view typed);

  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  void Set(std::string value, bool notify);
  void Show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace plat
