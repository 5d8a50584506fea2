#include "Client/Toolkit/Text/RichTextTags.h"

#include <algorithm>
#include <memory>

#include "Client/Toolkit/Text/ArabicFixerTool.h"
#include "Client/Toolkit/Text/UnicodeText.h"
#include "Platform/Base/Console.h"

namespace Client {

void FindTags(std::u16string_view s, std::vector<TagSpan>& out) {
  out.clear();
  std::size_t i = s.find(u'<');
  while (i != std::u16string_view::npos) {
    // "[^>]+" takes everything up to the next '>', and needs at least one character.
    const std::size_t close = s.find(u'>', i + 1);
    if (close == std::u16string_view::npos) return;  // no later '<' can close either
    if (close == i + 1) {
      i = s.find(u'<', i + 1);
      continue;
    }
    out.push_back({i, close - i + 1});
    i = s.find(u'<', close + 1);
  }
}

namespace {

// The open tags as a persistent list: a block keeps the node that was on top when it was cut
// (a snapshot in constant time and memory); a node's parent is the tag around it.
struct Node {
  std::u16string tag;
  std::shared_ptr<const Node> parent;
  std::size_t depth;
};
using NodePtr = std::shared_ptr<const Node>;

struct Block {
  NodePtr open;  // innermost open tag, or null
  std::u16string_view text;
};

// "<#ff0000=color>" -> "<color=#ff0000>"; a reversed tag without its marker stays as it is.
std::u16string Unreverse(std::u16string_view v, std::u16string_view name) {
  const std::u16string marker = u"=" + std::u16string(name);
  const std::size_t at = v.find(marker);
  if (at == std::u16string_view::npos || at < 1) return std::u16string(v);
  return u"<" + std::u16string(name) + u"=" + std::u16string(v.substr(1, at - 1)) + u">";
}

const char16_t* Closing(const std::u16string& tag) {
  switch (tag.size() > 1 ? tag[1] : u'\0') {
    case u'b': return u"</b>";
    case u'c': return u"</color>";
    case u'h': return u"</href>";
    case u'i': return u"</i>";
    case u's': return u"</size>";
    default: return u"";
  }
}

class Repair {
 public:
  explicit Repair(std::u16string_view str) : str_(str) {}

  std::u16string Run() {
    std::u16string out;
    out.reserve(str_.size() + 16);
    // Every block writes the tags open over it again; past this size the text is returned as it
    // came (a chat line cannot make the label build gigabytes).
    const std::size_t budget = 16 * str_.size() + 65536;
    std::size_t start = 0;
    const Node* chain[kMaxTagDepth];
    for (bool first = true;; first = false) {
      const std::size_t nl = str_.find(u'\n', start);
      const std::u16string_view line = str_.substr(start, nl == std::u16string_view::npos ? nl : nl - start);
      if (!first) out.push_back(u'\n');
      blocks_.clear();
      if (ArabicFixerTool::IsRtl(line)) RightToLeft(line);
      else LeftToRight(line);
      // The blocks were collected from the drawn line's right end: write them from the left.
      for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
        std::size_t n = 0;
        for (const Node* t = b->open.get(); t; t = t->parent.get()) chain[n++] = t;
        for (std::size_t k = n; k-- > 0;) out += chain[k]->tag;  // outermost first
        out += b->text;
        for (std::size_t k = 0; k < n; ++k) out += Closing(chain[k]->tag);
        if (out.size() > budget) {
          plat::Console::Warning("Rich text too large to repair: shown without repair");
          return std::u16string(str_);
        }
      }
      if (nl == std::u16string_view::npos) break;
      start = nl + 1;
    }
    return out;
  }

 private:
  void Unpaired() {
    // Once per text, and the text cut short: a long chat line with many stray tags must not
    // flood the log.
    if (reported_) return;
    reported_ = true;
    constexpr std::size_t kShown = 1024;
    std::u16string shown(str_.substr(0, kShown));
    if (str_.size() > kShown) shown += u"...";
    plat::Console::Error("Tag not pair: " + text::ToUtf8(shown));
  }
  void Push(std::u16string tag) {
    const std::size_t depth = top_ ? top_->depth + 1 : 1;
    if (depth <= kMaxTagDepth) {
      top_ = std::make_shared<const Node>(Node{std::move(tag), top_, depth});
    } else if (!deep_) {
      deep_ = true;
      plat::Console::Warning("Rich text nested deeper than " + std::to_string(kMaxTagDepth) +
                             " tags: the deeper ones are not re-nested");
    }
  }
  void Pop() {
    if (!top_) Unpaired();
    else top_ = top_->parent;
  }
  // A block of plain text with the tags open over it (an empty list and none write alike).
  Block Cut(std::u16string_view text, bool /*noneWhenEmpty*/) const { return {top_, text}; }

  void RightToLeft(std::u16string_view line) {
    FindTags(line, tags_);
    std::size_t end = line.size();
    for (auto t = tags_.rbegin(); t != tags_.rend(); ++t) {
      const std::u16string_view v = line.substr(t->pos, t->len);
      std::size_t p = v.size() <= end ? line.rfind(v, end - v.size()) : std::u16string_view::npos;
      if (p == std::u16string_view::npos) p = t->pos;
      const std::u16string_view content = line.substr(p + v.size(), end > p + v.size() ? end - p - v.size() : 0);
      end = p;
      Block b;
      const char16_t kind = v[v.size() - 2];
      if (kind == u'/') {
        b = Cut(content, false);
        Pop();
      } else {
        std::u16string tag;
        switch (kind) {
          case u'b': tag = u"<b>"; break;
          case u'i': tag = u"<i>"; break;
          case u'r': tag = Unreverse(v, u"color"); break;
          case u'f': tag = Unreverse(v, u"href"); break;
          case u'e': tag = Unreverse(v, u"size"); break;
          default: tag = std::u16string(v); break;
        }
        b = Cut(content, true);
        Push(std::move(tag));
      }
      if (!content.empty()) blocks_.push_back(b);
    }
    if (end != 0) blocks_.push_back(Cut(line.substr(0, end), true));
  }

  void LeftToRight(std::u16string_view line) {
    FindTags(line, tags_);
    std::size_t pos = 0;
    for (const TagSpan& t : tags_) {
      const std::u16string_view v = line.substr(t.pos, t.len);
      std::size_t p = line.find(v, pos);
      if (p == std::u16string_view::npos) p = t.pos;
      const std::u16string_view content = line.substr(pos, p - pos);
      pos = p + v.size();
      if (v[1] == u'/') {
        blocks_.push_back(Cut(content, false));
        Pop();
      } else {
        blocks_.push_back(Cut(content, true));
        Push(std::u16string(v));
      }
    }
    if (pos != line.size()) blocks_.push_back(Cut(line.substr(pos), true));
    // Each block is inserted at the front of the line's list: the list runs last block first.
    std::reverse(blocks_.begin(), blocks_.end());
  }

  std::u16string_view str_;
  NodePtr top_;  // shared by all lines
  std::vector<Block> blocks_;
  std::vector<TagSpan> tags_;
  bool reported_ = false, deep_ = false;
};

}  // namespace

std::u16string FixRichTextTag(std::u16string_view str) { return Repair(str).Run(); }

}  // namespace Client
