#pragma once
// The link and inline-image markup of the rich-text label, matched by hand-written scanners with
// the meaning of these patterns (dot matching line breaks, lazy groups lazy):
//   link:          <href=([^>\n\s]+)>(.*?)(</href>)
//   link colour:   <href=([^>\n\s]+)><color=(.*?)>
//   colour text:   <color=(.*?)>(.*?)(</color>)
//   inline image:  <quad name=(.+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />
// Each runs in time linear in the text (apart from the image pattern's name, see FindQuads), so
// players' texts cannot make them crawl.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Client {

struct HrefMatch {
  std::size_t pos, len;                // the whole match
  std::size_t nameStart, nameLen;      // group 1
  std::size_t contentStart, contentLen;  // group 2
};
// Every link, left to right, not overlapping.
void FindHrefs(std::u16string_view s, std::vector<HrefMatch>& out);

struct QuadMatch {
  std::size_t pos, len;
  std::u16string_view name, size, width;
};
// Every inline image, left to right. The lazy name is tried up to a bounded number of " size="
// candidates per tag start.
void FindQuads(std::u16string_view s, std::vector<QuadMatch>& out);

// Group 2 of the first colour-text match: the coloured text.
bool FirstColorContent(std::u16string_view s, std::u16string_view& text);
// Group 2 of the first link-colour match: the colour value.
bool FirstHrefColor(std::u16string_view s, std::u16string_view& colour);

}  // namespace Client
