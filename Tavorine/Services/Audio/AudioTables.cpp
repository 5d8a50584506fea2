// Reading the three sound tables into the service's configuration.
#include <cmath>
#include <stdexcept>

#include "Platform/Base/Console.h"
#include "Tavorine/Core/Errors.h"
#include "Tavorine/Core/Interfaces/IDataService.h"
#include "Tavorine/Services/Audio/AudioConfig.h"
#include "Tavorine/Services/Audio/AudioRecords.h"

namespace Tavorine {

namespace {

// NaN needs its own test because v < 0 is false for NaN. Zero and positive infinity both pass.
bool Bad(float v) { return std::isnan(v) || v < 0; }

// Throwing abandons the whole read, so no partly filled AudioTables is returned. Faults confined
// to one row or link are logged with Console::Error instead and the loop goes on.
[[noreturn]] void Fault(const std::string& what) { throw ContentError("Audio config: " + what); }

// Any value other than 1, negative ones included, falls back to DontPlay.
EAudioMaxCountAction ToAction(std::int32_t v) {
  return v == 1 ? EAudioMaxCountAction::StopPrevious : EAudioMaxCountAction::DontPlay;
}

}  // namespace

// Groups are read before sounds because sounds and group links refer to a group by its row
// position. Content that would make those references ambiguous throws; an unusable preset, link or
// sound is logged and left out.
AudioTables ReadAudioTables(IDataService& data) {
  AudioTables out;
  const auto presets = data.QueryRecords<AudioConfig3dDefine>();
  const auto groups = data.QueryRecords<AudioGroupInfoDefine>();
  const auto sounds = data.QueryRecords<AudioInfoDefine>();

  for (const auto& r : presets) {
    if (!r) continue;
    // Only the two distances must be non-negative. A negative doppler level or spatial blend
    // passes, and only NaN rules those out.
    if (std::isnan(r->dopplerLevel) || Bad(r->minDistance) || Bad(r->maxDistance) || std::isnan(r->spatialBlend)) {
      plat::Console::Error("Audio config: 3D preset \"" + r->name + "\" has a negative or NaN value; left out");
      continue;
    }
    Audio3DConfig c;
    c.DopplerLevel = r->dopplerLevel;
    c.MinDistance = r->minDistance;
    c.MaxDistance = r->maxDistance;
    c.SpatialBlend = r->spatialBlend;
    c.Spread = float(r->spread);
    c.CurveKey = r->curve;
    out.configs3D[r->name] = std::move(c);  // a later preset of one name wins
  }

  std::vector<std::shared_ptr<AudioGroupInfoDefine>> rows;
  for (const auto& r : groups) {
    // A missing group row can't be skipped like a missing preset or sound: every later row would
    // move up one position, and the references to it would reach the wrong group.
    if (!r) Fault("an empty group row");
    rows.push_back(r);
    auto g = std::make_shared<AudioGroupConfig>();
    g->GroupId = r->name;
    g->BaseVolume = r->baseVolume;
    if (Bad(r->baseVolume)) {
      plat::Console::Error("Audio config: group \"" + r->name + "\" has a negative or NaN base volume; its sounds are silent");
      // The group stays, at volume 0, so that its row position and the sounds that name it remain
      // valid.
      g->BaseVolume = 0;
    }
    g->MaxPlayCount = r->maxCount;
    g->MaxCountAction = ToAction(r->maxCountAction);
    g->IsSfx = r->bgm == 0;
    if (!out.groups.emplace(r->name, g).second) Fault("group \"" + r->name + "\" is given twice");
    out.groupOrder.push_back(r->name);
  }
  // Positions count from 1. With 3 group rows, 3 gives rows[2], while 0 and 4 give nullptr. The
  // returned pointer refers into a record that rows keeps alive.
  const auto groupAt = [&](std::int32_t pos) -> const std::string* {
    if (pos < 1 || size_t(pos) > rows.size()) return nullptr;
    return &rows[size_t(pos) - 1]->name;
  };
  // Links need a second pass because a group may scale one that stands later in the table.
  for (const auto& r : rows) {
    if (r->modifyGroup.empty()) continue;
    // The two lists are paired by index, so a missing factor would be read past the end. Surplus
    // factors are ignored.
    if (r->modifyVolume.size() < r->modifyGroup.size())
      Fault("group \"" + r->name + "\" has fewer modifyVolume than modifyGroup entries");
    auto& g = *out.groups[r->name];
    // With modifyGroup {2, 3} and modifyVolume {0.5, 0.2}, this group scales row 2 by 0.5 and row
    // 3 by 0.2.
    for (size_t j = 0; j < r->modifyGroup.size(); ++j) {
      const std::string* k = groupAt(r->modifyGroup[j]);
      if (!k)
        Fault("group \"" + r->name + "\" scales row " + std::to_string(r->modifyGroup[j]) + ", outside the " +
              std::to_string(rows.size()) + " group rows");
      if (Bad(r->modifyVolume[j])) {
        plat::Console::Error("Audio config: group \"" + r->name + "\" scales \"" + *k +
                             "\" by a negative or NaN factor; that link is left out");
        continue;
      }
      // The map is created only for the first usable link, so a group without links keeps it unset
      // and the mirror pass skips it.
      if (!g.AffectedVolumeModifyGroups) g.AffectedVolumeModifyGroups.emplace();
      if (!g.AffectedVolumeModifyGroups->emplace(*k, r->modifyVolume[j]).second)
        Fault("group \"" + r->name + "\" scales \"" + *k + "\" twice");
    }
  }

  for (const auto& r : sounds) {
    if (!r) continue;
    // Keeps the reason under the sound's name, so a refused sound can be told from one the tables
    // never mention.
    const auto refuse = [&](const std::string& why) {
      plat::Console::Error("Audio config: sound \"" + r->name + "\" " + why + "; it stays silent");
      out.refused[r->name] = why;
    };
    const std::string* group = groupAt(r->group);
    if (!group) {
      refuse("names group row " + std::to_string(r->group) + ", outside the " + std::to_string(rows.size()) +
             " group rows");
      continue;
    }
    bool badPause = false;
    for (float v : r->interval) badPause |= Bad(v);
    if (badPause) {
      refuse("has a negative or NaN interval");
      continue;
    }
    if (std::isnan(r->fadeTime)) {
      refuse("has a NaN fade time");
      continue;
    }
    // This must come before the cast to EPlayMode below, which would accept any number.
    if (r->mode < 0 || r->mode > 2) {
      refuse("has play mode " + std::to_string(r->mode) + " (0, 1 or 2)");
      continue;
    }
    auto c = std::make_shared<AudioConfig>();
    c->AudioName = r->name;
    c->GroupId = *group;
    c->MaxPlayCount = r->maxCount;
    c->MaxCountAction = ToAction(r->maxCountAction);
    c->PlayMode = AudioConfig::EPlayMode(r->mode);
    c->AudioNames = r->audios;
    if (!r->interval.empty()) c->Intervals = r->interval;
    c->FadeInTime = r->fadeTime;
    // Names refused earlier count too, so a usable row can't reuse the name of a refused one.
    if (out.sounds.contains(r->name) || out.refused.contains(r->name)) Fault("sound \"" + r->name + "\" is given twice");
    out.sounds.emplace(r->name, std::move(c));
  }

  // Mirror the links: a group that scales K is among K's scaling groups.
  for (const auto& [key, g] : out.groups) {
    if (!g->AffectedVolumeModifyGroups) continue;
    for (const auto& [k, factor] : *g->AffectedVolumeModifyGroups) {
      // Each k came from groupAt, so the group exists and this lookup inserts nothing while the
      // map is being iterated. If "voice" scales "music" by 0.5, "music" receives the entry
      // "voice" = 0.5.
      auto& target = *out.groups[k];
      if (!target.VolumeModifyGroups) target.VolumeModifyGroups.emplace();
      (*target.VolumeModifyGroups)[key] = factor;
    }
  }
  return out;
}

}  // namespace Tavorine
