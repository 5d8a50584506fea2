#pragma once
// The sound configuration as the service uses it, built from the three tables (AudioRecords.h)
// and the curve asset. Built once; never changed while sounds play.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "Platform/Math/AnimationCurve.h"
#include "Platform/Runtime/Enum.h"

namespace Tavorine {

// What a sound over its limit does.
enum class EAudioMaxCountAction : std::int32_t { DontPlay = 0, StopPrevious = 1 };
PLAT_ENUM(EAudioMaxCountAction, "Tavorine.EAudioMaxCountAction", DontPlay, StopPrevious)

struct Audio3DConfig {
  float DopplerLevel = 0, MinDistance = 1, MaxDistance = 90, SpatialBlend = 1, Spread = 0;
  std::string CurveKey;
};

struct AudioGroupConfig {
  std::string GroupId;
  std::int32_t MaxPlayCount = -1;
  EAudioMaxCountAction MaxCountAction = EAudioMaxCountAction::DontPlay;
  float BaseVolume = 1;
  bool IsSfx = true;  // loaded; no playback step reads it
  // Groups that scale this group's volume while one of their sounds plays, with the factor.
  std::optional<std::map<std::string, float>> VolumeModifyGroups;
  // Groups this group scales while one of its sounds plays.
  std::optional<std::map<std::string, float>> AffectedVolumeModifyGroups;
};

struct AudioConfig {
  enum class EPlayMode : std::int32_t { Normal = 0, List = 1, Random = 2 };
  PLAT_NESTED_ENUM(EPlayMode, "Tavorine.AudioConfig+EPlayMode", Normal, List, Random)

  std::string GroupId;
  std::int32_t MaxPlayCount = -1;
  EAudioMaxCountAction MaxCountAction = EAudioMaxCountAction::DontPlay;
  std::string AudioName;
  EPlayMode PlayMode = EPlayMode::Normal;
  std::vector<std::string> AudioNames;
  std::optional<std::vector<float>> Intervals;
  float FadeInTime = 0;
  std::string Config3DKey = "default";
  std::string ChannelKey;
  std::optional<std::vector<std::vector<std::string>>> ChannelAudioNames;
};

using CurveMap = std::map<std::string, plat::AnimationCurve, std::less<>>;

// What the tables give, ready to be taken over by the service.
struct AudioTables {
  std::map<std::string, Audio3DConfig, std::less<>> configs3D;
  std::map<std::string, std::shared_ptr<AudioGroupConfig>, std::less<>> groups;
  std::vector<std::string> groupOrder;  // group keys in record order
  std::map<std::string, std::shared_ptr<AudioConfig>, std::less<>> sounds;
  // Sounds whose row is unusable (a group outside the table, a negative or NaN pause or fade):
  // logged at load and silent, so a content slip does not play the wrong thing.
  std::map<std::string, std::string, std::less<>> refused;  // name -> why
};

class IDataService;

// Reads the three tables through the data service. ContentError naming the record and the
// fault for a configuration error (a group or sound name twice, a group link outside the group
// table or twice, a factor list shorter than its group list). Rows that are unusable on their own
// are logged and left out (see AudioTables::refused); the rest loads.
AudioTables ReadAudioTables(IDataService& data);

// The same configuration from the XML document "AudioConfig.xml" (UTF-8):
//   <allconfigs>
//     <config3d><config name dopplerLevel minDistance maxDistance spatialBlend spread [curve]/></config3d>
//     <groups><group name [baseVolume maxCount maxCountAction="stop" bgm="true" sfx="false"]>
//       <modify group volume/>
//       <audio name [mode="list|random" audios="a, b" maxCount maxCountAction interval="2, 5"
//                    fadeInTime config3d channelKey]><channel audios="..."/></audio>
//     </group></groups>
//   </allconfigs>
// ContentError for a document that is not XML, a missing required attribute or a number
// that does not read. A sound without the clips its mode needs is logged and kept.
AudioTables ReadAudioXml(std::string_view utf8);

}  // namespace Tavorine
