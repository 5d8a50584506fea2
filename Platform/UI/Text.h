#pragma once
// A text label laid out by the deterministic TextGenerator in its rectangle. The text is UTF-8;
// the generator counts UTF-16 code units. `text` and `SetText` are virtual so localised labels
// can derive from it.
#include <memory>
#include <string>

#include "Platform/UI/Graphic.h"
#include "Platform/UI/LayoutElement.h"
#include "Platform/UI/TextGenerator.h"

namespace plat {

class Text : public MaskableGraphic, public ILayoutElement {
  PLAT_COMPONENT(Text, MaskableGraphic, "Platform.Text")

 public:
  static void Reflect(TypeBuilder<Text>& t);
  Text() = default;
  Text(const Text& o);

  std::shared_ptr<Object> font;  // the renderer layer's font object; metrics never depend on it
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  virtual const std::string& text() const { return text_; }
  virtual void SetText(std::string value);

  // Canvas pixels per unit of the text (the root canvas's scale factor).
  float pixelsPerUnit() const;
  TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
  // Laid out in the current rectangle (again only when the text, a setting or the rectangle
  // changed since the last call).
  const TextGenerator& cachedTextGenerator();
  // Laid out without a width limit, for preferred sizes.
  TextGenerator& cachedTextGeneratorForLayout() { return layout_; }
  // Its layout sizes: the text's preferred width unwrapped, and its height wrapped to the
  // current width.
  float preferredWidth() const override;
  float preferredHeight() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::string text_;
  std::u16string units_;
  TextGenerator gen_;
  mutable TextGenerator layout_;
  TextGenerationSettings genSettings_;
  bool genDirty_ = true;
};

}  // namespace plat
