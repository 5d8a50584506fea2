/*
 * Lays text out in three passes: each code unit is classified and given an advance and a size, the
 * units are grouped into lines, and the lines are placed in the rectangle as vertices. The unit
 * list stays index for index with the source text, tags included, so line starts, character
 * records and firstVert_ all use source indices. Both preferred-size methods run the same Populate
 * with changed settings, so they replace whatever layout the generator held. The working vectors
 * are kept per thread and cleared before use.
 */
#include "Platform/UI/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Utf16.h"

namespace plat {
namespace {

enum class Kind : std::uint8_t { Glyph, Space, Break, Hidden };

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A decimal number at the start of `s` (digits with an optional fraction); -1 when there is none.
float Number(std::u16string_view s) {
  // scale is 0 until the dot, then the weight of the next digit: "12.5" gives 12, then adds 5 *
  // 0.1. A second dot or any other character ends the number, so "20px" gives 20.
  float v = 0.0f, scale = 0.0f;
  bool any = false;
  for (char16_t c : s) {
    if (IsAsciiDigit(c)) {
      any = true;
      if (scale == 0.0f) {
        v = v * 10.0f + static_cast<float>(c - u'0');
      } else {
        v += static_cast<float>(c - u'0') * scale;
        scale /= 10.0f;
      }
    } else if (c == u'.' && scale == 0.0f) {
      scale = 0.1f;
    } else {
      break;
    }
  }
  return any ? v : -1.0f;
}

bool StartsWith(std::u16string_view s, std::u16string_view p) { return s.substr(0, p.size()) == p; }

// The value after `key=` inside a tag body; empty when absent.
std::u16string_view Attribute(std::u16string_view body, std::u16string_view key) {
  for (std::size_t at = body.find(key); at != std::u16string_view::npos; at = body.find(key, at + 1)) {
    // The key must start the body or follow a space, so "xsize=5" does not count as size.
    if (at > 0 && body[at - 1] != u' ') continue;
    std::size_t v = at + key.size();
    if (v >= body.size() || body[v] != u'=') continue;
    ++v;
    std::size_t end = v;
    while (end < body.size() && body[end] != u' ' && body[end] != u'/') ++end;
    return body.substr(v, end - v);
  }
  return {};
}

}  // namespace

std::size_t TextGenerator::TagAt(std::u16string_view text, std::size_t i, bool& closing, float& size, bool& quad,
                                 float& quadWidth) {
  closing = false;
  quad = false;
  size = -1.0f;
  quadWidth = 1.0f;
  if (i >= text.size() || text[i] != u'<') return 0;
  const std::size_t end = text.find(u'>', i + 1);
  if (end == std::u16string_view::npos) return 0;
  std::u16string_view body = text.substr(i + 1, end - i - 1);
  // When a second '<' comes before the '>', the first is drawn as text and a tag is tried again at
  // the second.
  if (body.empty() || body.find(u'<') != std::u16string_view::npos || body.find(u'\n') != std::u16string_view::npos)
    return 0;
  const std::size_t len = end - i + 1;
  if (body[0] == u'/') {
    closing = true;
    body.remove_prefix(1);
    static constexpr std::u16string_view kClosable[] = {u"b", u"i", u"color", u"size", u"material"};
    for (auto name : kClosable)
      if (body == name) return len;
    return 0;
  }
  if (body == u"b" || body == u"i") return len;
  if (StartsWith(body, u"color=") && body.size() > 6) return len;
  if (StartsWith(body, u"material=") && body.size() > 9) return len;
  if (StartsWith(body, u"size=")) {
    size = Number(body.substr(5));
    // Size 0 is accepted, but a value Number cannot read, such as "-3", leaves the tag as drawn
    // text.
    return size >= 0.0f ? len : 0;
  }
  if (StartsWith(body, u"quad ") || body == u"quad" || body == u"quad/") {
    quad = true;
    const float s = Number(Attribute(body, u"size"));
    const float w = Number(Attribute(body, u"width"));
    // Stays -1 when the tag names no size; Populate then uses the size in force.
    size = s;
    quadWidth = w >= 0.0f ? w : 1.0f;
    return len;
  }
  return 0;
}

bool TextGenerator::Populate(std::string_view utf8, const TextGenerationSettings& s) {
  ToUtf16(utf8, scratch_);  // the generator's own buffer: no allocation per layout once it has grown
  return Populate(std::u16string_view(scratch_), s);
}

bool TextGenerator::Populate(std::u16string_view text, const TextGenerationSettings& st) {
  lines_.clear();
  verts_.clear();
  chars_.clear();
  firstVert_.clear();
  sizes_.clear();
  extents_ = {};
  if (st.fontSize <= 0) return false;

  // Pass 1: what each code unit is, its advance and its size.
  struct Unit {
    Kind kind;
    float advance, size;
  };
  static thread_local std::vector<Unit> units;
  units.clear();
  units.reserve(text.size());
  float size = static_cast<float>(st.fontSize);
  for (std::size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (st.richText && c == u'<') {
      bool closing, quad;
      float tagSize, quadWidth;
      if (const std::size_t n = TagAt(text, i, closing, tagSize, quad, quadWidth)) {
        if (quad) {
          const float qs = tagSize >= 0.0f ? tagSize : size;
          units.push_back({Kind::Glyph, qs * quadWidth, qs});
        } else {
          units.push_back({Kind::Hidden, 0.0f, size});
          // Of the closable names only size starts with 's', so one letter tells it apart. With
          // font size 14, opening size 20 and then 30 and closing both gives 20 and then 14; an
          // extra closing tag leaves 14.
          if (closing && text[i + 2] == u's') {
            if (!sizes_.empty()) sizes_.pop_back();
            size = sizes_.empty() ? static_cast<float>(st.fontSize) : sizes_.back();
          } else if (!closing && tagSize >= 0.0f) {
            sizes_.push_back(tagSize);
            size = tagSize;
          }
        }
        // The rest of the tag's code units get hidden entries, which keeps units as long as the
        // text.
        for (std::size_t k = 1; k < n; ++k) units.push_back({Kind::Hidden, 0.0f, size});
        i += n;
        continue;
      }
    }
    if (c == u'\n') units.push_back({Kind::Break, 0.0f, size});
    else if (c == u' ') units.push_back({Kind::Space, size / 2.0f, size});
    else units.push_back({Kind::Glyph, size / 2.0f, size});
    ++i;
  }

  // Pass 2: lines.
  struct Line {
    std::size_t start, end;
    float width, height;
  };
  static thread_local std::vector<Line> spans;
  spans.clear();
  const bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap && st.generationExtents.x > 0.0f;
  const float maxWidth = st.generationExtents.x;
  const std::size_t n = units.size();
  std::size_t lineStart = 0, breakAt = 0;
  float x = 0.0f, width = 0.0f, height = 0.0f;
  bool sawGlyph = false;
  // Setting breakAt equal to lineStart means that the new line has no word break yet. A line
  // without glyphs, spaces or a line break takes the size left at the end of pass 1 as its height.
  auto endLine = [&](std::size_t end) {
    spans.push_back({lineStart, end, width, height > 0.0f ? height : size});
    lineStart = breakAt = end;
    x = width = height = 0.0f;
    sawGlyph = false;
  };
  for (std::size_t i = 0; i < n;) {
    const Unit& u = units[i];
    if (u.kind == Kind::Break) {
      height = std::max(height, u.size);
      endLine(i + 1);
      i = lineStart;
      continue;
    }
    if (u.kind == Kind::Glyph) {
      // Wrapping needs a glyph already on the line, so a wrapped line holds at least one and the
      // loop moves on even in a very narrow rectangle.
      if (wrap && sawGlyph && x + u.advance > maxWidth + 1e-4f) {
        // At advance 5 and width 20, "ab cd" would reach 25 at 'd' and goes back to break at index
        // 3, after the space. "abcdef" has no word break and is cut at index 4.
        endLine(breakAt > lineStart ? breakAt : i);
        i = lineStart;
        continue;
      }
      x += u.advance;
      width = x;
      height = std::max(height, u.size);
      sawGlyph = true;
    } else if (u.kind == Kind::Space) {
      x += u.advance;
      height = std::max(height, u.size);
      if (sawGlyph) breakAt = i + 1;
    }
    ++i;
  }
  // Closes the last line. Empty text still gets one line, and text ending in a line break gets an
  // empty line after it. spans.empty() is tested before units.back(), which needs at least one
  // unit.
  if (lineStart < n || spans.empty() || units.back().kind == Kind::Break) endLine(n);
  widest_ = 0.0f;
  for (const Line& l : spans) widest_ = std::max(widest_, l.width);

  // Pass 3: placement.
  const Vector2 ext = st.generationExtents;
  const Rect rect{-Vector2::Scale(ext, st.pivot), ext};
  float total = 0.0f;
  for (Line& l : spans) {
    l.height *= st.lineSpacing;
    total += l.height;
  }
  const int anchor = static_cast<int>(st.textAnchor);
  // The anchor's column and row become 0, 0.5 or 1. MiddleCenter is 4, so both are 0.5; a block 14
  // high in a rectangle from -20 to 20 then starts at 20 - 26 * 0.5 = 7.
  const float hAlign = (anchor % 3) * 0.5f, vAlign = (anchor / 3) * 0.5f;
  float top = rect.yMax() - (ext.y - total) * vAlign;
  chars_.resize(n);
  firstVert_.assign(n, -1);
  const Color32 color = st.color;
  bool any = false;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (const Line& l : spans) {
    const bool visible = st.verticalOverflow == VerticalWrapMode::Overflow || top - l.height >= rect.yMin() - 1e-4f;
    // The first line that does not fit ends the output. It and the later lines are missing from
    // lines_ and their units keep -1 in firstVert_, but widest_ already counts them.
    if (!visible) break;
    lines_.push_back({static_cast<int>(l.start), l.height, top});
    float cx = rect.xMin() + (ext.x - l.width) * hAlign;
    for (std::size_t i = l.start; i < l.end; ++i) {
      const Unit& u = units[i];
      chars_[i] = {{cx, top}, u.advance};
      if (u.kind == Kind::Glyph) {
        firstVert_[i] = static_cast<int>(verts_.size());
        const Vector3 corners[4] = {{cx, top, 0}, {cx + u.advance, top, 0}, {cx + u.advance, top - u.size, 0},
                                    {cx, top - u.size, 0}};
        for (const Vector3& p : corners) {
          UIVertex v;
          v.position = p;
          v.color = color;
          verts_.push_back(v);
        }
        // Seeds the bounds from the first glyph; starting at 0 would pull the origin into them.
        if (!any) minX = cx, maxX = cx + u.advance, minY = top - u.size, maxY = top;
        minX = std::min(minX, cx), maxX = std::max(maxX, cx + u.advance);
        minY = std::min(minY, top - u.size), maxY = std::max(maxY, top);
        any = true;
      }
      cx += u.advance;
    }
    top -= l.height;
  }
  if (any) extents_ = Rect::MinMaxRect(minX, minY, maxX, maxY);
  return true;
}

int TextGenerator::firstVertexOfChar(int i) const {
  return i >= 0 && static_cast<std::size_t>(i) < firstVert_.size() ? firstVert_[static_cast<std::size_t>(i)] : -1;
}

float TextGenerator::GetPreferredWidth(std::u16string_view text, const TextGenerationSettings& s) {
  TextGenerationSettings t = s;
  t.horizontalOverflow = HorizontalWrapMode::Overflow;
  t.verticalOverflow = VerticalWrapMode::Overflow;
  Populate(text, t);
  return widest_;
}

float TextGenerator::GetPreferredHeight(std::u16string_view text, const TextGenerationSettings& s) {
  TextGenerationSettings t = s;
  // Truncated lines do not reach lines_, so their height would be missing from the sum. Wrapping
  // stays as the settings have it.
  t.verticalOverflow = VerticalWrapMode::Overflow;
  Populate(text, t);
  float h = 0.0f;
  for (const UILineInfo& l : lines_) h += l.height;
  return h;
}

}  // namespace plat
