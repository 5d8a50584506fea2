// The XML form of the sound configuration (no path of the client reads it; the tables are the
// configuration). Numbers are invariant-culture decimals.
#include <pugixml.hpp>

#include <stdexcept>

#include "Platform/Base/Console.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Core/Text/InvariantNumbers.h"
#include "Tavorine/Services/Audio/AudioConfig.h"

namespace Tavorine {

namespace {

[[noreturn]] void Fault(const std::string& what) { throw ContentError("AudioConfig.xml: " + what); }

// Only an absent attribute is a fault. One that is present but empty returns an empty string.
std::string Required(const pugi::xml_node& n, const char* attr) {
  pugi::xml_attribute a = n.attribute(attr);
  if (!a) Fault(std::string("<") + n.name() + "> has no \"" + attr + "\"");
  return a.value();
}

// The text is passed separately from the attribute name so that one element of a list can be
// parsed too; attr then serves only the error message.
float Decimal(const pugi::xml_node& n, const char* attr, const std::string& text) {
  auto v = ParseFloat(text);
  if (!v) Fault(std::string("<") + n.name() + "> \"" + attr + "\" is not a number: " + text);
  return *v;
}

float RequiredDecimal(const pugi::xml_node& n, const char* attr) { return Decimal(n, attr, Required(n, attr)); }

// The fallback covers an absent attribute only. One that is present but unreadable throws.
std::int32_t Integer(const pugi::xml_node& n, const char* attr, std::int32_t fallback) {
  pugi::xml_attribute a = n.attribute(attr);
  if (!a) return fallback;
  auto v = ParseInt32(a.value());
  if (!v) Fault(std::string("<") + n.name() + "> \"" + attr + "\" is not an integer: " + a.value());
  return *v;
}

// For "  a b " the first kept index is 2 and the last is 4, so 3 characters remain: "a b". Blank
// text returns early because there is no first index to cut from.
std::string Trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

// Blank text gives an empty list, not a list with one empty entry. Otherwise empty entries are
// kept: "a, ,b" gives "a", "", "b", and "a," gives "a", "".
std::vector<std::string> List(std::string_view text) {
  std::vector<std::string> out;
  if (Trim(text).empty()) return out;
  for (size_t at = 0;;) {
    const size_t comma = text.find(',', at);
    out.push_back(Trim(text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at)));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  return out;
}

// An absent attribute reads as an empty string in pugixml, so it ends as DontPlay, as does any
// spelling other than exactly "stop".
EAudioMaxCountAction Action(const pugi::xml_node& n) {
  return std::string_view(n.attribute("maxCountAction").value()) == "stop" ? EAudioMaxCountAction::StopPrevious
                                                                           : EAudioMaxCountAction::DontPlay;
}

// The last child of that name counts.
pugi::xml_node Last(const pugi::xml_node& parent, const char* name) {
  // Stays a null node when nothing matches. pugixml gives a null node no children, so a missing
  // section simply makes the caller's loop run zero times.
  pugi::xml_node found;
  for (pugi::xml_node c : parent.children(name)) found = c;
  return found;
}

}  // namespace

// Builds the same AudioTables as the table reader, but groups are linked by name and sounds sit
// inside their group's element. Missing required attributes and unreadable numbers throw. All
// strings are copied out, since the nodes die with doc on return.
AudioTables ReadAudioXml(std::string_view utf8) {
  pugi::xml_document doc;
  const pugi::xml_parse_result r = doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) Fault(std::string("not an XML document: ") + r.description());
  const pugi::xml_node all = Last(doc, "allconfigs");
  if (!all) Fault("no <allconfigs>");
  AudioTables out;
  for (pugi::xml_node c : Last(all, "config3d").children("config")) {
    Audio3DConfig p;
    p.DopplerLevel = RequiredDecimal(c, "dopplerLevel");
    p.MinDistance = RequiredDecimal(c, "minDistance");
    p.MaxDistance = RequiredDecimal(c, "maxDistance");
    p.SpatialBlend = RequiredDecimal(c, "spatialBlend");
    p.Spread = RequiredDecimal(c, "spread");
    p.CurveKey = c.attribute("curve").value();
    // A later preset with the same name replaces the earlier one.
    out.configs3D[Required(c, "name")] = std::move(p);
  }
  for (pugi::xml_node g : Last(all, "groups").children("group")) {
    auto gc = std::make_shared<AudioGroupConfig>();
    gc->GroupId = Required(g, "name");
    // Without the attribute the default of AudioGroupConfig stands.
    if (g.attribute("baseVolume")) gc->BaseVolume = RequiredDecimal(g, "baseVolume");
    gc->MaxPlayCount = Integer(g, "maxCount", -1);
    gc->MaxCountAction = Action(g);
    // Either attribute is enough to clear IsSfx, and neither sets it back: bgm="true" with
    // sfx="true" still clears it.
    if (std::string_view(g.attribute("bgm").value()) == "true") gc->IsSfx = false;
    if (std::string_view(g.attribute("sfx").value()) == "false") gc->IsSfx = false;
    for (pugi::xml_node m : g.children("modify")) {
      // Created at the first link, so a group without any keeps it unset. If two links name the
      // same group, the later factor wins.
      if (!gc->AffectedVolumeModifyGroups) gc->AffectedVolumeModifyGroups.emplace();
      (*gc->AffectedVolumeModifyGroups)[Required(m, "group")] = RequiredDecimal(m, "volume");
    }
    for (pugi::xml_node a : g.children("audio")) {
      auto s = std::make_shared<AudioConfig>();
      s->AudioName = Required(a, "name");
      s->GroupId = gc->GroupId;
      const std::string_view mode = a.attribute("mode").value();
      // The match is exact; a missing or unknown mode plays as Normal.
      s->PlayMode = mode == "list"     ? AudioConfig::EPlayMode::List
                    : mode == "random" ? AudioConfig::EPlayMode::Random
                                       : AudioConfig::EPlayMode::Normal;
      s->AudioNames = List(a.attribute("audios").value());
      s->MaxPlayCount = Integer(a, "maxCount", -1);
      s->MaxCountAction = Action(a);
      if (a.attribute("interval")) {
        std::vector<float> iv;
        for (const std::string& x : List(a.attribute("interval").value())) iv.push_back(Decimal(a, "interval", x));
        // A blank interval attribute yields no numbers and leaves Intervals unset, the same as no
        // attribute.
        if (!iv.empty()) s->Intervals = std::move(iv);
      }
      if (a.attribute("fadeInTime")) s->FadeInTime = RequiredDecimal(a, "fadeInTime");
      if (a.attribute("config3d")) s->Config3DKey = a.attribute("config3d").value();
      s->ChannelKey = a.attribute("channelKey").value();
      for (pugi::xml_node ch : a.children("channel")) {
        if (!s->ChannelAudioNames) s->ChannelAudioNames.emplace();
        // A channel with blank audios still adds an empty list, so the channels after it keep
        // their index.
        s->ChannelAudioNames->push_back(List(ch.attribute("audios").value()));
      }
      // The reference points into the AudioConfig object, not into the pointer s, so it stays
      // valid when s is moved into the map below.
      const std::string& name = s->AudioName;
      // These checks only log; the sound is stored regardless. AudioNames matters only without a
      // channel key, and with a key at least one channel element is expected.
      if (s->ChannelKey.empty() && s->AudioNames.empty() && s->PlayMode == AudioConfig::EPlayMode::List)
        plat::Console::Error("Audio: " + name + " has no list");
      else if (s->ChannelKey.empty() && s->AudioNames.empty() && s->PlayMode == AudioConfig::EPlayMode::Random)
        plat::Console::Error("Audio: " + name + " has no random list");
      else if (!s->ChannelKey.empty() && !s->ChannelAudioNames)
        plat::Console::Error("Audio: " + name + " has no channel audios");
      // Sounds share one map across all groups, so a repeated name replaces the earlier sound even
      // if that one belongs to another group.
      out.sounds[name] = std::move(s);
    }
    // Must run before the next line, which moves gc away and leaves it null.
    out.groupOrder.push_back(gc->GroupId);
    out.groups[gc->GroupId] = std::move(gc);
  }
  // Mirroring waits until all groups are read, because a link may name a group that comes later in
  // the document.
  for (const auto& [key, g] : out.groups) {
    if (!g->AffectedVolumeModifyGroups) continue;
    for (const auto& [k, factor] : *g->AffectedVolumeModifyGroups) {
      // Link names are not checked while reading, so this uses find: operator[] would insert a
      // null group for an unknown name, and the loop could then reach and dereference it. If
      // "voice" scales "music" by 0.5, "music" gets "voice" = 0.5.
      auto t = out.groups.find(k);
      if (t == out.groups.end()) continue;  // a link to no group scales nothing
      if (!t->second->VolumeModifyGroups) t->second->VolumeModifyGroups.emplace();
      (*t->second->VolumeModifyGroups)[key] = factor;
    }
  }
  return out;
}

}  // namespace Tavorine
