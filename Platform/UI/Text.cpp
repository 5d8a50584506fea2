/*
 * Keeps a label's UTF-8 text beside a UTF-16 copy and turns it into a mesh and preferred sizes
 * through two TextGenerators. SetText renews both forms and marks the layout stale; building the
 * mesh then goes through cachedTextGenerator, which lays out again only when something differs,
 * and copies its vertices. The preferred sizes use the second generator, because each measurement
 * overwrites the generator it runs on and would otherwise spoil the cached layout.
 */
#include "Platform/UI/Text.h"

#include "Platform/Runtime/TypeBuilder.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Utf16.h"

namespace plat {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Property("text", &Text::text, &Text::SetText)
      .Field("fontSize", &Text::fontSize)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("supportRichText", &Text::supportRichText)
      .Property("preferredWidth", &Text::preferredWidth)
      .Property("preferredHeight", &Text::preferredHeight);
}

// The generators and genSettings_ are not copied. genDirty_ keeps its initial true, so the copy
// makes its own layout on first use.
Text::Text(const Text& o)
    : MaskableGraphic(o),
      font(o.font),
      fontSize(o.fontSize),
      fontStyle(o.fontStyle),
      lineSpacing(o.lineSpacing),
      supportRichText(o.supportRichText),
      alignment(o.alignment),
      horizontalOverflow(o.horizontalOverflow),
      verticalOverflow(o.verticalOverflow),
      text_(o.text_),
      units_(o.units_) {}

void Text::SetText(std::string value) {
  if (value == text_) return;
  text_ = std::move(value);
  ToUtf16(text_, units_);
  // The cache check compares settings but not characters, so this flag is its only sign that
  // units_ changed.
  genDirty_ = true;
  SetVerticesDirty();
  SetLayoutDirty();
}

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  return c ? c->rootCanvas()->scaleFactor : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
  TextGenerationSettings s;
  s.fontSize = fontSize;
  s.fontStyle = fontStyle;
  s.lineSpacing = lineSpacing;
  s.richText = supportRichText;
  s.textAnchor = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.generationExtents = extents;
  s.color = color;
  s.scaleFactor = pixelsPerUnit();
  if (const RectTransform* rt = rectTransform()) s.pivot = rt->pivot;
  return s;
}

const TextGenerator& Text::cachedTextGenerator() {
  const RectTransform* rt = rectTransform();
  const Vector2 ext = rt ? rt->rect().size() : Vector2{};
  // The settings are plain fields: compared with the last layout's on every call.
  const TextGenerationSettings s = GetGenerationSettings(ext);
  const auto& o = genSettings_;
  // A setting that affects the result must be listed here, or a change to it alone would leave the
  // old layout in place. Colour counts too, since it is written into the vertices.
  const bool same = !genDirty_ && s.fontSize == o.fontSize && s.lineSpacing == o.lineSpacing &&
                    s.richText == o.richText && s.textAnchor == o.textAnchor &&
                    s.horizontalOverflow == o.horizontalOverflow && s.verticalOverflow == o.verticalOverflow &&
                    s.fontStyle == o.fontStyle && s.generationExtents.x == o.generationExtents.x &&
                    s.generationExtents.y == o.generationExtents.y && s.pivot.x == o.pivot.x &&
                    s.pivot.y == o.pivot.y && s.color.r == o.color.r && s.color.g == o.color.g &&
                    s.color.b == o.color.b && s.color.a == o.color.a && s.scaleFactor == o.scaleFactor;
  if (!same) {
    gen_.Populate(std::u16string_view(units_), s);
    genSettings_ = s;
    genDirty_ = false;
  }
  return gen_;
}

float Text::preferredWidth() const {
  return layout_.GetPreferredWidth(std::u16string_view(units_), GetGenerationSettings({}));
}

float Text::preferredHeight() const {
  const RectTransform* rt = rectTransform();
  const Vector2 ext = rt ? rt->rect().size() : Vector2{};
  // Only the width matters here, since GetPreferredHeight lets lines run past the bottom. Without
  // a RectTransform the width is 0, which turns wrapping off.
  return layout_.GetPreferredHeight(std::u16string_view(units_), GetGenerationSettings({ext.x, 0.0f}));
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const TextGenerator& g = cachedTextGenerator();
  const auto& v = g.verts();
  // Two glyphs give 8 vertices, so i takes 0 and 4.
  for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
    UIVertex q[4] = {v[i], v[i + 1], v[i + 2], v[i + 3]};
    vh.AddUIVertexQuad(q);
  }
}

}  // namespace plat
