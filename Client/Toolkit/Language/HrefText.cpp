/*
 * Shows text with clickable links, underlines and inline images. When the mesh is built, the link
 * tags are taken out, the remaining text is laid out, and the character positions of links and
 * images are turned into vertex indexes, then into click boxes and image positions. Update later
 * draws the underlines from those boxes, and OnPointerClick tests against them, so both work from
 * the last mesh built. The emoji functions stand apart: they turn registered emoji in a text into
 * markup made from emojiTextTemplate.
 */
#include "Client/Toolkit/Language/HrefText.h"

#include <algorithm>
#include <cmath>

#include "Client/Toolkit/Text/RichTextMarkup.h"
#include "Client/Toolkit/Text/UnicodeText.h"
#include "Platform/Base/Console.h"
#include "Platform/Runtime/Text.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/ExecuteEvents.h"
#include "Platform/UI/RectTransform.h"

namespace Client {

void HrefClickEvent::Reflect(plat::TypeBuilder<HrefClickEvent>& t) {
  t.Method("AddListener", &HrefClickEvent::AddListener)
      .Method("RemoveListener", &HrefClickEvent::RemoveListener)
      .Method("RemoveAllListeners", &HrefClickEvent::RemoveAllListeners)
      .Method("Invoke", &HrefClickEvent::Invoke);
}

void HrefText::Reflect(plat::TypeBuilder<HrefText>& t) {
  t.Property("onHrefClick", &HrefText::onHrefClickBox);
}

namespace {

// "RRGGBB" as a colour; white when it does not read (characters after the sixth are ignored).
plat::Color HexColour(std::u16string_view hex, plat::Color fallback) {
  // Too short a text gives the caller's fallback, while a character that is no hex digit gives
  // white.
  if (hex.size() < 6) return fallback;
  float c[3];
  for (int k = 0; k < 3; ++k) {
    int v = 0;
    for (int d = 0; d < 2; ++d) {
      const char16_t h = hex[std::size_t(2 * k + d)];
      const int n = (h >= u'0' && h <= u'9') ? h - u'0' : (h >= u'a' && h <= u'f') ? h - u'a' + 10
                  : (h >= u'A' && h <= u'F') ? h - u'A' + 10 : -1;
      if (n < 0) return plat::Color::white;
      v = v * 16 + n;
    }
    // "ff8000" reads as 255, 128 and 0, giving about 1, 0.502 and 0.
    c[k] = float(v) / 255.0f;
  }
  return {c[0], c[1], c[2], 1.0f};
}

// The underline children ("line" + n) carry images too; they are not inline images.
bool IsUnderline(const plat::GameObject& g) {
  const std::string& n = g.name();
  // "line1" and "line12" count as underlines; a bare "line" or "lineA" does not. The names must
  // match those given in DrawUnderlines.
  if (n.rfind("line", 0) != 0 || n.size() == 4) return false;
  for (std::size_t i = 4; i < n.size(); ++i)
    if (n[i] < '0' || n[i] > '9') return false;
  return true;
}

// Reads digits and points up to the first other character, so "32%" gives 32. A minus sign ends it
// at once, and text that does not parse gives 0.
float LeadingNumber(std::u16string_view s) {
  std::string a;
  for (const char16_t c : s) {
    if ((c >= u'0' && c <= u'9') || c == u'.') a.push_back(char(c));
    else break;  // a trailing "%" is not part of the number
  }
  return plat::TryParse<float>(a).value_or(0.0f);
}

}  // namespace

// Copies the text between links as it stands and only the content of each link. One entry is added
// to m_HrefInfos and one to linkChars_ for each link, so the same index in both means the same
// link.
std::u16string HrefText::GetOutputText(std::u16string_view text) {
  // The output builder, and the counting builder of glyph code units (spaces and breaks have
  // none); the link indexes are kept as character ranges and turned into vertices from the
  // layout (see OnPopulateMesh).
  std::u16string out;
  m_HrefInfos.clear();
  linkChars_.clear();
  std::vector<HrefMatch> links;
  FindHrefs(text, links);
  std::size_t pos = 0;
  for (const HrefMatch& m : links) {
    out.append(text.substr(pos, m.pos - pos));
    HrefInfo info;
    info.name = text::ToUtf8(text.substr(m.nameStart, m.nameLen));
    std::u16string_view content = text.substr(m.contentStart, m.contentLen);
    // A colour tag inside the link: the glyphs are its coloured text.
    std::u16string_view coloured;
    // Taken before the content is appended, while out.size() is still where it will start. In "Go
    // shop" with the link on "shop", the range is 3 to 7, the end not included.
    std::size_t glyphStart = out.size(), glyphEnd = out.size() + content.size();
    if (FirstColorContent(content, coloured)) {
      // The coloured text is a view into content, so the distance between the two pointers is its
      // offset there.
      glyphStart = out.size() + std::size_t(coloured.data() - content.data());
      glyphEnd = glyphStart + coloured.size();
    }
    linkChars_.push_back({glyphStart, glyphEnd});
    m_HrefInfos.push_back(std::move(info));
    out.append(content);
    pos = m.pos + m.len;
  }
  out.append(text.substr(pos));
  return out;
}

// Prepares the text and the inline images for one layout. Image k of the pool serves the k-th quad
// tag, and quadChars_ keeps the tag's character position until the layout can give its vertices.
void HrefText::RefreshOutput() {
  m_OutputText = GetOutputText(DisplayedText());
  m_ImagesVertexIndex.clear();
  quadChars_.clear();
  std::vector<QuadMatch> quads;
  FindQuads(m_OutputText, quads);
  std::size_t count = 0;
  for (const QuadMatch& q : quads) {
    quadChars_.push_back(q.pos);
    ++count;
    // References to destroyed images are dropped first, so that the pool is indexed over live
    // ones.
    std::erase_if(m_ImagesPool, [](const plat::Weak<plat::Image>& w) { return !w; });
    // An empty pool first adopts images already below the label, leaving out the label's own and
    // the underlines, before new ones are created.
    if (m_ImagesPool.empty())
      for (plat::Image* img : gameObject()->GetComponentsInChildren<plat::Image>(true))
        if (img->gameObject() != gameObject() && !IsUnderline(*img->gameObject()))
          m_ImagesPool.push_back(plat::MakeWeak(img));
    if (m_ImagesPool.size() < count) {
      plat::GameObject* g = plat::GameObject::CreateWith<plat::RectTransform>("Image", transform());
      g->SetLayer(gameObject()->layer());
      g->transform().SetLocalPosition({0, 0, 0});
      g->transform().SetLocalRotation(plat::Quaternion::identity);
      g->transform().SetLocalScale(plat::Vector3::one);
      m_ImagesPool.push_back(plat::MakeWeak(g->AddComponent<plat::Image>()));
    }
    plat::Image* img = m_ImagesPool[count - 1].get();
    const std::string name = text::ToUtf8(q.name);
    // Compared by name so that the loader is not called again on every layout for a sprite already
    // shown.
    if (!img->sprite || img->sprite->name() != name) {
      if (funLoadSprite) img->sprite = funLoadSprite(name);
      else plat::Console::Warning("HrefText: no sprite loader for the inline image \"" + name + "\"");
    }
    const float s = LeadingNumber(q.size);
    if (auto* rt = img->rectTransform()) rt->sizeDelta = {s, s};
    img->SetEnabled(true);
  }
  // Surplus images are switched off but stay in the pool for a later text with more of them.
  for (std::size_t k = count; k < m_ImagesPool.size(); ++k)
    if (plat::Image* img = m_ImagesPool[k].get()) img->SetEnabled(false);
}

// Lays the text out twice when it wraps: the first pass yields the vertex indexes and line starts,
// the second the mesh that is drawn. The indexes from the first pass stay valid because the added
// breaks have no vertices.
void HrefText::OnPopulateMesh(plat::VertexHelper& vh) {
  vh.Clear();
  RefreshOutput();
  const plat::RectTransform* rt = rectTransform();
  const auto settings = GetGenerationSettings(rt ? rt->rect().size() : plat::Vector2{});
  gen_.Populate(std::u16string_view(m_OutputText), settings);
  // Vertex indexes of the links and images, from this layout: soft wraps add no vertices.
  auto vertsBefore = [&](std::size_t ch) {
    // A character without a glyph has a negative index, so the search moves on to the next one
    // that has vertices. After the last glyph the answer is the total.
    for (std::size_t k = ch; k < m_OutputText.size(); ++k)
      if (const int v = gen_.firstVertexOfChar(int(k)); v >= 0) return v;
    return gen_.vertexCount();
  };
  for (std::size_t i = 0; i < m_HrefInfos.size(); ++i) {
    m_HrefInfos[i].startIndex = vertsBefore(linkChars_[i].start);
    // The end is the link's last vertex. In "Go shop" the space has no vertices, so "shop" starts
    // at 8 and, with 24 vertices in all, ends at 23.
    m_HrefInfos[i].endIndex = vertsBefore(linkChars_[i].end) - 1;
  }
  // Adding 3 gives the fourth and last vertex of the tag's glyph.
  for (const std::size_t q : quadChars_) m_ImagesVertexIndex.push_back(vertsBefore(q) + 3);
  if (gen_.lineCount() > 1) {
    // The soft wraps become hard breaks.
    std::u16string hard;
    const auto& lines = gen_.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::size_t a = std::size_t(lines[i].startCharIdx);
      const std::size_t b = i + 1 < lines.size() ? std::size_t(lines[i + 1].startCharIdx) : m_OutputText.size();
      hard.append(m_OutputText, a, b - a);
      // A line that already ends in a break gets no second one, which would open an empty line.
      if (i + 1 < lines.size() && (hard.empty() || (hard.back() != u'\n' && hard.back() != u'\r'))) hard.push_back(u'\n');
    }
    gen_.Populate(std::u16string_view(hard), settings);
  }
  std::vector<plat::UIVertex> v = gen_.verts();
  const float unit = 1.0f / pixelsPerUnit();
  if (!v.empty()) {
    const plat::Vector3 p0 = v[0].position * unit;
    // The offset that brings the first vertex to whole coordinates: 10.3 gives -0.3. All vertices
    // move by the same amount, so the glyphs keep their shape and spacing.
    const plat::Vector2 snap{std::round(p0.x) - p0.x, std::round(p0.y) - p0.y};
    for (auto& x : v) {
      x.position = x.position * unit;
      if (snap.x != 0 || snap.y != 0) x.position += plat::Vector3(snap.x, snap.y, 0);
    }
  }
  const int count = int(v.size());
  for (std::size_t i = 0; i < m_ImagesVertexIndex.size() && i < m_ImagesPool.size(); ++i) {
    const int at = m_ImagesVertexIndex[i];
    // An image whose glyph is not in the final mesh keeps its old position.
    if (at >= count || at < 3) continue;
    // This has to come before the collapse below, which overwrites the vertex the position is read
    // from.
    if (plat::Image* img = m_ImagesPool[i].get())
      if (auto* irt = img->rectTransform())
        irt->anchoredPosition = {v[std::size_t(at)].position.x + irt->sizeDelta.x / 2,
                                 v[std::size_t(at)].position.y + irt->sizeDelta.y / 2};
    // The quad's own glyph collapses to a point.
    for (int k = at - 2; k <= at; ++k) {
      plat::UIVertex x = v[std::size_t(at)];
      x.position = v[std::size_t(at - 3)].position;
      v[std::size_t(k)] = x;
    }
  }
  m_ImagesVertexIndex.clear();
  // Each glyph has four vertices in a row, and each group of four becomes one quad.
  for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
    plat::UIVertex q[4] = {v[i], v[i + 1], v[i + 2], v[i + 3]};
    vh.AddUIVertexQuad(q);
  }
  for (HrefInfo& h : m_HrefInfos) {
    h.boxes.clear();
    // A link at the end with no glyphs starts past the last vertex and gets no box, so it cannot
    // be clicked.
    if (h.startIndex >= count) continue;
    plat::Vector2 lo{v[std::size_t(h.startIndex)].position.x, v[std::size_t(h.startIndex)].position.y}, hi = lo;
    // The last vertex is left out without loss: three corners of an upright glyph quad already
    // span its box.
    for (int i = h.startIndex; i < h.endIndex && i < count; ++i) {
      const plat::Vector3 p = v[std::size_t(i)].position;
      // A vertex left of the current box means that the link went on in a new line. If a box
      // starts at x 50 and the next vertex is at 0, the first box is closed and another begins at
      // 0.
      if (p.x < lo.x) {
        h.boxes.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        lo = hi = {p.x, p.y};
      } else {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
    }
    h.boxes.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  }
  redrawUnderLine = true;
}

void HrefText::Update() {
  if (!redrawUnderLine) return;
  // Cleared before drawing, so a failure is logged once for each rebuilt mesh and not on every
  // update.
  redrawUnderLine = false;
  try {
    DrawUnderlines();
  } catch (const std::exception& e) {
    plat::Console::Exception(std::string("HrefText: ") + e.what());
  }
}

// Places one child image under each link box, reusing the children "line1", "line2" and so on by
// name. A single colour is worked out and given to all of them.
void HrefText::DrawUnderlines() {
  std::u16string_view colour;
  const std::u16string shown = DisplayedText();
  // Without a colour tag in a link the underline takes the label's colour.
  const plat::Color c = FirstHrefColor(shown, colour) && !colour.empty() ? HexColour(colour.substr(1), color) : color;
  std::vector<plat::Rect> boxes;
  for (const HrefInfo& h : m_HrefInfos) boxes.insert(boxes.end(), h.boxes.begin(), h.boxes.end());
  // With no boxes left the earlier underlines are put away too.
  std::size_t n = 0;
  for (const plat::Rect& box : boxes) {
    ++n;
    const std::string name = "line" + std::to_string(n);
    plat::Transform* t = transform()->Find(name);
    plat::GameObject* line;
    if (t) {
      line = t->gameObject();
      line->SetActive(true);
    } else {
      line = plat::GameObject::CreateWith<plat::RectTransform>("lineName", transform());
      line->AddComponent<plat::Image>();
      line->SetName(name);
      line->transform().SetLocalScale(plat::Vector3::one);
      static_cast<plat::RectTransform&>(line->transform()).anchoredPosition = {0, 0};
    }
    auto& rt = static_cast<plat::RectTransform&>(line->transform());
    rt.sizeDelta = {box.width, 2.0f};
    // With a centred pivot the 2-unit line touches the box's lower edge from below: a box at x 10,
    // y -20 and 40 wide puts it at (30, -21), covering -22 to -20.
    rt.SetLocalPosition({box.x + box.width / 2, box.y - 1, 0});
    if (auto* img = line->GetComponent<plat::Image>()) img->color = c;
  }
  // Hides the lines left from a longer text. After five lines and now three, "line4" and "line5"
  // are hidden and the missing "line6" ends the search, so the numbers must have no gaps.
  for (++n;; ++n) {
    plat::Transform* t = transform()->Find("line" + std::to_string(n));
    if (!t) break;
    t->gameObject()->SetActive(false);
  }
}

// Removes the link tags like GetOutputText but leaves the link records alone, so that measuring
// the label does not lose its click boxes. Other markup stays in the text.
std::u16string HrefText::StrippedText() const {
  const std::u16string shown = DisplayedText();
  std::vector<HrefMatch> links;
  FindHrefs(shown, links);
  std::u16string out;
  std::size_t pos = 0;
  for (const HrefMatch& m : links) {
    out.append(shown, pos, m.pos - pos);
    out.append(shown, m.contentStart, m.contentLen);
    pos = m.pos + m.len;
  }
  out.append(shown, pos);
  return out;
}

// Measures with layoutGen_ rather than gen_, which holds the layout used for the mesh, and divides
// by pixelsPerUnit to return to the label's units.
float HrefText::preferredWidth() const {
  return layoutGen_.GetPreferredWidth(StrippedText(), GetGenerationSettings({})) / pixelsPerUnit();
}

float HrefText::preferredHeight() const {
  const plat::RectTransform* rt = rectTransform();
  // The current width decides where lines wrap and so how high the text is; a changed width calls
  // for a new measurement.
  const float w = rt ? rt->rect().width : 0.0f;
  return layoutGen_.GetPreferredHeight(StrippedText(), GetGenerationSettings({w, 0.0f})) / pixelsPerUnit();
}

// The first box that holds the point wins, and its link's name is sent to the listeners once. A
// click that hits a link goes no further.
void HrefText::OnPointerClick(plat::PointerEventData& e) {
  plat::Vector2 local;
  const plat::RectTransform* rt = rectTransform();
  if (rt && plat::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, e.position, nullptr, local))
    for (const HrefInfo& h : m_HrefInfos)
      for (const plat::Rect& b : h.boxes)
        if (b.Contains(local)) {
          m_OnHrefClick->Invoke(h.name);
          return;
        }
  // Not on a link: the click goes to the object below the label.
  plat::EventSystem* es = plat::EventSystem::current();
  if (!es) return;
  std::vector<plat::RaycastResult> hits;
  es->RaycastAll(e, hits);
  // Finds the label in the hit list and passes the click to the first other object after it. If
  // the label is not among the hits, nothing is passed on.
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (hits[i].gameObject.get() != gameObject()) continue;
    for (std::size_t k = i + 1; k < hits.size(); ++k) {
      plat::GameObject* below = hits[k].gameObject.get();
      if (below && below != gameObject()) {
        plat::ExecuteEvents::Execute<plat::IPointerClickHandler>(below, e);
        return;
      }
    }
    return;
  }
}

// The press itself does nothing here and is handed to the parent, if there is one.
void HrefText::OnPointerDown(plat::PointerEventData& e) {
  if (plat::Transform* parent = transform()->parent())
    plat::ExecuteEvents::Execute<plat::IPointerDownHandler>(parent->gameObject(), e);
}

// Reads hex code points separated by underscores and joins them as UTF-16. An empty part, as
// between two underscores in a row, is reported and skipped like any other bad one.
std::u16string HrefText::ConvertStringToUnicode(std::u16string_view code) {
  std::u16string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t us = code.find(u'_', start);
    const std::u16string_view part = code.substr(start, us == std::u16string_view::npos ? us : us - start);
    std::uint32_t cp = 0;
    // Six digits are enough for the highest code point, 10FFFF, and keep the value far from
    // overflowing.
    bool ok = !part.empty() && part.size() <= 6;
    for (const char16_t h : part) {
      const int n = (h >= u'0' && h <= u'9') ? h - u'0' : (h >= u'a' && h <= u'f') ? h - u'a' + 10
                  : (h >= u'A' && h <= u'F') ? h - u'A' + 10 : -1;
      if (n < 0) ok = false;
      else cp = cp * 16 + std::uint32_t(n);
    }
    // A part that is no code point is left out rather than written as something else.
    if (ok && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
      if (cp > 0xFFFF) {
        // Code points above FFFF need two units: 1F600 less 10000 is F600, whose upper bits give
        // D83D and lower ten bits DE00.
        cp -= 0x10000;
        out.push_back(char16_t(0xD800 + (cp >> 10)));
        out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
      } else {
        out.push_back(char16_t(cp));
      }
    } else {
      plat::Console::Warning("HrefText: \"" + text::ToUtf8(part) + "\" is no code point");
    }
    if (us == std::u16string_view::npos) break;
    start = us + 1;
  }
  return out;
}

void HrefText::AddEmojiData(std::u16string_view emoji_code, std::u16string_view img_name) {
  // The key is the emoji's own text, as it appears in a message. Without an image name, the code
  // string itself serves as the name.
  const std::u16string key = ConvertStringToUnicode(emoji_code);
  // A second entry for the same emoji replaces the first.
  EmojiDatas[key] = img_name.empty() ? std::u16string(emoji_code) : std::u16string(img_name);
}

std::u16string HrefText::ConvertToEmojiText(std::u16string_view text) const {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    bool found = false;
    // The longest piece is tried first, so that an emoji of two surrogate pairs is not taken for
    // its first half. Keys of any length other than 4, 2 or 1 units are never found here.
    for (const std::size_t n : {std::size_t(4), std::size_t(2), std::size_t(1)}) {
      if (i + n > text.size()) continue;
      auto it = EmojiDatas.find(std::u16string(text.substr(i, n)));
      if (it == EmojiDatas.end()) continue;
      // The template receives the image name first and the font size second.
      const plat::Value args[] = {plat::Value(text::ToUtf8(it->second)), plat::Value(fontSize)};
      out += text::FromUtf8(plat::Format(text::ToUtf8(emojiTextTemplate), std::span<const plat::Value>(args)));
      i += n;
      found = true;
      break;
    }
    // A unit that starts no known emoji is copied unchanged, so ordinary text passes through as it
    // is.
    if (!found) out.push_back(text[i++]);
  }
  return out;
}

}  // namespace Client
