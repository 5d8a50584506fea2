#pragma once
// The interface's text layout, deterministic so that layout results are exact in tests and the
// same on every machine (there are no font files: every font has the same metrics).
//
// Metrics, for font size s (a <size=n> tag changes s until its </size>):
//   - every UTF-16 code unit that is not a space, a line break or part of a tag is a glyph of
//     advance s/2 and height s, with 4 vertices (top-left, top-right, bottom-right, bottom-left);
//   - a space advances s/2 and has no vertices; "\n" ends the line and has no vertices;
//   - rich-text tags (<b>, <i>, <color=..>, <size=..>, <material=..> and their closings) have no
//     width and no vertices; a quad tag <quad ... size=N width=W /> is one glyph of advance N*W
//     and 4 vertices; text that only looks like a tag is drawn as it stands;
//   - a line is s*lineSpacing high (s the largest size on it); lines are stacked from the top.
// With wrapping on, a line breaks before the word that would pass the width (a word wider than
// the whole width breaks at the code unit that passes it); the spaces at a break stay on the
// line they end. Line start indices count code units of the source, tags included.
// Positions are in the rectangle's own space: the rectangle is generationExtents large with its
// pivot at the origin; alignment places each line and the block inside it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Math/Color.h"
#include "Platform/Math/Rect.h"
#include "Platform/Math/Vector2.h"
#include "Platform/UI/VertexHelper.h"

namespace plat {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct TextGenerationSettings {
  int fontSize = 14;
  float lineSpacing = 1.0f;
  bool richText = true;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  Vector2 generationExtents;
  Vector2 pivot{0.5f, 0.5f};
  float scaleFactor = 1.0f;
  Color color = Color::white;
  FontStyle fontStyle = FontStyle::Normal;
};

struct UILineInfo {
  int startCharIdx = 0;
  float height = 0.0f;
  float topY = 0.0f;
};

struct UICharInfo {
  Vector2 cursorPos;  // left edge, top of the line
  float charWidth = 0.0f;
};

class TextGenerator {
 public:
  // Lays the text out; false only for an empty font size (nothing is generated).
  bool Populate(std::u16string_view text, const TextGenerationSettings& settings);
  bool Populate(std::string_view utf8, const TextGenerationSettings& settings);

  const std::vector<UILineInfo>& lines() const { return lines_; }
  const std::vector<UIVertex>& verts() const { return verts_; }
  // One per code unit of the source.
  const std::vector<UICharInfo>& characters() const { return chars_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  int vertexCount() const { return static_cast<int>(verts_.size()); }
  int characterCount() const { return static_cast<int>(chars_.size()); }
  int characterCountVisible() const { return vertexCount() / 4; }
  // The index of the first vertex of the glyph of code unit `charIndex`; -1 when it has none.
  int firstVertexOfChar(int charIndex) const;
  // The bounds of the generated glyphs.
  Rect rectExtents() const { return extents_; }

  // Width of the longest line without wrapping; height of all lines with the settings' wrapping.
  float GetPreferredWidth(std::u16string_view text, const TextGenerationSettings& settings);
  float GetPreferredHeight(std::u16string_view text, const TextGenerationSettings& settings);

  // A tag the generator hides at `i` (the text starts with '<'): its length, 0 when there is none.
  // `size`, `quad` are filled for <size=..> and quad tags.
  static std::size_t TagAt(std::u16string_view text, std::size_t i, bool& closing, float& size, bool& quad,
                           float& quadWidth);

 private:
  std::vector<UILineInfo> lines_;
  std::vector<UIVertex> verts_;
  std::vector<UICharInfo> chars_;
  std::vector<int> firstVert_;
  std::vector<float> sizes_;  // the <size> stack
  std::u16string scratch_;
  Rect extents_;
  float widest_ = 0.0f;
};

}  // namespace plat
