#pragma once
// Which banned words occur in a text, in one pass (an Aho-Corasick automaton over all words), so
// that the per-word Boyer-Moore masking runs only for the words that can change the text. The
// answers are the same as trying every word: masking only writes '*', so a word without '*'
// that does not occur in the text cannot occur after other words were masked.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Client {

class WordIndex {
 public:
  WordIndex() = default;
  // Words in list order; empty ones are left out (they match nothing).
  explicit WordIndex(const std::vector<std::u16string>& words);

  // Each code unit is read through `map` first (the matchers' case and letter folding).
  template <class Map>
  bool Any(std::u16string_view text, Map map) const;
  // The indexes of the words that occur, ascending, into `out`.
  template <class Map>
  void Occurring(std::u16string_view text, Map map, std::vector<std::uint32_t>& out) const;

 private:
  struct Node {
    std::vector<std::pair<char16_t, std::int32_t>> edges;  // sorted by unit
    std::int32_t fail = 0;
    std::int32_t output = -1;  // nearest node on the failure chain (or itself) that ends words
    std::vector<std::uint32_t> words;
  };
  std::int32_t Child(std::int32_t n, char16_t c) const;
  std::int32_t Step(std::int32_t n, char16_t c) const {
    for (;;) {
      const std::int32_t g = Child(n, c);
      if (g >= 0) return g;
      if (n == 0) return 0;
      n = nodes_[static_cast<std::size_t>(n)].fail;
    }
  }

  std::vector<Node> nodes_{1};
  std::size_t wordCount_ = 0;
  mutable std::vector<std::uint8_t> seen_;
};

template <class Map>
bool WordIndex::Any(std::u16string_view text, Map map) const {
  std::int32_t n = 0;
  for (const char16_t c : text) {
    n = Step(n, map(c));
    if (nodes_[static_cast<std::size_t>(n)].output >= 0) return true;
  }
  return false;
}

template <class Map>
void WordIndex::Occurring(std::u16string_view text, Map map, std::vector<std::uint32_t>& out) const {
  out.clear();
  seen_.assign(wordCount_, 0);
  std::int32_t n = 0;
  for (const char16_t c : text) {
    n = Step(n, map(c));
    for (std::int32_t o = nodes_[static_cast<std::size_t>(n)].output; o >= 0;) {
      const Node& node = nodes_[static_cast<std::size_t>(o)];
      for (const std::uint32_t w : node.words)
        if (!seen_[w]) {
          seen_[w] = 1;
          out.push_back(w);
        }
      o = node.fail ? nodes_[static_cast<std::size_t>(node.fail)].output : -1;
    }
  }
  std::sort(out.begin(), out.end());
}

}  // namespace Client
