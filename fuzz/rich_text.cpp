// libFuzzer harness of the rich-text tag handling of the localised label: the tag pattern and
// the repair of reversed lines, on texts that come from players (chat, mails) and content.
//
// Input: UTF-16LE code units (a trailing odd byte is dropped), one text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Client/Toolkit/Text/ArabicFixer.h"
#include "Client/Toolkit/Text/RichTextMarkup.h"
#include "Client/Toolkit/Text/RichTextTags.h"
#include "Platform/Base/Console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (plat::Console::SetEcho(false), true);
  (void)quiet;
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

  std::vector<Client::TagSpan> tags;
  Client::FindTags(text, tags);
  std::size_t end = 0;
  for (const Client::TagSpan& t : tags) {
    // Matches are ordered, apart, inside the text, and look like "<...>".
    if (t.pos < end || t.len < 3 || t.pos + t.len > text.size() || text[t.pos] != u'<' ||
        text[t.pos + t.len - 1] != u'>')
      std::abort();
    end = t.pos + t.len;
  }
  // The link and image markup of the rich-text label.
  std::vector<Client::HrefMatch> links;
  Client::FindHrefs(text, links);
  end = 0;
  for (const Client::HrefMatch& m : links) {
    if (m.pos < end || m.pos + m.len > text.size() || m.nameLen == 0 || m.contentStart + m.contentLen > m.pos + m.len)
      std::abort();
    end = m.pos + m.len;
  }
  std::vector<Client::QuadMatch> quads;
  Client::FindQuads(text, quads);
  for (const Client::QuadMatch& q : quads)
    if (q.name.empty() || q.size.empty() || q.width.empty() || q.pos + q.len > text.size()) std::abort();
  std::u16string_view part;
  Client::FirstColorContent(text, part);
  Client::FirstHrefColor(text, part);

  // What the label does to a right-to-left text, without the layout.
  const std::u16string shaped = Client::ArabicFixer::FixWithoutRtl(text, false, false, false);
  const std::u16string reversed = Client::ArabicFixer::FixRtl(shaped, false, false, false);
  const std::u16string repaired = Client::FixRichTextTag(reversed);
  if (repaired.size() > 16 * reversed.size() + 65536 + 16) std::abort();  // the repair's own bound
  Client::FixRichTextTag(text);
  return 0;
}
