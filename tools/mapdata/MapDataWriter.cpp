/*
 * Serialises tile and template records into strings, in a binary and a text form. The binary form
 * puts a count before each list of records and a length before each string, while the text form
 * separates its parts with the bytes 1 to 5, a lower byte nesting deeper. Separators cannot be
 * escaped, so text fields go through a check before they are joined. The functions share no state:
 * each builds a local string, and a throw discards it whole.
 */
#include "tools/mapdata/MapDataWriter.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace mapdata {

namespace {

// Least significant byte first on every host: 300 (0x12C) becomes 2C 01 00 00. The unsigned copy
// keeps the shifts free of sign extension, so -1 gives four FF bytes.
void PutInt(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}
// Copies the bit pattern instead of converting the value: 1.0f is 0x3F800000 and is written 00 00
// 80 3F.
void PutFloat(std::string& out, float f) {
  std::int32_t v;
  std::memcpy(&v, &f, 4);
  PutInt(out, v);
}
void PutBool(std::string& out, bool b) { out += b ? '\x01' : '\x00'; }

// Counts are stored as signed 32-bit integers, so a larger size would turn negative in the file.
std::int32_t Count(std::size_t n) {
  if (n > 0x7FFFFFFF) throw std::invalid_argument("more than 2^31 - 1 entries");
  return static_cast<std::int32_t>(n);
}

// A text field: no separator bytes, and not empty when `required` (the readers drop empty parts).
const std::string& Field(const std::string& s, const char* what, bool required = true) {
  if (required && s.empty()) throw std::invalid_argument(std::string("an empty ") + what + " cannot be written as text");
  for (char c : s)
    if (c >= 1 && c <= 5) throw std::invalid_argument(std::string("a separator byte in the ") + what + " \"" + s + "\"");
  // This is the caller's own string, not a copy, so the result lives only as long as the argument.
  return s;
}

// An empty list becomes four empty strings. Callers handle a single name before coming here,
// because padding would confine it to the first quadrant.
std::vector<std::string> FourNames(const std::vector<std::string>& names) {
  if (names.size() > 4) throw std::invalid_argument("more than four province names");
  std::vector<std::string> four = names;
  four.resize(4);
  return four;
}

}  // namespace

std::string FloatText(float v) {
  char buf[32];
  // Without a precision argument, to_chars gives the shortest text that reads back as the same
  // float (90.0f is "90"), and 32 bytes hold the longest.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void PutString(std::string& out, std::string_view s) {
  auto n = static_cast<std::uint64_t>(s.size());
  if (n > 0xFFFFFFFFu) throw std::invalid_argument("a string longer than 2^32 - 1 bytes");
  // Seven bits a byte, low group first, with the high bit set while more follow: length 300 gives
  // AC 02. Testing at the end lets an empty string still write its single 00.
  do {
    unsigned char b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    out += static_cast<char>(b);
  } while (n);
  out.append(s);
}

std::string BriefBinary(const std::vector<BriefTile>& tiles, int rowWidth) {
  if (rowWidth < 1) throw std::invalid_argument("a row width below 1");
  std::string out;
  PutInt(out, Count(tiles.size()));
  PutInt(out, rowWidth);
  for (const BriefTile& t : tiles) {
    PutString(out, t.tileId);
    PutFloat(out, t.rot);
    PutBool(out, t.bridge);
    PutBool(out, t.river);
    PutBool(out, t.show);
    // The flag byte tells the two layouts apart: 1 is followed by one string, 0 by exactly four,
    // so no name count is stored.
    if (t.names.size() == 1) {
      out += '\x01';
      PutString(out, t.names[0]);
    } else {
      out += '\x00';
      for (const std::string& n : FourNames(t.names)) PutString(out, n);
    }
  }
  return out;
}

std::string BriefText(const std::vector<BriefTile>& tiles) {
  std::string out;
  for (const BriefTile& t : tiles) {
    // Field refuses an empty id, so the output is empty only before the first tile.
    if (!out.empty()) out += '\x03';
    out += Field(t.tileId, "tile id");
    out += '\x02' + FloatText(t.rot);
    // The separator and digit stay separate literals because a hex escape swallows following hex
    // digits: "\x021" would be one character.
    out += std::string("\x02") + (t.bridge ? "1" : "0");
    out += std::string("\x02") + (t.river ? "1" : "0");
    out += std::string("\x02") + (t.show ? "1" : "0");
    if (t.names.empty()) continue;
    // Empty names are dropped by the reader: one may only trail the others.
    std::vector<std::string> names = t.names.size() == 1 ? t.names : FourNames(t.names);
    while (!names.empty() && names.back().empty()) names.pop_back();
    // Trimming {"a", ""} leaves one name, which would then spread to all quadrants instead of one.
    if (t.names.size() > 1 && names.size() == 1)
      throw std::invalid_argument("one name in the text form fills all four quadrants of " + t.tileId);
    // Any empty name left after trimming has a real name behind it, as in {"a", "", "c"}, and is
    // refused here.
    for (const std::string& n : names) Field(n, "province name");
    if (names.empty()) continue;
    out += '\x02';
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? "\x01" : "") + names[i];
  }
  return out;
}

std::string TileBinary(const std::vector<Template>& templates) {
  std::string out;
  PutInt(out, Count(templates.size()));
  for (const Template& t : templates) {
    PutString(out, t.id);
    PutInt(out, Count(t.planes.size()));
    for (const Piece& p : t.planes) {
      PutString(out, p.asset);
      PutFloat(out, p.rotY);
      PutFloat(out, p.sx), PutFloat(out, p.sy), PutFloat(out, p.sz);
    }
    PutInt(out, Count(t.adornments.size()));
    // A piece at (40, 0, 60) is stored as (-50, 0, -30); TileText writes the tile coordinates
    // unshifted.
    for (const Piece& p : t.adornments) {
      PutString(out, p.asset);
      // The binary form keeps an adornment's position from the tile's centre (a fixed 90).
      PutFloat(out, p.x - 90.0f), PutFloat(out, p.y), PutFloat(out, p.z - 90.0f);
      PutFloat(out, p.rotY);
      PutFloat(out, p.sx), PutFloat(out, p.sy), PutFloat(out, p.sz);
      PutBool(out, p.flow);
    }
  }
  return out;
}

std::string TileText(const std::vector<Template>& templates) {
  std::string out;
  for (const Template& t : templates) {
    if (!out.empty()) out += '\x05';
    out += Field(t.id, "template id");
    // Both section separators are written even when a list is empty, so a template keeps three
    // parts.
    out += '\x04';
    for (std::size_t i = 0; i < t.planes.size(); ++i) {
      const Piece& p = t.planes[i];
      if (p.rotY != 0.0f || p.sx != 1.0f || p.sy != 1.0f || p.sz != 1.0f)
        throw std::invalid_argument("the text form carries no turn or scale of the plane piece " + p.asset);
      out += (i ? "\x03" : "") + Field(p.asset, "plane asset");
    }
    out += '\x04';
    // Runs of one asset share an entry, so the objects keep their order.
    for (std::size_t i = 0; i < t.adornments.size();) {
      // The inner loop does the advancing, and its first pass matches this asset, so each round
      // consumes at least one piece. Assets A, A, B, A give three entries: A with two objects, B,
      // then A again.
      const std::string& asset = Field(t.adornments[i].asset, "adornment asset");
      if (i) out += '\x03';
      out += asset;
      for (; i < t.adornments.size() && t.adornments[i].asset == asset; ++i) {
        const Piece& p = t.adornments[i];
        out += '\x02';
        const float v[] = {p.x, p.y, p.z, p.rotY, p.sx, p.sy, p.sz};
        for (int k = 0; k < 7; ++k) out += (k ? "\x01" : "") + FloatText(v[k]);
        out += p.flow ? "\x01" "1" : "\x01" "-1";
      }
    }
  }
  return out;
}

}  // namespace mapdata
