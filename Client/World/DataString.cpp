/*
 * Cuts level-delimited text into views, builds a tree from them and writes such a tree back. One
 * splitting loop serves the flat readers and the tree builder, which applies it level by level
 * from the outermost separator down. Parts and nodes are views, not copies, so the source text has
 * to outlive them. The number readers turn a single part into a value.
 */
#include "Client/World/DataString.h"

#include "Platform/Runtime/Text.h"

namespace Client {

namespace {
template <bool KeepEmpty>
void Split(std::string_view text, int level, std::vector<std::string_view>& out) {
  out.clear();
  // A level without a separator leaves the text whole, as a single part.
  if (level < 0 || level >= kDataLevels) {
    if (KeepEmpty || !text.empty()) out.push_back(text);
    return;
  }
  const char sep = DataDelimiter(level);
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(sep, from);
    const std::size_t end = at == std::string_view::npos ? text.size() : at;
    // With '|' for the separator, "a||b" gives a, b, or a, "", b when empty parts are kept; empty
    // text then gives one empty part, otherwise none.
    if (KeepEmpty || end > from) out.push_back(text.substr(from, end - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
}
}  // namespace

void SplitLevel(std::string_view text, int level, std::vector<std::string_view>& out) {
  Split<false>(text, level, out);
}
std::vector<std::string_view> SplitLevel(std::string_view text, int level) {
  std::vector<std::string_view> out;
  Split<false>(text, level, out);
  return out;
}
void SplitLevelKeepEmpty(std::string_view text, int level, std::vector<std::string_view>& out) {
  Split<true>(text, level, out);
}

DataNode ParseDataString(std::string_view text, int top) {
  if (top >= kDataLevels) top = kDataLevels - 1;
  DataNode root{text, {}};
  // Breadth by level: every node of the current level is split with the next lower separator.
  std::vector<DataNode*> current{&root}, next;
  std::vector<std::string_view> parts;
  // A node without the separator still gets one child holding its whole text, so leaves all sit
  // top + 1 steps below the root. A negative top leaves the root unsplit.
  for (int level = top; level >= 0; --level) {
    next.clear();
    for (DataNode* n : current) {
      SplitLevel(n->text, level, parts);
      n->parts.reserve(parts.size());
      for (std::string_view p : parts) n->parts.push_back(DataNode{p, {}});
    }
    // Pointers are taken after every vector of this level is final.
    for (DataNode* n : current)
      for (DataNode& c : n->parts) next.push_back(&c);
    current.swap(next);
  }
  return root;
}

namespace {
void Join(const DataNode& node, int level, std::string& out) {
  // A node that split into nothing, such as one made of separators alone, is written back from its
  // own text.
  if (level < 0 || node.parts.empty()) {
    out += node.text;
    return;
  }
  for (std::size_t i = 0; i < node.parts.size(); ++i) {
    if (i) out += DataDelimiter(level);
    Join(node.parts[i], level - 1, out);
  }
}
}  // namespace

std::string JoinDataString(const DataNode& node, int top) {
  std::string out;
  Join(node, top < kDataLevels ? top : kDataLevels - 1, out);
  return out;
}

bool DataToInt(std::string_view part, int& out) {
  auto v = plat::TryParse<int>(part);
  if (!v) return false;
  out = *v;
  return true;
}
bool DataToFloat(std::string_view part, float& out) {
  auto v = plat::TryParse<float>(part);
  if (!v) return false;
  out = *v;
  return true;
}

}  // namespace Client
