/*
 * Turns the word list into an automaton in two passes. The constructor first grows a trie in which
 * words with a common start share nodes, then links the nodes breadth first, so that a scan can
 * fall back to a shorter match without rereading the text. Nodes refer to each other by index into
 * nodes_, with the root at 0, because the vector may move its elements as it grows.
 */
#include "Client/Toolkit/Filter/WordIndex.h"

#include <algorithm>
#include <queue>

namespace Client {

std::int32_t WordIndex::Child(std::int32_t n, char16_t c) const {
  const auto& e = nodes_[static_cast<std::size_t>(n)].edges;
  auto it = std::lower_bound(e.begin(), e.end(), c, [](const auto& x, char16_t k) { return x.first < k; });
  return it != e.end() && it->first == c ? it->second : -1;
}

WordIndex::WordIndex(const std::vector<std::u16string>& words) : wordCount_(words.size()) {
  for (std::size_t w = 0; w < words.size(); ++w) {
    if (words[w].empty()) continue;
    std::int32_t n = 0;
    for (const char16_t c : words[w]) {
      std::int32_t next = Child(n, c);
      if (next < 0) {
        next = static_cast<std::int32_t>(nodes_.size());
        nodes_.emplace_back();
        // Taken after emplace_back, which may move the nodes and leave an earlier reference
        // dangling.
        auto& e = nodes_[static_cast<std::size_t>(n)].edges;
        e.insert(std::lower_bound(e.begin(), e.end(), c, [](const auto& x, char16_t k) { return x.first < k; }),
                 {c, next});
      }
      n = next;
    }
    nodes_[static_cast<std::size_t>(n)].words.push_back(static_cast<std::uint32_t>(w));
  }
  // Failure links breadth first; the output link skips nodes that end no word.
  std::queue<std::int32_t> q;
  nodes_[0].output = nodes_[0].words.empty() ? -1 : 0;
  for (const auto& [c, child] : nodes_[0].edges) {
    nodes_[static_cast<std::size_t>(child)].fail = 0;
    q.push(child);
  }
  while (!q.empty()) {
    const std::int32_t n = q.front();
    q.pop();
    Node& node = nodes_[static_cast<std::size_t>(n)];
    const Node& fail = nodes_[static_cast<std::size_t>(node.fail)];
    // The failure node lies nearer the root, so the breadth-first order has already set its
    // output.
    node.output = !node.words.empty() ? n : (node.fail ? fail.output : -1);
    for (const auto& [c, child] : nodes_[static_cast<std::size_t>(n)].edges) {
      std::int32_t f = nodes_[static_cast<std::size_t>(n)].fail;
      std::int32_t g;
      for (;;) {
        g = Child(f, c);
        if (g >= 0 || f == 0) break;
        f = nodes_[static_cast<std::size_t>(f)].fail;
      }
      // With "she" and "he", the node for "she" gets the node for "he": its parent "sh" fails to
      // "h", which has an edge for 'e'.
      nodes_[static_cast<std::size_t>(child)].fail = (g >= 0 && g != child) ? g : 0;
      q.push(child);
    }
  }
}

}  // namespace Client
