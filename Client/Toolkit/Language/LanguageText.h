#pragma once
// The text label of every localised text: its text comes from an id in the language table or
// is assigned, and a right-to-left text is rebuilt for the toolkit, which draws left to right:
// shaped letters, lines broken by the label's own layout and then reversed, rich-text tags
// repaired for the reversed order. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Client/Toolkit/Text/RichTextTags.h"
#include "Platform/UI/Text.h"

namespace Client {

class LanguageText : public plat::Text {
  PLAT_COMPONENT(LanguageText, plat::Text, "Client.LanguageText")

 public:
  // A block of characters and the rich-text tags open over it, innermost first.
  struct TextBlock {
    TextBlock(std::u16string t, std::vector<std::u16string> tg) : tags(std::move(tg)), text(std::move(t)) {}
    std::vector<std::u16string> tags;
    std::u16string text;
  };

  static void Reflect(plat::TypeBuilder<LanguageText>& t);
  LanguageText() = default;
  LanguageText(const LanguageText& o);

  char16_t LineEnding = u'\n';
  std::string m_editorText;  // authoring-time text; not read at run time
  bool isArabicText = false;

  std::int32_t languageId() const { return m_languageId; }
  // Stores the id only: nothing is shown until UpdateLanguage, the enable or the start hook.
  void SetLanguageId(std::int32_t id) { m_languageId = id; }
  // Shows the id's text (which, as any assignment, ends the bond to the id), then recomputes
  // the right-to-left flag.
  void UpdateLanguage();
  bool AutoArabicByText() const { return m_bAutoArabicByText; }
  void SetAutoArabicByText(bool value);
  // The assigned text as stored.
  const std::string& BaseText() const { return plat::Text::text(); }

  // The displayed text, rebuilt on every read (the reference holds until the next read).
  const std::string& text() const override;
  void SetText(std::string value) override;
  float preferredWidth() const override;
  float preferredHeight() const override;

  static std::u16string FixRichTextTag(std::u16string_view str) { return Client::FixRichTextTag(str); }

  // The displayed text in code units (what text() returns, before UTF-8).
  std::u16string DisplayedText() const;

  // Every active label under "ClientApp/UIRoot" (or, without it, in the loaded scenes) shows
  // its id's text again and is marked dirty.
  static void RefreshActiveLabels();

 protected:
  void OnEnable() override;
  void Start() override;
  // Draws the displayed text.
  void OnPopulateMesh(plat::VertexHelper& vh) override;

 private:
  std::int32_t m_languageId = -1;
  bool m_bAutoArabicByText = true;
  // The rebuild's builders and layout, reused from read to read.
  mutable std::u16string stringBuilder_, measured_, wrapped_;
  mutable std::vector<TagSpan> tags_, shapedTags_;
  mutable plat::TextGenerator measure_, draw_;
  mutable std::string displayed_;
};

}  // namespace Client
