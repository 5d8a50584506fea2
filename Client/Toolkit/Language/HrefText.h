#pragma once
// The label for texts with clickable links and small inline images (chat lines, mails,
// notices). A link is "<href=" name ">" text "</href>": the label draws the text without the
// link tags, keeps a hit box per drawn line of each link, underlines the boxes and raises
// onHrefClick with the name when one is clicked; other clicks go to the object below. An inline
// image is the toolkit's quad tag: a child image with that sprite sits over the quad's place.
// Emoji can be turned into quad tags through a table. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/Toolkit/Language/LanguageText.h"
#include "Platform/Math/Rect.h"
#include "Platform/UI/EventHandlers.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/UIEvent.h"

namespace Client {

// The link-click event as the game-rules module sees it: listeners added by name.
class HrefClickEvent : public plat::Object {
  PLAT_TYPE(HrefClickEvent, plat::Object, "Client.HrefText+HrefClickEvent")

 public:
  using Listener = plat::Delegate<void(std::string)>;
  void AddListener(Listener l) { event_.AddListener(std::move(l)); }
  void RemoveListener(const Listener& l) { event_.RemoveListener(l); }
  void RemoveAllListeners() { event_.RemoveAllListeners(); }
  void Invoke(std::string name) const { event_.Invoke(std::move(name)); }
  std::size_t listenerCount() const { return event_.listenerCount(); }
  static void Reflect(plat::TypeBuilder<HrefClickEvent>& t);

 private:
  plat::UIEvent<std::string> event_;
};

class HrefText : public LanguageText, public plat::IPointerClickHandler, public plat::IPointerDownHandler {
  PLAT_COMPONENT(HrefText, LanguageText, "Client.HrefText")

 public:
  struct HrefInfo {
    int startIndex = 0;  // first vertex of the link's glyphs
    int endIndex = 0;    // last vertex
    std::string name;
    std::vector<plat::Rect> boxes;  // in the label's space, one per drawn line
  };
  using HrefDrawEvent = plat::UIEvent<std::vector<plat::Rect>, std::string>;

  static void Reflect(plat::TypeBuilder<HrefText>& t);
  HrefText() = default;
  HrefText(const HrefText& o) : LanguageText(o), emojiTextTemplate(o.emojiTextTemplate) {}  // no listeners

  std::u16string emojiTextTemplate = u"<quad name={0} size={1} width=1 />";
  // Loads inline images by sprite name; without it they come from the built-in resources.
  static inline std::function<std::shared_ptr<plat::Sprite>(const std::string&)> funLoadSprite;
  static inline std::map<std::u16string, std::u16string> EmojiDatas;

  HrefClickEvent& onHrefClick() { return *m_OnHrefClick; }
  std::shared_ptr<HrefClickEvent> onHrefClickBox() const { return m_OnHrefClick; }
  HrefDrawEvent& onHrefDraw() { return m_OnHrefDraw; }

  // Strips the link tags and records the links.
  virtual std::u16string GetOutputText(std::u16string_view text);
  std::u16string ConvertToEmojiText(std::u16string_view text) const;
  static void AddEmojiData(std::u16string_view emoji_code, std::u16string_view img_name);
  // "1f600" or "1f1e8_1f1f3": hexadecimal code points joined by "_", written in UTF-16.
  static std::u16string ConvertStringToUnicode(std::u16string_view code);

  float preferredWidth() const override;
  float preferredHeight() const override;
  void OnPointerClick(plat::PointerEventData& e) override;
  void OnPointerDown(plat::PointerEventData& e) override;

  // Refreshes the output text and the inline images (what marking the mesh dirty does).
  void RefreshOutput();

  const std::u16string& outputText() const { return m_OutputText; }
  const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }
  const std::vector<plat::Weak<plat::Image>>& images() const { return m_ImagesPool; }

 protected:
  void OnPopulateMesh(plat::VertexHelper& vh) override;
  void Update() override;

 private:
  struct LinkChars {
    std::size_t start, end;  // code units of the link's glyph text in the output text
  };
  void DrawUnderlines();
  // The displayed text without the link tags (what GetOutputText gives, recording nothing).
  std::u16string StrippedText() const;

  std::u16string m_OutputText;
  bool redrawUnderLine = false;
  std::vector<plat::Weak<plat::Image>> m_ImagesPool;
  std::vector<int> m_ImagesVertexIndex;
  std::vector<std::size_t> quadChars_;  // where each quad tag starts in the output text
  std::vector<HrefInfo> m_HrefInfos;
  std::vector<LinkChars> linkChars_;
  std::shared_ptr<HrefClickEvent> m_OnHrefClick = std::make_shared<HrefClickEvent>();
  HrefDrawEvent m_OnHrefDraw;
  plat::TextGenerator gen_;
  mutable plat::TextGenerator layoutGen_;
};

}  // namespace Client
