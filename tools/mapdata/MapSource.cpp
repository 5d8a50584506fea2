/*
 * Turns the JSON text into a MapSource by parsing the whole document, then walking the blocks with
 * their tiles and the templates with their pieces. Small typed readers fetch each member by name:
 * an absent optional member takes its default, while one of the wrong type throws with its path.
 * The first error ends the reading, so no partial map is returned. Strings are copied out, so the
 * result does not depend on the parsed document.
 */
#include "tools/mapdata/MapSource.h"

#include <charconv>

#include "Platform/Base/JsonParse.h"

namespace mapdata {

namespace {

using Value = rapidjson::Value;

// Being noreturn lets callers use the value straight after a failed check. A message reads like
// "blocks[0].tiles[2].rot: a number expected".
[[noreturn]] void Bad(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// The value must already be known to be an object. Only absence gives nullptr: an explicit JSON
// null is returned as a value and then fails the caller's type check.
const Value* Member(const Value& o, const char* name) {
  auto it = o.FindMember(name);
  return it == o.MemberEnd() ? nullptr : &it->value;
}

// Takes a number or its text, so 90 and "90" are equal. The text must be consumed whole: "", "
// 90", "+90" and "90deg" all throw.
float Num(const Value& v, const std::string& where) {
  if (v.IsNumber()) return static_cast<float>(v.GetDouble());
  if (!v.IsString()) Bad(where, "a number expected");
  float f = 0;
  const char* b = v.GetString();
  const char* e = b + v.GetStringLength();
  auto r = std::from_chars(b, e, f);
  if (r.ec != std::errc() || r.ptr != e) Bad(where, "a number expected");
  return f;
}
float Num(const Value& o, const char* name, float def, const std::string& where) {
  const Value* v = Member(o, name);
  return v ? Num(*v, where + "." + name) : def;
}
// Reads through the float path, so 4, 4.0 and "4" are all accepted, while 2.5 changes when cut to
// an int and is refused.
int Int(const Value& o, const char* name, int def, const std::string& where) {
  const float f = Num(o, name, float(def), where);
  if (f != float(int(f))) Bad(where + "." + name, "a whole number expected");
  return int(f);
}
bool Bool(const Value& o, const char* name, bool def, const std::string& where) {
  const Value* v = Member(o, name);
  if (!v) return def;
  if (!v->IsBool()) Bad(where + "." + name, "true or false expected");
  return v->GetBool();
}
// `required` asks only that the member exists; an empty string passes here and is refused later by
// the text writers.
std::string Text(const Value& o, const char* name, const std::string& where, bool required) {
  const Value* v = Member(o, name);
  if (!v) {
    if (required) Bad(where, std::string("\"") + name + "\" missing");
    return {};
  }
  if (!v->IsString()) Bad(where + "." + name, "text expected");
  return std::string(v->GetString(), v->GetStringLength());
}
// A missing list reads as empty, so callers loop zero times without a null check. The empty value
// is static because it is returned by reference.
const Value& Array(const Value& o, const char* name, const std::string& where) {
  static const Value empty(rapidjson::kArrayType);
  const Value* v = Member(o, name);
  if (!v) return empty;
  if (!v->IsArray()) Bad(where + "." + name, "a list expected");
  return *v;
}
// An absent member leaves the three outputs untouched, which is how a piece keeps its default
// position of 0, 0, 0 and scale of 1, 1, 1. A shorter or longer list is refused rather than partly
// applied.
void Vec3(const Value& o, const char* name, float& a, float& b, float& c, const std::string& where) {
  const Value* v = Member(o, name);
  if (!v) return;
  if (!v->IsArray() || v->Size() != 3) Bad(where + "." + name, "three numbers expected");
  a = Num((*v)[0], where), b = Num((*v)[1], where), c = Num((*v)[2], where);
}

// Serves planes and adornments alike, so "pos" and "flow" are accepted on a plane too, though the
// writers do not use them there.
Piece ReadPiece(const Value& o, const std::string& where) {
  if (!o.IsObject()) Bad(where, "an object expected");
  Piece p;
  p.asset = Text(o, "asset", where, true);
  Vec3(o, "pos", p.x, p.y, p.z, where);
  p.rotY = Num(o, "rot", 0.0f, where);
  Vec3(o, "scale", p.sx, p.sy, p.sz, where);
  p.flow = Bool(o, "flow", true, where);
  return p;
}

}  // namespace

MapSource ReadMapSource(std::string_view json) {
  rapidjson::Document d;
  if (auto r = plat::ParseJson(d, json); !r) throw std::runtime_error("map source: " + r.Describe());
  if (!d.IsObject()) Bad("map source", "an object expected");
  MapSource m;
  // Read before the blocks because it is the default row width for each of them.
  m.serverWidth = Int(d, "serverWidth", 30, "map");
  if (m.serverWidth < 1) Bad("map.serverWidth", "1 or more expected");
  const Value& blocks = Array(d, "blocks", "map");
  for (rapidjson::SizeType i = 0; i < blocks.Size(); ++i) {
    const std::string where = "blocks[" + std::to_string(i) + "]";
    const Value& b = blocks[i];
    if (!b.IsObject()) Bad(where, "an object expected");
    Block blk;
    blk.x = Int(b, "x", 0, where), blk.y = Int(b, "y", 0, where);
    // With a serverWidth of 4, a block without "rowWidth" gets 4. A width below 1 is not checked
    // here; BriefBinary refuses it.
    blk.rowWidth = Int(b, "rowWidth", m.serverWidth, where);
    const Value& tiles = Array(b, "tiles", where);
    for (rapidjson::SizeType k = 0; k < tiles.Size(); ++k) {
      const std::string tw = where + ".tiles[" + std::to_string(k) + "]";
      const Value& t = tiles[k];
      if (!t.IsObject()) Bad(tw, "an object expected");
      BriefTile bt;
      // The id is taken as written, without looking it up among the templates, which are read only
      // after the blocks.
      bt.tileId = Text(t, "template", tw, true);
      bt.rot = Num(t, "rot", 0.0f, tw);
      bt.bridge = Bool(t, "bridge", true, tw);
      bt.river = Bool(t, "river", true, tw);
      bt.show = Bool(t, "show", false, tw);
      // Order matters, since two or more names are assigned by quadrant. The number of names is
      // left to the writers, which refuse more than four.
      const Value& names = Array(t, "names", tw);
      for (rapidjson::SizeType n = 0; n < names.Size(); ++n) {
        if (!names[n].IsString()) Bad(tw + ".names", "text expected");
        bt.names.emplace_back(names[n].GetString(), names[n].GetStringLength());
      }
      // Tiles keep their order in the list, because a tile's index and the row width together give
      // its place in the block.
      blk.tiles.push_back(std::move(bt));
    }
    m.blocks.push_back(std::move(blk));
  }
  const Value& temps = Array(d, "templates", "map");
  for (rapidjson::SizeType i = 0; i < temps.Size(); ++i) {
    const std::string where = "templates[" + std::to_string(i) + "]";
    const Value& t = temps[i];
    if (!t.IsObject()) Bad(where, "an object expected");
    Template tp;
    tp.id = Text(t, "id", where, true);
    // Planes carry their place by order alone, so they must stay in the order listed.
    const Value& planes = Array(t, "planes", where);
    for (rapidjson::SizeType k = 0; k < planes.Size(); ++k)
      tp.planes.push_back(ReadPiece(planes[k], where + ".planes[" + std::to_string(k) + "]"));
    const Value& adorn = Array(t, "adornments", where);
    for (rapidjson::SizeType k = 0; k < adorn.Size(); ++k)
      tp.adornments.push_back(ReadPiece(adorn[k], where + ".adornments[" + std::to_string(k) + "]"));
    m.templates.push_back(std::move(tp));
  }
  return m;
}

}  // namespace mapdata
