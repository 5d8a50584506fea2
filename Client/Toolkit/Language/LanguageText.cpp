/*
 * Turns the string assigned to a label into the one that is drawn. Assignment stores the raw
 * string in the base class and recomputes isArabicText, which then decides whether reads pass the
 * string through or rebuild it. The rebuild in DisplayedText feeds both text() and the mesh, while
 * the preferred sizes measure a shaped but unbroken string. The const reads share mutable buffers
 * and generators, so each rebuild overwrites the results of the previous one.
 */
#include "Client/Toolkit/Language/LanguageText.h"

#include "Client/Toolkit/Language/LanguageUtils.h"
#include "Client/Toolkit/Text/ArabicFixer.h"
#include "Client/Toolkit/Text/UnicodeText.h"
#include "Platform/Scene/Find.h"
#include "Platform/UI/InputField.h"
#include "Platform/UI/RectTransform.h"

namespace Client {

void LanguageText::Reflect(plat::TypeBuilder<LanguageText>& t) {
  t.Property("languageId", &LanguageText::languageId, &LanguageText::SetLanguageId)
      .Method("UpdateLanguage", &LanguageText::UpdateLanguage)
      .Property("AutoArabicByText", &LanguageText::AutoArabicByText, &LanguageText::SetAutoArabicByText)
      .Property("BaseText", &LanguageText::BaseText)
      .Field("isArabicText", &LanguageText::isArabicText);
}

// The buffers and generators are left out because they hold only scratch results, which the copy
// fills on its first read.
LanguageText::LanguageText(const LanguageText& o)
    : plat::Text(o),
      LineEnding(o.LineEnding),
      m_editorText(o.m_editorText),
      isArabicText(o.isArabicText),
      m_languageId(o.m_languageId),
      m_bAutoArabicByText(o.m_bAutoArabicByText) {}

namespace {
// With byText the string itself decides; without it the current language does, so even a Latin
// string counts as right-to-left while the language is Arabic.
bool RtlOrArabic(const std::string& assigned, bool byText) {
  return byText ? ArabicFixer::IsRtl(text::FromUtf8(assigned)) : LanguageUtils::IsArabic();
}
}  // namespace

void LanguageText::SetText(std::string value) {
  // Any assignment ends the label's bond to its id (the application always runs here).
  m_languageId = -1;
  plat::Text::SetText(std::move(value));
  // Must follow the base call: BaseText() then returns the new string, whereas value has already
  // been moved from.
  isArabicText = RtlOrArabic(BaseText(), m_bAutoArabicByText);
}

void LanguageText::SetAutoArabicByText(bool value) {
  m_bAutoArabicByText = value;
  isArabicText = RtlOrArabic(BaseText(), value);
  SetAllDirty();
}

void LanguageText::UpdateLanguage() {
  // An id of -1 means the text was assigned directly, so the stored string stays and only the flag
  // is recomputed, which matters when the flag follows the language.
  if (m_languageId != -1) SetText(LanguageUtils::getText(m_languageId));
  SetAutoArabicByText(m_bAutoArabicByText);
}

void LanguageText::OnEnable() {
  plat::Text::OnEnable();
  UpdateLanguage();
  SetAutoArabicByText(m_bAutoArabicByText);
  // Only the direct parent is checked. Under an input field the tags count as plain characters, so
  // DisplayedText also skips the tag repair.
  if (plat::Transform* parent = transform()->parent())
    if (parent->gameObject()->GetComponent<plat::InputField>()) supportRichText = false;
}

void LanguageText::Start() { UpdateLanguage(); }

namespace {
// Only the first letter of the tag name is tested: "<href=a>" and "</href>" match, and so does any
// other tag starting with h.
bool IsLinkTag(std::u16string_view tag) {
  return (tag.size() > 1 && tag[1] == u'h') || (tag.size() > 2 && tag[1] == u'/' && tag[2] == u'h');
}
}  // namespace

std::u16string LanguageText::DisplayedText() const {
  std::u16string assigned = text::FromUtf8(BaseText());
  if (!isArabicText) return assigned;
  // Shaped, in logical order, diacritics dropped.
  const std::u16string shaped = ArabicFixer::FixWithoutRtl(assigned, false, false, false);

  // Links are measured as colour tags.
  FindTags(shaped, shapedTags_);
  measured_.clear();
  std::size_t pos = 0;
  for (const TagSpan& t : shapedTags_) {
    measured_.append(shaped, pos, t.pos - pos);
    const std::u16string_view tag(shaped.data() + t.pos, t.len);
    if (tag[1] == u'h') measured_ += u"<color=#00ff00>";
    else if (tag.size() > 2 && tag[1] == u'/' && tag[2] == u'h') measured_ += u"</color>";
    else measured_ += tag;
    pos = t.pos + t.len;
  }
  measured_.append(shaped, pos);

  // The label's own layout breaks the lines; soft breaks become LineEnding.
  const plat::RectTransform* rt = rectTransform();
  measure_.Populate(std::u16string_view(measured_), GetGenerationSettings(rt ? rt->rect().size() : plat::Vector2{}));
  const auto& lines = measure_.lines();
  wrapped_.clear();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Negative starts are raised to 0 before the unsigned conversion and large ones cut to the
    // text size, since append throws when its position lies past the end.
    const std::size_t start = std::min<std::size_t>(std::max(lines[i].startCharIdx, 0), measured_.size());
    if (i + 1 < lines.size()) {
      const std::size_t next = std::min<std::size_t>(std::max(lines[i + 1].startCharIdx, 0), measured_.size());
      if (next > start) wrapped_.append(measured_, start, next - start);
      // A line that already ends in a hard break keeps it. Otherwise one trailing space gives way
      // to the break: "ab cd" with lines starting at 0 and 3 becomes "ab", LineEnding, "cd".
      if (!wrapped_.empty() && wrapped_.back() != u'\n' && wrapped_.back() != u'\r') {
        if (wrapped_.back() == u' ') wrapped_.pop_back();
        wrapped_.push_back(LineEnding);
      }
    } else {
      wrapped_.append(measured_, start);
      if (!wrapped_.empty() && wrapped_.back() == u' ') wrapped_.pop_back();
    }
  }

  // The link tags come back as they were written, by their number in the tag sequence.
  FindTags(wrapped_, tags_);
  stringBuilder_.clear();
  pos = 0;
  for (std::size_t k = 0; k < tags_.size(); ++k) {
    const TagSpan& t = tags_[k];
    stringBuilder_.append(wrapped_, pos, t.pos - pos);
    if (k < shapedTags_.size() && IsLinkTag(std::u16string_view(shaped).substr(shapedTags_[k].pos, shapedTags_[k].len)))
      stringBuilder_.append(shaped, shapedTags_[k].pos, shapedTags_[k].len);
    else
      stringBuilder_.append(wrapped_, t.pos, t.len);
    pos = t.pos + t.len;
  }
  stringBuilder_.append(wrapped_, pos);

  // Reversal has to come after the line breaking; reversing the unbroken text first would put its
  // end on the top line.
  std::u16string reversed = ArabicFixer::FixRtl(stringBuilder_, false, false, false);
  return supportRichText ? FixRichTextTag(reversed) : reversed;
}

const std::string& LanguageText::text() const {
  if (!isArabicText) return BaseText();
  displayed_ = text::ToUtf8(DisplayedText());
  return displayed_;
}

// Measures without the added breaks, because those follow the current rect and the result would
// then depend on the present width instead of the content.
float LanguageText::preferredWidth() const {
  if (!isArabicText) return plat::Text::preferredWidth();
  const std::u16string shaped = ArabicFixer::FixWithoutRtl(text::FromUtf8(BaseText()), false, false, false);
  return measure_.GetPreferredWidth(shaped, GetGenerationSettings({})) / pixelsPerUnit();
}

float LanguageText::preferredHeight() const {
  if (!isArabicText) return plat::Text::preferredHeight();
  const std::u16string shaped = ArabicFixer::FixWithoutRtl(text::FromUtf8(BaseText()), false, false, false);
  // The height depends on wrapping, so the current rect width is passed in, or 0 without a rect
  // transform.
  const plat::RectTransform* rt = rectTransform();
  const float w = rt ? rt->rect().width : 0.0f;
  return measure_.GetPreferredHeight(shaped, GetGenerationSettings({w, 0.0f})) / pixelsPerUnit();
}

void LanguageText::OnPopulateMesh(plat::VertexHelper& vh) {
  vh.Clear();
  const plat::RectTransform* rt = rectTransform();
  const std::u16string shown = DisplayedText();
  draw_.Populate(std::u16string_view(shown), GetGenerationSettings(rt ? rt->rect().size() : plat::Vector2{}));
  const auto& v = draw_.verts();
  // Four vertices make one glyph quad, and an incomplete last group is dropped: 10 vertices give 2
  // quads.
  for (std::size_t i = 0; i + 3 < v.size(); i += 4) {
    plat::UIVertex q[4] = {v[i], v[i + 1], v[i + 2], v[i + 3]};
    vh.AddUIVertexQuad(q);
  }
}

void LanguageText::RefreshActiveLabels() {
  std::vector<LanguageText*> labels;
  if (plat::GameObject* root = plat::GameObject::Find("ClientApp/UIRoot"))
    labels = root->GetComponentsInChildren<LanguageText>(false);
  else
    labels = plat::FindObjectsOfType<LanguageText>(false);
  for (LanguageText* l : labels) {
    // A skipped label catches up later, since OnEnable runs the same update.
    if (!l->isActiveAndEnabled()) continue;
    l->UpdateLanguage();
    l->SetAllDirty();
  }
}

}  // namespace Client
