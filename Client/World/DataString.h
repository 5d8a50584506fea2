#pragma once
// The level-delimited data string: the text in which the game-rules module hands structured data
// to the client. Level k joins values of level k - 1 with the one-byte separator U+0001 + k
// (U+0001 innermost .. U+0005 outermost); readers split the outer level first and drop empty
// parts. The text is the module's (or downloaded content's): nothing here trusts it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Client {

inline constexpr int kDataLevels = 5;

// The separator of `level` (0..4).
constexpr char DataDelimiter(int level) { return static_cast<char>(1 + level); }

// Splits on the separator of `level`, dropping empty parts. The views point into `text`.
std::vector<std::string_view> SplitLevel(std::string_view text, int level);
// The same into a caller's vector (cleared first), so that a steady reader allocates nothing.
void SplitLevel(std::string_view text, int level, std::vector<std::string_view>& out);
// Like SplitLevel but keeping empty parts (the map's text tile data needs their positions).
void SplitLevelKeepEmpty(std::string_view text, int level, std::vector<std::string_view>& out);

// A whole string as a tree: a node of level k holds the parts of the level below; a leaf
// (level -1) holds its text. Built iteratively, so a hostile depth or size cannot overflow the
// stack; `top` is the outermost level to split (4 for map data, 3 for module strings).
struct DataNode {
  std::string_view text;
  std::vector<DataNode> parts;
};
DataNode ParseDataString(std::string_view text, int top);
// Writes a tree back with the separators (the inverse of ParseDataString for trees with no
// empty parts and no separator bytes in their leaves).
std::string JoinDataString(const DataNode& node, int top);

// Reads a part as an invariant-culture number; false (and `out` untouched) when it is none.
bool DataToInt(std::string_view part, int& out);
bool DataToFloat(std::string_view part, float& out);

}  // namespace Client
