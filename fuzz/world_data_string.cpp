// libFuzzer harness for the level-delimited data string reader (the first byte picks the outermost
// level): any bytes split into a tree without a crash or leak, every leaf free of separators of
// the levels split, every part non-empty, and the tree joins back into a string that parses to
// the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Client/World/DataString.h"

namespace {

// Leaves hold no separator of a level that was split (levels above `top` are left as text).
void Check(const Client::DataNode& n, int level, int top) {
  if (level < 0) {
    for (char c : n.text)
      if (c >= 1 && c <= top + 1) std::abort();
    return;
  }
  for (const Client::DataNode& p : n.parts) {
    if (p.text.empty()) std::abort();
    Check(p, level - 1, top);
  }
}

bool Same(const Client::DataNode& a, const Client::DataNode& b) {
  if (a.parts.size() != b.parts.size()) return false;
  if (a.parts.empty()) return a.text == b.text;
  for (std::size_t i = 0; i < a.parts.size(); ++i)
    if (!Same(a.parts[i], b.parts[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int top = data[0] % Client::kDataLevels;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const Client::DataNode tree = Client::ParseDataString(text, top);
  Check(tree, top, top);
  for (const Client::DataNode& p : tree.parts) {
    int i;
    float f;
    Client::DataToInt(p.text, i);
    Client::DataToFloat(p.text, f);
  }
  const std::string joined = Client::JoinDataString(tree, top);
  if (!Same(tree, Client::ParseDataString(joined, top))) std::abort();
  return 0;
}
